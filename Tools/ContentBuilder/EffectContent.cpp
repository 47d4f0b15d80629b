/*
 * Builds the slope's effect prefabs among the shared assets, then the scene's pool object, whose
 * preload list refers to two of them. Each prefab follows one path: a game object is created, its
 * components are queued as they are attached, and Finish writes the object and its queue to a
 * content file. Script assets skip the queue and enter the shared file on first request, so they
 * precede the objects that use them. The class table mirrors this order, so a step that moves or
 * gains a component needs the same change there. Later steps also read the last transform and
 * trail object that earlier steps left behind.
 */
#include "Tools/ContentBuilder/EffectContent.h"

#include "Game/Flow/Sound.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/TrailLine.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/ParticleContent.h"
#include "Tools/ContentBuilder/ParticleEmitterContent.h"

#include <utility>
#include <vector>

namespace
{
constexpr const char* kPoolObjectName = "Object Pool";
// Indexed by the surface kind that MakeSurfaceEffect casts to SurfaceType, so the order here and
// in the colours below has to follow that enumeration.
const char* const kSurfaceEffectNames[kSurfaceTypeCount] = {"Snow Spray", "Ice Spray", "Wood Chips"};
// The spray colour of each surface kind.
const ColorRGBA32 kSurfaceColours[kSurfaceTypeCount] = {
    ColorRGBA32(255, 255, 255, 255), ColorRGBA32(200, 235, 255, 255), ColorRGBA32(150, 110, 70, 255)};

// One flame level as the prefab holds it: duration, speed bonus, minimum-speed share, tuning bonus.
struct FlameLevelDescription
{
    float duration, speedBonus, minSpeedShare, tuningBonus;
};
// Level 1 comes first. MakeFlame copies row i into level i + 1, so the first row gives level 1
// three seconds and a speed bonus of 5.
const FlameLevelDescription kFlameLevels[4] = {
    {3.0f, 5.0f, 0.65f, 0.0f}, {3.5f, 8.0f, 0.7f, 1.0f}, {4.0f, 12.0f, 0.75f, 2.0f}, {5.0f, 20.0f, 0.85f, 4.0f}};

// Short names keep the table below readable as one entry per written object.
constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID, kLine = LineRenderer::kClassID, kPS = ParticleSystem::kClassID,
              kPSR = ParticleSystemRenderer::kClassID, kEmitter = EllipsoidParticleEmitter::kClassID,
              kAnimator = ParticleAnimator::kClassID, kSparksRenderer = ParticleRenderer::kClassID;
// The written order: each script asset as it is first used, then each prefab's objects.
const int kAssetClasses[] = {
    // The pool's script; the speed trail (object, transform, line, trail behaviour) with the trail's script.
    kMS, kMS, kGO, kT, kLine, kMB,
    // The snow burst: object, transform, particle system and its renderer.
    kGO, kT, kPS, kPSR,
    // Each surface effect (the effect's script before the first): the effect's object, transform, spray,
    // renderer and behaviour, then its trail child's object, transform, line and behaviour.
    kMS, kGO, kT, kPS, kPSR, kMB, kGO, kT, kLine, kMB, //
    kGO, kT, kPS, kPSR, kMB, kGO, kT, kLine, kMB,      //
    kGO, kT, kPS, kPSR, kMB, kGO, kT, kLine, kMB,
    // The flame: the charge sparks (legacy emitter, animator, renderer) and the charge glow (system and
    // renderer), then each level's sparks and trail, then the power-up after its script.
    kGO, kT, kEmitter, kAnimator, kSparksRenderer, kGO, kT, kPS, kPSR,  //
    kGO, kT, kEmitter, kAnimator, kSparksRenderer, kGO, kT, kLine, kMB, //
    kGO, kT, kEmitter, kAnimator, kSparksRenderer, kGO, kT, kLine, kMB, //
    kGO, kT, kEmitter, kAnimator, kSparksRenderer, kGO, kT, kLine, kMB, //
    kGO, kT, kEmitter, kAnimator, kSparksRenderer, kGO, kT, kLine, kMB, kMS, kGO, kT, kMB};

// The script-side object that stands for an engine object, as the script fields hold it. Null for
// a null object and also when the scripting object is of another type than T.
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

// Makes the prefabs for one call of AddEffectContent. A step that fails returns null or false at
// once and may leave components in the queue, so the builder is not used again after a failure.
class EffectBuilder
{
  public:
    EffectBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0)
    {
    }

    bool Build()
    {
        // Looked up before any effect is made, because each surface effect stores this pointer. A
        // null result does not stop the build; the effects then carry null audio settings.
        m_SourceSettings = FindSourceSettings();
        // Requested first so that the pool's script is the first asset written, although the pool
        // object itself is made last.
        m_PoolScript = Script("ObjectPool");
        TrailLine* trail = MakeTrail("Speed Trail", 1.0f, nullptr);
        GameObject* burst = MakeBurst();
        if (m_PoolScript == nullptr || trail == nullptr || burst == nullptr)
            return false;
        // The preload entries are taken here because m_LastTrailObject still is the speed trail's
        // object; the surface effects and flame levels below overwrite it with their own trails.
        m_Preload.emplace_back(ScriptObjectOf<ZorvaEngine::GameObject>(burst), kPreloadedBursts);
        m_Preload.emplace_back(ScriptObjectOf<ZorvaEngine::GameObject>(m_LastTrailObject), kPreloadedTrails);
        for (int32_t kind = 0; kind < kSurfaceTypeCount; ++kind)
            if (!MakeSurfaceEffect(kind))
                return false;
        // The pool comes last: its list needs the finished prefabs, and it goes to the level file
        // while the flame still goes to the shared one.
        return MakeFlame() && MakePool();
    }

  private:
    // The sound content's source template, which the surface effects' sources follow.
    SoundSourceSettings* FindSourceSettings() const
    {
        // The first behaviour whose live instance is a SoundSourceSettings wins, so the sound
        // content has to be in the shared file by now.
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
                if (auto* settings = dynamic_cast<SoundSourceSettings*>(behaviour->GetInstance()))
                    return settings;
        return nullptr;
    }

    // Creates an object with an identity transform, linked under the parent if one is given. The
    // object itself is not queued; the caller names it to Finish, while its transform is queued
    // here as its first component.
    GameObject* NewGameObject(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = m_Session.Create<GameObject>();
        Transform* transform = m_Session.Create<Transform>();
        if (gameObject == nullptr || transform == nullptr)
            return nullptr;
        gameObject->SetName(name);
        transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        gameObject->AppendComponentNoNotify(transform);
        if (parent != nullptr)
        {
            // Both directions of the link are set by hand: the parent's child list and the child's
            // parent reference have to agree.
            parent->GetChildrenForAssembly().push_back(transform);
            transform->SetParentReferenceForAssembly(parent);
        }
        m_Pending.push_back(transform);
        m_LastTransform = transform;
        return gameObject;
    }

    // Gives one script asset per class, however many behaviours use it. The asset is added to the
    // shared file right here, ahead of the object being assembled, which still waits for Finish.
    MonoScript* Script(const char* className)
    {
        // This compares pointers, not characters. A repeated request comes from the same literal,
        // such as the one in MakeTrail, and so finds its earlier entry.
        for (const auto& [name, script] : m_ScriptsMade)
            if (name == className)
                return script;
        MonoScript* script = m_Scripts.CreateScript(m_Session, className);
        if (script == nullptr)
            return nullptr;
        m_Shared.Add(*script);
        m_ScriptsMade.emplace_back(className, script);
        return script;
    }

    // Attaches a behaviour of the class and returns its script instance, ready for its fields to
    // be set. Null when the script or the binding fails, or when the instance is not a T.
    template <class T> T* NewBehaviour(GameObject& gameObject, const char* className)
    {
        MonoScript* script = Script(className);
        MonoBehaviour* behaviour = script != nullptr ? m_Scripts.CreateBehaviour(m_Session, *script) : nullptr;
        if (behaviour == nullptr)
            return nullptr;
        gameObject.AppendComponentNoNotify(behaviour);
        m_Pending.push_back(behaviour);
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // Queues a freshly added component and passes it through, so a call can be wrapped in place
    // and its null result still be tested.
    template <class T> T* Pending(T* component)
    {
        if (component != nullptr)
            m_Pending.push_back(component);
        return component;
    }

    // Activates the objects and puts them with their components into the file, in the order they were made.
    void Finish(std::initializer_list<GameObject*> objects, ContentFile& file)
    {
        // The position runs on across the objects, so they must be listed in the order their
        // components were queued. For a surface effect that is the effect, then its trail;
        // reversed, the trail would find the effect's transform at the head, take nothing, and
        // lose its components to the clear below.
        size_t next = 0;
        for (GameObject* gameObject : objects)
        {
            gameObject->Activate();
            file.Add(*gameObject);
            for (; next < m_Pending.size() && m_Pending[next]->GetGameObjectPtr() == gameObject; ++next)
                file.Add(*m_Pending[next]);
        }
        m_Pending.clear();
    }

    // A trail of its own object, or (with a parent) a child of it that the caller finishes.
    TrailLine* MakeTrail(const char* name, float width, Transform* parent, bool finish = true)
    {
        GameObject* gameObject = NewGameObject(name, parent);
        LineRendererDescription line;
        line.startWidth = width;
        line.endWidth = 0.0f;
        if (gameObject == nullptr || Pending(AddLineRenderer(m_Session, *gameObject, line)) == nullptr)
            return nullptr;
        auto* trail = NewBehaviour<TrailLine>(*gameObject, "TrailLine");
        if (trail == nullptr)
            return nullptr;
        trail->width = width;
        trail->maxPoints = 30;
        // Remembered because callers receive the behaviour's instance but need the game object,
        // for the preload list and for finishing a child trail.
        m_LastTrailObject = gameObject;
        if (finish)
            Finish({gameObject}, m_Shared);
        return trail;
    }

    // Queues the system before its renderer, which is the order the class table lists. Returns the
    // system only when both could be added.
    ParticleSystem* AddSpray(GameObject& gameObject, const ParticleSystemDescription& description)
    {
        ParticleSystem* system = Pending(AddParticleSystem(m_Session, gameObject, description));
        ParticleSystemRendererDescription renderer;
        return system != nullptr && Pending(AddParticleSystemRenderer(m_Session, gameObject, renderer)) != nullptr
                   ? system
                   : nullptr;
    }

    // One burst of snow that ends by itself, so the pooled effect returns it.
    GameObject* MakeBurst()
    {
        GameObject* gameObject = NewGameObject("Snow Burst");
        ParticleSystemDescription burst;
        burst.looping = false;
        burst.lengthInSec = 0.5f;
        burst.startLifetime = 0.6f;
        burst.startSpeed = 4.0f;
        burst.startSize = 0.3f;
        burst.gravityModifier = 1.0f;
        // With no steady rate, the 20 particles of the burst are all that the effect emits.
        burst.rate = 0.0f;
        burst.burstCount = 20;
        if (gameObject == nullptr || AddSpray(*gameObject, burst) == nullptr)
            return nullptr;
        Finish({gameObject}, m_Shared);
        return gameObject;
    }

    bool MakeSurfaceEffect(int32_t kind)
    {
        GameObject* gameObject = NewGameObject(kSurfaceEffectNames[kind]);
        ParticleSystemDescription spray;
        spray.startLifetime = 0.5f;
        spray.startSpeed = 3.0f;
        spray.startSize = 0.2f;
        spray.startColor = kSurfaceColours[kind];
        spray.rate = 40.0f;
        ParticleSystem* system = gameObject != nullptr ? AddSpray(*gameObject, spray) : nullptr;
        // Taken before MakeTrail, which creates another object and so replaces m_LastTransform
        // with the trail's transform.
        Transform* root = m_LastTransform;
        auto* effect = system != nullptr ? NewBehaviour<FXSurfaceEffect>(*gameObject, "FXSurfaceEffect") : nullptr;
        if (effect == nullptr)
            return false;
        // Left unfinished, so the trail's components stay queued behind the effect's and one
        // Finish writes both objects, parent first.
        TrailLine* trail = MakeTrail("Surface Trail", 0.5f, root, false);
        if (trail == nullptr)
            return false;
        effect->surfaceType = static_cast<SurfaceType>(kind);
        effect->steadySystem = ScriptObjectOf<ZorvaEngine::ParticleSystem>(system);
        effect->audioSettings = m_SourceSettings;
        effect->trail = trail;
        Finish({gameObject, m_LastTrailObject}, m_Shared);
        return true;
    }

    ZorvaEngine::ParticleEmitter* MakeSparks(const char* name, const ColorRGBA32& colour)
    {
        GameObject* gameObject = NewGameObject(name);
        EllipsoidParticleEmitterDescription emitter;
        // The prefab is stored with emission off, so an instance stays dark until its emitter is
        // switched on.
        emitter.emitter.m_Emit = false;
        emitter.emitter.minEnergy = emitter.emitter.maxEnergy = 0.4f;
        emitter.emitter.minEmission = emitter.emitter.maxEmission = 30.0f;
        emitter.ellipsoid = Vector3f(0.3f, 0.3f, 0.0f);
        ParticleAnimatorDescription animator;
        // Each key gets the same colour, so the sparks do not change colour over their life.
        for (ColorRGBA32& c : animator.animator.colorAnimation)
            c = colour;
        ParticleRendererDescription renderer;
        EllipsoidParticleEmitter* made =
            gameObject != nullptr ? Pending(AddEllipsoidParticleEmitter(m_Session, *gameObject, emitter)) : nullptr;
        if (made == nullptr || Pending(AddParticleAnimator(m_Session, *gameObject, animator)) == nullptr ||
            Pending(AddParticleRenderer(m_Session, *gameObject, renderer)) == nullptr)
            return nullptr;
        Finish({gameObject}, m_Shared);
        return ScriptObjectOf<ZorvaEngine::ParticleEmitter>(made);
    }

    bool MakeFlame()
    {
        ZorvaEngine::ParticleEmitter* chargeSparks = MakeSparks("Charge Sparks", ColorRGBA32(255, 220, 120, 255));
        GameObject* glow = NewGameObject("Charge Glow");
        ParticleSystemDescription glowing;
        glowing.startLifetime = 0.3f;
        glowing.startSize = 0.5f;
        glowing.startColor = ColorRGBA32(255, 160, 40, 255);
        glowing.rate = 30.0f;
        ParticleSystem* glowSystem = glow != nullptr ? AddSpray(*glow, glowing) : nullptr;
        if (chargeSparks == nullptr || glowSystem == nullptr)
            return false;
        Finish({glow}, m_Shared);
        FlamePowerupLevel* levels[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            const std::string index = std::to_string(i + 1);
            // Green rises by 30 a level, from 120 to 210, turning the sparks from deep orange
            // towards yellow. A much longer level list would pass the channel's limit of 255.
            ZorvaEngine::ParticleEmitter* sparks =
                MakeSparks(("Flame Sparks " + index).c_str(), ColorRGBA32(255, 120 + 30 * i, 20, 255));
            // The minimum-speed share doubles as the trail's starting width, 0.65 at level 1 and
            // 0.85 at level 4, so tuning one changes the other.
            TrailLine* trail = MakeTrail(("Flame Trail " + index).c_str(), kFlameLevels[i].minSpeedShare, nullptr);
            if (sparks == nullptr || trail == nullptr)
                return false;
            auto* level = scripthost::Heap::New<FlamePowerupLevel>(&scripthost::ClassOf<FlamePowerupLevel>());
            level->emitterPrefab = sparks;
            level->trailPrefab = trail;
            level->duration = kFlameLevels[i].duration;
            level->speedBonus = kFlameLevels[i].speedBonus;
            level->minSpeedShare = kFlameLevels[i].minSpeedShare;
            level->tuningBonus = kFlameLevels[i].tuningBonus;
            levels[i] = level;
        }
        GameObject* gameObject = NewGameObject("Flame Power-up");
        auto* power = gameObject != nullptr ? NewBehaviour<FlamePowerup>(*gameObject, "FlamePowerup") : nullptr;
        if (power == nullptr)
            return false;
        power->level1 = levels[0];
        power->level2 = levels[1];
        power->level3 = levels[2];
        power->level4 = levels[3];
        power->chargeEmitterPrefab = chargeSparks;
        power->chargeSystemPrefab = ScriptObjectOf<ZorvaEngine::ParticleSystem>(glowSystem);
        power->anchorOffset = ZorvaEngine::Vector3(0.0f, 0.3f, 0.0f);
        Finish({gameObject}, m_Shared);
        return true;
    }

    bool MakePool()
    {
        GameObject* gameObject = NewGameObject(kPoolObjectName);
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, *m_PoolScript);
        auto* pool = behaviour != nullptr ? dynamic_cast<ObjectPool*>(behaviour->GetInstance()) : nullptr;
        if (gameObject == nullptr || pool == nullptr)
            return false;
        gameObject->AppendComponentNoNotify(behaviour);
        m_Pending.push_back(behaviour);
        // One element per prefab, not per pooled instance: two entries, the burst with a count of
        // 4 and the speed trail with 2.
        pool->preload = terraintext::NewArray<PoolPreload*>(static_cast<int32_t>(m_Preload.size()));
        for (size_t i = 0; i < m_Preload.size(); ++i)
        {
            auto* entry = scripthost::Heap::New<PoolPreload>(&scripthost::ClassOf<PoolPreload>());
            entry->prefab = m_Preload[i].first;
            entry->count = m_Preload[i].second;
            (*pool->preload)[static_cast<int32_t>(i)] = entry;
        }
        Finish({gameObject}, m_Level);
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    SoundSourceSettings* m_SourceSettings = nullptr;
    MonoScript* m_PoolScript = nullptr;
    Transform* m_LastTransform = nullptr;
    GameObject* m_LastTrailObject = nullptr;
    std::vector<std::pair<const char*, MonoScript*>> m_ScriptsMade;
    std::vector<std::pair<ZorvaEngine::GameObject*, int32_t>> m_Preload;
    // Components attached but not yet written, in creation order. Finish empties it, so each
    // prefab starts with an empty queue.
    std::vector<Component*> m_Pending;
};
} // namespace

// Counts the shared assets only, 87 with the present table; the pool's object, transform and
// behaviour belong to the level and are left out.
int GetEffectAssetCount()
{
    return static_cast<int>(sizeof(kAssetClasses) / sizeof(kAssetClasses[0]));
}

const int* GetEffectAssetClasses()
{
    return kAssetClasses;
}

// Null for a kind outside the table, negative values included.
const char* GetSurfaceEffectName(int32_t surfaceType)
{
    return surfaceType >= 0 && surfaceType < kSurfaceTypeCount ? kSurfaceEffectNames[surfaceType] : nullptr;
}

// On failure the objects added so far stay in both files, so a false result means the files are
// incomplete.
bool AddEffectContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    return EffectBuilder(session, scripts, level0, shared0).Build();
}
