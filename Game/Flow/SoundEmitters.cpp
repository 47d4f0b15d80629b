/*
 * Components that play sounds from an object in the scene, on an audio source of that object. Four
 * of them choose the source in Awake: one built from shared settings when those are live, else the
 * AudioSource already on the object. Starting a sound also needs SoundIsOn(), except in
 * SoundVolumeMemory, which leaves the switch alone. RideSound polls the switch in Update, while
 * some others add a SoundSwitched handler in OnEnable and remove it in OnDisable. Those two calls
 * must stay paired, because the handlers capture this.
 */
#include "Game/Flow/SoundEmitters.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

namespace
{
using ZorvaEngine::AudioSource;

// Without a live manager the answer is false, so the components stay silent.
bool SoundIsOn()
{
    SoundManager* manager = SoundManager::Live();
    return manager != nullptr && manager->IsSoundOn();
}

bool ClipOf(Sound* sound)
{
    return flowtext::IsLive(sound) && flowtext::IsLive(sound->clip);
}

bool IsLiveSource(AudioSource* source)
{
    return flowtext::IsLive(source);
}

// Clamping t keeps the result between from and to: when a long frame pushes rate times time above
// 1, the value lands on the target instead of passing it.
float Lerp01(float from, float to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

bool IsEmpty(scripthost::ArrayOf<Sound*>* sounds)
{
    return sounds == nullptr || sounds->GetLength() < 1;
}

constexpr const char* kNoSettingsWarning = "RandomSoundPlayer has no sound source settings and uses its own source: ";
} // namespace

// --- SoundEmitter ---------------------------------------------------------------------------------------------

void SoundEmitter::Awake()
{
    source = flowtext::IsLive(settings) ? settings->CreateSource(get_gameObject()) : GetComponent<AudioSource>();
}

bool SoundEmitter::MayStart(bool allowOverlap)
{
    if (!IsLiveSource(source))
        return false;
    // In Play and PlaySound, overlap means that the new clip takes over the source, since they set
    // its clip and restart it. PlayOneShot mixes the new sound over what is playing.
    return allowOverlap || !source->get_isPlaying();
}

void SoundEmitter::Play(scripthost::ArrayOf<Sound*>* sounds, bool allowOverlap)
{
    if (!MayStart(allowOverlap) || IsEmpty(sounds) || !SoundIsOn())
        return;
    // One draw per call: if the chosen element has no live clip, the call stays silent and no
    // other element is tried.
    Sound* sound = (*sounds)[ZorvaEngine::Random::Range(0, sounds->GetLength())];
    if (!ClipOf(sound))
        return;
    source->set_clip(sound->clip);
    source->set_loop(false);
    source->Play();
}

void SoundEmitter::PlaySound(Sound* sound, bool allowOverlap)
{
    if (!ClipOf(sound) || !MayStart(allowOverlap) || !SoundIsOn())
        return;
    source->set_clip(sound->clip);
    source->set_loop(false);
    source->Play();
}

void SoundEmitter::PlayOneShot(Sound* sound, bool allowOverlap)
{
    if (!ClipOf(sound) || !MayStart(allowOverlap) || !SoundIsOn())
        return;
    source->PlayOneShot(sound->clip);
}

// The first ambient sound comes after a random wait, not at the moment of enabling.
void SoundEmitter::OnEnable()
{
    // Only an emitter with ambient sounds keeps a countdown.
    if (HasAmbientSounds())
        countdown = ZorvaEngine::Random::Range(minInterval, maxInterval);
}

void SoundEmitter::OnDisable()
{
    if (!IsLiveSource(source))
        return;
    source->Stop();
    // Keeps a source that was already on the object from starting by itself at the next enable.
    source->set_playOnAwake(false);
}

void SoundEmitter::Update()
{
    if (!HasAmbientSounds())
        return;
    countdown -= ZorvaEngine::Time::get_deltaTime();
    if (countdown > 0.0f)
        return;
    Play(ambientSounds);
    // A new wait is drawn even when Play made no sound, so with the sound switch off this turn is
    // skipped rather than retried on the next frame.
    countdown = ZorvaEngine::Random::Range(minInterval, maxInterval);
}

void SoundEmitter::DeclareScriptMembers(scripthost::ClassBuilder<SoundEmitter>& c)
{
    c.Field<&SoundEmitter::settings>("settings")
        .Field<&SoundEmitter::ambientSounds>("ambientSounds")
        .Field<&SoundEmitter::source>("source")
        .Field<&SoundEmitter::minInterval>("minInterval")
        .Field<&SoundEmitter::maxInterval>("maxInterval")
        .Field<&SoundEmitter::countdown>("countdown")
        .Method<&SoundEmitter::Awake>("Awake")
        .Method<&SoundEmitter::OnEnable>("OnEnable")
        .Method<&SoundEmitter::OnDisable>("OnDisable")
        .Method<&SoundEmitter::Update>("Update");
}

// --- RideSound ------------------------------------------------------------------------------------------------

void RideSound::Awake()
{
    source = flowtext::IsLive(settings) ? settings->CreateSource(get_gameObject()) : GetComponent<AudioSource>();
    // CreateSource turns looping off, so it is turned on after the source has been chosen.
    if (IsLiveSource(source))
        source->set_loop(true);
}

void RideSound::OnEnable()
{
    // A reused object starts over as if on the ground, with no air time and no saved position from
    // its last use.
    airTime = 0.0f;
    groundSamplePosition = 0;
    if (!SoundIsOn() || !IsLiveSource(source) || !ClipOf(groundSound))
        return;
    source->set_clip(groundSound->clip);
    source->Play();
}

// Works in three phases: grounded, takeoff and air. The clip on the source serves as the memory of
// the phase: while it is still the ground clip, the air sound has not started and a landing needs
// no restart.
void RideSound::Update()
{
    if (!IsLiveSource(source))
        return;
    if (!SoundIsOn())
    {
        source->Stop();
        return;
    }
    ZorvaEngine::AudioClip* groundClip = flowtext::IsLive(groundSound) ? groundSound->clip : nullptr;
    const float frameTime = ZorvaEngine::Time::get_deltaTime();
    if (flowtext::IsLive(motor) && motor->IsGrounded())
    {
        airTime = 0.0f;
        // The clips differ after a landing from the air phase. The saved position counts samples
        // of the ground clip, so it is applied after set_clip, and the ride sound goes on from
        // where it left off.
        if (source->get_clip() != groundClip)
        {
            source->set_clip(groundClip);
            source->set_timeSamples(groundSamplePosition);
            source->Play();
        }
        source->set_pitch(groundPitch);
        // Closes a fraction of the remaining gap, so the volume eases towards groundVolume. With a
        // gap of 0.4 and a rate times frame time of 0.1, this frame moves it by 0.04.
        source->set_volume(Lerp01(source->get_volume(), groundVolume, groundVolumeRate * frameTime));
        return;
    }
    airTime += frameTime;
    // The ground clip keeps playing during takeoff, so a short hop only bends its pitch and
    // volume. A takeoffDuration of 0 skips the branch, and with it the division.
    if (airTime < takeoffDuration)
    {
        const float t = airTime / takeoffDuration;
        // Both ramps start at 1, whatever the source had before. With airTime 0.1 and
        // takeoffDuration 0.4, t is 0.25, and a takeoffPitch of 2 gives a pitch of 1.25.
        source->set_pitch(Lerp01(1.0f, takeoffPitch, t));
        source->set_volume(Lerp01(1.0f, takeoffVolume, t));
        return;
    }
    // Switches to the air sound once takeoff is over. The null test keeps a missing ground clip
    // from matching an empty source, which would call Play again on each airborne frame.
    if (groundClip != nullptr && source->get_clip() == groundClip)
    {
        // Read before set_clip, while the position still belongs to the ground clip.
        groundSamplePosition = source->get_timeSamples();
        source->set_clip(flowtext::IsLive(airSound) ? airSound->clip : nullptr);
        source->set_pitch(1.0f);
        source->set_volume(1.0f);
        source->Play();
    }
    TerrainWorld* world = TerrainWorld::Get(WorldLayer0);
    float ground = 0.0f;
    const ZorvaEngine::Vector3 position = get_transform()->get_position();
    // With no ground height for this x the pitch stays as it is.
    if (world == nullptr || !world->SampleGround(position.x, ground))
        return;
    // Maps the height above ground to 0..1, so heightHigh has to differ from heightLow. With
    // heightLow 2 and heightHigh 12, a height of 7 gives 0.5 and a target halfway between the two
    // air pitches.
    const float t = std::clamp((position.y - ground - heightLow) / (heightHigh - heightLow), 0.0f, 1.0f);
    const float target = Lerp01(airPitchLow, airPitchHigh, t);
    // airPitchRate is the share of the gap closed per Update; unlike groundVolumeRate it is not
    // multiplied by the frame time.
    source->set_pitch(Lerp01(source->get_pitch(), target, airPitchRate));
}

void RideSound::DeclareScriptMembers(scripthost::ClassBuilder<RideSound>& c)
{
    c.Field<&RideSound::settings>("settings")
        .Field<&RideSound::groundSound>("groundSound")
        .Field<&RideSound::airSound>("airSound")
        .Field<&RideSound::motor>("motor")
        .Field<&RideSound::source>("source")
        .Field<&RideSound::groundVolumeRate>("groundVolumeRate")
        .Field<&RideSound::groundPitch>("groundPitch")
        .Field<&RideSound::takeoffPitch>("takeoffPitch")
        .Field<&RideSound::takeoffVolume>("takeoffVolume")
        .Field<&RideSound::groundVolume>("groundVolume")
        .Field<&RideSound::takeoffDuration>("takeoffDuration")
        .Field<&RideSound::airPitchLow>("airPitchLow")
        .Field<&RideSound::airPitchHigh>("airPitchHigh")
        .Field<&RideSound::heightLow>("heightLow")
        .Field<&RideSound::heightHigh>("heightHigh")
        .Field<&RideSound::airPitchRate>("airPitchRate")
        .Field<&RideSound::airTime>("airTime")
        .Field<&RideSound::groundSamplePosition>("groundSamplePosition")
        .Method<&RideSound::Awake>("Awake")
        .Method<&RideSound::OnEnable>("OnEnable")
        .Method<&RideSound::Update>("Update");
}

// --- RandomSoundPlayer ----------------------------------------------------------------------------------------

void RandomSoundPlayer::Awake()
{
    if (flowtext::IsLive(settings))
        source = settings->CreateSource(get_gameObject());
    else
    {
        // The hierarchy path tells which object lacks its settings.
        ZorvaEngine::Debug::LogWarning(std::string(kNoSettingsWarning) +
                                       flowtext::Utf8(HierarchyUtils::GetPath(get_transform())));
        source = GetComponent<AudioSource>();
    }
    // The settings hold no volume, so the component's own is applied to either kind of source.
    if (IsLiveSource(source))
        source->set_volume(volume);
}

void RandomSoundPlayer::OnEnable()
{
    // Re-arms the single play, so an object that is enabled again sounds again.
    played = false;
    m_Switched = SoundManager::SoundSwitched.Add([this](bool on) { OnSoundSwitched(on); });
}

void RandomSoundPlayer::OnDisable()
{
    SoundManager::SoundSwitched.Remove(m_Switched);
}

// Switching the sound back on does not replay anything; that waits for the next enable.
void RandomSoundPlayer::OnSoundSwitched(bool on)
{
    if (!on && IsLiveSource(source))
        source->Stop();
}

void RandomSoundPlayer::Update()
{
    if (!playOnEnable || played)
        return;
    // Marked before the tests, so an enable gives one attempt: if the sound is off in this frame,
    // switching it on later does not start it.
    played = true;
    if (!SoundIsOn() || IsEmpty(sounds) || !IsLiveSource(source))
        return;
    Sound* sound = (*sounds)[ZorvaEngine::Random::Range(0, sounds->GetLength())];
    source->set_loop(false);
    if (ClipOf(sound))
        source->PlayOneShot(sound->clip);
}

void RandomSoundPlayer::DeclareScriptMembers(scripthost::ClassBuilder<RandomSoundPlayer>& c)
{
    c.Field<&RandomSoundPlayer::settings>("settings")
        .Field<&RandomSoundPlayer::sounds>("sounds")
        .Field<&RandomSoundPlayer::source>("source")
        .Field<&RandomSoundPlayer::playOnEnable>("playOnEnable")
        .Field<&RandomSoundPlayer::volume>("volume")
        .Field<&RandomSoundPlayer::played>("played")
        .Method<&RandomSoundPlayer::Awake>("Awake")
        .Method<&RandomSoundPlayer::OnEnable>("OnEnable")
        .Method<&RandomSoundPlayer::OnDisable>("OnDisable")
        .Method<&RandomSoundPlayer::Update>("Update");
}

// --- LoopingSoundPlayer ---------------------------------------------------------------------------------------

void LoopingSoundPlayer::Awake()
{
    source = flowtext::IsLive(settings) ? settings->CreateSource(get_gameObject()) : GetComponent<AudioSource>();
    if (!IsLiveSource(source))
        return;
    source->set_loop(loop);
    source->set_volume(volume);
}

void LoopingSoundPlayer::Play()
{
    if (!SoundIsOn() || !IsLiveSource(source))
        return;
    // A running loop is left alone, so repeated calls do not restart it. A source that does not
    // loop starts over.
    if (source->get_loop() && source->get_isPlaying())
        return;
    source->set_clip(flowtext::IsLive(sound) ? sound->clip : nullptr);
    source->Play();
}

void LoopingSoundPlayer::Stop()
{
    if (IsLiveSource(source))
        source->Stop();
}

// Switching on brings back loops that start on enable; a one-time sound is not replayed late.
// Play() asks SoundIsOn(), so this relies on the manager changing its flag before it raises the
// event.
void LoopingSoundPlayer::OnSoundSwitched(bool on)
{
    if (!on)
        Stop();
    else if (playOnEnable && IsLiveSource(source) && source->get_loop())
        Play();
}

// The handler is added even when nothing is played here, because a sound started later through
// Play() must still stop when the switch goes off.
void LoopingSoundPlayer::OnEnable()
{
    // Objects made while the pool fills itself stay silent.
    if (playOnEnable && !ObjectPool::IsPreloading())
        Play();
    m_Switched = SoundManager::SoundSwitched.Add([this](bool on) { OnSoundSwitched(on); });
}

void LoopingSoundPlayer::OnDisable()
{
    SoundManager::SoundSwitched.Remove(m_Switched);
}

void LoopingSoundPlayer::DeclareScriptMembers(scripthost::ClassBuilder<LoopingSoundPlayer>& c)
{
    c.Field<&LoopingSoundPlayer::settings>("settings")
        .Field<&LoopingSoundPlayer::sound>("sound")
        .Field<&LoopingSoundPlayer::source>("source")
        .Field<&LoopingSoundPlayer::playOnEnable>("playOnEnable")
        .Field<&LoopingSoundPlayer::loop>("loop")
        .Field<&LoopingSoundPlayer::volume>("volume")
        .Method<&LoopingSoundPlayer::Play>("Play")
        .Method<&LoopingSoundPlayer::Stop>("Stop")
        .Method<&LoopingSoundPlayer::GetSource>("GetSource")
        .Method<&LoopingSoundPlayer::Awake>("Awake")
        .Method<&LoopingSoundPlayer::OnEnable>("OnEnable")
        .Method<&LoopingSoundPlayer::OnDisable>("OnDisable");
}

// --- SoundVolumeMemory ----------------------------------------------------------------------------------------

void SoundVolumeMemory::Restart()
{
    AudioSource* source = GetComponent<AudioSource>();
    if (!IsLiveSource(source))
        return;
    // Silence leaves the source running at volume 0, so a restart has to rewind it as well as
    // restore the volume.
    source->set_time(0.0f);
    source->set_volume(rememberedVolume);
    source->Play();
}

void SoundVolumeMemory::Silence()
{
    AudioSource* source = GetComponent<AudioSource>();
    if (!IsLiveSource(source))
        return;
    // Read before the volume is set to 0, otherwise Restart would bring back silence.
    rememberedVolume = source->get_volume();
    source->set_volume(0.0f);
}

void SoundVolumeMemory::DeclareScriptMembers(scripthost::ClassBuilder<SoundVolumeMemory>& c)
{
    c.Field<&SoundVolumeMemory::rememberedVolume>("rememberedVolume")
        .Method<&SoundVolumeMemory::Restart>("Restart")
        .Method<&SoundVolumeMemory::Silence>("Silence");
}

// --- AheadOfCameraSound ---------------------------------------------------------------------------------------

void AheadOfCameraSound::OnEnable()
{
    AudioSource* source = GetComponent<AudioSource>();
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    // Decided once, on enable: with the camera at x 40, an object at x 50 plays and one at x 40 or
    // 30 stays silent.
    if (SoundIsOn() && IsLiveSource(source) && flowtext::IsLive(camera) &&
        get_transform()->get_position().x > camera->get_transform()->get_position().x)
        source->Play();
    m_Switched = SoundManager::SoundSwitched.Add(
        [this](bool on)
        {
            // Looked up when the event arrives rather than captured, so a source removed in the
            // meantime is found missing instead of being used.
            AudioSource* own = GetComponent<AudioSource>();
            if (!on && IsLiveSource(own))
                own->Stop();
        });
}

void AheadOfCameraSound::OnDisable()
{
    SoundManager::SoundSwitched.Remove(m_Switched);
}

void AheadOfCameraSound::DeclareScriptMembers(scripthost::ClassBuilder<AheadOfCameraSound>& c)
{
    c.Method<&AheadOfCameraSound::OnEnable>("OnEnable").Method<&AheadOfCameraSound::OnDisable>("OnDisable");
}

// A new component has to be added here as well as given its own DeclareScriptMembers.
void DeclareSoundEmitterScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SoundEmitter>();
    m.Class<RideSound>();
    m.Class<RandomSoundPlayer>();
    m.Class<LoopingSoundPlayer>();
    m.Class<SoundVolumeMemory>();
    m.Class<AheadOfCameraSound>();
}
