#pragma once
// The audio classes of the script API module: ZorvaEngine.AudioClip (with the sample-reader and position
// callbacks of clips that scripts make and fill), AudioSource, AudioListener and AudioSettings. Their members
// are the script side: bodies that check and fill in arguments and reach the engine through the internal
// calls bound by name (AudioBindings.h). Float results go through the host's float wrapper.
//
// The audio kit calls the clip's two invoke members by name on its mixer thread while scripts may change
// the callbacks on the main thread: each field holds an immutable callback list that a change replaces with
// one release store, and the invoke members read it with one acquire load.

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptCallbackList.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

namespace scripthost
{
class ModuleBuilder;
}

namespace ZorvaEngine
{
// ZorvaEngine.AudioClip/PCMReaderCallback: fills the float array it is given (interleaved samples).
class PCMReaderCallback : public ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(PCMReaderCallback, scripthost::corlib::MulticastDelegate, "ZorvaEngine",
                       "AudioClip/PCMReaderCallback")
  public:
    using Function = void (*)(ManagedObject* target, ManagedArray* data);
    static PCMReaderCallback* Create(Function function, ManagedObject* target = nullptr);
    // Every callback of the list in order.
    void Invoke(ManagedArray* data);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PCMReaderCallback>& c);
};

// ZorvaEngine.AudioClip/PCMSetPositionCallback: told the new sample position.
class PCMSetPositionCallback : public ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(PCMSetPositionCallback, scripthost::corlib::MulticastDelegate, "ZorvaEngine",
                       "AudioClip/PCMSetPositionCallback")
  public:
    using Function = void (*)(ManagedObject* target, int32_t position);
    static PCMSetPositionCallback* Create(Function function, ManagedObject* target = nullptr);
    void Invoke(int32_t position);
    static void DeclareScriptMembers(scripthost::ClassBuilder<PCMSetPositionCallback>& c);
};

class AudioClip : public Object
{
    ZORVA_SCRIPT_CLASS(AudioClip, Object, "ZorvaEngine", "AudioClip")
  public:
    // After the wrapper fields, in this order; both start empty.
    PCMReaderCallback* m_PCMReaderCallback = nullptr;
    PCMSetPositionCallback* m_PCMSetPositionCallback = nullptr;

    float get_length();
    int32_t get_samples();
    int32_t get_channels();
    int32_t get_frequency();
    bool get_isReadyToPlay();
    // offsetSamples counts sample frames.
    void GetData(ManagedArray* data, int32_t offsetSamples);
    void SetData(ManagedArray* data, int32_t offsetSamples);

    // A null name raises NullReferenceException; a length, channel count or frequency below 1 raises
    // ArgumentException (checked in this order, before any engine object exists).
    static AudioClip* Create(ManagedString* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool _3D,
                             bool stream);
    static AudioClip* Create(ManagedString* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool _3D,
                             bool stream, PCMReaderCallback* pcmReaderCallback);
    static AudioClip* Create(ManagedString* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool _3D,
                             bool stream, PCMReaderCallback* pcmReaderCallback,
                             PCMSetPositionCallback* pcmSetPositionCallback);

    void add_SampleReader(PCMReaderCallback* value);
    void remove_SampleReader(PCMReaderCallback* value);
    void add_PositionSetter(PCMSetPositionCallback* value);
    void remove_PositionSetter(PCMSetPositionCallback* value);

    // Called by the audio kit on its mixer thread: the callbacks, when there are any.
    void InvokePCMReaderCallback_Internal(ManagedArray* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AudioClip>& c);
};

// The fixed messages of the creation checks.
inline constexpr const char* kAudioClipLengthMessage = "Length of created clip must be larger than 0";
inline constexpr const char* kAudioClipChannelsMessage = "Number of channels in created clip must be greater than 0";
inline constexpr const char* kAudioClipFrequencyMessage = "Frequency in created clip must be greater than 0";

class AudioSource : public Behaviour
{
    ZORVA_SCRIPT_CLASS(AudioSource, Behaviour, "ZorvaEngine", "AudioSource")
  public:
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    float get_time();
    void set_time(float value);
    int32_t get_timeSamples();
    void set_timeSamples(int32_t value);
    AudioClip* get_clip();
    void set_clip(AudioClip* value);
    // Now; the delay form counts samples at 44100 per second (deprecated, logged).
    void Play();
    void Play(uint64_t delay);
    void PlayScheduled(double time);
    void SetScheduledEndTime(double time);
    void Stop();
    bool get_isPlaying();
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip);
    bool get_loop();
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    void set_minDistance(float value);
    void set_maxDistance(float value);
    void set_rolloffMode(int32_t value);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AudioSource>& c);
};

class AudioListener : public Behaviour
{
    ZORVA_SCRIPT_CLASS(AudioListener, Behaviour, "ZorvaEngine", "AudioListener")
  public:
    static void set_volume(float value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<AudioListener>& c);
};

class AudioSettings
{
  public:
    // Seconds of the audio clock.
    static double get_dspTime();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AudioSettings>& c);
};

// Registers the audio classes with the script API module.
void DeclareAudioClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
