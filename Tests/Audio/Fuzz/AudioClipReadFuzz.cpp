// Reads arbitrary bytes as a stored audio clip (or the audio manager: the first byte chooses), checks that
// what was read writes and reads back to the same bytes, and for a clip loads its data into the kit (null
// output), plays it and reads its samples back: no count, size or format in the data may lead outside it.

#include "Platform/Audio/SoftwareAudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Tests/Support/FuzzSupport.h"

#include <vector>

namespace
{
audiokit::SoftwareAudioKit* g_Kit = nullptr;

void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
    g_Kit = new audiokit::SoftwareAudioKit(audiokit::SoftwareAudioKit::Output::NullOnly);
    audiokit::SetAudioKit(g_Kit);
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInTable(kAudioManagerSlot, manager);
    manager->AwakeAfterLoad(0);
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size == 0)
        return 0;
    if (data[0] & 1)
        CheckTransferRoundTrip(AudioManager::kClassID, data + 1, size - 1);
    else
        CheckTransferRoundTrip(AudioClip::kClassID, data + 1, size - 1, &InspectClip);
    return 0;
}
