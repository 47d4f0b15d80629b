#pragma once
// SocialServiceStandIn: the social manager's sign-in state and score reports, until the social manager
// lands. Reports are recorded; the caller completes them (success or failure) when it likes. The game flow
// also asks it to sign in, to refresh the friend scores and whether the platform service is busy, reads the
// score lists by leaderboard id and the local player's id, and listens to the sign-in event; requests are
// recorded in Calls(). Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SocialServiceStandIn
{
  public:
    struct Report
    {
        std::string Board;
        int32_t Score = 0;
        std::function<void(bool)> Done;
    };

    struct ScoreListEntry
    {
        std::string PlayerId;
        std::string LeaderboardId;
        int64_t Value = 0;
    };

    // The active instance exists (the store does nothing social without one).
    static bool HasInstance();
    static bool IsSignedIn();
    static void ReportScore(const std::string& board, int32_t score, std::function<void(bool)> done);

    static void RequestSignIn(bool silent);
    // Loads a board's scores (scope 1: friends).
    static void LoadScores(const std::string& leaderboardId, int32_t scope, std::function<void(bool)> done,
                           bool refresh);
    // The score list held for a leaderboard, or null.
    static const std::vector<ScoreListEntry>* GetScores(const std::string& leaderboardId);
    static std::string LocalPlayerId();
    // The platform service reports that it is still busy.
    static bool IsBusy();
    // The sign-in event (success flag); answers the token for RemoveSignedIn.
    static uint64_t AddSignedIn(std::function<void(bool)> handler);
    static void RemoveSignedIn(uint64_t token);
    static void RaiseSignedIn(bool success);

    // --- Scripted by the caller ---
    static void SetScores(const std::string& leaderboardId, std::vector<ScoreListEntry> entries);
    static void SetLocalPlayerId(const std::string& id);
    static void SetBusy(bool busy);
    static std::vector<std::string>& Calls();
    static void SetInstance(bool exists);
    static void SetSignedIn(bool signedIn);
    static std::vector<Report>& Reports();
    static void Reset();
};
