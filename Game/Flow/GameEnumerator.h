#pragma once
// GameEnumerator: the base of the game flow's coroutine bodies, the plugin layer's coroutine base under the
// name the flow's bodies were registered with (the rules are PluginCoroutine's).

#include "Game/Plugins/PluginCoroutine.h"

class GameEnumerator : public PluginCoroutine
{
    ZORVA_SCRIPT_CLASS(GameEnumerator, PluginCoroutine, "", "GameEnumerator")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<GameEnumerator>&) {}
};

void DeclareGameEnumeratorScriptClasses(scripthost::ModuleBuilder& m);
