/*
 * Fills and serves a table with one slot per manager class, through which the engine's singletons
 * are reached. BuildManagerClassIDTable must come first, since the loaders find managers by the
 * class IDs it stores. PreloadCoreSettings and PlayerLoadGlobalManagers then take global managers
 * from a file's object list, and PrepareManagerTable refills all slots from the live objects. The
 * table holds plain pointers; a manager's destructor clears its slots, so none is left pointing at
 * a destroyed manager.
 */
#include "Runtime/Core/Scene/GameManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <algorithm>
#include <map>

namespace
{
const SeamDeclaration kManagerFileListingSeam("SetManagerFileListing", "Core");
} // namespace

namespace
{
// Class IDs start at 0, not at the -1 that marks an absent class, so the loaders' checks for -1
// mean nothing until BuildManagerClassIDTable has run.
ManagerTable g_ManagerTable = {};
IManagerFileListing* g_FileListing = nullptr;

// The position is the slot number and must match ManagerSlot: entry 8, "DelayedCallManager", is
// kDelayedCallManagerSlot. A misplaced name would give the slot another class's ID.
const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings",   "InputManager",      "TagManager",      "AudioManager",       "ScriptMapper",
    "MonoManager",      "GraphicsSettings",  "TimeManager",     "DelayedCallManager", "PhysicsManager",
    "BuildSettings",    "QualitySettings",   "ResourceManager", "NetworkManager",     "MasterServerInterface",
    "NavMeshLayers",    "Physics2DSettings", "SceneSettings",   "RenderSettings",     "HaloManager",
    "LightmapSettings", "NavMeshSettings",
};

constexpr int kLastGlobalManagerSlot = 16;

using ManagerList = core::vector<std::pair<int, int>>;

// Gives (class ID, instance ID) pairs. Without a listing or a registered file the list is empty,
// and each later lookup in it finds nothing.
ManagerList CollectGlobalManagersFromFile(const char* path)
{
    ManagerList managers;
    ManagerList objects;
    if (g_FileListing == nullptr || !g_FileListing->ListFileObjects(path, objects))
        return managers;
    for (const std::pair<int, int>& object : objects)
        if (Object::ClassDerivesFrom(object.first, GlobalGameManager::kClassID))
            managers.push_back(object);
    // FindManagerInList does a binary search by class ID, so this order is required.
    std::sort(managers.begin(), managers.end(),
              [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    return managers;
}

Object* FindManagerInList(const ManagerList& managers, int classID)
{
    auto found = std::lower_bound(managers.begin(), managers.end(), classID,
                                  [](const std::pair<int, int>& entry, int id) { return entry.first < id; });
    if (found == managers.end() || found->first != classID)
        return nullptr;
    return PPtr<Object>(found->second).Resolve();
}

Object* CreateManagerFromCode(int classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(0);
    manager->SetName(Object::GetClassNameByID(classID).c_str());
    return manager;
}

// Every slot gets the one live manager derived from its class; the text lists missing and duplicate global
// managers.
core::string VerifyManagerTable()
{
    core::vector<Object*> live;
    Object::FindObjectsOfClass(GameManager::kClassID, &live, false);
    core::string text;
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        g_ManagerTable.managers[slot] = nullptr;
        const int classID = g_ManagerTable.classIDs[slot];
        if (classID == -1)
            continue;
        Object* match = nullptr;
        int count = 0;
        for (Object* object : live)
            if (object->IsDerivedFrom(classID))
            {
                match = object;
                ++count;
            }
        // Anything but exactly one match leaves the slot null, even if a loader has just filled
        // it. Two live input managers yield " Too many instances of InputManager"; slots 17 to 21
        // never add to the text.
        if (count == 1)
            g_ManagerTable.managers[slot] = match;
        else if (count > 1 && slot <= kLastGlobalManagerSlot)
            text += " Too many instances of " + core::string(kManagerClassNames[slot]);
        else if (count == 0 && slot <= kLastGlobalManagerSlot)
            text += " Missing " + core::string(kManagerClassNames[slot]);
    }
    return text;
}
} // namespace

GameManager::~GameManager()
{
    for (Object*& manager : g_ManagerTable.managers)
        if (manager == this)
            manager = nullptr;
}

ZORVA_DEFINE_OBJECT_TRANSFERS(GlobalGameManager)
ZORVA_DEFINE_OBJECT_TRANSFERS(LevelGameManager)

const char* GetManagerSlotClassName(int slot)
{
    return kManagerClassNames[slot];
}

Object* GetManagerFromTable(int slot)
{
    return g_ManagerTable.managers[slot];
}
Object* GetManagerPtrFromTable(int slot)
{
    return g_ManagerTable.managers[slot];
}
void SetManagerInTable(int slot, Object* manager)
{
    g_ManagerTable.managers[slot] = manager;
}
ManagerTable& GetManagerTable()
{
    return g_ManagerTable;
}

void BuildManagerClassIDTable()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        g_ManagerTable.classIDs[slot] = -1;
        g_ManagerTable.classIDs[slot] = Object::FindClassIDByNameString(kManagerClassNames[slot]);
    }
}

// Keeps the bare pointer without owning it, so the listing must outlive its use here or be
// replaced, for example by null.
void SetManagerFileListing(IManagerFileListing* listing)
{
    g_FileListing = listing;
}
IManagerFileListing* GetManagerFileListing()
{
    return g_FileListing;
}

// Unlike PlayerLoadGlobalManagers it creates nothing: the first core manager not found in the file
// ends the call. If the build settings are missing, the error names #10 and i=2, and slots 0 and 1
// stay filled.
bool PreloadCoreSettings(core::string& error, const char* path)
{
    const ManagerList managers = CollectGlobalManagersFromFile(path);
    static const int kCoreSlots[5] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                                      kQualitySettingsSlot};
    for (int i = 0; i < 5; ++i)
    {
        const int slot = kCoreSlots[i];
        const int classID = g_ManagerTable.classIDs[slot];
        Object* manager = FindManagerInList(managers, classID);
        g_ManagerTable.managers[slot] = manager;
        if (manager == nullptr || classID == -1 || !manager->IsDerivedFrom(classID))
        {
            error = FormatString("Could..... not preload global game manager #%i   i=%i", slot, i);
            return false;
        }
    }
    error.clear();
    return true;
}

bool PlayerLoadGlobalManagers(core::string& error, const char* path)
{
    const ManagerList managers = CollectGlobalManagersFromFile(path);
    for (int slot = 0; slot <= kLastGlobalManagerSlot; ++slot)
    {
        const int classID = g_ManagerTable.classIDs[slot];
        if (classID == -1)
        {
            g_ManagerTable.managers[slot] = nullptr;
            continue;
        }
        Object* manager = FindManagerInList(managers, classID);
        if (manager == nullptr)
        {
            // The new manager's awake runs before the slot is set, so a lookup of this slot during
            // it still gives the old value.
            manager = CreateManagerFromCode(classID);
            PrintConsoleLine("Loading manager failed, creating from code %d\n", classID);
        }
        g_ManagerTable.managers[slot] = manager;
    }
    // Refills all 22 slots from the live objects, so a global class with no live manager, or with
    // two, fails the load here.
    const core::string text = VerifyManagerTable();
    if (!text.empty())
    {
        error = FormatString("PlayerLoadGlobalManagers: %s\n", text.c_str());
        return false;
    }
    error.clear();
    Object::SkipReservedRuntimeIDs();
    if (g_FileListing != nullptr)
        g_FileListing->ReserveLowFileIDs();
    return true;
}

void PrepareManagerTable(AwakeAfterLoadQueue& queue)
{
    // Queued managers are awoken before the table is rebuilt, and the bucket is then emptied so
    // that they are not awoken again with the rest of the queue.
    queue.AwakeBucketSortedByID(AwakeAfterLoadQueue::kManagersBucket, 3);
    queue.ClearBucket(AwakeAfterLoadQueue::kManagersBucket);

    core::vector<Object*> live;
    Object::FindObjectsOfClass(GameManager::kClassID, &live, false);
    std::map<int, core::vector<Object*>> byClass;
    // Groups by exact class, where VerifyManagerTable also accepts derived classes.
    for (Object* object : live)
        byClass[object->GetClassID()].push_back(object);
    // Sorted by address: among duplicates the lowest address takes the slot, and the others stay
    // alive outside the table.
    for (auto& group : byClass)
        std::sort(group.second.begin(), group.second.end());

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        g_ManagerTable.managers[slot] = nullptr;
        const int classID = g_ManagerTable.classIDs[slot];
        if (classID == -1)
            continue;
        auto found = byClass.find(classID);
        if (found == byClass.end() || found->second.empty())
        {
            // This covers the level slots too, which PlayerLoadGlobalManagers does not create.
            g_ManagerTable.managers[slot] = CreateManagerFromCode(classID);
            continue;
        }
        if (found->second.size() > 1)
        {
            const core::string message = "Multiple managers are loaded of type: " + Object::GetClassNameByID(classID);
            ReportMessage(message.c_str(), 0, "", 0, kModeError);
        }
        g_ManagerTable.managers[slot] = found->second.front();
    }
}

// Appends without clearing the list, and sees only managers in the table; a duplicate that got no
// slot is not listed.
void GetLevelManagerInstanceIDs(core::vector<int>& instanceIDs)
{
    for (Object* manager : g_ManagerTable.managers)
        if (manager != nullptr && manager->IsDerivedFrom(LevelGameManager::kClassID))
            instanceIDs.push_back(manager->GetInstanceID());
}

void DestroyLevelManagers()
{
    // The IDs are collected first because each destruction clears slots through the GameManager
    // destructor. Each is looked up again just before use, so a manager already gone is skipped.
    core::vector<int> instanceIDs;
    GetLevelManagerInstanceIDs(instanceIDs);
    for (int instanceID : instanceIDs)
        if (Object* manager = Object::FindLiveObject(instanceID))
            DestroySingleObject(manager); // immediate: the component rules add nothing for managers
}
