// The plugin entry-point table: the natives that the script side declares as calls into the process itself
// ("__Internal"), registered with the script host by symbol name. The game's three natives come first; every
// other entry is the native side of its plugin: the device-utilities plugin's (Platform/Pellucet), the game
// network plugin's (Platform/GameNetwork), the store kit's (Platform/StoreKit), the ads SDK's (Platform/Ads)
// and the document cloud's (Platform/Cloud).

#include "Classes/ShellRegistration.h"
#include "Platform/Ads/BrandrelEntryPoints.h"
#include "Platform/Cloud/CloudEntryPoints.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/GameNetwork/GameCenterEntryPoints.h"
#include "Platform/Pellucet/PellucetEntryPoints.h"
#include "Platform/StoreKit/StoreKitEntryPoints.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
constexpr const char* kPluginEntryNames[] = {
#include "Classes/Registration/PluginEntryPointNames.inc"
};
constexpr size_t kPluginEntryCount = sizeof(kPluginEntryNames) / sizeof(kPluginEntryNames[0]);
static_assert(kPluginEntryCount == 105, "the plugin entry-point table has 105 entries");
// The game's own three come first.
constexpr size_t kGameEntryCount = 3;

const std::array<PluginEntryPoint, kPluginEntryCount>& Table()
{
    static const std::array<PluginEntryPoint, kPluginEntryCount> table = []
    {
        std::array<PluginEntryPoint, kPluginEntryCount> made{};
        for (size_t i = 0; i < kPluginEntryCount; ++i)
            made[i].name = kPluginEntryNames[i];
        made[0].function = reinterpret_cast<void (*)()>(&_GetShortAppVersion);
        made[1].function = reinterpret_cast<void (*)()>(&_GetAppVersion);
        made[2].function = reinterpret_cast<void (*)()>(&_IsMusicPlaying);
        // The plugins' native sides, by name.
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
        const storekit::EntryPoint* storeKitNatives = storekit::GetEntryPoints(&nativeCount);
        fill(storeKitNatives, nativeCount);
        const brandrel::EntryPoint* adsNatives = brandrel::GetEntryPoints(&nativeCount);
        fill(adsNatives, nativeCount);
        // A name no native side answers would leave the scripts' call with nowhere to go: say which.
        for (const PluginEntryPoint& entry : made)
            if (entry.function == nullptr)
            {
                core::string message = entry.name;
                message += " has no native side in this build";
                ReportMessage(message.c_str(), 0, "", 0, kModeError);
            }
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
