#pragma once
// The achievement classes of the game's module: the goal bases, the tracker, the event goals and the goal
// panel's stand-in. Registering them fills the goal link through which the game flow reaches the tracker, the
// item links' goal entries (the rebuild an item asks for, the import of a goal's old preferences) and the
// game-state store's refresh after a merge (the tracker's SyncWithStore).

#include "Platform/ScriptHost/ScriptHostRegistration.h"

void RegisterAchievementClasses(scripthost::ModuleBuilder& m);
// The tracker's instance and its rebuild event emptied for tests.
void ResetAchievementStaticsForTests();
