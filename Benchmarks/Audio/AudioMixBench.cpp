// The software kit's mixer against a plain loop in the same run: 32 playing 16-bit mono PCM voices mixed to
// 44.1 kHz stereo float for 10 s of output, in blocks of the kit's default length into one buffer. The
// baseline converts and sums the same samples into the same buffer with nothing else. Compare BM_KitMix32Voices
// with BM_PlainConvertAndSum32Voices: the ratio of their times is the figure of interest (goal: at most 2).

#include "Platform/Audio/SoftwareAudioKit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kVoices = 32;
constexpr int kRate = audiokit::SoftwareAudioKit::kOutputRate;
constexpr int kFrames = kRate * 10;
constexpr int kBlock = 1024;

std::vector<std::vector<int16_t>> MakeVoices()
{
    std::vector<std::vector<int16_t>> voices(kVoices, std::vector<int16_t>(kFrames));
    for (int v = 0; v < kVoices; ++v)
        for (int i = 0; i < kFrames; ++i)
            voices[v][i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * (110.0 + 20.0 * v) * i / kRate));
    return voices;
}

const std::vector<std::vector<int16_t>>& Voices()
{
    static const std::vector<std::vector<int16_t>> voices = MakeVoices();
    return voices;
}

void BM_KitMix32Voices(benchmark::State& state)
{
    using namespace audiokit;
    SoftwareAudioKit kit(SoftwareAudioKit::Output::NullOnly);
    SystemHandle system;
    kit.SystemCreate(&system);
    kit.SystemInit(system, kVoices, 0, nullptr);
    std::vector<SoundHandle> sounds;
    for (const auto& samples : Voices())
    {
        CreateSoundExInfo info;
        info.length = static_cast<unsigned int>(samples.size() * sizeof(int16_t));
        info.numChannels = 1;
        info.defaultFrequency = kRate;
        info.format = kFormatPCM16;
        SoundHandle sound;
        kit.SystemCreateSound(system, reinterpret_cast<const char*>(samples.data()), kModeOpenMemory | kModeOpenRaw,
                              &info, &sound);
        sounds.push_back(sound);
    }
    std::vector<float> buffer(static_cast<size_t>(kBlock) * 2);
    for (auto _ : state)
    {
        for (SoundHandle sound : sounds)
        {
            ChannelHandle channel;
            kit.SystemPlaySound(system, kFreeChannel, sound, false, &channel);
        }
        for (int done = 0; done < kFrames; done += kBlock)
        {
            kit.MixInto(buffer.data(), static_cast<uint32_t>(std::min(kBlock, kFrames - done)));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFrames) * kVoices);
}
BENCHMARK(BM_KitMix32Voices)->Unit(benchmark::kMillisecond);

void BM_PlainConvertAndSum32Voices(benchmark::State& state)
{
    std::vector<float> buffer(static_cast<size_t>(kBlock) * 2);
    const auto& voices = Voices();
    for (auto _ : state)
    {
        for (int done = 0; done < kFrames; done += kBlock)
        {
            const int count = std::min(kBlock, kFrames - done);
            std::memset(buffer.data(), 0, buffer.size() * sizeof(float));
            for (const auto& voice : voices)
            {
                const int16_t* source = voice.data() + done;
                for (int i = 0; i < count; ++i)
                {
                    const float value = source[i] * (1.0f / 32768.0f);
                    buffer[2 * i] += value;
                    buffer[2 * i + 1] += value;
                }
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFrames) * kVoices);
}
BENCHMARK(BM_PlainConvertAndSum32Voices)->Unit(benchmark::kMillisecond);
} // namespace
