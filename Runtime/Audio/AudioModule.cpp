/*
 * Forwards the engine's audio calls to the audio manager, the clips, the video textures and the
 * script filters, and keeps no state except the one AudioModule behind the IAudio slot. Calls
 * meant for the manager look it up anew and do nothing while its slot is empty, so they may come
 * before a manager exists. Both clip makers share one helper that produces and resets the object,
 * then lets the caller's lambda fill it. At start-up the classes are registered before the module
 * is published.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClassRegistrations.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/VideoTextureRegistry.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Mono/AudioCustomFilter.h"

#include <cstring>
#include <memory>

using namespace audiokit;

namespace
{
// A new registered clip, reset; destroyed (null) when init fails on it.
template <class Init> AudioClip* MakeAudioModuleClip(Init init)
{
    Object* object = Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    // Reset comes before init, so that the defaults cannot overwrite what init sets on the clip.
    object->Reset();
    auto* clip = static_cast<AudioClip*>(object);
    if (!init(*clip))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

// The holder is a function-local static, built on first use, so it exists however early the module
// is installed.
std::unique_ptr<AudioModule>& AudioModuleInstance()
{
    static std::unique_ptr<AudioModule> module;
    return module;
}
} // namespace

void AudioModule::SetAudioPaused(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(paused);
}

void AudioModule::FixedUpdateAudio()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::UpdateAudio()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
}

void AudioModule::StopVideoTextures()
{
    StopAllVideoTextures();
}

void AudioModule::UpdateVideoTextures()
{
    UpdateAllVideoTextures();
}

void AudioModule::PauseVideoTextures()
{
    PauseAllVideoTextures();
}

AudioClip* AudioModule::CreateAudioClipFromStream(WWW* download, bool is3D, bool streamWhileLoading, int type)
{
    return MakeAudioModuleClip(
        [&](AudioClip& clip)
        {
            // InitStream takes no 3D argument, so the flag has to be on the clip before the call.
            clip.Set3D(is3D);
            return clip.InitStream(download, streamWhileLoading, type);
        });
}

AudioClip* AudioModule::CreateAudioClipFromMovie(const MovieAudioData& movie)
{
    return MakeAudioModuleClip(
        [&](AudioClip& clip)
        {
            clip.SetName(PathLastComponent(movie.path != nullptr ? movie.path : "").c_str());
            return clip.InitFromMemory(movie.data, movie.size, false, false, AudioClip::kCompressedInMemory,
                                       kSoundTypeOggVorbis, kFormatPCM16);
        });
}

bool AudioModule::IsAudioFormatSupported(const char* pathOrExtension)
{
    if (pathOrExtension == nullptr)
        return false;
    const core::string text(pathOrExtension);
    // "music/theme.ogg" has a dot, so its extension is taken from it; "ogg" has none and is used
    // whole.
    const core::string extension = text.find('.') != core::string::npos ? GetPathNameExtension(text) : text;
    return AudioClip::IsFormatSupported(extension.c_str());
}

DSPHandle AudioModule::GetOrCreateCustomFilterDSP(AudioCustomFilter& filter)
{
    return filter.GetOrCreateDSP();
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(MonoBehaviour& behaviour)
{
    return new AudioCustomFilter(behaviour);
}

DSPHandle AudioModule::GetCustomFilterDSP(AudioCustomFilter& filter)
{
    return filter.GetDSP();
}

void AudioModule::SetCustomFilterBypass(DSPHandle dsp, bool bypass)
{
    AudioKit& kit = GetAudioKit();
    // The mixer thread learns the component's state from the filter, not from the component.
    void* userData = nullptr;
    // The DSP's user data is the filter itself. When there is none, only the kit's bypass changes;
    // otherwise a bypass of true also disables the filter.
    if (kit.DSPGetUserData(dsp, &userData) == kResultOK && userData != nullptr)
        static_cast<AudioCustomFilter*>(userData)->SetEnabled(!bypass);
    kit.DSPSetBypass(dsp, bypass);
}

void AudioModule::AwakeAudioManager(int awakeMode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(awakeMode);
}

void RegisterAudioModule()
{
    ProvideAudioClassRegistrations();
    InstallAudioModule();
}

void InstallAudioModule()
{
    std::unique_ptr<AudioModule>& module = AudioModuleInstance();
    // Keeps the old module alive until this function returns. By then SetIAudio has stored the new
    // pointer, so the slot does not point to a deleted module in between.
    std::unique_ptr<AudioModule> previous = std::move(module);
    module = std::make_unique<AudioModule>();
    SetIAudio(module.get());
}
