/*
 * Builds level 0's sound objects and writes them into two content files: scripts and data assets
 * go to the shared assets, scene objects to the level. AddSoundContent makes a SoundBuilder for a
 * single call, and its Build runs the steps in a fixed order. The scripts come first because the
 * later steps dereference the script pointers left in the members. Each tone clip is made before
 * the Sound that refers to it, and a Sound before any field that holds it. Scene objects get their
 * components and fields first and are then finished into the level.
 */
#include "Tools/ContentBuilder/SoundContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/MusicTrack.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/VoiceCommentator.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <string>
#include <vector>

namespace
{
constexpr int kVoiceRate = 22050;
constexpr int kMusicRate = 22050;

// The script object of an engine object, as the script class T.
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

class SoundBuilder
{
  public:
    SoundBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    // The chain ends at the first step that returns false, and what earlier steps added stays in
    // the files. The calls also set the order of the shared assets: six scripts, the settings,
    // then the sounds of the manager, the menu, the run and the commentator.
    bool Build()
    {
        if (!MakeScripts())
            return false;
        SoundSourceSettings* settings = MakeInstance<SoundSourceSettings>(*m_SettingsScript, "Sound Source Settings");
        if (settings == nullptr)
            return false;
        return MakeManager() && MakeMenuMusic() && MakeGameMusic() && MakeCommentator();
    }

  private:
    struct SceneObject
    {
        GameObject* gameObject = nullptr;
        std::vector<Component*> components;
    };

    bool MakeScripts()
    {
        // The two lists run in parallel: names[i] is created into slots[i]. The loop counts the
        // names, so a script added to one list needs its partner at the same place in the other.
        const char* names[] = {"Sound",          "SoundSourceSettings", "SoundManager",
                               "LoopMusicTrack", "SequencedMusicTrack", "VoiceCommentator"};
        MonoScript** slots[] = {&m_SoundScript,     &m_SettingsScript,  &m_ManagerScript,
                                &m_LoopTrackScript, &m_SequencedScript, &m_CommentatorScript};
        for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        {
            *slots[i] = m_Scripts.CreateScript(m_Session, names[i]);
            if (*slots[i] == nullptr)
                return false;
            m_Shared.Add(**slots[i]);
        }
        return true;
    }

    // A data asset of the script's class in the shared assets.
    template <class T> T* MakeInstance(MonoScript& script, const char* name)
    {
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, script);
        if (behaviour == nullptr)
            return nullptr;
        behaviour->SetName(name);
        m_Shared.Add(*behaviour);
        // T must be the class the script was created for: the cast gives null for any other class,
        // after the asset has already been added.
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // A Sound over a synthesised mono tone.
    Sound* MakeSound(const char* name, float toneHz, float seconds, bool isVoice, int rate,
                     AudioClip** engineClip = nullptr)
    {
        // The length is a count of samples, cut to a whole number: 0.1 seconds at 22050 gives
        // 2205, and 0.4 seconds gives 8820.
        const SynthesisedSoundDescription description = {
            name, toneHz, 0.5f, static_cast<int>(seconds * static_cast<float>(rate)), rate, 1, false};
        AudioClip* clip = AddSynthesisedClip(m_Session, m_Shared, description);
        Sound* sound = clip != nullptr ? MakeInstance<Sound>(*m_SoundScript, name) : nullptr;
        if (sound == nullptr)
            return nullptr;
        // The Sound holds the script-side object of the clip. The engine object is handed out
        // separately through engineClip, because AudioSource::SetAudioClip takes that one.
        sound->clip = ScriptObjectOf<ZorvaEngine::AudioClip>(clip);
        sound->isVoice = isVoice;
        // Written only once the Sound exists, so after an earlier failure the caller's pointer
        // keeps its starting value.
        if (engineClip != nullptr)
            *engineClip = clip;
        return sound->clip != nullptr ? sound : nullptr;
    }

    scripthost::ArrayOf<Sound*>* SoundArray(const std::vector<Sound*>& sounds)
    {
        // The array is made at full length and filled in the vector's order, so the order written
        // at the call is the order stored.
        auto* array =
            scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), static_cast<int32_t>(sounds.size()));
        for (size_t i = 0; i < sounds.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = sounds[i];
        return array;
    }

    // Play on awake is turned off, so a source does not start by itself with the scene. The caller
    // still has to call Finish on the object.
    AudioSource* NewSource(GameObject& gameObject)
    {
        AudioSource* source = m_Session.Create<AudioSource>();
        if (source == nullptr)
            return nullptr;
        source->SetPlayOnAwake(false);
        m_Assembly.AddComponent(gameObject, *source);
        return source;
    }

    bool MakeManager()
    {
        GameObject* voiceObject = m_Assembly.NewObject("Voice Source");
        AudioSource* voice = voiceObject != nullptr ? NewSource(*voiceObject) : nullptr;
        if (voice == nullptr)
            return false;
        m_Assembly.Finish(*voiceObject, m_Level);

        GameObject* gameObject = m_Assembly.NewObject("Sound Manager");
        // This second source, on the manager's own object, is only checked for null; no field set
        // here points to it, unlike the voice source.
        if (gameObject == nullptr || NewSource(*gameObject) == nullptr)
            return false;
        auto* manager = m_Assembly.AddBehaviour<SoundManager>(*gameObject, *m_ManagerScript);
        if (manager == nullptr)
            return false;
        manager->voiceSource = ScriptObjectOf<ZorvaEngine::AudioSource>(voice);
        m_Assembly.Finish(*gameObject, m_Level);
        // The effects every screen plays.
        return MakeSound("Button", 880.0f, 0.1f, false, kVoiceRate) != nullptr &&
               MakeSound("Whoosh", 220.0f, 0.3f, false, kVoiceRate) != nullptr;
    }

    bool MakeMenuMusic()
    {
        // Filled by MakeSound as a side result. A non-null loop means the clip exists too, so the
        // test below covers both the Sound and the clip given to the source.
        AudioClip* loopClip = nullptr;
        Sound* loop = MakeSound("Menu Loop", 261.63f, 2.0f, false, kMusicRate, &loopClip);
        GameObject* gameObject = m_Assembly.NewObject("Menu Music");
        AudioSource* source = gameObject != nullptr ? NewSource(*gameObject) : nullptr;
        if (loop == nullptr || source == nullptr)
            return false;
        source->SetLoop(true);
        source->SetAudioClip(loopClip);
        auto* track = m_Assembly.AddBehaviour<LoopMusicTrack>(*gameObject, *m_LoopTrackScript);
        if (track == nullptr)
            return false;
        track->source = ScriptObjectOf<ZorvaEngine::AudioSource>(source);
        track->tempo = 120.0f;
        m_Assembly.Finish(*gameObject, m_Level);
        return true;
    }

    bool MakeGameMusic()
    {
        // All four sounds and the object are made before the single test, so a failure in one does
        // not stop the others from being made.
        Sound* intro = MakeSound("Run Intro", 329.63f, 1.0f, false, kMusicRate);
        Sound* first = MakeSound("Run Segment A", 392.0f, 2.0f, false, kMusicRate);
        Sound* second = MakeSound("Run Segment B", 440.0f, 2.0f, false, kMusicRate);
        Sound* ending = MakeSound("Run Ending", 261.63f, 1.0f, false, kMusicRate);
        GameObject* gameObject = m_Assembly.NewObject("Game Music");
        if (intro == nullptr || first == nullptr || second == nullptr || ending == nullptr || gameObject == nullptr)
            return false;
        auto* track = m_Assembly.AddBehaviour<SequencedMusicTrack>(*gameObject, *m_SequencedScript);
        if (track == nullptr)
            return false;
        track->introSound = intro;
        track->segmentSounds = SoundArray({first, second});
        track->endingSound = ending;
        track->tempo = 120.0f;
        m_Assembly.Finish(*gameObject, m_Level);
        return true;
    }

    // A group of two synthesised voice lines named after it.
    VoiceLineGroup* MakeGroup(const std::string& name, float toneHz, float minInterval, float maxInterval)
    {
        // The temporary string behind c_str() lives only until the call returns, so the pointer
        // must not be kept past it. For "Voice Charge" at 320 Hz the pair is "Voice Charge 1" at
        // 320 and "Voice Charge 2" at 400.
        Sound* a = MakeSound((name + " 1").c_str(), toneHz, 0.4f, true, kVoiceRate);
        Sound* b = MakeSound((name + " 2").c_str(), toneHz * 1.25f, 0.4f, true, kVoiceRate);
        if (a == nullptr || b == nullptr)
            return nullptr;
        // The group is not added to a file on its own; MakeCommentator stores it in a field of the
        // commentator.
        VoiceLineGroup* group = VoiceLineGroup::Create();
        group->sounds = SoundArray({a, b});
        group->minInterval = minInterval;
        group->maxInterval = maxInterval;
        return group;
    }

    bool MakeCommentator()
    {
        GameObject* gameObject = m_Assembly.NewObject("Voice Commentator");
        auto* commentator = gameObject != nullptr
                                ? m_Assembly.AddBehaviour<VoiceCommentator>(*gameObject, *m_CommentatorScript)
                                : nullptr;
        if (commentator == nullptr)
            return false;
        struct GroupDescription
        {
            VoiceLineGroup* VoiceCommentator::*field;
            const char* name;
            float minInterval;
            float maxInterval;
        };
        // Eighteen rows with two Sounds each make 36 of the 43 in kLevelZeroSoundCount, so adding
        // or removing a row means changing that constant. Each row needs its own field, since a
        // repeated one would overwrite the earlier group.
        const GroupDescription groups[] = {
            {&VoiceCommentator::transformLines, "Voice Transform", 3.0f, 10.0f},
            {&VoiceCommentator::chargeLines, "Voice Charge", 3.0f, 10.0f},
            {&VoiceCommentator::fullChargeLines, "Voice Full Charge", 3.0f, 10.0f},
            {&VoiceCommentator::coinChainLines, "Voice Coin Chain", 5.0f, 15.0f},
            {&VoiceCommentator::checklistChainLines, "Voice Checklist Chain", 5.0f, 15.0f},
            {&VoiceCommentator::receiverChainLines, "Voice Receiver Chain", 5.0f, 15.0f},
            {&VoiceCommentator::outfitCoinChainLines, "Voice Outfit Coin Chain", 5.0f, 15.0f},
            {&VoiceCommentator::outfitChecklistChainLines, "Voice Outfit Checklist Chain", 5.0f, 15.0f},
            {&VoiceCommentator::outfitReceiverChainLines, "Voice Outfit Receiver Chain", 5.0f, 15.0f},
            {&VoiceCommentator::firstLeapLines, "Voice Leap Log", 3.0f, 10.0f},
            {&VoiceCommentator::secondLeapLines, "Voice Leap Rock", 3.0f, 10.0f},
            {&VoiceCommentator::thirdLeapLines, "Voice Leap Cabin", 3.0f, 10.0f},
            {&VoiceCommentator::pickupLines, "Voice Pickup", 3.0f, 10.0f},
            {&VoiceCommentator::bonusPickupLines, "Voice Bonus Pickup", 3.0f, 10.0f},
            {&VoiceCommentator::nearMissLines, "Voice Near Miss", 3.0f, 10.0f},
            {&VoiceCommentator::firstSpawnLines, "Voice First Spawn", 0.0f, 0.0f},
            {&VoiceCommentator::firstTakeOffLines, "Voice First Take Off", 0.0f, 0.0f},
            {&VoiceCommentator::spawnLines, "Voice Spawn", 3.0f, 10.0f},
        };
        // Each group starts 20 Hz above the last, so their pitches differ: the first pair is at
        // 300 and 375, the last at 640 and 800.
        float tone = 300.0f;
        for (const GroupDescription& description : groups)
        {
            VoiceLineGroup* group = MakeGroup(description.name, tone, description.minInterval, description.maxInterval);
            if (group == nullptr)
                return false;
            // The dot binds tighter than ->*, so the member pointer is read from the description
            // first and then applied to the commentator.
            commentator->*description.field = group;
            tone += 20.0f;
        }
        m_Assembly.Finish(*gameObject, m_Level);
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
    MonoScript* m_SoundScript = nullptr;
    MonoScript* m_SettingsScript = nullptr;
    MonoScript* m_ManagerScript = nullptr;
    MonoScript* m_LoopTrackScript = nullptr;
    MonoScript* m_SequencedScript = nullptr;
    MonoScript* m_CommentatorScript = nullptr;
};
} // namespace

bool AddSoundContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return SoundBuilder(session, scripts, level0, shared0).Build();
}

// Makes the same kind of clip and Sound pair as MakeSound, for callers outside the builder. Adding
// the script asset to the file is left to the caller, and isVoice keeps the value the instance was
// created with.
Sound* AddSynthesisedSound(ContentSession& session, ContentScripts& scripts, ContentFile& file, MonoScript& soundScript,
                           const SynthesisedSoundDescription& description)
{
    AudioClip* clip = AddSynthesisedClip(session, file, description);
    MonoBehaviour* behaviour = clip != nullptr ? scripts.CreateBehaviour(session, soundScript) : nullptr;
    auto* sound = behaviour != nullptr ? dynamic_cast<Sound*>(behaviour->GetInstance()) : nullptr;
    // Tested before the behaviour is added, so a script of another class leaves no Sound asset in
    // the file.
    if (sound == nullptr)
        return nullptr;
    behaviour->SetName(description.name);
    file.Add(*behaviour);
    sound->clip = ScriptObjectOf<ZorvaEngine::AudioClip>(clip);
    return sound->clip != nullptr ? sound : nullptr;
}
