/*
 * Checks audio sources and listeners from both ends: the calls that reach the recording kit, and
 * the samples that the software mixer produces. Most tests start the manager, build a clip and
 * placed game objects, let a source play, run Update or FixedUpdate, and then read the kit's log,
 * its getters or the mixed output. Time on the mixer is moved by hand in frames, so starts and
 * ends can be checked to the exact frame. TakeMixedSamples hands over what was mixed since the
 * last take, and the log grows until ClearLog, so the order of clearing, acting and reading
 * decides what a check proves.
 */
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Audio/AudioTestSupport.h"
#include "Tests/Support/TestGameObjects.h"

#include <cmath>
#include <limits>

using namespace audiokit;

namespace
{
// Clips are made at the mixer's own rate, so one clip frame is one output frame and kSourceRate
// frames last one second.
constexpr int kSourceRate = SoftwareAudioKit::kOutputRate;

// Builds the component by hand: produce, reset, awake, then attach. The awake runs before the
// component has a game object. The cast relies on T::kClassID being registered for T, which the
// fixture's SetUp has to have done before.
template <class T> T& AddAudioComponent(GameObject& gameObject)
{
    auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    component->AwakeAfterLoad(0);
    gameObject.AddComponentInternal(component);
    return *component;
}

// A game object at the position (made active).
GameObject& MakePlaced(const char* name, const Vector3f& position, Transform* parent = nullptr)
{
    GameObject* gameObject = MakeGameObjectFromCode(name, parent);
    gameObject->GetTransformPtr()->SetPosition(position);
    return *gameObject;
}

// Gives the channel's start on the DSP clock in output frames. The kit hands the clock out as two
// 32-bit halves: high 1 and low 2 make 4294967298. The cast must come before the shift, as
// shifting a 32-bit value by 32 is undefined.
uint64_t StartDelay(AudioKit& kit, ChannelHandle channel)
{
    unsigned int high = 0, low = 0;
    kit.ChannelGetDelay(channel, kDelayDSPClockStart, &high, &low);
    return (static_cast<uint64_t>(high) << 32) | low;
}

// The samples are interleaved stereo, so halving the index gives the frame whichever side sounds
// first: sample 6 or 7 is frame 3. All-silent input gives the number of frames, one past the last
// valid index, which no expected start in these tests equals.
size_t FirstSoundingFrame(const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return i / 2;
    return samples.size() / 2;
}
} // namespace

// Needs no fixture: the gain is computed from the settings, the scale and the distance alone,
// without a manager or a kit.
TEST(AudioSourceRolloff, TheGainFollowsTheModeTheDistancesAndTheScale)
{
    AudioRolloffSettings logarithmic;
    logarithmic.minDistance = 1.0f;
    logarithmic.maxDistance = 500.0f;
    AudioRolloffSettings linear = logarithmic;
    linear.mode = kRolloffLinear;
    linear.maxDistance = 11.0f;
    // Minimum and maximum are both 1 here, so the linear range has no width to divide by; the
    // expected gain is 1 even at distance 6.
    AudioRolloffSettings flatLinear = linear;
    flatLinear.maxDistance = 1.0f;
    AudioRolloffSettings custom = logarithmic;
    custom.mode = kRolloffCustom;
    custom.maxDistance = 100.0f;
    custom.curve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
    custom.curve.AddKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
    // A mode that none of the rolloff kinds uses has to leave the sound at full level at whatever
    // distance.
    AudioRolloffSettings unknown = logarithmic;
    unknown.mode = 7;
    struct Case
    {
        const AudioRolloffSettings* settings;
        float scale, distance, gain;
    };
    // Logarithmic is min / (min + scale * (distance - min)): at distance 10 that is 1 / 10 for
    // scale 1 and 1 / (1 + 2 * 9) = 1 / 19 for scale 2, and 1 below the minimum. Linear from 1 to
    // 11 gives (11 - 6) / 10 = 0.5 at 6 and stops at 0 beyond 11. The custom curve is read at
    // distance / 100, so 200 lies past its last key and keeps that key's 0.
    const Case cases[] = {
        {&logarithmic, 1.0f, 10.0f, 0.1f}, {&logarithmic, 1.0f, 0.5f, 1.0f}, {&logarithmic, 2.0f, 10.0f, 1.0f / 19.0f},
        {&logarithmic, 2.0f, 0.5f, 1.0f},  {&linear, 1.0f, 6.0f, 0.5f},      {&linear, 1.0f, 20.0f, 0.0f},
        {&flatLinear, 1.0f, 6.0f, 1.0f},   {&custom, 1.0f, 0.0f, 1.0f},      {&custom, 1.0f, 200.0f, 0.0f},
        {&unknown, 1.0f, 100.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeRolloffGain(*c.settings, c.scale, c.distance), c.gain, 1e-5f)
            << "mode " << c.settings->mode << " distance " << c.distance << " scale " << c.scale;
}

TEST_F(AudioTest, ASourceRefusesToPlayWhenDisabledOrUnderAnInactiveParentAndRefusesBadPitchAndDistances)
{
    StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, kSourceRate);
    GameObject& parent = MakePlaced("parent", Vector3f(0, 0, 0));
    GameObject& child = MakePlaced("child", Vector3f(0, 0, 0), parent.GetTransformPtr());
    AudioSource& underParent = AddAudioComponent<AudioSource>(child);
    // With play on awake off, a channel could come only from the explicit calls below.
    underParent.SetPlayOnAwake(false);
    underParent.SetAudioClip(&clip);
    // Only the parent is deactivated; the child's own state is not touched, so the refusal has to
    // come from the hierarchy. Both ways of playing are tried, as a one-shot is kept in a list of
    // its own and not in the source's channel.
    parent.Deactivate(0);
    underParent.Play();
    underParent.PlayOneShot(clip);
    EXPECT_FALSE(underParent.GetChannel());
    EXPECT_TRUE(underParent.GetOneShots().empty());

    GameObject& other = MakePlaced("other", Vector3f(0, 0, 0));
    AudioSource& disabled = AddAudioComponent<AudioSource>(other);
    disabled.SetAudioClip(&clip);
    disabled.SetEnabled(false);
    disabled.Play();
    EXPECT_FALSE(disabled.GetChannel());
    EXPECT_TRUE(ConsoleHas("Can not play a disabled audio source"));

    // A valid pitch is set first so that the last check can tell a refused value from a stored
    // one: after infinity and NaN it must still be 1.5.
    disabled.SetPitch(1.5f);
    disabled.SetPitch(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(ConsoleHas("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    disabled.SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(ConsoleHas("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
    EXPECT_FLOAT_EQ(disabled.GetPitch(), 1.5f);

    // A maximum below the minimum is raised to it: asking for 2 with a minimum of 5 gives 5. A NaN
    // minimum, unlike a NaN pitch, does not keep the old value but becomes 0.
    disabled.SetMinDistance(5.0f);
    disabled.SetMaxDistance(2.0f);
    EXPECT_FLOAT_EQ(disabled.GetMaxDistance(), 5.0f);
    disabled.SetMinDistance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(disabled.GetMinDistance(), 0.0f);
}

// Measures the attenuation in the mixed samples themselves. The listener stays at the origin and
// the source at x = 10, so the distance is 10 in every case and only the rolloff settings change.
TEST_F(AudioTest, A3DSourceIsAttenuatedOnTheMixerThreadByItsDistanceFromTheListener)
{
    AudioManager& manager = StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, kSourceRate, kFormatPCM16, true);
    GameObject& ear = MakePlaced("ear", Vector3f(0, 0, 0));
    AddAudioComponent<AudioListener>(ear);
    GameObject& speaker = MakePlaced("speaker", Vector3f(10, 0, 0));
    AudioSource& source = AddAudioComponent<AudioSource>(speaker);
    source.SetPlayOnAwake(false);
    source.SetAudioClip(&clip);
    // Clearing here makes sure that the group and distance calls found below were made by Play and
    // not during the set-up.
    kit->ClearLog();
    source.Play();
    ASSERT_TRUE(source.GetChannel());
    EXPECT_TRUE(source.IsPlaying());
    const std::vector<AudioSource*> playing = manager.GetPlayingSources();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0], &source);
    // The channel has to be routed into the source's dry group; both handles are read from the
    // source, so the check does not depend on how the kit numbers them.
    const std::string log = kit->FormatLog();
    EXPECT_NE(log.find("ChannelSetChannelGroup(#" + std::to_string(source.GetChannel().value) + ", #" +
                       std::to_string(source.GetDryGroup().value) + ")"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ChannelSet3DMinMaxDistance"), std::string::npos);
    manager.Update();

    struct Case
    {
        int mode;
        float minDistance, maxDistance, rolloffScale, level;
    };
    // Each level is the tone's peak of 0.5 times the gain at distance 10: 0.5 / 10 = 0.05 for
    // scale 1, 0.5 / 19 for scale 2, and 0.5 * (20 - 10) / 20 = 0.25 for the linear range. The
    // custom curve is read at 10 / 40 = 0.25.
    const Case cases[] = {
        {kRolloffLogarithmic, 1.0f, 500.0f, 1.0f, 0.05f},
        {kRolloffLogarithmic, 1.0f, 500.0f, 2.0f, 0.5f / 19.0f},
        {kRolloffLinear, 0.0f, 20.0f, 1.0f, 0.25f},
        // The default curve: keys (0, 1) and (1, 0) with flat tangents, 1 − (3t² − 2t³) at t = 0.25.
        {kRolloffCustom, 1.0f, 40.0f, 1.0f, 0.5f * 0.84375f},
    };
    // No manager update runs inside the loop, so new settings have to reach the mixer without one.
    // Each case mixes two eighths of a second, and the four together use up the one-second clip; a
    // further case needs a longer clip unless the source loops.
    for (const Case& c : cases)
    {
        manager.SetRolloffScale(c.rolloffScale);
        source.SetRolloffMode(c.mode);
        // The minimum is set before the maximum because SetMaxDistance raises a maximum that lies
        // below the current minimum.
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        // The first eighth of a second is mixed and thrown away, so that samples mixed while the
        // gain moves from the previous case's level cannot decide the peak.
        Mixer().AdvanceNullOutput(kSourceRate / 8);
        Mixer().TakeMixedSamples();
        Mixer().AdvanceNullOutput(kSourceRate / 8);
        EXPECT_NEAR(audiotest::PeakLevel(Mixer().TakeMixedSamples()), c.level, 0.01f) << "mode " << c.mode;
    }

    // Destroying the source stops its voice before it goes; the mixer goes on without it.
    DestroyObjectImmediate(&speaker);
    Mixer().AdvanceNullOutput(kSourceRate / 8);
    EXPECT_EQ(audiotest::PeakLevel(Mixer().TakeMixedSamples()), 0.0f);
    EXPECT_TRUE(manager.GetPlayingSources().empty());
}

TEST_F(AudioTest, DelayedAndScheduledStartsOneShotsAndTheEndOfASound)
{
    AudioManager& manager = StartManager();
    // A quarter of a second: short enough for the sound to end by itself within the advances
    // below.
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, kSourceRate / 4);
    GameObject& speaker = MakePlaced("speaker", Vector3f(0, 0, 0));
    AudioSource& source = AddAudioComponent<AudioSource>(speaker);
    source.SetPlayOnAwake(false);
    source.SetAudioClip(&clip);

    // Half a second later on the DSP clock.
    Mixer().AdvanceNullOutput(1000);
    Mixer().TakeMixedSamples();
    // A negative argument is a delay from now in seconds, a positive one an absolute DSP time.
    // With the clock at 1000 the start is 1000 plus half of kSourceRate.
    source.Play(-0.5);
    manager.Update();
    EXPECT_TRUE(source.HasScheduledStart());
    EXPECT_EQ(StartDelay(*kit, source.GetChannel()), 1000u + kSourceRate / 2);
    Mixer().AdvanceNullOutput(kSourceRate);
    // (a sine starts at 0: its first sounding frame is the one after the start)
    EXPECT_EQ(FirstSoundingFrame(Mixer().TakeMixedSamples()), static_cast<size_t>(kSourceRate / 2 + 1));

    // An absolute DSP time already past starts at once.
    source.Stop(true);
    // One millisecond on the DSP clock is long past, as the clock already stands at 1000 +
    // kSourceRate. The sound starts with the first frame mixed, and frame 1 is the first that is
    // not zero.
    source.Play(0.001);
    manager.Update();
    Mixer().AdvanceNullOutput(100);
    EXPECT_EQ(FirstSoundingFrame(Mixer().TakeMixedSamples()), 1u);

    // The sound ends by itself: not playing at once, the channel dropped at the next update.
    Mixer().AdvanceNullOutput(kSourceRate / 2);
    Mixer().TakeMixedSamples();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.GetChannel());
    manager.Update();
    EXPECT_FALSE(source.GetChannel());
    EXPECT_TRUE(manager.GetPlayingSources().empty());

    // A one-shot keeps volume × scale and never loops.
    source.SetLoop(true);
    source.PlayOneShot(clip, 0.5f);
    ASSERT_EQ(source.GetOneShots().size(), 1u);
    // The handle is kept because the log names channels by number.
    const ChannelHandle oneShot = source.GetOneShots()[0]->channel;
    kit->ClearLog();
    // The new source volume must reach a one-shot that is already sounding, multiplied by its own
    // scale: 0.8 * 0.5 = 0.4.
    source.SetVolume(0.8f);
    const std::string log = kit->FormatLog();
    EXPECT_NE(log.find("ChannelSetVolume(#" + std::to_string(oneShot.value) + ", 0.4)"), std::string::npos) << log;
    source.SetLoop(true);
    // The search is bound to the one-shot's handle, so a mode call for some other channel would
    // not match.
    EXPECT_NE(kit->FormatLog().find("ChannelSetMode(#" + std::to_string(oneShot.value) + ", 0x1)"), std::string::npos);
    Mixer().AdvanceNullOutput(kSourceRate / 8);
    // The tone's peak of 0.5 times the one-shot's volume of 0.4 gives 0.2.
    EXPECT_NEAR(audiotest::PeakLevel(Mixer().TakeMixedSamples()), 0.5f * 0.4f, 0.01f);
}

// Moves the position first without a channel and then with one, as the source has to answer in
// both states, and afterwards writes the source out and reads it into a second one.
TEST_F(AudioTest, ASourcesTimeAndSamplePositionGoThroughTheKitAndTheSourceRoundTrips)
{
    StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, kSourceRate);
    GameObject& speaker = MakePlaced("speaker", Vector3f(0, 0, 0));
    AudioSource& source = AddAudioComponent<AudioSource>(speaker);
    source.SetPlayOnAwake(false);
    source.SetAudioClip(&clip);
    // There is no channel yet, so the source itself has to keep the position, half a second or
    // kSourceRate / 2 frames, and Play has to start from there.
    source.SetTime(0.5f);
    EXPECT_EQ(source.GetTimeSamples(), static_cast<uint32_t>(kSourceRate / 2));
    source.Play();
    ASSERT_TRUE(source.GetChannel());
    EXPECT_EQ(source.GetTimeSamples(), static_cast<uint32_t>(kSourceRate / 2));
    source.SetTimeSamples(kSourceRate / 4);
    EXPECT_FLOAT_EQ(source.GetTime(), 0.25f);
    source.SetTime(0.75f);
    EXPECT_EQ(source.GetTimeSamples(), static_cast<uint32_t>(kSourceRate * 3 / 4));

    // Set to distinctive values so that a field lost on the way is unlikely to match by chance in
    // the copy.
    source.SetVolume(0.25f);
    source.SetPitch(-2.0f);
    source.SetRolloffMode(kRolloffCustom);
    AnimationCurve curve;
    curve.AddKey(AnimationCurve::KeyframeType(0.0f, 0.5f));
    curve.AddKey(AnimationCurve::KeyframeType(0.5f, 0.25f));
    curve.AddKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
    source.SetRolloffCurve(curve);
    source.m_BypassReverbZones = true;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(source, bytes, 0));
    // The copy is neither reset nor awoken: what the checks see comes from its construction and
    // the bytes read.
    auto* copy =
        static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The read returns how many bytes it used; equality with the buffer's size shows that reading
    // and writing agree on the layout to the end.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->GetAudioClip(), &clip);
    EXPECT_FLOAT_EQ(copy->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(copy->GetPitch(), -2.0f);
    EXPECT_EQ(copy->GetRolloffMode(), kRolloffCustom);
    EXPECT_TRUE(copy->m_BypassReverbZones);
    EXPECT_FALSE(copy->GetPlayOnAwake());
    ASSERT_EQ(copy->GetRolloffCurve().GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(copy->GetRolloffCurve().GetKey(1).value, 0.25f);
    // The middle key sits at 0.5 on the curve with the value 0.25, so distance 250 must be half
    // the maximum distance. The test never sets that maximum, so the check leans on a default of
    // 500.
    EXPECT_FLOAT_EQ(copy->GetRolloffGain(250.0f), 0.25f);
    DestroyObjectImmediate(copy);
}

namespace
{
// A component of the rigidbody class (54): the listener only asks whether its hierarchy has one.
class TestRigidbody : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(TestRigidbody, Component, 54, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit TestRigidbody(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestRigidbody>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

// The hook is called in SetUp before the registrations are run, so the test class can be produced
// by its ID in the test bodies like a built-in one.
class AudioRigidbodyTest : public AudioTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(TestRigidbody::kClassID, &TestRigidbody::RegisterClass, nullptr, nullptr, nullptr);
    }
};
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(TestRigidbody)

TEST_F(AudioRigidbodyTest, AListenerOnARigidbodyHierarchyUpdatesInTheFixedStepWithItsOwnPositionChange)
{
    AudioManager& manager = StartManager();
    GameObject& body = MakePlaced("body", Vector3f(0, 0, 0));
    auto* rigidbody =
        static_cast<TestRigidbody*>(Object::Produce(TestRigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Attached without reset or awake, as only the class of the component counts here.
    body.AddComponentInternal(rigidbody);
    GameObject& head = MakePlaced("head", Vector3f(0, 1, 0), body.GetTransformPtr());
    AddAudioComponent<AudioListener>(head);
    // The rigidbody is on the parent and not on the head itself, so mode 1 shows that the search
    // goes up the hierarchy. An object without one gets mode 2.
    EXPECT_EQ(AudioManager::GetUpdateMode(head), 1);
    GameObject& loose = MakePlaced("loose", Vector3f(0, 0, 0));
    EXPECT_EQ(AudioManager::GetUpdateMode(loose), 2);

    // Only the body moves; the head follows from (0, 1, 0) to (2, 1, 0), a change of (2, 0, 0).
    body.GetTransformPtr()->SetPosition(Vector3f(2, 0, 0));
    kit->ClearLog();
    manager.Update();
    EXPECT_EQ(kit->FormatLog().find("SystemSet3DListenerAttributes"), std::string::npos) << "not in the frame";
    manager.FixedUpdate();
    // No time manager: the inverse delta time is 1, so the velocity is the position change.
    EXPECT_NE(kit->FormatLog().find("SystemSet3DListenerAttributes(#1, 0, 2, 1, 0, 2, 0, 0)"), std::string::npos)
        << kit->FormatLog();
}

namespace
{
// The physics module's velocity query, answering one velocity for every rigidbody.
class FakeVelocityPhysics : public IPhysics
{
  public:
    void SetCapsuleHeight(Object&, float) override {}
    void GetRigidbodyVelocity(Object&, float velocity[3]) override
    {
        // Three different values, so that swapped axes would show in the log.
        velocity[0] = 3.0f;
        velocity[1] = 4.0f;
        velocity[2] = 5.0f;
    }
};
} // namespace

TEST_F(AudioRigidbodyTest, ASourceOnARigidbodyTakesItsVelocityFromThePhysicsModuleAndMovesInTheFixedStep)
{
    AudioManager& manager = StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, kSourceRate, kFormatPCM16, true);
    GameObject& body = MakePlaced("body", Vector3f(0, 0, 0));
    body.AddComponentInternal(
        static_cast<TestRigidbody*>(Object::Produce(TestRigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    AudioSource& source = AddAudioComponent<AudioSource>(body);
    source.SetPlayOnAwake(false);
    source.SetAudioClip(&clip);
    FakeVelocityPhysics physics;
    // The module table now points at a local object, so it has to be cleared before the test
    // returns. The checks up to that point are EXPECTs, which go on after a failure; an ASSERT
    // would leave early with the pointer still set.
    SetIPhysics(&physics);
    source.Play();
    // This update takes whatever the start itself causes; only the next one, with a cleared log,
    // must send no position.
    manager.Update();
    const std::string channel = "#" + std::to_string(source.GetChannel().value);
    kit->ClearLog();
    manager.Update();
    EXPECT_EQ(kit->FormatLog().find("ChannelSet3DAttributes(" + channel), std::string::npos) << "not in the frame";
    manager.FixedUpdate();
    // The body never moves, so a velocity worked out from positions would be zero; 3, 4, 5 can
    // come only from the physics module.
    EXPECT_NE(kit->FormatLog().find("ChannelSet3DAttributes(" + channel + ", 0, 0, 0, 3, 4, 5)"), std::string::npos)
        << kit->FormatLog();
    SetIPhysics(nullptr);
}

TEST_F(AudioTest, TheEnginePauseHoldsPlayingSourcesAndResumesThemWithTheirScheduledStartsLater)
{
    AudioManager& manager = StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, kSourceRate);
    GameObject& speaker = MakePlaced("speaker", Vector3f(0, 0, 0));
    AudioSource& source = AddAudioComponent<AudioSource>(speaker);
    source.SetPlayOnAwake(false);
    source.SetAudioClip(&clip);
    // One second of delay, so that the pause falls into the wait. The source already counts as
    // playing during it.
    source.Play(-1.0);
    manager.Update();
    const uint64_t start = StartDelay(*kit, source.GetChannel());
    EXPECT_TRUE(source.IsPlaying());

    manager.SetPause(true);
    EXPECT_TRUE(manager.GetPlayingSources().empty());
    ASSERT_EQ(manager.GetPauseHeldSources().size(), 1u);
    // The flag starts as the opposite of what is expected, here and at the second query, so the
    // kit has to write it for the check to pass.
    bool paused = false;
    ASSERT_EQ(kit->ChannelGetPaused(source.GetChannel(), &paused), kResultOK);
    EXPECT_TRUE(paused);
    // The DSP clock runs on during the pause. The start must move by the same 1000 frames, so that
    // the time left to wait is the same after the resume.
    Mixer().AdvanceNullOutput(1000);
    Mixer().TakeMixedSamples();
    manager.SetPause(false);
    ASSERT_EQ(manager.GetPlayingSources().size(), 1u);
    EXPECT_TRUE(manager.GetPauseHeldSources().empty());
    EXPECT_EQ(StartDelay(*kit, source.GetChannel()), start + 1000);
    ASSERT_EQ(kit->ChannelGetPaused(source.GetChannel(), &paused), kResultOK);
    EXPECT_FALSE(paused);
}

TEST_F(AudioTest, AStreamTakenBackFromAFinishedVoiceTellsTheSourceThatPlayedIt)
{
    AudioManager& manager = StartManager();
    const auto file = audiotest::MakeOgg(audiotest::SineFrames(440, kSourceRate, 4410, 0.5f), kSourceRate);
    AudioClip& clip = MakeClip("streamed");
    ASSERT_TRUE(clip.InitFromMemory(file.data(), file.size(), false, false, AudioClip::kCompressedInMemory,
                                    kSoundTypeOggVorbis, 0));
    // Four sources share one streamed clip, but only the first three are started at first, giving
    // three stream instances.
    std::vector<AudioSource*> sources;
    for (const char* name : {"first", "second", "third", "fourth"})
    {
        AudioSource& source = AddAudioComponent<AudioSource>(MakePlaced(name, Vector3f(0, 0, 0)));
        source.SetPlayOnAwake(false);
        source.SetAudioClip(&clip);
        sources.push_back(&source);
    }
    for (int i = 0; i < 3; ++i)
        sources[i]->Play();
    manager.Update();
    EXPECT_EQ(clip.GetInstanceCount(), 3u);
    EXPECT_EQ(manager.GetPlayingSources().size(), 3u);

    // The second voice finishes; the fourth source's play takes its stream back.
    const ChannelHandle finished = sources[1]->GetChannel();
    // Stopped through the kit behind the source's back, so the source still holds its channel. The
    // mixer is not advanced in this test, so no other voice ends by itself.
    kit->ChannelStop(finished);
    sources[3]->Play();
    manager.Update();
    // Still three instances: the fourth play reused the finished stream. The second source must
    // have lost its channel, or it would go on steering a stream that now belongs to another.
    EXPECT_EQ(clip.GetInstanceCount(), 3u);
    EXPECT_FALSE(sources[1]->GetChannel());
    EXPECT_TRUE(sources[3]->GetChannel());
    const std::vector<AudioSource*> playing = manager.GetPlayingSources();
    EXPECT_EQ(std::count(playing.begin(), playing.end(), sources[1]), 0);
    EXPECT_EQ(playing.size(), 3u);

    // A source that is gone when its stream is taken back is not told.
    const ChannelHandle firstChannel = sources[0]->GetChannel();
    DestroyObjectImmediate(&sources[0]->GetGameObject());
    bool stillPlaying = true;
    EXPECT_EQ(kit->ChannelIsPlaying(firstChannel, &stillPlaying), kResultInvalidHandle);
    // The destroyed source's stream is free again, so the second source can play without a fourth
    // instance being made.
    sources[1]->Play();
    EXPECT_TRUE(sources[1]->GetChannel());
    EXPECT_EQ(clip.GetInstanceCount(), 3u);
}
