#pragma once
// The plugin bridges' classes in the game's module, so native messages reach their managers by name and the
// host knows their coroutine bodies and records.

namespace scripthost
{
class ModuleBuilder;
}

void DeclarePluginScriptClasses(scripthost::ModuleBuilder& m);
