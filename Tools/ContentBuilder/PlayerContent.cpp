#include "Tools/ContentBuilder/PlayerContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Player/AnchorSpawner.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerGlider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierTimedEmote.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Player/PlayerTrapped.h"
#include "Game/Player/Skier.h"
#include "Game/Player/SnowballRoller.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/QuadSpriteAnimation.h"
#include "Game/World/SkierLauncher.h"
#include "Game/World/TrailLine.h"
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
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/EffectContent.h"
#include "Tools/ContentBuilder/ParticleContent.h"
#include "Tools/ContentBuilder/ParticleEmitterContent.h"
#include "Tools/ContentBuilder/SoundContent.h"
#include "Tools/ContentBuilder/UpdraftBodyContent.h"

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

// The forms the skiing forms change into besides each other, written after them in this order.
enum TransformedForm
{
    kSnowball,
    kJellyCube,
    kPiledrive,
    kGlider,
    kTransformedFormCount
};
const FormDescription kTransformedForms[kTransformedFormCount] = {
    {"Snowball", "PlayerSnowball", "player/snowball"},
    {"Jelly Cube", "PlayerJellyCube", "player/jelly cube"},
    {"Piledrive Skier", "PlayerPiledrive", "player/piledrive skier"},
    {"Glider", "PlayerGlider", "player/glider"},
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
                                      "AnimatedQuadSprite",
                                      "SnowballRoller",
                                      "PlayerSnowball",
                                      "LoopingSoundPlayer",
                                      "TrailLine",
                                      "PlayerJellyCube",
                                      "PlayerPiledrive",
                                      "GliderFlight",
                                      "PlayerGlider",
                                      "AnchorSpawner",
                                      "RideSound",
                                      "SkierLauncher"};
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
    kRollTone,
    kWobbleTone,
    kPopTone,
    kPopOutTone,
    kGlideTone,
    kWindTone,
    kLaunchTone,
    kToneCount
};
const ToneDescription kTones[kToneCount] = {
    {"Ski Jump", 520.0f, 0.15f},
    {"Ski Land", 260.0f, 0.1f},
    {"Ski Hard Land", 130.0f, 0.2f},
    {"Ski Hit", 180.0f, 0.2f},
    {"Ski Wipeout", 110.0f, 0.4f},
    {"Ice Crack", 1400.0f, 0.08f},
    {"Cheer", 660.0f, 0.3f},
    {"Snowball Roll", 90.0f, 1.0f},
    {"Jelly Wobble", 300.0f, 0.15f},
    {"Jelly Pop", 820.0f, 0.1f},
    {"Snow Pop", 440.0f, 0.15f},
    // The rider's loops: the skis on the snow, the wind in the air.
    {"Ski Glide", 150.0f, 1.0f},
    {"Ski Wind", 340.0f, 1.0f},
    // The flip reward's launch.
    {"Ski Launch", 700.0f, 0.25f},
};
constexpr int kToneRate = 22050;
// The rolling loop's volume at the snowball's top speed.
constexpr float kRollVolume = 0.8f;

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
// The transformed forms' bodies each loop one clip of their own.
const ClipDescription kRollClips[] = {{"Roll", true}};
const ClipDescription kJellyClips[] = {{"Wobble", true}};
const ClipDescription kPiledriveClips[] = {{"Stuck", true}};
const ClipDescription kGlideClips[] = {{"Glide", true}};
const ClipDescription kRiderClips[] = {{C::kIdleClip, true}};

constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID, kClip = AudioClip::kClassID, kSource = AudioSource::kClassID,
              kFilter = MeshFilter::kClassID, kRenderer = MeshRenderer::kClassID, kLine = LineRenderer::kClassID,
              kBody = Rigidbody2D::kClassID, kBox = BoxCollider2D::kClassID, kPS = ParticleSystem::kClassID,
              kPSR = ParticleSystemRenderer::kClassID;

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
        classes.insert(classes.end(), {kGO, kT, kMB, kSource, kMB, kMB, kMB, kMB});
        // The flip reward carries the launcher and its speed trail.
        if (form == kFlip)
            classes.push_back(kMB);
        classes.insert(classes.end(), {kGO, kT, kFilter, kRenderer, kMB});
        if (HasEmoteSprite(form))
            classes.insert(classes.end(), {kGO, kT, kFilter, kRenderer, kMB});
        if (form == kFlip)
            classes.insert(classes.end(), {kGO, kT, kLine, kMB});
    }
    const std::initializer_list<int> sprite = {kGO, kT, kFilter, kRenderer, kMB};
    // The snowball: motor, audio source, its loop, the roller and the form; the ball's sprite; the trail.
    classes.insert(classes.end(), {kGO, kT, kMB, kSource, kMB, kMB, kMB});
    classes.insert(classes.end(), sprite);
    classes.insert(classes.end(), {kGO, kT, kLine, kMB});
    // The jelly debris (body, box and a splash), then the cube: its placing motor, body, box and form; its sprite.
    classes.insert(classes.end(), {kGO, kT, kBody, kBox, kPS, kPSR});
    classes.insert(classes.end(), {kGO, kT, kMB, kBody, kBox, kMB});
    classes.insert(classes.end(), sprite);
    // The pile-drive: motor, audio source and form; its sprite.
    classes.insert(classes.end(), {kGO, kT, kMB, kSource, kMB});
    classes.insert(classes.end(), sprite);
    // The glider's rider, then the glider: motor, flight, form and anchor spawner, the body an updraft lifts;
    // its wing; the seat.
    classes.insert(classes.end(), sprite);
    classes.insert(classes.end(), {kGO, kT, kMB, kMB, kMB, kMB});
    classes.insert(classes.end(), kUpdraftBodyClasses);
    classes.insert(classes.end(), sprite);
    classes.insert(classes.end(), {kGO, kT});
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
        if (!MakeSnowball() || !MakeJellyCube() || !MakePiledrive() || !MakeGlider())
            return false;
        Link();
        for (int form = 0; form < kFormCount; ++form)
            resources.AddResource(kForms[form].resourcePath, m_Objects[form]);
        for (int form = 0; form < kTransformedFormCount; ++form)
            resources.AddResource(kTransformedForms[form].resourcePath, m_Transformed[form]);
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
            if (auto* settings = dynamic_cast<SoundSourceSettings*>(instance); settings != nullptr && !m_SourceSettings)
                m_SourceSettings = settings;
        }
        return m_SourceSettings != nullptr && m_Atlas != nullptr && m_Flame != nullptr && m_Burst != nullptr &&
               m_Presets.count("Walk Preset") && m_Presets.count("Spin Preset") &&
               static_cast<int>(m_SurfaceEffects.size()) == kSurfaceTypeCount;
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
            Sound* sound = AddSynthesisedSound(m_Session, m_Scripts, m_Shared, *m_ScriptsByClass["Sound"], description);
            if (sound == nullptr)
                return false;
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

    // A sprite child on the atlas with the clips (an object of its own without a parent); the first one plays by
    // default when asked.
    AnimatedQuadSprite* MakeSprite(GameObject* parent, const char* name, const ClipDescription* clips, int count,
                                   bool playFirst)
    {
        GameObject* gameObject = parent != nullptr ? m_Assembly.NewChild(name, *parent) : m_Assembly.NewObject(name);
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
        m_LastSpriteObject = gameObject;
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
        // The rider's ground and air loops, on a source of their own so that the emitter's one-shots mix over
        // them.
        auto* ride = Behaviour<RideSound>(*gameObject, "RideSound");
        if (motor == nullptr || emitter == nullptr || skier == nullptr || player == nullptr || ride == nullptr)
            return false;
        ride->settings = m_SourceSettings;
        ride->groundSound = m_Sounds[kGlideTone];
        ride->airSound = m_Sounds[kWindTone];
        ride->motor = motor;
        // The flip reward launches the skier on along its way after a short hold, its cheer popping in.
        SkierLauncher* launcher = form == kFlip ? Behaviour<SkierLauncher>(*gameObject, "SkierLauncher") : nullptr;
        if (form == kFlip && launcher == nullptr)
            return false;
        m_Assembly.Finish(*gameObject, m_Shared);
        ConfigureMotor(*motor);
        ConfigureSkier(*skier, form);
        ConfigurePlayer(*player, form);

        AnimatedQuadSprite* body = nullptr;
        if (auto* slide = dynamic_cast<PlayerSkierBellyslide*>(player))
        {
            body = MakeSprite(gameObject, "Body", kBellyslideClips, 3, true);
            ConfigureSlide(*slide, form);
        }
        else if (auto* frozen = dynamic_cast<PlayerSkierFrozen*>(player))
        {
            body = MakeSprite(gameObject, "Body", kFrozenClips, 2, true);
            frozen->iceRenderer = ScriptObjectOf<ZorvaEngine::Renderer>(m_Renderers["Body"]);
            frozen->crackSounds = Sounds({kCrackTone});
            frozen->breakEffectPrefab = m_Burst;
        }
        else
            body = MakeSprite(gameObject, "Body", kSkiingClips, 7, true);
        if (body == nullptr)
            return false;
        player->bodySprite = body;
        if (auto* emote = dynamic_cast<PlayerSkierTimedEmote*>(player))
        {
            emote->emoteSprite = MakeSprite(gameObject, "Emote", kEmoteClips, 1, false);
            emote->emoteSound = m_Sounds[kCheerTone];
            if (emote->emoteSprite == nullptr)
                return false;
            // The flip reward cheers at once; the plain emote form after the default delay.
            if (form == kFlip)
                emote->emoteDelay = 0.2f;
        }
        if (launcher != nullptr && !MakeLaunch(*gameObject, *launcher, *player))
            return false;
        m_Objects[form] = gameObject;
        m_Players[form] = player;
        return true;
    }

    // The launcher's parts: the cheer as the look that pops in, a speed trail shown from the launch on.
    bool MakeLaunch(GameObject& gameObject, SkierLauncher& launcher, PlayerSkier& player)
    {
        GameObject* trailObject = m_Assembly.NewChild("Launch Trail", gameObject);
        LineRendererDescription line;
        line.endWidth = 0.0f;
        LineRenderer* renderer = trailObject != nullptr ? AddLineRenderer(m_Session, *trailObject, line) : nullptr;
        if (renderer == nullptr || m_LastSpriteObject == nullptr)
            return false;
        m_Assembly.AddAppended(*renderer);
        auto* trail = Behaviour<TrailLine>(*trailObject, "TrailLine");
        if (trail == nullptr)
            return false;
        trail->maxPoints = 20;
        m_Assembly.Finish(*trailObject, m_Shared);
        launcher.skier = &player;
        launcher.launchSound = m_Sounds[kLaunchTone];
        launcher.visual = ScriptObjectOf<ZorvaEngine::GameObject>(m_LastSpriteObject);
        launcher.launchEffect = ScriptObjectOf<ZorvaEngine::GameObject>(trailObject);
        // Past the hazard's pace, not the motor's limit (55).
        launcher.launchSpeed = 50.0f;
        return true;
    }

    // A behaviour that starts switched off (it is written disabled).
    template <class T> T* DisabledBehaviour(GameObject& gameObject, const char* className)
    {
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, *m_ScriptsByClass[className]);
        if (behaviour == nullptr)
            return nullptr;
        behaviour->SetEnabled(false);
        m_Assembly.AddComponent(gameObject, *behaviour);
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // A 2D rigid body with a square box collider of the side; the body's pose is drawn between physics steps.
    bool AddBox(GameObject& gameObject, float side, float mass)
    {
        auto* body = m_Session.Create<Rigidbody2D>();
        auto* box = m_Session.Create<BoxCollider2D>();
        if (body == nullptr || box == nullptr)
            return false;
        body->m_Mass = mass;
        body->m_Interpolate = Rigidbody2D::kInterpolate;
        box->m_Size = Vector2f(side, side);
        m_Assembly.AddComponent(gameObject, *body);
        m_Assembly.AddComponent(gameObject, *box);
        return true;
    }

    static void ConfigureOwnMotor(CircleCollider& motor, float radius, float gravity, float maxSpeed)
    {
        motor.radius = radius;
        motor.gravity = gravity;
        motor.maxSpeed = maxSpeed;
    }

    // The snowball: its ball (the rolling part, also the visual the size scales) and its trail are children; the
    // rolling loop plays on the root's source, whose volume follows the ball's speed.
    bool MakeSnowball()
    {
        GameObject* gameObject = m_Assembly.NewObject(kTransformedForms[kSnowball].name);
        AudioSource* source = m_Session.Create<AudioSource>();
        if (gameObject == nullptr || source == nullptr)
            return false;
        auto* motor = Behaviour<CircleCollider>(*gameObject, "CircleCollider");
        source->SetPlayOnAwake(false);
        source->SetVolume(kRollVolume);
        m_Assembly.AddComponent(*gameObject, *source);
        auto* loop = Behaviour<LoopingSoundPlayer>(*gameObject, "LoopingSoundPlayer");
        auto* roller = Behaviour<SnowballRoller>(*gameObject, "SnowballRoller");
        auto* ball = Behaviour<PlayerSnowball>(*gameObject, "PlayerSnowball");
        if (motor == nullptr || loop == nullptr || roller == nullptr || ball == nullptr)
            return false;
        m_Assembly.Finish(*gameObject, m_Shared);
        // The ball starts at size 0.75 and grows to 1.5 over three seconds of rolling.
        roller->startSize = 0.75f;
        roller->maxSize = 1.5f;
        roller->growthRate = 0.25f;
        roller->rollMaxSpeed = 50.0f;
        roller->rollAcceleration = 15.0f;
        roller->idleGroundStick = 10.0f;
        // Holding the touch in the air brakes the spin; braked to a standstill near upright, the skier pops out.
        roller->airSpinBrake = 720.0f;
        std::vector<SurfaceEffectRef*> effects(m_SurfaceEffects.begin(), m_SurfaceEffects.end());
        roller->surfaceEffectPrefabs = ArrayOf<SurfaceEffectRef>(effects);
        ConfigureOwnMotor(*motor, roller->baseRadius + roller->startSize, -30.0f, roller->rollMaxSpeed);
        loop->sound = m_Sounds[kRollTone];
        loop->loop = true;
        loop->volume = kRollVolume;
        ball->identifier = flowtext::Str(kTransformedForms[kSnowball].name);
        ball->speedDriven = ScriptObjectOf<ZorvaEngine::AudioSource>(source);
        ball->burstPrefab = m_Burst;
        ball->followUpSound = m_Sounds[kCheerTone];

        AnimatedQuadSprite* sprite = MakeSprite(gameObject, "Ball", kRollClips, 1, true);
        GameObject* trailObject = m_Assembly.NewChild("Trail", *gameObject);
        LineRendererDescription line;
        line.endWidth = 0.0f;
        LineRenderer* renderer = trailObject != nullptr ? AddLineRenderer(m_Session, *trailObject, line) : nullptr;
        if (sprite == nullptr || renderer == nullptr)
            return false;
        m_Assembly.AddAppended(*renderer);
        auto* trail = Behaviour<TrailLine>(*trailObject, "TrailLine");
        if (trail == nullptr)
            return false;
        trail->maxPoints = 30;
        m_Assembly.Finish(*trailObject, m_Shared);
        auto* ballTransform = ScriptObjectOf<ZorvaEngine::Transform>(m_LastSpriteObject->GetTransformPtr());
        roller->rollingPart = ballTransform;
        roller->visual = ballTransform;
        ball->trailLine = trail;
        m_Transformed[kSnowball] = gameObject;
        m_TransformedPlayers[kSnowball] = ball;
        return true;
    }

    // The jelly debris (a small box thrown off with a splash that ends by itself, so the pool takes it back),
    // then the cube: the engine's 2D physics tumbles it; its motor stays switched off and only gives the size
    // the skiing form places it by.
    bool MakeJellyCube()
    {
        GameObject* debris = m_Assembly.NewObject("Jelly Debris");
        if (debris == nullptr || !AddBox(*debris, 0.4f, 0.2f))
            return false;
        ParticleSystemDescription splash;
        splash.looping = false;
        splash.lengthInSec = 0.5f;
        splash.startLifetime = 0.8f;
        splash.startSpeed = 3.0f;
        splash.startSize = 0.25f;
        splash.startColor = ColorRGBA32(120, 230, 90, 255);
        splash.gravityModifier = 1.0f;
        splash.rate = 0.0f;
        splash.burstCount = 12;
        ParticleSystem* system = AddParticleSystem(m_Session, *debris, splash);
        ParticleSystemRenderer* splashRenderer =
            system != nullptr ? AddParticleSystemRenderer(m_Session, *debris, ParticleSystemRendererDescription())
                              : nullptr;
        if (splashRenderer == nullptr)
            return false;
        m_Assembly.AddAppended(*system);
        m_Assembly.AddAppended(*splashRenderer);
        m_Assembly.Finish(*debris, m_Shared);
        m_JellyDebris = ScriptObjectOf<ZorvaEngine::GameObject>(debris);

        GameObject* gameObject = m_Assembly.NewObject(kTransformedForms[kJellyCube].name);
        if (gameObject == nullptr)
            return false;
        auto* motor = DisabledBehaviour<CircleCollider>(*gameObject, "CircleCollider");
        if (motor == nullptr || !AddBox(*gameObject, 1.0f, 1.0f))
            return false;
        auto* cube = Behaviour<PlayerJellyCube>(*gameObject, "PlayerJellyCube");
        if (cube == nullptr)
            return false;
        m_Assembly.Finish(*gameObject, m_Shared);
        ConfigureOwnMotor(*motor, 0.5f, 0.0f, 0.0f);
        cube->identifier = flowtext::Str(kTransformedForms[kJellyCube].name);
        cube->breakEffectPrefab = m_Burst;
        cube->debrisPrefab = m_JellyDebris;
        cube->shakeSounds = Sounds({kWobbleTone});
        cube->releaseSounds = Sounds({kPopTone});
        if (MakeSprite(gameObject, "Body", kJellyClips, 1, true) == nullptr)
            return false;
        m_Transformed[kJellyCube] = gameObject;
        m_TransformedPlayers[kJellyCube] = cube;
        return true;
    }

    // Stuck head first: the motor's drag stops the body soon after it lands; the wipeout sound plays on its
    // source.
    bool MakePiledrive()
    {
        GameObject* gameObject = m_Assembly.NewObject(kTransformedForms[kPiledrive].name);
        AudioSource* source = m_Session.Create<AudioSource>();
        if (gameObject == nullptr || source == nullptr)
            return false;
        auto* motor = Behaviour<CircleCollider>(*gameObject, "CircleCollider");
        source->SetPlayOnAwake(false);
        m_Assembly.AddComponent(*gameObject, *source);
        auto* stuck = Behaviour<PlayerPiledrive>(*gameObject, "PlayerPiledrive");
        if (motor == nullptr || stuck == nullptr)
            return false;
        m_Assembly.Finish(*gameObject, m_Shared);
        ConfigureOwnMotor(*motor, 0.5f, -30.0f, 55.0f);
        motor->drag = 4.0f;
        stuck->identifier = flowtext::Str(kTransformedForms[kPiledrive].name);
        stuck->breakEffectPrefab = m_Burst;
        stuck->releaseSound = m_Sounds[kPopOutTone];
        // Shorter than the default: the pursuing hazard is never far behind.
        stuck->trapTime = 1.5f;
        if (MakeSprite(gameObject, "Body", kPiledriveClips, 1, true) == nullptr)
            return false;
        m_Transformed[kPiledrive] = gameObject;
        m_TransformedPlayers[kPiledrive] = stuck;
        return true;
    }

    // The glider's rider (a prefab the anchor spawner seats on it), then the glider with its wing and the seat.
    bool MakeGlider()
    {
        AnimatedQuadSprite* rider = MakeSprite(nullptr, "Glider Rider", kRiderClips, 1, true);
        GameObject* riderObject = m_LastSpriteObject;
        GameObject* gameObject = m_Assembly.NewObject(kTransformedForms[kGlider].name);
        if (rider == nullptr || gameObject == nullptr)
            return false;
        auto* motor = Behaviour<CircleCollider>(*gameObject, "CircleCollider");
        auto* flight = Behaviour<GliderFlight>(*gameObject, "GliderFlight");
        auto* glider = Behaviour<PlayerGlider>(*gameObject, "PlayerGlider");
        auto* spawner = Behaviour<AnchorSpawner>(*gameObject, "AnchorSpawner");
        if (motor == nullptr || flight == nullptr || glider == nullptr || spawner == nullptr ||
            !AddUpdraftBody(m_Session, m_Assembly, *gameObject, 0.5f))
            return false;
        m_Assembly.Finish(*gameObject, m_Shared);
        ConfigureOwnMotor(*motor, 0.5f, -10.0f, 45.0f);
        // Dives for speed and climbs on it; a little thrust keeps a slow glider moving.
        flight->thrust = 8.0f;
        flight->thrustSpeedLimit = 10.0f;
        flight->groundAcceleration = 20.0f;
        flight->groundDrag = 0.1f;
        flight->idleGroundStick = 20.0f;
        glider->identifier = flowtext::Str(kTransformedForms[kGlider].name);
        if (MakeSprite(gameObject, "Wing", kGlideClips, 1, true) == nullptr)
            return false;
        GameObject* seat = m_Assembly.NewChild("Seat", *gameObject, Vector3f(0.0f, -0.5f, 0.0f));
        if (seat == nullptr)
            return false;
        m_Assembly.Finish(*seat, m_Shared);
        spawner->anchors =
            ArrayOf<ZorvaEngine::Transform>({ScriptObjectOf<ZorvaEngine::Transform>(seat->GetTransformPtr())});
        spawner->prefab = ScriptObjectOf<ZorvaEngine::GameObject>(riderObject);
        m_Transformed[kGlider] = gameObject;
        m_TransformedPlayers[kGlider] = glider;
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
        if (form == kKnocked || form == kWipeout)
        {
            // A crash costs the skier its pace (the avalanche comes up meanwhile): no push as it lands on its
            // belly, and it gets back up with a small hop instead of a sprint.
            slide.landingPush = 0.0f;
            slide.exitForwardSpeed = 6.0f;
            slide.exitUpSpeed = 6.0f;
        }
    }

    // The references between the forms.
    void Link()
    {
        auto prefab = [&](int form) { return ScriptObjectOf<ZorvaEngine::GameObject>(m_Objects[form]); };
        auto transformed = [&](int form) { return ScriptObjectOf<ZorvaEngine::GameObject>(m_Transformed[form]); };
        for (int form : {kSkier, kFlip, kEmote})
        {
            PlayerSkier& skiing = *m_Players[form];
            skiing.knockedFormPrefab = prefab(kKnocked);
            // A head-first landing drives the skier into the snow; it comes out sliding (the wipeout slide).
            skiing.wipeoutFormPrefab = transformed(kPiledrive);
            skiing.frozenFormPrefab = prefab(kFrozen);
            skiing.snowballFormPrefab = transformed(kSnowball);
            skiing.jellyCubePrefab = transformed(kJellyCube);
            skiing.jellyDebrisPrefab = m_JellyDebris;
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
        // The ball breaks back into the skier; spun out, the skier pops out cheering (the flip reward form).
        auto* ball = static_cast<PlayerSnowball*>(m_TransformedPlayers[kSnowball]);
        ball->restoreForm = prefab(kSkier);
        ball->followUpForm = prefab(kFlip);
        static_cast<PlayerJellyCube*>(m_TransformedPlayers[kJellyCube])->restoreForm = prefab(kSkier);
        static_cast<PlayerPiledrive*>(m_TransformedPlayers[kPiledrive])->restoreForm = prefab(kSkier);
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
    SoundSourceSettings* m_SourceSettings = nullptr;
    std::map<std::string, MeshRenderer*> m_Renderers;
    GameObject* m_Objects[kFormCount] = {};
    PlayerSkier* m_Players[kFormCount] = {};
    GameObject* m_Transformed[kTransformedFormCount] = {};
    Player* m_TransformedPlayers[kTransformedFormCount] = {};
    ZorvaEngine::GameObject* m_JellyDebris = nullptr;
    GameObject* m_LastSpriteObject = nullptr;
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

int GetTransformedFormCount()
{
    return kTransformedFormCount;
}

const char* GetTransformedFormName(int index)
{
    return kTransformedForms[index].name;
}

const char* GetTransformedFormClass(int index)
{
    return kTransformedForms[index].className;
}

const char* GetTransformedFormResourcePath(int index)
{
    return kTransformedForms[index].resourcePath;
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
