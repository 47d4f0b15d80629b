#include "Tools/ContentBuilder/PursuitContent.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/World/SmallAnimators.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/AnimationContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/WorldShaderContent.h"

#include <cstring>
#include <vector>

namespace
{
// The unlit world shader: the strips are generated meshes without normals, which a lit shader needs.
constexpr const char* kBandShaderName = kWorldShaderName;
// The band's colour: white, so its texture's lit and shadowed snow shows as painted.
const ColorRGBAf kBandColour(1.0f, 1.0f, 1.0f, 1.0f);

// The avalanche's pace against the skier's (a skier cruises at some 50 units a second and tops out at 55): it
// comes up from behind at up to 58 and settles some seventy units behind a cruising skier, so a skier who is
// knocked down twice or stuck is caught within seconds, and one who stops playing rides into rocks until it is.
constexpr float kHazardMinSpeed = 28.0f;
constexpr float kHazardMaxSpeed = 58.0f;
constexpr float kHazardCatchUpDistance = 100.0f;
// Off a crest the avalanche pours down onto the slope again at once instead of sailing through the sky (where
// its band would pass over the skier it chases).
constexpr float kHazardFallAcceleration = -150.0f;

// Two stages over the run: the hazard gets faster and taller over the first two kilometres, then keeps on.
struct StageDescription
{
    float duration;
    float maxSpeedGain, minSpeedGain, reachGain, animationTimeGain;
};
const StageDescription kStages[] = {{1000.0f, 5.0f, 5.0f, 1.0f, 1.0f}, {1000.0f, 5.0f, 5.0f, 1.0f, 1.0f}};

struct LayerDescription
{
    const char* name;
    float spacing;
};
const LayerDescription kLayers[] = {{"Rider Layer", 2.0f}, {"Passenger Layer", 1.5f}};

template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

Shader* FindShader(const ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (Shader* shader = dynamic_cast<Shader*>(entry.object))
            if (std::strcmp(shader->NamedObject::GetName(), name) == 0)
                return shader;
    return nullptr;
}

class PursuitBuilder
{
  public:
    PursuitBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& shared)
        : m_Session(session), m_Scripts(scripts), m_Shared(shared)
    {
    }

    MonoScript* Script(const char* className)
    {
        MonoScript* script = m_Scripts.CreateScript(m_Session, className);
        if (script != nullptr)
            m_Shared.Add(*script);
        return script;
    }

    GameObject* NewObject(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = m_Session.Create<GameObject>();
        Transform* transform = m_Session.Create<Transform>();
        if (gameObject == nullptr || transform == nullptr)
            return nullptr;
        gameObject->SetName(name);
        transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        gameObject->AppendComponentNoNotify(transform);
        if (parent != nullptr)
        {
            parent->GetChildrenForAssembly().push_back(transform);
            transform->SetParentReferenceForAssembly(parent);
        }
        m_Pending.push_back({gameObject, transform});
        return gameObject;
    }

    template <class T> T* AddBehaviour(GameObject& gameObject, MonoScript& script)
    {
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, script);
        if (behaviour == nullptr)
            return nullptr;
        gameObject.AppendComponentNoNotify(behaviour);
        m_Pending.push_back({&gameObject, behaviour});
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // Activates the objects made so far and puts them with their components into the shared assets.
    // The visual's swell: a legacy Animation whose one clip the hazard scrubs by its stages' animation time.
    Animation* AddSwell(GameObject& gameObject, float length)
    {
        content::ClipDescription swell;
        swell.name = "Swell";
        swell.wrapMode = 8; // held at its end once the stages are through
        for (const char* axis : {"m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z"})
        {
            swell.curves.push_back({"", 4, axis, AnimationCurve()});
            const float slope = 0.5f / length;
            swell.curves.back().curve.AddKey(Keyframe(0.0f, 1.0f, slope, slope));
            swell.curves.back().curve.AddKey(Keyframe(length, 1.5f, slope, slope));
        }
        AnimationClip* clip = content::MakeAnimationClip(m_Session, swell);
        Animation* animation = clip != nullptr ? content::MakeLegacyAnimation(m_Session, {clip}) : nullptr;
        if (animation == nullptr)
            return nullptr;
        m_Shared.Add(*clip);
        gameObject.AppendComponentNoNotify(animation);
        m_Pending.push_back({&gameObject, animation});
        return animation;
    }

    void Finish()
    {
        // Each object before its components (its transform is the first).
        for (const auto& [gameObject, component] : m_Pending)
        {
            if (component == gameObject->GetComponentPtrAtIndex(0))
            {
                gameObject->Activate();
                m_Shared.Add(*gameObject);
            }
            m_Shared.Add(*component);
        }
        m_Pending.clear();
    }

    ZorvaEngine::Material* BandMaterial(Shader& shader)
    {
        Material* material = m_Session.Create<Material>();
        if (material == nullptr)
            return nullptr;
        material->SetName("Pursuit Band");
        // The builder parses no shader, so the saved properties are written as the world shader declares them.
        material->SetShader(&shader);
        material->GetSavedProperties().m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = kBandColour;
        if (m_Shared.Add(*material) == 0)
            return nullptr;
        return ScriptObjectOf<ZorvaEngine::Material>(material);
    }

  private:
    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Shared;
    std::vector<std::pair<GameObject*, Component*>> m_Pending;
};

SlopeGameManager* FindManager(ContentFile& level0)
{
    for (const ContentFile::Entry& entry : level0.GetObjects())
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
            if (auto* manager = dynamic_cast<SlopeGameManager*>(behaviour->GetInstance()))
                return manager;
    return nullptr;
}

// Appends the hazard to the manager's run-start prefabs, grounded on the slope the player rides.
bool AddRunStartEntry(SlopeGameManager& manager, ZorvaEngine::GameObject* prefab)
{
    auto* entry = scripthost::Heap::New<RunStartPrefab>(&scripthost::ClassOf<RunStartPrefab>());
    if (entry == nullptr)
        return false;
    entry->prefab = prefab;
    entry->worldIndex = 0;
    const int32_t count = manager.runStartPrefabs != nullptr ? manager.runStartPrefabs->GetLength() : 0;
    auto* list = scripthost::NewArrayOf<RunStartPrefab*>(&scripthost::ClassOf<RunStartPrefab>(), count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*list)[i] = (*manager.runStartPrefabs)[i];
    (*list)[count] = entry;
    manager.runStartPrefabs = list;
    return true;
}
} // namespace

bool AddPursuitContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                       const ContentFile& defaultResources)
{
    Shader* shader = FindShader(defaultResources, kBandShaderName);
    SlopeGameManager* manager = FindManager(level0);
    if (shader == nullptr || manager == nullptr)
        return false;
    PursuitBuilder b(session, scripts, shared0);
    MonoScript* hazardScript = b.Script("PursuingHazard");
    MonoScript* debrisScript = b.Script("HazardDebris");
    MonoScript* layerScript = b.Script("CarriedLayer");
    MonoScript* despawnScript = b.Script("TimedDespawn");
    ZorvaEngine::Material* band = b.BandMaterial(*shader);
    if (hazardScript == nullptr || debrisScript == nullptr || layerScript == nullptr || despawnScript == nullptr ||
        band == nullptr)
        return false;

    // The debris flies out of sight and goes: without an end, every copy the hazard threw would stay for good.
    GameObject* debrisObject = b.NewObject("Hazard Debris");
    auto* debris = debrisObject != nullptr ? b.AddBehaviour<HazardDebris>(*debrisObject, *debrisScript) : nullptr;
    auto* despawn = debris != nullptr ? b.AddBehaviour<TimedDespawn>(*debrisObject, *despawnScript) : nullptr;
    if (despawn == nullptr)
        return false;
    despawn->delay = kDebrisLifetime;
    b.Finish();

    GameObject* hazardObject = b.NewObject("Pursuing Hazard");
    auto* hazard = hazardObject != nullptr ? b.AddBehaviour<PursuingHazard>(*hazardObject, *hazardScript) : nullptr;
    GameObject* visual = hazard != nullptr ? b.NewObject("Pursuit Visual", hazardObject->GetTransformPtr()) : nullptr;
    if (visual == nullptr)
        return false;
    hazard->trailMaterial = band;
    hazard->minSpeed = kHazardMinSpeed;
    hazard->maxSpeed = kHazardMaxSpeed;
    hazard->catchUpDistance = kHazardCatchUpDistance;
    hazard->fallAcceleration = kHazardFallAcceleration;
    hazard->debrisPrefab = debris;
    hazard->visual = ScriptObjectOf<ZorvaEngine::Transform>(visual->GetTransformPtr());
    hazard->stages = scripthost::NewArrayOf<PursuingHazardStage*>(&scripthost::ClassOf<PursuingHazardStage>(),
                                                                  static_cast<int32_t>(std::size(kStages)));
    for (size_t i = 0; i < std::size(kStages); ++i)
    {
        auto* stage = scripthost::Heap::New<PursuingHazardStage>(&scripthost::ClassOf<PursuingHazardStage>());
        stage->duration = kStages[i].duration;
        stage->maxSpeedGain = kStages[i].maxSpeedGain;
        stage->minSpeedGain = kStages[i].minSpeedGain;
        stage->reachGain = kStages[i].reachGain;
        stage->animationTimeGain = kStages[i].animationTimeGain;
        (*hazard->stages)[static_cast<int32_t>(i)] = stage;
    }
    float swellLength = 0.0f;
    for (const StageDescription& stage : kStages)
        swellLength += stage.animationTimeGain;
    Animation* swell = b.AddSwell(*visual, swellLength);
    if (swell == nullptr)
        return false;
    hazard->animation = ScriptObjectOf<ZorvaEngine::Animation>(swell);
    b.Finish();

    for (const LayerDescription& description : kLayers)
    {
        GameObject* layerObject = b.NewObject(description.name);
        auto* layer = layerObject != nullptr ? b.AddBehaviour<CarriedLayer>(*layerObject, *layerScript) : nullptr;
        if (layer == nullptr)
            return false;
        layer->layerName = flowtext::Str(description.name);
        layer->spacing = description.spacing;
        b.Finish();
    }
    return AddRunStartEntry(*manager, ScriptObjectOf<ZorvaEngine::GameObject>(hazardObject));
}
