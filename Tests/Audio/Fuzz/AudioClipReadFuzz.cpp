// Reads arbitrary bytes as a stored audio clip (or the audio manager: the first byte chooses), checks that
// what was read writes and reads back to the same bytes, and for a clip loads its data into the kit (null
// output), plays it and reads its samples back: no count, size or format in the data may lead outside it.
// A clip read as from a file with a streamed resource image (a small WAV file written at start) streams from
// whatever span of that file its bytes name, once the span is checked. Bytes taken as a download play as a
// download clip: a sample once all have arrived, or a stream that starts while only some have.

#include "Platform/Audio/SoftwareAudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Tests/Support/FedDownload.h"
#include "Tests/Support/FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
audiokit::SoftwareAudioKit* g_Kit = nullptr;
std::string g_ResourcePath;

// A mono 16-bit WAV of 2000 frames after 64 bytes of filler.
void WriteResourceFile()
{
    char name[] = "/tmp/zorva-fuzz-clip-resS-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return;
    close(fd);
    g_ResourcePath = name;
    std::vector<uint8_t> bytes(64, 0);
    auto put = [&bytes](uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const uint32_t frames = 2000;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 2, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i)
        put(static_cast<uint32_t>(static_cast<int16_t>(8000.0 * std::sin(0.06 * i))), 2);
    if (FILE* file = std::fopen(name, "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void SetUp()
{
    StartRuntime();
    downloadtest::InstallFedDownloads();
    ShellRegisterClasses();
    RunClassRegistrations();
    g_Kit = new audiokit::SoftwareAudioKit(audiokit::SoftwareAudioKit::Output::NullOnly);
    audiokit::SetAudioKit(g_Kit);
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInTable(kAudioManagerSlot, manager);
    manager->AwakeAfterLoad(0);
    WriteResourceFile();
}

void InspectClip(Object& object)
{
    AudioClip& clip = static_cast<AudioClip&>(object);
    if (!clip.LoadSound())
        return;
    const uint32_t samples = clip.GetSampleCount();
    if (samples > 0 && !clip.IsStream() && clip.GetChannelCount() > 0)
    {
        const int count = static_cast<int>(std::min<uint32_t>(samples, 4096));
        std::vector<float> data(static_cast<size_t>(count) * clip.GetChannelCount());
        clip.GetData(data.data(), count, 0);
        clip.SetData(data.data(), count, 0);
    }
    const audiokit::ChannelHandle channel = clip.CreateChannel();
    if (channel)
        g_Kit->ChannelSetPaused(channel, false);
    g_Kit->AdvanceNullOutput(512);
    g_Kit->TakeMixedSamples();
    clip.Unload();
}
void ReadClipWithStreamedImage(const uint8_t* data, size_t size)
{
    SerializationBuffer input;
    input.assign(data, data + size);
    ResourceImage streamed(core::string(g_ResourcePath.c_str()), true);
    ResourceImage* images[CachedStreamReader::kResourceImageCount] = {nullptr, nullptr, &streamed};
    Object* clip = Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    MemoryCacheReader reader(input);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, input.size());
    transfer.GetCachedReader().SetResourceImages(images);
    clip->TransferRead(transfer);
    transfer.GetCachedReader().End();
    InspectClip(*clip);
    DestroySingleObject(clip);
}
// The bytes (a WAV file's, or anything) arrive as a download; a streamed clip starts playing after the first
// part and goes on as the rest arrives.
void PlayAsDownload(const uint8_t* data, size_t size, bool stream, bool raw)
{
    auto* download = static_cast<downloadtest::FedDownload*>(
        WWW::Create("http://fuzz/clip.wav", nullptr, -1, WWWHeaderMap(), false, 0, 0));
    const size_t first = stream ? size / 2 : size;
    download->Receive(data, first);
    if (!stream)
        download->EndTransfer();
    auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->Set3D(false);
    if (raw)
    {
        clip->m_Format = audiokit::kFormatPCM16;
        clip->m_Channels = 2;
        clip->m_Frequency = 22050;
    }
    if (clip->InitStream(download, stream, raw ? audiokit::kSoundTypeRaw : 0) && clip->IsReadyToPlay())
    {
        const audiokit::ChannelHandle channel = clip->CreateChannel();
        if (channel)
            g_Kit->ChannelSetPaused(channel, false);
        g_Kit->AdvanceNullOutput(2048);
        download->Receive(data + first, size - first);
        download->EndTransfer();
        g_Kit->AdvanceNullOutput(4096);
        g_Kit->TakeMixedSamples();
    }
    DestroySingleObject(clip);
    download->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size == 0)
        return 0;
    if (data[0] & 1)
        CheckTransferRoundTrip(AudioManager::kClassID, data + 1, size - 1);
    else if (data[0] & 2)
        ReadClipWithStreamedImage(data + 1, size - 1);
    else if (data[0] & 4)
        PlayAsDownload(data + 1, size - 1, (data[0] & 8) != 0, (data[0] & 16) != 0);
    else
        CheckTransferRoundTrip(AudioClip::kClassID, data + 1, size - 1, &InspectClip);
    return 0;
}
