/*
 * Plays unpositioned sounds and music through one manager, and builds the Sound and
 * SoundSourceSettings assets. A sound request passes the sound switch in Play or PlayRandom, then
 * PlaySound sends it to the voice source or the effects source. SetMusic either starts a track
 * directly or makes it the incoming one, and UpdateMusic moves volumes and fades frame by frame.
 * Awake reads the switches from the preferences, so it has to run before requests are judged by
 * them.
 */
#include "Game/Flow/Sound.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Plugins/AppVersion.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

// Set by Awake and cleared by OnDestroy. Read it through Live(), which gives null for a manager
// that is no longer live.
SoundManager* SoundManager::Instance = nullptr;
GameEvent<bool> SoundManager::SoundSwitched;

namespace
{
bool HasClip(Sound* sound)
{
    return flowtext::IsLive(sound) && flowtext::IsLive(sound->clip);
}

// Without a live language manager or table the answer is false, so PlaySound drops voice lines.
bool IsVoiceLanguageActive()
{
    LanguageManager* language = LanguageManager::Instance;
    if (!flowtext::IsLive(language) || !flowtext::IsLive(language->table))
        return false;
    return flowtext::Utf8(language->table->get_name()) == GameConstants::kVoiceLanguage;
}

// The stored value is inverted, because the keys record "off": true writes 0 and false writes 1.
// ReadSwitch has to keep the same inversion.
void WriteSwitch(const char* key, bool on)
{
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(key), on ? 0 : 1);
}

bool ReadSwitch(const char* key)
{
    return ZorvaEngine::PlayerPrefs::GetInt(flowtext::Str(key)) == 0;
}
} // namespace

Sound* Sound::Create(ZorvaEngine::AudioClip* clip, bool isVoice)
{
    auto* sound = scripthost::Heap::New<Sound>(&scripthost::ClassOf<Sound>());
    // The scope holds the address of the local, so the new object stays reachable for the script
    // heap while Construct runs.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&sound));
    sound->Construct();
    sound->clip = clip;
    sound->isVoice = isVoice;
    return sound;
}

void Sound::DeclareScriptMembers(scripthost::ClassBuilder<Sound>& c)
{
    c.Field<&Sound::clip>("clip").Field<&Sound::isVoice>("isVoice");
}

SoundSourceSettings* SoundSourceSettings::Create()
{
    auto* settings = scripthost::Heap::New<SoundSourceSettings>(&scripthost::ClassOf<SoundSourceSettings>());
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&settings));
    settings->Construct();
    return settings;
}

// Returns null when the object is not live or no component was added, so callers test the result.
ZorvaEngine::AudioSource* SoundSourceSettings::CreateSource(ZorvaEngine::GameObject* gameObject)
{
    if (!flowtext::IsLive(gameObject))
        return nullptr;
    auto* source = gameObject->AddComponent<ZorvaEngine::AudioSource>();
    if (source == nullptr)
        return nullptr;
    source->set_playOnAwake(false);
    source->set_loop(false);
    source->set_rolloffMode(rolloffMode);
    source->set_minDistance(minDistance);
    source->set_maxDistance(maxDistance);
    return source;
}

void SoundSourceSettings::DeclareScriptMembers(scripthost::ClassBuilder<SoundSourceSettings>& c)
{
    c.Field<&SoundSourceSettings::rolloffMode>("rolloffMode")
        .Field<&SoundSourceSettings::minDistance>("minDistance")
        .Field<&SoundSourceSettings::maxDistance>("maxDistance")
        .Method<&SoundSourceSettings::CreateSource>("CreateSource");
}

SoundManager* SoundManager::Live()
{
    return flowtext::IsLive(Instance) ? Instance : nullptr;
}

void SoundManager::SetSoundOn(bool on)
{
    // The preference is written even when the value is unchanged; the early return below holds
    // back the event, so handlers see real changes only.
    WriteSwitch(GameConstants::kSoundOffPreferenceKey, on);
    if (on == soundOn)
        return;
    // Changed before the event is raised, because a handler may start a sound and that path asks
    // IsSoundOn().
    soundOn = on;
    if (SoundSwitched.HasHandlers())
        SoundSwitched.Raise(on);
}

void SoundManager::SetMusicOn(bool on)
{
    WriteSwitch(GameConstants::kMusicOffPreferenceKey, on);
    if (on == musicOn)
        return;
    // SetMusic returns early while musicOn is false, so the flag has to be set before that call.
    musicOn = on;
    if (on)
    {
        SetMusic(requestedTrack);
        return;
    }
    if (flowtext::IsLive(currentTrack))
    {
        currentTrack->EndAt(MusicTrack::AtQuantum);
        currentTrack->Pause();
    }
    // With no current track, the next SetMusic starts its track directly at full fade instead of
    // crossfading from a paused one.
    currentTrack = nullptr;
}

void SoundManager::Play(Sound* sound)
{
    if (!HasClip(sound) || !soundOn)
        return;
    PlaySound(sound);
}

void SoundManager::PlayRandom(scripthost::ArrayOf<Sound*>* sounds)
{
    if (!soundOn || sounds == nullptr || sounds->GetLength() < 1)
        return;
    // The index relies on Range leaving out its upper bound: three sounds give 0, 1 or 2.
    const int32_t index = ZorvaEngine::Random::Range(0, sounds->GetLength());
    PlaySound((*sounds)[index]);
}

// Does not test soundOn; Play and PlayRandom do so before calling. The clip is tested here because
// PlayRandom passes an unchecked array element.
void SoundManager::PlaySound(Sound* sound)
{
    if (!HasClip(sound))
        return;
    if (sound->isVoice)
    {
        if (!flowtext::IsLive(voiceSource) || voiceSource->get_isPlaying() || !IsVoiceLanguageActive())
            return;
        // Set on the source rather than played as a one-shot, because StopVoiceFrom reads it back
        // through get_clip().
        voiceSource->set_clip(sound->clip);
        voiceSource->set_loop(false);
        voiceSource->Play();
        return;
    }
    if (!flowtext::IsLive(effectsSource))
        return;
    effectsSource->set_loop(false);
    effectsSource->PlayOneShot(sound->clip);
}

void SoundManager::StopVoiceFrom(scripthost::ArrayOf<Sound*>* sounds)
{
    if (!soundOn || sounds == nullptr || !flowtext::IsLive(voiceSource) || !voiceSource->get_isPlaying())
        return;
    ZorvaEngine::AudioClip* playing = voiceSource->get_clip();
    if (!flowtext::IsLive(playing))
        return;
    // Clips are matched by name and not by pointer, so another Sound asset whose clip has the same
    // name also stops the line.
    const std::string playingName = flowtext::Utf8(playing->get_name());
    for (int32_t i = 0; i < sounds->GetLength(); ++i)
    {
        Sound* sound = (*sounds)[i];
        if (HasClip(sound) && flowtext::Utf8(sound->clip->get_name()) == playingName)
        {
            voiceSource->Stop();
            return;
        }
    }
}

void SoundManager::SetMusic(MusicTrack* track)
{
    // Recorded before the tests, so a track asked for while music is off starts on
    // SetMusicOn(true). A null track is recorded too, but the current one plays on.
    requestedTrack = track;
    if (!musicOn || !flowtext::IsLive(track))
        return;
    if (!flowtext::IsLive(currentTrack))
    {
        currentTrack = track;
        track->SetVolume(appliedMusicVolume);
        track->SetFade(1.0f);
        track->Play();
        return;
    }
    if (track == currentTrack)
        return;
    // The new track starts silent beside the old one. currentTrack remains the old track until
    // UpdateMusic completes the hand-over.
    incomingTrack = track;
    track->SetVolume(appliedMusicVolume);
    track->SetFade(0.0f);
    track->Play();
    currentTrack->EndAt(MusicTrack::AtLoopEnd);
    crossfadeRemaining = crossfadeTime;
}

void SoundManager::StopMusic()
{
    if (!flowtext::IsLive(currentTrack))
        return;
    currentTrack->EndAt(MusicTrack::AtQuantum);
    currentTrack = nullptr;
}

void SoundManager::UpdateMusic()
{
    const float frameTime = ZorvaEngine::Time::get_deltaTime();
    const bool voicePlaying = flowtext::IsLive(voiceSource) && voiceSource->get_isPlaying();
    const float target = voicePlaying ? duckedMusicVolume : musicVolume;
    // Moves in a straight line and clamps at the target. With the default values a voice line
    // lowers the volume from 0.7 to 0.3 in 0.4 * 0.3 = 0.12 seconds, and the way back takes 0.4 *
    // 1.0 = 0.4 seconds.
    if (appliedMusicVolume > target)
        appliedMusicVolume = std::max(target, appliedMusicVolume - frameTime / duckTime);
    else if (appliedMusicVolume < target)
        appliedMusicVolume = std::min(target, appliedMusicVolume + frameTime / recoverTime);
    const bool hasCurrent = flowtext::IsLive(currentTrack);
    if (hasCurrent)
        currentTrack->SetVolume(appliedMusicVolume);
    if (!flowtext::IsLive(incomingTrack))
        return;
    incomingTrack->SetVolume(appliedMusicVolume);
    if (crossfadeRemaining >= 0.0f)
    {
        // The two fades add up to 1. With crossfadeTime 2, a remainder of 2 gives 1 for the old
        // track and 0 for the new, and a remainder of 0.5 gives 0.25 and 0.75.
        const float f = crossfadeRemaining / crossfadeTime;
        if (hasCurrent)
            currentTrack->SetFade(f);
        incomingTrack->SetFade(1.0f - f);
        crossfadeRemaining -= frameTime;
        return;
    }
    // The hand-over completes the fade-in: the last step may have stopped short of 1 by the frame time.
    currentTrack = incomingTrack;
    incomingTrack = nullptr;
    currentTrack->SetFade(1.0f);
}

void SoundManager::CheckUserMusic()
{
    userMusicPlaying = musicOn ? MusicPlaying::IsMusicPlaying() : false;
    // Going through SetMusicOn also stores the off state, so game music stays off until it is
    // switched on again.
    if (userMusicPlaying)
        SetMusicOn(false);
}

void SoundManager::Awake()
{
    Instance = this;
    effectsSource = GetComponent<ZorvaEngine::AudioSource>();
    soundOn = ReadSwitch(GameConstants::kSoundOffPreferenceKey);
    musicOn = ReadSwitch(GameConstants::kMusicOffPreferenceKey);
    appliedMusicVolume = musicVolume;
    // Tests musicOn, so it has to come after the preferences are read.
    CheckUserMusic();
}

void SoundManager::Start()
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (flowtext::IsLive(camera))
        get_transform()->set_parent(camera->get_transform());
}

void SoundManager::Update()
{
    UpdateMusic();
}

void SoundManager::OnApplicationPause(bool paused)
{
    // Other music may have been started while the game was in the background, so the check is
    // repeated on return.
    if (!paused)
        CheckUserMusic();
}

void SoundManager::OnDestroy()
{
    // A newer manager may already have taken Instance in its Awake, and destroying the old one
    // must not clear that.
    if (Instance == this)
        Instance = nullptr;
}

void SoundManager::ResetForTests()
{
    Instance = nullptr;
    SoundSwitched.Clear();
}

// The field order matches the serialized order noted in the class; keep the two in step.
void SoundManager::DeclareScriptMembers(scripthost::ClassBuilder<SoundManager>& c)
{
    c.Field<&SoundManager::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&SoundManager::effectsSource>("effectsSource")
        .Field<&SoundManager::voiceSource>("voiceSource")
        .Field<&SoundManager::currentTrack>("currentTrack")
        .Field<&SoundManager::incomingTrack>("incomingTrack")
        .Field<&SoundManager::requestedTrack>("requestedTrack")
        .Field<&SoundManager::musicVolume>("musicVolume")
        .Field<&SoundManager::duckedMusicVolume>("duckedMusicVolume")
        .Field<&SoundManager::duckTime>("duckTime")
        .Field<&SoundManager::recoverTime>("recoverTime")
        .Field<&SoundManager::crossfadeTime>("crossfadeTime")
        .Field<&SoundManager::soundOn>("soundOn")
        .Field<&SoundManager::musicOn>("musicOn")
        .Field<&SoundManager::userMusicPlaying>("userMusicPlaying")
        .Field<&SoundManager::crossfadeRemaining>("crossfadeRemaining")
        .Field<&SoundManager::appliedMusicVolume>("appliedMusicVolume")
        .Method<&SoundManager::IsSoundOn>("IsSoundOn")
        .Method<&SoundManager::IsMusicOn>("IsMusicOn")
        .Method<&SoundManager::SetSoundOn>("SetSoundOn")
        .Method<&SoundManager::SetMusicOn>("SetMusicOn")
        .Method<&SoundManager::Play>("Play")
        .Method<&SoundManager::PlayRandom>("PlayRandom")
        .Method<&SoundManager::PlaySound>("PlaySound")
        .Method<&SoundManager::StopVoiceFrom>("StopVoiceFrom")
        .Method<&SoundManager::SetMusic>("SetMusic")
        .Method<&SoundManager::StopMusic>("StopMusic")
        .Method<&SoundManager::CheckUserMusic>("CheckUserMusic")
        .Method<&SoundManager::Awake>("Awake")
        .Method<&SoundManager::Start>("Start")
        .Method<&SoundManager::Update>("Update")
        .Method<&SoundManager::OnApplicationPause>("OnApplicationPause")
        .Method<&SoundManager::OnDestroy>("OnDestroy");
}

void DeclareSoundScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Sound>();
    m.Class<SoundSourceSettings>();
    m.Class<SoundManager>();
}
