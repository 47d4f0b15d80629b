// The kit's readers of sound files over arbitrary bytes: the WAV and Ogg Vorbis decoders and the kit's
// open-memory sound creation must never read outside the data, and whatever they accept must hold whole
// frames of a known format.

#include "Platform/Audio/AudioDecoders.h"
#include "Platform/Audio/SoftwareAudioKit.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void CheckDecoded(int result, const audiokit::DecodedAudio& audio)
{
    if (result != audiokit::kResultOK)
        return;
    const int sampleBytes = audiokit::BytesPerSample(audio.format);
    if (sampleBytes == 0 || audio.channels <= 0 || audio.samples.size() % (sampleBytes * audio.channels) != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    audiokit::DecodedAudio wav;
    CheckDecoded(audiokit::DecodeWAV(data, size, wav), wav);
    audiokit::DecodedAudio ogg;
    CheckDecoded(audiokit::DecodeOggVorbis(data, size, ogg), ogg);

    static audiokit::SoftwareAudioKit kit(audiokit::SoftwareAudioKit::Output::NullOnly);
    static audiokit::SystemHandle system;
    if (!system)
    {
        kit.SystemCreate(&system);
        kit.SystemInit(system, 8, 0, nullptr);
    }
    audiokit::CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(size);
    audiokit::SoundHandle sound;
    if (kit.SystemCreateSound(system, reinterpret_cast<const char*>(data),
                              audiokit::kModeOpenMemory | audiokit::kModeLoopOff, &info, &sound) == audiokit::kResultOK)
    {
        audiokit::ChannelHandle channel;
        kit.SystemPlaySound(system, audiokit::kFreeChannel, sound, false, &channel);
        kit.AdvanceNullOutput(256);
        kit.TakeMixedSamples();
        kit.SoundRelease(sound);
    }
    return 0;
}
