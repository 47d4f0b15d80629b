#include "Runtime/Audio/AudioClassRegistrations.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

void ProvideAudioClassRegistrations()
{
    ProvideClassRegistration(AudioManager::kClassID, &AudioManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AudioClip::kClassID, &AudioClip::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AudioBehaviour::kClassID, &AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AudioSource::kClassID, &AudioSource::RegisterClass, &AudioSource::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(AudioListener::kClassID, &AudioListener::RegisterClass, &AudioListener::InitializeClass,
                             nullptr, nullptr);
    ProvideClassRegistration(AudioFilter::kClassID, &AudioFilter::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AudioLowPassFilter::kClassID, &AudioLowPassFilter::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(AudioHighPassFilter::kClassID, &AudioHighPassFilter::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(AudioEchoFilter::kClassID, &AudioEchoFilter::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AudioDistortionFilter::kClassID, &AudioDistortionFilter::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(AudioChorusFilter::kClassID, &AudioChorusFilter::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AudioReverbFilter::kClassID, &AudioReverbFilter::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AudioReverbZone::kClassID, &AudioReverbZone::RegisterClass, nullptr, nullptr, nullptr);
}
