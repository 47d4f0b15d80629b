/*
 * Reduces a dotted system version to one boolean per threshold, so later queries are plain array
 * reads. Until SetOSVersionFlags has run, each flag reads false.
 */
#include "Runtime/Input/OSVersionFlags.h"

#include <cstdlib>
#include <vector>

namespace
{
bool g_OSVersionFlags[kOSVersionFlagCount] = {};

// Stops at the first number not followed by a dot: "7.1b3" gives 7 and 1. Null or empty text gives
// no parts.
std::vector<long> VersionParts(const char* text)
{
    std::vector<long> parts;
    while (text != nullptr && *text != '\0')
    {
        char* end = nullptr;
        parts.push_back(std::strtol(text, &end, 10));
        if (end == text || *end != '.')
            break;
        text = end + 1;
    }
    return parts;
}
} // namespace

int CompareVersionStrings(const char* a, const char* b)
{
    // Numeric, part by part ("10.0" is above "9.3"); a missing part counts as 0.
    const std::vector<long> partsA = VersionParts(a);
    const std::vector<long> partsB = VersionParts(b);
    const size_t count = partsA.size() > partsB.size() ? partsA.size() : partsB.size();
    // Runs to the longer list, so "9" equals "9.0".
    for (size_t i = 0; i < count; ++i)
    {
        const long partA = i < partsA.size() ? partsA[i] : 0;
        const long partB = i < partsB.size() ? partsB[i] : 0;
        if (partA != partB)
            return partA < partB ? -1 : 1;
    }
    return 0;
}

void SetOSVersionFlags(const char* systemVersion)
{
    // Positions must match the enum: "7.1.2" sets indexes 0 to 4 and leaves kOSVersion80 false.
    static const char* const kVersions[kOSVersionFlagCount] = {"4.2", "4.3", "5.0", "6.0", "7.0", "8.0"};
    for (int i = 0; i < kOSVersionFlagCount; ++i)
        g_OSVersionFlags[i] = CompareVersionStrings(systemVersion, kVersions[i]) >= 0;
}

bool GetOSVersionFlag(OSVersionFlag flag)
{
    return flag >= 0 && flag < kOSVersionFlagCount && g_OSVersionFlags[flag];
}
