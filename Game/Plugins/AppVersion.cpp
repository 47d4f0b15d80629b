#include "Game/Plugins/AppVersion.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include <cstdlib>

namespace
{
const scripthost::InternalCallSite<char*()> s_ShortVersion(AppVersion::kShortVersionEntryPoint);
const scripthost::InternalCallSite<char*()> s_BuildVersion(AppVersion::kBuildVersionEntryPoint);
const scripthost::InternalCallSite<bool()> s_MusicPlaying(MusicPlaying::kEntryPoint);

std::optional<std::string> TakeText(char* text)
{
    if (text == nullptr)
        return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}
} // namespace

std::optional<std::string> AppVersion::GetShortAppVersion()
{
    return TakeText(s_ShortVersion());
}

std::optional<std::string> AppVersion::GetAppVersion()
{
    return TakeText(s_BuildVersion());
}

bool MusicPlaying::IsMusicPlaying()
{
    // The sound manager asks at every wake; a player started without the shell's entry table (engine tests,
    // the tools) has no audio session, so nothing else plays there.
    if (scripthost::LookupInternalCall(kEntryPoint) == nullptr)
        return false;
    return s_MusicPlaying();
}
