#include "Game/UI/Screens/StandIns/ScreenStandIns.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kPlaceholderScreenStandInDeclaration("PlaceholderScreenStandIn",
                                                                           "Game/UI/Screens");
} // namespace

void DeclareScreenStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PlaceholderScreenStandIn>();
}
