#pragma once
// The stunt classes of the game's module: the tracker, the detector base, the detectors and their records.
// Registering them fills the stunt link through which the game flow and the slope world reach the tracker and
// the detectors' events.

#include "Platform/ScriptHost/ScriptHostRegistration.h"

void RegisterStuntClasses(scripthost::ModuleBuilder& m);
// The tracker's instance and the detectors' class-level events emptied for tests.
void ResetStuntStaticsForTests();
