#include "Tools/ContentBuilder/PlayerContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierTimedEmote.h"
#include "Game/Player/Skier.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/QuadSpriteAnimation.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/EffectContent.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace C = PlayerConstants;

enum Form
{
    kSkier,
    kKnocked,
    kWipeout,
    kFlip,
    kBellyslide,
    kFrozen,
    kEmote,
    kFormCount
};

struct FormDescription
{
    const char* name;
    const char* className;
    const char* resourcePath;
};
const FormDescription kForms[kFormCount] = {
    {"Skier", "PlayerSkier", kSkierResourcePath},
    {"Knocked Skier", "PlayerSkierBellyslide", "player/knocked skier"},
    {"Wipeout Skier", "PlayerSkierBellyslide", "player/wipeout skier"},
    {"Flip Skier", "PlayerSkierTimedEmote", "player/flip skier"},
    {"Bellyslide Skier", "PlayerSkierBellyslide", "player/bellyslide skier"},
    {"Frozen Skier", "PlayerSkierFrozen", "player/frozen skier"},
    {"Emote Skier", "PlayerSkierTimedEmote", "player/emote skier"},
};

// The script assets, written first in this order.
const char* const kScriptClasses[] = {"Sound",
                                      "CircleCollider",
                                      "SoundEmitter",
                                      "Skier",
                                      "PlayerSkier",
                                      "PlayerSkierBellyslide",
                                      "PlayerSkierTimedEmote",
                                      "PlayerSkierFrozen",
                                      "AnimatedQuadSprite"};
constexpr int kScriptCount = static_cast<int>(sizeof(kScriptClasses) / sizeof(kScriptClasses[0]));

// The forms' synthesised sounds: tone (Hz) and length (seconds).
struct ToneDescription
{
    const char* name;
    float toneHz;
    float seconds;
};
enum Tone
{
    kJumpTone,
    kLandTone,
    kHardLandTone,
    kHitTone,
    kWipeoutTone,
    kCrackTone,
    kCheerTone,
    kToneCount
};
const ToneDescription kTones[kToneCount] = {
    {"Ski Jump", 520.0f, 0.15f}, {"Ski Land", 260.0f, 0.1f},    {"Ski Hard Land", 130.0f, 0.2f},
    {"Ski Hit", 180.0f, 0.2f},   {"Ski Wipeout", 110.0f, 0.4f}, {"Ice Crack", 1400.0f, 0.08f},
    {"Cheer", 660.0f, 0.3f},
};
constexpr int kToneRate = 22050;

// The body's clips: looping ones on the walk preset, one-shots on the spin preset.
struct ClipDescription
{
    const char* name;
    bool loops;
};
const ClipDescription kSkiingClips[] = {
    {C::kIdleClip, true},     {C::kAirborneClip, true},  {C::kPushClip, true},          {C::kJumpClip, false},
    {C::kLandingClip, false}, {C::kAirTrickClip, false}, {C::kAirTrickStartClip, false}};
const ClipDescription kBellyslideClips[] = {
    {C::kBellyslideFormKey, true}, {C::kBellyslideTapClip, false}, {C::kBellyslideEndClip, false}};
const ClipDescription kFrozenClips[] = {{C::kFrozenIdleClip, true}, {C::kFrozenTapClip, false}};
const ClipDescription kEmoteClips[] = {{C::kEmoteClip, false}};

constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID, kClip = AudioClip::kClassID, kSource = AudioSource::kClassID,
              kFilter = MeshFilter::kClassID, kRenderer = MeshRenderer::kClassID;

bool HasEmoteSprite(int form)
{
    return std::strcmp(kForms[form].className, "PlayerSkierTimedEmote") == 0;
}

std::vector<int> AssetClasses()
{
    std::vector<int> classes(kScriptCount, kMS);
    for (int tone = 0; tone < kToneCount; ++tone)
        classes.insert(classes.end(), {kClip, kMB});
    for (int form = 0; form < kFormCount; ++form)
    {
        classes.insert(classes.end(), {kGO, kT, kMB, kSource, kMB, kMB, kMB});
        classes.insert(classes.end(), {kGO, kT, kFilter, kRenderer, kMB});
        if (HasEmoteSprite(form))
            classes.insert(classes.end(), {kGO, kT, kFilter, kRenderer, kMB});
    }
    return classes;
}

const std::vector<int>& AssetClassList()
{
    static const std::vector<int> classes = AssetClasses();
    return classes;
}

template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

template <class T> scripthost::ArrayOf<T*>* ArrayOf(const std::vector<T*>& items)
{
    auto* array = scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

class PlayerBuilder
{
  public:
    PlayerBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& shared)
        : m_Session(session), m_Scripts(scripts), m_Shared(shared), m_Assembly(session, scripts)
    {
    }

    bool Build(ResourceManager& resources)
    {
        if (!FindSharedContent() || !MakeScripts() || !MakeSounds())
            return false;
        for (int form = 0; form < kFormCount; ++form)
            if (!MakeForm(form))
                return false;
        Link();
        for (int form = 0; form < kFormCount; ++form)
            resources.AddResource(kForms[form].resourcePath, m_Objects[form]);
        return true;
    }

  private:
    // What the earlier steps made that the forms use: the sprite atlas's material and presets, the surface
    // effects, the flame power-up and the snow burst.
    bool FindSharedContent()
    {
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
        {
            if (auto* material = dynamic_cast<Material*>(entry.object);
                material != nullptr && std::strcmp(material->NamedObject::GetName(), "Sprite Atlas") == 0)
                m_Atlas = material;
            if (auto* gameObject = dynamic_cast<GameObject*>(entry.object))
            {
                const std::string name = gameObject->GetName();
                if (name == "Flame Power-up")
                    m_Flame = ScriptObjectOf<ZorvaEngine::GameObject>(gameObject);
                else if (name == "Snow Burst")
                    m_Burst = ScriptObjectOf<ZorvaEngine::GameObject>(gameObject);
            }
            auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object);
            scripthost::ManagedObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
            if (auto* preset = dynamic_cast<QuadSpriteAnimationPreset*>(instance))
                m_Presets[behaviour->GetName()] = preset;
            if (auto* effect = dynamic_cast<FXSurfaceEffect*>(instance))
                m_SurfaceEffects.push_back(effect);
        }
        return m_Atlas != nullptr && m_Flame != nullptr && m_Burst != nullptr && m_Presets.count("Walk Preset") &&
               m_Presets.count("Spin Preset") && static_cast<int>(m_SurfaceEffects.size()) == kSurfaceTypeCount;
    }

    bool MakeScripts()
    {
        for (const char* className : kScriptClasses)
        {
            MonoScript* script = m_Scripts.CreateScript(m_Session, className);
            if (script == nullptr)
                return false;
            m_Shared.Add(*script);
            m_ScriptsByClass[className] = script;
        }
        return true;
    }

    bool MakeSounds()
    {
        for (int tone = 0; tone < kToneCount; ++tone)
        {
            const ToneDescription& d = kTones[tone];
            const SynthesisedSoundDescription description = {
                d.name,    d.toneHz, 0.5f, static_cast<int>(d.seconds * static_cast<float>(kToneRate)),
                kToneRate, 1,        false};
            AudioClip* clip = AddSynthesisedClip(m_Session, m_Shared, description);
            MonoBehaviour* behaviour =
                clip != nullptr ? m_Scripts.CreateBehaviour(m_Session, *m_ScriptsByClass["Sound"]) : nullptr;
            auto* sound = behaviour != nullptr ? dynamic_cast<Sound*>(behaviour->GetInstance()) : nullptr;
            if (sound == nullptr)
                return false;
            behaviour->SetName(d.name);
            sound->clip = ScriptObjectOf<ZorvaEngine::AudioClip>(clip);
            m_Shared.Add(*behaviour);
            m_Sounds[tone] = sound;
        }
        return true;
    }

    scripthost::ArrayOf<SoundRef*>* Sounds(std::initializer_list<Tone> tones)
    {
        std::vector<SoundRef*> sounds;
        for (Tone tone : tones)
            sounds.push_back(m_Sounds[tone]);
        return ArrayOf<SoundRef>(sounds);
    }

    template <class T> T* Behaviour(GameObject& gameObject, const char* className)
    {
        return m_Assembly.AddBehaviour<T>(gameObject, *m_ScriptsByClass[className]);
    }

    // A sprite child on the atlas with the clips; the first one plays by default when asked.
    AnimatedQuadSprite* MakeSprite(GameObject& parent, const char* name, const ClipDescription* clips, int count,
                                   bool playFirst)
    {
        GameObject* gameObject = m_Assembly.NewChild(name, parent);
        MeshFilter* filter = m_Session.Create<MeshFilter>();
        MeshRenderer* renderer = m_Session.Create<MeshRenderer>();
        if (gameObject == nullptr || filter == nullptr || renderer == nullptr)
            return nullptr;
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(m_Atlas));
        m_Assembly.AddComponent(*gameObject, *filter);
        m_Assembly.AddComponent(*gameObject, *renderer);
        auto* sprite = Behaviour<AnimatedQuadSprite>(*gameObject, "AnimatedQuadSprite");
        if (sprite == nullptr)
            return nullptr;
        sprite->animations =
            scripthost::NewArrayOf<QuadSpriteAnimation*>(&scripthost::ClassOf<QuadSpriteAnimation>(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            QuadSpriteAnimation* animation = QuadSpriteAnimation::Create(flowtext::Str(clips[i].name));
            animation->preset = m_Presets[clips[i].loops ? "Walk Preset" : "Spin Preset"];
            (*sprite->animations)[i] = animation;
        }
        if (playFirst)
            sprite->defaultAnimation = flowtext::Str(clips[0].name);
        sprite->uvRect = ZorvaEngine::Rect(0, 0, 32, 32);
        m_Assembly.Finish(*gameObject, m_Shared);
        m_Renderers[name] = renderer;
        return sprite;
    }

    bool MakeForm(int form)
    {
        const FormDescription& description = kForms[form];
        GameObject* gameObject = m_Assembly.NewObject(description.name);
        AudioSource* source = m_Session.Create<AudioSource>();
        if (gameObject == nullptr || source == nullptr)
            return false;
        auto* motor = Behaviour<CircleCollider>(*gameObject, "CircleCollider");
        source->SetPlayOnAwake(false);
        m_Assembly.AddComponent(*gameObject, *source);
        auto* emitter = Behaviour<SoundEmitter>(*gameObject, "SoundEmitter");
        auto* skier = Behaviour<Skier>(*gameObject, "Skier");
        auto* player = Behaviour<PlayerSkier>(*gameObject, description.className);
        if (motor == nullptr || emitter == nullptr || skier == nullptr || player == nullptr)
            return false;
        m_Assembly.Finish(*gameObject, m_Shared);
        ConfigureMotor(*motor);
        ConfigureSkier(*skier, form);
        ConfigurePlayer(*player, form);

        AnimatedQuadSprite* body = nullptr;
        if (auto* slide = dynamic_cast<PlayerSkierBellyslide*>(player))
        {
            body = MakeSprite(*gameObject, "Body", kBellyslideClips, 3, true);
            ConfigureSlide(*slide, form);
        }
        else if (auto* frozen = dynamic_cast<PlayerSkierFrozen*>(player))
        {
            body = MakeSprite(*gameObject, "Body", kFrozenClips, 2, true);
            frozen->iceRenderer = ScriptObjectOf<ZorvaEngine::Renderer>(m_Renderers["Body"]);
            frozen->crackSounds = Sounds({kCrackTone});
            frozen->breakEffectPrefab = m_Burst;
        }
        else
            body = MakeSprite(*gameObject, "Body", kSkiingClips, 7, true);
        if (body == nullptr)
            return false;
        player->bodySprite = body;
        if (auto* emote = dynamic_cast<PlayerSkierTimedEmote*>(player))
        {
            emote->emoteSprite = MakeSprite(*gameObject, "Emote", kEmoteClips, 1, false);
            emote->emoteSound = m_Sounds[kCheerTone];
            if (emote->emoteSprite == nullptr)
                return false;
            // The flip reward cheers at once; the plain emote form after the default delay.
            if (form == kFlip)
                emote->emoteDelay = 0.2f;
        }
        m_Objects[form] = gameObject;
        m_Players[form] = player;
        return true;
    }

    static void ConfigureMotor(CircleCollider& motor)
    {
        motor.radius = 0.5f;
        motor.gravity = -30.0f;
        // Ahead of the pursuing hazard, whose top speed rises from 40 over the run.
        motor.maxSpeed = 55.0f;
    }

    void ConfigureSkier(Skier& skier, int form)
    {
        std::vector<SurfaceEffectRef*> effects(m_SurfaceEffects.begin(), m_SurfaceEffects.end());
        skier.surfaceEffectPrefabs = ArrayOf<SurfaceEffectRef>(effects);
        skier.landSounds = Sounds({kLandTone});
        skier.hardLandSounds = Sounds({kHardLandTone});
        skier.hardLandSpeed = 15.0f;
        skier.useFormMultipliers = true;
        if (form == kKnocked || form == kWipeout || form == kBellyslide || form == kFrozen)
        {
            // Sliding and frozen bodies neither jump nor spin; they keep sliding down the slope.
            skier.jumpSpeedMin = 0.0f;
            skier.jumpSpeedMax = 0.0f;
            skier.spinRateMin = 0.0f;
            skier.spinRateMax = 0.0f;
            skier.minGroundSpeed = 25.0f;
            skier.groundAcceleration = 20.0f;
            skier.groundAccelerationLimit = 40.0f;
            return;
        }
        skier.jumpSounds = Sounds({kJumpTone});
        // A skier keeps moving over the rolling stretches and turns a full flip in a long jump.
        skier.groundAcceleration = 30.0f;
        skier.minGroundSpeed = 25.0f;
        skier.groundAccelerationLimit = 50.0f;
        skier.landedGroundStick = 20.0f;
        skier.landedDrag = 0.1f;
        skier.spinRateMin = 180.0f;
        skier.spinRateMax = 360.0f;
    }

    void ConfigurePlayer(PlayerSkier& player, int form)
    {
        player.identifier = flowtext::Str(kForms[form].name);
        player.upgradeGroup = flowtext::Str("skiers");
        player.powerUpPrefab = m_Flame;
        player.hitSounds = Sounds({kHitTone});
        player.wipeoutSounds = Sounds({kWipeoutTone});
        player.crashEffectPrefab = m_Burst;
        player.knockEffectPrefab = m_Burst;
        player.crashImpactSpeed = 30.0f;
        player.crashSpeedLoss = 10.0f;
    }

    static void ConfigureSlide(PlayerSkierBellyslide& slide, int form)
    {
        // A knock or a wipeout slides for a while by itself; the plain belly slide ends by a tap or a power-up.
        if (form == kKnocked)
            slide.slideDuration = 1.0f;
        else if (form == kWipeout)
            slide.slideDuration = 2.0f;
        slide.endDelay = 0.5f;
    }

    // The references between the forms.
    void Link()
    {
        auto prefab = [&](int form) { return ScriptObjectOf<ZorvaEngine::GameObject>(m_Objects[form]); };
        for (int form : {kSkier, kFlip, kEmote})
        {
            PlayerSkier& skiing = *m_Players[form];
            skiing.knockedFormPrefab = prefab(kKnocked);
            skiing.wipeoutFormPrefab = prefab(kWipeout);
            skiing.frozenFormPrefab = prefab(kFrozen);
            // Not on the flip form itself: a copy's reference to its own prefab is a reference to itself.
            if (form != kFlip)
                skiing.flipFormPrefab = prefab(kFlip);
        }
        // The flip reward goes back to the plain skier after a moment.
        m_Players[kFlip]->timedFormPrefab = prefab(kSkier);
        m_Players[kFlip]->timedFormDelay = 1.5f;
        for (int form : {kKnocked, kWipeout, kBellyslide})
            static_cast<PlayerSkierBellyslide*>(m_Players[form])->nextFormPrefab = prefab(kSkier);
        static_cast<PlayerSkierFrozen*>(m_Players[kFrozen])->nextFormPrefab = prefab(kSkier);
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
    Material* m_Atlas = nullptr;
    ZorvaEngine::GameObject* m_Flame = nullptr;
    ZorvaEngine::GameObject* m_Burst = nullptr;
    std::map<std::string, QuadSpriteAnimationPreset*> m_Presets;
    std::vector<FXSurfaceEffect*> m_SurfaceEffects;
    std::map<std::string, MonoScript*> m_ScriptsByClass;
    Sound* m_Sounds[kToneCount] = {};
    std::map<std::string, MeshRenderer*> m_Renderers;
    GameObject* m_Objects[kFormCount] = {};
    PlayerSkier* m_Players[kFormCount] = {};
};

ResourceManager* ResourceDirectory(ContentFile& mainData)
{
    for (const ContentFile::Entry& entry : mainData.GetObjects())
        if (entry.object->GetClassID() == ResourceManager::kClassID)
            return static_cast<ResourceManager*>(entry.object);
    return nullptr;
}
} // namespace

int GetSkiingFormCount()
{
    return kFormCount;
}

const char* GetSkiingFormName(int index)
{
    return kForms[index].name;
}

const char* GetSkiingFormClass(int index)
{
    return kForms[index].className;
}

const char* GetSkiingFormResourcePath(int index)
{
    return kForms[index].resourcePath;
}

int GetPlayerContentAssetCount()
{
    return static_cast<int>(AssetClassList().size());
}

const int* GetPlayerContentAssetClasses()
{
    return AssetClassList().data();
}

bool AddPlayerContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0)
{
    ResourceManager* resources = ResourceDirectory(mainData);
    return resources != nullptr && PlayerBuilder(session, scripts, shared0).Build(*resources);
}
