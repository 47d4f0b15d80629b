/*
 * Answers questions about the device from one cache shared by the whole process. The Shell
 * functions that touch the cache take its mutex, fill what is missing from the platform layer and
 * return the cached value, while the helpers ending in Locked expect that mutex to be held
 * already. Density builds on the generation, and the generation on the hardware model, so one call
 * can fill several entries. The generation table, the density rule and the resolution rule are
 * pure functions that use no cache. Returned strings point into the cache and stay valid until
 * ResetDeviceInformationCache.
 */
#include "Runtime/Input/DeviceInformation.h"

#include "Platform/Device/DeviceInfo.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace
{
// The cache of the process. The answers are asked for on the main thread, but the identifier may be asked
// for by the hardware report's thread too, so the cache takes a lock rather than rely on the callers.
struct DeviceInformationCache
{
    // Not recursive: code that holds it must use the Locked helpers, because a Shell function
    // would try to lock it a second time.
    std::mutex mutex;
    std::optional<std::string> uniqueIdentifier;
    std::optional<std::string> vendorIdentifier;
    std::optional<std::string> systemName;
    std::optional<std::string> systemVersion;
    std::optional<std::string> hardwareModel;
    // 0 is also the table's answer for an unknown model, so on such a device each call runs the
    // lookup again.
    int generation = 0; // 0: not computed
    float dpi = -1.0f;  // -1: not computed
};

DeviceInformationCache& Cache()
{
    static DeviceInformationCache s_Cache;
    return s_Cache;
}

const char* CString(const std::optional<std::string>& value)
{
    return value ? value->c_str() : nullptr;
}

bool BeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The number after the comma of a model such as "iPad2,5".
int MinorModelNumber(const char* hardwareModel)
{
    // "iPad2,5" gives 5. Without a comma the result is 0, which falls on the lower side of each
    // split below.
    const char* comma = std::strchr(hardwareModel, ',');
    return comma != nullptr ? std::atoi(comma + 1) : 0;
}

void FillVendorIdentifierLocked(DeviceInformationCache& cache)
{
    if (cache.vendorIdentifier)
        return;
    // An empty answer leaves the entry unset, so the next call asks the platform again instead of
    // remembering the failure.
    std::string identifier = GetVendorIdentifier();
    if (!identifier.empty())
        cache.vendorIdentifier = std::move(identifier);
}

// The caller holds the mutex. Unlike the system name and version, an empty model is cached too, so
// the platform is asked once per reset and the result is never null.
const char* HardwareModelLocked(DeviceInformationCache& cache)
{
    if (!cache.hardwareModel)
        cache.hardwareModel = GetDeviceSettings().hardwareModel;
    return cache.hardwareModel->c_str();
}

int GenerationLocked(DeviceInformationCache& cache)
{
    if (cache.generation == 0)
        cache.generation = DeviceGenerationFromModel(HardwareModelLocked(cache));
    return cache.generation;
}
} // namespace

int DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return 0;
    struct Prefix
    {
        const char* text;
        // An exact entry leaves other minor numbers to the catch-alls: "iPad1,1" gives 7 but
        // "iPad1,2" gives 10002. For the others the comma in the prefix matters, as it keeps
        // "iPhone3," from matching "iPhone30,1".
        bool exact;
        int generation;
    };
    // First match wins, so "iPhone7,2" is tested before "iPhone7,1" and both before the catch-alls.
    static const Prefix kFixed[] = {
        {"iPhone2,1", true, 3},   {"iPhone3,", false, 8},   {"iPhone4,", false, 11}, {"iPhone6,", false, 18},
        {"iPhone7,2", false, 21}, {"iPhone7,1", false, 22}, {"iPod1,1", true, 4},    {"iPod2,1", true, 5},
        {"iPod3,1", true, 6},     {"iPod4,1", true, 9},     {"iPod5,", false, 14},   {"iPad1,1", true, 7},
    };
    for (const Prefix& entry : kFixed)
    {
        if (entry.exact ? std::strcmp(model, entry.text) == 0 : BeginsWith(model, entry.text))
            return entry.generation;
    }
    struct Split
    {
        const char* prefix;
        // The first minor number that gets the upper generation: "iPad2,4" gives 10, "iPad2,5"
        // gives 15.
        int below;
        int lower;
        int upper;
    };
    static const Split kSplit[] = {
        {"iPhone5,", 3, 13, 17},
        {"iPad2,", 5, 10, 15},
        {"iPad3,", 4, 12, 16},
        {"iPad4,", 4, 19, 20},
    };
    for (const Split& entry : kSplit)
    {
        if (BeginsWith(model, entry.prefix))
            return MinorModelNumber(model) < entry.below ? entry.lower : entry.upper;
    }
    // The catch-alls must stay behind both tables, or they would swallow the models listed there.
    // "iPhone8,1" matches no entry and ends here with 10001.
    if (BeginsWith(model, "iPhone"))
        return 10001;
    if (BeginsWith(model, "iPad"))
        return 10002;
    if (BeginsWith(model, "iPod"))
        return 10003;
    return 0;
}

float ScreenDPIFor(const char* hardwareModel, int generation, float screenScale)
{
    float dpi = 160.0f;
    // A generation 12 iPad at scale 2 gives 130 * 2 = 260; any other model at scale 2, a null one
    // included, gives 320.
    if (hardwareModel != nullptr && BeginsWith(hardwareModel, "iPad"))
        dpi = generation == 15 ? 163.0f : 130.0f;
    return dpi * screenScale;
}

void RenderingResolutionForTarget(int targetResolution, int generation, int screenWidth, int screenHeight,
                                  int* outWidth, int* outHeight)
{
    // The factor applies to both sides and the products are cut to whole pixels. On generation 7
    // with a 768 by 1024 screen, target 3 gives 384 by 512 and target 4 gives 576 by 768.
    float factor = 1.0f;
    switch (targetResolution)
    {
    case 3:
        factor = generation == 8 ? 0.6f : generation == 7 ? 0.5f : 0.75f;
        break;
    case 4:
        factor = generation == 8 ? 0.8f : generation == 7 ? 0.75f : 1.0f;
        break;
    case 5:
        *outWidth = 320;
        *outHeight = 480;
        return;
    case 6:
        *outWidth = 640;
        *outHeight = 960;
        return;
    case 7:
        *outWidth = 768;
        *outHeight = 1024;
        return;
    default:
        break;
    }
    *outWidth = static_cast<int>(static_cast<float>(screenWidth) * factor);
    *outHeight = static_cast<int>(static_cast<float>(screenHeight) * factor);
}

const char* ShellDeviceUniqueIdentifier()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.uniqueIdentifier)
        return cache.uniqueIdentifier->c_str();
    // The device's own link-layer address is never used: the identifier is the install's vendor identifier.
    FillVendorIdentifierLocked(cache);
    // A copy with its own storage; without a vendor identifier it stays unset, the caller gets
    // null and the next call tries again.
    if (cache.vendorIdentifier)
        cache.uniqueIdentifier = *cache.vendorIdentifier;
    return CString(cache.uniqueIdentifier);
}

void ShellVendorIdentifier()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    FillVendorIdentifierLocked(cache);
}

const char* ShellSystemName()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.systemName)
    {
        std::string name = GetDeviceSettings().systemName;
        if (!name.empty())
            cache.systemName = std::move(name);
    }
    return CString(cache.systemName);
}

const char* ShellSystemVersion()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.systemVersion)
    {
        std::string version = GetDeviceSettings().systemVersion;
        if (!version.empty())
            cache.systemVersion = std::move(version);
    }
    return CString(cache.systemVersion);
}

const char* ShellHardwareModel()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return HardwareModelLocked(cache);
}

int ShellDeviceGeneration()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return GenerationLocked(cache);
}

float ShellScreenDPI()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.dpi < 0.0f)
    {
        const DeviceSettings settings = GetDeviceSettings();
        // A platform that reports no scale counts as scale 1, which leaves the base density
        // unchanged.
        const float scale = settings.hasScreenScale ? settings.screenScale : 1.0f;
        const int generation = GenerationLocked(cache);
        cache.dpi = ScreenDPIFor(HardwareModelLocked(cache), generation, scale);
    }
    return cache.dpi;
}

// Takes no lock itself: ShellDeviceGeneration locks and unlocks before the arithmetic starts, and
// the arithmetic reads nothing from the cache.
void ShellRenderingResolutionForTarget(int targetResolution, int screenWidth, int screenHeight, int* outWidth,
                                       int* outHeight)
{
    RenderingResolutionForTarget(targetResolution, ShellDeviceGeneration(), screenWidth, screenHeight, outWidth,
                                 outHeight);
}

// Ends the life of the strings handed out earlier, so callers must fetch them again. Model,
// generation and density go together because each of the later ones is derived from the earlier.
void ResetDeviceInformationCache()
{
    DeviceInformationCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.uniqueIdentifier.reset();
    cache.vendorIdentifier.reset();
    cache.systemName.reset();
    cache.systemVersion.reset();
    cache.hardwareModel.reset();
    cache.generation = 0;
    cache.dpi = -1.0f;
}
