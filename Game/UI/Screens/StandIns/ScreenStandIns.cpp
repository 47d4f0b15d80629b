#include "Game/UI/Screens/StandIns/ScreenStandIns.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"

void DeclareScreenStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PlaceholderScreenStandIn>();
}
