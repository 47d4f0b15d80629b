#pragma once
// A player for the service tests on level 0 as the content builder writes it, whose datagram back end is an
// in-process time service of the test's own (installed before the player starts, so the level's network
// clock talks to it) and whose device clock the test sets.

#include "Game/Progress/NetworkTime.h"
#include "Game/Progress/ServiceBootstrap.h"
#include "Platform/Network/InProcessTimeService.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class ServicesTest : public FlowPlayerTest
{
  protected:
    // 2026-12-16 11:00:00 UTC on the device, unless a test moves it.
    static constexpr Tumblecrest::DateTime kDeviceStart =
        Tumblecrest::DateTime::FromParts(2026, 12, 16, 11, 0, 0, Tumblecrest::DateTimeKind::Utc);

    void SetUp() override
    {
        s_DeviceTicks.store(kDeviceStart.ticks);
        netkit::SetDatagramNetwork(&m_Service);
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        NetworkTime::SetDeviceClock(&DeviceClock);
        ForgetStoredClock();
    }
    void TearDown() override
    {
        if (m_Started)
            ForgetStoredClock();
        FlowPlayerTest::TearDown();
        netkit::SetDatagramNetwork(nullptr);
    }

    static Tumblecrest::DateTime DeviceClock()
    {
        return Tumblecrest::DateTime{s_DeviceTicks.load(), Tumblecrest::DateTimeKind::Utc};
    }
    static Tumblecrest::DateTime DeviceNow() { return DeviceClock(); }

    // Short frames until the condition holds or 5 real seconds have passed (the game's clock moves 1 ms a
    // frame, far from the exchange's time-out).
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            Frame(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames of 1 ms for about `milliseconds` of real time (to show that nothing more happens).
    void RunRealTime(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            Frame(0.001);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The application goes to the background and comes back.
    void PauseAndResume()
    {
        SetEnginePause(kEnginePaused);
        Frame(0.001);
        SetEnginePause(kEngineRunning);
        Frame(0.001);
    }

    // The preferences outlive a player: each test starts as on a device that never synchronised.
    static void ForgetStoredClock()
    {
        for (const char* key : {NetworkTime::kLastNetworkTimeKey, NetworkTime::kOffsetKey})
            ZorvaEngine::PlayerPrefs::DeleteKey(flowtext::Str(key));
    }
    static std::string StoredText(const char* key)
    {
        return flowtext::Utf8(ZorvaEngine::PlayerPrefs::GetString(flowtext::Str(key)));
    }
    static void Store(const char* key, const std::string& text)
    {
        ZorvaEngine::PlayerPrefs::SetString(flowtext::Str(key), flowtext::Str(text));
    }

    // The level's network clock, made by the bootstrap.
    static NetworkTime* LevelClock()
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Find(flowtext::Str("NetworkTime"));
        return object != nullptr ? object->GetComponent<NetworkTime>() : nullptr;
    }

    inline static std::atomic<int64_t> s_DeviceTicks{0};
    netkit::InProcessTimeService m_Service;
};
