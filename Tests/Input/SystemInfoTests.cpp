// System services: reachability from its flags, the operating system's name, memory with its fallback, the
// version-range test, the idle timer and the shell event dispatch.

#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/SystemServices.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/Input/ShellEvents.h"
#include "Runtime/Input/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(SystemInfo, ReachabilityFromFlags)
{
    struct Case
    {
        bool readable;
        uint32_t flags;
        int reachability;
    };
    // Bit 0x2 is required for any reachability. Bit 0x4 cancels it unless 0x40000 is also set, so
    // 0x6 gives 0 but 0x40006 gives 1. Bit 0x40000 alone gives 0, and 0x10 changes nothing.
    // Unreadable flags give 0 whatever they hold.
    const Case cases[] = {
        {false, 0x2, 0},    {true, 0, 0},       {true, 0x4, 0},     {true, 0x2, 2},        {true, 0x2 | 0x4, 0},
        {true, 0x40002, 1}, {true, 0x40006, 1}, {true, 0x40000, 0}, {true, 0x2 | 0x10, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternetReachabilityFromFlags(c.readable, c.flags), c.reachability) << std::hex << c.flags;

    EXPECT_EQ(GetInternetReachability(), kNotReachable); // no source on this machine
    SetReachabilityFlagsOverride(0x40002);
    EXPECT_EQ(GetInternetReachability(), kReachableViaCarrierDataNetwork);
    // Removes the override so that later tests don't see its flags.
    SetReachabilityFlagsOverride(std::nullopt);
}

TEST(SystemInfo, DeviceAnswers)
{
    DeviceSettings settings;
    settings.hardwareModel = "iPhone7,2";
    settings.systemName = "iPhone OS";
    settings.systemVersion = "8.1.2";
    // The settings stay linked to this local: the version cleared further down shows up without
    // another call here. The link therefore has to be dropped before the test returns.
    SetDeviceSettings(&settings);
    ResetDeviceInformationCache();
    EXPECT_EQ(GetOperatingSystemName(), core::string("iPhone OS 8.1.2"));
    EXPECT_EQ(GetDeviceModel(), core::string("iPhone7,2"));
    EXPECT_EQ(GetSystemName(), core::string("iPhone OS"));
    EXPECT_EQ(GetSystemVersion(), core::string("8.1.2"));
    EXPECT_EQ(GetIOSDeviceGeneration(), 21);

    struct Range
    {
        const char* low;
        const char* high;
        bool inside;
    };
    // The version under test is 8.1.2. The low end is inclusive and the high end exclusive: 8.1.2
    // to 8.1.3 contains it, 7.0 to 8.1.2 does not. Parts compare as numbers, so 8.10 lies above
    // 8.1.2.
    const Range ranges[] = {
        {"8.0", "9.0", true},    {"8.1.2", "8.1.3", true}, {"8.2", "9.0", false},
        {"7.0", "8.1.2", false}, {"8.1", "8.10", true},    {"4.3", "5.0", false},
    };
    for (const Range& r : ranges)
        EXPECT_EQ(IsSystemVersionInRange(r.low, r.high), r.inside) << r.low << " " << r.high;

    settings.systemVersion.clear();
    ResetDeviceInformationCache();
    // An empty version lies in no range, however wide. The system name below keeps its separating
    // space.
    EXPECT_FALSE(IsSystemVersionInRange("0", "99"));
    EXPECT_EQ(GetOperatingSystemName(), core::string("iPhone OS "));
    SetDeviceSettings(nullptr);
    ResetDeviceInformationCache();
}

TEST(SystemInfo, NumericVersionComparison)
{
    struct Case
    {
        const char* left;
        const char* right;
        int order;
    };
    // Runs of digits compare by value: 10 beats 9, and 01 equals 1. When one text is a prefix of
    // the other, the longer one is greater, so 8.1 comes before 8.1.0. Letters sort by character
    // and after digits.
    const Case cases[] = {
        {"8.10", "8.9", 1}, {"8.1", "8.1", 0},   {"8.01", "8.1", 0}, {"8.1", "8.1.0", -1},
        {"10.0", "9.3", 1}, {"7.0b", "7.0a", 1}, {"", "1", -1},      {"a", "1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersionText(c.left, c.right), c.order) << c.left << " " << c.right;
}

TEST(SystemInfo, PhysicalMemoryWithItsFallback)
{
    struct Case
    {
        const char* name;
        std::optional<uint64_t> physical;
        std::optional<VirtualMemoryStatistics> statistics;
        int megabytes;
    };
    VirtualMemoryStatistics statistics{100, 200, 300, 424, 4096};   // 1024 pages of 4 KiB
    VirtualMemoryStatistics wrapping{0x80000, 0x80000, 0, 0, 4096}; // 4 GiB wraps to 0 in 32 bits
    // The physical size wins over the statistics and is rounded down: one byte short of 1025 MiB
    // gives 1024. The fallback sums the four page counts and multiplies by the page size, so 1024
    // pages of 4096 bytes give 4.
    const Case cases[] = {
        {"physical", 1073741824ull + 1048575ull, statistics, 1024},
        {"fallback", std::nullopt, statistics, 4},
        {"fallback in 32 bits", std::nullopt, wrapping, 0},
        {"neither", std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryQueryAnswers answers{c.physical, c.statistics};
        SetMemoryQueryAnswers(&answers);
        // Without this reset the second row would still answer the 1024 cached by the first.
        ResetPhysicalMemoryCache();
        EXPECT_EQ(GetPhysicalMemoryMB(), c.megabytes);
    }
    // Cached once known; a failed query is tried again.
    MemoryQueryAnswers none;
    SetMemoryQueryAnswers(&none);
    ResetPhysicalMemoryCache();
    EXPECT_EQ(GetPhysicalMemoryMB(), 0);
    MemoryQueryAnswers some{2097152ull, std::nullopt};
    SetMemoryQueryAnswers(&some);
    // The earlier 0 was not cached, so 2097152 bytes now give 2. That value then survives a
    // failing query.
    EXPECT_EQ(GetPhysicalMemoryMB(), 2);
    SetMemoryQueryAnswers(&none);
    EXPECT_EQ(GetPhysicalMemoryMB(), 2);
    SetMemoryQueryAnswers(nullptr);
    ResetPhysicalMemoryCache();
    // With the answers removed the real machine is asked, so only lower bounds can be checked.
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_FALSE(GetProcessorType().empty());
}

TEST(SystemInfo, IdleTimer)
{
    EXPECT_TRUE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(false);
    EXPECT_TRUE(IsIdleTimerDisabled());
    EXPECT_FALSE(IsIdleTimerEnabled());
    // Ends with the timer enabled again, the state the first line of this test relies on.
    SetIdleTimerEnabled(true);
    EXPECT_FALSE(IsIdleTimerDisabled());
}

// Lives outside the test because the invoker lambdas capture nothing.
std::vector<std::string> s_Invocations;

TEST(ShellEvents, DispatchCallsRaisedEventsInOrderAndClearsThem)
{
    SetShellEventInvoker([](const char* className, const char* methodName)
                         { s_Invocations.push_back(std::string(className) + "." + methodName); });
    s_Invocations.clear();
    DispatchShellEvents();
    EXPECT_TRUE(s_Invocations.empty());

    RaiseInterstitialLoadedEvent();
    RaiseBannerLoadedEvent();
    RaiseDisplaysUpdatedEvent();
    RaiseBannerClickedEvent();
    RaiseDisplaysUpdatedEvent(); // twice before a dispatch: one call
    DispatchShellEvents();
    // The order is fixed by the dispatcher, not by the raising: the interstitial was raised first
    // but is called last.
    EXPECT_EQ(s_Invocations, (std::vector<std::string>{
                                 "Display.FireDisplaysUpdated", "ADBannerView.FireBannerWasClicked",
                                 "ADBannerView.FireBannerWasLoaded", "ADInterstitialAd.FireInterstitialWasLoaded"}));
    s_Invocations.clear();
    DispatchShellEvents();
    EXPECT_TRUE(s_Invocations.empty());

    // Without an invoker the flags are still cleared.
    SetShellEventInvoker(nullptr);
    RaiseBannerLoadedEvent();
    DispatchShellEvents();
    SetShellEventInvoker([](const char* className, const char* methodName)
                         { s_Invocations.push_back(std::string(className) + "." + methodName); });
    // The banner event was dropped by the dispatch that had no invoker, so installing one
    // afterwards must not deliver it late.
    DispatchShellEvents();
    EXPECT_TRUE(s_Invocations.empty());
    SetShellEventInvoker(nullptr);
}
} // namespace
