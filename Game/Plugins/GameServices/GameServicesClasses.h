#pragma once
// The first game-services plugin's classes in the game's module, so script code and the native side's
// messages reach them by name: the four services, the callback receiver, the data client and the plugin's
// empty behaviours.

namespace scripthost
{
class ModuleBuilder;
}

void DeclareGameServicesScriptClasses(scripthost::ModuleBuilder& m);
