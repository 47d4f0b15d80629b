/*
 * Gives every override here an empty body or a neutral result, so a double only writes the calls
 * its test cares about. Code under test sees audio that makes no clips or filters and supports no
 * format.
 */
#pragma once
// An audio module that does nothing: test doubles of IAudio derive from it and override what they record.

#include "Runtime/Core/Modules/ModuleInterfaces.h"

class IdleAudioModule : public IAudio
{
  public:
    void SetAudioPaused(bool) override {}
    void FixedUpdateAudio() override {}
    void UpdateAudio() override {}
    void StopVideoTextures() override {}
    void UpdateVideoTextures() override {}
    void PauseVideoTextures() override {}
    AudioClip* CreateAudioClipFromStream(WWW*, bool, bool, int) override { return nullptr; }
    AudioClip* CreateAudioClipFromMovie(const MovieAudioData&) override { return nullptr; }
    bool IsAudioFormatSupported(const char*) override { return false; }
    // The empty braces return a value-initialised handle, as no DSP is ever made here.
    audiokit::DSPHandle GetOrCreateCustomFilterDSP(AudioCustomFilter&) override { return {}; }
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour&) override { return nullptr; }
    audiokit::DSPHandle GetCustomFilterDSP(AudioCustomFilter&) override { return {}; }
    void SetCustomFilterBypass(audiokit::DSPHandle, bool) override {}
    void AwakeAudioManager(int) override {}
};
