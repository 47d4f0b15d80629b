#pragma once
// The front end's screen classes in the game's behaviour module.

namespace scripthost
{
class ModuleBuilder;
}

// Declares every class of the front end's screens in the module (once, from the game module's declaration)
// and installs the game flow's links to the menu manager and to the notification banner.
void RegisterScreenClasses(scripthost::ModuleBuilder& module);

// Clears the front end's statics (the menu manager's singleton, the stand-ins' answers) between tests.
void ResetScreenStaticsForTests();
