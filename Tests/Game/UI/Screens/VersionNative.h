#pragma once
// The shell's short version as the screen tests answer it. The script side binds its native once per process,
// so every test that answers the version registers this one function and sets the text it gives.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace versiontest
{
// The version the native answers; none makes it answer null.
inline std::optional<std::string> shortVersion;

// A copy made with malloc, as the native answers.
inline char* ShortVersion()
{
    if (!shortVersion)
        return nullptr;
    char* copy = static_cast<char*>(std::malloc(shortVersion->size() + 1));
    std::memcpy(copy, shortVersion->c_str(), shortVersion->size() + 1);
    return copy;
}
} // namespace versiontest
