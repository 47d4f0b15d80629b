/*
 * Each LocationManager is in a process-wide list from construction to destruction, and the static
 * Deliver functions pass a reading or error to those listed that are updating and have a delegate.
 */
#include "Platform/Shell/LocationManager.h"

#include <algorithm>
#include <vector>

namespace shell
{
namespace
{
// Built on first use, so a manager with static storage can register during start-up.
std::vector<LocationManager*>& Managers()
{
    static std::vector<LocationManager*> managers;
    return managers;
}

int g_CalibrationScreens = 0;
} // namespace

LocationManager::LocationManager()
{
    Managers().push_back(this);
}

LocationManager::~LocationManager()
{
    std::vector<LocationManager*>& managers = Managers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

void LocationManager::DeliverLocation(const Location& location)
{
    // A delegate may stop or start managers: walk a copy.
    const std::vector<LocationManager*> managers = Managers();
    for (LocationManager* manager : managers)
    {
        if (!manager->m_UpdatingLocation || manager->m_Delegate == nullptr)
            continue;
        // Saved before the overwrite so the delegate gets both: readings A then B arrive as (A,
        // null) and (B, A). Stopping does not clear the last reading.
        const Location previous = manager->m_LastLocation;
        const bool hadPrevious = manager->m_HasLastLocation;
        manager->m_LastLocation = location;
        manager->m_HasLastLocation = true;
        manager->m_Delegate->DidUpdateToLocation(*manager, &location, hadPrevious ? &previous : nullptr);
    }
}

void LocationManager::DeliverHeading(const Heading& heading, bool needsCalibration)
{
    const std::vector<LocationManager*> managers = Managers();
    for (LocationManager* manager : managers)
    {
        if (!manager->m_UpdatingHeading || manager->m_Delegate == nullptr)
            continue;
        // The answer only affects the count; the heading is delivered either way. Two delegates
        // answering true add 2.
        if (needsCalibration && manager->m_Delegate->ShouldDisplayHeadingCalibration(*manager))
            ++g_CalibrationScreens;
        manager->m_Delegate->DidUpdateHeading(*manager, heading);
    }
}

void LocationManager::DeliverFailure(int errorCode)
{
    const std::vector<LocationManager*> managers = Managers();
    for (LocationManager* manager : managers)
    {
        // A manager updating both kinds gets one call, and its flags stay set afterwards.
        if ((manager->m_UpdatingLocation || manager->m_UpdatingHeading) && manager->m_Delegate != nullptr)
            manager->m_Delegate->DidFailWithError(*manager, errorCode);
    }
}

int LocationManager::GetCalibrationScreenCount()
{
    return g_CalibrationScreens;
}
} // namespace shell
