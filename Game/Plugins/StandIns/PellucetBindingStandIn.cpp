#include "Game/Plugins/StandIns/PellucetBindingStandIn.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kPellucetBindingStandInDeclaration("PellucetBindingStandIn", "Game/Plugins");
} // namespace

void PellucetBindingStandIn::ShowWebPage(const std::string& address, bool showControls)
{
    StandInCallLog::Record("Pellucet.ShowWebPage " + address + (showControls ? " true" : " false"));
}
