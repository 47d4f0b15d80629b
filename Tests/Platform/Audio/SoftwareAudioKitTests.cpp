#include "Platform/Audio/AudioDecoders.h"
#include "Platform/Audio/RecordingAudioKit.h"
#include "Platform/Audio/SoftwareAudioKit.h"
#include "Tests/Platform/Audio/AudioTestData.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>

using namespace audiokit;

namespace
{
constexpr int kRate = SoftwareAudioKit::kOutputRate;

class SoftwareKitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(kit.SystemCreate(&system), kResultOK);
        ASSERT_EQ(kit.SystemInit(system, 32, 0, nullptr), kResultOK);
        ASSERT_TRUE(kit.IsOnNullOutput());
    }

    SoundHandle MakeSound(const std::vector<uint8_t>& file, uint32_t mode = kModeOpenMemory | kMode2D)
    {
        CreateSoundExInfo info;
        info.length = static_cast<unsigned int>(file.size());
        SoundHandle sound;
        EXPECT_EQ(kit.SystemCreateSound(system, reinterpret_cast<const char*>(file.data()), mode, &info, &sound),
                  kResultOK);
        return sound;
    }

    uint64_t Clock()
    {
        unsigned int high = 0, low = 0;
        kit.SystemGetDSPClock(system, &high, &low);
        return (static_cast<uint64_t>(high) << 32) | low;
    }

    SoftwareAudioKit kit{SoftwareAudioKit::Output::NullOnly};
    SystemHandle system;
};

size_t FirstNonZeroFrame(const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return i / 2;
    return samples.size() / 2;
}
} // namespace

TEST(AudioKitErrors, EveryCodeUpTo95HasItsOwnTextAndOthersAreUnknown)
{
    for (int code = 0; code <= kLastResultCode; ++code)
    {
        ASSERT_STRNE(ResultString(code), "Unknown error.") << code;
        ASSERT_GT(std::strlen(ResultString(code)), 0u) << code;
    }
    EXPECT_STREQ(ResultString(0), "No errors.");
    EXPECT_STREQ(ResultString(96), "Unknown error.");
    EXPECT_STREQ(ResultString(-1), "Unknown error.");
    EXPECT_STREQ(ResultString(1000), "Unknown error.");
}

TEST_F(SoftwareKitTest, A440HzToneReadsBackAtItsFrequencyAndLevelAndTheClockCountsOutputSamples)
{
    const auto tone = audiotest::SineFrames(440, kRate, kRate, 0.5f);
    const SoundHandle sound = MakeSound(audiotest::MakeWAV(tone, kFormatPCM16, 1, kRate));
    ChannelHandle channel;
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel), kResultOK);
    kit.AdvanceNullOutput(kRate / 2);
    EXPECT_EQ(Clock(), static_cast<uint64_t>(kRate / 2));
    const std::vector<float> mixed = kit.TakeMixedSamples();
    ASSERT_EQ(mixed.size(), static_cast<size_t>(kRate));
    EXPECT_NEAR(audiotest::MeasureFrequency(mixed, 2, 0, kRate), 440.0, 1.0);
    EXPECT_NEAR(audiotest::MeasureFrequency(mixed, 2, 1, kRate), 440.0, 1.0);
    EXPECT_NEAR(audiotest::PeakLevel(mixed), 0.5f, 0.01f);
}

TEST_F(SoftwareKitTest, ASoundAtAnotherRateIsResampledToTheOutputRate)
{
    const auto tone = audiotest::SineFrames(440, 22050, 22050, 0.5f);
    const SoundHandle sound = MakeSound(audiotest::MakeWAV(tone, kFormatPCM16, 1, 22050));
    ChannelHandle channel;
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel), kResultOK);
    kit.AdvanceNullOutput(kRate / 2);
    EXPECT_NEAR(audiotest::MeasureFrequency(kit.TakeMixedSamples(), 2, 0, kRate), 440.0, 1.0);
}

TEST_F(SoftwareKitTest, FrequencyMuteAndPositionChangeWhatTheChannelMixesAndUserDataReadsBack)
{
    const auto tone = audiotest::SineFrames(440, kRate, kRate, 0.5f);
    const SoundHandle sound = MakeSound(audiotest::MakeWAV(tone, kFormatPCM16, 1, kRate));
    ChannelHandle channel;
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, true, &channel), kResultOK);
    int owner = 0;
    void* userData = nullptr;
    ASSERT_EQ(kit.ChannelSetUserData(channel, &owner), kResultOK);
    ASSERT_EQ(kit.ChannelGetUserData(channel, &userData), kResultOK);
    EXPECT_EQ(userData, &owner);
    SoundHandle current;
    ASSERT_EQ(kit.ChannelGetCurrentSound(channel, &current), kResultOK);
    EXPECT_EQ(current, sound);

    // Twice the rate doubles the pitch.
    ASSERT_EQ(kit.ChannelSetFrequency(channel, 2.0f * kRate), kResultOK);
    float frequency = 0.0f;
    ASSERT_EQ(kit.ChannelGetFrequency(channel, &frequency), kResultOK);
    EXPECT_FLOAT_EQ(frequency, 2.0f * kRate);
    EXPECT_EQ(kit.ChannelSetFrequency(channel, std::numeric_limits<float>::infinity()), kResultInvalidFloat);
    ASSERT_EQ(kit.ChannelSetPaused(channel, false), kResultOK);
    kit.AdvanceNullOutput(kRate / 8);
    EXPECT_NEAR(audiotest::MeasureFrequency(kit.TakeMixedSamples(), 2, 0, kRate), 880.0, 2.0);

    // Positions in samples and milliseconds.
    ASSERT_EQ(kit.ChannelSetPosition(channel, kRate / 2, kTimeUnitPCM), kResultOK);
    unsigned int position = 0;
    ASSERT_EQ(kit.ChannelGetPosition(channel, &position, kTimeUnitMS), kResultOK);
    EXPECT_EQ(position, 500u);
    ASSERT_EQ(kit.ChannelSetPosition(channel, 250, kTimeUnitMS), kResultOK);
    ASSERT_EQ(kit.ChannelGetPosition(channel, &position, kTimeUnitPCM), kResultOK);
    EXPECT_EQ(position, static_cast<unsigned int>(kRate / 4));
    EXPECT_EQ(kit.ChannelSetPosition(channel, kRate, kTimeUnitPCM), kResultInvalidPosition);

    // A muted channel mixes silence and keeps playing.
    ASSERT_EQ(kit.ChannelSetMute(channel, true), kResultOK);
    kit.AdvanceNullOutput(kRate / 16);
    EXPECT_EQ(audiotest::PeakLevel(kit.TakeMixedSamples()), 0.0f);
    bool playing = false;
    ASSERT_EQ(kit.ChannelIsPlaying(channel, &playing), kResultOK);
    EXPECT_TRUE(playing);

    // The 3D settings check their values and the handle.
    EXPECT_EQ(kit.ChannelSet3DMinMaxDistance(channel, 2.0f, 1.0f), kResultInvalidParam);
    EXPECT_EQ(kit.ChannelSet3DMinMaxDistance(channel, 1.0f, 500.0f), kResultOK);
    EXPECT_EQ(kit.ChannelSetPriority(channel, 300), kResultInvalidParam);
    ASSERT_EQ(kit.ChannelStop(channel), kResultOK);
    EXPECT_EQ(kit.ChannelSet3DPanLevel(channel, 1.0f), kResultInvalidHandle);
    EXPECT_EQ(kit.ChannelSetUserData(channel, nullptr), kResultInvalidHandle);
}

TEST_F(SoftwareKitTest, DSPUnitsHoldTheirParametersAndHangInAGroupsChainInOrderAndReverbsKeepTheirProperties)
{
    DSPHandle lowPass, echo, unknown;
    ASSERT_EQ(kit.SystemCreateDSPByType(system, kDSPTypeLowPass, &lowPass), kResultOK);
    ASSERT_EQ(kit.SystemCreateDSPByType(system, kDSPTypeEcho, &echo), kResultOK);
    EXPECT_EQ(kit.SystemCreateDSPByType(system, 99, &unknown), kResultUnsupported);
    EXPECT_FALSE(unknown);
    ASSERT_EQ(kit.DSPSetParameter(lowPass, 0, 11000.0f), kResultOK);
    EXPECT_EQ(kit.DSPSetParameter(lowPass, kDSPMaxParameters, 1.0f), kResultInvalidParam);
    float value = 0.0f;
    ASSERT_EQ(kit.DSPGetParameter(lowPass, 0, &value), kResultOK);
    EXPECT_FLOAT_EQ(value, 11000.0f);
    bool flag = false;
    ASSERT_EQ(kit.DSPSetBypass(echo, true), kResultOK);
    ASSERT_EQ(kit.DSPGetBypass(echo, &flag), kResultOK);
    EXPECT_TRUE(flag);
    ASSERT_EQ(kit.DSPSetActive(echo, false), kResultOK);
    ASSERT_EQ(kit.DSPGetActive(echo, &flag), kResultOK);
    EXPECT_FALSE(flag);

    ChannelGroupHandle wet, other;
    ASSERT_EQ(kit.SystemCreateChannelGroup(system, "Wet Group", &wet), kResultOK);
    ASSERT_EQ(kit.SystemCreateChannelGroup(system, "Other", &other), kResultOK);
    ASSERT_EQ(kit.ChannelGroupAddDSP(wet, echo), kResultOK);
    ASSERT_EQ(kit.ChannelGroupAddDSP(wet, lowPass), kResultOK);
    EXPECT_EQ(kit.GetGroupDSPs(wet), (std::vector<DSPHandle>{echo, lowPass}));
    // Adding a hooked unit elsewhere moves it; removing unhooks it; releasing the group leaves the units.
    ASSERT_EQ(kit.ChannelGroupAddDSP(other, echo), kResultOK);
    EXPECT_EQ(kit.GetGroupDSPs(wet), (std::vector<DSPHandle>{lowPass}));
    ASSERT_EQ(kit.DSPRemove(lowPass), kResultOK);
    EXPECT_TRUE(kit.GetGroupDSPs(wet).empty());
    ASSERT_EQ(kit.ChannelGroupRelease(other), kResultOK);
    ASSERT_EQ(kit.DSPRelease(echo), kResultOK);
    EXPECT_EQ(kit.DSPSetBypass(echo, false), kResultInvalidHandle);

    ReverbHandle reverb;
    ASSERT_EQ(kit.SystemCreateReverb(system, &reverb), kResultOK);
    ReverbProperties properties;
    properties.environment = 7;
    properties.room = -1000;
    ASSERT_EQ(kit.ReverbSetProperties(reverb, &properties), kResultOK);
    ReverbProperties readBack;
    ASSERT_EQ(kit.ReverbGetProperties(reverb, &readBack), kResultOK);
    EXPECT_EQ(readBack.environment, 7);
    const Vector at{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(kit.ReverbSet3DAttributes(reverb, &at, 10.0f, 15.0f), kResultOK);
    EXPECT_EQ(kit.ReverbSetActive(reverb, true), kResultOK);
    // Closing the system frees its units and reverbs.
    const size_t before = kit.GetLiveObjectCount();
    ASSERT_EQ(kit.SystemRelease(system), kResultOK);
    EXPECT_LT(kit.GetLiveObjectCount(), before);
    EXPECT_EQ(kit.GetLiveObjectCount(), 0u);
    EXPECT_EQ(kit.ReverbSetActive(reverb, false), kResultInvalidHandle);
    ASSERT_EQ(kit.SystemCreate(&system), kResultOK);
}

TEST_F(SoftwareKitTest, StartAndEndDelaysTakeEffectExactlyAtTheirClockValues)
{
    const auto level = std::vector<float>(4000, 0.25f);
    const SoundHandle sound = MakeSound(audiotest::MakeWAV(level, kFormatPCMFloat, 1, kRate));
    ChannelHandle channel;
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, true, &channel), kResultOK);
    ASSERT_EQ(kit.ChannelSetDelay(channel, kDelayDSPClockStart, 0, 1500), kResultOK);
    ASSERT_EQ(kit.ChannelSetDelay(channel, kDelayDSPClockEnd, 0, 2500), kResultOK);
    ASSERT_EQ(kit.ChannelSetPaused(channel, false), kResultOK);
    kit.AdvanceNullOutput(4096);
    const std::vector<float> mixed = kit.TakeMixedSamples();
    EXPECT_EQ(FirstNonZeroFrame(mixed), 1500u);
    EXPECT_EQ(mixed[2 * 2499], 0.25f);
    EXPECT_EQ(mixed[2 * 2500], 0.0f);
    unsigned int high = 1, low = 1;
    EXPECT_EQ(kit.ChannelGetDelay(channel, kDelayDSPClockStart, &high, &low), kResultInvalidHandle);
}

TEST_F(SoftwareKitTest, AnEndedChannelsHandleTurnsInvalidAndAStoppedOneToo)
{
    const SoundHandle sound = MakeSound(audiotest::MakeWAV(std::vector<float>(100, 0.1f), kFormatPCM16, 1, kRate));
    ChannelHandle ended, stopped;
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, false, &ended), kResultOK);
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, true, &stopped), kResultOK);
    bool playing = false;
    EXPECT_EQ(kit.ChannelIsPlaying(ended, &playing), kResultOK);
    EXPECT_TRUE(playing);
    kit.AdvanceNullOutput(1024);
    EXPECT_EQ(kit.ChannelIsPlaying(ended, &playing), kResultInvalidHandle);
    EXPECT_FALSE(playing);
    EXPECT_EQ(kit.ChannelIsPlaying(stopped, &playing), kResultOK) << "a paused channel stays";
    EXPECT_EQ(kit.ChannelStop(stopped), kResultOK);
    EXPECT_EQ(kit.ChannelSetPaused(stopped, false), kResultInvalidHandle);
    EXPECT_EQ(kit.ChannelStop(ChannelHandle{}), kResultInvalidHandle);
}

TEST_F(SoftwareKitTest, AStreamHasOneChannelAndASampleAsManyAsItIsPlayed)
{
    const auto file = audiotest::MakeWAV(std::vector<float>(5000, 0.1f), kFormatPCM16, 1, kRate);
    const SoundHandle stream = MakeSound(file, kModeOpenMemory | kModeCreateStream);
    const SoundHandle sample = MakeSound(file);
    ChannelHandle first, second, a, b;
    kit.SystemPlaySound(system, kFreeChannel, stream, true, &first);
    kit.SystemPlaySound(system, kFreeChannel, stream, true, &second);
    kit.SystemPlaySound(system, kFreeChannel, sample, true, &a);
    kit.SystemPlaySound(system, kFreeChannel, sample, true, &b);
    bool playing = false;
    EXPECT_EQ(kit.ChannelIsPlaying(first, &playing), kResultInvalidHandle);
    EXPECT_EQ(kit.ChannelIsPlaying(second, &playing), kResultOK);
    EXPECT_EQ(kit.ChannelIsPlaying(a, &playing), kResultOK);
    EXPECT_EQ(kit.ChannelIsPlaying(b, &playing), kResultOK);
}

TEST_F(SoftwareKitTest, ChannelGroupVolumesMultiplyDownTheTree)
{
    ChannelGroupHandle master, outer, inner;
    ASSERT_EQ(kit.SystemGetMasterChannelGroup(system, &master), kResultOK);
    ASSERT_EQ(kit.SystemCreateChannelGroup(system, "outer", &outer), kResultOK);
    ASSERT_EQ(kit.SystemCreateChannelGroup(system, "inner", &inner), kResultOK);
    ASSERT_EQ(kit.ChannelGroupAddGroup(master, outer), kResultOK);
    ASSERT_EQ(kit.ChannelGroupAddGroup(outer, inner), kResultOK);
    EXPECT_EQ(kit.ChannelGroupAddGroup(inner, outer), kResultInvalidParam) << "no cycles";
    kit.ChannelGroupSetVolume(outer, 0.5f);
    kit.ChannelGroupSetVolume(inner, 0.5f);
    const SoundHandle sound = MakeSound(audiotest::MakeWAV(std::vector<float>(2048, 0.5f), kFormatPCMFloat, 1, kRate));
    ChannelHandle channel;
    kit.SystemPlaySound(system, kFreeChannel, sound, true, &channel);
    ASSERT_EQ(kit.ChannelSetChannelGroup(channel, inner), kResultOK);
    kit.ChannelSetVolume(channel, 0.5f);
    kit.ChannelSetPaused(channel, false);
    kit.AdvanceNullOutput(16);
    EXPECT_FLOAT_EQ(kit.TakeMixedSamples()[0], 0.0625f);
    EXPECT_EQ(kit.ChannelGroupRelease(master), kResultBadCommand);
}

TEST_F(SoftwareKitTest, ReleasingTheSystemReleasesEveryObject)
{
    const SoundHandle sound = MakeSound(audiotest::MakeWAV(std::vector<float>(64, 0.5f), kFormatPCM8, 1, kRate));
    ChannelHandle channel;
    ChannelGroupHandle group;
    kit.SystemPlaySound(system, kFreeChannel, sound, true, &channel);
    kit.SystemCreateChannelGroup(system, "group", &group);
    EXPECT_EQ(kit.GetLiveObjectCount(), 5u); // system, master group, group, sound, channel
    EXPECT_EQ(kit.SystemRelease(system), kResultOK);
    EXPECT_EQ(kit.GetLiveObjectCount(), 0u);
    EXPECT_FALSE(kit.IsOnNullOutput());
    EXPECT_EQ(kit.SoundRelease(sound), kResultInvalidHandle);
}

TEST_F(SoftwareKitTest, AUserStreamIsReadOnTheMixerThreadInPieces)
{
    struct Reader
    {
        std::atomic<int> calls{0};
        std::atomic<unsigned int> largest{0};
        std::atomic<bool> onMixerThread{true};
        std::thread::id caller;
    };
    static Reader reader;
    reader.caller = std::this_thread::get_id();
    CreateSoundExInfo info;
    info.numChannels = 1;
    info.defaultFrequency = kRate;
    info.format = kFormatPCMFloat;
    info.length = 10000 * 4;
    info.pcmReadCallback = [](SoundHandle, void* data, unsigned int length) -> int
    {
        reader.calls++;
        reader.largest = std::max(reader.largest.load(), length);
        if (std::this_thread::get_id() == reader.caller)
            reader.onMixerThread = false;
        float* samples = static_cast<float*>(data);
        for (unsigned int i = 0; i < length / 4; ++i)
            samples[i] = 0.125f;
        return kResultOK;
    };
    SoundHandle sound;
    ASSERT_EQ(kit.SystemCreateSound(system, "user", kModeOpenUser | kModeCreateStream, &info, &sound), kResultOK);
    ChannelHandle channel;
    kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel);
    kit.AdvanceNullOutput(12000);
    const std::vector<float> mixed = kit.TakeMixedSamples();
    EXPECT_EQ(mixed[0], 0.125f);
    EXPECT_EQ(mixed[2 * 9999], 0.125f);
    EXPECT_EQ(mixed[2 * 10000], 0.0f);
    EXPECT_GE(reader.calls.load(), 10);
    EXPECT_LE(reader.largest.load(), 4096u * 4);
    EXPECT_TRUE(reader.onMixerThread.load());
}

namespace
{
struct WavCase
{
    int format;
    int channels;
    float tolerance;
};
} // namespace

TEST(AudioKitWAV, EveryPCMFormatDecodesToTheSamplesItHolds)
{
    const WavCase cases[] = {{kFormatPCM8, 1, 0.01f},
                             {kFormatPCM16, 2, 0.0001f},
                             {kFormatPCM24, 1, 0.000001f},
                             {kFormatPCM32, 2, 0.000001f},
                             {kFormatPCMFloat, 1, 0.0f}};
    for (const WavCase& c : cases)
    {
        const auto tone = audiotest::SineFrames(1000, 8000, 200, 0.75f, c.channels);
        const auto file = audiotest::MakeWAV(tone, c.format, c.channels, 8000);
        DecodedAudio decoded;
        ASSERT_EQ(DecodeWAV(file.data(), file.size(), decoded), kResultOK) << c.format;
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_EQ(decoded.channels, c.channels);
        EXPECT_EQ(decoded.frequency, 8000);
        ASSERT_EQ(decoded.samples.size(), tone.size() * BytesPerSample(c.format));
        EXPECT_EQ(decoded.samples, audiotest::EncodeSamples(tone, c.format)) << c.format;
    }
}

TEST(AudioKitWAV, DamagedFilesAreFormatErrors)
{
    const auto good = audiotest::MakeWAV(std::vector<float>(16, 0.5f), kFormatPCM16, 1, 8000);
    struct Damage
    {
        const char* what;
        size_t offset;
        uint8_t value;
        size_t truncate;
    };
    const Damage damages[] = {
        {"not RIFF", 0, 'X', 0},
        {"fmt chunk longer than the file", 16, 0xFF, 0},
        {"no channels", 22, 0, 0},
        {"unknown encoding", 20, 7, 0},
        {"bits per sample 12", 34, 12, 0},
        {"data longer than the file", 43, 0x7F, 0},
        {"cut inside the header", 0, 'R', 30},
    };
    for (const Damage& d : damages)
    {
        std::vector<uint8_t> file = good;
        file[d.offset] = d.value;
        if (d.truncate != 0)
            file.resize(d.truncate);
        DecodedAudio decoded;
        EXPECT_EQ(DecodeWAV(file.data(), file.size(), decoded), kResultFormat) << d.what;
    }
}

TEST(AudioKitOgg, AVorbisFileDecodesToItsToneAndGarbageIsAFormatError)
{
    const auto tone = audiotest::SineFrames(440, 44100, 44100, 0.5f);
    const auto file = audiotest::MakeOgg(tone, 44100);
    DecodedAudio decoded;
    ASSERT_EQ(DecodeOggVorbis(file.data(), file.size(), decoded), kResultOK);
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.frequency, 44100);
    EXPECT_EQ(decoded.format, kFormatPCM16);
    std::vector<float> samples(decoded.samples.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        int16_t v;
        std::memcpy(&v, &decoded.samples[2 * i], 2);
        samples[i] = v / 32768.0f;
    }
    EXPECT_NEAR(audiotest::MeasureFrequency(samples, 1, 0, 44100), 440.0, 2.0);
    std::vector<uint8_t> garbage(file.begin(), file.begin() + 60);
    for (size_t i = 4; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 37);
    EXPECT_EQ(DecodeOggVorbis(garbage.data(), garbage.size(), decoded), kResultFormat);
}

TEST(AudioKitSounds, UnknownCompressedDataIsTheFormatError)
{
    SoftwareAudioKit kit(SoftwareAudioKit::Output::NullOnly);
    SystemHandle system;
    kit.SystemCreate(&system);
    kit.SystemInit(system, 8, 0, nullptr);
    const uint8_t mp3[] = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0, 0, 0, 0, 0};
    CreateSoundExInfo info;
    info.length = sizeof(mp3);
    info.suggestedSoundType = kSoundTypeMPEG;
    SoundHandle sound;
    EXPECT_EQ(kit.SystemCreateSound(system, reinterpret_cast<const char*>(mp3), kModeOpenMemory, &info, &sound),
              kResultFormat);
    EXPECT_FALSE(sound);
}

TEST(RecordingAudioKit, RecordsEveryCallAndAnswersAsScripted)
{
    RecordingAudioKit kit;
    kit.ScriptDriverCount(0);
    kit.ScriptDriverCaps(0x4, kSpeakerMode5Point1);
    kit.ScriptResult("SystemSetSpeakerMode", 39, 1);
    SystemHandle system;
    EXPECT_EQ(kit.SystemCreate(&system), kResultOK);
    int drivers = -1;
    EXPECT_EQ(kit.SystemGetNumDrivers(system, &drivers), kResultOK);
    EXPECT_EQ(drivers, 0);
    uint32_t caps = 0;
    int mode = 0;
    EXPECT_EQ(kit.SystemGetDriverCaps(system, 0, &caps, nullptr, &mode), kResultOK);
    EXPECT_EQ(caps, 0x4u);
    EXPECT_EQ(mode, kSpeakerMode5Point1);
    EXPECT_EQ(kit.SystemSetSpeakerMode(system, 5), 39);
    EXPECT_EQ(kit.SystemSetSpeakerMode(system, 2), kResultOK) << "scripted for one call";
    kit.ScriptResult("SystemInit", kResultOutputInit);
    EXPECT_EQ(kit.SystemInit(system, 100, 0, nullptr), kResultOutputInit);
    EXPECT_EQ(kit.FormatLog(), "SystemCreate() -> 0\n"
                               "SystemGetNumDrivers(#1 = 0) -> 0\n"
                               "SystemGetDriverCaps(#1, 0 = 0x4, 5) -> 0\n"
                               "SystemSetSpeakerMode(#1, 5) -> 39\n"
                               "SystemSetSpeakerMode(#1, 2) -> 0\n"
                               "SystemInit(#1, 100, 0x0, {null}) -> 60\n");
}

TEST(SoftwareKitSDLOutput, SDLsDummyDriverMixesOnItsOwnThreadAndTheClockMoves)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoftwareAudioKit kit(SoftwareAudioKit::Output::Automatic);
    SystemHandle system;
    ASSERT_EQ(kit.SystemCreate(&system), kResultOK);
    int drivers = 0;
    ASSERT_EQ(kit.SystemGetNumDrivers(system, &drivers), kResultOK);
    ASSERT_GE(drivers, 1);
    ASSERT_EQ(kit.SystemInit(system, 32, 0, nullptr), kResultOK);
    ASSERT_TRUE(kit.IsOnSDLOutput());
    EXPECT_FALSE(kit.IsOnNullOutput());
    const auto file = audiotest::MakeWAV(audiotest::SineFrames(440, kRate, kRate, 0.5f), kFormatPCM16, 1, kRate);
    CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(file.size());
    SoundHandle sound;
    ASSERT_EQ(kit.SystemCreateSound(system, reinterpret_cast<const char*>(file.data()), kModeOpenMemory, &info, &sound),
              kResultOK);
    ChannelHandle channel;
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel), kResultOK);
    // The device pulls blocks at its own pace: wait (bounded) until it has mixed some.
    unsigned int high = 0, low = 0;
    for (int i = 0; i < 400 && low == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kit.SystemGetDSPClock(system, &high, &low);
    }
    EXPECT_GT(low, 0u);
    EXPECT_EQ(kit.SystemRelease(system), kResultOK);
    EXPECT_EQ(kit.GetLiveObjectCount(), 0u);
    unsetenv("SDL_AUDIODRIVER");
}

namespace
{
// A file the kit reads through the user-file callbacks, of which only the first `arrived` bytes are there yet
// (a short read answers end-of-file, as a download's does).
struct UserFile
{
    std::vector<uint8_t> bytes;
    size_t arrived = 0;
    size_t position = 0;
    int opens = 0;
    int closes = 0;
};

CreateSoundExInfo UserFileInfo(UserFile& file)
{
    CreateSoundExInfo info;
    info.userData = &file;
    info.decodeBufferSize = 16384;
    info.userOpen = [](const char*, int, unsigned int* size, void** handle, void** userData) -> int
    {
        auto* f = static_cast<UserFile*>(*userData);
        if (f->arrived == 0)
            return kResultNotReady;
        f->opens++;
        f->position = 0;
        *size = static_cast<unsigned int>(f->bytes.size());
        *handle = f;
        return kResultOK;
    };
    info.userClose = [](void* handle, void*) -> int
    {
        static_cast<UserFile*>(handle)->closes++;
        return kResultOK;
    };
    info.userRead = [](void* handle, void* buffer, unsigned int size, unsigned int* got, void*) -> int
    {
        auto* f = static_cast<UserFile*>(handle);
        const size_t count = std::min<size_t>(size, f->arrived - std::min(f->arrived, f->position));
        std::memcpy(buffer, f->bytes.data() + f->position, count);
        f->position += count;
        *got = static_cast<unsigned int>(count);
        return count < size ? kResultFileEOF : kResultOK;
    };
    info.userSeek = [](void* handle, unsigned int position, void*) -> int
    {
        auto* f = static_cast<UserFile*>(handle);
        if (position > f->arrived)
            return kResultFileCouldNotSeek;
        f->position = position;
        return kResultOK;
    };
    return info;
}
} // namespace

TEST_F(SoftwareKitTest, UserFilesPlayAsSamplesOrStreamsOfTheirWAVOrRawSamples)
{
    const auto tone = audiotest::SineFrames(1000, kRate, 3000, 0.5f);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t mode;
        int suggestedType;
        int result;
        float tolerance; // of the samples played
    };
    const Case cases[] = {
        {"16-bit WAV sample", audiotest::MakeWAV(tone, kFormatPCM16, 1, kRate), kModeCreateSample, 0, kResultOK,
         0.0001f},
        {"16-bit WAV stream", audiotest::MakeWAV(tone, kFormatPCM16, 1, kRate), kModeCreateStream, 0, kResultOK,
         0.0001f},
        {"8-bit WAV stream", audiotest::MakeWAV(tone, kFormatPCM8, 1, kRate), kModeCreateStream, 0, kResultOK, 0.02f},
        {"raw stream", audiotest::EncodeSamples(tone, kFormatPCM16), kModeCreateStream, kSoundTypeRaw, kResultOK,
         0.0001f},
        {"Ogg stream", audiotest::MakeOgg(tone, kRate), kModeCreateStream, 0, kResultFormat, 0.0f},
        {"garbage sample", std::vector<uint8_t>(500, 0x55), kModeCreateSample, 0, kResultFormat, 0.0f},
    };
    for (const Case& c : cases)
    {
        UserFile file;
        file.bytes = c.bytes;
        file.arrived = file.bytes.size();
        CreateSoundExInfo info = UserFileInfo(file);
        info.suggestedSoundType = c.suggestedType;
        info.format = kFormatPCM16;
        info.numChannels = 1;
        info.defaultFrequency = kRate;
        SoundHandle sound;
        ASSERT_EQ(kit.SystemCreateSound(system, "file", c.mode | kMode2D, &info, &sound), c.result) << c.what;
        // A failed sound and a sample close their file at once.
        EXPECT_EQ(file.closes, c.result != kResultOK || c.mode == kModeCreateSample ? file.opens : 0) << c.what;
        if (c.result != kResultOK)
            continue;
        unsigned int frames = 0;
        kit.SoundGetLength(sound, &frames, kTimeUnitPCM);
        EXPECT_EQ(frames, 3000u) << c.what;
        ChannelHandle channel;
        ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel), kResultOK);
        kit.AdvanceNullOutput(4000);
        const std::vector<float> mixed = kit.TakeMixedSamples();
        size_t wrong = 0;
        for (size_t i = 0; i < tone.size(); ++i)
            wrong += std::fabs(mixed[2 * i] - tone[i]) > c.tolerance ? 1 : 0;
        EXPECT_EQ(wrong, 0u) << c.what;
        EXPECT_EQ(mixed[2 * 3000], 0.0f) << c.what;
        bool playing = true;
        EXPECT_EQ(kit.ChannelIsPlaying(channel, &playing), kResultInvalidHandle) << c.what;
        kit.SoundRelease(sound);
        EXPECT_EQ(file.closes, file.opens) << c.what;
    }
}

TEST_F(SoftwareKitTest, AUserFileStreamWaitsForItsHeaderAndLoopsFromItsFirstSample)
{
    const auto tone = audiotest::SineFrames(1000, kRate, 1000, 0.5f);
    UserFile file;
    file.bytes = audiotest::MakeWAV(tone, kFormatPCM16, 1, kRate);
    CreateSoundExInfo info = UserFileInfo(file);
    SoundHandle sound;
    EXPECT_EQ(kit.SystemCreateSound(system, "file", kModeCreateStream | kMode2D, &info, &sound), kResultNotReady);
    file.arrived = 30; // inside the header
    EXPECT_EQ(kit.SystemCreateSound(system, "file", kModeCreateStream | kMode2D, &info, &sound), kResultNotReady);
    EXPECT_EQ(file.closes, file.opens);
    file.arrived = file.bytes.size();
    ASSERT_EQ(kit.SystemCreateSound(system, "file", kModeCreateStream | kModeLoopNormal | kMode2D, &info, &sound),
              kResultOK);
    ChannelHandle channel;
    ASSERT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel), kResultOK);
    kit.AdvanceNullOutput(2500);
    const std::vector<float> mixed = kit.TakeMixedSamples();
    for (size_t frame : {size_t{10}, size_t{999}, size_t{1010}, size_t{2400}})
        EXPECT_NEAR(mixed[2 * frame], tone[frame % 1000], 0.0001f) << frame;
    bool playing = false;
    EXPECT_EQ(kit.ChannelIsPlaying(channel, &playing), kResultOK);
    EXPECT_TRUE(playing);
    // The stream reads the file above through its callbacks until it is released, which closes the file.
    EXPECT_EQ(kit.SoundRelease(sound), kResultOK);
    EXPECT_EQ(file.closes, file.opens);
}

// SDL2's audio subsystem begun on a thread of its own ahead of the first system (each case in a child process:
// a started subsystem stays up for the process).
class SoftwareKitEarlySDLStartDeathTest : public testing::Test
{
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SoftwareKitEarlySDLStartDeathTest, TheFirstSystemFindsTheSubsystemBegunEarlyAndPlaysOnSDL)
{
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            BeginStartingSDLAudio();
            BeginStartingSDLAudio(); // a second call begins nothing more
            SoftwareAudioKit kit(SoftwareAudioKit::Output::Automatic);
            SystemHandle system;
            int drivers = 0;
            const bool ok = kit.SystemCreate(&system) == kResultOK &&
                            kit.SystemGetNumDrivers(system, &drivers) == kResultOK && drivers >= 1 &&
                            kit.SystemInit(system, 32, 0, nullptr) == kResultOK && kit.IsOnSDLOutput() &&
                            kit.SystemRelease(system) == kResultOK;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SoftwareKitEarlySDLStartDeathTest, AnExitWhileTheStartRunsWaitsForIt)
{
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            BeginStartingSDLAudio();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SoftwareKitEarlySDLStartDeathTest, TheNullOutputSettingBeginsNothing)
{
    EXPECT_EXIT(
        {
            setenv("ZORVA_AUDIO_OUTPUT", "null", 1);
            BeginStartingSDLAudio();
            SoftwareAudioKit kit(SoftwareAudioKit::Output::Automatic);
            SystemHandle system;
            int drivers = -1;
            const bool ok = kit.SystemCreate(&system) == kResultOK &&
                            kit.SystemGetNumDrivers(system, &drivers) == kResultOK && drivers == 0 &&
                            SDL_WasInit(SDL_INIT_AUDIO) == 0;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

namespace
{
// The console line of a kit left on the null output: once per process, only when a device was wanted and none
// opened (each case in a child process: the line is said once for the process).
std::atomic<int> g_NullOutputLines{0};
void CountNullOutputLine(const char* line)
{
    if (std::strcmp(line, kNullOutputLine) == 0)
        ++g_NullOutputLines;
}

// Starts one system on a new automatic kit and releases it again; false on any refusal.
bool StartAndReleaseASystem()
{
    SoftwareAudioKit kit(SoftwareAudioKit::Output::Automatic);
    SystemHandle system;
    return kit.SystemCreate(&system) == kResultOK && kit.SystemInit(system, 32, 0, nullptr) == kResultOK &&
           kit.SystemRelease(system) == kResultOK;
}

TEST_F(SoftwareKitEarlySDLStartDeathTest, ADriverThatCannotStartLeavesTheKitOnTheNullOutputSaidOnce)
{
    struct Case
    {
        const char* name;
        const char* driver;
        const char* output;
        int lines;
    };
    const Case cases[] = {
        {"no driver starts", "no-such-driver", nullptr, 1},
        {"SDL2's dummy device opens", "dummy", nullptr, 0},
        {"the null output is asked for", "no-such-driver", "null", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EXIT(
            {
                setenv("SDL_AUDIODRIVER", c.driver, 1);
                if (c.output != nullptr)
                    setenv("ZORVA_AUDIO_OUTPUT", c.output, 1);
                SetLogSink(&CountNullOutputLine);
                const bool ok = StartAndReleaseASystem() && StartAndReleaseASystem();
                std::exit(ok ? 10 + g_NullOutputLines.load() : 1);
            },
            testing::ExitedWithCode(10 + c.lines), "")
            << c.name;
    }
}

TEST_F(SoftwareKitEarlySDLStartDeathTest, TheSoundLibrarysOwnErrorPrintingStaysOffStandardError)
{
    // SDL2's ALSA driver on this machine: without a sound card ALSA's default handler would print each failed
    // step of the device probe to standard error. The child reads back what its standard error received.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            std::FILE* captured = std::tmpfile();
            if (captured == nullptr || dup2(fileno(captured), 2) < 0)
                std::exit(2);
            StartAndReleaseASystem();
            std::fflush(stderr);
            std::rewind(captured);
            char text[4096] = {};
            std::fread(text, 1, sizeof(text) - 1, captured);
            std::exit(std::strstr(text, "ALSA lib") == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
