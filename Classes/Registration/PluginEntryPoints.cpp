// The plugin entry-point table: the natives that the script side declares as calls into the process itself
// ("__Internal"), registered with the script host by symbol name. The game's three natives and the
// device-utilities plugin's (Platform/Pellucet), the document cloud's (Platform/Cloud), the game network
// plugin's (Platform/GameNetwork) and the ads SDK's (Platform/Ads) are real; the others belong to plugins that
// this build does not contain yet, so each is a stand-in that reports its own name once and answers 0.

#include "Classes/ShellRegistration.h"
#include "Platform/Ads/BrandrelEntryPoints.h"
#include "Platform/Cloud/CloudEntryPoints.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/GameNetwork/GameCenterEntryPoints.h"
#include "Platform/Pellucet/PellucetEntryPoints.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace
{
constexpr const char* kPluginEntryNames[] = {
#include "Classes/Registration/PluginEntryPointNames.inc"
};
constexpr size_t kPluginEntryCount = sizeof(kPluginEntryNames) / sizeof(kPluginEntryNames[0]);
static_assert(kPluginEntryCount == 105, "the plugin entry-point table has 105 entries");
// The game's own three come first.
constexpr size_t kGameEntryCount = 3;

std::atomic<bool> g_EntryPointReported[kPluginEntryCount];

// The entries of the plugin suite and the ads SDK, one stand-in for all, in the wiring report.
const SeamDeclaration kPluginEntryStandInDeclaration("PluginEntryStandIn", "Shell");

template <size_t Index> intptr_t PluginEntryStandIn()
{
    if (!g_EntryPointReported[Index].exchange(true))
    {
        core::string message = kPluginEntryNames[Index];
        message += " is not available in this build";
        ReportMessage(message.c_str(), 0, "", 0, kModeWarning);
    }
    return 0;
}

template <size_t... Indices> std::array<PluginEntryPoint, sizeof...(Indices)> MakeTable(std::index_sequence<Indices...>)
{
    return {
        PluginEntryPoint{kPluginEntryNames[Indices], reinterpret_cast<void (*)()>(&PluginEntryStandIn<Indices>)}...};
}

const std::array<PluginEntryPoint, kPluginEntryCount>& Table()
{
    static const std::array<PluginEntryPoint, kPluginEntryCount> table = []
    {
        auto made = MakeTable(std::make_index_sequence<kPluginEntryCount>());
        made[0].function = reinterpret_cast<void (*)()>(&_GetShortAppVersion);
        made[1].function = reinterpret_cast<void (*)()>(&_GetAppVersion);
        made[2].function = reinterpret_cast<void (*)()>(&_IsMusicPlaying);
        // The native sides of the device-utilities and the document cloud plugins, by name.
        const auto fill = [&made](const auto* natives, int32_t nativeCount)
        {
            for (int32_t i = 0; i < nativeCount; ++i)
                for (PluginEntryPoint& entry : made)
                    if (std::strcmp(entry.name, natives[i].name) == 0)
                        entry.function = natives[i].function;
        };
        int32_t nativeCount = 0;
        const pellucet::EntryPoint* pellucetNatives = pellucet::GetEntryPoints(&nativeCount);
        fill(pellucetNatives, nativeCount);
        const cloud::EntryPoint* cloudNatives = cloud::GetEntryPoints(&nativeCount);
        fill(cloudNatives, nativeCount);
        const gamecenter::EntryPoint* gameCenterNatives = gamecenter::GetEntryPoints(&nativeCount);
        fill(gameCenterNatives, nativeCount);
        const brandrel::EntryPoint* adsNatives = brandrel::GetEntryPoints(&nativeCount);
        fill(adsNatives, nativeCount);
        return made;
    }();
    return table;
}

char* CopyWithMalloc(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

static_assert(kGameEntryCount == 3, "AppVersion (2) and MusicPlaying (1)");

const PluginEntryPoint* GetPluginEntryPoints(size_t* outCount)
{
    if (outCount != nullptr)
        *outCount = kPluginEntryCount;
    return Table().data();
}

const char* GetBundleInfoString(const char* key, bool* found)
{
    static std::string value;
    const std::optional<std::string> read = ReadBundleInfo().GetString(key != nullptr ? key : "");
    value = read.value_or(std::string());
    if (found != nullptr)
        *found = read.has_value();
    return value.c_str();
}

PropertyList ReadBundleInfo()
{
    return PropertyList::ReadFile(GetBundlePath() + "/Info.plist");
}

char* _GetAppVersion()
{
    bool found = false;
    const char* value = GetBundleInfoString("CFBundleVersion", &found);
    return found ? CopyWithMalloc(value) : nullptr;
}

char* _GetShortAppVersion()
{
    bool found = false;
    const char* value = GetBundleInfoString("CFBundleShortVersionString", &found);
    return found ? CopyWithMalloc(value) : nullptr;
}

bool _IsMusicPlaying()
{
    // The device's audio session answers whether another application plays audio; this platform has no
    // such session, so nothing else ever counts as playing.
    return false;
}
