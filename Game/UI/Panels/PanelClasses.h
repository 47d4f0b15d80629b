#pragma once
// The in-run panels' classes of the game's behaviour module.

namespace scripthost
{
class ModuleBuilder;
}

// Declares every class of Game/UI/Panels in the module and installs the hint panel's show call for the game
// flow's tip manager.
void RegisterPanelClasses(scripthost::ModuleBuilder& module);
