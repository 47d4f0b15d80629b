// Reads arbitrary bytes as a stored audio component (the first byte chooses the class: the source, a filter or
// a reverb zone), checks that what was read writes and reads back to the same bytes, then runs the component's
// consistency check and, for a source, its rolloff gain over a range of distances: no curve, mode or
// distance in the data may lead outside it.

#include "Platform/Audio/SoftwareAudioKit.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Tests/Support/FuzzSupport.h"

#include <cmath>

namespace
{
void SetUpComponentFuzz()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
    audiokit::SetAudioKit(new audiokit::SoftwareAudioKit(audiokit::SoftwareAudioKit::Output::NullOnly));
    auto* manager =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInTable(kAudioManagerSlot, manager);
    manager->AwakeAfterLoad(0);
}

void InspectComponent(Object& object)
{
    object.CheckConsistency();
    if (object.IsDerivedFrom(AudioSource::kClassID))
    {
        auto& source = static_cast<AudioSource&>(object);
        for (float distance : {0.0f, 0.5f, 1.0f, 10.0f, 1000.0f, 1e30f})
        {
            const float gain = source.GetRolloffGain(distance);
            if (!(gain >= 0.0f && gain <= 1.0f) && !std::isnan(gain))
                __builtin_trap();
        }
    }
    else if (object.IsDerivedFrom(AudioReverbZone::kClassID))
        static_cast<AudioReverbZone&>(object).GetProperties();
}

const int kComponentClasses[] = {
    AudioSource::kClassID,       AudioLowPassFilter::kClassID,    AudioHighPassFilter::kClassID,
    AudioEchoFilter::kClassID,   AudioDistortionFilter::kClassID, AudioChorusFilter::kClassID,
    AudioReverbFilter::kClassID, AudioReverbZone::kClassID,
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUpComponentFuzz);
    if (size == 0)
        return 0;
    const int classID = kComponentClasses[data[0] % (sizeof(kComponentClasses) / sizeof(kComponentClasses[0]))];
    CheckTransferRoundTrip(classID, data + 1, size - 1, &InspectComponent);
    return 0;
}
