#include "Game/Progress/StandIns/AdsBindingStandIn.h"

#include "Runtime/ScriptInterface/StandInDeclaration.h"
namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kAdsBindingStandInDeclaration("AdsBindingStandIn", "Game/Progress");
} // namespace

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
