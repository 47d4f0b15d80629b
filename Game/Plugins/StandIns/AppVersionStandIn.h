#pragma once
// AppVersionStandIn: the application-version plugin's script side until the plugin bridges land. It reads the
// shell's two registered natives, "_GetShortAppVersion" (the bundle's short version string) and
// "_GetAppVersion" (its build version string); each hands over a copy made with malloc, which is freed here,
// or null when the bundle's information has no such entry. Off the device platform both are none.

#include <optional>
#include <string>

class AppVersionStandIn
{
  public:
    static constexpr const char* kShortVersionEntryPoint = "_GetShortAppVersion";
    static constexpr const char* kBuildVersionEntryPoint = "_GetAppVersion";

    static std::optional<std::string> GetShortVersion();
    static std::optional<std::string> GetBuildVersion();
};
