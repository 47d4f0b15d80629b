/*
 * Registers the PlainScreen class with the script module it is given.
 */
#include "Game/UI/Screens/PlainScreen.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"

void DeclarePlainScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PlainScreen>();
}
