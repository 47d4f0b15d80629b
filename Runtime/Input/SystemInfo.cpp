/*
 * Turns the platform layer's raw device answers into the values the engine reports: names,
 * processor, memory, network reachability and version checks. Null C strings become empty strings
 * on the way. Physical memory is cached after the first successful query, while the other answers
 * are asked for again on each call. Version ranges rest on CompareVersionText, which compares runs
 * of digits as numbers.
 */
#include "Runtime/Input/SystemInfo.h"

#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/SystemServices.h"
#include "Runtime/Input/DeviceInformation.h"

#include <atomic>
#include <cstring>

namespace
{
// Zero means not known yet. Threads that find it zero at the same time may each run the query and
// store their result; no lock is needed.
std::atomic<int> s_PhysicalMemoryMB{0};

core::string FromCString(const char* text)
{
    return text != nullptr ? core::string(text) : core::string();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

int InternetReachabilityFromFlags(bool readable, uint32_t flags)
{
    if (!readable || flags == 0 || (flags & kReachabilityFlagReachable) == 0)
        return kNotReachable;
    // A connection that still has to be established counts as unreachable, except over the carrier
    // network. Reachable plus connection-required gives kNotReachable; with the WWAN flag added it
    // gives kReachableViaCarrierDataNetwork.
    if ((flags & kReachabilityFlagConnectionRequired) != 0 && (flags & kReachabilityFlagIsWWAN) == 0)
        return kNotReachable;
    return (flags & kReachabilityFlagIsWWAN) != 0 ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
}

int GetInternetReachability()
{
    const std::optional<uint32_t> flags = ReadReachabilityFlags();
    return InternetReachabilityFromFlags(flags.has_value(), flags.value_or(0));
}

core::string GetOperatingSystemName()
{
    core::string name = FromCString(ShellSystemName());
    name += ' ';
    name += FromCString(ShellSystemVersion());
    return name;
}

core::string GetProcessorType()
{
    const std::string name = GetProcessorArchitectureName();
    return name.empty() ? core::string("UNKNOWN") : core::string(name.data(), name.size());
}

int GetProcessorCount()
{
    return QueryProcessorCount();
}

int GetPhysicalMemoryMB()
{
    const int cached = s_PhysicalMemoryMB.load();
    if (cached != 0)
        return cached;
    int megabytes = 0;
    // Bytes to whole megabytes, so 1073741824 becomes 1024. The page statistics are consulted only
    // when this query has no answer.
    if (const std::optional<uint64_t> bytes = QueryPhysicalMemoryBytes())
        megabytes = static_cast<int>(*bytes / 1048576u);
    else if (const std::optional<VirtualMemoryStatistics> statistics = QueryVirtualMemoryStatistics())
    {
        // The page counts and the product are 32-bit unsigned, as the statistics are.
        const uint32_t pages =
            statistics->freePages + statistics->activePages + statistics->inactivePages + statistics->wiredPages;
        // The shift by 20 divides by 1048576: 131072 pages of 4096 bytes are 536870912 bytes, or
        // 512 MB.
        megabytes = static_cast<int>(static_cast<uint32_t>(pages * statistics->pageSize) >> 20);
    }
    // If both queries fail this stores 0, which reads as not cached, so the next call tries again.
    s_PhysicalMemoryMB.store(megabytes);
    return megabytes;
}

void ResetPhysicalMemoryCache()
{
    s_PhysicalMemoryMB.store(0);
}

core::string GetDeviceModel()
{
    return FromCString(ShellHardwareModel());
}

core::string GetDeviceUniqueIdentifier()
{
    return FromCString(ShellDeviceUniqueIdentifier());
}

core::string GetSystemName()
{
    return FromCString(ShellSystemName());
}

core::string GetSystemVersion()
{
    return FromCString(ShellSystemVersion());
}

int GetIOSDeviceGeneration()
{
    return ShellDeviceGeneration();
}

int CompareVersionText(const char* left, const char* right)
{
    left = left != nullptr ? left : "";
    right = right != nullptr ? right : "";
    while (*left != '\0' && *right != '\0')
    {
        if (IsDigit(*left) && IsDigit(*right))
        {
            // Leading zeros carry no value, so "08" equals "8". A lone "0" shrinks to no digits
            // and still sorts below "1" by its length.
            while (*left == '0')
                ++left;
            while (*right == '0')
                ++right;
            size_t leftDigits = 0;
            size_t rightDigits = 0;
            while (IsDigit(left[leftDigits]))
                ++leftDigits;
            while (IsDigit(right[rightDigits]))
                ++rightDigits;
            // Without leading zeros the longer run is the larger number, so "9" sorts before "10".
            // Nothing is converted to an integer, so long runs cannot overflow.
            if (leftDigits != rightDigits)
                return leftDigits < rightDigits ? -1 : 1;
            const int order = std::strncmp(left, right, leftDigits);
            if (order != 0)
                return order < 0 ? -1 : 1;
            left += leftDigits;
            right += rightDigits;
            // The pointers already stand past both runs, perhaps on a terminator that the loop
            // test must see before anything advances again.
            continue;
        }
        // Compared as unsigned, so the order does not depend on whether char is signed.
        if (*left != *right)
            return static_cast<unsigned char>(*left) < static_cast<unsigned char>(*right) ? -1 : 1;
        ++left;
        ++right;
    }
    // At least one text has ended here. The one that ended first sorts lower: "8.0" comes before
    // "8.0.1".
    if (*left == *right)
        return 0;
    return *left == '\0' ? -1 : 1;
}

bool IsSystemVersionInRange(const char* low, const char* high)
{
    const char* version = ShellSystemVersion();
    if (version == nullptr)
        return false;
    // The low end is included and the high end is not: for "8.0" to "9.0", version 8.4.1 is inside
    // and 9.0 is outside. A null low sets no lower limit; a null high counts as empty text, so
    // nothing lies below it.
    return CompareVersionText(low, version) <= 0 && CompareVersionText(version, high) < 0;
}

bool IsIdleTimerEnabled()
{
    return !IsIdleTimerDisabled();
}

void SetIdleTimerEnabled(bool enabled)
{
    SetIdleTimerDisabled(!enabled);
}
