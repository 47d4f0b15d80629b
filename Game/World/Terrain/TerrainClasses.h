#pragma once
// The slope core's classes of the game's behaviour module.

namespace scripthost
{
class ModuleBuilder;
}

// Declares every class of Game/World/Terrain in the module.
void RegisterTerrainClasses(scripthost::ModuleBuilder& module);

// Forgets the slope core's class-wide state (tests between players).
void ResetTerrainStaticsForTests();
