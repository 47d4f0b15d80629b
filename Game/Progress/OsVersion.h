#pragma once
// OsVersion: the operating system's version numbers (major, minor, patch) read from the engine's
// operating-system text, for callers that choose by system version (the front end's store-page link). It
// never fails: every part that is missing or does not parse as a 32-bit decimal is 0.

#include <array>
#include <cstdint>
#include <string_view>

class OsVersion
{
  public:
    // The three groups of the first "major[.minor[.patch]]" in the text; matched without regard to case.
    static constexpr const char* kPattern = R"((\d+)(?:\.(\d+))?(?:\.(\d+))?)";

    // Of ZorvaEngine.SystemInfo.operatingSystem.
    static std::array<int32_t, 3> Get();
    static std::array<int32_t, 3> Parse(std::string_view text);
};
