/*
 * Registers the flow's coroutine base class with the given script module.
 */
#include "Game/Flow/GameEnumerator.h"

void DeclareGameEnumeratorScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GameEnumerator>();
}
