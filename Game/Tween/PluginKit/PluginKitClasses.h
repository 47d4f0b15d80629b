#pragma once
// The plugin kit's classes in the game's module, so the host finds the managers, the work queue, the
// coroutine host, the relay and the demo screen base by name.

namespace scripthost
{
class ModuleBuilder;
}

void DeclarePluginKitScriptClasses(scripthost::ModuleBuilder& m);
