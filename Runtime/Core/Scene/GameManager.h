#pragma once
// Game managers: engine-wide singleton objects reached through a fixed table of 22 slots. Slots 0-16 hold
// the global managers (stored in "mainData", one per process), 17-21 the level managers (one per loaded
// scene). This file holds the manager base classes, the table and the routines that fill it at start-up and
// after every scene load.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"

#include <utility>

class AwakeAfterLoadQueue;

class GameManager : public Object
{
    ZORVA_DECLARE_OBJECT_CLASS(GameManager, Object, 9, true)

  public:
    explicit GameManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault) : Object(label) {}
    // Clears every table slot that holds this manager.
    ~GameManager() override;

    // The master-server interface closes its connection here when the player quits.
    virtual void NetworkShutdown() {}
    // Polled every frame by the player loop for the managers in slots 13 and 14.
    virtual void NetworkUpdate() {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    static void RegisterClass() { RegisterObjectClass<GameManager>(); }
};

class GlobalGameManager : public GameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, 6, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : GameManager(label, mode)
    {
    }
    const char* GetName() const override { return GetClassName().c_str(); }
    static void RegisterClass() { RegisterObjectClass<GlobalGameManager>(); }
};

class LevelGameManager : public GameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager, 3, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : GameManager(label, mode)
    {
    }
    const char* GetName() const override { return GetClassName().c_str(); }
    static void RegisterClass() { RegisterObjectClass<LevelGameManager>(); }
};

// --- The manager table -----------------------------------------------------------------------------------------

constexpr int kManagerCount = 22;
constexpr int kFirstLevelManagerSlot = 17;
enum ManagerSlot : int
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshLayersSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kSceneSettingsSlot = 17,
    kRenderSettingsSlot = 18,
    kHaloManagerSlot = 19,
    kLightmapSettingsSlot = 20,
    kNavMeshSettingsSlot = 21,
};

struct ManagerTable
{
    Object* managers[kManagerCount];
    int classIDs[kManagerCount];
};

// The class name of each slot.
const char* GetManagerSlotClassName(int slot);

Object* GetManagerFromTable(int slot);
Object* GetManagerPtrFromTable(int slot);
void SetManagerInTable(int slot, Object* manager);
ManagerTable& GetManagerTable();
void BuildManagerClassIDTable();

// What the manager loaders need of the file layer: the object table of a registered file, and the move of
// the next file-object ID to 10000. The persistent manager installs itself here; tests install a double.
class IManagerFileListing
{
  public:
    virtual ~IManagerFileListing() = default;
    // Under the persistent manager's lock: appends (stored class ID, instance ID) for every object of the
    // file in file order; false when no file of that path is registered.
    virtual bool ListFileObjects(const char* path, core::vector<std::pair<int, int>>& objects) = 0;
    virtual void ReserveLowFileIDs() = 0;
};
void SetManagerFileListing(IManagerFileListing* listing);
IManagerFileListing* GetManagerFileListing();

bool PreloadCoreSettings(core::string& error, const char* path);
bool PlayerLoadGlobalManagers(core::string& error, const char* path);
void PrepareManagerTable(AwakeAfterLoadQueue& queue);
void GetLevelManagerInstanceIDs(core::vector<int>& instanceIDs);
void DestroyLevelManagers();

// Time manager and tag manager accessors used by the rest of the engine.
inline Object* GetTimeManagerPtr()
{
    return GetManagerFromTable(kTimeManagerSlot);
}
