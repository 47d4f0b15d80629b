#include "Game/Flow/StandIns/ServiceStandIns.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"

void StuntTrackerStandIn::Activate()
{
    StandInCallLog::Record("StuntTracker.Activate");
}
