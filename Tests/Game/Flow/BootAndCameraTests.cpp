// The boot screen on level 1 (device settings, its voice, the intro that loads level 0 by name) and the
// follow camera of level 0's main camera, through the real player loop.

#include "Game/Flow/BootScreen.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

namespace
{
class BootScreenTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        ZorvaEngine::PlayerPrefs::DeleteAll();
    }

    // Loads level 1 (the boot scene); its boot screen has woken, its start comes with the next frame.
    BootScreen* LoadBootScene()
    {
        ZorvaEngine::Application::LoadLevel(1);
        Frame();
        auto* object = ZorvaEngine::GameObject::Find(flowtext::Str("Boot Screen"));
        return object != nullptr ? object->GetComponent<BootScreen>() : nullptr;
    }
    std::string LoadedLevel() { return flowtext::Utf8(ZorvaEngine::Application::get_loadedLevelName()); }
    // Frames of `step` game seconds until a level load has been asked for; the real time it took, or -1.
    float SecondsUntilALoadIsAsked(double step, int frames)
    {
        const float start = ZorvaEngine::Time::get_realtimeSinceStartup();
        for (int i = 0; i < frames; ++i)
        {
            Frame(step);
            if (ZorvaEngine::Application::get_isLoadingLevel())
                return ZorvaEngine::Time::get_realtimeSinceStartup() - start;
        }
        return -1.0f;
    }
    // Short frames, each once the loading thread has handed the main thread its next step (so their count does
    // not depend on how fast the thread runs), until the named level is loaded.
    bool FramesUntilLoaded(const char* level)
    {
        for (int i = 0; i < 2000 && LoadedLevel() != level; ++i)
        {
            GetBackgroundLoadQueue().WaitForMainThreadWork();
            Frame(0.001);
        }
        return LoadedLevel() == level;
    }
};

class FollowCameraTest : public GameRunTest
{
  protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Camera = FollowCamera::Live();
        ASSERT_NE(m_Camera, nullptr) << "level 0's main camera has no follow camera";
    }
    ZorvaEngine::Vector3 CameraPosition() { return m_Camera->get_transform()->get_position(); }

    FollowCamera* m_Camera = nullptr;
};

void ExpectNear(ZorvaEngine::Vector3 expected, ZorvaEngine::Vector3 actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
} // namespace

TEST_F(BootScreenTest, TheIntroLoadsLevelZeroByNameWithinFiveRealSecondsWhileTheServiceStaysBusy)
{
    // The sound switch off: no voice line to wait for.
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(GameConstants::kSoundOffPreferenceKey), 1);
    // A leaderboard load of a social manager that survives the level loads stays unanswered.
    auto* social = NewBehaviour<GameNetworkSocialManager>("Social Manager");
    ZorvaEngine::Object::DontDestroyOnLoad(social->get_gameObject());
    Frame();
    ASSERT_EQ(SocialManager::Live(), social);
    social->LoadScores("board", SocialManager::kScopeFriends, nullptr, false);
    ASSERT_TRUE(social->IsLoadingScores());
    BootScreen* boot = LoadBootScene();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ("Course", LoadedLevel());
    EXPECT_EQ(0.0f, boot->voiceTimeLeft);
    auto* intro = boot->get_gameObject()->GetComponent<ZorvaEngine::Animation>();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->IsPlaying(flowtext::Str("Boot Intro")));
    // The screen's half-second intro clip plays first (it ends, and the intro moves on, a frame or so later),
    // then the busy service is waited for five real seconds.
    const float askedAfter = SecondsUntilALoadIsAsked(0.1, 80);
    EXPECT_GE(askedAfter, 5.3f);
    EXPECT_LE(askedAfter, 5.85f);
    ASSERT_TRUE(FramesUntilLoaded("Start"));
    Frame();
    EXPECT_NE(ZorvaEngine::GameObject::Find(flowtext::Str("Game Manager")), nullptr);
    GameCenterScript::AnswerScoresFailed("gone");
    EXPECT_FALSE(social->IsLoadingScores());
    ZorvaEngine::Object::DestroyImmediate(social->get_gameObject());
}

TEST_F(BootScreenTest, WithTheSoundOnTheVoicePlaysAndTheIntroWaitsForItButNotForAnIdleService)
{
    BootScreen* boot = LoadBootScene();
    ASSERT_NE(boot, nullptr);
    auto* source = boot->get_gameObject()->GetComponent<ZorvaEngine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_GT(boot->voiceTimeLeft, 0.9f);
    EXPECT_LE(boot->voiceTimeLeft, 1.1f);
    // The one clip lasts a second: the load is asked for after 1.1 s of it.
    const float askedAfter = SecondsUntilALoadIsAsked(0.1, 40);
    EXPECT_GE(askedAfter, 0.9f);
    EXPECT_LE(askedAfter, 1.3f);
    EXPECT_TRUE(FramesUntilLoaded("Start"));
}

TEST_F(BootScreenTest, ABootScreenWithoutVoiceClipsSkipsTheVoice)
{
    ZorvaEngine::GameObject* object = NewObject("Silent Boot Screen");
    object->AddComponent<ZorvaEngine::AudioSource>();
    BootScreen* boot = object->AddComponent<BootScreen>();
    ASSERT_NE(boot, nullptr);
    // Its intro reloads level 0 at once, and so small a level may be in before the second frame ends: the
    // screen outlives the load, so what it counted is still there to read.
    ZorvaEngine::Object::DontDestroyOnLoad(object);
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(0.0f, boot->voiceTimeLeft);
    EXPECT_FALSE(ConsoleHas("NullReferenceException")) << ConsoleText();
    // The load ends before the test does.
    for (int i = 0; i < 2000 && ZorvaEngine::Application::get_isLoadingLevel(); ++i)
    {
        GetBackgroundLoadQueue().WaitForMainThreadWork();
        Frame(0.001);
    }
    EXPECT_FALSE(ZorvaEngine::Application::get_isLoadingLevel());
    ZorvaEngine::Object::DestroyImmediate(object);
}

TEST_F(BootScreenTest, TheLevelLoaderLoadsItsLevelByNameAndReloadsTheCurrentOne)
{
    auto* loader = NewBehaviour<LevelLoader>("Loader");
    loader->levelName = flowtext::Str("Course");
    loader->Load();
    ASSERT_TRUE(FramesUntilLoaded("Course"));
    auto* again = NewBehaviour<LevelLoader>("Reloader");
    ZorvaEngine::GameObject::Find(flowtext::Str("Finish Line"))->set_name(flowtext::Str("Moved Finish"));
    again->ReloadCurrent();
    // Asked for at once; a frame later the loading thread may already have finished so small a level.
    EXPECT_TRUE(ZorvaEngine::Application::get_isLoadingLevel());
    for (int i = 0; i < 2000 && ZorvaEngine::GameObject::Find(flowtext::Str("Finish Line")) == nullptr; ++i)
    {
        GetBackgroundLoadQueue().WaitForMainThreadWork();
        Frame(0.001);
    }
    EXPECT_NE(ZorvaEngine::GameObject::Find(flowtext::Str("Finish Line")), nullptr);
    EXPECT_EQ("Course", LoadedLevel());
}

TEST_F(BootScreenTest, DeviceGenerationsThreeSevenAndNineRunAtTwentyFiveFramesWithALongerStep)
{
    // The settings are kept by pointer: they live to the end of the test.
    DeviceSettings settings = GetDeviceSettings();
    struct Case
    {
        const char* model;
        int generation;
        int frameRate;
        bool longStep;
    };
    const Case cases[] = {{"iPhone2,1", 3, 25, true},
                          {"iPad1,1", 7, 25, true},
                          {"iPhone3,1", 8, 60, false},
                          {"iPod4,1", 9, 25, true},
                          {"iPhone4,1", 11, 60, false}};
    for (const Case& c : cases)
    {
        settings.hardwareModel = c.model;
        SetDeviceSettings(&settings);
        ResetDeviceInformationCache();
        ASSERT_EQ(c.generation, ZorvaEngine::iPhone::get_generation());
        ZorvaEngine::Time::set_fixedDeltaTime(0.02f);
        BootScreen::ApplyDeviceSettings();
        EXPECT_EQ(c.frameRate, ZorvaEngine::Application::get_targetFrameRate()) << c.model;
        EXPECT_FLOAT_EQ(c.longStep ? 0.04f : 0.02f, ZorvaEngine::Time::get_fixedDeltaTime()) << c.model;
    }
    SetDeviceSettings(nullptr);
    ResetDeviceInformationCache();
    ZorvaEngine::Time::set_fixedDeltaTime(0.02f);
}

TEST_F(BootScreenTest, TheReadySignalRaisesOnceEachTimeItIsPending)
{
    auto* signal = NewBehaviour<ReadySignal>("Signal");
    int raised = 0;
    ReadySignal::Signalled.Add([&] { ++raised; });
    Frame();
    EXPECT_EQ(0, raised);
    signal->pending = true;
    Frame();
    Frame();
    EXPECT_EQ(1, raised);
    EXPECT_FALSE(signal->pending);
    EXPECT_TRUE(signal->IsReady());
}

TEST_F(FollowCameraTest, TheFirstUpdateAndSnapPlaceTheCameraWithoutSmoothingAtTheStateOffsets)
{
    StartToMenu();
    // The main screen shows: the menu framing around the start position, taken at once.
    const ZorvaEngine::Vector3 start = m_Theme->startPosition;
    ExpectNear(start + m_Camera->menuOffset, CameraPosition());
    EXPECT_TRUE(m_Camera->IsSettled());

    // The pause screen's framing is approached smoothly, and taken at once by Snap.
    ASSERT_TRUE(Menu()->Push(static_cast<MenuScreen*>(m_Manager->pauseScreen)));
    Frame(0.05);
    const ZorvaEngine::Vector3 moving = CameraPosition();
    EXPECT_GT(moving.y, (start + m_Camera->menuOffset).y);
    EXPECT_LT(moving.y, (start + m_Camera->pauseOffset).y);
    m_Camera->Snap();
    ExpectNear(start + m_Camera->pauseOffset, CameraPosition());
    EXPECT_FALSE(m_Camera->snapNext);

    // Resetting uses the menu framing whatever screen shows.
    m_Manager->state = SlopeGameManager::State::Resetting;
    m_Camera->Snap();
    ExpectNear(start + m_Camera->menuOffset, CameraPosition());
}

TEST_F(FollowCameraTest, WithAPlayerTheFocusFollowsItExactlyInXAndZAndANudgeDecays)
{
    StartToMenu();
    StartRun();
    Menu()->BackTo(static_cast<MenuScreen*>(m_Manager->hudScreen));
    Player* player = Player::current;
    player->get_transform()->set_position(ZorvaEngine::Vector3(40.0f, 0.0f, 2.0f));
    Frame(0.02);
    EXPECT_FLOAT_EQ(40.0f, m_Camera->focus.x);
    EXPECT_FLOAT_EQ(2.0f, m_Camera->focus.z);
    // No hazard and flat ground: the low far offset.
    ExpectNear(m_Camera->farOffsetLow, m_Camera->targetOffset);

    m_Camera->Nudge(ZorvaEngine::Vector3(-4.0f, 7.0f, 0.0f));
    EXPECT_EQ(4.0f, m_Camera->nudge.x);
    EXPECT_EQ(-7.0f, m_Camera->nudge.y);
    Frame(0.02);
    // The nudge moves x only and decays: 4 · (1 − 15 · 0.02).
    EXPECT_NEAR(2.8f, m_Camera->nudge.x, 1e-4f);
    EXPECT_NEAR(42.8f, m_Camera->focus.x, 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, m_Camera->focus.z);
    RunFor(2.0, 0.02);
    EXPECT_NEAR(0.0f, m_Camera->nudge.x, 1e-3f);
    EXPECT_NEAR(40.0f, m_Camera->focus.x, 1e-3f);
}

TEST_F(FollowCameraTest, TheRunOffsetWidensWithTheHazardDistanceAndTheSlopeAhead)
{
    StartToMenu();
    StartRun();
    Menu()->BackTo(static_cast<MenuScreen*>(m_Manager->hudScreen));
    Player* player = Player::current;
    player->get_transform()->set_position(ZorvaEngine::Vector3(100.0f, 0.0f, 0.0f));
    // A still hazard: only its place matters here.
    auto* hazard = NewBehaviour<PursuingHazard>("Hazard");
    hazard->set_enabled(false);
    hazard->get_transform()->set_position(ZorvaEngine::Vector3(40.0f, 0.0f, 0.0f));
    // The look-ahead point's height above the slope's chord decides between the low and the high offsets:
    // measure the level's chord there and put the focus on it (h = 0) and 25 above it.
    // The height grows linearly with the focus's y: two samples give the y of any height.
    float h0 = 0.0f;
    float h1 = 0.0f;
    const float lookAheadX = 100.0f + m_Camera->terrainLookAhead;
    ASSERT_TRUE(m_World->HeightAboveChord(ZorvaEngine::Vector3(lookAheadX, 0.0f, 0.0f), h0));
    ASSERT_TRUE(m_World->HeightAboveChord(ZorvaEngine::Vector3(lookAheadX, 1.0f, 0.0f), h1));
    ASSERT_GT(h1 - h0, 0.0f);
    struct Case
    {
        float heightAboveChord;
        ZorvaEngine::Vector3 expected;
    };
    // The class's own framings (level 0 frames its run closer): 60 units behind gives t = 0.5. On the chord
    // (h = 0) the low offsets; h = 25 halfway to the high ones.
    m_Camera->nearOffsetLow = ZorvaEngine::Vector3(10.0f, 0.0f, -20.0f);
    m_Camera->farOffsetLow = ZorvaEngine::Vector3(10.0f, 0.0f, -10.0f);
    m_Camera->nearOffsetHigh = ZorvaEngine::Vector3(40.0f, -30.0f, -100.0f);
    m_Camera->farOffsetHigh = ZorvaEngine::Vector3(40.0f, -30.0f, -80.0f);
    const Case cases[] = {{0.0f, {10.0f, 0.0f, -15.0f}}, {25.0f, {25.0f, -15.0f, -52.5f}}};
    for (const Case& c : cases)
    {
        // The hazard stays level with the focus, 60 units behind it.
        const float y = (c.heightAboveChord - h0) / (h1 - h0);
        hazard->get_transform()->set_position(ZorvaEngine::Vector3(40.0f, y, 0.0f));
        ExpectNear(c.expected, m_Camera->ComputeTargetOffset(ZorvaEngine::Vector3(100.0f, y, 0.0f)));
    }
    // A weaker shake during a stronger one is ignored.
    m_Camera->Shake(1.0f, 2.0f);
    m_Camera->Shake(1.0f, 1.0f);
    EXPECT_EQ(2.0f, m_Camera->shakeStrength);
    m_Camera->Shake(0.5f, 3.0f);
    EXPECT_EQ(3.0f, m_Camera->shakeStrength);
    EXPECT_EQ(0.5f, m_Camera->shakeRemaining);
}
