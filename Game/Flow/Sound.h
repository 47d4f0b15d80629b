#pragma once
// Sound definitions and the sound manager. The game never plays a clip by name: every placed sound is a
// Sound asset (a clip with a voice flag), and every sound not tied to a positioned emitter goes through the
// one SoundManager. The manager owns the sound and music switches (stored in the player preferences, 1 =
// off), plays effects as one-shots on its own source and voice lines on the voice source (one at a time,
// only in the voice language), ducks the music under voice lines and crossfades music tracks.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <cstdint>

class MusicTrack;

class Sound : public ZorvaEngine::ScriptableObject
{
    ZORVA_SCRIPT_CLASS(Sound, ZorvaEngine::ScriptableObject, "", "Sound")
  public:
    // Serialized. A Sound without a clip plays nothing.
    ZorvaEngine::AudioClip* clip = nullptr;
    // A voice line: routed to the voice source and gated by the voice language.
    bool isVoice = false;

    // A new asset with its engine object.
    static Sound* Create(ZorvaEngine::AudioClip* clip, bool isVoice);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Sound>& c);
};

// The source template shared by positioned sounds, so that all of them have the same 3D rolloff.
class SoundSourceSettings : public ZorvaEngine::ScriptableObject
{
    ZORVA_SCRIPT_CLASS(SoundSourceSettings, ZorvaEngine::ScriptableObject, "", "SoundSourceSettings")
  public:
    int32_t rolloffMode = 1;
    float minDistance = 20.0f;
    float maxDistance = 100.0f;

    static SoundSourceSettings* Create();
    // Adds a source to the object: not playing on awake, not looping, with the settings' rolloff.
    ZorvaEngine::AudioSource* CreateSource(ZorvaEngine::GameObject* gameObject);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SoundSourceSettings>& c);
};

class SoundManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SoundManager, ZorvaEngine::MonoBehaviour, "", "SoundManager")
  public:
    static SoundManager* Instance;
    // Raised with the new value of the sound switch.
    static GameEvent<bool> SoundSwitched;

    // Serialized, in this order.
    ZorvaEngine::AudioSource* effectsSource = nullptr;
    ZorvaEngine::AudioSource* voiceSource = nullptr;
    MusicTrack* currentTrack = nullptr;
    MusicTrack* incomingTrack = nullptr;
    MusicTrack* requestedTrack = nullptr;
    float musicVolume = 0.7f;
    float duckedMusicVolume = 0.3f;
    // Seconds to fall, and to rise, one full volume unit.
    float duckTime = 0.3f;
    float recoverTime = 1.0f;
    float crossfadeTime = 2.0f;
    bool soundOn = true;
    bool musicOn = true;
    bool userMusicPlaying = false;
    float crossfadeRemaining = 0.0f;
    float appliedMusicVolume = 0.7f;

    // The live manager, or null.
    static SoundManager* Live();

    bool IsSoundOn() { return soundOn; }
    bool IsMusicOn() { return musicOn; }
    void SetSoundOn(bool on);
    void SetMusicOn(bool on);
    void Play(Sound* sound);
    void PlayRandom(scripthost::ArrayOf<Sound*>* sounds);
    // Voice lines to the voice source (dropped while one plays or outside the voice language), anything
    // else as a one-shot on the effects source.
    void PlaySound(Sound* sound);
    // Stops the voice line when its clip's name is that of one of the sounds.
    void StopVoiceFrom(scripthost::ArrayOf<Sound*>* sounds);

    void SetMusic(MusicTrack* track);
    void StopMusic();
    void UpdateMusic();
    void CheckUserMusic();

    void Awake();
    void Start();
    void Update();
    void OnApplicationPause(bool paused);
    void OnDestroy();

    static void ResetForTests();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SoundManager>& c);
};

void DeclareSoundScriptClasses(scripthost::ModuleBuilder& m);
