/*
 * Populates level 0 in one pass: AddPlacementContent finds the strip shader and the script assets,
 * then runs helpers that put prefabs and materials in the shared assets and scene objects in the
 * level. The helpers share one PlacementBuilder, which makes the objects, attaches their
 * behaviours and hands back script-side objects for the references between them. Order matters,
 * because some helpers look up by name what the terrain content or an earlier helper put in the
 * shared assets. Any failure ends the run with false, and nothing here takes back what was already
 * added.
 */
#include "Tools/ContentBuilder/PlacementContent.h"

#include "Game/Flow/ItemSpawnScheduler.h"
#include "Game/World/GroundSpawners.h"
#include "Game/World/Terrain/OverhangBuilder.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Game/World/Terrain/SlopeSegmentTemplate.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/WorldShaderContent.h"

#include <cstring>
#include <vector>

namespace
{
// The unlit world shader: the strips are generated meshes without normals, which a lit shader needs.
constexpr const char* kStripShaderName = kWorldShaderName;
// The template whose segments may open with an overhang.
constexpr const char* kOverhangTemplateName = "Rolling";

// One strip material to make. AddOverhang makes them in table order and hands them out by index,
// so the order of kStripMaterials is part of the contract.
struct MaterialDescription
{
    const char* name;
    ColorRGBAf colour;
};
// Back wall, lip, front face, band and top cap: packed snow, darker under the deck, bright on top.
const MaterialDescription kStripMaterials[] = {
    {"Overhang Back Wall", ColorRGBAf(0.55f, 0.62f, 0.74f, 1.0f)},
    {"Overhang Lip", ColorRGBAf(0.70f, 0.78f, 0.90f, 1.0f)},
    {"Overhang Face", ColorRGBAf(0.80f, 0.86f, 0.95f, 1.0f)},
    {"Overhang Band", ColorRGBAf(0.88f, 0.92f, 1.0f, 1.0f)},
    {"Overhang Cap", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)},
};

// Gives the script-side counterpart of an engine object, creating it on first use. Null comes back
// for a null object or a counterpart of another type, so a lookup can be passed straight in and
// tested later: with no "Snow Tree" in the shared assets, the tree is null, SetPrefab refuses the
// list and AddFreeSets returns false.
template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

// Scans the file's objects in order and returns the first shader with exactly this name, or null
// when there is none.
Shader* FindShader(const ContentFile& file, const char* name)
{
    for (const ContentFile::Entry& entry : file.GetObjects())
        if (Shader* shader = dynamic_cast<Shader*>(entry.object))
            if (std::strcmp(shader->NamedObject::GetName(), name) == 0)
                return shader;
    return nullptr;
}

// Keeps references to the session, scripts and shared file, so all three must outlive it. Prefabs
// and materials made through its own methods go to the shared file; for objects made through
// Assembly(), the caller picks the file when finishing them.
class PlacementBuilder
{
  public:
    PlacementBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& shared)
        : m_Session(session), m_Scripts(scripts), m_Shared(shared), m_Assembly(session, scripts)
    {
    }

    // The class's script asset when the shared assets hold one, else a new one.
    MonoScript* Script(const char* className) { return SharedScript(m_Session, m_Scripts, m_Shared, className); }

    // A prefab of one plain object in the shared assets.
    ZorvaEngine::GameObject* PlainPrefab(const char* name)
    {
        GameObject* gameObject = m_Assembly.NewObject(name);
        if (gameObject == nullptr)
            return nullptr;
        m_Assembly.Finish(*gameObject, m_Shared);
        return ScriptObjectOf<ZorvaEngine::GameObject>(gameObject);
    }

    // A spawn-set prefab of the prefabs.
    SpawnSet* SetPrefab(const char* name, MonoScript& script, const std::vector<ZorvaEngine::GameObject*>& prefabs)
    {
        // The list is checked before anything is created, so callers can nest PlainPrefab calls in
        // it and a failed one leaves no empty set object behind.
        for (ZorvaEngine::GameObject* prefab : prefabs)
            if (prefab == nullptr)
                return nullptr;
        GameObject* gameObject = m_Assembly.NewObject(name);
        auto* set = gameObject != nullptr ? m_Assembly.AddBehaviour<SpawnSet>(*gameObject, script) : nullptr;
        if (set == nullptr)
            return nullptr;
        set->prefabs = ArrayOf<ZorvaEngine::GameObject>(prefabs);
        m_Assembly.Finish(*gameObject, m_Shared);
        // Callers go on to fill in the slope limits, gaps and counts through this pointer, after
        // the prefab has been finished.
        return set;
    }

    ZorvaEngine::Material* StripMaterial(Shader& shader, const MaterialDescription& description)
    {
        Material* material = m_Session.Create<Material>();
        if (material == nullptr)
            return nullptr;
        material->SetName(description.name);
        // The builder parses no shader, so the saved properties are written as the world shader declares them.
        material->SetShader(&shader);
        material->GetSavedProperties().m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = description.colour;
        // A result of 0 counts as failure, so a material that did not get into the file is never
        // handed out for the overhang to refer to.
        if (m_Shared.Add(*material) == 0)
            return nullptr;
        return ScriptObjectOf<ZorvaEngine::Material>(material);
    }

    // Builds the game objects of the placement content.
    ContentAssembly& Assembly() { return m_Assembly; }

  private:
    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
};

// The free sets: snow trees and rocks on gentle and falling ground, coin runs on the slope.
bool AddFreeSets(PlacementBuilder& b, MonoScript& setScript, ContentFile& shared0, std::vector<SpawnSet*>& free,
                 SpawnSet*& sign)
{
    // The tree is the terrain content's prefab, reused rather than made again. The rock is new,
    // and AddSpawnerPrefabs later finds it by its name, so the two strings must stay the same.
    ZorvaEngine::GameObject* tree = ScriptObjectOf<ZorvaEngine::GameObject>(FindObjectNamed(shared0, "Snow Tree"));
    SpawnSet* scenery = b.SetPrefab("Scenery Set", setScript, {tree, b.PlainPrefab("Snow Rock")});
    SpawnSet* coins = b.SetPrefab("Coin Set", setScript, {b.PlainPrefab("Coin")});
    sign = b.SetPrefab("Welcome Sign Set", setScript, {b.PlainPrefab("Welcome Sign")});
    if (scenery == nullptr || coins == nullptr || sign == nullptr)
        return false;
    scenery->minSlopeAngle = -40.0f;
    scenery->maxSlopeAngle = 60.0f;
    scenery->minGap = 12.0f;
    scenery->maxGap = 30.0f;
    scenery->maxActive = 12;
    scenery->length = 2;
    // Coins float 1.5 above the ground without tilting to it, start 30 units in and keep away from
    // overhangs.
    coins->minSlopeAngle = -30.0f;
    coins->maxSlopeAngle = 60.0f;
    coins->minGap = 30.0f;
    coins->maxGap = 60.0f;
    coins->canRepeat = true;
    coins->repeatChance = 0.8f;
    coins->clearanceBefore = 2;
    coins->heightOffset = 1.5f;
    coins->alignToGround = false;
    coins->maxActive = 20;
    coins->avoidOverhangs = true;
    coins->startDistance = 30;
    // The full range from -90 to 90 rules out no slope, and one sign at most is active.
    sign->minSlopeAngle = -90.0f;
    sign->maxSlopeAngle = 90.0f;
    sign->maxActive = 1;
    // The sign is left out here and handed back separately: it is placed by the manager's initial
    // request, not scattered with the free sets.
    free = {scenery, coins};
    return true;
}

// The overhang prefab and its set, opened by the rolling segments once the run is under way.
bool AddOverhang(PlacementBuilder& b, MonoScript& setScript, MonoScript& overhangScript, Shader& shader,
                 ContentFile& shared0)
{
    std::vector<ZorvaEngine::Material*> materials;
    for (const MaterialDescription& description : kStripMaterials)
    {
        // The result is stored first and tested through back(), so the list keeps the table's
        // order and the first failure stops the loop.
        materials.push_back(b.StripMaterial(shader, description));
        if (materials.back() == nullptr)
            return false;
    }
    SpawnSet* icicles = b.SetPrefab("Icicle Set", setScript, {b.PlainPrefab("Icicle")});
    GameObject* object = b.Assembly().NewObject("Overhang");
    auto* overhang = object != nullptr ? b.Assembly().AddBehaviour<OverhangBuilder>(*object, overhangScript) : nullptr;
    if (overhang == nullptr || icicles == nullptr)
        return false;
    // Icicles belong to the overhang's underside: the negative offset puts them 0.5 below their
    // placing height, and they stay upright whatever the slope.
    icicles->minSlopeAngle = -30.0f;
    icicles->maxSlopeAngle = 30.0f;
    icicles->alignToGround = false;
    icicles->heightOffset = -0.5f;
    icicles->minGap = 4.0f;
    icicles->maxGap = 12.0f;
    icicles->maxActive = 30;
    // These indices follow kStripMaterials: 0 back wall, 1 lip, 2 face, 3 band, 4 cap. Reordering
    // the table would swap the colours without any error.
    overhang->backWallMaterial = materials[0];
    overhang->lipMaterial = materials[1];
    overhang->faceMaterial = materials[2];
    overhang->bandMaterial = materials[3];
    overhang->capMaterial = materials[4];
    overhang->undersideSet = icicles;
    b.Assembly().Finish(*object, shared0);

    // The overhang is wrapped in a set because the segment template takes a placement set, not a
    // bare prefab.
    SpawnSet* overhangs = b.SetPrefab("Overhang Set", setScript, {ScriptObjectOf<ZorvaEngine::GameObject>(object)});
    auto* rolling = FindBehaviourNamed<SlopeSegmentTemplate>(shared0, kOverhangTemplateName);
    if (overhangs == nullptr || rolling == nullptr)
        return false;
    // One overhang at a time, from 150 units on, at least 300 apart; kept until it lies well behind the view.
    overhangs->maxActive = 1;
    overhangs->startDistance = 150;
    overhangs->minGap = 300.0f;
    overhangs->despawnBehind = 250;
    // This changes the template already in the shared assets, so it adds no asset, but the terrain
    // content must have run before.
    rolling->placementSet = overhangs;
    rolling->spawnFlags = 0;
    return true;
}

bool AddSequence(PlacementBuilder& b, MonoScript& script, ContentFile& level0)
{
    ZorvaEngine::GameObject* arch = b.PlainPrefab("Arch");
    GameObject* object = b.Assembly().NewObject("Sequence Placer");
    // Testing the arch here too lets the single null check below cover a missing arch, object or
    // behaviour.
    auto* placer =
        object != nullptr && arch != nullptr ? b.Assembly().AddBehaviour<SequencePlacer>(*object, script) : nullptr;
    if (placer == nullptr)
        return false;
    std::vector<SequenceEntry*> entries;
    // Three entries share the one arch prefab, with gaps of 0, 40 and 40.
    for (const int32_t gap : {0, 40, 40})
    {
        auto* entry = scripthost::Heap::New<SequenceEntry>(&scripthost::ClassOf<SequenceEntry>());
        entry->prefab = arch;
        entry->gap = gap;
        entries.push_back(entry);
    }
    placer->entries = ArrayOf<SequenceEntry>(entries);
    b.Assembly().Finish(*object, level0);
    return true;
}

// The spawner prefabs: a chain of links hung above the ground, and rocks on steep falling stretches.
bool AddSpawnerPrefabs(PlacementBuilder& b, MonoScript& chainScript, MonoScript& slopeScript, ContentFile& shared0)
{
    ZorvaEngine::GameObject* link = b.PlainPrefab("Chain Link");
    GameObject* chainObject = b.Assembly().NewObject("Ground Chain");
    auto* chain = chainObject != nullptr && link != nullptr
                      ? b.Assembly().AddBehaviour<GroundChain>(*chainObject, chainScript)
                      : nullptr;
    if (chain == nullptr)
        return false;
    chain->prefabs = ArrayOf<ZorvaEngine::GameObject>({link});
    chain->lift = 6.0f;
    b.Assembly().Finish(*chainObject, shared0);
    // Reuses the rock made by AddFreeSets, which must therefore have run. Making a second one
    // would also upset kPlacementAssetCount.
    ZorvaEngine::GameObject* rock = ScriptObjectOf<ZorvaEngine::GameObject>(FindObjectNamed(shared0, "Snow Rock"));
    GameObject* spawnerObject = b.Assembly().NewObject("Slope Object Spawner");
    auto* spawner = spawnerObject != nullptr && rock != nullptr
                        ? b.Assembly().AddBehaviour<SlopeObjectSpawner>(*spawnerObject, slopeScript)
                        : nullptr;
    if (spawner == nullptr)
        return false;
    spawner->prefabs = ArrayOf<ZorvaEngine::GameObject>({rock});
    b.Assembly().Finish(*spawnerObject, shared0);
    return true;
}

// In each stage the first number is the distance it runs to and the second the spacing; the last
// stage gives 0 because it has no end.
bool AddScheduler(PlacementBuilder& b, MonoScript& script, ContentFile& level0)
{
    GameObject* object = b.Assembly().NewObject("Item Spawn Scheduler");
    auto* scheduler = object != nullptr ? b.Assembly().AddBehaviour<ItemSpawnScheduler>(*object, script) : nullptr;
    if (scheduler == nullptr)
        return false;
    // A theme item every 1000 units up to 3000, then every 500.
    scheduler->stages = ArrayOf<ItemSpawnStage>({ItemSpawnStage::Create(3000, 1000), ItemSpawnStage::Create(0, 500)});
    b.Assembly().Finish(*object, level0);
    return true;
}
} // namespace

bool AddPlacementContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                         const ContentFile& defaultResources)
{
    // Looked up before anything is built, so a missing shader fails without touching the files.
    Shader* shader = FindShader(defaultResources, kStripShaderName);
    if (shader == nullptr)
        return false;
    PlacementBuilder b(session, scripts, shared0);
    // Seven scripts are requested but six are new, as the spawn set's is already shared. With five
    // materials, six plain prefabs, five sets and three larger prefabs that makes 6 + 5 + 12 + 15
    // + 9 = 47, the header's kPlacementAssetCount; change both together.
    MonoScript* managerScript = b.Script("PlacementManager");
    MonoScript* setScript = b.Script("SpawnSet");
    MonoScript* overhangScript = b.Script("OverhangBuilder");
    MonoScript* sequenceScript = b.Script("SequencePlacer");
    MonoScript* schedulerScript = b.Script("ItemSpawnScheduler");
    MonoScript* chainScript = b.Script("GroundChain");
    MonoScript* slopeScript = b.Script("SlopeObjectSpawner");
    if (managerScript == nullptr || setScript == nullptr || overhangScript == nullptr || sequenceScript == nullptr ||
        schedulerScript == nullptr || chainScript == nullptr || slopeScript == nullptr)
        return false;

    std::vector<SpawnSet*> free;
    SpawnSet* sign = nullptr;
    if (!AddFreeSets(b, *setScript, shared0, free, sign))
        return false;
    GameObject* object = b.Assembly().NewObject("Placement Manager");
    auto* manager = object != nullptr ? b.Assembly().AddBehaviour<PlacementManager>(*object, *managerScript) : nullptr;
    if (manager == nullptr)
        return false;
    manager->layer = WorldLayer0;
    manager->isMain = true;
    manager->sets = ArrayOf<SpawnSet>(free);
    // The welcome sign stands at x 15 whatever the ground's slope.
    manager->initialRequests = ArrayOf<PlacementRequest>({PlacementRequest::Create(sign, PlacementIgnoreSlope, 15)});
    b.Assembly().Finish(*object, level0);
    // The chain runs left to right and stops at the first failure, so later helpers are skipped
    // once one returns false.
    return AddOverhang(b, *setScript, *overhangScript, *shader, shared0) && AddSequence(b, *sequenceScript, level0) &&
           AddScheduler(b, *schedulerScript, level0) && AddSpawnerPrefabs(b, *chainScript, *slopeScript, shared0);
}
