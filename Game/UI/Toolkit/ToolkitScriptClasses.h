#pragma once
// The widget toolkit's classes in the game's behaviour module, all in the script namespace "Toolkit".

namespace scripthost
{
class ModuleBuilder;
}

// Declares every toolkit class in the module (once, from the game module's declaration).
void RegisterToolkitClasses(scripthost::ModuleBuilder& module);
