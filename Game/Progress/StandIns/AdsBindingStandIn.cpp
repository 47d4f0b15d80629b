#include "Game/Progress/StandIns/AdsBindingStandIn.h"

void AdsBindingStandIn::setOptOutStatus(bool optOut)
{
    OptOutCalls().push_back(optOut);
}

std::vector<bool>& AdsBindingStandIn::OptOutCalls()
{
    static std::vector<bool> calls;
    return calls;
}

void AdsBindingStandIn::Reset()
{
    unlockedRewardEvent.Clear();
    OptOutCalls().clear();
}
