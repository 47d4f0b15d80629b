#include "Game/Plugins/StandIns/PellucetBindingStandIn.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"

void PellucetBindingStandIn::ShowWebPage(const std::string& address, bool showControls)
{
    StandInCallLog::Record("Pellucet.ShowWebPage " + address + (showControls ? " true" : " false"));
}
