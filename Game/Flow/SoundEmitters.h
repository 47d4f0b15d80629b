#pragma once
// Sounds that belong to a place or an object are played by small behaviours on that object, each owning one
// source (usually made from the shared SoundSourceSettings so that its rolloff matches every other
// positioned sound) and obeying the sound switch. SoundEmitter is the general one the player behaviours and
// world objects call; the others run by themselves in prefabs. Nothing plays in a scene without a
// SoundManager.

#include "Game/Flow/Sound.h"
#include "Game/Player/CircleCollider.h"

#include <cstdint>

class SoundEmitter : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SoundEmitter, ZorvaEngine::MonoBehaviour, "", "SoundEmitter")
  public:
    SoundSourceSettings* settings = nullptr;
    scripthost::ArrayOf<Sound*>* ambientSounds = nullptr;
    ZorvaEngine::AudioSource* source = nullptr;
    float minInterval = 3.0f;
    float maxInterval = 10.0f;
    float countdown = 0.0f;

    // A random entry, unless the source plays and overlap is not allowed.
    void Play(scripthost::ArrayOf<Sound*>* sounds, bool allowOverlap);
    void Play(scripthost::ArrayOf<Sound*>* sounds) { Play(sounds, false); }
    void PlaySound(Sound* sound, bool allowOverlap);
    void PlaySound(Sound* sound) { PlaySound(sound, false); }
    // Mixed over what the source plays; the overlap test looks at the source's main clip only.
    void PlayOneShot(Sound* sound, bool allowOverlap);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SoundEmitter>& c);

  private:
    bool HasAmbientSounds() const { return ambientSounds != nullptr && ambientSounds->GetLength() > 0; }
    bool MayStart(bool allowOverlap);
};

// The rider's ground and air loops: the ground loop while in contact, a take-off phase of rising pitch and
// falling volume, then the air loop pitched by the height above the ground.
class RideSound : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RideSound, ZorvaEngine::MonoBehaviour, "", "RideSound")
  public:
    SoundSourceSettings* settings = nullptr;
    Sound* groundSound = nullptr;
    Sound* airSound = nullptr;
    CircleCollider* motor = nullptr;
    ZorvaEngine::AudioSource* source = nullptr;
    float groundVolumeRate = 30.0f;
    float groundPitch = 1.0f;
    float takeoffPitch = 1.5f;
    float takeoffVolume = 0.55f;
    float groundVolume = 0.85f;
    float takeoffDuration = 1.0f;
    float airPitchLow = 0.75f;
    float airPitchHigh = 1.25f;
    float heightLow = 10.0f;
    float heightHigh = 100.0f;
    float airPitchRate = 5.0f;
    float airTime = 0.0f;
    int32_t groundSamplePosition = 0;

    void Awake();
    void OnEnable();
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RideSound>& c);
};

class RandomSoundPlayer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RandomSoundPlayer, ZorvaEngine::MonoBehaviour, "", "RandomSoundPlayer")
  public:
    SoundSourceSettings* settings = nullptr;
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    ZorvaEngine::AudioSource* source = nullptr;
    bool playOnEnable = true;
    float volume = 1.0f;
    bool played = false;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnSoundSwitched(bool on);
    static void DeclareScriptMembers(scripthost::ClassBuilder<RandomSoundPlayer>& c);

  private:
    GameEvent<bool>::Token m_Switched = 0;
};

class LoopingSoundPlayer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(LoopingSoundPlayer, ZorvaEngine::MonoBehaviour, "", "LoopingSoundPlayer")
  public:
    SoundSourceSettings* settings = nullptr;
    Sound* sound = nullptr;
    ZorvaEngine::AudioSource* source = nullptr;
    bool playOnEnable = true;
    bool loop = false;
    float volume = 1.0f;

    void Play();
    void Stop();
    ZorvaEngine::AudioSource* GetSource() { return source; }
    void OnSoundSwitched(bool on);

    void Awake();
    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<LoopingSoundPlayer>& c);

  private:
    GameEvent<bool>::Token m_Switched = 0;
};

class SoundVolumeMemory : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SoundVolumeMemory, ZorvaEngine::MonoBehaviour, "", "SoundVolumeMemory")
  public:
    float rememberedVolume = 0.0f;

    // From the start at the remembered volume.
    void Restart();
    // Remembers the volume and silences the source.
    void Silence();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SoundVolumeMemory>& c);
};

// Plays when enabled ahead of (to the right of) the main camera; objects the camera passed stay silent.
class AheadOfCameraSound : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AheadOfCameraSound, ZorvaEngine::MonoBehaviour, "", "AheadOfCameraSound")
  public:
    void OnEnable();
    void OnDisable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AheadOfCameraSound>& c);

  private:
    GameEvent<bool>::Token m_Switched = 0;
};

void DeclareSoundEmitterScriptClasses(scripthost::ModuleBuilder& m);
