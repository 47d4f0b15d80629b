#pragma once
// The player started from the content builder's Data folder with the game's module, run through the real
// player loop on a manual clock, for the game-flow tests. The flow's statics and stand-ins start empty.

#include "Game/Flow/FlowClasses.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LogHook.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/Sound.h"
#include "Game/Module/GameScriptModule.h"
#include "Game/Player/Player.h"
#include "Game/Progress/Achievements/AchievementClasses.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/StorageService.h"
#include "Game/Progress/Stunts/StuntClasses.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/ScreenClasses.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Objects/ModuleRegistry.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/ApplicationBindings.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"
#include "Tests/Game/Plugins/Support/CloudNatives.h"
#include "Tests/Support/FedDownload.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/QuietGameRun.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

inline void RegisterEveryFlowInternalCall()
{
    RegisterAllScriptInterfaceInternalCalls();
    RegisterPlayerInternalCalls();
    RegisterCloudNativesUnlessPresent();
    gamecentertest::RegisterGameCenterRecordingNatives();
}

class FlowPlayerTest : public PlayerDataFolderTest
{
  protected:
    void SetUp() override
    {
        MakeDataFolder("zorva-flow");
        if (HasFatalFailure())
            return;
        ResetFlowStatics();
        GameCenterScript::Reset();
        RegisterTestClasses();
        RegisterGameScriptModule();
        RegisterZorvaEngineScriptModule();
        SetScriptInterfaceInternalCallRegistration(&RegisterEveryFlowInternalCall);
        // The game opens its shipped bundles as file downloads.
        downloadtest::InstallFedDownloads();
        ASSERT_TRUE(StartScriptHostOn(m_Data + "/Managed"));
        ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Data.c_str(), m_Bundle.c_str())) << ConsoleText();
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
        m_Started = true;
        MarkFirstRunSeen();
        // The level's game run restarts the level when it starts (its player and time scale with it) and
        // moves the camera; only the tests of the game's run keep it.
        if (!KeepsGameManager())
            QuietLevelZeroGameRun();
    }

    virtual bool KeepsGameManager() const { return false; }

    void TearDown() override
    {
        ResetFlowStatics();
        if (m_Started)
        {
            Frame();
            scripthost::Heap::Collect();
            EXPECT_TRUE(ShutdownPlayer(true, true));
            GetPlayerShellServices() = PlayerShellServices();
        }
        SetScriptInterfaceInternalCallRegistration(nullptr);
        SetPlatformDownloadFactory(nullptr);
        RemoveDataFolder();
    }

    // The first-run tutorial has been completed, so the menu manager shows level 0's start screen one frame
    // after start (tests of the tutorial clear the flag again before the first frame).
    static void MarkFirstRunSeen()
    {
        ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kFirstRunSeenKey), 1);
    }

    // Test modules are registered before the host starts.
    virtual void RegisterTestClasses() {}

    static void ResetFlowStatics()
    {
        TweenRunner::ResetForTests();
        ResetFlowStaticsForTests();
        ResetScreenStaticsForTests();
        ResetStuntStaticsForTests();
        ResetAchievementStaticsForTests();
    }

    std::string ConsoleText() const
    {
        std::string text;
        for (const std::string& line : m_Console)
            text += line + "\n";
        return text;
    }
    bool ConsoleHas(const std::string& part) const
    {
        return std::any_of(m_Console.begin(), m_Console.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    size_t ConsoleCount(const std::string& part) const
    {
        return static_cast<size_t>(std::count_if(m_Console.begin(), m_Console.end(),
                                                 [&](const std::string& line)
                                                 { return line.find(part) != std::string::npos; }));
    }

    void Frame(double seconds = 0.1)
    {
        m_Clock.Advance(seconds);
        ASSERT_TRUE(PlayerLoop());
    }
    // Frames of `step` seconds until `seconds` have passed.
    void RunFor(double seconds, double step = 0.1)
    {
        for (double passed = 0.0; passed < seconds - 1e-9; passed += step)
            Frame(step);
    }

    static ZorvaEngine::GameObject* NewObject(const char* name)
    {
        return ZorvaEngine::GameObject::Create(flowtext::Str(name));
    }
    template <class T> static T* NewBehaviour(const char* name)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        return object != nullptr ? object->AddComponent<T>() : nullptr;
    }
    static std::string NameOf(ZorvaEngine::Object* object)
    {
        return object != nullptr ? flowtext::Utf8(object->get_name()) : std::string();
    }
    static bool IsLive(ZorvaEngine::Object* object)
    {
        return object != nullptr && !ZorvaEngine::Object::op_Equality(object, nullptr);
    }
    // A sound over a short silent clip of its name.
    static Sound* NewSound(const char* name)
    {
        ZorvaEngine::AudioClip* clip =
            ZorvaEngine::AudioClip::Create(flowtext::Str(name), 4410, 1, 44100, false, false);
        return Sound::Create(clip, false);
    }
    // The names of the clips an audio source plays as one-shots now.
    static std::vector<std::string> OneShots(ZorvaEngine::AudioSource* source)
    {
        std::vector<std::string> names;
        ::AudioSource* native = IsLive(source) ? ScriptingObjectToObject<::AudioSource>(source) : nullptr;
        if (native == nullptr)
            return names;
        for (const ::AudioSource::OneShot* shot : native->GetOneShots())
            names.push_back(shot->clip != nullptr ? std::string(shot->clip->GetName()) : std::string());
        return names;
    }

    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
    bool m_Started = false;
};
