#include "Tools/ContentBuilder/WorldPlacementContent.h"

#include "Game/Flow/CollectionChecklist.h"
#include "Game/World/AmbientBehaviours.h"
#include "Game/World/Pickups.h"
#include "Game/World/ScriptedPlacement.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kGO = GameObject::kClassID, kT = Transform::kClassID, kMB = MonoBehaviour::kClassID,
              kMS = MonoScript::kClassID;

// The scripts the step adds, in this order (the spawn set's is an earlier step's).
const char* const kScripts[] = {"CollectionChecklist", "PrefabToggleList", "ToggledSpawnSet",
                                "SetSpawnPoint",       "SpawnRow",         "BlockedSpanMarker"};

// The stretch: closed to free placement over its length (world units), a row of coins at this height above its
// root and this long, and the collectable's spot half-way.
constexpr float kStretchLength = 40.0f;
constexpr float kRowHeight = 2.0f;
constexpr float kRowLength = 12.0f;
constexpr float kSpotHeight = 3.0f;

template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

class WorldPlacementBuilder
{
  public:
    WorldPlacementBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    bool Build()
    {
        for (const char* className : kScripts)
        {
            MonoScript* script = SharedScript(m_Session, m_Scripts, m_Shared, className);
            if (script == nullptr)
                return false;
            m_ScriptsByClass[className] = script;
        }
        m_SetScript = SharedScript(m_Session, m_Scripts, m_Shared, "SpawnSet");
        m_Manager = MainManager();
        m_Badge = PrefabWith<ChecklistCollectable>("Badge");
        m_Bell = PrefabWith<ReceiverCollectable>("Bell");
        m_Coin = PrefabWith<CoinCollectable>("Coin");
        m_Updraft = PrefabWith<UpdraftZone>(kUpdraftZoneName);
        if (m_SetScript == nullptr || m_Manager == nullptr || m_Manager->sets == nullptr || m_Badge == nullptr ||
            m_Bell == nullptr || m_Coin == nullptr || m_Updraft == nullptr)
            return false;
        SpawnSet* stretch = nullptr;
        SpawnSet* updrafts = nullptr;
        if (!MakeChecklist() || (stretch = MakeStretch()) == nullptr || (updrafts = MakeUpdraftSet()) == nullptr)
            return false;
        std::vector<SpawnSet*> all;
        for (int32_t i = 0; i < m_Manager->sets->GetLength(); ++i)
            all.push_back((*m_Manager->sets)[i]);
        all.push_back(stretch);
        all.push_back(updrafts);
        m_Manager->sets = ArrayOf<SpawnSet>(all);
        return true;
    }

  private:
    template <class T> T* Behaviour(GameObject& gameObject, const char* className)
    {
        return m_Assembly.AddBehaviour<T>(gameObject, *m_ScriptsByClass[className]);
    }

    PlacementManager* MainManager()
    {
        for (const ContentFile::Entry& entry : m_Level.GetObjects())
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
                if (auto* found = dynamic_cast<PlacementManager*>(behaviour->GetInstance());
                    found != nullptr && found->isMain)
                    return found;
        return nullptr;
    }

    // The shared file's object of that name that carries a T (other objects share the names: the badge of a
    // screen's tile is a sprite).
    template <class T> ZorvaEngine::GameObject* PrefabWith(const char* name)
    {
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object);
                behaviour != nullptr && dynamic_cast<T*>(behaviour->GetInstance()) != nullptr &&
                behaviour->GetGameObject().GetName() == core::string(name))
                return ScriptObjectOf<ZorvaEngine::GameObject>(&behaviour->GetGameObject());
        return nullptr;
    }

    // The scene's checklist asks for the badge; its toggle list offers the badge and the bell to the toggled
    // set. A newly ticked entry shows no banner message: the level has no checklist message.
    bool MakeChecklist()
    {
        GameObject* object = m_Assembly.NewObject(kCollectionChecklistName);
        auto* checklist = object != nullptr ? Behaviour<CollectionChecklist>(*object, "CollectionChecklist") : nullptr;
        auto* toggles = checklist != nullptr ? Behaviour<PrefabToggleList>(*object, "PrefabToggleList") : nullptr;
        if (toggles == nullptr)
            return false;
        checklist->entries = ArrayOf<ChecklistEntry>({ChecklistEntry::Create(kChecklistLabel)});
        toggles->entries = ArrayOf<PrefabToggleEntry>(
            {PrefabToggleEntry::Create(m_Badge, false), PrefabToggleEntry::Create(m_Bell, false)});
        checklist->prefabToggleList = toggles;
        m_Assembly.Finish(*object, m_Level);
        return true;
    }

    SpawnSet* NewSet(const char* name, const char* className, const std::vector<ZorvaEngine::GameObject*>& prefabs)
    {
        GameObject* object = m_Assembly.NewObject(name);
        MonoScript* script = className != nullptr ? m_ScriptsByClass[className] : m_SetScript;
        auto* set = object != nullptr ? m_Assembly.AddBehaviour<SpawnSet>(*object, *script) : nullptr;
        if (set == nullptr)
            return nullptr;
        set->prefabs = ArrayOf<ZorvaEngine::GameObject>(prefabs);
        m_Assembly.Finish(*object, m_Shared);
        return set;
    }

    // The stretch prefab (the marker on its root, the row and the spot as children) and its free set.
    SpawnSet* MakeStretch()
    {
        SpawnSet* toggled = NewSet("Checklist Pickup Set", "ToggledSpawnSet", {});
        SpawnSet* row = NewSet("Coin Row Set", nullptr, {m_Coin});
        if (toggled == nullptr || row == nullptr)
            return nullptr;
        // Both are placed by the stretch alone, at its points: their own limits and gaps stay out of the way.
        toggled->maxActive = 4;
        toggled->minGap = 0.0f;
        row->maxActive = 40;
        row->minGap = 0.0f;

        GameObject* root = m_Assembly.NewObject(kBadgeStretchName);
        auto* marker = root != nullptr ? Behaviour<BlockedSpanMarker>(*root, "BlockedSpanMarker") : nullptr;
        if (marker == nullptr)
            return nullptr;
        marker->width = kStretchLength;
        m_Assembly.Finish(*root, m_Shared);
        GameObject* rowObject = m_Assembly.NewChild("Coin Row", *root, Vector3f(4.0f, kRowHeight, 0.0f));
        auto* spawnRow = rowObject != nullptr ? Behaviour<SpawnRow>(*rowObject, "SpawnRow") : nullptr;
        if (spawnRow == nullptr)
            return nullptr;
        spawnRow->set = row;
        spawnRow->flags = PlacementIgnoreStart | PlacementIgnoreGap;
        spawnRow->length = kRowLength;
        spawnRow->chance = 1.0f;
        m_Assembly.Finish(*rowObject, m_Shared);
        GameObject* spotObject =
            m_Assembly.NewChild("Pickup Spot", *root, Vector3f(kStretchLength * 0.5f, kSpotHeight, 0.0f));
        auto* spot = spotObject != nullptr ? Behaviour<SetSpawnPoint>(*spotObject, "SetSpawnPoint") : nullptr;
        if (spot == nullptr)
            return nullptr;
        spot->choices = ArrayOf<SpawnPointChoice>({SpawnPointChoice::Create(toggled, 1)});
        m_Assembly.Finish(*spotObject, m_Shared);

        SpawnSet* set = NewSet(kStretchSetName, nullptr, {ScriptObjectOf<ZorvaEngine::GameObject>(root)});
        if (set == nullptr)
            return nullptr;
        // On gentle ground, now and then, from 400 on (past where the scripted session's two runs end, so their
        // slopes stay as they were); the row and the spot lie along its tilt.
        set->minSlopeAngle = -20.0f;
        set->maxSlopeAngle = 40.0f;
        set->startDistance = 400;
        set->minGap = 250.0f;
        set->maxGap = 500.0f;
        set->maxActive = 1;
        set->avoidOverhangs = true;
        set->length = static_cast<int32_t>(kStretchLength);
        return set;
    }

    // An updraft now and then from 500 on (past the scripted session's runs too), standing on the ground (the zone's
    // box rises from its root).
    SpawnSet* MakeUpdraftSet()
    {
        SpawnSet* set = NewSet(kUpdraftSetName, nullptr, {m_Updraft});
        if (set == nullptr)
            return nullptr;
        set->minSlopeAngle = -60.0f;
        set->maxSlopeAngle = 60.0f;
        set->startDistance = 500;
        set->minGap = 200.0f;
        set->maxGap = 400.0f;
        set->maxActive = 2;
        set->alignToGround = false;
        set->avoidOverhangs = true;
        return set;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
    std::map<std::string, MonoScript*> m_ScriptsByClass;
    MonoScript* m_SetScript = nullptr;
    PlacementManager* m_Manager = nullptr;
    ZorvaEngine::GameObject* m_Badge = nullptr;
    ZorvaEngine::GameObject* m_Bell = nullptr;
    ZorvaEngine::GameObject* m_Coin = nullptr;
    ZorvaEngine::GameObject* m_Updraft = nullptr;
};
} // namespace

const std::vector<int>& GetWorldPlacementAssetClasses()
{
    // The scripts; the toggled set and the coin row's set; the stretch (root, row, spot) and its set; the
    // updraft set.
    static const std::vector<int> classes = []
    {
        std::vector<int> made(std::size(kScripts), kMS);
        for (int object = 0; object < 7; ++object)
            made.insert(made.end(), {kGO, kT, kMB});
        return made;
    }();
    return classes;
}

const std::vector<int>& GetWorldPlacementObjectClasses()
{
    // The checklist with its toggle list.
    static const std::vector<int> classes = {kGO, kT, kMB, kMB};
    return classes;
}

bool AddWorldPlacementContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0,
                              ContentFile& shared0)
{
    return WorldPlacementBuilder(session, scripts, level0, shared0).Build();
}
