// The kit's built-in effects and 3D reverbs, heard through synthetic tones and impulses: each effect on its
// own, then hooked into a group's chain and as a room around the listener.

#include "Platform/Audio/AudioEffects.h"
#include "Platform/Audio/SoftwareAudioKit.h"
#include "Tests/Platform/Audio/AudioTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace audiokit;

namespace effectstest
{
constexpr int kRate = SoftwareAudioKit::kOutputRate;
constexpr uint32_t kBlock = 1024;

// Interleaved stereo, both sides alike.
std::vector<float> StereoTone(double hertz, size_t frames, float level)
{
    std::vector<float> out(frames * 2);
    for (size_t f = 0; f < frames; ++f)
        out[f * 2] = out[f * 2 + 1] = level * static_cast<float>(std::sin(2.0 * M_PI * hertz * f / kRate));
    return out;
}

std::vector<float> StereoImpulse(size_t frames)
{
    std::vector<float> out(frames * 2, 0.0f);
    out[0] = out[1] = 1.0f;
    return out;
}

// Runs the effect over the signal block by block, as the mixer does.
std::vector<float> RunEffect(int type, const std::vector<std::pair<int, float>>& settings, std::vector<float> signal)
{
    float parameters[kDSPMaxParameters];
    GetDefaultParameters(type, parameters);
    for (const auto& [index, value] : settings)
        parameters[index] = value;
    auto effect = CreateBuiltInEffect(type, kRate);
    const uint32_t frames = static_cast<uint32_t>(signal.size() / 2);
    for (uint32_t first = 0; first < frames; first += kBlock)
        effect->Process(parameters, signal.data() + first * 2, std::min(kBlock, frames - first));
    return signal;
}

// The amplitude of one frequency in the left side over frames [first, first + count) (Goertzel's filter).
double Amplitude(const std::vector<float>& stereo, size_t first, size_t count, double hertz)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * hertz / kRate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t f = first; f < first + count; ++f)
    {
        const double s = stereo[f * 2] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / static_cast<double>(count);
}

// The root-mean-square level of both sides over frames [first, first + count).
double Level(const std::vector<float>& stereo, size_t first, size_t count)
{
    double energy = 0.0;
    for (size_t i = first * 2; i < (first + count) * 2 && i < stereo.size(); ++i)
        energy += static_cast<double>(stereo[i]) * stereo[i];
    return std::sqrt(energy / static_cast<double>(count * 2));
}

double Decibels(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

TEST(AudioEffects, FiltersPassTonesOnTheirSideOfTheCutoffAndResonanceRaisesTheCutoff)
{
    struct Case
    {
        int type;
        float cutoff, q;
        double toneHz;
        double lowGain, highGain; // the tone's gain once the filter has settled
    };
    const Case cases[] = {
        {kDSPTypeLowPass, 1000.0f, 1.0f, 100.0, 0.95, 1.05},   // well below: passes
        {kDSPTypeLowPass, 1000.0f, 1.0f, 8000.0, 0.0, 0.02},   // three octaves above: 12 dB an octave
        {kDSPTypeLowPass, 1000.0f, 10.0f, 1000.0, 8.0, 11.0},  // at the cutoff the gain is the Q
        {kDSPTypeLowPass, 22000.0f, 1.0f, 10000.0, 0.95, 1.1}, // the top cutoff passes the whole band
        {kDSPTypeLowPass, 3.0f, 1.0f, 500.0, 0.0, 0.001},      // held at 10 Hz
        {kDSPTypeHighPass, 1000.0f, 1.0f, 100.0, 0.0, 0.02},   {kDSPTypeHighPass, 1000.0f, 1.0f, 8000.0, 0.95, 1.05},
        {kDSPTypeHighPass, 1000.0f, 10.0f, 1000.0, 8.0, 11.0},
    };
    for (const Case& c : cases)
    {
        const std::string what = "type " + std::to_string(c.type) + ", cutoff " + std::to_string(c.cutoff) + ", Q " +
                                 std::to_string(c.q) + ", tone " + std::to_string(c.toneHz);
        const auto out = RunEffect(c.type, {{0, c.cutoff}, {1, c.q}}, StereoTone(c.toneHz, kRate / 2, 0.05f));
        const double gain = Amplitude(out, kRate / 4, kRate / 4, c.toneHz) / 0.05;
        EXPECT_GE(gain, c.lowGain) << what;
        EXPECT_LE(gain, c.highGain) << what;
        EXPECT_FLOAT_EQ(out[kRate / 3 * 2], out[kRate / 3 * 2 + 1]) << "both sides alike: " << what;
    }
}

TEST(AudioEffects, AnEchoRepeatsAnImpulseAfterTheDelayEachTimeTimesTheDecay)
{
    struct Case
    {
        float delayMs, decay, dry, wet;
        size_t delayFrames;
    };
    const Case cases[] = {
        {100.0f, 0.5f, 1.0f, 1.0f, 4410}, {250.0f, 0.25f, 0.5f, 0.8f, 11025},
        {40.0f, 0.0f, 1.0f, 1.0f, 1764}, // no decay: one repeat
        {3.0f, 0.5f, 1.0f, 1.0f, 441},   // held at 10 ms
        {20.0f, 1.0f, 0.0f, 0.5f, 882},  // full decay: it repeats unchanged
    };
    for (const Case& c : cases)
    {
        const std::string what = "delay " + std::to_string(c.delayMs) + " ms, decay " + std::to_string(c.decay);
        const size_t frames = c.delayFrames * 4 + 10;
        const auto out =
            RunEffect(kDSPTypeEcho, {{0, c.delayMs}, {1, c.decay}, {3, c.dry}, {4, c.wet}}, StereoImpulse(frames));
        float expected = c.wet;
        for (size_t f = 0; f < frames; ++f)
        {
            float want = 0.0f;
            if (f == 0)
                want = c.dry;
            else if (f % c.delayFrames == 0)
            {
                want = expected;
                expected *= c.decay;
            }
            ASSERT_NEAR(out[f * 2], want, 1e-6f) << what << ", frame " << f;
            ASSERT_EQ(out[f * 2], out[f * 2 + 1]) << what;
        }
    }
}

TEST(AudioEffects, ChorusTapsSitAtTheDelayAndTheirSweepBendsThePitchAtTheRate)
{
    // Without depth each tap is the delay itself: an impulse comes back once, at the three taps' mixes.
    const auto still = RunEffect(kDSPTypeChorus, {{0, 0.5f}, {1, 0.2f}, {2, 0.3f}, {3, 0.1f}, {4, 20.0f}, {6, 0.0f}},
                                 StereoImpulse(2000));
    EXPECT_FLOAT_EQ(still[0], 0.5f);
    EXPECT_NEAR(still[882 * 2], 0.6f, 1e-6f);
    EXPECT_NEAR(Level(still, 1, 881), 0.0, 1e-9);
    EXPECT_NEAR(Level(still, 883, 1000), 0.0, 1e-9);

    // Only the first tap, swept by half the 20 ms delay once a second: a 1 kHz tone comes out lower while
    // the delay grows (the first quarter second) and higher while it shrinks (the third), by the delay's rate
    // of change, 20 ms x 0.5 x 2 pi a second.
    const auto swept =
        RunEffect(kDSPTypeChorus, {{0, 0.0f}, {1, 1.0f}, {2, 0.0f}, {3, 0.0f}, {4, 20.0f}, {5, 1.0f}, {6, 0.5f}},
                  StereoTone(1000.0, kRate, 0.5f));
    const std::vector<float> rising(swept.begin() + kRate / 20 * 2, swept.begin() + kRate / 10 * 2);
    const std::vector<float> falling(swept.begin() + kRate / 2 * 2, swept.begin() + (kRate / 2 + kRate / 20) * 2);
    EXPECT_NEAR(audiotest::MeasureFrequency(rising, 2, 0, kRate), 1000.0 * (1.0 - 0.02 * M_PI), 15.0);
    EXPECT_NEAR(audiotest::MeasureFrequency(falling, 2, 0, kRate), 1000.0 * (1.0 + 0.02 * M_PI), 15.0);

    // The defaults mix the dry sound with three taps.
    const auto defaults = RunEffect(kDSPTypeChorus, {}, StereoTone(440.0, kRate / 4, 0.3f));
    EXPECT_GT(Amplitude(defaults, kRate / 8, kRate / 8, 440.0), 0.1);
}

TEST(AudioEffects, DistortionLeavesLevelZeroAloneAndShapesQuietTonesLouderAndRicherUpToFullScale)
{
    struct Case
    {
        float level;
        double lowGain, highGain; // of the 200 Hz fundamental
        double thirdHarmonicAtLeast, thirdHarmonicAtMost;
    };
    const Case cases[] = {
        {0.0f, 0.999, 1.001, 0.0, 1e-6},
        {0.5f, 2.2, 3.0, 0.02, 0.3},
        {0.9f, 5.0, 9.0, 0.1, 0.6},
        {2.0f, 5.0, 60.0, 0.1, 0.6}, // held at the top level
    };
    for (const Case& c : cases)
    {
        const auto out = RunEffect(kDSPTypeDistortion, {{0, c.level}}, StereoTone(200.0, kRate / 10, 0.1f));
        const double fundamental = Amplitude(out, 0, kRate / 10, 200.0);
        EXPECT_GE(fundamental / 0.1, c.lowGain) << c.level;
        EXPECT_LE(fundamental / 0.1, c.highGain) << c.level;
        const double third = Amplitude(out, 0, kRate / 10, 600.0) / fundamental;
        EXPECT_GE(third, c.thirdHarmonicAtLeast) << c.level;
        EXPECT_LE(third, c.thirdHarmonicAtMost) << c.level;
        float peak = 0.0f;
        for (float sample : out)
            peak = std::max(peak, std::fabs(sample));
        EXPECT_LE(peak, 1.0f) << c.level;
    }
}

TEST(AudioEffects, TheSFXReverbDelaysItsReflectionsAndTailAndDecaysAtItsDecayTime)
{
    // The unit's defaults have no room: the sound passes as it is.
    const auto tone = StereoTone(300.0, 4096, 0.4f);
    EXPECT_EQ(RunEffect(kDSPTypeSFXReverb, {}, tone), tone);

    // Early reflections only: nothing before the reflections delay, the first one at it.
    const auto early = RunEffect(kDSPTypeSFXReverb, {{0, -10000.0f}, {1, 0.0f}, {5, 0.0f}, {6, 0.05f}, {7, -10000.0f}},
                                 StereoImpulse(4410));
    EXPECT_EQ(Level(early, 0, 2205), 0.0);
    EXPECT_GT(std::fabs(early[2205 * 2]), 0.3f);

    // The late tail only, after the reflections and reverb delays: it falls by 60 dB over the decay time
    // (held against the level half a second later), longer decays ringing longer.
    struct Case
    {
        float decay;
        double dropLow, dropHigh; // dB over the half second
    };
    const Case cases[] = {{0.5f, 45.0, 80.0}, {1.0f, 24.0, 40.0}, {4.0f, 4.0, 12.0}};
    for (const Case& c : cases)
    {
        const auto late = RunEffect(
            kDSPTypeSFXReverb, {{0, -10000.0f}, {1, 0.0f}, {3, c.decay}, {4, 1.0f}, {6, 0.01f}, {7, 0.0f}, {8, 0.02f}},
            StereoImpulse(kRate));
        EXPECT_EQ(Level(late, 0, 1323), 0.0) << c.decay;
        const double first = Level(late, kRate / 10, kRate / 10);
        const double second = Level(late, kRate * 6 / 10, kRate / 10);
        EXPECT_GT(first, 1e-4) << c.decay;
        const double drop = Decibels(first / second);
        EXPECT_GE(drop, c.dropLow) << c.decay;
        EXPECT_LE(drop, c.dropHigh) << c.decay;
    }

    // A lower HF decay ratio darkens the tail: an 8 kHz tone's tail falls faster than a 200 Hz one's.
    const auto tail = [](double hertz)
    {
        auto signal = StereoTone(hertz, kRate, 0.3f);
        std::fill(signal.begin() + kRate / 5 * 2, signal.end(), 0.0f);
        const auto out =
            RunEffect(kDSPTypeSFXReverb, {{0, -10000.0f}, {1, 0.0f}, {3, 2.0f}, {4, 0.1f}, {7, 0.0f}}, signal);
        return Level(out, kRate * 3 / 5, kRate / 5) / Level(out, kRate / 5, kRate / 5);
    };
    EXPECT_LT(tail(8000.0), 0.2 * tail(200.0));
}

class KitEffectsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(kit.SystemCreate(&system), kResultOK);
        ASSERT_EQ(kit.SystemInit(system, 32, 0, nullptr), kResultOK);
        ASSERT_TRUE(kit.IsOnNullOutput());
    }

    // A mono float sound of the frames, played at once (3D when asked, with the channel out).
    ChannelHandle Play(const std::vector<float>& frames, bool threeD = false)
    {
        const auto file = audiotest::MakeWAV(frames, kFormatPCMFloat, 1, kRate);
        CreateSoundExInfo info;
        info.length = static_cast<unsigned int>(file.size());
        SoundHandle sound;
        EXPECT_EQ(kit.SystemCreateSound(system, reinterpret_cast<const char*>(file.data()),
                                        kModeOpenMemory | (threeD ? kMode3D : kMode2D), &info, &sound),
                  kResultOK);
        ChannelHandle channel;
        EXPECT_EQ(kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel), kResultOK);
        return channel;
    }

    std::vector<float> Mix(uint32_t frames)
    {
        kit.AdvanceNullOutput(frames);
        return kit.TakeMixedSamples();
    }

    SoftwareAudioKit kit{SoftwareAudioKit::Output::NullOnly};
    SystemHandle system;
};

TEST_F(KitEffectsTest, ABuiltInUnitInAGroupsChainProcessesWhatTheGroupMixesUnlessBypassed)
{
    ChannelGroupHandle group, master;
    ASSERT_EQ(kit.SystemCreateChannelGroup(system, "Wet Group", &group), kResultOK);
    ASSERT_EQ(kit.SystemGetMasterChannelGroup(system, &master), kResultOK);
    ASSERT_EQ(kit.ChannelGroupAddGroup(master, group), kResultOK);
    DSPHandle lowPass;
    ASSERT_EQ(kit.SystemCreateDSPByType(system, kDSPTypeLowPass, &lowPass), kResultOK);
    float cutoff = 0.0f;
    ASSERT_EQ(kit.DSPGetParameter(lowPass, 0, &cutoff), kResultOK);
    EXPECT_FLOAT_EQ(cutoff, 5000.0f) << "a new unit starts with the kit's defaults";
    ASSERT_EQ(kit.DSPSetParameter(lowPass, 0, 500.0f), kResultOK);
    ASSERT_EQ(kit.ChannelGroupAddDSP(group, lowPass), kResultOK);
    const ChannelHandle channel = Play(audiotest::SineFrames(6000, kRate, kRate, 0.5f));
    ASSERT_EQ(kit.ChannelSetChannelGroup(channel, group), kResultOK);
    const auto filtered = Mix(kRate / 4);
    EXPECT_LT(Amplitude(filtered, kRate / 8, kRate / 8, 6000.0), 0.01);
    ASSERT_EQ(kit.DSPSetBypass(lowPass, true), kResultOK);
    const auto bypassed = Mix(kRate / 4);
    EXPECT_NEAR(Amplitude(bypassed, kRate / 8, kRate / 8, 6000.0), 0.5, 0.02);

    // An echo's repeats go on after the channel has ended.
    DSPHandle echo;
    ASSERT_EQ(kit.SystemCreateDSPByType(system, kDSPTypeEcho, &echo), kResultOK);
    ASSERT_EQ(kit.DSPSetParameter(echo, 0, 100.0f), kResultOK);
    ASSERT_EQ(kit.DSPSetParameter(echo, 3, 0.0f), kResultOK);
    ASSERT_EQ(kit.ChannelGroupAddDSP(group, echo), kResultOK);
    ASSERT_EQ(kit.ChannelStop(channel), kResultOK);
    Mix(kBlock);
    const ChannelHandle click = Play(std::vector<float>(4, 0.5f));
    ASSERT_EQ(kit.ChannelSetChannelGroup(click, group), kResultOK);
    const auto repeats = Mix(kRate / 2);
    bool playing = true;
    EXPECT_EQ(kit.ChannelIsPlaying(click, &playing), kResultInvalidHandle) << "the click has ended";
    EXPECT_EQ(Level(repeats, 0, 4400), 0.0) << "no dry sound";
    EXPECT_NEAR(repeats[4410 * 2], 0.5f, 1e-5f);
    EXPECT_NEAR(repeats[8820 * 2], 0.25f, 1e-5f);
    EXPECT_NEAR(repeats[13230 * 2], 0.125f, 1e-5f);
}

TEST_F(KitEffectsTest, AZonesReverbIsHeardFullyWithinItsMinimumDistanceFadingToNothingAtItsMaximum)
{
    ReverbHandle reverb;
    ASSERT_EQ(kit.SystemCreateReverb(system, &reverb), kResultOK);
    ReverbProperties hall; // the kit's generic room, with a louder tail
    hall.reverb = 1000;
    hall.decayTime = 2.0f;
    ASSERT_EQ(kit.ReverbSetProperties(reverb, &hall), kResultOK);
    const Vector zone{10.0f, 0.0f, 0.0f};
    ASSERT_EQ(kit.ReverbSet3DAttributes(reverb, &zone, 4.0f, 12.0f), kResultOK);
    ASSERT_EQ(kit.ReverbSetActive(reverb, true), kResultOK);

    // A 50 ms burst, then what rings on after it: the room's level against the level with the listener in
    // the zone's middle.
    const auto ring = [&](float listenerX, int sendRoom)
    {
        const Vector listener{listenerX, 0.0f, 0.0f};
        EXPECT_EQ(kit.SystemSet3DListenerAttributes(system, 0, &listener, nullptr, nullptr, nullptr), kResultOK);
        const ChannelHandle channel = Play(audiotest::SineFrames(700, kRate, kRate / 20, 0.5f));
        ChannelReverbProperties send;
        send.room = sendRoom;
        EXPECT_EQ(kit.ChannelSetReverbProperties(channel, &send), kResultOK);
        const auto out = Mix(kRate / 2);
        // Let the tail die away before the next case.
        const Vector away{1000.0f, 0.0f, 0.0f};
        kit.SystemSet3DListenerAttributes(system, 0, &away, nullptr, nullptr, nullptr);
        Mix(kBlock);
        return Level(out, kRate / 10, kRate / 5);
    };
    const double full = ring(10.0f, 0);
    ASSERT_GT(full, 0.005);
    struct Case
    {
        float listenerX;
        int sendRoom;
        double share;
    };
    const Case cases[] = {
        {13.0f, 0, 1.0},       // 3 m off: within the minimum distance
        {18.0f, 0, 0.5},       // 8 m: half way from the minimum to the maximum
        {0.0f, 0, 0.25},       // 10 m
        {23.0f, 0, 0.0},       // 13 m: beyond the maximum
        {10.0f, -10000, 0.0},  // the channel's send muted (a source bypassing the zones)
        {10.0f, -600, 0.5012}, // -6 dB of send
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ring(c.listenerX, c.sendRoom) / full, c.share, 0.01)
            << "listener at " << c.listenerX << ", send " << c.sendRoom;

    // An inactive zone or one whose room is off is silent; the dry sound stays as it was.
    ASSERT_EQ(kit.ReverbSetActive(reverb, false), kResultOK);
    EXPECT_EQ(ring(10.0f, 0), 0.0);
    ASSERT_EQ(kit.ReverbSetActive(reverb, true), kResultOK);
    ReverbProperties off = hall;
    off.room = -10000;
    ASSERT_EQ(kit.ReverbSetProperties(reverb, &off), kResultOK);
    EXPECT_EQ(ring(10.0f, 0), 0.0);
}
} // namespace effectstest
