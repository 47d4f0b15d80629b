#pragma once
// The slope world's classes of the game's behaviour module.

namespace scripthost
{
class ModuleBuilder;
}

// Declares every class of Game/World in the module.
void RegisterWorldClasses(scripthost::ModuleBuilder& module);

// Forgets the world's class-wide state (tests between players; the previous player's script heap is gone).
void ResetWorldStaticsForTests();
