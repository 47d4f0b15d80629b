// The device layer's desktop defaults with their environment overrides, installed settings, the memory
// queries and the system services' state.

#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/SystemServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/utsname.h>

namespace
{
// Sets (or clears) one variable for a scope.
class ScopedVariable
{
  public:
    // Only the pointer to the name is kept, so the name must outlive the object; string literals
    // do. A null value clears the variable, while an empty text sets it to empty.
    ScopedVariable(const char* name, const char* value) : m_Name(name)
    {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // not survive setenv.
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        // No saved value means the variable was unset before, so it is removed rather than left
        // empty.
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

  private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

TEST(DeviceSettings, DesktopDefaultsAndOverrides)
{
    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    // A null leaves the variable unset for that row. The rows show that an unusable override falls
    // back on its own: with scale -2 and version 7.x the result is scale 1 and version 6.1, and 2x
    // is refused whole instead of being read as 2. An empty model counts as none and gives the
    // host's machine name.
    struct Case
    {
        const char* model;
        const char* scale;
        const char* version;
        std::string expectedModel;
        float expectedScale;
        std::string expectedVersion;
    };
    // The system version is the emulated phone's, whatever kernel the host runs; only dotted numbers override it.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, names.machine, 1.0f, "6.1"}, {"iPad3,4", "2", "7.1", "iPad3,4", 2.0f, "7.1"},
        {"", "1.5", "10.0.2", names.machine, 1.5f, "10.0.2"},    {nullptr, "-2", "7.x", names.machine, 1.0f, "6.1"},
        {nullptr, "2x", "", names.machine, 1.0f, "6.1"},
    };
    for (const Case& c : cases)
    {
        // The three variables are restored at the end of each round, so no row sees the values of
        // the one before.
        ScopedVariable model("ZORVA_DEVICE_MODEL", c.model);
        ScopedVariable scale("ZORVA_SCREEN_SCALE", c.scale);
        ScopedVariable version("ZORVA_SYSTEM_VERSION", c.version);
        const DeviceSettings settings = GetDesktopDeviceSettings();
        EXPECT_EQ(settings.hardwareModel, c.expectedModel);
        EXPECT_EQ(settings.screenScale, c.expectedScale);
        EXPECT_EQ(settings.systemName, names.sysname);
        EXPECT_EQ(settings.systemVersion, c.expectedVersion);
        // With nothing injected, the general query gives the same model as the desktop defaults.
        EXPECT_EQ(GetDeviceSettings().hardwareModel, c.expectedModel);
    }

    DeviceSettings injected;
    injected.hardwareModel = "iPhone5,2";
    // The settings are passed by address, so they are withdrawn below before the local object
    // ends.
    SetDeviceSettings(&injected);
    EXPECT_EQ(GetDeviceSettings().hardwareModel, "iPhone5,2");
    SetDeviceSettings(nullptr);
    EXPECT_EQ(GetDeviceSettings().hardwareModel, names.machine);
}

TEST(DeviceSettings, OnlyDottedWholeNumbersAreSystemVersions)
{
    // Every part between dots needs at least one digit and nothing else, so 7.00 passes while a
    // leading, trailing or doubled dot, a sign, a space or a suffix fails.
    for (const char* good : {"6", "6.1", "10.0.2", "7.00"})
        EXPECT_TRUE(IsDottedVersion(good)) << good;
    for (const char* bad : {"", ".", "6.", ".6", "6..1", "6.1-rc", "-6", "7.3.0-fc-v793", " 6.1", "six"})
        EXPECT_FALSE(IsDottedVersion(bad)) << bad;
}

TEST(DeviceSettings, ProcessorAndMemory)
{
    EXPECT_FALSE(GetProcessorArchitectureName().empty());
    EXPECT_GE(QueryProcessorCount(), 1);
    ASSERT_TRUE(QueryPhysicalMemoryBytes().has_value());
    EXPECT_GT(*QueryPhysicalMemoryBytes(), 0u);
    const std::optional<VirtualMemoryStatistics> statistics = QueryVirtualMemoryStatistics();
    ASSERT_TRUE(statistics.has_value());
    EXPECT_GT(statistics->pageSize, 0u);
    // Added together because a single one of these counts may be zero on a running machine.
    EXPECT_GT(statistics->freePages + statistics->activePages + statistics->inactivePages, 0u);

    MemoryQueryAnswers answers;
    // The fresh answers hold no values, so both queries report that nothing is known instead of
    // asking the system. The object is read at query time: setting physicalBytes afterwards
    // changes the next answer, so it must stay alive until it is withdrawn.
    SetMemoryQueryAnswers(&answers);
    EXPECT_FALSE(QueryPhysicalMemoryBytes().has_value());
    EXPECT_FALSE(QueryVirtualMemoryStatistics().has_value());
    answers.physicalBytes = 1024;
    EXPECT_EQ(QueryPhysicalMemoryBytes(), std::optional<uint64_t>(1024));
    SetMemoryQueryAnswers(nullptr);
}

TEST(SystemServices, StateAndHooks)
{
    EXPECT_FALSE(IsIdleTimerDisabled());
    SetIdleTimerDisabled(true);
    EXPECT_TRUE(IsIdleTimerDisabled());
    // The flag outlives the test, so it is put back to its starting state.
    SetIdleTimerDisabled(false);

    EXPECT_FALSE(ReadReachabilityFlags().has_value()); // no reachability source on this machine
    SetReachabilityFlagsOverride(kReachabilityFlagReachable);
    EXPECT_EQ(ReadReachabilityFlags(), std::optional<uint32_t>(kReachabilityFlagReachable));
    // An empty override ends the substitution, so later reads ask the real source again.
    SetReachabilityFlagsOverride(std::nullopt);

    // Static storage lets the lambda below change the counter without capturing it.
    static int s_Calls = 0;
    AttemptRotationToDeviceOrientation(); // no hook: nothing
    SetAttemptRotationHook([] { ++s_Calls; });
    AttemptRotationToDeviceOrientation();
    EXPECT_EQ(s_Calls, 1);
    // After the hook is removed the call does nothing again, so the counter stays at 1.
    SetAttemptRotationHook(nullptr);
    AttemptRotationToDeviceOrientation();
    EXPECT_EQ(s_Calls, 1);
}
} // namespace
