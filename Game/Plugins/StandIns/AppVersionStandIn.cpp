#include "Game/Plugins/StandIns/AppVersionStandIn.h"

#include "Game/Plugins/PluginPlatform.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

#include <cstdlib>

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kAppVersionStandInDeclaration("AppVersionStandIn", "Game/Plugins");
} // namespace

namespace
{
const scripthost::InternalCallSite<char*()> s_ShortVersion(AppVersionStandIn::kShortVersionEntryPoint);
const scripthost::InternalCallSite<char*()> s_BuildVersion(AppVersionStandIn::kBuildVersionEntryPoint);

std::optional<std::string> TakeText(const scripthost::InternalCallSite<char*()>& site)
{
    if (!plugins::OnDevicePlatform())
        return std::nullopt;
    char* text = site();
    if (text == nullptr)
        return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}
} // namespace

std::optional<std::string> AppVersionStandIn::GetShortVersion()
{
    return TakeText(s_ShortVersion);
}

std::optional<std::string> AppVersionStandIn::GetBuildVersion()
{
    return TakeText(s_BuildVersion);
}
