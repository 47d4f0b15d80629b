// The plugin entry-point table: the natives that the script side declares as calls into the process itself
// ("__Internal"), registered with the script host by symbol name. The game's three natives are real; the
// others belong to the plugin suite and the ads SDK, which this build does not contain, so each is a stand-in
// that reports its own name once and answers 0.

#include "Classes/ShellRegistration.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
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

// The bundle's Info.plist in its XML form: the string that follows <key>key</key>. Only plain <string>
// values are read; other value kinds count as absent.
std::string ReadInfoString(const std::string& plist, const std::string& key, bool* found)
{
    *found = false;
    const std::string marker = "<key>" + key + "</key>";
    const size_t at = plist.find(marker);
    if (at == std::string::npos)
        return std::string();
    size_t open = plist.find_first_not_of(" \t\r\n", at + marker.size());
    if (open == std::string::npos || plist.compare(open, 8, "<string>") != 0)
        return std::string();
    open += 8;
    const size_t close = plist.find("</string>", open);
    if (close == std::string::npos)
        return std::string();
    *found = true;
    return plist.substr(open, close - open);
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
    bool present = false;
    std::ifstream file(GetBundlePath() + "/Info.plist");
    if (file)
    {
        std::stringstream text;
        text << file.rdbuf();
        value = ReadInfoString(text.str(), key != nullptr ? key : "", &present);
    }
    else
        value.clear();
    if (found != nullptr)
        *found = present;
    return value.c_str();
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
