#include "Game/Progress/StandIns/SocialServiceStandIn.h"

#include <utility>

namespace
{
struct SocialStandInState
{
    bool exists = false;
    bool signedIn = false;
    std::vector<SocialServiceStandIn::Report> reports;
};
SocialStandInState& SocialState()
{
    static SocialStandInState state;
    return state;
}
} // namespace

bool SocialServiceStandIn::HasInstance()
{
    return SocialState().exists;
}

bool SocialServiceStandIn::IsSignedIn()
{
    return SocialState().exists && SocialState().signedIn;
}

void SocialServiceStandIn::ReportScore(const std::string& board, int32_t score, std::function<void(bool)> done)
{
    SocialState().reports.push_back({board, score, std::move(done)});
}

void SocialServiceStandIn::SetInstance(bool exists)
{
    SocialState().exists = exists;
}

void SocialServiceStandIn::SetSignedIn(bool signedIn)
{
    SocialState().signedIn = signedIn;
}

std::vector<SocialServiceStandIn::Report>& SocialServiceStandIn::Reports()
{
    return SocialState().reports;
}

void SocialServiceStandIn::Reset()
{
    SocialState() = SocialStandInState();
}
