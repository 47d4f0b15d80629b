// The audio script API called by a behaviour in the player loop, with the audio kit on its null output:
// clips made and filled by scripts, a reader callback on the mixer thread, sources that play, play one-shots,
// play late and stop, and the argument checks of the natives.

#include "Platform/Audio/SoftwareAudioKit.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using namespace scriptapitest;
using ZorvaEngine::AudioClip;
using ZorvaEngine::AudioSource;

// Clips are made at the output rate, so at pitch 1 one clip frame becomes one mixed frame and the
// tests can compare clip lengths and mix positions as plain frame counts.
constexpr int kRate = audiokit::SoftwareAudioKit::kOutputRate;

// The counters are atomic because the reader runs on the mixing thread while the test thread loads
// them. The results are collected here and checked later by the test body, so the callback itself
// holds no expectations.
struct ReaderRecord
{
    std::atomic<int> calls{0};
    std::atomic<int> callsOnMainThread{0};
    std::atomic<int> callsUnattached{0};
};
// A global, because the callback is a plain function pointer and cannot capture the fixture.
ReaderRecord g_Reader;

// Fills the piece with a constant 0.25, and notes where it ran.
void ConstantReader(scripthost::ManagedObject*, scripthost::ManagedArray* data)
{
    ++g_Reader.calls;
    if (IsScriptingMainThread())
        ++g_Reader.callsOnMainThread;
    // Counted apart from the main-thread check: a thread can be off the main thread and still not
    // be attached to the script runtime.
    if (!IsScriptingThreadAttached())
        ++g_Reader.callsUnattached;
    for (int32_t i = 0; i < data->GetLength(); ++i)
        data->At<float>(i) = 0.25f;
}

// Stays at 0 if a reader that was added and removed before mixing is really gone from the list.
std::atomic<int> g_SecondReaderCalls{0};
void CountingReader(scripthost::ManagedObject*, scripthost::ManagedArray*)
{
    ++g_SecondReaderCalls;
}

// Copies the values into a new managed float array of the same length. An empty vector gives an
// array of length 0, which the SetData checks use as a case distinct from null.
scripthost::ManagedArray* Floats(const std::vector<float>& values)
{
    scripthost::ManagedArray* array =
        scripthost::NewArray(&scripthost::ClassOf<float>(), static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array->At<float>(static_cast<int32_t>(i)) = values[i];
    return array;
}

// The index of the first mixed frame whose left sample is not silent, or -1.
int FirstSoundingFrame(const std::vector<float>& mixed)
{
    // The mix is interleaved stereo, so the step of two visits left samples, and a first loud
    // sample at index 2000 is frame 1000. The bound i + 1 < size makes an empty mix fall through
    // to -1.
    for (size_t i = 0; i + 1 < mixed.size(); i += 2)
        if (std::fabs(mixed[i]) > 1e-4f)
            return static_cast<int>(i / 2);
    return -1;
}

// Gives each test the mixer, to step the output by hand, and a fresh source on its own object.
// Sound is made inside InUpdate and then measured outside it by advancing the null output and
// taking the mixed samples.
class AudioScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        ScriptAPIPlayerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built player.
        if (HasFatalFailure())
            return;
        // AdvanceNullOutput and TakeMixedSamples are reached through the concrete kit type. The
        // cast yields null if another kit is active, and the next line then ends the setup.
        m_Mixer = dynamic_cast<audiokit::SoftwareAudioKit*>(&audiokit::GetAudioKit());
        ASSERT_NE(m_Mixer, nullptr);
        ASSERT_TRUE(m_Mixer->IsOnNullOutput());
        // The counters are process globals, so counts from an earlier test would otherwise carry
        // over.
        g_Reader.calls = 0;
        g_Reader.callsOnMainThread = 0;
        g_Reader.callsUnattached = 0;
        g_SecondReaderCalls = 0;
        m_Source = AddComponentOnNew<AudioSource>("Speaker");
        ASSERT_NE(m_Source, nullptr);
    }

    // A 2 s mono clip of the constant 0.5, made and filled by the script API.
    AudioClip* MakeFilledClip(const char* name)
    {
        // One channel and 2 * kRate frames need exactly 2 * kRate floats, so a single SetData at
        // offset 0 fills the whole clip.
        AudioClip* clip = AudioClip::Create(S(name), 2 * kRate, 1, kRate, false, false);
        clip->SetData(Floats(std::vector<float>(2 * kRate, 0.5f)), 0);
        return clip;
    }

    audiokit::SoftwareAudioKit* m_Mixer = nullptr;
    AudioSource* m_Source = nullptr;
};

TEST_F(AudioScriptAPITest, AScriptMadeStreamIsReadOnTheMixerThreadAttachedWhileItsSourcePlays)
{
    InUpdate(
        [&]
        {
            // The reader is handed over at creation, so this clip gets its samples from
            // ConstantReader and no SetData call is made.
            ZorvaEngine::PCMReaderCallback* reader = ZorvaEngine::PCMReaderCallback::Create(&ConstantReader);
            AudioClip* clip = AudioClip::Create(S("fed"), kRate, 1, kRate, false, true, reader);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->get_samples(), kRate);
            EXPECT_EQ(clip->get_channels(), 1);
            EXPECT_EQ(clip->get_frequency(), kRate);
            // kRate frames at kRate frames per second make 1.0 second.
            EXPECT_FLOAT_EQ(clip->get_length(), 1.0f);
            EXPECT_TRUE(clip->get_isReadyToPlay());
            // A second reader joins the list and leaves it again.
            ZorvaEngine::PCMReaderCallback* second = ZorvaEngine::PCMReaderCallback::Create(&CountingReader);
            clip->add_SampleReader(second);
            clip->remove_SampleReader(second);
            m_Source->set_clip(clip);
            EXPECT_EQ(m_Source->get_clip(), clip);
            m_Source->Play();
            EXPECT_TRUE(m_Source->get_isPlaying());
        });
    // The result is dropped on purpose: it empties what was mixed so far, so that index 0 of the
    // next take is the start of the advance below.
    m_Mixer->TakeMixedSamples();
    m_Mixer->AdvanceNullOutput(kRate / 4);
    // Index 1000 is the left sample of frame 500, well inside the quarter second just mixed. The
    // value is the reader's constant, with a tolerance of 0.05.
    EXPECT_NEAR(m_Mixer->TakeMixedSamples()[1000], 0.25f, 0.05f);
    EXPECT_GT(g_Reader.calls.load(), 0);
    // The count runs from SetUp, so this also shows that creating the clip, assigning it and
    // calling Play did not run the reader on the main thread.
    EXPECT_EQ(g_Reader.callsOnMainThread.load(), 0);
    EXPECT_EQ(g_Reader.callsUnattached.load(), 0);
    EXPECT_EQ(g_SecondReaderCalls.load(), 0);
    // Play without an argument must not log the deprecation warning that Play(44100) logs in the
    // delay test.
    EXPECT_FALSE(ConsoleHas("Delayed playback"));

    // Readers joining and leaving on the main thread while the mixer thread reads the list: each read sees
    // a whole list (the first reader, alone or with the second).
    const int callsBefore = g_Reader.calls.load();
    InUpdate(
        [&]
        {
            auto* clip = dynamic_cast<AudioClip*>(m_Source->get_clip());
            ASSERT_NE(clip, nullptr);
            ZorvaEngine::PCMReaderCallback* second = ZorvaEngine::PCMReaderCallback::Create(&CountingReader);
            std::atomic<bool> mixing{true};
            // The thread starts after the last ASSERT in this lambda. An early return past a
            // running std::thread would destroy it unjoined and terminate the process.
            std::thread mixer(
                [&]
                {
                    for (int i = 0; i < 40; ++i)
                        m_Mixer->AdvanceNullOutput(512);
                    mixing = false;
                });
            // Each pass adds and then removes the second reader, so whenever the loop ends the
            // list is back to the first reader alone.
            while (mixing)
            {
                clip->add_SampleReader(second);
                clip->remove_SampleReader(second);
            }
            // The thread uses mixing and the captured fixture by reference, so it has to finish
            // before this lambda's locals go away.
            mixer.join();
        });
    // The second reader's count is not checked here, since how often it was caught in the list
    // depends on timing.
    EXPECT_GT(g_Reader.calls.load(), callsBefore);
    EXPECT_EQ(g_Reader.callsUnattached.load(), 0);

    InUpdate([&] { m_Source->Stop(); });
    EXPECT_FALSE(m_Source->get_isPlaying());
}

TEST_F(AudioScriptAPITest, ClipsAreFilledAndReadInFramesAndRefuseBadOffsetsAndData)
{
    InUpdate(
        [&]
        {
            AudioClip* stereo = AudioClip::Create(S("stereo"), 4, 2, kRate, false, false);
            // Samples are interleaved, so the float for a frame and channel sits at frame * 2 +
            // channel: frame 1 is 0.3 and 0.4.
            stereo->SetData(Floats({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}), 0);
            // Five floats hold two stereo frames.
            scripthost::ManagedArray* five = Floats({-1, -1, -1, -1, -1});
            // The offset counts frames, not floats: offset 1 starts at float 2. Two whole frames
            // fit into five floats, so 0.3 to 0.6 are copied and the fifth element keeps its -1.
            stereo->GetData(five, 1);
            const float expected[] = {0.3f, 0.4f, 0.5f, 0.6f, -1.0f};
            for (int32_t i = 0; i < 5; ++i)
                EXPECT_FLOAT_EQ(five->At<float>(i), expected[i]) << i;

            // A negative offset reads nothing: the clip refuses it.
            scripthost::ManagedArray* untouched = Floats({-1, -1});
            stereo->GetData(untouched, -1);
            EXPECT_FLOAT_EQ(untouched->At<float>(0), -1.0f);
            EXPECT_FLOAT_EQ(untouched->At<float>(1), -1.0f);
            // A null array must be tolerated without an exception. Nothing is left to compare, so
            // returning normally is the check.
            stereo->GetData(nullptr, 0);

            struct Case
            {
                scripthost::ManagedArray* data;
                int32_t offset;
                const char* message;
            };
            // Offset 4 equals the clip's frame count, so it is the first one past the valid range
            // 0 to 3. The empty and null arrays come with the valid offset 0, so that the data
            // check is what refuses them.
            const Case cases[] = {
                {Floats({1, 1}), -1, "AudioClip.SetData failed; invalid offsetSamples"},
                {Floats({1, 1}), 4, "AudioClip.SetData failed; invalid offsetSamples"},
                {Floats({}), 0, "AudioClip.SetData failed; invalid data"},
                {nullptr, 0, "AudioClip.SetData failed; invalid data"},
            };
            for (const Case& c : cases)
            {
                std::string exceptionClass;
                EXPECT_EQ(RaisedMessage([&] { stereo->SetData(c.data, c.offset); }, &exceptionClass), c.message)
                    << c.offset;
                EXPECT_EQ(exceptionClass, "System.ArgumentException");
            }
            // The offset is refused before the receiver is looked at. A null receiver reaches the internal
            // call as a script call on a null reference would.
            using SetDataCall = void (*)(ScriptingObjectPtr, ScriptingArrayPtr, int32_t);
            // The lookup returns an untyped entry point, so the signature must be spelled out
            // here, with the receiver as first parameter. It has to match the registered function,
            // or the call is undefined.
            const auto setData =
                reinterpret_cast<SetDataCall>(scripthost::LookupInternalCall("ZorvaEngine.AudioClip::SetData"));
            ASSERT_NE(setData, nullptr);
            EXPECT_EQ(RaisedMessage([&] { setData(nullptr, Floats({1}), -1); }),
                      "AudioClip.SetData failed; invalid offsetSamples");
            std::string nullClass;
            // With a valid offset and data the call gets as far as the receiver. The exception's
            // class is compared and its message is left open.
            RaisedMessage([&] { setData(nullptr, Floats({1}), 0); }, &nullClass);
            EXPECT_EQ(nullClass, "System.NullReferenceException");
        });
    // GetData reports a bad offset on the console and returns, whereas SetData raises an exception
    // for it.
    EXPECT_TRUE(ConsoleHas("AudioClip.GetData failed; invalid offsetSamples"));
}

TEST_F(AudioScriptAPITest, CreateChecksTheNameFirstThenLengthChannelsAndFrequency)
{
    InUpdate(
        [&]
        {
            struct Case
            {
                bool named;
                int32_t length, channels, frequency;
                const char* exceptionClass;
                const char* message;
            };
            // Each row repairs one more argument and leaves the later ones bad, which pins the
            // order: in the third row length 10 passes, and channels is reported although
            // frequency is 0 too.
            const Case cases[] = {
                {false, 0, 0, 0, "System.NullReferenceException", ""},
                {true, 0, 0, 0, "System.ArgumentException", ZorvaEngine::kAudioClipLengthMessage},
                {true, 10, 0, 0, "System.ArgumentException", ZorvaEngine::kAudioClipChannelsMessage},
                {true, 10, 1, 0, "System.ArgumentException", ZorvaEngine::kAudioClipFrequencyMessage},
            };
            for (const Case& c : cases)
            {
                std::string exceptionClass;
                EXPECT_EQ(RaisedMessage(
                              [&] {
                                  AudioClip::Create(c.named ? S("c") : nullptr, c.length, c.channels, c.frequency,
                                                    false, false);
                              },
                              &exceptionClass),
                          c.message);
                EXPECT_EQ(exceptionClass, c.exceptionClass) << c.length << " " << c.channels;
            }
        });
}

// The delay is expected to mean one second, so 44100 delay samples should come out as kRate mixed
// frames.
TEST_F(AudioScriptAPITest, ADelayOf44100SamplesIsDeprecatedAndStartsOneSecondLaterOnTheDSPClock)
{
    AudioClip* clip = nullptr;
    InUpdate(
        [&]
        {
            clip = MakeFilledClip("late");
            m_Source->set_clip(clip);
            m_Source->set_loop(true);
            EXPECT_TRUE(m_Source->get_loop());
            m_Source->Play(44100);
        });
    EXPECT_TRUE(ConsoleHas("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed "
                           "instead!"));
    m_Mixer->TakeMixedSamples();
    // Two seconds are mixed so that the expected start, about one second in, lies in the middle of
    // the taken samples.
    m_Mixer->AdvanceNullOutput(2 * kRate);
    const int first = FirstSoundingFrame(m_Mixer->TakeMixedSamples());
    // One second of the DSP clock after the frame's audio update scheduled it (within one mix block).
    EXPECT_GE(first, kRate - 1024);
    EXPECT_LE(first, kRate + 1024);

    // A negative scheduled time starts at once.
    InUpdate(
        [&]
        {
            // The looping sound from above has to end first, or it would be heard from frame 0 and
            // hide when the scheduled start takes effect.
            m_Source->Stop();
            m_Source->PlayScheduled(-5.0);
        });
    m_Mixer->TakeMixedSamples();
    m_Mixer->AdvanceNullOutput(kRate / 10);
    const int scheduled = FirstSoundingFrame(m_Mixer->TakeMixedSamples());
    // Needed beside the upper bound, because -1 for silence would pass the check for less than
    // 2048.
    EXPECT_GE(scheduled, 0);
    EXPECT_LT(scheduled, 2048);
    EXPECT_GE(ZorvaEngine::AudioSettings::get_dspTime(), 0.0);
}

TEST_F(AudioScriptAPITest, NonFinitePitchesAreIgnoredWithTheirWarningsAndOneShotsPlayOrNothing)
{
    InUpdate(
        [&]
        {
            // A finite value other than 1 is set first, so that an ignored infinity or NaN can be
            // told from a reset to 1.
            m_Source->set_pitch(1.5f);
            m_Source->set_pitch(std::numeric_limits<float>::infinity());
            EXPECT_FLOAT_EQ(m_Source->get_pitch(), 1.5f);
            m_Source->set_pitch(std::numeric_limits<float>::quiet_NaN());
            EXPECT_FLOAT_EQ(m_Source->get_pitch(), 1.5f);
            m_Source->set_pitch(1.0f);
            m_Source->set_volume(3.0f);
            // A volume of 3 is clamped to 1.
            EXPECT_FLOAT_EQ(m_Source->get_volume(), 1.0f);
            m_Source->set_minDistance(-2.0f);
            m_Source->set_maxDistance(5.0f);
            m_Source->set_rolloffMode(1);
            m_Source->set_playOnAwake(false);
            m_Source->PlayOneShot(nullptr);
            // The source has no clip assigned in this test, so sound found in the mix below comes
            // from this one-shot.
            m_Source->PlayOneShot(MakeFilledClip("shot"));
            ZorvaEngine::AudioListener::set_volume(1.0f);
        });
    EXPECT_TRUE(ConsoleHas("Attempt to set pitch to infinite value from script ignored!"));
    EXPECT_TRUE(ConsoleHas("Attempt to set pitch to NaN value from script ignored!"));
    ::AudioSource* engineSource = static_cast<::AudioSource*>(m_Source->m_CachedPtr);
    // Read from the engine object behind the script wrapper: the minimum distance of -2 set above
    // has been clamped to 0.
    EXPECT_EQ(engineSource->GetMinDistance(), 0.0f);
    EXPECT_EQ(engineSource->GetRolloffMode(), 1);
    m_Mixer->TakeMixedSamples();
    m_Mixer->AdvanceNullOutput(4096);
    EXPECT_GE(FirstSoundingFrame(m_Mixer->TakeMixedSamples()), 0);

    // A float getter on a null receiver raises, reached as a script call on a null reference reaches it.
    InUpdate(
        [&]
        {
            using GetPitchCall = float (*)(ScriptingObjectPtr);
            const auto getPitch =
                reinterpret_cast<GetPitchCall>(scripthost::LookupInternalCall("ZorvaEngine.AudioSource::get_pitch"));
            ASSERT_NE(getPitch, nullptr);
            std::string exceptionClass;
            RaisedMessage([&] { getPitch(nullptr); }, &exceptionClass);
            EXPECT_EQ(exceptionClass, "System.NullReferenceException");
        });
}

// A plain vector is enough, since the test invokes these callbacks directly on its own thread.
// Each entry holds the callback's letter and the position, such as "a7", so one comparison covers
// both order and argument.
std::vector<std::string> g_PositionCalls;
void PositionA(scripthost::ManagedObject*, int32_t position)
{
    g_PositionCalls.push_back("a" + std::to_string(position));
}
void PositionB(scripthost::ManagedObject*, int32_t position)
{
    g_PositionCalls.push_back("b" + std::to_string(position));
}

TEST_F(AudioScriptAPITest, CallbackListsCombineInOrderAndRemoveTheLastOccurrence)
{
    InUpdate(
        [&]
        {
            using ZorvaEngine::PCMSetPositionCallback;
            AudioClip* clip = AudioClip::Create(S("listed"), 16, 1, kRate, false, false);
            PCMSetPositionCallback* a = PCMSetPositionCallback::Create(&PositionA);
            PCMSetPositionCallback* b = PCMSetPositionCallback::Create(&PositionB);
            clip->add_PositionSetter(a);
            clip->add_PositionSetter(b);
            // A separate callback object for the same function as a. Removal has to match by
            // target and not by object identity, as the next removal shows.
            clip->add_PositionSetter(PCMSetPositionCallback::Create(&PositionA));
            g_PositionCalls.clear();
            clip->InvokePCMSetPositionCallback_Internal(7);
            EXPECT_EQ(g_PositionCalls, (std::vector<std::string>{"a7", "b7", "a7"}));
            // The list is a, b, a. Taking out the last match leaves a, b, while taking out the
            // first would leave b, a and log "b8" before "a8".
            clip->remove_PositionSetter(a);
            g_PositionCalls.clear();
            clip->InvokePCMSetPositionCallback_Internal(8);
            EXPECT_EQ(g_PositionCalls, (std::vector<std::string>{"a8", "b8"}));
            clip->remove_PositionSetter(b);
            clip->remove_PositionSetter(a);
            // Removing the last entry leaves a null field, not an empty list object.
            EXPECT_EQ(clip->m_PCMSetPositionCallback, nullptr);
            g_PositionCalls.clear();
            // With nothing in the list, both invokers must return quietly. The reader list was not
            // set on this clip at all.
            clip->InvokePCMSetPositionCallback_Internal(9);
            clip->InvokePCMReaderCallback_Internal(Floats({0}));
            EXPECT_TRUE(g_PositionCalls.empty());
        });
}
} // namespace
