// The kit's readers of sound files over arbitrary bytes: the WAV and Ogg Vorbis decoders and the kit's
// open-memory sound creation must never read outside the data, and whatever they accept must hold whole
// frames of a known format. The same bytes also arrive as a user file, half of them before the stream opens:
// the header parser and the stream's reads must stay inside what has arrived.

#include "Platform/Audio/AudioDecoders.h"
#include "Platform/Audio/SoftwareAudioKit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
struct FuzzFile
{
    const uint8_t* data;
    size_t size;
    size_t arrived;
    size_t position;
};

audiokit::CreateSoundExInfo FuzzFileInfo(FuzzFile& file)
{
    audiokit::CreateSoundExInfo info;
    info.userData = &file;
    info.decodeBufferSize = 1000;
    info.format = audiokit::kFormatPCM24;
    info.numChannels = 3;
    info.defaultFrequency = 11025;
    info.userOpen = [](const char*, int, unsigned int* size, void** handle, void** userData) -> int
    {
        auto* f = static_cast<FuzzFile*>(*userData);
        if (f->arrived == 0)
            return audiokit::kResultNotReady;
        f->position = 0;
        *size = (f->size & 1) != 0 ? 0xFFFFFFFFu : static_cast<unsigned int>(f->size);
        *handle = f;
        return audiokit::kResultOK;
    };
    info.userClose = [](void*, void*) -> int { return audiokit::kResultOK; };
    info.userRead = [](void* handle, void* buffer, unsigned int size, unsigned int* got, void*) -> int
    {
        auto* f = static_cast<FuzzFile*>(handle);
        const size_t count = std::min<size_t>(size, f->arrived - std::min(f->arrived, f->position));
        if (count != 0)
            std::memcpy(buffer, f->data + f->position, count);
        f->position += count;
        *got = static_cast<unsigned int>(count);
        return count < size ? audiokit::kResultFileEOF : audiokit::kResultOK;
    };
    info.userSeek = [](void* handle, unsigned int position, void*) -> int
    {
        auto* f = static_cast<FuzzFile*>(handle);
        if (position > f->arrived)
            return audiokit::kResultFileCouldNotSeek;
        f->position = position;
        return audiokit::kResultOK;
    };
    return info;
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

    audiokit::WAVLayout layout;
    if (audiokit::ParseWAVHeader(data, size, layout) == audiokit::kResultOK && layout.dataOffset > size)
        std::abort();
    for (const bool raw : {false, true})
    {
        FuzzFile file{data, size, size / 2, 0};
        audiokit::CreateSoundExInfo fileInfo = FuzzFileInfo(file);
        const uint32_t mode =
            audiokit::kModeCreateStream | audiokit::kModeLoopNormal | (raw ? audiokit::kModeOpenRaw : 0u);
        if (kit.SystemCreateSound(system, "fuzz", mode, &fileInfo, &sound) != audiokit::kResultOK)
            continue;
        audiokit::ChannelHandle channel;
        kit.SystemPlaySound(system, audiokit::kFreeChannel, sound, false, &channel);
        kit.AdvanceNullOutput(512);
        file.arrived = size;
        kit.AdvanceNullOutput(2048);
        kit.TakeMixedSamples();
        kit.SoundRelease(sound);
    }
    return 0;
}
