/*
 * Connects script calls on the audio classes to the engine's audio objects. Most natives turn the
 * script reference into its clip or source, adapt the arguments and make one engine call, so the
 * audio state stays in those objects and in the audio manager, while this code holds only
 * constants. A new clip takes two calls in order: Construct_Internal makes the object, then
 * Init_Internal gives it its name, length and format. RegisterAudioInternalCalls publishes the
 * natives by name and has to run before script code makes its first audio call.
 */
#include "Runtime/ScriptInterface/AudioBindings.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>
#include <cstdint>

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;
using Arr = ScriptingArrayPtr;

// Both offset checks in SetData use this text, so a script cannot tell a negative offset from one
// past the end by the message.
constexpr const char* kInvalidOffsetMessage = "AudioClip.SetData failed; invalid offsetSamples";
constexpr const char* kInvalidDataMessage = "AudioClip.SetData failed; invalid data";
constexpr const char* kDelayedPlayMessage =
    "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!";
constexpr const char* kInfinitePitchMessage = "Attempt to set pitch to infinite value from script ignored!";
constexpr const char* kNaNPitchMessage = "Attempt to set pitch to NaN value from script ignored!";
// Seconds per sample of the deprecated delay argument, negated: a start relative to now.
constexpr double kNegativeSecondsPerDelaySample = -1.0 / 44100.0;

::AudioClip& ClipOf(Ref self)
{
    // The raising lookup never comes back with a missing object, which is why the result is
    // dereferenced without a null check.
    return *ScriptingObjectToObjectOrRaise<::AudioClip>(self);
}

::AudioSource& SourceOf(Ref self)
{
    return *ScriptingObjectToObjectOrRaise<::AudioSource>(self);
}

// The source's instance ID for a report, 0 when the script object stands for no live source.
int SourceInstanceIDForReport(Ref self)
{
    ::AudioSource* source = ScriptingObjectToObject<::AudioSource>(self);
    // This lookup does not raise, so a warning can still be reported for a source that is gone.
    return source != nullptr ? source->GetInstanceID() : 0;
}

// The sample frames an interleaved array holds for the clip; 0 for a clip without channels.
int FramesOfArray(const ::AudioClip& clip, Arr data)
{
    const int channels = clip.GetChannelCount();
    // Keeps the division below from dividing by zero.
    if (channels <= 0)
        return 0;
    // Integer division drops an incomplete last frame: 7 floats for a stereo clip give 3 frames,
    // and the seventh float is not counted.
    return ScriptingArrayLength(data) / channels;
}

float* FirstSample(Arr data)
{
    // An empty array has no element 0 to take the address of. The null returned instead goes with
    // a frame count of 0, because FramesOfArray divides the same zero length.
    if (ScriptingArrayLength(data) == 0)
        return nullptr;
    return static_cast<float*>(ScriptingArrayElementAddress(data, 0, sizeof(float)));
}

// The time stays a double all the way to the script. Near 100000 a float can only step by about
// 0.0078, too coarse for scheduling playback.
double AudioSettings_Get_Custom_PropDspTime()
{
    return GetAudioManager().GetDSPTime();
}

// Takes no receiver: the volume belongs to the one audio manager, not to a particular listener
// object.
void AudioListener_Set_Custom_PropVolume(float value)
{
    GetAudioManager().SetListenerVolume(value);
}

float AudioClip_Get_Custom_PropLength(Ref self)
{
    return ClipOf(self).GetLength();
}

int32_t AudioClip_Get_Custom_PropSamples(Ref self)
{
    // Script code sees the count as a signed 32-bit integer, hence the cast.
    return static_cast<int32_t>(ClipOf(self).GetSampleCount());
}

int32_t AudioClip_Get_Custom_PropChannels(Ref self)
{
    return ClipOf(self).GetChannelCount();
}

int32_t AudioClip_Get_Custom_PropFrequency(Ref self)
{
    return ClipOf(self).GetFrequency();
}

bool AudioClip_Get_Custom_PropIsReadyToPlay(Ref self)
{
    return ClipOf(self).IsReadyToPlay();
}

// The offset is not checked here: the clip refuses one outside its samples (a negative one reads nothing).
void AudioClip_CUSTOM_GetData(Ref self, Arr data, int32_t offsetSamples)
{
    ::AudioClip& clip = ClipOf(self);
    // The array's length decides how much is read; there is no separate count argument. An empty
    // array reaches the clip as a null pointer with 0 frames.
    const int frames = FramesOfArray(clip, data);
    clip.GetData(FirstSample(data), frames, offsetSamples);
}

// Unlike GetData, this raises on a bad offset or an empty array before the clip is touched. The
// offset is judged first, so a call with both faults reports the offset.
void AudioClip_CUSTOM_SetData(Ref self, Arr data, int32_t offsetSamples)
{
    // Needs no clip, so a negative offset is reported even when the receiver is missing.
    if (offsetSamples < 0)
        RaiseArgumentException("%s", kInvalidOffsetMessage);
    ::AudioClip& clip = ClipOf(self);
    // Both sides are widened to 64 bits so the comparison is signed whatever type the count has.
    // An offset equal to the count is refused too: a clip of 1000 samples takes 0 to 999, and a
    // clip of 0 samples takes none.
    if (static_cast<int64_t>(offsetSamples) >= static_cast<int64_t>(clip.GetSampleCount()))
        RaiseArgumentException("%s", kInvalidOffsetMessage);
    // Past this check FirstSample cannot return null.
    if (ScriptingArrayLength(data) == 0)
        RaiseArgumentException("%s", kInvalidDataMessage);
    clip.SetData(FirstSample(data), FramesOfArray(clip, data), offsetSamples);
}

// First half of making a clip. The object exists but has no length or format until Init_Internal
// runs, and the script side uses that gap to attach its callbacks.
Ref AudioClip_CUSTOM_Construct_Internal()
{
    auto* clip = static_cast<::AudioClip*>(Object::Produce(::AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    // The null travels back to AudioClip::Create, which raises for it.
    if (clip == nullptr)
        return nullptr;
    // Reset comes before the script object is made, so script code never gets hold of a clip that
    // has not been reset.
    clip->Reset();
    return GetOrCreateScriptingObject(clip);
}

void AudioClip_CUSTOM_Init_Internal(Ref self, Str name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                                    bool is3D, bool stream)
{
    ::AudioClip& clip = ClipOf(self);
    // The local string owns the characters that c_str() points to, so it must live until
    // InitWithCallbacks returns.
    const core::string text = MakeStdStringFromScriptingString(name);
    clip.InitWithCallbacks(text.c_str(), lengthSamples, channels, frequency, is3D, stream);
}

float AudioSource_Get_Custom_PropVolume(Ref self)
{
    return SourceOf(self).GetVolume();
}

void AudioSource_Set_Custom_PropVolume(Ref self, float value)
{
    SourceOf(self).SetVolume(value);
}

float AudioSource_Get_Custom_PropPitch(Ref self)
{
    return SourceOf(self).GetPitch();
}

// Infinite and NaN pitches are dropped with a warning, and the source keeps its earlier pitch.
// Both checks come before the receiver is resolved, so such a value on a missing source warns with
// ID 0 instead of raising.
void AudioSource_Set_Custom_PropPitch(Ref self, float value)
{
    if (std::isinf(value))
    {
        WarningStringObject(kInfinitePitchMessage, SourceInstanceIDForReport(self));
        return;
    }
    if (std::isnan(value))
    {
        WarningStringObject(kNaNPitchMessage, SourceInstanceIDForReport(self));
        return;
    }
    SourceOf(self).SetPitch(value);
}

float AudioSource_Get_Custom_PropTime(Ref self)
{
    return SourceOf(self).GetTime();
}

void AudioSource_Set_Custom_PropTime(Ref self, float value)
{
    SourceOf(self).SetTime(value);
}

int32_t AudioSource_Get_Custom_PropTimeSamples(Ref self)
{
    return static_cast<int32_t>(SourceOf(self).GetTimeSamples());
}

void AudioSource_Set_Custom_PropTimeSamples(Ref self, int32_t value)
{
    SourceOf(self).SetTimeSamples(static_cast<uint32_t>(value));
}

Ref AudioSource_Get_Custom_PropClip(Ref self)
{
    // Hands back the script object that stands for the clip, creating one if there is none yet.
    return GetOrCreateScriptingObject(SourceOf(self).GetAudioClip());
}

void AudioSource_Set_Custom_PropClip(Ref self, Ref value)
{
    ::AudioSource& source = SourceOf(self);
    // A missing clip becomes a null pointer here, so assigning null from script reaches the source
    // as "no clip" rather than as an error.
    source.SetAudioClip(ScriptingObjectToObject<::AudioClip>(value));
}

void AudioSource_CUSTOM_Play(Ref self, uint64_t delay)
{
    // Only a nonzero delay warns, so the plain Play(), which passes 0, stays quiet. The warning
    // does not stop playback.
    if (delay != 0)
        WarningStringObject(kDelayedPlayMessage, SourceInstanceIDForReport(self));
    // The sign tells Play that the start is relative to now: a delay of 22050 becomes -0.5, half a
    // second from now.
    const double seconds = static_cast<double>(delay) * kNegativeSecondsPerDelaySample;
    SourceOf(self).Play(seconds);
}

void AudioSource_CUSTOM_PlayScheduled(Ref self, double time)
{
    // Negative values mean a relative delay to Play, as CUSTOM_Play uses them, so a negative
    // scheduled time is raised to 0 to keep it from being read as one.
    SourceOf(self).Play(time < 0.0 ? 0.0 : time);
}

void AudioSource_CUSTOM_SetScheduledEndTime(Ref self, double time)
{
    SourceOf(self).SetScheduledEndTime(time);
}

void AudioSource_CUSTOM_Stop(Ref self)
{
    SourceOf(self).Stop(true);
}

bool AudioSource_Get_Custom_PropIsPlaying(Ref self)
{
    return SourceOf(self).IsPlaying();
}

// The source is resolved first, so a missing source raises even when the clip is missing as well.
// A missing clip alone plays nothing and raises nothing.
void AudioSource_CUSTOM_PlayOneShot(Ref self, Ref clip, float volumeScale)
{
    ::AudioSource& source = SourceOf(self);
    if (::AudioClip* oneShot = ScriptingObjectToObject<::AudioClip>(clip))
        source.PlayOneShot(*oneShot, volumeScale);
}

bool AudioSource_Get_Custom_PropLoop(Ref self)
{
    return SourceOf(self).GetLoop();
}

void AudioSource_Set_Custom_PropLoop(Ref self, bool value)
{
    SourceOf(self).SetLoop(value);
}

void AudioSource_Set_Custom_PropPlayOnAwake(Ref self, bool value)
{
    SourceOf(self).SetPlayOnAwake(value);
}

void AudioSource_Set_Custom_PropMinDistance(Ref self, float value)
{
    SourceOf(self).SetMinDistance(value);
}

void AudioSource_Set_Custom_PropMaxDistance(Ref self, float value)
{
    SourceOf(self).SetMaxDistance(value);
}

void AudioSource_Set_Custom_PropRolloffMode(Ref self, int32_t value)
{
    SourceOf(self).SetRolloffMode(value);
}
} // namespace

// Each name must match, character for character, the string given to a call site in
// AudioScriptAPI.cpp, and the function's parameters must match that call site's signature. The
// names are plain strings, so the compiler does not notice a mismatch between the two sides.
void RegisterAudioInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.AudioSettings::get_dspTime", &AudioSettings_Get_Custom_PropDspTime);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::get_length", &AudioClip_Get_Custom_PropLength);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::get_samples", &AudioClip_Get_Custom_PropSamples);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::get_channels", &AudioClip_Get_Custom_PropChannels);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::get_frequency", &AudioClip_Get_Custom_PropFrequency);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::get_isReadyToPlay", &AudioClip_Get_Custom_PropIsReadyToPlay);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::GetData", &AudioClip_CUSTOM_GetData);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::SetData", &AudioClip_CUSTOM_SetData);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::Construct_Internal", &AudioClip_CUSTOM_Construct_Internal);
    RegisterInternalCallFunction("ZorvaEngine.AudioClip::Init_Internal", &AudioClip_CUSTOM_Init_Internal);
    RegisterInternalCallFunction("ZorvaEngine.AudioListener::set_volume", &AudioListener_Set_Custom_PropVolume);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::get_volume", &AudioSource_Get_Custom_PropVolume);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_volume", &AudioSource_Set_Custom_PropVolume);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::get_pitch", &AudioSource_Get_Custom_PropPitch);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_pitch", &AudioSource_Set_Custom_PropPitch);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::get_time", &AudioSource_Get_Custom_PropTime);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_time", &AudioSource_Set_Custom_PropTime);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::get_timeSamples", &AudioSource_Get_Custom_PropTimeSamples);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_timeSamples", &AudioSource_Set_Custom_PropTimeSamples);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::get_clip", &AudioSource_Get_Custom_PropClip);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_clip", &AudioSource_Set_Custom_PropClip);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::Play", &AudioSource_CUSTOM_Play);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::PlayScheduled", &AudioSource_CUSTOM_PlayScheduled);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::SetScheduledEndTime",
                                 &AudioSource_CUSTOM_SetScheduledEndTime);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::Stop", &AudioSource_CUSTOM_Stop);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::get_isPlaying", &AudioSource_Get_Custom_PropIsPlaying);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::PlayOneShot", &AudioSource_CUSTOM_PlayOneShot);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::get_loop", &AudioSource_Get_Custom_PropLoop);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_loop", &AudioSource_Set_Custom_PropLoop);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_playOnAwake", &AudioSource_Set_Custom_PropPlayOnAwake);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_minDistance", &AudioSource_Set_Custom_PropMinDistance);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_maxDistance", &AudioSource_Set_Custom_PropMaxDistance);
    RegisterInternalCallFunction("ZorvaEngine.AudioSource::set_rolloffMode", &AudioSource_Set_Custom_PropRolloffMode);
}
} // namespace ZorvaEngine
