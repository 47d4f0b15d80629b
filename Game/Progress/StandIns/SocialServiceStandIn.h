#pragma once
// SocialServiceStandIn: the social manager's sign-in state and score reports, until the social manager
// lands. Reports are recorded; the caller completes them (success or failure) when it likes. Main thread only.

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

    // The active instance exists (the store does nothing social without one).
    static bool HasInstance();
    static bool IsSignedIn();
    static void ReportScore(const std::string& board, int32_t score, std::function<void(bool)> done);

    // --- Scripted by the caller ---
    static void SetInstance(bool exists);
    static void SetSignedIn(bool signedIn);
    static std::vector<Report>& Reports();
    static void Reset();
};
