#pragma once
// The plugin bridges' classes in the game's module, so native messages reach their managers by name and the
// host knows their coroutine bodies and records.

namespace scripthost
{
class ModuleBuilder;
}

void DeclarePluginScriptClasses(scripthost::ModuleBuilder& m);

// Makes the callback objects of the managers whose plugins' native sides this platform has (device utilities,
// document cloud, game network, ads), as each manager's first use would. The shell calls it once the first
// level is in, before the first frame delivers the native sides' messages: a native side answers from the
// start (the cloud's container search after launch, a web view closed before any script asked the manager
// anything), and a message for an object that does not exist yet is dropped.
void CreateNativePluginManagers();
