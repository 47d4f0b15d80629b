/*
 * Plays a clip, or without one the object's first script filter, on a main channel, with further
 * channels for one-shots. All of them feed the source's dry group, which leads through the wet
 * group and its filters, or past it, to a group of the manager. Play and PlayOneShot create a
 * channel, route it, push the stored properties and set its pause state last. DoUpdate then
 * refreshes the 3D attributes and drops ended voices, and a source with no voice left leaves the
 * manager's lists. The mixer thread reads rolloff from a copy published under a mutex, never from
 * the live fields.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/AudioCustomFilter.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(AudioBehaviour)
ZORVA_DEFINE_OBJECT_TRANSFERS(AudioSource)

using namespace audiokit;

namespace
{
// Marks a channel's user data as a OneShot pointer; with the bit clear it is an AudioSource
// pointer. The lowest bit is free because both types are aligned to more than one byte.
constexpr uintptr_t kOneShotTag = 1;

Vector ToKitVector(const Vector3f& v)
{
    return Vector{v.x, v.y, v.z};
}

// A curve's value at t: its single key's value, else the curve at t clamped into its key range.
float EvaluateDistanceCurve(const AnimationCurve& curve, float t)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    // An empty curve has no key range to clamp into, so it has to be answered before GetRange is
    // asked.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    const auto range = curve.GetRange();
    return curve.Evaluate(std::clamp(t, range.first, range.second));
}

// A curve with one key stands for a constant. The old curve is replaced as a whole, so none of its
// keys survive.
void SetSingleKeyCurve(AnimationCurve& curve, float value)
{
    curve = AnimationCurve();
    curve.AddKey(AnimationCurve::KeyframeType(0.0f, value));
}

// Lets a filter added while the source already has its groups join the chain at once. Before the
// wet group exists AttachFilters does nothing, and the next Play hooks the filter up.
void OnSourceDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->AttachFilters();
}

// Only constants are limited to 0..1: a single key of 1.5 becomes 1, while a curve with two or
// more keys is left as it is. The curve is rebuilt only when the value really changes.
void ClampSingleKey(AnimationCurve& curve)
{
    if (curve.GetKeyCount() != 1)
        return;
    const float value = curve.GetKey(0).value;
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped != value)
        SetSingleKeyCurve(curve, clamped);
}
} // namespace

// Works from its arguments alone, so the mixer thread can run it on the published settings.
// Logarithmic example with minDistance 1 and distance 4: the gain is 1 / 4 = 0.25 at scale 1; at
// scale 2, d is 1 + 2 * 3 = 7 and the gain about 0.14.
float ComputeRolloffGain(const AudioRolloffSettings& settings, float rolloffScale, float distance)
{
    const float minDistance = settings.minDistance, maxDistance = settings.maxDistance;
    float gain = 1.0f;
    switch (settings.mode)
    {
    case kRolloffLogarithmic:
    {
        float d = distance;
        // The scale stretches only the part beyond minDistance, so the gain still starts falling
        // from 1 at that point whatever the scale.
        if (distance > minDistance && rolloffScale != 1.0f)
            d = minDistance + rolloffScale * (distance - minDistance);
        // The floor avoids a division by zero at distance 0. Closer than minDistance the quotient
        // exceeds 1 and the final clamp brings it back to full gain.
        gain = minDistance / std::max(d, 0.000001f);
        break;
    }
    case kRolloffLinear:
        // Falls from 1 at minDistance to 0 at maxDistance: with 1 and 5, distance 2 gives 3 / 4 =
        // 0.75. An empty range cannot be divided by and gives full gain.
        gain = maxDistance - minDistance <= 0.0f ? 1.0f : (maxDistance - distance) / (maxDistance - minDistance);
        break;
    case kRolloffCustom:
        // The curve's time axis is the fraction of maxDistance, not a distance: 125 of 500 is read
        // at 0.25.
        gain = maxDistance <= 0.0f ? 1.0f : settings.curve.Evaluate(distance / maxDistance);
        break;
    // An unknown mode keeps the initial gain of 1, so such a source is heard without any falloff.
    default:
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

void AudioSource::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnSourceDidAddComponent);
}

// --- AudioBehaviour ---------------------------------------------------------------------------------------------

AudioBehaviour::AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// --- AudioSource ------------------------------------------------------------------------------------------------

AudioSource::AudioSource(MemLabelIdentifier label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    SetSingleKeyCurve(m_PanLevelCustomCurve, 1.0f);
    SetSingleKeyCurve(m_SpreadCustomCurve, 0.0f);
    // Gives GetRolloffGain this source's settings before any setter has run. The custom rolloff
    // curve is still empty here; CheckConsistency fills it.
    PublishRolloff();
}

AudioSource::~AudioSource()
{
    // Every voice stops (under the kit's lock) before the source is gone, so the mixer thread's rolloff
    // callback can no longer reach it through a channel's user data. The filters are not unhooked: the
    // game object's other components may already be gone (they go one by one with it), and releasing the
    // source's groups below takes its filter chain with them.
    m_Destroying = true;
    // This reaches UnhookFilters through LeaveManagerIfIdle, so m_Destroying has to be set by now
    // to keep it from walking the object's components.
    Stop(true);
    ReleaseGroups();
    // A node still linked at this point would leave the manager's list pointing into freed memory.
    m_PlayingNode.Unlink();
    m_ScheduleNode.Unlink();
}

void AudioSource::Reset()
{
    AudioBehaviour::Reset();
    // The three curves are only emptied here. CheckConsistency, called at the end, gives each its
    // default keys and publishes the rolloff, so it has to stay the last step.
    m_PanLevelCustomCurve = AnimationCurve();
    m_SpreadCustomCurve = AnimationCurve();
    m_RolloffCustomCurve = AnimationCurve();
    m_ConeInsideAngle = m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_PlayOnAwake = true;
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    AudioBehaviour::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Keeps the maximum above the minimum. At larger values the small step is lost in float
    // rounding (100 + 0.000001 is still 100), so the linear rolloff's own test for an empty range
    // is still needed.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    // The default falls from full gain at the source to silence at m_MaxDistance, since the curve
    // is read by the fraction of that distance.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        m_RolloffCustomCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
    }
    ClampSingleKey(m_RolloffCustomCurve);
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKeyCurve(m_PanLevelCustomCurve, 1.0f);
    ClampSingleKey(m_PanLevelCustomCurve);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        SetSingleKeyCurve(m_SpreadCustomCurve, 0.0f);
    ClampSingleKey(m_SpreadCustomCurve);
    PublishRolloff();
}

// Has to follow every change to the rolloff mode, the two distances or the rolloff curve. Without
// it the mixer thread goes on computing gains from the previous copy.
void AudioSource::PublishRolloff()
{
    AudioRolloffSettings settings;
    settings.mode = m_RolloffMode;
    settings.minDistance = m_MinDistance;
    settings.maxDistance = m_MaxDistance;
    settings.curve = m_RolloffCustomCurve;
    // The copy, which may allocate for the curve, is finished before the lock is taken, so the
    // mixer thread waits for no more than a move.
    std::lock_guard<std::mutex> lock(m_RolloffMutex);
    m_PublishedRolloff = std::move(settings);
}

// Reads the published copy and not the live fields, which the setters change without a lock. The
// manager is asked for its scale before the mutex is taken, and without a manager the scale is 1.
float AudioSource::GetRolloffGain(float distance)
{
    AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager != nullptr ? manager->GetPublishedRolloffScale() : 1.0f;
    std::lock_guard<std::mutex> lock(m_RolloffMutex);
    return ComputeRolloffGain(m_PublishedRolloff, scale, distance);
}

// Gives null for a channel whose user data was cleared, which Stop and OnChannelEnded do before
// they stop it.
AudioSource* AudioSource::GetSourceFromChannel(ChannelHandle channel)
{
    void* userData = nullptr;
    if (GetAudioKit().ChannelGetUserData(channel, &userData) != kResultOK || userData == nullptr)
        return nullptr;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(userData);
    // The tag has to be masked off before the pointer is used: user data 0x1001 means the OneShot
    // at 0x1000, and that record leads to its source.
    if ((bits & kOneShotTag) != 0)
        return reinterpret_cast<OneShot*>(bits & ~kOneShotTag)->source;
    return static_cast<AudioSource*>(userData);
}

void AudioSource::AwakeAfterLoad(int awakeMode)
{
    AudioBehaviour::AwakeAfterLoad(awakeMode);
    GameObject* owner = GetGameObjectPtr();
    const bool active = owner != nullptr && owner->IsActiveInHierarchy();
    if (active)
        SetupGroups();
    ApplyProperties();
    // Starts the position history at the current place. Otherwise the first velocity would include
    // the jump from the old one: 100 units at 50 updates per second would read as 5000 units per
    // second and be heard as Doppler shift.
    if (active && (awakeMode & (0x1 | 0x4 | 0x8)) != 0)
        m_LastPosition = GetWorldPosition();
    PublishRolloff();
}

void AudioSource::AddToManagers()
{
    GameObject* owner = GetGameObjectPtr();
    // The IsPlaying test keeps a voice that is already running from being started over.
    if (!m_PlayOnAwake || IsPlaying() || owner == nullptr || !owner->IsActiveInHierarchy() || !GetEnabled())
        return;
    // Without a clip only a filter chain can be played. A source just added to an object that has neither (code
    // adds the component, then sets its clip or clears play-on-awake) has nothing to start, and playing it would
    // only report that.
    if (m_AudioClip.Resolve() == nullptr)
    {
        std::vector<DSPHandle> dsps;
        CollectFilterDSPs(*owner, true, dsps);
        if (dsps.empty())
            return;
    }
    Play(0.0);
}

// Stops the one-shots as well. Nothing records that a voice was playing, so when the source is
// added again only m_PlayOnAwake can start it.
void AudioSource::RemoveFromManagers()
{
    Stop(true);
}

void AudioSource::Deactivate(int operation)
{
    AudioBehaviour::Deactivate(operation);
    // Releasing empties the group handles, and SetupGroups creates new groups when the source is
    // next used. Operation 1 keeps the existing ones.
    if (operation != 1)
        ReleaseGroups();
}

Vector3f AudioSource::GetWorldPosition() const
{
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Decides the pause state that Play, PlayOneShot and ResumeOneShots give their channels. A source
// with m_IgnoreListenerPause set is never held, nor is any source while there is no manager.
bool AudioSource::HeldByEnginePause() const
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetPause() && !m_IgnoreListenerPause;
}

// --- Properties -------------------------------------------------------------------------------------------------

void AudioSource::ApplyToChannels(void (*apply)(AudioSource& source, ChannelHandle channel, float scale))
{
    // The main channel always gets scale 1; a one-shot gets the scale it was started with. The
    // callback is a plain function pointer, so its lambdas cannot capture and receive the source
    // as an argument.
    if (m_Channel)
        apply(*this, m_Channel, 1.0f);
    for (OneShot* oneShot : m_OneShots)
        apply(*this, oneShot->channel, oneShot->volumeScale);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    // The two volumes multiply: with m_Volume 0.5, a one-shot started at 0.4 plays at 0.2, and it
    // keeps that ratio when the source's volume changes later.
    ApplyToChannels([](AudioSource& s, ChannelHandle c, float scale)
                    { GetAudioKit().ChannelSetVolume(c, s.m_Volume * scale); });
}

// Starts from the sound's default frequency and not the channel's current one, so repeated calls
// do not add up: 44100 at pitch 1.5 gives 66150 each time. If the channel has no sound to ask, its
// frequency stays as it is.
void AudioSource::ApplyPitch(ChannelHandle channel, float)
{
    AudioKit& kit = GetAudioKit();
    SoundHandle sound;
    float frequency = 0.0f;
    if (kit.ChannelGetCurrentSound(channel, &sound) == kResultOK &&
        kit.SoundGetDefaults(sound, &frequency) == kResultOK)
        kit.ChannelSetFrequency(channel, frequency * m_Pitch);
}

void AudioSource::SetPitch(float pitch)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &pitch, sizeof(bits));
    // A float whose exponent bits are all set is an infinity or a NaN. It is turned away before
    // the assignment, so m_Pitch keeps its last finite value.
    if ((bits & 0x7F800000u) == 0x7F800000u)
    {
        if (std::isinf(pitch))
            ErrorStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                              GetInstanceID());
        else
            ErrorStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    // A voice played from a filter has no clip and so no default frequency to scale, and is left
    // out.
    if (m_Channel && m_AudioClip.Resolve() != nullptr)
        ApplyPitch(m_Channel, 1.0f);
    for (OneShot* oneShot : m_OneShots)
        ApplyPitch(oneShot->channel, 1.0f);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ApplyToChannels([](AudioSource& s, ChannelHandle c, float) { GetAudioKit().ChannelSetPriority(c, s.m_Priority); });
}

void AudioSource::SetMinDistance(float distance)
{
    // NaN needs its own test because the comparison with 0 is false for it.
    m_MinDistance = (std::isnan(distance) || distance < 0.0f) ? 0.0f : distance;
    // The distances travel by two routes: the published copy for GetRolloffGain, and the channel's
    // own setting below. Both have to be updated together.
    PublishRolloff();
    ApplyToChannels([](AudioSource& s, ChannelHandle c, float)
                    { GetAudioKit().ChannelSet3DMinMaxDistance(c, s.m_MinDistance, s.m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // A maximum below the minimum is raised to it: 2 with a minimum of 5 becomes 5. The two may be
    // equal here.
    m_MaxDistance = std::max(distance, m_MinDistance);
    PublishRolloff();
    ApplyToChannels([](AudioSource& s, ChannelHandle c, float)
                    { GetAudioKit().ChannelSet3DMinMaxDistance(c, s.m_MinDistance, s.m_MaxDistance); });
}

void AudioSource::SetPan2D(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ApplyToChannels([](AudioSource& s, ChannelHandle c, float) { GetAudioKit().ChannelSetPan(c, s.m_Pan2D); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ApplyToChannels([](AudioSource& s, ChannelHandle c, float)
                    { GetAudioKit().ChannelSet3DDopplerLevel(c, s.m_DopplerLevel); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (m_Channel)
        GetAudioKit().ChannelSetMode(m_Channel, m_Loop ? kModeLoopNormal : kModeLoopOff);
    for (OneShot* oneShot : m_OneShots)
        GetAudioKit().ChannelSetMode(oneShot->channel, kModeLoopOff); // one-shots never loop
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyToChannels([](AudioSource& s, ChannelHandle c, float) { GetAudioKit().ChannelSetMute(c, s.m_Mute); });
}

void AudioSource::SetRolloffMode(int mode)
{
    m_RolloffMode = mode;
    // No channel call is needed, because playing voices pick up the new mode through
    // GetRolloffGain.
    PublishRolloff();
}

void AudioSource::SetRolloffCurve(const AnimationCurve& curve)
{
    m_RolloffCustomCurve = curve;
    PublishRolloff();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Setting the same clip again leaves its voice running. A different clip stops everything,
    // including one-shots that play other clips, but m_SamplePosition is kept.
    if (m_AudioClip.Resolve() == clip)
        return;
    Stop(true);
    m_AudioClip = clip;
}

// --- Groups and properties --------------------------------------------------------------------------------------

void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !manager->GetSystem())
        return;
    AudioKit& kit = GetAudioKit();
    auto report = [](int code)
    {
        if (code != kResultOK)
            ErrorString(ResultString(code));
    };
    // Each group is created only while its handle is empty, so the method can run before every
    // Play; later calls just route the existing groups again by the current flags.
    if (!m_DryGroup)
        report(kit.SystemCreateChannelGroup(manager->GetSystem(), "Dry Group", &m_DryGroup));
    if (!m_WetGroup)
        report(kit.SystemCreateChannelGroup(manager->GetSystem(), "Wet Group", &m_WetGroup));
    ChannelGroupHandle target;
    if (m_BypassListenerEffects)
        target = m_IgnoreListenerVolume ? manager->GetNoFXIgnoreVolumeGroup() : manager->GetNoFXUseVolumeGroup();
    else
        target = m_IgnoreListenerVolume ? manager->GetFXIgnoreVolumeGroup() : manager->GetFXUseVolumeGroup();
    // Channels sit in the dry group. With the bypass it leads straight to the manager's group, so
    // the sound never enters the wet group where the filters hang; otherwise the path is dry, wet,
    // target.
    if (m_BypassEffects)
        report(kit.ChannelGroupAddGroup(target, m_DryGroup));
    else
    {
        report(kit.ChannelGroupAddGroup(m_WetGroup, m_DryGroup));
        report(kit.ChannelGroupAddGroup(target, m_WetGroup));
    }
    if (GameObject* owner = GetGameObjectPtr())
    {
        std::vector<DSPHandle> dsps;
        CollectFilterDSPs(*owner, false, dsps);
        for (DSPHandle dsp : dsps)
            kit.DSPSetActive(dsp, !m_BypassEffects);
    }
    // Sent even without the bypass, so a channel that was given -10000 earlier goes back to the
    // default when the flag is cleared.
    ChannelReverbProperties send;
    if (m_BypassReverbZones)
        send.room = -10000;
    if (m_Channel)
        kit.ChannelSetReverbProperties(m_Channel, &send);
    for (OneShot* oneShot : m_OneShots)
        kit.ChannelSetReverbProperties(oneShot->channel, &send);
}

void AudioSource::AttachFilters()
{
    GameObject* owner = GetGameObjectPtr();
    // Without a wet group there is nothing to hang the filters on. SetupGroups therefore has to
    // run first, as it does in both play methods.
    if (!m_WetGroup || owner == nullptr)
        return;
    AudioKit& kit = GetAudioKit();
    std::vector<DSPHandle> dsps;
    CollectFilterDSPs(*owner, true, dsps);
    for (DSPHandle dsp : dsps)
    {
        // The filter that plays as the voice feeds the main channel. Removing it and adding it to
        // the wet group would take it out of its own channel.
        if (dsp == m_FilterVoice)
            continue;
        // Taking the unit out first lets the method run again on a chain that is already hooked
        // up, without adding any unit twice.
        kit.DSPRemove(dsp);
        const int code = kit.ChannelGroupAddDSP(m_WetGroup, dsp);
        if (code != kResultOK)
            ErrorStringObject(ResultString(code), GetInstanceID());
    }
}

// Undoes AttachFilters when the source goes idle; the next Play or PlayOneShot hooks the filters
// up again. The filter that is the voice is left to DropFilterVoice.
void AudioSource::UnhookFilters()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || m_Destroying)
        return;
    std::vector<DSPHandle> dsps;
    CollectFilterDSPs(*owner, false, dsps);
    for (DSPHandle dsp : dsps)
    {
        if (dsp == m_FilterVoice)
            continue;
        const int code = GetAudioKit().DSPRemove(dsp);
        if (code != kResultOK)
            ErrorStringObject(ResultString(code), GetInstanceID());
    }
}

// Sends the stored values again through their own setters, so a new channel ends up with the same
// state as one that had lived through every change. Existing channels simply receive their values
// once more.
void AudioSource::ApplyProperties()
{
    ApplyToChannels(
        [](AudioSource& s, ChannelHandle c, float) {
            GetAudioKit().ChannelSet3DConeSettings(c, s.m_ConeInsideAngle, s.m_ConeOutsideAngle, s.m_ConeOutsideVolume);
        });
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes before the maximum, because SetMaxDistance raises its value to
    // m_MinDistance.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan2D(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = m_AudioClip.Resolve();
    // A filter voice has no clip to ask and keeps the 3D mode that Play gave it.
    if (clip != nullptr && m_Channel)
        GetAudioKit().ChannelSetMode(m_Channel, clip->Is3D() ? kMode3D : kMode2D);
}

void AudioSource::ReleaseGroups()
{
    AudioKit& kit = GetAudioKit();
    for (ChannelGroupHandle* group : {&m_DryGroup, &m_WetGroup})
    {
        if (!*group)
            continue;
        const int code = kit.ChannelGroupRelease(*group);
        // An invalid handle means the kit no longer has the group, which is the wanted result, so
        // it is not reported. The handle is cleared whatever the outcome, so SetupGroups can make
        // a new group.
        if (code != kResultOK && code != kResultInvalidHandle)
            ErrorString(ResultString(code));
        *group = ChannelGroupHandle{};
    }
}

void AudioSource::Shutdown()
{
    // The order runs from the sound outwards: first the voices, then the filters' DSPs, and last
    // the groups those hang in.
    Stop(true);
    if (GameObject* owner = GetGameObjectPtr())
        for (int i = 0; i < owner->GetComponentCount(); ++i)
        {
            Component& component = owner->GetComponentAtIndex(i);
            if (component.IsDerivedFrom(AudioFilter::kClassID))
                static_cast<AudioFilter&>(component).ReleaseDSP();
        }
    ReleaseGroups();
}

// --- Playing ----------------------------------------------------------------------------------------------------

void AudioSource::Play(double startTime)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    GameObject* owner = GetGameObjectPtr();
    // A direct call on a disabled source gets a warning, whereas AddToManagers makes the same test
    // silently before it calls.
    if (!GetEnabled() || owner == nullptr || !owner->IsActiveInHierarchy())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = m_AudioClip.Resolve();
    // A clip that is not ready ends the call without a message, and nothing is queued: the caller
    // has to call Play again later.
    if (clip != nullptr && !clip->IsReadyToPlay())
        return;
    AudioKit& kit = GetAudioKit();
    if (m_Channel)
    {
        kit.ChannelSetChannelGroup(m_Channel, m_DryGroup);
        bool paused = false;
        // A paused voice continues where it was, and startTime is not used. A voice that is not
        // paused is stopped below and started afresh.
        if (kit.ChannelGetPaused(m_Channel, &paused) == kResultOK && paused)
        {
            // A resume of a voice held by the pause.
            ApplyProperties();
            m_PausedFlag = false;
            // The source's own pause is over, but the engine's pause may still hold the channel.
            // It then stays paused with m_PausedFlag clear, and IsPlaying reports it as playing.
            const bool held = HeldByEnginePause();
            kit.ChannelSetPaused(m_Channel, held);
            kit.ChannelSetMode(m_Channel, clip != nullptr && clip->Is3D() ? kMode3D : kMode2D);
            manager->MoveToSourceList(*this, held);
            return;
        }
        // One-shots go on sounding. If there are none, this also takes the source off the
        // manager's lists, and MoveToSourceList at the end puts it back.
        Stop(false);
    }
    if (clip != nullptr)
        m_Channel = clip->CreateChannel(this);
    else
    {
        // Without a clip the first filter of the chain plays as the voice, when it is a script filter.
        std::vector<DSPHandle> dsps;
        if (owner != nullptr)
            CollectFilterDSPs(*owner, true, dsps);
        void* userData = nullptr;
        if (!dsps.empty() && kit.DSPGetUserData(dsps.front(), &userData) == kResultOK && userData != nullptr)
        {
            static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(this);
            m_FilterVoice = dsps.front();
            // The unit may still hang in the wet group from an earlier chain and has to be free
            // before it can play as a channel. Each later step runs only if the one before
            // succeeded, so the first error is the one reported.
            int code = kit.DSPRemove(m_FilterVoice);
            if (code == kResultOK)
                code = kit.SystemPlayDSP(manager->GetSystem(), kFreeChannel, m_FilterVoice, true, &m_Channel);
            if (code == kResultOK)
                code = kit.ChannelSetMode(m_Channel, kMode3D);
            if (code != kResultOK)
                ErrorStringObject(ResultString(code), GetInstanceID());
        }
        else
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                          "Only custom filters can be played. Please add a custom filter or an audioclip to the "
                          "audiosource (%s).",
                          owner != nullptr ? owner->GetName() : "");
            WarningStringObject(message, GetInstanceID());
        }
    }
    // Reached without a channel when the clip could not create one, when there was no script
    // filter to play, or when the kit refused to play it.
    if (!m_Channel)
        return;
    kit.ChannelSetChannelGroup(m_Channel, m_DryGroup);
    // Comes after m_FilterVoice is set, so the filter that is now the voice is skipped and only
    // the rest of the chain goes to the wet group.
    AttachFilters();
    // Has to be in place before the channel is released from pause, since GetSourceFromChannel
    // finds the source only through it.
    kit.ChannelSetUserData(m_Channel, this);
    ApplyProperties();
    Update3DAttributes(m_Channel);
    // Starts at the position set while the source was stopped: 44100 samples is one second into a
    // 44100 Hz clip.
    kit.ChannelSetPosition(m_Channel, m_SamplePosition, kTimeUnitPCM);
    m_RequestedStart = startTime;
    manager->ScheduleSource(*this, startTime);
    m_PausedFlag = false;
    const bool held = HeldByEnginePause();
    // Comes after routing, properties, position and schedule, so the voice is never released from
    // pause with only part of them in place.
    kit.ChannelSetPaused(m_Channel, held);
    manager->MoveToSourceList(*this, held);
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    GameObject* owner = GetGameObjectPtr();
    if (!GetEnabled() || owner == nullptr || !owner->IsActiveInHierarchy())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    // Once in m_OneShots the record is owned by that list and deleted by Stop, OnChannelEnded or
    // DoUpdate, whichever drops the voice. Without a channel it never gets there and is deleted
    // here.
    auto* oneShot = new OneShot{clip.CreateChannel(this), &clip, volumeScale, this};
    if (!oneShot->channel)
    {
        delete oneShot;
        return;
    }
    AudioKit& kit = GetAudioKit();
    AttachFilters();
    // The address of the record goes in, not that of the source, with the tag that
    // GetSourceFromChannel tests. It stays valid when m_OneShots grows, because the list holds
    // pointers and the record itself does not move.
    kit.ChannelSetUserData(oneShot->channel,
                           reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | kOneShotTag));
    kit.ChannelSetChannelGroup(oneShot->channel, m_DryGroup);
    const Vector position = ToKitVector(GetWorldPosition());
    kit.ChannelSet3DAttributes(oneShot->channel, &position, nullptr);
    // The record has to be in the list before ApplyProperties, which reaches one-shots only
    // through it; otherwise the new channel would miss its scaled volume, pitch and priority.
    m_OneShots.push_back(oneShot);
    ApplyProperties();
    const bool held = HeldByEnginePause();
    kit.ChannelSetPaused(oneShot->channel, held);
    manager->MoveToSourceList(*this, held);
}

void AudioSource::SetScheduledEndTime(double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!m_Channel || manager == nullptr)
        return;
    m_HasScheduledEnd = true;
    // Turns seconds into output samples and adds the clock time spent paused: 2 seconds at 48000
    // Hz with 9600 paused samples gives 105600. The kit takes the 64-bit clock as two 32-bit
    // halves, high half first.
    const uint64_t clock = static_cast<uint64_t>(time * manager->GetOutputRate()) + manager->GetPausedClockTotal();
    GetAudioKit().ChannelSetDelay(m_Channel, kDelayDSPClockEnd, static_cast<unsigned int>(clock >> 32),
                                  static_cast<unsigned int>(clock & 0xFFFFFFFFu));
}

void AudioSource::LeaveManagerIfIdle()
{
    // A single remaining voice of either kind keeps the source in the manager's lists, so this can
    // be called after any voice ends.
    if (!m_OneShots.empty() || m_Channel)
        return;
    // Tested before RemoveSource, while the list membership still shows that the source was in
    // use. A source in neither list keeps its filters where they are.
    if (m_PlayingNode.IsInList() || m_ScheduleNode.IsInList())
        UnhookFilters();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    else
    {
        m_PlayingNode.Unlink();
        m_ScheduleNode.Unlink();
    }
}

void AudioSource::Stop(bool includeOneShots)
{
    AudioKit& kit = GetAudioKit();
    m_HasScheduledStart = false;
    if (m_Channel)
    {
        // Cleared before the stop, so a kit callback that arrives for this channel finds no source
        // through GetSourceFromChannel.
        kit.ChannelSetUserData(m_Channel, nullptr);
        kit.ChannelStop(m_Channel);
        m_Channel = ChannelHandle{};
    }
    // Comes after the channel has stopped, so the filter is not pulled out of a voice that is
    // still running. With no filter voice it returns at once.
    DropFilterVoice();
    if (includeOneShots)
    {
        for (OneShot* oneShot : m_OneShots)
        {
            kit.ChannelSetUserData(oneShot->channel, nullptr);
            kit.ChannelStop(oneShot->channel);
            delete oneShot;
        }
        m_OneShots.clear();
    }
    LeaveManagerIfIdle();
}

void AudioSource::DropFilterVoice()
{
    if (!m_FilterVoice)
        return;
    AudioKit& kit = GetAudioKit();
    kit.DSPRemove(m_FilterVoice);
    void* userData = nullptr;
    // The script filter was told by Play which source plays it. That pointer has to go, or the
    // filter would still refer to this source after its voice ended.
    if (kit.DSPGetUserData(m_FilterVoice, &userData) == kResultOK && userData != nullptr)
        static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(nullptr);
    m_FilterVoice = DSPHandle{};
}

void AudioSource::OnChannelEnded(ChannelHandle channel)
{
    AudioKit& kit = GetAudioKit();
    // The first test matters when m_Channel is empty too: an empty handle would otherwise compare
    // equal and be taken for the main voice.
    if (channel && channel == m_Channel)
    {
        m_HasScheduledStart = false;
        kit.ChannelSetUserData(m_Channel, nullptr);
        kit.ChannelStop(m_Channel);
        m_Channel = ChannelHandle{};
    }
    else
    {
        for (auto it = m_OneShots.begin(); it != m_OneShots.end(); ++it)
        {
            if ((*it)->channel != channel)
                continue;
            kit.ChannelSetUserData(channel, nullptr);
            kit.ChannelStop(channel);
            delete *it;
            // Erasing invalidates the iterator, so the loop has to end here. A channel belongs to
            // just one record, so there is nothing more to find.
            m_OneShots.erase(it);
            break;
        }
    }
    LeaveManagerIfIdle();
}

void AudioSource::Pause()
{
    // Marks a pause asked for on this source, as opposed to one imposed by the engine; IsPlaying
    // tells them apart by this flag. One-shots are not touched and have PauseOneShots.
    m_PausedFlag = true;
    if (m_Channel)
        GetAudioKit().ChannelSetPaused(m_Channel, true);
}

void AudioSource::PauseOneShots()
{
    for (OneShot* oneShot : m_OneShots)
        GetAudioKit().ChannelSetPaused(oneShot->channel, true);
}

// Does not start the one-shots unconditionally: while the engine's pause holds the source they
// stay paused.
void AudioSource::ResumeOneShots()
{
    const bool held = HeldByEnginePause();
    for (OneShot* oneShot : m_OneShots)
        GetAudioKit().ChannelSetPaused(oneShot->channel, held);
}

bool AudioSource::IsPlaying()
{
    if (!m_Channel)
        return false;
    AudioKit& kit = GetAudioKit();
    bool paused = false;
    if (kit.ChannelGetPaused(m_Channel, &paused) != kResultOK)
        return false;
    // A voice held only by the engine's pause still counts as playing. After Pause() the flag is
    // set and the channel itself decides, so the answer is false while it is paused.
    if (!m_PausedFlag)
        return true;
    bool playing = false;
    kit.ChannelIsPlaying(m_Channel, &playing);
    return playing && !paused;
}

float AudioSource::GetTime()
{
    if (m_Channel)
    {
        unsigned int ms = 0;
        GetAudioKit().ChannelGetPosition(m_Channel, &ms, kTimeUnitMS);
        return static_cast<float>(ms) / 1000.0f;
    }
    AudioClip* clip = m_AudioClip.Resolve();
    // With no channel the stored start position is converted: 22050 samples at 44100 Hz is 0.5
    // seconds. The frequency test avoids a division by zero.
    return clip != nullptr && clip->GetFrequency() > 0 ? static_cast<float>(m_SamplePosition) / clip->GetFrequency()
                                                       : 0.0f;
}

void AudioSource::SetTime(float seconds)
{
    if (m_Channel)
        GetAudioKit().ChannelSetPosition(m_Channel, static_cast<unsigned int>(seconds * 1000.0f), kTimeUnitMS);
    AudioClip* clip = m_AudioClip.Resolve();
    // Kept as samples for the next Play, apart from the move of the running channel above: 1.5
    // seconds sends 1500 ms to the channel and stores 66150 samples at 44100 Hz. Without a clip
    // there is no rate to convert with, and the stored position becomes 0.
    m_SamplePosition = clip != nullptr ? static_cast<uint32_t>(seconds * clip->GetFrequency()) : 0;
}

uint32_t AudioSource::GetTimeSamples()
{
    if (m_Channel)
    {
        unsigned int samples = 0;
        GetAudioKit().ChannelGetPosition(m_Channel, &samples, kTimeUnitPCM);
        return samples;
    }
    return m_SamplePosition;
}

void AudioSource::SetTimeSamples(uint32_t samples)
{
    if (m_Channel)
        GetAudioKit().ChannelSetPosition(m_Channel, samples, kTimeUnitPCM);
    m_SamplePosition = samples;
}

// --- Per-frame work ---------------------------------------------------------------------------------------------

int AudioSource::GetUpdateModeCached()
{
    // 0 means the mode has not been worked out yet. It is asked for once and then kept; a source
    // without an owner gets 2, the mode that Update serves.
    if (m_UpdateMode == 0)
    {
        GameObject* owner = GetGameObjectPtr();
        m_UpdateMode = owner != nullptr ? AudioManager::GetUpdateMode(*owner) : 2;
    }
    return m_UpdateMode;
}

// Update works in mode 2 and FixedUpdate in mode 1, so one source is never moved by both.
void AudioSource::Update()
{
    if (GetUpdateModeCached() == 2)
        DoUpdate();
}

void AudioSource::FixedUpdate()
{
    if (GetUpdateModeCached() == 1)
        DoUpdate();
}

void AudioSource::DoUpdate()
{
    GameObject* owner = GetGameObjectPtr();
    if (!GetEnabled() || owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    AudioKit& kit = GetAudioKit();
    // The index advances only past entries that stay, because erasing moves the next one into the
    // same slot: when entry 1 of three ends, the old entry 2 becomes entry 1 and is looked at
    // next.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* oneShot = m_OneShots[i];
        bool playing = false;
        if (kit.ChannelIsPlaying(oneShot->channel, &playing) != kResultOK)
            playing = false;
        if (playing && Update3DAttributes(oneShot->channel))
        {
            ++i;
            continue;
        }
        kit.ChannelSetUserData(oneShot->channel, nullptr);
        kit.ChannelStop(oneShot->channel);
        delete oneShot;
        m_OneShots.erase(m_OneShots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (m_Channel)
    {
        bool paused = false;
        const int code = kit.ChannelGetPaused(m_Channel, &paused);
        // The kit no longer knows this channel, so there is nothing to stop and the handle is just
        // forgotten. A paused channel is still valid and only skips the 3D update.
        if (code == kResultInvalidHandle)
        {
            m_HasScheduledStart = m_HasScheduledEnd = false;
            m_Channel = ChannelHandle{};
        }
        else if (!paused)
            Update3DAttributes(m_Channel);
    }
    // May take the source out of the manager's lists, so a loop over those lists has to allow for
    // the current entry going away during the call.
    LeaveManagerIfIdle();
}

bool AudioSource::Update3DAttributes(ChannelHandle channel)
{
    if (!channel)
        return false;
    AudioKit& kit = GetAudioKit();
    bool playing = false;
    // Only an empty or invalid handle gives false. A valid channel that has stopped still passes,
    // which is why DoUpdate looks at the playing state of one-shots itself.
    if (kit.ChannelIsPlaying(channel, &playing) == kResultInvalidHandle)
        return false;
    GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // The object's own rigidbody gives the velocity through the physics module (none without the module);
    // otherwise the source's own position change does.
    constexpr int kRigidbodyClassID = 54;
    Vector3f velocity;
    Component* rigidbody = owner != nullptr && Object::IsClassRegistered(kRigidbodyClassID)
                               ? owner->FindComponentDerivedFrom(kRigidbodyClassID)
                               : nullptr;
    IPhysics* physics = GetIPhysics();
    if (rigidbody != nullptr && physics != nullptr)
    {
        float moving[3] = {0.0f, 0.0f, 0.0f};
        physics->GetRigidbodyVelocity(*rigidbody, moving);
        velocity = Vector3f(moving[0], moving[1], moving[2]);
    }
    else
    {
        TimeManager* time = GetTimeManagerIfExists();
        // Turns movement per update into units per second: 0.1 units at an inverse delta time of
        // 50 is 5 units per second. Without a time manager the factor is 1.
        const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
        velocity = (position - m_LastPosition) * invDeltaTime;
    }

    Vector3f cone(0.0f, 0.0f, 0.0f);
    if (transform != nullptr)
    {
        const Vector3f euler = QuaternionToEuler(transform->GetRotation());
        const float length = Magnitude(euler);
        if (length > 0.00001f)
            cone = euler / length;
    }
    const Vector kitCone = ToKitVector(cone), kitPosition = ToKitVector(position), kitVelocity = ToKitVector(velocity);
    kit.ChannelSet3DConeOrientation(channel, &kitCone);
    kit.ChannelSet3DAttributes(channel, &kitPosition, &kitVelocity);

    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    if (listener != nullptr)
    {
        const float distance = Magnitude(position - listener->GetLastPosition());
        // The distance curves share this axis, the fraction of m_MaxDistance, which can exceed 1;
        // EvaluateDistanceCurve then holds the value at the last key.
        const float t = m_MaxDistance > 0.0f ? distance / m_MaxDistance : 0.0f;
        kit.ChannelSet3DPanLevel(channel, EvaluateDistanceCurve(m_PanLevelCustomCurve, t));
        // The curve gives a share of the full circle: 0.25 becomes a spread of 90 degrees. A voice
        // without a clip keeps its spread.
        if (m_AudioClip.Resolve() != nullptr)
            kit.ChannelSet3DSpread(channel, EvaluateDistanceCurve(m_SpreadCustomCurve, t) * 360.0f);
        auto* lowPass =
            owner != nullptr
                ? static_cast<AudioLowPassFilter*>(owner->FindComponentDerivedFrom(AudioLowPassFilter::kClassID))
                : nullptr;
        // A curve with fewer than two keys does not vary with distance, so the cutoff set on the
        // filter is left alone.
        if (lowPass != nullptr && lowPass->m_LowpassLevelCustomCurve.GetKeyCount() >= 2)
        {
            // Maps the curve from 0..1 to a cutoff from 22000 down to 10: 0.5 gives 22000 - 10995
            // = 11005. This overwrites the filter's own field, so a value set by hand lasts only
            // until the next update.
            lowPass->m_CutoffFrequency =
                22000.0f - 21990.0f * EvaluateDistanceCurve(lowPass->m_LowpassLevelCustomCurve, t);
            lowPass->Update();
        }
    }
    m_LastPosition = position;
    return true;
}
