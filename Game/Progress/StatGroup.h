#pragma once
// One statistic of a profile: a summary record over all its values and records by sub-key.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Tumblecrest
{
struct StatRecord
{
    int32_t Total = 0;   // sum of all recorded values, saturating at 2147483647
    int32_t BestRun = 0; // the largest value Run has reached
    int32_t Largest = 0; // the largest single recorded value
    int32_t Run = 0;     // running sum since the profile's last EndStatRuns; never saved

    StatRecord() = default;
    // A record made from its first value: all four fields equal to it.
    explicit StatRecord(int32_t firstValue)
        : Total(firstValue), BestRun(firstValue), Largest(firstValue), Run(firstValue)
    {
    }
};

struct StatGroup
{
    StatRecord Summary;
    // Records by sub-key (copied with the group: groups copy deeply).
    std::map<std::string, StatRecord, std::less<>> Entries;
};
} // namespace Tumblecrest
