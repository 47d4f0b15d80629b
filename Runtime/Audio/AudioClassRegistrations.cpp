/*
 * Registers the audio classes in a fixed order of class IDs that is kept apart from the table
 * holding each class's functions. ProvideAudioClassRegistrations walks the order and looks each ID
 * up in the table, so the order of the table's own rows has no effect. An ID without a row is
 * passed over silently.
 */
#include "Runtime/Audio/AudioClassRegistrations.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

// The array's length comes from the header's count, so an added ID needs the count raised too;
// with too few IDs the remaining places would be filled with 0.
const int kAudioModuleClassOrder[kAudioModuleClassCount] = {11,  81,  82,  83,  180, 164, 165,
                                                            166, 167, 168, 169, 170, 181, 158};

namespace
{
struct AudioClassEntry
{
    int classID;
    ClassRegistrationFunction registerClass;
    // Null where a class has no step of its own beyond registration.
    ClassRegistrationFunction initialize;
};

// Built classes only; the list above says where each goes.
const AudioClassEntry kAudioClassEntries[] = {
    {AudioManager::kClassID, &AudioManager::RegisterClass, nullptr},
    {AudioListener::kClassID, &AudioListener::RegisterClass, &AudioListener::InitializeClass},
    {AudioSource::kClassID, &AudioSource::RegisterClass, &AudioSource::InitializeClass},
    {AudioClip::kClassID, &AudioClip::RegisterClass, nullptr},
    {AudioBehaviour::kClassID, &AudioBehaviour::RegisterClass, nullptr},
    {AudioReverbFilter::kClassID, &AudioReverbFilter::RegisterClass, nullptr},
    {AudioHighPassFilter::kClassID, &AudioHighPassFilter::RegisterClass, nullptr},
    {AudioChorusFilter::kClassID, &AudioChorusFilter::RegisterClass, nullptr},
    {AudioReverbZone::kClassID, &AudioReverbZone::RegisterClass, nullptr},
    {AudioEchoFilter::kClassID, &AudioEchoFilter::RegisterClass, nullptr},
    {AudioLowPassFilter::kClassID, &AudioLowPassFilter::RegisterClass, nullptr},
    {AudioDistortionFilter::kClassID, &AudioDistortionFilter::RegisterClass, nullptr},
    {AudioFilter::kClassID, &AudioFilter::RegisterClass, nullptr},
    {WebCamTexture::kClassID, &WebCamTexture::RegisterClass, nullptr},
};
} // namespace

void ProvideAudioClassRegistrations()
{
    // The scan does not stop at a match, so each class ID must have a single row; a second row
    // would be offered as well.
    for (int classID : kAudioModuleClassOrder)
        for (const AudioClassEntry& entry : kAudioClassEntries)
            if (entry.classID == classID)
                ProvideClassRegistration(entry.classID, entry.registerClass, entry.initialize, nullptr, nullptr);
}
