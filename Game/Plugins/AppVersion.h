#pragma once
// AppVersion and MusicPlaying: three facts only the device shell knows, through its native entries
// "_GetShortAppVersion" and "_GetAppVersion" (the bundle description's user-visible and build version
// strings, each a copy made with malloc that is freed here, or null when the key is absent) and
// "_IsMusicPlaying" (whether another application's audio plays). No platform guard: the shell always
// registers the three.

#include <optional>
#include <string>

class AppVersion
{
  public:
    static constexpr const char* kShortVersionEntryPoint = "_GetShortAppVersion";
    static constexpr const char* kBuildVersionEntryPoint = "_GetAppVersion";

    // None when the bundle description has no such key.
    static std::optional<std::string> GetShortAppVersion();
    static std::optional<std::string> GetAppVersion();
};

class MusicPlaying
{
  public:
    static constexpr const char* kEntryPoint = "_IsMusicPlaying";

    // False as well where the shell's entry is not registered (a player without the shell).
    static bool IsMusicPlaying();
};
