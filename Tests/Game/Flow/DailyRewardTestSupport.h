#pragma once
// The game-run fixture with the daily reward on the test's clock: a time server that never answers, so the
// network clock is the test's alone, set to a fixed day (10:00 on 16 December 2026, last synchronised an hour
// before) and reached at the menu with level 0's daily reward. SetClock moves it; KeyFor gives a past day's key.

#include "Game/Progress/NetworkTime.h"
#include "Platform/Network/InProcessTimeService.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <atomic>
#include <cstdio>
#include <string>

class DailyRewardClockTest : public GameRunTest
{
  protected:
    using DateTime = Tumblecrest::DateTime;
    static constexpr DateTime kNow = DateTime::FromParts(2026, 12, 16, 10, 0, 0, Tumblecrest::DateTimeKind::Utc);

    void SetUp() override
    {
        netkit::TimeServiceSettings silent;
        silent.silent = true;
        m_Service.Configure(silent);
        netkit::SetDatagramNetwork(&m_Service);
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        SetClock(kNow, kNow.ticks - DateTime::kTicksPerSecond * 3600);
        StartToMenu();
        m_Reward = DailyReward::Live();
        ASSERT_NE(m_Reward, nullptr);
        ASSERT_EQ(6, m_Reward->rewards->GetLength());
    }
    void TearDown() override
    {
        for (const char* key : {NetworkTime::kLastNetworkTimeKey, NetworkTime::kOffsetKey})
            ZorvaEngine::PlayerPrefs::DeleteKey(flowtext::Str(key));
        GameRunTest::TearDown();
        netkit::SetDatagramNetwork(nullptr);
    }
    static DateTime TestClock() { return DateTime{s_DeviceTicks.load(), Tumblecrest::DateTimeKind::Utc}; }
    // The network clock as at a start on a device whose clock reads `now`, with the last network time stored
    // (no offset): a new network clock reads both entries at its start.
    void SetClock(DateTime now, int64_t lastSyncTicks)
    {
        NetworkTime::ResetClassState();
        s_DeviceTicks.store(now.ticks);
        NetworkTime::SetDeviceClock(&TestClock);
        ZorvaEngine::PlayerPrefs::SetString(
            flowtext::Str(NetworkTime::kLastNetworkTimeKey),
            flowtext::Str(std::to_string(DateTime{lastSyncTicks, now.kind}.ToBinary())));
        ZorvaEngine::PlayerPrefs::SetString(flowtext::Str(NetworkTime::kOffsetKey), flowtext::Str("0"));
        NewBehaviour<NetworkTime>("Test clock");
        Frame();
        ASSERT_EQ(lastSyncTicks, NetworkTime::LastNetworkTime().ticks);
        ASSERT_EQ(now.ticks, NetworkTime::Now().ticks);
    }
    // The daily reward's key of the day `daysAgo` days before kNow.
    static std::string KeyFor(int daysAgo)
    {
        const DateTime day{kNow.ticks - daysAgo * DateTime::kTicksPerDay, kNow.kind};
        char text[32];
        std::snprintf(text, sizeof(text), "%04d-%02d-%02d", day.GetYear(), day.GetMonth(), day.GetDay());
        return DailyReward::KeyPrefix + text;
    }

    DailyReward* m_Reward = nullptr;
    netkit::InProcessTimeService m_Service;
    inline static std::atomic<int64_t> s_DeviceTicks{0};
};
