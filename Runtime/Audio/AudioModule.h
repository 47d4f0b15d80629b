#pragma once
// The audio module: registers the audio classes and publishes the IAudio object the player, the engine pause,
// the download code and the script components call.

#include "Runtime/Core/Modules/ModuleInterfaces.h"

class AudioModule : public IAudio
{
  public:
    void SetAudioPaused(bool paused) override;
    void FixedUpdateAudio() override;
    void UpdateAudio() override;
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    AudioClip* CreateAudioClipFromStream(WWW* download, bool is3D, bool streamWhileLoading, int type) override;
    AudioClip* CreateAudioClipFromMovie(const MovieAudioData& movie) override;
    bool IsAudioFormatSupported(const char* pathOrExtension) override;
    audiokit::DSPHandle GetOrCreateCustomFilterDSP(AudioCustomFilter& filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour& behaviour) override;
    audiokit::DSPHandle GetCustomFilterDSP(AudioCustomFilter& filter) override;
    void SetCustomFilterBypass(audiokit::DSPHandle dsp, bool bypass) override;
    void AwakeAudioManager(int awakeMode) override;
};

// The engine's module start-up: the class-registration entry (ProvideAudioClassRegistrations) and the IAudio
// slot set to a new AudioModule (the one made before, if any, is deleted).
void RegisterAudioModule();
// The IAudio slot part of RegisterAudioModule (the player offers the classes with the shell's list).
void InstallAudioModule();
