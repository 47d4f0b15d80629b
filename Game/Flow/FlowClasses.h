#pragma once
// The game-flow classes of the game's behaviour module.

namespace scripthost
{
class ModuleBuilder;
}

// Declares every class of Game/Flow (and its stand-ins) in the module.
void RegisterFlowClasses(scripthost::ModuleBuilder& module);

// Forgets every static of the game flow: singletons, registries, events and the stand-ins' state (tests
// between players; the script heap of the previous player is gone).
void ResetFlowStaticsForTests();
