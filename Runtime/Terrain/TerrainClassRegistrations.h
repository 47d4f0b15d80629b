#pragma once
// The terrain module's class-registration entry: offers TerrainData 156 (whose class initialisation makes
// the terrain manager), TerrainCollider 154 and Tree 193 (whose class initialisation registers its
// OnWillRenderObject handler), and puts the module's pair of
// functions (its class registration, its internal calls: none) in the module registry's terrain slot.
void ProvideTerrainClassRegistrations();

// The module's pair: registers the terrain classes with the class registry; registers no internal calls.
void RegisterTerrainModuleClasses();
void RegisterTerrainModuleInternalCalls();
