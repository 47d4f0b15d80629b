/*
 * Integrates a loaded level into the running scene, and removes what a level or bundle brought in.
 * Each load mode has an entry point that registers the queue's instance IDs, closes the level file
 * and awakes its objects; replacing loads first tear the old scene down, while additive loads
 * afterwards merge lightmaps. Bundle unloading works on the persistent manager's files instead,
 * with queue integration locked. Objects are mostly tracked by instance ID and looked up again
 * before use, because destroying one can take others along. Lightmap and bundle access goes
 * through two installed interfaces that may be null.
 */
#include "Runtime/Serialize/Player/LevelIntegration.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/ManagerStandIns.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Runtime/Serialize/Player/UnloadUnusedAssets.h"

#include <chrono>
#include <cstdio>

namespace
{
const SeamDeclaration kLevelLightmapsSeam("SetLevelLightmaps", "Player");
const SeamDeclaration kAssetBundleFilesSeam("SetAssetBundleFiles", "Player");
} // namespace

namespace
{
// Both interfaces stay null until their setter runs, and the pointers are stored without being
// deleted here, so the installer must keep the objects alive. Lightmap merging is skipped without
// one; bundle unloading reports an error.
ILevelLightmaps* g_Lightmaps = nullptr;
IAssetBundleFiles* g_BundleFiles = nullptr;

// Hide-flag bit 2 (bit 17 of the flag word): not saved, and kept when a scene is unloaded.
constexpr uint32_t kDontSaveFlagBit = 1u << 17;

constexpr int kGameObjectClassID = 1;
constexpr int kTransformClassID = 4;
constexpr int kRendererClassID = 25;
constexpr int kScriptComponentClassID = 114;
// Lightmap indices from here on name no lightmap.
constexpr uint8_t kFirstNoLightmapIndex = 254;
constexpr uint32_t kDelayedCleanupPass = 16;

// An object belongs to the scene when it carries neither the don't-save bit nor the persistent
// bit. IntegrateReplacingScene relies on this test: setting the don't-save hide flag on an object
// is what takes it out of the unload.
bool IsSceneObject(const Object& object)
{
    const uint32_t flags = object.GetFlagWord();
    return (flags & (kDontSaveFlagBit | ObjectFlags::kPersistentBit)) == 0;
}

// Does nothing when the table has no physics manager. Both callers run it after the level's
// objects have been awoken.
void PhysicsManagerAwake()
{
    if (Object* physics = GetManagerFromTable(kPhysicsManagerSlot))
        physics->AwakeAfterLoad(0);
}

void RunCleanupDelayedCalls()
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(kDelayedCleanupPass);
}

void ApplyCurrentQuality()
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->ApplySettings(-1, false);
}

void DestroyCurrentLevelManagers()
{
    // The IDs are collected before anything is destroyed, so the loop does not walk a list that
    // changes under it.
    core::vector<int> managers;
    GetLevelManagerInstanceIDs(managers);
    for (int id : managers)
        DestroyObjectImmediate(Object::FindLiveObject(id));
}
} // namespace

void SetLevelLightmaps(ILevelLightmaps* lightmaps)
{
    g_Lightmaps = lightmaps;
}

void SetAssetBundleFiles(IAssetBundleFiles* files)
{
    g_BundleFiles = files;
}

// A value outside 0 to 3 yields an empty string rather than null, so the result can be passed
// straight to a %s format.
const char* GetLightmapsModeName(int mode)
{
    switch (mode)
    {
    case 0:
        return "Single Lightmaps";
    case 1:
        return "Dual Lightmaps";
    case 2:
        return "Directional Lightmaps";
    case 3:
        return "RNM";
    default:
        return "";
    }
}

// Destroys the scene's game objects and then the level managers, and tells listeners once both are
// gone. Objects to be kept must carry the don't-save or persistent flag before this is called.
void UnloadSceneObjects()
{
    const auto start = std::chrono::steady_clock::now();

    // IDs are stored instead of pointers: destroying a root also destroys its children, which
    // would leave their pointers in this list dangling.
    core::vector<int, kMemDynamicArray> sceneObjects;
    {
        core::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(kGameObjectClassID, &gameObjects, false);
        for (Object* object : gameObjects)
            if (IsSceneObject(*object))
                sceneObjects.push_back(object->GetInstanceID());
    }
    // Roots first, which takes their children along; then whatever is left.
    for (int id : sceneObjects)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::FindLiveObject(id));
        if (gameObject == nullptr)
            continue;
        // A game object without a Transform has no parent to be destroyed with, so it counts as a
        // root here.
        Component* transform = gameObject->FindComponentOfExactClass(kTransformClassID);
        if (transform == nullptr || static_cast<Transform*>(transform)->GetParent() == nullptr)
            DestroyObjectImmediate(gameObject);
    }
    // This pass catches listed objects that survived the first one, such as a child whose parent
    // carries the don't-save flag: the child is no root, and its parent was not in the list.
    for (int id : sceneObjects)
        if (Object* object = Object::FindLiveObject(id))
            DestroyObjectImmediate(object);
    sceneObjects.clear();
    DestroyCurrentLevelManagers();
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kObjectsUnloaded);

    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Nanoseconds become seconds here and milliseconds in the print: 2,500,000 ns gives 0.0025 s,
    // logged as 2.5 ms.
    const float seconds =
        static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() * 1e-9);
    PrintConsoleLine("UnloadTime: %f ms\n", static_cast<double>(seconds * 1000.0f));
}

void IntegrateReplacingScene(const core::string& levelPath, int levelIndex, AwakeAfterLoadQueue& queue)
{
    // Everything the kept objects reach survives: it carries the don't-save flag while the scene goes.
    core::vector<int> kept;
    DropDeadDontDestroyOnLoadEntries(kept);
    InstanceIDSet reached;
    for (int id : kept)
        if (Object* object = Object::FindLiveObject(id))
            CollectReferencedObjects(*object, reached);
    // Records the objects whose flag is set by this function. One that already had the flag is
    // left out, so the cleanup below does not strip a flag that somebody else set.
    core::vector<int> marked;
    for (int id : reached)
    {
        Object* object = Object::FindLiveObject(id);
        if (object == nullptr || (object->GetFlagWord() & kDontSaveFlagBit) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kHideFlagsDontSave);
        marked.push_back(id);
    }
    UnloadSceneObjects();
    // The borrowed flag is taken off again once the old scene is gone. Left on, these objects
    // would also escape later scene unloads, even when nothing on the DontDestroyOnLoad list
    // reaches them any more.
    for (int id : marked)
        if (Object* object = Object::FindLiveObject(id))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagsDontSave);

    // Set before integration, so that code running while the new level awakes already reads the
    // new level's index.
    SetLoadedLevel(levelIndex);
    IntegrateReplacingLevel(levelPath, queue);
}

// Runs after the new level is integrated and its operation marked done. Game objects get the
// message first, then the engine callbacks run, and the time manager is told last.
void FinishReplacingLoad(int levelIndex)
{
    MessageData data(kMessageParameterInt, levelIndex);
    BroadcastToAllGameObjects(kLevelWasLoaded, data);
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kLevelLoaded);
    if (TimeManager* time = GetTimeManagerIfExists())
        time->DidLoadLevel();
}

// IDs are registered first, then the manager table is prepared, and only then do the objects
// awake, so awaking code can find both other objects and the managers. The cleanup follows once
// the new objects are in place.
void IntegrateReplacingLevel(const core::string& levelPath, AwakeAfterLoadQueue& queue)
{
    queue.RegisterInstanceIDs();
    PrepareManagerTable(queue);
    ReleaseLevelFileAndAwake(levelPath, queue);
    CleanupAfterLevelLoad();
}

// Unlike a replacing load, this destroys only the current level managers and skips both the scene
// teardown and the sweep for unused assets.
void IntegrateMainDataLevel(AwakeAfterLoadQueue& queue)
{
    DestroyCurrentLevelManagers();
    queue.RegisterInstanceIDs();
    PrepareManagerTable(queue);
    ReleaseLevelFileAndAwake("mainData", queue);
    PhysicsManagerAwake();
    RunCleanupDelayedCalls();
    ApplyCurrentQuality();
}

// The manager table is left alone because the current scene keeps its managers. The lightmap merge
// reads the queue again, so the queue must still hold its items after the awake.
void IntegrateAdditiveLevel(const core::string& levelPath, AwakeAfterLoadQueue& queue)
{
    queue.RegisterInstanceIDs();
    ReleaseLevelFileAndAwake(levelPath, queue);
    MergeLoadedLightmapSettings(queue);
}

void ReleaseLevelFileAndAwake(const core::string& levelPath, AwakeAfterLoadQueue& queue)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    // Every object of the level is loaded now; a file read from disk is closed, one opened from memory or
    // as an external file (a streamed bundle) stays open.
    if (!manager->IsExternalPath(levelPath))
        manager->UnloadFile(levelPath);
    manager->AwakeLoadedObjects(queue);
}

// Each service pointer is optional and skipped when null. Unused assets are unloaded before the
// services run, and the physics, delayed-call and quality steps close the sequence, as they do for
// the first level.
void CleanupAfterLevelLoad()
{
    const PlayerServices& services = GetPlayerServices();
    UnloadUnusedAssets(true);
    if (services.releaseTextGeneratorEntries != nullptr)
        services.releaseTextGeneratorEntries(-1);
    if (services.releaseTemporaryRenderTextures != nullptr)
        services.releaseTemporaryRenderTextures(0);
    if (services.invalidateDeviceState != nullptr)
        services.invalidateDeviceState();
    if (services.collectScriptGarbage != nullptr)
        services.collectScriptGarbage();
    if (services.particleSystemsBeginUpdate != nullptr)
        services.particleSystemsBeginUpdate();
    if (services.particleSystemsEndUpdate != nullptr)
        services.particleSystemsEndUpdate();
    if (services.particleEmittersUpdate != nullptr)
        services.particleEmittersUpdate();
    if (services.renderPreRenderStep != nullptr)
        services.renderPreRenderStep();
    PhysicsManagerAwake();
    RunCleanupDelayedCalls();
    ApplyCurrentQuality();
}

// Takes the first live LightmapSettings in the managers bucket as the one the additive level
// brought. Without one there is nothing to merge, and renderer indices stay as loaded.
void MergeLoadedLightmapSettings(AwakeAfterLoadQueue& queue)
{
    Object* loaded = nullptr;
    for (size_t i = 0; i < queue.GetBucketSize(AwakeAfterLoadQueue::kManagersBucket) && loaded == nullptr; ++i)
    {
        Object* object = Object::FindLiveObject(queue.GetItem(AwakeAfterLoadQueue::kManagersBucket, i).instanceID);
        if (object != nullptr && object->IsDerivedFrom(LightmapSettings::kClassID))
            loaded = object;
    }
    if (loaded == nullptr)
        return;
    Object* current = GetManagerFromTable(kLightmapSettingsSlot);
    if (g_Lightmaps != nullptr && current != nullptr && current != loaded && g_Lightmaps->GetLightmapCount(*loaded) > 0)
    {
        const int currentMode = g_Lightmaps->GetLightmapsMode(*current);
        const int loadedMode = g_Lightmaps->GetLightmapsMode(*loaded);
        // Differing modes are only warned about. The append still goes ahead and the current mode
        // stays in force.
        if (currentMode != loadedMode)
        {
            char message[256];
            std::snprintf(message, sizeof(message),
                          "The loaded level has a different lightmaps mode than the current one. Current: %s. "
                          "Loaded: %s. Will use: %s.",
                          GetLightmapsModeName(currentMode), GetLightmapsModeName(loadedMode),
                          GetLightmapsModeName(currentMode));
            ReportMessage(message, 0, "", 0, kModeWarning);
        }
        // Must come before the append, because the shift is the current lightmap count. With 3
        // current and 2 loaded lightmaps the shift is 3; counted after the append it would be 5,
        // past the end of the merged list.
        ShiftLoadedLightmapIndices(queue);
        g_Lightmaps->AppendLightmaps(*current, *loaded);
    }
    // The level's own settings object goes even when it had no lightmaps to merge, leaving the one
    // in the manager table in charge.
    if (current != loaded)
        DestroyObjectImmediate(loaded);
}

void ShiftLoadedLightmapIndices(AwakeAfterLoadQueue& queue)
{
    Object* current = GetManagerFromTable(kLightmapSettingsSlot);
    if (g_Lightmaps == nullptr || current == nullptr)
        return;
    // With no current lightmaps the loaded ones start at index 0, so their indices already fit.
    const int count = g_Lightmaps->GetLightmapCount(*current);
    if (count == 0)
        return;
    for (int bucket = 1; bucket < AwakeAfterLoadQueue::kBucketCount; ++bucket)
        for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
        {
            Object* object = Object::FindLiveObject(queue.GetItem(bucket, i).instanceID);
            if (object == nullptr)
                continue;
            if (object->IsDerivedFrom(kRendererClassID))
            {
                const uint8_t index = g_Lightmaps->GetLightmapIndex(*object);
                // With 3 current lightmaps, a loaded index of 1 becomes 4. Values 254 and 255 name
                // no lightmap and must stay as they are.
                if (index < kFirstNoLightmapIndex)
                    g_Lightmaps->SetLightmapIndex(*object, static_cast<uint8_t>(index + count));
            }
            else if (object->IsDerivedFrom(kScriptComponentClassID) && g_Lightmaps->IsTerrainScript(*object))
            {
                // For a terrain the offset is sent as a message to the owning game object, where
                // renderers have their index rewritten directly. A script without a game object is
                // skipped.
                Component* component = static_cast<Component*>(object);
                if (GameObject* owner = component->GetGameObjectPtr())
                {
                    MessageData data(kMessageParameterInt, count);
                    owner->SendMessage(kShiftLightmapIndex, data);
                }
            }
        }
}

void UnloadAssetBundleFiles(Object* bundle, bool unloadAllLoadedObjects)
{
    if (bundle == nullptr)
        return;
    // Kept by ID: destroying the member files' objects may take the bundle object with them.
    const int bundleID = bundle->GetInstanceID();
    BackgroundLoadQueue& queue = GetBackgroundLoadQueue();
    // Integration stays locked until the files are closed, so no loaded objects are integrated
    // while the bundle is taken apart. Every return after this line must unlock first.
    queue.LockIntegration();
    core::vector<core::string> paths;
    if (g_BundleFiles == nullptr || !g_BundleFiles->GetMemberPaths(*bundle, paths))
    {
        ReportMessage("Resource file has already been unloaded.", 0, "", 0, kModeError);
        queue.UnlockIntegration();
        return;
    }
    PersistentManager* manager = GetPersistentManager();
    for (const core::string& path : paths)
    {
        // Either the files' loaded objects are destroyed, or they stay alive and the manager
        // merely forgets the IDs it held for the file.
        if (unloadAllLoadedObjects)
            DestroyObjectsOfFile(path);
        else if (manager != nullptr)
            manager->ForgetFileInstanceIDs(path);
    }
    if (Object* live = Object::FindLiveObject(bundleID))
    {
        g_BundleFiles->ForgetMemberPaths(*live);
        if (manager != nullptr)
            manager->DetachObject(bundleID, false);
        // Directly: the script-facing destruction refuses asset bundles (they go only through this unload).
        DestroySingleObject(live);
    }
    // Files are closed last, since the steps above still ask the manager about them by path. The
    // path list was copied out earlier, so it outlives the bundle object.
    if (manager != nullptr)
        for (const core::string& path : paths)
            manager->UnloadFile(path);
    queue.UnlockIntegration();
}

void DestroyObjectsOfFile(const core::string& pathName)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    core::set<int32_t> ids;
    manager->GetLoadedInstanceIDsOfFile(pathName, ids);
    // Deleted directly: listeners are told and the ID leaves the map, but no script message is sent.
    for (int32_t id : ids)
        if (Object* object = Object::FindLiveObject(id))
            DestroySingleObject(object);
    // Forgotten only after the loop, because the list of objects to destroy came from the
    // manager's records of this file.
    manager->ForgetFileInstanceIDs(pathName);
}
