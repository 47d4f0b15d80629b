#include "Game/Flow/StandIns/ServiceStandIns.h"

#include "Game/Flow/StandIns/StandInCallLog.h"

void StuntTrackerStandIn::Activate()
{
    StandInCallLog::Record("StuntTracker.Activate");
}
