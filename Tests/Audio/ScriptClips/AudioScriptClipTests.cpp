// Script-fed clips: the engine module's ZorvaEngine.AudioClip carries the reader and position callbacks, and
// the clip's kit callbacks call its two invoke methods on the kit's threads.

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Audio/AudioScriptTestSupport.h"
#include "Tests/Audio/AudioTestSupport.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestBundleFolders.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

using namespace audiokit;

namespace
{
constexpr int kFedRate = SoftwareAudioKit::kOutputRate;

// What the script reader is asked to produce, and what it saw.
struct ReaderScript
{
    enum Pattern
    {
        kSine,    // a sine of `frequency` at `level`, by frame
        kCounter, // every value its own index
    };
    // Guards the fields below: the callbacks run on the kit's threads while a test body reads the
    // counts.
    std::mutex mutex;
    Pattern pattern = kSine;
    int channels = 1;
    int frequency = 440;
    float level = 0.5f;
    int raiseOnCall = 0; // the call (1-based) that raises; 0 never
    int64_t next = 0;
    int calls = 0;
    int callsOffMainThread = 0;
    int callsAttached = 0;
    std::vector<int> pieceLengths;
    std::vector<int> positions;
};

// The callbacks are plain functions that carry no context of their own, so they reach their state
// through this one static. It outlives each test, which is why SetUp calls ResetReader.
ReaderScript& Reader()
{
    static ReaderScript script;
    return script;
}

void ResetReader()
{
    ReaderScript& script = Reader();
    std::lock_guard<std::mutex> lock(script.mutex);
    script.pattern = ReaderScript::kSine;
    script.channels = 1;
    script.frequency = 440;
    script.level = 0.5f;
    script.raiseOnCall = 0;
    script.next = 0;
    script.calls = script.callsOffMainThread = script.callsAttached = 0;
    script.pieceLengths.clear();
    script.positions.clear();
}

// The script's sample reader: fills the piece by the pattern and notes where it ran.
void ReadPiece(scripthost::ManagedObject*, scripthost::ManagedArray* data)
{
    // Decided under the lock but acted on after its scope closes, so the mutex is not held while
    // the exception leaves the function.
    bool raise = false;
    {
        ReaderScript& script = Reader();
        std::lock_guard<std::mutex> lock(script.mutex);
        ++script.calls;
        script.callsOffMainThread += IsScriptingMainThread() ? 0 : 1;
        script.callsAttached += IsScriptingThreadAttached() ? 1 : 0;
        script.pieceLengths.push_back(data->GetLength());
        // The count was raised just above, so the first call compares as 1 and a raiseOnCall of 0
        // matches no call. A raising call skips the loop: it writes nothing to the piece and
        // leaves next where it was.
        raise = script.calls == script.raiseOnCall;
        for (int32_t i = 0; !raise && i < data->GetLength(); ++i, ++script.next)
        {
            // Integer division gives all channels of one frame the same phase: with 2 channels,
            // values 6 and 7 both belong to frame 3. Since next runs on between calls, a piece may
            // end in the middle of a frame without a break in the tone.
            const double frame = static_cast<double>(script.next / script.channels);
            data->At<float>(i) =
                script.pattern == ReaderScript::kCounter
                    ? static_cast<float>(script.next)
                    : script.level * static_cast<float>(std::sin(2.0 * M_PI * script.frequency * frame / kFedRate));
        }
    }
    if (raise)
        RaiseArgumentException("the reader refuses call %d", Reader().raiseOnCall);
}

void SetReaderPosition(scripthost::ManagedObject*, int32_t position)
{
    ReaderScript& script = Reader();
    std::lock_guard<std::mutex> lock(script.mutex);
    script.positions.push_back(position);
    // The position comes in frames and next counts single values, so frame 100 of a six-channel
    // clip becomes 600.
    script.next = static_cast<int64_t>(position) * script.channels;
}

constexpr const char* kScriptModule = kZorvaEngineModuleName;

class AudioScriptClipTest : public AudioTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(MonoManager::kClassID, &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        AudioTest::SetUp();
        RegisterZorvaEngineScriptModule();
        const std::string managed = MakeManagedBundleFolder(m_Folders, "zorva-audio-script");
        ASSERT_FALSE(managed.empty());
        // The manifest has to be in the folder before the host starts on it, and the Mono manager
        // is made only once the host runs. A failed ASSERT here leaves SetUp and keeps the test
        // body from running.
        WriteScriptModuleManifest(managed, kScriptModule);
        ASSERT_TRUE(StartScriptHostOn(managed));
        MakeAwakeMonoManager({kScriptModule});
        ResetReader();
    }
    void TearDown() override
    {
        // The clips' kit sounds go while the manager and the script host still run.
        DestroyLiveObjects(AudioClip::kClassID);
        SetManagerInTable(kMonoManagerSlot, nullptr);
        AudioTest::TearDown();
        CleanupScriptHost();
        SetApplicationFolderProvider(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folders.bundle, ignored);
    }

    // A clip whose script object exists, fed by the reader.
    AudioClip& MakeFedClip(int frames, int channels, bool stream)
    {
        AudioClip& clip = MakeClip("fed");
        auto* script = dynamic_cast<ZorvaEngine::AudioClip*>(GetOrCreateScriptingObject(&clip));
        EXPECT_NE(script, nullptr);
        if (script != nullptr)
        {
            // Both callbacks and the channel count must be in place before InitWithCallbacks: a
            // clip that is not streamed is read in full inside that call, while a stream is first
            // read when it plays.
            script->add_SampleReader(ZorvaEngine::PCMReaderCallback::Create(&ReadPiece));
            script->add_PositionSetter(ZorvaEngine::PCMSetPositionCallback::Create(&SetReaderPosition));
        }
        Reader().channels = channels;
        EXPECT_TRUE(clip.InitWithCallbacks("fed", frames, channels, kFedRate, false, stream));
        return clip;
    }

    TestBundleFolders m_Folders;
};

} // namespace

// Plays a quarter of a one-second clip: about 110 periods of the 440 Hz sine, whose peak must
// match the reader's level of 0.5. The counters then show that every read ran off the main thread
// while attached to the script host.
TEST_F(AudioScriptClipTest, AStreamedScriptClipIsReadOnTheMixerThreadAttachedAndReleasedAndPlaysItsTone)
{
    AudioManager& manager = StartManager();
    AudioClip& clip = MakeFedClip(kFedRate, 1, true);
    EXPECT_TRUE(clip.IsScriptFed());
    EXPECT_TRUE(clip.IsStream());
    EXPECT_EQ(clip.GetMode(), kModeLoopNormal | kModeSoftware | kModeMPEGSearch | kModeLowMemory | kMode2D |
                                  kModeOpenUser | kModeCreateStream);
    EXPECT_EQ(clip.m_Format, kFormatPCMFloat);
    EXPECT_EQ(clip.GetSampleCount(), static_cast<uint32_t>(kFedRate));
    EXPECT_EQ(clip.GetFrequency(), kFedRate);
    {
        std::lock_guard<std::mutex> lock(Reader().mutex);
        EXPECT_EQ(Reader().calls, 0); // a stream reads on demand
    }

    const ChannelHandle channel = clip.CreateChannel();
    ASSERT_TRUE(channel);
    ASSERT_EQ(kit->ChannelSetPaused(channel, false), kResultOK);
    Mixer().AdvanceNullOutput(kFedRate / 4);
    const std::vector<float> mixed = Mixer().TakeMixedSamples();
    EXPECT_NEAR(audiotest::MeasureFrequency(mixed, 2, 0, kFedRate), 440.0, 1.0);
    EXPECT_NEAR(audiotest::PeakLevel(mixed), 0.5f, 0.01f);
    {
        ReaderScript& script = Reader();
        std::lock_guard<std::mutex> lock(script.mutex);
        EXPECT_GT(script.calls, 0);
        EXPECT_EQ(script.callsOffMainThread, script.calls);
        EXPECT_EQ(script.callsAttached, script.calls);
        for (int length : script.pieceLengths)
            EXPECT_LE(length, AudioScriptBuffers::kReaderCapacity);
        EXPECT_EQ(script.positions, std::vector<int>{0}); // the play starts the stream at its beginning
    }
    // The mixer thread gave its attachment back after each call.
    EXPECT_EQ(FreeScriptAttachmentSlots(), 4);

    // A kit reload makes the sound again with new buffers, and the reader still feeds it.
    kit->ChannelStop(channel);
    manager.ReloadAudio();
    ASSERT_TRUE(clip.GetSound());
    ASSERT_NE(manager.GetScriptFilterBuffers(), nullptr);
    const ChannelHandle again = clip.CreateChannel();
    ASSERT_TRUE(again);
    kit->ChannelSetPaused(again, false);
    Mixer().AdvanceNullOutput(4096);
    EXPECT_NEAR(audiotest::PeakLevel(Mixer().TakeMixedSamples()), 0.5f, 0.01f);
}

TEST_F(AudioScriptClipTest, RequestsAboveTheReaderBufferAreServedInPiecesWithoutStretchingIt)
{
    AudioManager& manager = StartManager();
    Reader().pattern = ReaderScript::kCounter;
    // Six channels: the kit fills the sample in requests of 1024 frames, 6144 floats each.
    constexpr int kFrames = 3000, kChannels = 6;
    AudioClip& clip = MakeFedClip(kFrames, kChannels, false);
    EXPECT_FALSE(clip.IsStream());
    EXPECT_EQ(clip.GetMode() & (kModeOpenUser | kModeCreateStream), kModeOpenUser);
    {
        std::lock_guard<std::mutex> lock(Reader().mutex);
        // The 3000 frames arrive as requests of 1024, 1024 and 952. With six channels these are
        // 6144, 6144 and 5712 floats, and each is cut at the 4096 the reader array holds: 4096 +
        // 2048 twice, then 4096 + 1616. The sum is 18000, one value for each sample.
        EXPECT_EQ(Reader().pieceLengths, (std::vector<int>{4096, 2048, 4096, 2048, 4096, 1616}));
    }
    AudioScriptBuffers* buffers = manager.GetScriptFilterBuffers();
    ASSERT_NE(buffers, nullptr);
    EXPECT_EQ(buffers->readerArray->GetCapacity(), AudioScriptBuffers::kReaderCapacity);
    // One value above the capacity gets null and not a larger array, so larger requests have to be
    // served in pieces.
    EXPECT_EQ(buffers->GetReaderArray(AudioScriptBuffers::kReaderCapacity + 1), nullptr);

    // The counter never yields -1, so a sample that GetData left untouched would show. The values
    // end at 17999, which a float holds exactly, so plain equality is enough.
    std::vector<float> samples(static_cast<size_t>(kFrames) * kChannels, -1.0f);
    clip.GetData(samples.data(), kFrames, 0);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], static_cast<float>(i)) << i;
}

TEST_F(AudioScriptClipTest, ARaisingReaderIsLoggedWithTheClipAndLeavesTheKitsBufferAlone)
{
    StartManager();
    Reader().pattern = ReaderScript::kCounter;
    // The 2048 mono frames are filled in two requests of 1024. The first writes 0 to 1023, the
    // second raises before it writes, and its half of the clip must read back as zeros.
    Reader().raiseOnCall = 2;
    AudioClip& clip = MakeFedClip(2048, 1, false);
    EXPECT_TRUE(ConsoleHas("the reader refuses call 2"));
    std::vector<float> samples(2048, -1.0f);
    clip.GetData(samples.data(), 2048, 0);
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_EQ(samples[i], static_cast<float>(i)) << i;
    for (size_t i = 1024; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0.0f) << i;
}

TEST_F(AudioScriptClipTest, AClipWithoutScriptObjectIsSilentAndImpossibleSizesAreRefused)
{
    StartManager();
    AudioClip& silent = MakeClip("silent");
    // This clip is given no script object. Being unstreamed it would be read during this call, so
    // the reader's count of 0 below shows that no callback ran. The true here also selects 3D
    // mode.
    ASSERT_TRUE(silent.InitWithCallbacks("silent", 1024, 1, kFedRate, true, false));
    EXPECT_EQ(silent.GetMode() & kMode3D, kMode3D);
    std::vector<float> samples(1024, -1.0f);
    silent.GetData(samples.data(), 1024, 0);
    EXPECT_EQ(samples, std::vector<float>(1024, 0.0f));
    {
        std::lock_guard<std::mutex> lock(Reader().mutex);
        EXPECT_EQ(Reader().calls, 0);
    }

    struct Case
    {
        int frames;
        int channels;
    };
    // Zero frames, zero channels and a negative length leave nothing to hold; 0x40000000 frames of
    // 2 channels are 2^31 values, one more than a signed 32-bit int can count.
    const Case cases[] = {{0, 1}, {1024, 0}, {-5, 2}, {0x40000000, 2}};
    for (const Case& c : cases)
    {
        // Cleared for each case, or a message from an earlier one would satisfy the check.
        console.clear();
        AudioClip& clip = MakeClip("odd");
        EXPECT_FALSE(clip.InitWithCallbacks("odd", c.frames, c.channels, kFedRate, false, true)) << c.frames;
        EXPECT_FALSE(clip.GetSound()) << c.frames;
        EXPECT_TRUE(ConsoleHas("make no sound the audio kit can hold")) << c.frames << " " << c.channels;
    }
}
