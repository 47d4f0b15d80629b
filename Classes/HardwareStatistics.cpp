/*
 * Builds and sends a one-time form post about the device, and holds the pieces it is made of.
 * Sending first passes a row of gates, then marks the installation as done, gathers the values,
 * hashes some of them with the salt and hands the form to a download. The endpoint and salt are
 * shared module state and must be set before the send. The download belongs to whoever holds the
 * returned pointer, who gives it back through the matching release function.
 */
#include "Classes/HardwareStatistics.h"

#include "Runtime/Core/Runtime/CommandLine.h"
#include "Runtime/Core/Utilities/ConvertUTF.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Input/PlayerPrefs.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/SystemInfo.h"
#include "Runtime/Serialize/Bundles/WWW.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <cstdio>
#include <cstring>
#include <openssl/evp.h>

namespace
{
constexpr size_t kSaltLength = 28;
constexpr const char* kStatsDoneKey = "StatsDone";

core::string g_Endpoint;
core::string g_Salt;

bool IsEndpointAddress(const core::string& url)
{
    return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

// Takes exactly 28 printable ASCII characters, so a salt that picked up a line break on the way is
// refused.
bool IsSalt(const core::string& salt)
{
    if (salt.size() != kSaltLength)
        return false;
    for (char c : salt)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

core::string Decimal(long long value)
{
    // Wide enough for any value: the longest, the lowest 64-bit number, has 20 characters with its
    // sign.
    char text[32];
    std::snprintf(text, sizeof(text), "%lld", value);
    return text;
}

core::string HexDigest(const uint8_t digest[16])
{
    static const char kDigits[] = "0123456789abcdef";
    core::string text;
    for (int i = 0; i < 16; ++i)
    {
        // High half first, so 0xAF becomes "af" and 0x05 becomes "05". Each byte gives two
        // characters, 32 in all.
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}
} // namespace

void SetHardwareStatisticsEndpoint(const core::string& url, const core::string& salt)
{
    g_Endpoint = url;
    g_Salt = salt;
}

bool IsHardwareStatisticsConfigured()
{
    return IsEndpointAddress(g_Endpoint) && IsSalt(g_Salt);
}

// For example "a b&c" becomes "a+b%26c". The plus and percent signs are themselves escaped, as
// "%2b" and "%25", or a reader would take them for a blank or an escape.
core::string FormURLEncode(const core::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    static const char kEscaped[] = "@&;:<>=?\"'/\\!#%+";
    core::string encoded;
    for (char c : text)
    {
        // Plain char may be signed; without the cast a byte such as 0xE9 would be negative and
        // index before the digit table.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            encoded += '+';
        else if (byte < 0x20 || byte > 0x7E || std::strchr(kEscaped, c) != nullptr)
        {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 15];
        }
        else
            encoded += c;
    }
    return encoded;
}

// For example version "2.0 Foo-1" with driver "Foo-1": the match is at 4, so 6 characters go from
// position 3 and "2.0" is left. Text behind the driver stays.
core::string RemoveDriverFromVersion(const core::string& version, const core::string& driver)
{
    if (driver.empty())
        return version;
    const size_t position = version.find(driver);
    if (position == core::string::npos || position < 2)
        return version;
    core::string result = version;
    result.erase(position - 1, driver.size() + 1);
    return result;
}

uint32_t HardwareStatisticsFlags(uint32_t buildCode, bool depthTextures, bool shadowCompare)
{
    // The mask keeps the build code out of the higher bits. The fixed bits add up to 0x8C0, so
    // build code 1 with depth textures gives 0x10008C1.
    uint32_t flags = (buildCode & 0xF) | (1u << 6) | (1u << 7) | (1u << 11);
    if (depthTextures)
        flags |= 1u << 24;
    if (shadowCompare)
        flags |= 1u << 25;
    return flags;
}

void ShellComputeMD5(const uint8_t* bytes, size_t length, uint8_t digest[16])
{
    unsigned int size = 16;
    EVP_Digest(bytes, length, digest, &size, EVP_md5(), nullptr);
}

// A call turned down by the gates returns null and leaves holder as it was, so null does not mean
// that holder is empty.
WWW* SendHardwareStatistics(WWW*& holder)
{
    // Without loaded player settings their defaults hold (the report enabled, no bundle identifier).
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const bool enabled = settings == nullptr || settings->enableHWStatistics;
    const core::string appId = settings != nullptr ? settings->iPhoneBundleIdentifier : core::string();
    // All gates come before the mark is written, so a run that is not configured or has the report
    // disabled does not use up the one attempt.
    if (!IsHardwareStatisticsConfigured() || !IsInteractiveSession() || !enabled ||
        PlayerPrefs::GetString(kStatsDoneKey) == "yes")
        return nullptr;
    // Written before anything is built: at most one attempt per installation, even when the send fails.
    PlayerPrefs::SetString(kStatsDoneKey, "yes");

    const GfxCapabilities& caps = GetGraphicsCaps();
    const core::string os = GetOperatingSystemName();
    const core::string cpu = GetProcessorType();
    const core::string gfxName = caps.rendererString;
    const core::string gfxVendor = caps.vendorString;
    const core::string gfxDriver = caps.driverVersionString;
    const core::string gfxVersion = RemoveDriverFromVersion(caps.versionString, gfxDriver);
    const core::string uuid = GetDeviceUniqueIdentifier();
    const ScreenManager* screen = GetScreenManagerPtr();
    char screenText[64];
    // Without a screen manager this reads "0 x 0". In the form, "640 x 960" becomes "640+x+960".
    std::snprintf(screenText, sizeof(screenText), "%u x %u", screen != nullptr ? unsigned(screen->GetWidth()) : 0u,
                  screen != nullptr ? unsigned(screen->GetHeight()) : 0u);
    const BuildSettings* build = GetBuildSettings();
    const uint32_t buildCode = build != nullptr && build->isDebugBuild ? 1u : 0u;
    const uint32_t flags = HardwareStatisticsFlags(buildCode, caps.hasDepthTexture, caps.hasShadowCompare);

    // Hashes the raw values, not their form-encoded text. The order and choice of fields shape the
    // digest, so whoever recomputes it must join the same fields in the same way.
    const core::string hashed = g_Salt + uuid + os + cpu + gfxName + gfxVendor + gfxVersion;
    uint8_t digest[16];
    ShellComputeMD5(reinterpret_cast<const uint8_t*>(hashed.data()), hashed.size(), digest);

    core::string form;
    form += "os=" + FormURLEncode(os);
    form += "&cpu=" + FormURLEncode(cpu);
    form += "&gfxname=" + FormURLEncode(gfxName);
    form += "&gfxvendor=" + FormURLEncode(gfxVendor);
    form += "&gfxversion=" + FormURLEncode(gfxVersion);
    form += "&gfxdriver=" + FormURLEncode(gfxDriver);
    form += "&cpucount=" + Decimal(GetProcessorCount());
    form += "&ram=" + Decimal(GetPhysicalMemoryMB());
    form += "&vram=" + Decimal(static_cast<long long>(caps.videoMemoryMB));
    form += "&screen=" + FormURLEncode(screenText);
    form += "&platform=" + Decimal(GetRuntimePlatform());
    form += "&flags=" + Decimal(flags);
    form += "&hash=" + HexDigest(digest);
    form += "&appId=" + FormURLEncode(appId);
    form += "&uuid=" + uuid;
    form += "&model=" + GetDeviceModel();
    form += "&zorva=" + core::string(kSerializedFileVersionText);
    form += "&build=" + (build != nullptr ? build->m_Version : core::string("0.0.0"));

    WWWHeaderMap headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    // Gives up an earlier download first; overwriting the pointer would lose the only hold on it.
    ReleaseHardwareStatistics(holder);
    holder =
        WWW::Create(g_Endpoint, reinterpret_cast<const uint8_t*>(form.data()), int(form.size()), headers, false, 0, 0);
    return holder;
}

// Takes the pointer by reference and nulls it, so a second call with the same variable does
// nothing.
void ReleaseHardwareStatistics(WWW*& holder)
{
    if (holder != nullptr)
        holder->Release();
    holder = nullptr;
}

void* StartHardwareStatisticsHook()
{
    // The local holder ends with this call, so the returned pointer is the caller's only hold on
    // the download.
    WWW* holder = nullptr;
    return SendHardwareStatistics(holder);
}

void ReleaseHardwareStatisticsHook(void* request)
{
    // Only this local copy is nulled; the caller's pointer keeps its old value and must not be
    // passed in again.
    WWW* holder = static_cast<WWW*>(request);
    ReleaseHardwareStatistics(holder);
}
