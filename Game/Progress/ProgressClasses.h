#pragma once
// The progress area's behaviours in the game's module, and the reset of its class-level state (tests).

#include "Platform/ScriptHost/ScriptHostRegistration.h"

void RegisterProgressClasses(scripthost::ModuleBuilder& m);
void ResetProgressStaticsForTests();
