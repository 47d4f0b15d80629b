#pragma once
// The module registry: optional modules (navigation, animation, physics, terrain, 2D physics, audio, GUI, UI)
// add their internal calls to the script interface through it. At most 10 entries of (a first function that
// nothing calls, the internal-call registration function); 8 in this system. An entry beyond the tenth is
// refused with a report.
//
// The eight built-in modules install their functions in their slot when they exist (SetBuiltinModule);
// RegisterModuleInternalCalls fills an empty table from those slots, in slot order.

using ModuleFunction = void (*)();

constexpr int kMaxModuleEntries = 10;

enum BuiltinModule : int
{
    kBuiltinModuleNavigation = 0,
    kBuiltinModuleAnimation,
    kBuiltinModulePhysics,
    kBuiltinModuleTerrain,
    kBuiltinModulePhysics2D,
    kBuiltinModuleAudio, // its registration also installs the audio module interface
    kBuiltinModuleGUI,
    kBuiltinModuleUI, // the canvas classes
    kBuiltinModuleCount
};

struct ModuleEntry
{
    ModuleFunction first = nullptr;
    ModuleFunction registerInternalCalls = nullptr;
};

// Appends an entry; false (reported) when the table is full.
bool RegisterModule(ModuleFunction first, ModuleFunction registerInternalCalls);
int GetRegisteredModuleCount();
const ModuleEntry* GetRegisteredModule(int index);
void ClearRegisteredModules();

// The functions of one built-in module; null clears the slot.
void SetBuiltinModule(BuiltinModule module, ModuleFunction first, ModuleFunction registerInternalCalls);
// The script interface's own internal-call registration, run first by RegisterAllInternalCalls.
void SetScriptInterfaceInternalCallRegistration(ModuleFunction registerOwnCalls);

// When the table is empty, fills it with the built-in modules that are present (navigation, animation,
// physics, terrain, 2D physics, audio, GUI, UI), then calls each entry's registration function in table order.
void RegisterModuleInternalCalls();
// Registers the script interface's own internal calls, then the modules' (RegisterModuleInternalCalls). The
// script runtime calls it once after creating its root domain.
void RegisterAllInternalCalls();
