/*
 * Logs the stunt tracker calls; AddMultiplierStep also keeps a running sum.
 */
#include "Game/Flow/StandIns/ServiceStandIns.h"

#include "Game/World/Terrain/StandIns/StandInCallLog.h"

#include <string>

void StuntTrackerStandIn::Activate()
{
    StandInCallLog::Record("StuntTracker.Activate");
}

void StuntTrackerStandIn::AddMultiplierStep(int32_t amount)
{
    s_MultiplierStep += amount;
    // Logs this call's amount, not the sum: 2 then 3 logs 2 and 3.
    StandInCallLog::Record("StuntTracker.AddMultiplierStep " + std::to_string(amount));
}
