/*
 * Runs the audio manager against a kit that records its calls, and compares the call log, the
 * console text and the mixed samples with expected values. Results scripted on the kit before
 * StartManager shape the start itself, while those scripted afterwards reach only later calls. On
 * the null output a test moves the sound clock itself by advancing a number of frames, so times
 * and levels can be checked closely. The log grows from the start onwards, so a test that looks at
 * one action clears it first.
 */
#include "Tests/Audio/AudioTestSupport.h"
#include "Tests/Platform/Audio/AudioTestData.h"

#include <cstdlib>

using namespace audiokit;

namespace
{
// A clip of kRate frames lasts one second at this rate, and kRate / 4 mixed frames are a quarter
// of a second.
constexpr int kRate = SoftwareAudioKit::kOutputRate;

// Handles are numbered as they are handed out: #1 is the system, #2 the master group, #3 to #6 the
// four created groups in the order of their lines. The AddGroup lines therefore put each UseVol
// group under the IgnoreVol group of its pair, and both pairs under the master. The text is
// compared whole, so an added, dropped or reordered kit call fails the start test.
const char* const kStartLog = "MemoryInitialize(null, 0, set, set, set, 0xffffffff) -> 0\n"
                              "SystemCreate() -> 0\n"
                              "SystemGetNumDrivers(#1 = 0) -> 0\n"
                              "SystemSetOutput(#1, 2) -> 0\n"
                              "SystemGetDriver(#1) -> 0\n"
                              "SystemGetDriverCaps(#1, 0 = 0x0, 2) -> 0\n"
                              "SystemSetSpeakerMode(#1, 2) -> 0\n"
                              "SystemInit(#1, 100, 0x0, {1, false, true}) -> 0\n"
                              "SystemSetStreamBufferSize(#1, 64000, 8) -> 0\n"
                              "SystemSetCallback(#1, set) -> 0\n"
                              "SystemSet3DRolloffCallback(#1, set) -> 0\n"
                              "SystemGetMasterChannelGroup(#1) -> 0\n"
                              "SystemCreateChannelGroup(#1, \"FX_IgnoreVol\") -> 0\n"
                              "SystemCreateChannelGroup(#1, \"FX_UseVol\") -> 0\n"
                              "SystemCreateChannelGroup(#1, \"NoFX_IgnoreVol\") -> 0\n"
                              "SystemCreateChannelGroup(#1, \"NoFX_UseVol\") -> 0\n"
                              "ChannelGroupAddGroup(#2, #3) -> 0\n"
                              "ChannelGroupAddGroup(#3, #4) -> 0\n"
                              "ChannelGroupAddGroup(#2, #5) -> 0\n"
                              "ChannelGroupAddGroup(#5, #6) -> 0\n"
                              "ChannelGroupSetVolume(#4, 1) -> 0\n"
                              "ChannelGroupSetVolume(#6, 1) -> 0\n"
                              "SystemSet3DSettings(#1, 1, 1, 1) -> 0\n";

} // namespace

TEST_F(AudioTest, AHeadlessStartCallsTheKitInItsOrderAndCloseReleasesEveryKitObject)
{
    AudioManager& manager = StartManager();
    EXPECT_EQ(kit->FormatLog(), kStartLog);
    EXPECT_TRUE(manager.GetSystem());
    EXPECT_TRUE(Mixer().IsOnNullOutput()) << "no driver: the no-sound output";
    EXPECT_EQ(manager.GetLastErrorCode(), 0);

    // Drops the start's calls, so the comparison below sees the shutdown alone.
    kit->ClearLog();
    DestroySingleObject(&manager);
    // The two IgnoreVol groups go first, then the two UseVol groups, and the system is closed
    // before it is released. The master group #2 was fetched rather than created and gets no
    // release.
    EXPECT_EQ(kit->FormatLog(), "ChannelGroupRelease(#3) -> 0\n"
                                "ChannelGroupRelease(#5) -> 0\n"
                                "ChannelGroupRelease(#4) -> 0\n"
                                "ChannelGroupRelease(#6) -> 0\n"
                                "SystemClose(#1) -> 0\n"
                                "SystemRelease(#1) -> 0\n");
    EXPECT_EQ(Mixer().GetLiveObjectCount(), 0u);
}

TEST_F(AudioTest, TheSpeakerModeIsTheRequestedOneUnlessTheDriverHasLessAndAKitRefusalFallsBackToStereo)
{
    struct Case
    {
        int requested;
        int driverMode;
        bool kitRefuses;
        // The mode expected in the first SystemSetSpeakerMode call, which differs from the
        // requested one when the driver offers less.
        int passedToKit;
    };
    // 7.1 on a 5.1 driver reaches the kit as 5.1, but the matrix mode is passed on unchanged even
    // to a stereo driver. The last row needs no lowering, so its fallback comes from the refusal
    // alone.
    const Case cases[] = {
        {kSpeakerModeStereo, kSpeakerMode5Point1, false, kSpeakerModeStereo},
        {kSpeakerMode7Point1, kSpeakerMode5Point1, false, kSpeakerMode5Point1},
        {kSpeakerModeMatrix, kSpeakerModeStereo, false, kSpeakerModeMatrix},
        {kSpeakerMode5Point1, kSpeakerMode5Point1, true, kSpeakerMode5Point1},
    };
    for (const Case& c : cases)
    {
        // Driver count, caps and results are read during the start, so each row needs a fresh kit
        // and manager. The framework has already run SetUp once, which is why the loop tears down
        // first.
        TearDown();
        SetUp();
        kit->ScriptDriverCount(1);
        kit->ScriptDriverCaps(0, c.driverMode);
        // Only one call is refused: the second one, with mode 2, has to succeed for the fallback
        // check below.
        if (c.kitRefuses)
            kit->ScriptResult("SystemSetSpeakerMode", 39, 1);
        AudioManager& manager = StartManager(c.requested);
        const std::string log = kit->FormatLog();
        // The searched text stops before the result, so it also matches the refused call of the
        // last row.
        EXPECT_NE(log.find("SystemSetSpeakerMode(#1, " + std::to_string(c.passedToKit) + ")"), std::string::npos)
            << c.requested;
        EXPECT_EQ(log.find("SystemSetOutput"), std::string::npos) << "a driver is there";
        EXPECT_EQ(ConsoleHas("Falling back to stereo."), c.kitRefuses);
        if (c.kitRefuses)
        {
            EXPECT_NE(log.find("SystemSetSpeakerMode(#1, 2) -> 0"), std::string::npos);
        }
        // The manager keeps the requested mode, not the one given to the kit: in the second row it
        // still answers 7.1 although the kit got 5.1. The AwakeAfterLoad below would reveal a
        // restart through a SystemClose in the log.
        EXPECT_EQ(manager.GetActiveSpeakerMode(), c.requested) << "no reload at the next awake";
        kit->ClearLog();
        manager.AwakeAfterLoad(0);
        EXPECT_EQ(kit->FormatLog().find("SystemClose"), std::string::npos) << c.requested;
    }
}

TEST_F(AudioTest, AFailingStepIsReportedKeptAsTheLastErrorAndEndsTheStart)
{
    struct Case
    {
        const char* operation;
        int code;
        const char* prefix;
        // A call that comes later in the start order than the failing one and not before it, since
        // the whole log is searched for the name.
        const char* notReached;
    };
    const Case cases[] = {
        {"SystemCreate", kResultMemory, "FMOD failed to initialize ... ", "SystemGetNumDrivers"},
        {"SystemGetDriverCaps", kResultOutputInit, "FMOD failed to get driver capabilities ... ", "SystemInit"},
        {"SystemInit", kResultOutputInit, "FMOD failed to initialize ... ", "SystemSetStreamBufferSize"},
        {"SystemCreateChannelGroup", kResultMemory, "FMOD failed to setup channel groups ... ", "ChannelGroupAddGroup"},
        {"SystemSet3DRolloffCallback", 200, "FMOD failed to setup channel callbacks ... ",
         "SystemGetMasterChannelGroup"},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        // No driver is scripted, so the start follows the order of kStartLog, in which the caps
        // are asked for even with a driver count of 0.
        kit->ScriptResult(c.operation, c.code);
        AudioManager& manager = StartManager();
        EXPECT_TRUE(ConsoleHas(std::string(c.prefix) + ResultString(c.code))) << c.operation;
        EXPECT_EQ(manager.GetLastErrorCode(), c.code) << c.operation;
        EXPECT_EQ(manager.GetLastError(), ResultString(c.code)) << c.operation;
        EXPECT_EQ(kit->FormatLog().find(c.notReached), std::string::npos) << c.operation;
    }
    // 200 has no text of its own, so the last row also shows that an unknown code reaches the
    // console and the last error with this text.
    EXPECT_STREQ(ResultString(200), "Unknown error.");
}

TEST_F(AudioTest, A440HzClipPlayedThroughTheManagerReadsBackAtThatFrequencyAndLevel)
{
    AudioManager& manager = StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, kRate);
    EXPECT_EQ(clip.GetFrequency(), kRate);
    EXPECT_EQ(clip.GetSampleCount(), static_cast<uint32_t>(kRate));
    EXPECT_FLOAT_EQ(clip.GetLength(), 1.0f);
    // Started paused, so the channel can be checked before any of it is mixed.
    const ChannelHandle channel = manager.PlaySound(clip.GetSound(), true);
    ASSERT_TRUE(channel);
    ASSERT_EQ(kit->ChannelSetPaused(channel, false), kResultOK);

    const double before = manager.GetDSPTime();
    Mixer().AdvanceNullOutput(kRate / 4);
    const std::vector<float> mixed = Mixer().TakeMixedSamples();
    // A quarter of a second holds 110 periods of 440 Hz, enough for a tolerance of 1 Hz.
    EXPECT_NEAR(audiotest::MeasureFrequency(mixed, 2, 0, kRate), 440.0, 1.0);
    EXPECT_NEAR(audiotest::PeakLevel(mixed), 0.5f, 0.01f);
    // kRate / 4 frames divided by kRate; the difference is taken so that the clock's value before
    // the mix does not matter.
    EXPECT_DOUBLE_EQ(manager.GetDSPTime() - before, 0.25);
}

TEST_F(AudioTest, TheDSPTimeStandsStillDuringThePauseAndDoesNotCountIt)
{
    AudioManager& manager = StartManager();
    // 4410 frames are 0.1 s at an output rate of 44100. The literal times in this test depend on
    // that rate.
    Mixer().AdvanceNullOutput(4410);
    manager.SetPause(true);
    const double atPause = manager.GetDSPTime();
    EXPECT_DOUBLE_EQ(atPause, 0.1);
    kit->ClearLog();
    manager.SetPause(true);
    EXPECT_EQ(kit->FormatLog(), "") << "a second pause does nothing";
    // The mixer runs on for a full second while the manager is paused, so the manager has to leave
    // this second out itself.
    Mixer().AdvanceNullOutput(44100);
    EXPECT_DOUBLE_EQ(manager.GetDSPTime(), atPause);
    manager.SetPause(false);
    EXPECT_DOUBLE_EQ(manager.GetDSPTime(), atPause);
    // 2205 frames add 0.05 s to the 0.1 s from before the pause; had the pause been counted, the
    // result would be 1.15.
    Mixer().AdvanceNullOutput(2205);
    EXPECT_DOUBLE_EQ(manager.GetDSPTime(), 0.15);
}

TEST_F(AudioTest, TheListenerVolumeChangesOnlyTheUseVolumeGroups)
{
    AudioManager& manager = StartManager();
    // A constant level in float samples lets the gain be read from the first mixed sample, without
    // rounding to an integer format.
    const auto file = audiotest::MakeWAV(std::vector<float>(4096, 0.5f), kFormatPCMFloat, 1, kRate);
    AudioClip& clip = MakeClip();
    ASSERT_TRUE(clip.InitFromMemory(file.data(), file.size(), false, false, 0, kSoundTypeWAV, 0));
    // Both channels start paused so that they are in their groups before anything is mixed. Only
    // one is unpaused at a time, which makes the first sample belong to it alone.
    const ChannelHandle useVolume = manager.PlaySound(clip.GetSound(), true);
    const ChannelHandle ignoreVolume = manager.PlaySound(clip.GetSound(), true);
    kit->ChannelSetChannelGroup(useVolume, manager.GetNoFXUseVolumeGroup());
    kit->ChannelSetChannelGroup(ignoreVolume, manager.GetFXIgnoreVolumeGroup());
    kit->ChannelSetPaused(ignoreVolume, false);
    manager.SetListenerVolume(0.25f);
    Mixer().AdvanceNullOutput(8);
    EXPECT_FLOAT_EQ(Mixer().TakeMixedSamples()[0], 0.5f) << "ignores the listener volume";
    kit->ChannelStop(ignoreVolume);
    kit->ChannelSetPaused(useVolume, false);
    Mixer().AdvanceNullOutput(8);
    // 0.5 from the clip times the listener volume 0.25.
    EXPECT_FLOAT_EQ(Mixer().TakeMixedSamples()[0], 0.125f);
}

TEST_F(AudioTest, PlaySoundGivesAPausedChannelWhileTheEngineIsPaused)
{
    AudioManager& manager = StartManager();
    AudioClip& clip = MakeToneClip(MakeClip(), 440, 0.5f, 1000);
    manager.SetPause(true);
    const ChannelHandle channel = manager.PlaySound(clip.GetSound(), false);
    // Starts as false, so the check passes only if the kit reports a paused channel, although
    // PlaySound was asked for a running one.
    bool paused = false;
    ASSERT_EQ(kit->ChannelGetPaused(channel, &paused), kResultOK);
    EXPECT_TRUE(paused);
}

TEST_F(AudioTest, ADeviceChangeThatTheKitRefusesIsReportedWithTheKitsText)
{
    StartManager();
    // Scripted after a start without drivers: a device appears, and the kit refuses the switch to
    // it when the list change is raised.
    kit->ScriptDriverCount(1);
    kit->ScriptResult("SystemSetDriver", kResultOutputInit);
    Mixer().RaiseDeviceListChanged();
    EXPECT_TRUE(
        ConsoleHas(std::string("Default audio device was changed, but the audio system failed to initialize it (") +
                   ResultString(kResultOutputInit) + ")"));
}

TEST_F(AudioTest, APathIsGivenToTheKitAsUTF16AndAMissingFileLeavesNoSound)
{
    AudioManager& manager = StartManager();
    // The two escaped bytes are one non-ASCII letter in UTF-8, so the conversion has something to
    // convert. The n after them is no hex digit and ends the escape; a letter from a to f there
    // would become part of it.
    const std::string path = ::testing::TempDir() + "/zorva-audio-t\xC3\xB6n.wav";
    const auto file = audiotest::MakeWAV(audiotest::SineFrames(440, kRate, 1000, 0.5f), kFormatPCM16, 1, kRate);
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    CreateSoundExInfo info;
    const SoundHandle sound = manager.CreateSound(path.c_str(), kMode2D, &info, false);
    EXPECT_TRUE(sound);
    EXPECT_NE(kit->FormatLog().find("SystemCreateSound(#1, 0x1000008"), std::string::npos) << "the Unicode flag";
    std::remove(path.c_str());
    // The same call as above, with the file gone.
    EXPECT_FALSE(manager.CreateSound(path.c_str(), kMode2D, &info, false));
    EXPECT_EQ(manager.GetLastErrorCode(), kResultFileNotFound);
}

TEST_F(AudioTest, AFormatErrorIsRetriedOnceAsMPEGAndAStreamAsksForTheSoftwareDecoder)
{
    AudioManager& manager = StartManager();
    const uint8_t data[16] = {1, 2, 3};
    CreateSoundExInfo info;
    // A pointer to memory carries no size, so the kit learns it from here; it is the 16 that opens
    // the braces in the log below.
    info.length = sizeof(data);
    info.suggestedSoundType = kSoundTypeMPEG;
    kit->ClearLog();
    EXPECT_FALSE(
        manager.CreateSound(reinterpret_cast<const char*>(data), kModeOpenMemory | kModeCreateStream, &info, false));
    // The policy is written into the caller's own struct.
    EXPECT_EQ(info.audioQueuePolicy, 1);
    // The attempts differ only in the second value, 24 and then 13. The second fails with 25 as
    // well, and the exact log shows that no third one follows.
    EXPECT_EQ(kit->FormatLog(), "SystemCreateSound(#1, 0x880, {16, 24, 0, 0, 0}) -> 25\n"
                                "SystemCreateSound(#1, 0x880, {16, 13, 0, 0, 0}) -> 25\n");
    EXPECT_EQ(manager.GetLastErrorCode(), kResultFormat);
}

TEST_F(AudioTest, TheSameStartRunsOverSDLsDummyDriver)
{
    // SDL reads this variable when its audio starts, so it has to be set before the kit is used.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoftwareAudioKit device(SoftwareAudioKit::Output::Automatic);
    kit = std::make_unique<RecordingAudioKit>(device);
    SetAudioKit(kit.get());
    AudioManager& manager = StartManager();
    EXPECT_TRUE(device.IsOnSDLOutput());
    EXPECT_EQ(manager.GetLastErrorCode(), 0);
    const std::string log = kit->FormatLog();
    EXPECT_EQ(log.find("SystemSetOutput"), std::string::npos) << "the dummy driver counts as a driver";
    EXPECT_NE(log.find("SystemSet3DSettings(#1, 1, 1, 1) -> 0"), std::string::npos);
    DestroySingleObject(&manager);
    EXPECT_EQ(device.GetLiveObjectCount(), 0u);
    // The recording kit wraps the local device, which ends with this test. The global pointer is
    // cleared before the wrapper is destroyed, and both happen while the device still exists.
    SetAudioKit(nullptr);
    kit.reset();
    // The environment belongs to the process, so later tests would otherwise get the dummy driver
    // too.
    unsetenv("SDL_AUDIODRIVER");
}
