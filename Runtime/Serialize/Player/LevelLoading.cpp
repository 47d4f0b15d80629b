/*
 * Turns a level name or index into data files, queues the load and keeps the record of which level
 * is loaded. ResolveLevelFiles finds the paths, LoadLevel queues a PreloadLevelOperation, Perform
 * reads the assets and level objects, and IntegrateMainThread hands them to the integration for
 * the load mode. The operation's awake queue carries the level's objects between those two steps.
 * A bundle level has index -1, so its name waits in a pending variable from resolving until
 * SetLoadedLevel takes it over.
 */
#include "Runtime/Serialize/Player/LevelLoading.h"

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"
#include "Runtime/Serialize/Player/PlayerServices.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace
{
// The loaded-level record.
int g_LoadedLevelIndex = -1;
// Holds instance IDs, so an entry may outlive its object. Dead entries stay until
// DropDeadDontDestroyOnLoadEntries removes them at the next replacing load.
core::vector<int, kMemDynamicArray> g_DontDestroyOnLoad;
bool g_LevelFromBundle = false;
core::string g_BundleLevelName;
// Written when a bundle level is resolved and moved to the loaded name when that level is
// integrated. Until then GetLoadedLevelName still answers for the old level.
core::string g_PendingBundleLevelName;

// The last fraction of a level load is its main-thread integration.
constexpr float kLoadingProgressScale = 0.9f;
// Class IDs the level reader decides by.
constexpr int kLevelGameManagerClassID = 3;
constexpr int kGlobalGameManagerClassID = 6;
constexpr int kLightmapSettingsClassID = 157;

const char* const kBundleLevelPrefix = "BuildPlayer-";

// Shared-assets files already reported as unreadable since the last ResetLoadedLevel (engine start). Plain
// standard containers: they may outlive the engine's memory manager at exit.
std::mutex g_ReportedSharedAssetsMutex;
std::set<std::string> g_ReportedSharedAssets;

// The persistent manager reports nothing for a missing file (its objects load as null), so a level whose
// shared-assets file cannot be opened would start without its preloaded assets and no word why. Reported
// once per file.
void ReportUnreadableSharedAssets(PersistentManager& manager, const core::string& levelPath,
                                  const core::string& sharedAssetsPath)
{
    // The manager's lock covers just the file lookup and is released before anything is reported.
    manager.Lock();
    const bool readable = manager.GetFileForPath(sharedAssetsPath) != nullptr;
    manager.Unlock();
    if (readable)
        return;
    {
        std::lock_guard<std::mutex> lock(g_ReportedSharedAssetsMutex);
        // The insert fails when the path is already in the set, which is how a second report of
        // the same file is suppressed.
        if (!g_ReportedSharedAssets.insert(std::string(sharedAssetsPath.c_str())).second)
            return;
    }
    const core::string message =
        FormatString("The shared assets file '%s' (%s) of level '%s' is missing or cannot be read; the level's "
                     "assets from it are missing",
                     sharedAssetsPath.c_str(), manager.ResolvePathName(sharedAssetsPath).c_str(), levelPath.c_str());
    ReportMessage(message.c_str(), 0, "", 0, kModeError);
}
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(PreloadData)

PreloadLevelOperation::PreloadLevelOperation(const core::string& levelPath, const core::string& sharedAssetsPath,
                                             int levelIndex, int mode, bool mustComplete)
    : m_LevelIndex(levelIndex), m_LevelPath(levelPath), m_SharedAssetsPath(sharedAssetsPath), m_Mode(mode),
      m_MustComplete(mustComplete)
{
}

// Reads in two rounds: first the assets on the preload list, then the level's own objects, which
// end up in m_AwakeQueue for IntegrateMainThread. Runs on the loading thread, so file access
// through the manager is locked here.
void PreloadLevelOperation::Perform()
{
    const PlayerServices& services = GetPlayerServices();
    if (services.proceduralTextureCountLoadingJob != nullptr)
        services.proceduralTextureCountLoadingJob(nullptr);
    PersistentManager* manager = GetPersistentManager();
    // With no manager nothing can be read, and the operation is marked done so that nobody waits
    // on it.
    if (manager == nullptr)
    {
        MarkDone();
        return;
    }

    // The preload list: the PreloadData of the shared-assets file (local ID 1).
    if (!m_SharedAssetsPath.empty())
    {
        // An already loaded PreloadData is reused; otherwise it is read now. The class check below
        // guards the cast, since local ID 1 could hold some other object, in which case the
        // preload list stays empty.
        const int32_t id = manager->GetInstanceIDFromPath(m_SharedAssetsPath, 1);
        Object* preload = Object::FindLiveObject(id);
        if (preload == nullptr)
            preload = manager->ReadObjectOnLoadingThread(id);
        if (preload != nullptr && preload->GetClassID() == PreloadData::kClassID)
            for (const PPtr<Object>& asset : static_cast<PreloadData*>(preload)->m_Assets)
                m_PreloadList.push_back(asset.GetInstanceID());
        // A level of the build always has its shared-assets file (an asset bundle's level has its own).
        if (preload == nullptr && m_LevelIndex >= 0)
            ReportUnreadableSharedAssets(*manager, m_LevelPath, m_SharedAssetsPath);
    }

    // The level's objects in file order: global managers never come from a level file; level managers
    // only when the level replaces the scene (an additive level brings its lightmap settings alone).
    core::vector<int32_t> chosen;
    if (!m_LevelPath.empty())
    {
        // The lock is held for the whole scan because the file pointer belongs to the manager.
        manager->Lock();
        if (SerializedFile* file = manager->GetFileForPath(m_LevelPath))
        {
            core::vector<int32_t> pathIDs;
            file->GetAllPathIDs(pathIDs);
            for (int32_t pathID : pathIDs)
            {
                const int classID = file->GetClassID(pathID);
                if (Object::ClassDerivesFrom(classID, kGlobalGameManagerClassID))
                    continue;
                // In an additive load this skips, for example, a level manager other than the
                // lightmap settings, while MergeLoadedLightmapSettings still finds the settings it
                // needs.
                if (Object::ClassDerivesFrom(classID, kLevelGameManagerClassID) && m_Mode == kLoadLevelAdditive &&
                    !Object::ClassDerivesFrom(classID, kLightmapSettingsClassID))
                    continue;
                chosen.push_back(pathID);
            }
        }
        manager->Unlock();
    }

    float progress = 0.0f;
    LoadProgress step;
    step.output = &progress;
    step.scale = kLoadingProgressScale;
    // The total spans both reads, which share one step: 10 preloaded assets and 30 level objects
    // count as 40, so progress carries on from the first read into the second.
    step.total = static_cast<float>(m_PreloadList.size() + chosen.size());
    manager->ReadObjectsOnLoadingThread(m_PreloadList.data(), static_cast<int>(m_PreloadList.size()), &step);
    SetProgress(progress);
    // The preloaded assets are integrated by the main thread's time-bounded steps.
    if (manager->HasQueuedObjects())
        manager->AllowIntegrationAndWait();

    // An operation without a level path only loads assets. It finishes here, matching
    // HasIntegrateMainThread, which answers false for it.
    if (m_LevelPath.empty())
    {
        MarkDone();
        return;
    }
    // Scene objects take a fresh block of IDs and stay unattached to the file: they are no assets.
    if (!chosen.empty())
        manager->ReadFileOnLoadingThread(m_LevelPath, chosen.data(), nullptr, static_cast<int>(chosen.size()), true,
                                         &step);
    // The procedural materials the load made generate their textures before the load completes.
    if (services.proceduralTextureCountLoadingJob != nullptr)
        services.proceduralTextureCountLoadingJob(&step);
    SetProgress(progress);
    // From here on the operation owns the list of objects to awake, and the manager's queue no
    // longer has it.
    manager->TakeQueuedObjects(m_AwakeQueue);
}

// Integrates according to the load mode, then empties the operation's lists and marks it done. An
// operation without a level path integrates whatever the manager has queued instead.
void PreloadLevelOperation::IntegrateMainThread()
{
    const PlayerServices& services = GetPlayerServices();
    if (services.uploadFinishedTextures != nullptr)
        services.uploadFinishedTextures();
    PersistentManager* manager = GetPersistentManager();
    if (!m_LevelPath.empty() && manager != nullptr)
    {
        switch (m_Mode)
        {
        case kLoadLevelReplace:
            IntegrateReplacingScene(m_LevelPath, m_LevelIndex, m_AwakeQueue);
            break;
        case kLoadLevelAdditive:
            IntegrateAdditiveLevel(m_LevelPath, m_AwakeQueue);
            break;
        case kLoadLevelFirstFromMainData:
            IntegrateMainDataLevel(m_AwakeQueue);
            break;
        default:
            break;
        }
    }
    else if (manager != nullptr)
        manager->IntegrateAllQueuedObjects();
    m_PreloadList.clear();
    m_AwakeQueue.Clear();
    // Marked done before FinishReplacingLoad, so scripts answering the level-loaded message find
    // the operation already complete.
    MarkDone();
    if (!m_LevelPath.empty() && m_Mode == kLoadLevelReplace)
        FinishReplacingLoad(m_LevelIndex);
}

bool CanLoadLevelFromBundle(const core::string& name)
{
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr && manager->IsFileOpen(kBundleLevelPrefix + name);
}

// The outputs are cleared first, so a failed call leaves empty paths and index -1. That index
// alone does not mean failure: a bundle level succeeds with it, and callers must use the return
// value.
bool ResolveLevelFiles(const core::string& name, int index, core::string& levelPath, core::string& sharedAssetsPath,
                       int& indexOut)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    indexOut = -1;
    if (index == -1)
    {
        // A bundle level wins over a build level of the same name. "Cave" gives "BuildPlayer-Cave"
        // and "BuildPlayer-Cave.sharedAssets". When the caller passes an index other than -1,
        // bundles are not consulted.
        if (CanLoadLevelFromBundle(name))
        {
            levelPath = kBundleLevelPrefix + name;
            sharedAssetsPath = levelPath + ".sharedAssets";
            g_PendingBundleLevelName = name;
            return true;
        }
        if (const BuildSettings* build = GetBuildSettings())
            index = build->GetLevelIndexByName(name);
    }

    const BuildSettings* build = GetBuildSettings();
    // Missing build settings give an empty path, which falls through to the error report below.
    const core::string path = build != nullptr ? build->GetLevelPathName(index) : core::string();
    PersistentManager* manager = GetPersistentManager();
    if (!path.empty() && manager != nullptr && IsFileCreated(manager->ResolvePathName(path)))
    {
        levelPath = path;
        char shared[48];
        // Level 2 gives "sharedassets2.assets". Even the longest int needs 31 characters with the
        // terminator, so 48 is enough.
        std::snprintf(shared, sizeof(shared), "sharedassets%d.assets", index);
        sharedAssetsPath = shared;
        indexOut = index;
        return true;
    }
    char message[512];
    // A very long level name is cut to fit the buffer, terminator included.
    std::snprintf(message, sizeof(message),
                  "Level '%s' (%d) couldn't be loaded because it has not been added to the build settings.\nTo add "
                  "a level to the build settings use the menu File->Build Settings...",
                  name.c_str(), index);
    ReportMessage(message, 0, "", 0, kModeError);
    return false;
}

PreloadLevelOperation* LoadLevel(const core::string& levelPath, const core::string& sharedAssetsPath, int levelIndex,
                                 int mode, bool mustComplete)
{
    // A level that replaces the scene takes an open on-screen keyboard with it.
    if (mode == kLoadLevelReplace)
        OnScreenKeyboard::Hide();
    PreloadLevelOperation* operation =
        new PreloadLevelOperation(levelPath, sharedAssetsPath, levelIndex, mode, mustComplete);
    GetBackgroundLoadQueue().AddOperation(operation);
    return operation;
}

int GetLoadedLevelIndex()
{
    return g_LoadedLevelIndex;
}

// The index decides first: 0 or above asks the build settings, and only a negative index falls
// back to the bundle level's name. With neither, the name is empty.
core::string GetLoadedLevelName()
{
    if (g_LoadedLevelIndex >= 0)
    {
        const BuildSettings* build = GetBuildSettings();
        return build != nullptr ? build->GetLevelName(g_LoadedLevelIndex) : core::string();
    }
    if (g_LevelFromBundle)
        return g_BundleLevelName;
    return core::string();
}

int GetLevelCount()
{
    const BuildSettings* build = GetBuildSettings();
    return build != nullptr ? build->GetLevelCount() : 0;
}

// Answers for the whole background queue, so a load of assets without a level counts as well.
bool IsLoadingLevel()
{
    return GetBackgroundLoadQueue().IsBusy();
}

// Null is ignored. Adding an object twice stores its ID twice, which does no harm because the
// replacing load gathers what it keeps in a set.
void DontDestroyOnLoad(Object* object)
{
    if (object != nullptr)
        g_DontDestroyOnLoad.push_back(object->GetInstanceID());
}

// Returns the record to its starting state with the given index, and lets unreadable shared-assets
// files be reported again.
void ResetLoadedLevel(int index)
{
    {
        std::lock_guard<std::mutex> lock(g_ReportedSharedAssetsMutex);
        g_ReportedSharedAssets.clear();
    }
    g_DontDestroyOnLoad.clear();
    g_LoadedLevelIndex = index;
    g_LevelFromBundle = false;
    g_BundleLevelName.clear();
    g_PendingBundleLevelName.clear();
}

// The list is copied into a static vector of the plain vector type on each call, so a reference
// kept by the caller changes at the next call.
const core::vector<int>& GetDontDestroyOnLoadList()
{
    static core::vector<int> view;
    view.assign(g_DontDestroyOnLoad.begin(), g_DontDestroyOnLoad.end());
    return view;
}

void SetLoadedLevel(int index)
{
    g_LoadedLevelIndex = index;
    // Index -1 stands for a bundle level, whose name was left pending by ResolveLevelFiles. The
    // pending name is cleared so that it is used once.
    if (index == -1)
    {
        g_LevelFromBundle = true;
        g_BundleLevelName = g_PendingBundleLevelName;
        g_PendingBundleLevelName.clear();
    }
}

bool IsLoadedLevelFromBundle()
{
    return g_LevelFromBundle;
}

void DropDeadDontDestroyOnLoadEntries(core::vector<int>& alive)
{
    for (size_t i = 0; i < g_DontDestroyOnLoad.size();)
    {
        if (Object::FindLiveObject(g_DontDestroyOnLoad[i]) == nullptr)
        {
            // The index does not advance after a removal, because the entry moved in has not been
            // checked yet. With 5 dead, the list 5, 8, 9 becomes 9, 8, and the 9 is tested next.
            // The order of entries is therefore not kept.
            g_DontDestroyOnLoad[i] = g_DontDestroyOnLoad.back();
            g_DontDestroyOnLoad.pop_back();
            continue;
        }
        ++i;
    }
    alive.assign(g_DontDestroyOnLoad.begin(), g_DontDestroyOnLoad.end());
}

void ProvideLevelClassRegistrations()
{
    ProvideClassRegistration(PreloadData::kClassID, &PreloadData::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(BuildSettings::kClassID, &BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
}
