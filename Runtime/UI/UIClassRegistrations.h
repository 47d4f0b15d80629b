#pragma once

// The canvas module's class-registration entry: offers UIRenderer 222 (whose initialisation installs its
// transform-change handler), Canvas 223 (whose initialisation creates the root canvas list and installs the
// three canvas hooks of the player loop; its clean-up removes them) and RectTransform 224 (whose
// initialisation installs the Transform's reparenting hooks), and puts the module's pair of functions (its
// class registration, its internal calls: none) in the module registry's UI slot.
void ProvideUIClassRegistrations();

// The module's pair: registers the three classes with the class registry; registers no internal calls.
void RegisterUIModuleClasses();
void RegisterUIModuleInternalCalls();
