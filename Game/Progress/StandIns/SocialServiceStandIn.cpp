#include "Game/Progress/StandIns/SocialServiceStandIn.h"

#include <map>
#include <utility>

namespace
{
struct SocialStandInState
{
    bool exists = false;
    bool signedIn = false;
    std::vector<SocialServiceStandIn::Report> reports;
    std::map<std::string, std::vector<SocialServiceStandIn::ScoreListEntry>> scores;
    std::string localPlayerId;
    bool busy = false;
    std::vector<std::pair<uint64_t, std::function<void(bool)>>> signedInHandlers;
    uint64_t nextToken = 0;
    std::vector<std::string> calls;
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

void SocialServiceStandIn::RequestSignIn(bool silent)
{
    SocialState().calls.push_back(std::string("RequestSignIn ") + (silent ? "true" : "false"));
}

void SocialServiceStandIn::LoadScores(const std::string& leaderboardId, int32_t scope, std::function<void(bool)> done,
                                      bool refresh)
{
    SocialState().calls.push_back("LoadScores " + leaderboardId + " " + std::to_string(scope) + " " +
                                  (done ? "callback" : "null") + " " + (refresh ? "true" : "false"));
}

const std::vector<SocialServiceStandIn::ScoreListEntry>*
SocialServiceStandIn::GetScores(const std::string& leaderboardId)
{
    const auto found = SocialState().scores.find(leaderboardId);
    return found != SocialState().scores.end() ? &found->second : nullptr;
}

std::string SocialServiceStandIn::LocalPlayerId()
{
    return SocialState().localPlayerId;
}

bool SocialServiceStandIn::IsBusy()
{
    return SocialState().busy;
}

uint64_t SocialServiceStandIn::AddSignedIn(std::function<void(bool)> handler)
{
    const uint64_t token = ++SocialState().nextToken;
    SocialState().signedInHandlers.emplace_back(token, std::move(handler));
    return token;
}

void SocialServiceStandIn::RemoveSignedIn(uint64_t token)
{
    auto& handlers = SocialState().signedInHandlers;
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (it->first == token)
        {
            handlers.erase(it);
            return;
        }
}

void SocialServiceStandIn::RaiseSignedIn(bool success)
{
    const auto handlers = SocialState().signedInHandlers;
    for (const auto& entry : handlers)
        entry.second(success);
}

void SocialServiceStandIn::SetScores(const std::string& leaderboardId, std::vector<ScoreListEntry> entries)
{
    SocialState().scores[leaderboardId] = std::move(entries);
}

void SocialServiceStandIn::SetLocalPlayerId(const std::string& id)
{
    SocialState().localPlayerId = id;
}

void SocialServiceStandIn::SetBusy(bool busy)
{
    SocialState().busy = busy;
}

std::vector<std::string>& SocialServiceStandIn::Calls()
{
    return SocialState().calls;
}
