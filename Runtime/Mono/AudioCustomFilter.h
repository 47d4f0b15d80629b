#pragma once
// AudioCustomFilter: the companion of a script component whose class has "OnAudioFilterRead". It owns a kit
// DSP unit whose read callback, on the kit's mixer thread, hands each mixed block to the script and takes the
// script's samples back. The script component owns it; the audio module makes it (IAudio
// CreateAudioCustomFilter) and defines its operations, which is why the destructor is virtual: the component
// deletes it without linking the audio module.
//
// The mixer thread reads only what is fixed before the unit exists (the runtime context, the script object,
// its method, the component's instance ID, the manager's script buffers) and the atomic enabled and busy flags;
// everything else is main thread state.

#include "Platform/Audio/AudioKit.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <atomic>

class AudioSource;
struct AudioScriptBuffers;
class MonoBehaviour;

class AudioCustomFilter
{
  public:
    // Remembers the creating thread's runtime context and the component's script method, then creates the
    // unit (bypassed).
    explicit AudioCustomFilter(MonoBehaviour& behaviour);
    // ReleaseDSP.
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The kit's create-DSP operation (read callback, this as user data), set bypassed; a failure is reported
    // with the kit's text.
    void CreateDSP();
    // The unit, made again when the kit lost it (a kit reload releases every unit).
    audiokit::DSPHandle GetOrCreateDSP();
    // Stops a source that plays this filter as its voice (one-shots included), then releases the unit.
    void ReleaseDSP();
    audiokit::DSPHandle GetDSP() const { return m_DSP; }
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    // The source playing this filter as its voice (main thread), or null.
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    // The component's enabled state as the mixer thread sees it (set with the unit's bypass).
    void SetEnabled(bool enabled) { m_Enabled.store(enabled, std::memory_order_release); }
    bool IsBusy() const { return m_Busy.load(std::memory_order_acquire); }

    // The unit's read callback.
    static int ReadCallback(audiokit::DSPHandle dsp, float* in, float* out, unsigned int length, int inChannels,
                            int outChannels);

  private:
    scripthost::Domain* m_Domain = nullptr;
    audiokit::DSPHandle m_DSP;
    MonoBehaviour* m_Behaviour = nullptr;
    std::atomic<bool> m_Busy{false};
    AudioSource* m_PlayingSource = nullptr;
    std::atomic<bool> m_Enabled{false};
    ScriptingObjectPtr m_ScriptObject = nullptr;
    ScriptingMethodPtr m_Method = nullptr;
    int m_InstanceID = 0;
    AudioScriptBuffers* m_Buffers = nullptr;
};
