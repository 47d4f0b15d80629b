#pragma once
// The game-services plugins' classes in the game's module, so script code and the native side's messages
// reach them by name: the first plugin's four services, callback receiver, data client, empty behaviours and
// social-platform adapter, the second plugin's manager, logger, records, demo screen and printer, and the plugins
// sample's game-services screen.

namespace scripthost
{
class ModuleBuilder;
}

void DeclareGameServicesScriptClasses(scripthost::ModuleBuilder& m);
