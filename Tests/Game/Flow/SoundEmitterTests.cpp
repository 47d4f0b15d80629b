// The sound emitters and sound components on their objects: ambient intervals, overlap rules, the sound
// switch, the pool's preloading, the camera test and the ride sound's take-off and air phases.

#include "Game/Flow/SoundEmitters.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Tests/Game/Flow/SoundTestSupport.h"

namespace
{
// Puts each sound component on an object, wakes it and checks what its audio source does as the
// sound switch, the clock and the component's enabled state change. Components share one settings
// object and follow the sound manager that the base fixture supplies. Game time and audio time are
// separate here: Frame and RunFor step the components, while AdvanceDsp moves playback, so tests
// that look at samples must advance both.
class SoundEmitterTest : public SoundPlayerTest
{
  protected:
    void SetUp() override
    {
        SoundPlayerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before the rest of the set-up relies on it.
        if (HasFatalFailure())
            return;
        m_Settings = SoundSourceSettings::Create();
        m_Settings->minDistance = 5.0f;
    }

    // A component made on an inactive object, filled, then woken by activating the object.
    template <class T, class Fill> T* Make(const char* name, Fill fill)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        // Adding a component to an active object would wake it at once, before fill had set the
        // fields its waking code reads.
        object->SetActive(false);
        T* component = object->AddComponent<T>();
        fill(*component);
        object->SetActive(true);
        return component;
    }

    // Made anew in SetUp for each test and handed to the components inside their fill functions.
    SoundSourceSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(SoundEmitterTest, AnEmitterPlaysOnlyWhatItsOverlapRuleAndTheSwitchAllow)
{
    // Without ambient sounds the emitter still builds its source when it wakes, but it plays only
    // when asked.
    auto* quiet = Make<SoundEmitter>("Quiet", [&](SoundEmitter& e) { e.settings = m_Settings; });
    ASSERT_NE(quiet->source, nullptr);
    EXPECT_FALSE(quiet->source->get_loop());
    RunFor(0.5);
    EXPECT_FLOAT_EQ(0.0f, quiet->countdown) << "no ambient sounds: no interval is drawn";
    EXPECT_FALSE(quiet->source->get_isPlaying());

    Sound* first = MakeSound("First", 2.0);
    Sound* second = MakeSound("Second", 2.0);
    quiet->PlaySound(first);
    EXPECT_EQ(first->clip, quiet->source->get_clip());
    // First lasts two seconds and has only just begun, so the source is busy: without overlap the
    // request is dropped and the clip stays, and with overlap the clip is replaced.
    quiet->Play(Sounds({second}), false);
    EXPECT_EQ(first->clip, quiet->source->get_clip()) << "no overlap while the source plays";
    quiet->Play(Sounds({second}), true);
    EXPECT_EQ(second->clip, quiet->source->get_clip());
    EXPECT_TRUE(quiet->source->get_isPlaying());

    // Stopping the source first means that silence after the next request can only come from the
    // switch being off.
    quiet->source->Stop();
    m_Manager->SetSoundOn(false);
    quiet->PlaySound(first);
    EXPECT_FALSE(quiet->source->get_isPlaying());
    m_Manager->SetSoundOn(true);

    // Ambient sounds: the first one after an interval in [min, max].
    auto* ambient = Make<SoundEmitter>("Ambient",
                                       [&](SoundEmitter& e)
                                       {
                                           e.settings = m_Settings;
                                           e.ambientSounds = Sounds({first});
                                           e.minInterval = 0.5f;
                                           e.maxInterval = 0.8f;
                                       });
    // The interval is drawn on waking, so the countdown is already in range before any frame has
    // run.
    EXPECT_GE(ambient->countdown, 0.5f);
    EXPECT_LE(ambient->countdown, 0.8f);
    EXPECT_FALSE(ambient->source->get_isPlaying());
    // One second is past the longest interval of 0.8, and the sound lasts two seconds, so it has
    // begun and is still playing when checked.
    RunFor(1.0);
    EXPECT_TRUE(ambient->source->get_isPlaying());
    ambient->set_enabled(false);
    EXPECT_FALSE(ambient->source->get_isPlaying());

    // Without a manager an emitter plays nothing.
    quiet->source->Stop();
    m_Manager->get_gameObject()->SetActive(false);
    ZorvaEngine::Object::DestroyImmediate(m_Manager->get_gameObject());
    // Instance is cleared by hand so that the emitter finds no manager at all. Even the request
    // that allows overlap must then do nothing.
    SoundManager::Instance = nullptr;
    quiet->PlaySound(first);
    quiet->Play(Sounds({first}), true);
    EXPECT_FALSE(quiet->source->get_isPlaying());
}

TEST_F(SoundEmitterTest, LoopingPlayersFollowTheSwitchButANonLoopingOneAndAPreloadedOneStaySilent)
{
    Sound* hum = MakeSound("Hum", 1.0);
    auto* looping = Make<LoopingSoundPlayer>("Looping",
                                             [&](LoopingSoundPlayer& p)
                                             {
                                                 p.settings = m_Settings;
                                                 p.sound = hum;
                                                 p.loop = true;
                                                 p.volume = 0.5f;
                                             });
    // The same sound without looping. Both players start on waking and both stop with the switch,
    // but only the looping one starts again when it is turned back on.
    auto* once = Make<LoopingSoundPlayer>("Once",
                                          [&](LoopingSoundPlayer& p)
                                          {
                                              p.settings = m_Settings;
                                              p.sound = hum;
                                              p.loop = false;
                                          });
    EXPECT_TRUE(looping->GetSource()->get_isPlaying());
    EXPECT_FLOAT_EQ(0.5f, looping->GetSource()->get_volume());
    EXPECT_TRUE(once->GetSource()->get_isPlaying());
    m_Manager->SetSoundOn(false);
    EXPECT_FALSE(looping->GetSource()->get_isPlaying());
    EXPECT_FALSE(once->GetSource()->get_isPlaying());
    m_Manager->SetSoundOn(true);
    EXPECT_TRUE(looping->GetSource()->get_isPlaying());
    EXPECT_FALSE(once->GetSource()->get_isPlaying()) << "a non-looping player stays silent";

    // Objects made while the pool fills itself stay silent.
    auto* pool = NewBehaviour<ObjectPool>("Pool");
    ASSERT_EQ(pool, ObjectPool::instance);
    // The flag is raised by hand to imitate a pool that is filling itself. This player has a
    // sound, loops and the switch is on, so the flag alone keeps it silent.
    pool->isPreloading = true;
    auto* preloaded = Make<LoopingSoundPlayer>("Preloaded",
                                               [&](LoopingSoundPlayer& p)
                                               {
                                                   p.settings = m_Settings;
                                                   p.sound = hum;
                                                   p.loop = true;
                                               });
    EXPECT_FALSE(preloaded->GetSource()->get_isPlaying());

    // A disabled player no longer reacts to the switch.
    looping->set_enabled(false);
    // Stopped after being disabled, so if the player still listened to the switch, turning it on
    // again would be heard as a restart.
    looping->Stop();
    m_Manager->SetSoundOn(false);
    m_Manager->SetSoundOn(true);
    EXPECT_FALSE(looping->GetSource()->get_isPlaying());
}

TEST_F(SoundEmitterTest, ARandomPlayerPlaysOnceAfterEnableAndWarnsWithoutSettings)
{
    Sound* pop = MakeSound("Pop", 1.0);
    auto* player = Make<RandomSoundPlayer>("Popper",
                                           [&](RandomSoundPlayer& p)
                                           {
                                               p.sounds = Sounds({pop});
                                               // The object brings its own source and no settings,
                                               // which is the case that leads to the warning and to
                                               // the use of that source.
                                               p.get_gameObject()->AddComponent<ZorvaEngine::AudioSource>();
                                           });
    EXPECT_TRUE(ConsoleHas("RandomSoundPlayer has no sound source settings and uses its own source: Popper"))
        << ConsoleText();
    ASSERT_NE(player->source, nullptr);
    EXPECT_FALSE(player->played);
    // Throws away what has been mixed so far, so the next batch holds only sound made after this
    // point.
    m_Mixer->TakeMixedSamples();
    Frame();
    // Waking does not play the sound; that happens in the first frame after it.
    EXPECT_TRUE(player->played);
    // The one-shot is judged by the mixed output, which only exists once audio time has moved. The
    // size is checked before sample 1000 is read.
    AdvanceDsp(0.05);
    std::vector<float> mixed = m_Mixer->TakeMixedSamples();
    ASSERT_GT(mixed.size(), 1000u);
    EXPECT_GT(std::fabs(mixed[1000]), 0.1f) << "the one-shot sounds";
    m_Manager->SetSoundOn(false);
    AdvanceDsp(0.05);
    mixed = m_Mixer->TakeMixedSamples();
    // Pop lasts a full second and only about a tenth has been mixed, so silence here comes from
    // the switch and not from the clip running out.
    ASSERT_GT(mixed.size(), 1000u);
    EXPECT_FLOAT_EQ(0.0f, mixed[1000]) << "switched off, the source stops";
}

TEST_F(SoundEmitterTest, AnObjectTheCameraHasPassedStaysSilentWhenEnabledAgain)
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    // The level may already have a main camera. If not, one is made with the MainCamera tag, which
    // is how get_main finds it.
    if (!IsLive(camera))
    {
        ZorvaEngine::GameObject* cameraObject = NewObject("Test Camera");
        cameraObject->set_tag(flowtext::Str("MainCamera"));
        camera = cameraObject->AddComponent<ZorvaEngine::Camera>();
    }
    ASSERT_TRUE(IsLive(camera));
    camera->get_transform()->set_position({0.0f, 0.0f, -10.0f});
    auto make = [&](const char* name, float x)
    {
        return Make<AheadOfCameraSound>(name,
                                        [&](AheadOfCameraSound& s)
                                        {
                                            auto* source = s.get_gameObject()->AddComponent<ZorvaEngine::AudioSource>();
                                            // With play on awake turned off, a playing source can
                                            // only have been started by the component under test.
                                            source->set_playOnAwake(false);
                                            source->set_clip(MakeClip(name, 2.0));
                                            s.get_transform()->set_position({x, 0.0f, 0.0f});
                                        });
    };
    // The camera is at x 0, so 5 lies ahead and plays while -5 is behind and stays silent.
    AheadOfCameraSound* ahead = make("Ahead", 5.0f);
    AheadOfCameraSound* passed = make("Passed", -5.0f);
    auto* aheadSource = ahead->GetComponent<ZorvaEngine::AudioSource>();
    auto* passedSource = passed->GetComponent<ZorvaEngine::AudioSource>();
    EXPECT_TRUE(aheadSource->get_isPlaying());
    EXPECT_FALSE(passedSource->get_isPlaying());
    m_Manager->SetSoundOn(false);
    EXPECT_FALSE(aheadSource->get_isPlaying());
    m_Manager->SetSoundOn(true);
    // The camera moves past the first one; re-enabled, it stays silent.
    camera->get_transform()->set_position({10.0f, 0.0f, -10.0f});
    ahead->set_enabled(false);
    ahead->set_enabled(true);
    EXPECT_FALSE(aheadSource->get_isPlaying());
}

TEST_F(SoundEmitterTest, TheRideSoundRisesThroughTakeOffThenPitchesTheAirLoopByHeight)
{
    // Level ground at height 0: a ground line of the layer-0 world.
    ASSERT_NE(nullptr, NewBehaviour<TerrainWorld>("World"));
    ZorvaEngine::GameObject* groundObject = NewObject("Ground");
    // Kept inactive until its points are filled in, for the same reason as in Make.
    groundObject->SetActive(false);
    auto* groundLine = groundObject->AddComponent<LineCollider>();
    groundLine->isGround = true;
    groundLine->points = scripthost::NewArrayOf<ZorvaEngine::Vector3>(&scripthost::ClassOf<ZorvaEngine::Vector3>(), 2);
    (*groundLine->points)[0] = {-1000.0f, 0.0f, 0.0f};
    (*groundLine->points)[1] = {1000.0f, 0.0f, 0.0f};
    groundObject->SetActive(true);
    Sound* ground = MakeSound("Ground", 3.0);
    Sound* air = MakeSound("Air", 3.0);
    // Set inside the fill function because the collider must be on the rider's object and assigned
    // before the ride sound wakes; the test then steers it from outside.
    CircleCollider* motor = nullptr;
    auto* ride = Make<RideSound>("Rider",
                                 [&](RideSound& r)
                                 {
                                     r.settings = m_Settings;
                                     r.groundSound = ground;
                                     r.airSound = air;
                                     motor = r.get_gameObject()->AddComponent<CircleCollider>();
                                     // Held in place; grounded by its contact time alone.
                                     motor->set_enabled(false);
                                     // With so long a grace time, lastGroundTime alone decides
                                     // whether the rider counts as grounded: any ordinary time
                                     // does.
                                     motor->groundGraceTime = 1e9f;
                                     motor->lastGroundTime = ZorvaEngine::Time::get_time();
                                     r.motor = motor;
                                 });
    ZorvaEngine::AudioSource* source = ride->source;
    EXPECT_TRUE(source->get_loop());
    EXPECT_EQ(ground->clip, source->get_clip());
    EXPECT_TRUE(source->get_isPlaying());
    // At 30 per second, a 0.1 second frame allows a change of 3, more than the whole volume range,
    // so the volume lands on its target in one step.
    Frame(0.1);
    EXPECT_FLOAT_EQ(0.85f, source->get_volume()) << "30 per second approaches at once";
    // Moves the ground loop half a second into its clip. The position saved at take-off is checked
    // against this, with 2048 samples of tolerance.
    AdvanceDsp(0.5);

    // The lowest float puts the last contact further back than even the 1e9 grace time, so the
    // rider is in the air from the next frame.
    motor->lastGroundTime = -3.4028235e38f;
    RunFor(0.5);
    // Half a second into take-off the pitch has climbed to 1.25 and the volume has slipped from
    // 0.85 to 0.775.
    EXPECT_NEAR(1.25f, source->get_pitch(), 1e-4f);
    EXPECT_NEAR(0.775f, source->get_volume(), 1e-4f);
    ride->get_transform()->set_position({0.0f, 55.0f, 0.0f});
    // The rider has now been in the air for 0.5 + 0.6 = 1.1 seconds, long enough for take-off to
    // end and the air clip to take over.
    RunFor(0.6);
    EXPECT_EQ(air->clip, source->get_clip());
    EXPECT_NEAR(1.0f, source->get_pitch(), 1e-4f) << "55 units up: halfway between the air pitches";
    // Saved when the ground clip gave way to the air clip; landing must start from this sample
    // again.
    const int32_t stoppedAt = ride->groundSamplePosition;
    EXPECT_NEAR(0.5 * kRate, stoppedAt, 2048);

    // Landing resumes the ground loop where it stopped.
    motor->lastGroundTime = ZorvaEngine::Time::get_time();
    Frame(0.1);
    EXPECT_EQ(ground->clip, source->get_clip());
    // The match is exact because audio time has not been advanced since landing, so the resumed
    // loop has not moved on yet.
    EXPECT_EQ(stoppedAt, source->get_timeSamples());
    EXPECT_FLOAT_EQ(1.0f, source->get_pitch());
}
