// The script side of the audio classes: bodies that check arguments, fill in defaults and forward to the
// internal calls, bound by name on first use. Float results go through the host's float wrapper.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/AudioAPI.h"

#include <atomic>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;
using Arr = ScriptingArrayPtr;

// A call site is built from its name alone and looked up on first use, so these objects can be
// constructed during static initialization, before the natives are registered. The template
// argument must repeat the native's exact signature, since that is how the call is made.
const InternalCallSite<double()> s_GetDSPTime("ZorvaEngine.AudioSettings::get_dspTime");
const InternalCallSite<void(float)> s_SetListenerVolume("ZorvaEngine.AudioListener::set_volume");

// For the clip and source calls the first Ref is the receiver. The two calls above have none
// because they act on the audio manager.
const InternalCallSite<float(Ref)> s_ClipLength("ZorvaEngine.AudioClip::get_length");
const InternalCallSite<int32_t(Ref)> s_ClipSamples("ZorvaEngine.AudioClip::get_samples");
const InternalCallSite<int32_t(Ref)> s_ClipChannels("ZorvaEngine.AudioClip::get_channels");
const InternalCallSite<int32_t(Ref)> s_ClipFrequency("ZorvaEngine.AudioClip::get_frequency");
const InternalCallSite<bool(Ref)> s_ClipIsReadyToPlay("ZorvaEngine.AudioClip::get_isReadyToPlay");
const InternalCallSite<void(Ref, Arr, int32_t)> s_ClipGetData("ZorvaEngine.AudioClip::GetData");
const InternalCallSite<void(Ref, Arr, int32_t)> s_ClipSetData("ZorvaEngine.AudioClip::SetData");
// Takes no receiver because it produces the clip; s_ClipInit then receives that clip as its first
// argument.
const InternalCallSite<Ref()> s_ClipConstruct("ZorvaEngine.AudioClip::Construct_Internal");
const InternalCallSite<void(Ref, Str, int32_t, int32_t, int32_t, bool, bool)>
    s_ClipInit("ZorvaEngine.AudioClip::Init_Internal");

// Adjacent string literals are joined at compile time, so "Play" becomes
// "ZorvaEngine.AudioSource::Play". This works only with a literal argument, not with a variable.
#define ZORVA_AUDIO_SOURCE_CALL(name) "ZorvaEngine.AudioSource::" name
const InternalCallSite<float(Ref)> s_GetVolume(ZORVA_AUDIO_SOURCE_CALL("get_volume"));
const InternalCallSite<void(Ref, float)> s_SetVolume(ZORVA_AUDIO_SOURCE_CALL("set_volume"));
const InternalCallSite<float(Ref)> s_GetPitch(ZORVA_AUDIO_SOURCE_CALL("get_pitch"));
const InternalCallSite<void(Ref, float)> s_SetPitch(ZORVA_AUDIO_SOURCE_CALL("set_pitch"));
const InternalCallSite<float(Ref)> s_GetTime(ZORVA_AUDIO_SOURCE_CALL("get_time"));
const InternalCallSite<void(Ref, float)> s_SetTime(ZORVA_AUDIO_SOURCE_CALL("set_time"));
const InternalCallSite<int32_t(Ref)> s_GetTimeSamples(ZORVA_AUDIO_SOURCE_CALL("get_timeSamples"));
const InternalCallSite<void(Ref, int32_t)> s_SetTimeSamples(ZORVA_AUDIO_SOURCE_CALL("set_timeSamples"));
const InternalCallSite<Ref(Ref)> s_GetClip(ZORVA_AUDIO_SOURCE_CALL("get_clip"));
const InternalCallSite<void(Ref, Ref)> s_SetClip(ZORVA_AUDIO_SOURCE_CALL("set_clip"));
// Serves both Play overloads; the one without a delay passes 0.
const InternalCallSite<void(Ref, uint64_t)> s_Play(ZORVA_AUDIO_SOURCE_CALL("Play"));
const InternalCallSite<void(Ref, double)> s_PlayScheduled(ZORVA_AUDIO_SOURCE_CALL("PlayScheduled"));
const InternalCallSite<void(Ref, double)> s_SetScheduledEndTime(ZORVA_AUDIO_SOURCE_CALL("SetScheduledEndTime"));
const InternalCallSite<void(Ref)> s_Stop(ZORVA_AUDIO_SOURCE_CALL("Stop"));
const InternalCallSite<bool(Ref)> s_GetIsPlaying(ZORVA_AUDIO_SOURCE_CALL("get_isPlaying"));
const InternalCallSite<void(Ref, Ref, float)> s_PlayOneShot(ZORVA_AUDIO_SOURCE_CALL("PlayOneShot"));
const InternalCallSite<bool(Ref)> s_GetLoop(ZORVA_AUDIO_SOURCE_CALL("get_loop"));
const InternalCallSite<void(Ref, bool)> s_SetLoop(ZORVA_AUDIO_SOURCE_CALL("set_loop"));
const InternalCallSite<void(Ref, bool)> s_SetPlayOnAwake(ZORVA_AUDIO_SOURCE_CALL("set_playOnAwake"));
const InternalCallSite<void(Ref, float)> s_SetMinDistance(ZORVA_AUDIO_SOURCE_CALL("set_minDistance"));
const InternalCallSite<void(Ref, float)> s_SetMaxDistance(ZORVA_AUDIO_SOURCE_CALL("set_maxDistance"));
const InternalCallSite<void(Ref, int32_t)> s_SetRolloffMode(ZORVA_AUDIO_SOURCE_CALL("set_rolloffMode"));
#undef ZORVA_AUDIO_SOURCE_CALL

// One release store per change, one acquire load per read: the mixer thread sees a whole callback list.
template <class T> T* LoadCallback(T*& field)
{
    // atomic_ref gives atomic access to an ordinary pointer member, so the member can still be
    // declared to the script host as a plain field. The acquire pairs with the release in
    // StoreCallback: whoever sees the new pointer also sees the list contents written before it.
    return std::atomic_ref<T*>(field).load(std::memory_order_acquire);
}
// Takes the base type because Combine and Remove are not specific to one callback class. The type
// is checked before the store, so a list of the wrong class raises and leaves the field as it was.
template <class T> void StoreCallback(T*& field, ScriptCallbackList* value)
{
    // A null value skips the cast and is stored as null, which the Invoke..._Internal methods read
    // as "no callback".
    T* typed = nullptr;
    if (value != nullptr)
    {
        typed = dynamic_cast<T*>(value);
        if (typed == nullptr)
            scripthost::RaiseNew<scripthost::InvalidCastException>("Specified cast is not valid.");
    }
    std::atomic_ref<T*>(field).store(typed, std::memory_order_release);
}

// Shared by both callback classes. The object is allocated on the script heap from T's own class,
// which is what makes the static_cast to T* valid.
template <class T> T* NewCallback(typename T::Function function, ManagedObject* target)
{
    T* callback = static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
    // The function pointer is kept under one common type for all callback classes. It has to be
    // cast back to the exact T::Function before it is called, as the Invoke methods do; calling it
    // through another type is undefined behavior.
    callback->m_Function = reinterpret_cast<ScriptCallbackList::AnyFunction>(function);
    // Invoke passes this as the first argument of the stored function, null included.
    callback->m_Target = target;
    return callback;
}
} // namespace

// --- Callbacks -------------------------------------------------------------------------------------------------

PCMReaderCallback* PCMReaderCallback::Create(Function function, ManagedObject* target)
{
    return NewCallback<PCMReaderCallback>(function, target);
}

// Calls the entries of a combined list in order, all with the same array. With two readers, the
// second sees what the first wrote, and its own writes are the ones that remain.
void PCMReaderCallback::Invoke(ManagedArray* data)
{
    for (int32_t i = 0; i < GetInvocationCount(); ++i)
    {
        ScriptCallbackList* single = GetInvocation(i);
        // Entries without a function are skipped, and the rest of the list still runs.
        if (single->m_Function != nullptr)
            reinterpret_cast<Function>(single->m_Function)(single->m_Target, data);
    }
}

void PCMReaderCallback::DeclareScriptMembers(scripthost::ClassBuilder<PCMReaderCallback>& c)
{
    DeclareCallbackFields(c);
    c.Method<&PCMReaderCallback::Invoke>("Invoke");
}

PCMSetPositionCallback* PCMSetPositionCallback::Create(Function function, ManagedObject* target)
{
    return NewCallback<PCMSetPositionCallback>(function, target);
}

// Walks the list as PCMReaderCallback::Invoke does, but the position is passed by value, so one
// entry cannot change what the next receives.
void PCMSetPositionCallback::Invoke(int32_t position)
{
    for (int32_t i = 0; i < GetInvocationCount(); ++i)
    {
        ScriptCallbackList* single = GetInvocation(i);
        if (single->m_Function != nullptr)
            reinterpret_cast<Function>(single->m_Function)(single->m_Target, position);
    }
}

void PCMSetPositionCallback::DeclareScriptMembers(scripthost::ClassBuilder<PCMSetPositionCallback>& c)
{
    DeclareCallbackFields(c);
    c.Method<&PCMSetPositionCallback::Invoke>("Invoke");
}

// --- AudioClip -------------------------------------------------------------------------------------------------

float AudioClip::get_length()
{
    // The cast passes the receiver as the Ref that the call site's signature names, rather than as
    // an AudioClip pointer.
    return scripthost::InvokeFloatInternalCall(s_ClipLength, static_cast<Ref>(this));
}
int32_t AudioClip::get_samples()
{
    return s_ClipSamples(this);
}
int32_t AudioClip::get_channels()
{
    return s_ClipChannels(this);
}
int32_t AudioClip::get_frequency()
{
    return s_ClipFrequency(this);
}
bool AudioClip::get_isReadyToPlay()
{
    return s_ClipIsReadyToPlay(this);
}
// Nothing is checked here. The native derives the frame count from the array's length, so the
// caller chooses how much to read by sizing the array.
void AudioClip::GetData(ManagedArray* data, int32_t offsetSamples)
{
    s_ClipGetData(this, data, offsetSamples);
}
// The argument errors come from the native: a negative offset, an offset at or past the clip's
// sample count, or an empty array.
void AudioClip::SetData(ManagedArray* data, int32_t offsetSamples)
{
    s_ClipSetData(this, data, offsetSamples);
}

// The shorter overloads pass null for the callbacks they lack, so the argument checks live only in
// the longest one.
AudioClip* AudioClip::Create(ManagedString* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool _3D,
                             bool stream)
{
    return Create(name, lengthSamples, channels, frequency, _3D, stream, nullptr, nullptr);
}

AudioClip* AudioClip::Create(ManagedString* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool _3D,
                             bool stream, PCMReaderCallback* pcmReaderCallback)
{
    return Create(name, lengthSamples, channels, frequency, _3D, stream, pcmReaderCallback, nullptr);
}

// Checks everything, constructs the clip, attaches the callbacks, then initializes it. The checks
// come first so that a bad argument raises before a native clip is made. They run in parameter
// order and the first failure wins: a length of 0 together with 0 channels reports the length.
AudioClip* AudioClip::Create(ManagedString* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool _3D,
                             bool stream, PCMReaderCallback* pcmReaderCallback,
                             PCMSetPositionCallback* pcmSetPositionCallback)
{
    // A null name raises a null-reference error, while the numeric checks below raise argument
    // errors.
    if (name == nullptr)
        scripthost::RaiseNew<scripthost::NullReferenceException>("");
    if (lengthSamples <= 0)
        scripthost::RaiseNew<scripthost::ArgumentException>(kAudioClipLengthMessage);
    if (channels <= 0)
        scripthost::RaiseNew<scripthost::ArgumentException>(kAudioClipChannelsMessage);
    if (frequency <= 0)
        scripthost::RaiseNew<scripthost::ArgumentException>(kAudioClipFrequencyMessage);
    // The cast gives null both when the native returned nothing and when the object is not an
    // AudioClip, so the one check below covers both cases.
    auto* clip = dynamic_cast<AudioClip*>(s_ClipConstruct());
    if (clip == nullptr)
        scripthost::RaiseNew<scripthost::NullReferenceException>("");
    // Both callbacks are in place before the clip makes its sound, which may read at once.
    if (pcmReaderCallback != nullptr)
        clip->add_SampleReader(pcmReaderCallback);
    // Independent of the reader: a clip can have either callback, both or neither.
    if (pcmSetPositionCallback != nullptr)
        clip->add_PositionSetter(pcmSetPositionCallback);
    // Length, channels and frequency are at least 1 by now, so the native receives them without
    // checking again.
    s_ClipInit(clip, name, lengthSamples, channels, frequency, _3D, stream);
    return clip;
}

// Builds the combined list first and then publishes it with one store, so a concurrent reader gets
// either the old list or the new one.
void AudioClip::add_SampleReader(PCMReaderCallback* value)
{
    StoreCallback(m_PCMReaderCallback, ScriptCallbackList::Combine(LoadCallback(m_PCMReaderCallback), value));
}
void AudioClip::remove_SampleReader(PCMReaderCallback* value)
{
    // When nothing is left after the removal, the field becomes null and later reads skip the
    // callback.
    StoreCallback(m_PCMReaderCallback, ScriptCallbackList::Remove(LoadCallback(m_PCMReaderCallback), value));
}
void AudioClip::add_PositionSetter(PCMSetPositionCallback* value)
{
    // Same load, combine and store as for the sample reader, on a separate field, so changing one
    // list never affects the other.
    StoreCallback(m_PCMSetPositionCallback, ScriptCallbackList::Combine(LoadCallback(m_PCMSetPositionCallback), value));
}
void AudioClip::remove_PositionSetter(PCMSetPositionCallback* value)
{
    StoreCallback(m_PCMSetPositionCallback, ScriptCallbackList::Remove(LoadCallback(m_PCMSetPositionCallback), value));
}

// The field is loaded once into a local, so the null test and the call use the same list even if a
// script removes the callback in between. Without a reader the array is left untouched.
void AudioClip::InvokePCMReaderCallback_Internal(ManagedArray* data)
{
    if (PCMReaderCallback* reader = LoadCallback(m_PCMReaderCallback))
        reader->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    // Loaded once for the same reason as the reader; without a setter the position is ignored.
    if (PCMSetPositionCallback* setter = LoadCallback(m_PCMSetPositionCallback))
        setter->Invoke(position);
}

void AudioClip::DeclareScriptMembers(scripthost::ClassBuilder<AudioClip>& c)
{
    using C = AudioClip;
    using Create6 = AudioClip* (*)(ManagedString*, int32_t, int32_t, int32_t, bool, bool);
    using Create7 = AudioClip* (*)(ManagedString*, int32_t, int32_t, int32_t, bool, bool, PCMReaderCallback*);
    using Create8 = AudioClip* (*)(ManagedString*, int32_t, int32_t, int32_t, bool, bool, PCMReaderCallback*,
                                   PCMSetPositionCallback*);
    // Create has three overloads, so each needs a cast to say which one is meant. All three are
    // declared under the same script name and differ only in their parameters.
    c.Field<&C::m_PCMReaderCallback>("m_PCMReaderCallback", scripthost::kFieldPrivate)
        .Field<&C::m_PCMSetPositionCallback>("m_PCMSetPositionCallback", scripthost::kFieldPrivate)
        .Method<&C::get_length>("get_length")
        .Method<&C::get_samples>("get_samples")
        .Method<&C::get_channels>("get_channels")
        .Method<&C::get_frequency>("get_frequency")
        .Method<&C::get_isReadyToPlay>("get_isReadyToPlay")
        .Method<&C::GetData>("GetData")
        .Method<&C::SetData>("SetData")
        .Method<static_cast<Create6>(&C::Create)>("Create")
        .Method<static_cast<Create7>(&C::Create)>("Create")
        .Method<static_cast<Create8>(&C::Create)>("Create")
        .Method<&C::add_SampleReader>("add_SampleReader")
        .Method<&C::remove_SampleReader>("remove_SampleReader")
        .Method<&C::add_PositionSetter>("add_PositionSetter")
        .Method<&C::remove_PositionSetter>("remove_PositionSetter")
        .Method<&C::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal")
        .Method<&C::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal");
}

// --- AudioSource -----------------------------------------------------------------------------------------------

float AudioSource::get_volume()
{
    return scripthost::InvokeFloatInternalCall(s_GetVolume, static_cast<Ref>(this));
}
void AudioSource::set_volume(float value)
{
    s_SetVolume(this, value);
}
float AudioSource::get_pitch()
{
    return scripthost::InvokeFloatInternalCall(s_GetPitch, static_cast<Ref>(this));
}
// An infinite or NaN value does not raise: the native warns and returns, and get_pitch goes on
// reporting the earlier value.
void AudioSource::set_pitch(float value)
{
    s_SetPitch(this, value);
}
float AudioSource::get_time()
{
    return scripthost::InvokeFloatInternalCall(s_GetTime, static_cast<Ref>(this));
}
void AudioSource::set_time(float value)
{
    s_SetTime(this, value);
}
int32_t AudioSource::get_timeSamples()
{
    return s_GetTimeSamples(this);
}
void AudioSource::set_timeSamples(int32_t value)
{
    s_SetTimeSamples(this, value);
}
AudioClip* AudioSource::get_clip()
{
    // dynamic_cast of null is null, so a null from the native is returned as null and does not
    // raise.
    return dynamic_cast<AudioClip*>(s_GetClip(this));
}
// Null is allowed and reaches the source as "no clip".
void AudioSource::set_clip(AudioClip* value)
{
    s_SetClip(this, value);
}
// The literal 0 keeps this overload clear of the deprecation warning that the native gives for any
// other delay.
void AudioSource::Play()
{
    s_Play(this, 0);
}
// The delay counts samples at 44100 per second whatever the clip's own frequency: 88200 means two
// seconds. Any nonzero value also logs the deprecation warning.
void AudioSource::Play(uint64_t delay)
{
    s_Play(this, delay);
}
// The time is absolute, not a delay; the native turns a negative one into 0.
void AudioSource::PlayScheduled(double time)
{
    s_PlayScheduled(this, time);
}
void AudioSource::SetScheduledEndTime(double time)
{
    s_SetScheduledEndTime(this, time);
}
void AudioSource::Stop()
{
    s_Stop(this);
}
bool AudioSource::get_isPlaying()
{
    return s_GetIsPlaying(this);
}
// A null clip is ignored by the native, so the call then has no effect.
void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    s_PlayOneShot(this, clip, volumeScale);
}
void AudioSource::PlayOneShot(AudioClip* clip)
{
    // Goes through the two-argument overload with a scale of 1, so both forms share one path to
    // the native.
    PlayOneShot(clip, 1.0f);
}
bool AudioSource::get_loop()
{
    return s_GetLoop(this);
}
void AudioSource::set_loop(bool value)
{
    s_SetLoop(this, value);
}
// This and the three setters below have no getter among the declared members, so script code
// cannot read the values back through this class.
void AudioSource::set_playOnAwake(bool value)
{
    s_SetPlayOnAwake(this, value);
}
void AudioSource::set_minDistance(float value)
{
    s_SetMinDistance(this, value);
}
void AudioSource::set_maxDistance(float value)
{
    s_SetMaxDistance(this, value);
}
void AudioSource::set_rolloffMode(int32_t value)
{
    s_SetRolloffMode(this, value);
}

void AudioSource::DeclareScriptMembers(scripthost::ClassBuilder<AudioSource>& c)
{
    using C = AudioSource;
    // Play and PlayOneShot are overloaded, so their member pointers need a cast to pick one. The
    // other names are unique and are taken directly.
    c.Method<&C::get_volume>("get_volume")
        .Method<&C::set_volume>("set_volume")
        .Method<&C::get_pitch>("get_pitch")
        .Method<&C::set_pitch>("set_pitch")
        .Method<&C::get_time>("get_time")
        .Method<&C::set_time>("set_time")
        .Method<&C::get_timeSamples>("get_timeSamples")
        .Method<&C::set_timeSamples>("set_timeSamples")
        .Method<&C::get_clip>("get_clip")
        .Method<&C::set_clip>("set_clip")
        .Method<static_cast<void (C::*)()>(&C::Play)>("Play")
        .Method<static_cast<void (C::*)(uint64_t)>(&C::Play)>("Play")
        .Method<&C::PlayScheduled>("PlayScheduled")
        .Method<&C::SetScheduledEndTime>("SetScheduledEndTime")
        .Method<&C::Stop>("Stop")
        .Method<&C::get_isPlaying>("get_isPlaying")
        .Method<static_cast<void (C::*)(AudioClip*, float)>(&C::PlayOneShot)>("PlayOneShot")
        .Method<static_cast<void (C::*)(AudioClip*)>(&C::PlayOneShot)>("PlayOneShot")
        .Method<&C::get_loop>("get_loop")
        .Method<&C::set_loop>("set_loop")
        .Method<&C::set_playOnAwake>("set_playOnAwake")
        .Method<&C::set_minDistance>("set_minDistance")
        .Method<&C::set_maxDistance>("set_maxDistance")
        .Method<&C::set_rolloffMode>("set_rolloffMode");
}

// --- AudioListener and AudioSettings ---------------------------------------------------------------------------

void AudioListener::set_volume(float value)
{
    // No receiver is passed, so the value applies to the audio manager's single listener volume.
    s_SetListenerVolume(value);
}

void AudioListener::DeclareScriptMembers(scripthost::ClassBuilder<AudioListener>& c)
{
    c.Method<&AudioListener::set_volume>("set_volume");
}

double AudioSettings::get_dspTime()
{
    // Returned directly as a double, without the wrapper that the float getters use.
    return s_GetDSPTime();
}

void AudioSettings::DeclareScriptMembers(scripthost::ClassBuilder<AudioSettings>& c)
{
    c.Method<&AudioSettings::get_dspTime>("get_dspTime");
}

// Adds the audio classes to a script module. A class left out here does not get its members
// declared by this function, even if it has a DeclareScriptMembers.
void DeclareAudioClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PCMReaderCallback>();
    m.Class<PCMSetPositionCallback>();
    m.Class<AudioClip>();
    m.Class<AudioSource>();
    m.Class<AudioListener>();
    // AudioSettings is declared with its namespace, name, base class and sealed flag spelled out,
    // unlike the classes above. Its members are then added by the explicit DeclareScriptMembers
    // call on the returned builder, and without that call get_dspTime would not be declared.
    auto settings = m.Declaration<AudioSettings>(
        "ZorvaEngine", "AudioSettings", &scripthost::ClassOf<scripthost::ManagedObject>(), scripthost::kClassSealed);
    AudioSettings::DeclareScriptMembers(settings);
}
} // namespace ZorvaEngine
