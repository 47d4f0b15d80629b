// Level loading through the background loading queue and the real persistent manager: level files written
// into the test's data folder, read on the "ZorvaPreload" thread and integrated on the main thread.
// Replacing, additive and bundle levels, objects kept across loads, allow-scene-activation, must-complete
// loads, queue order by priority, stopping the thread, and the unknown-level message.

#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/BackgroundLoadQueue.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "PlayerTestSupport.h"

namespace
{
// Drives the loading queue from the main thread while levels are read on another thread, then
// checks the scene, the manager slots and the console. Files are written first, with fixed ids for
// their objects; Load turns a level name into a queued operation, stepping the queue brings it to
// its end, and the caller releases it. A service hook adds the name of the reading thread to a
// shared list, under a mutex because that thread may still be running. Tests of the queue alone
// use OrderedOperation in place of a level and look at run order, references and completions.
std::string CurrentThreadName()
{
    // Zeroed, so a failing call leaves an empty name. On Linux a thread name takes at most 16
    // bytes with its terminator, so 32 are enough and "ZorvaPreload" comes back uncut.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// Guards g_PerformThreads, and also the order list that OrderedOperation::Perform fills from the
// loading thread.
std::mutex g_ThreadNamesMutex;
std::vector<std::string> g_PerformThreads;

// Installed as a service hook and also called with null by OrderedOperation::Perform, so one entry
// stands for one load or operation that has begun.
void RecordLoadingThread(LoadProgress* progress)
{
    if (progress != nullptr)
        return; // the end of the load's object reading; its start is what is recorded
    std::lock_guard<std::mutex> lock(g_ThreadNamesMutex);
    g_PerformThreads.push_back(CurrentThreadName());
}

// Read while the loading thread may still record, so under the same lock.
bool NoLoadingThreadRecorded()
{
    std::lock_guard<std::mutex> lock(g_ThreadNamesMutex);
    return g_PerformThreads.empty();
}

// The position in the build list is the level index, and level files are numbered one lower: index
// 1, "Slope", is read from "level0" with "sharedassets1.assets", and index 2, "Bonus", from
// "level1". Tests write files by these names but load by level name.
class LevelLoadingTest : public PlayerTest
{
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The list is global and outlives a test, so names left by an earlier one would break the
        // exact comparisons.
        g_PerformThreads.clear();
        GetPlayerServices().proceduralTextureCountLoadingJob = &RecordLoadingThread;
        InstallBuildSettings({"Assets/Menu.unity", "Assets/Slope.unity", "Assets/Bonus.unity"});
    }

    // "sharedassets1.assets": its PreloadData (1) lists the material (2), which uses the texture (3).
    void WriteSharedAssets()
    {
        TestTexture* texture = MakeAsset<TestTexture>("Snow");
        texture->m_Value = 42;
        TestMaterial* material = MakeAsset<TestMaterial>("SnowMaterial");
        // The preload data does not list the texture, so this reference is the one way to reach
        // it. The replacing test relies on it still being unloaded when the load ends.
        material->m_Texture = texture;
        PreloadData* preload = MakeAsset<PreloadData>("");
        preload->m_Assets.push_back(PPtr<Object>(material));
        LevelFileBuilder shared;
        // These numbers are the ids inside the file. WriteLevel refers to the material as id 2 of
        // this file, so the two places must change together.
        shared.Add(preload, 1);
        shared.Add(material, 2);
        shared.Add(texture, 3);
        shared.Write("sharedassets1.assets");
        // The written originals must go, or a later lookup could find them instead of the copies
        // read from the file.
        shared.DestroyObjects();
    }

    // A level: "Ground" (renderer with the shared material, script "ground") with child "Child"; render
    // settings whose fog mode is the value (it tells the copies apart); lightmap settings with a count of
    // (empty) lightmaps; a global manager that a level never loads.
    void WriteLevel(const std::string& path, const std::string& prefix, int renderValue, int lightmapCount = 0)
    {
        // Gives the renderer something to refer to while the level is written. AddForeign below
        // turns that reference into id 2 of "sharedassets1.assets", so after a load the renderer
        // points to the material stored there.
        TestMaterial* foreignMaterial = MakeAsset<TestMaterial>("Foreign");
        GameObject* ground = MakeObject((prefix + "Ground").c_str());
        TestRenderer* renderer = AddComponent<TestRenderer>(ground);
        renderer->m_Material = foreignMaterial;
        renderer->m_LightmapIndex = 0;
        TestScript* script = AddComponent<TestScript>(ground);
        // The tag shows up in the event log, as in "ground:OnLevelWasLoaded:1". The prefix keeps
        // two levels apart: "Second" gives the object "SecondGround" and the tag "Secondground".
        script->m_Tag = (prefix + "ground").c_str();
        GameObject* child = MakeObject((prefix + "Child").c_str(), ground->GetTransformPtr());
        RenderSettings* render = MakeAsset<RenderSettings>("");
        render->m_FogMode = renderValue;
        LightmapSettings* lightmaps = MakeAsset<LightmapSettings>("");
        lightmaps->m_Lightmaps.resize(lightmapCount);
        Object* global = Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);

        LevelFileBuilder level;
        level.Add(ground, 1);
        level.Add(ground->GetTransformPtr(), 2);
        level.Add(renderer, 3);
        level.Add(script, 4);
        level.Add(child, 5);
        level.Add(child->GetTransformPtr(), 6);
        level.Add(render, 7);
        level.Add(lightmaps, 8);
        level.Add(global, 9);
        level.AddForeign(foreignMaterial, "sharedassets1.assets", 2);
        level.Write(path);
        // Counts after a load depend on this: with the written render settings still alive, Count
        // would give 2 where the tests expect 1.
        level.DestroyObjects();
    }

    // Gives null, with nothing queued, when the name does not resolve. Otherwise the caller holds
    // a reference and has to release it after the load.
    PreloadLevelOperation* Load(const std::string& name, int mode, bool mustComplete = false)
    {
        core::string levelPath;
        core::string sharedPath;
        int index = -1;
        // The -1 passes no index, so the name picks the level: "Slope" sets index to 1 and fills
        // both paths.
        if (!ResolveLevelFiles(name.c_str(), -1, levelPath, sharedPath, index))
            return nullptr;
        return LoadLevel(levelPath, sharedPath, index, mode, mustComplete);
    }

    static int Count(int classID) { return Object::FindObjectsOfClass(classID, nullptr, false); }
};

// Matching ignores case, folder and extension: "slope" finds "Assets/Slope.unity". Just "level0"
// is written, so "Bonus" is listed without a file and "Nowhere" is not listed at all, the two ways
// to fail.
TEST_F(LevelLoadingTest, ALevelByNameResolvesToItsFilesAndAnUnknownOneIsReported)
{
    WriteLevel("level0", "", 1);
    // Junk start values prove that the call writes its results. A failed lookup must also reset
    // them: levelPath becomes empty and index -1, not what "slope" left there.
    core::string levelPath = "x";
    core::string sharedPath = "y";
    int index = 7;
    EXPECT_TRUE(ResolveLevelFiles("slope", -1, levelPath, sharedPath, index));
    EXPECT_EQ(levelPath, "level0");
    EXPECT_EQ(sharedPath, "sharedassets1.assets");
    EXPECT_EQ(index, 1);

    // Listed but its file is missing, and not listed at all: the same report, no operation.
    for (const char* name : {"Bonus", "Nowhere"})
    {
        messages.clear();
        EXPECT_FALSE(ResolveLevelFiles(name, -1, levelPath, sharedPath, index));
        EXPECT_EQ(levelPath, "");
        EXPECT_EQ(index, -1);
        // The message carries the index found in the build list, so 2 for "Bonus", although the
        // output index is -1 for both names.
        const int expectedIndex = std::string(name) == "Bonus" ? 2 : -1;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Level '" + std::string(name) + "' (" + std::to_string(expectedIndex) +
                                   ") couldn't be loaded because it has not been added to the build settings.\nTo "
                                   "add a level to the build settings use the menu File->Build Settings...");
    }
    EXPECT_FALSE(GetBackgroundLoadQueue().IsBusy());
}

TEST_F(LevelLoadingTest, AReplacingLoadKeepsMarkedObjectsAndReplacesTheScene)
{
    WriteSharedAssets();
    WriteLevel("level0", "", 5);
    GameObject* old = MakeObject("Old");
    GameObject* keeper = MakeObject("Keeper");
    TestScript* keeperScript = AddComponent<TestScript>(keeper);
    keeperScript->m_Tag = "keeper";
    // The child is not marked itself; it stays because its parent does.
    MakeObject("KeeperChild", keeper->GetTransformPtr());
    GameObject* doomed = MakeObject("Doomed");
    // Kept as an id because the load destroys the object, and the pointer must not be used after
    // that.
    const int oldID = old->GetInstanceID();
    DontDestroyOnLoad(keeper);
    DontDestroyOnLoad(doomed);
    // A marked object destroyed before the load must drop out of the kept list, which is expected
    // further down to hold the keeper's id alone.
    DestroyObjectImmediate(doomed);
    GetPlayerServices().proceduralTextureCountLoadingJob = &RecordLoadingThread;

    PreloadLevelOperation* operation = Load("Slope", kLoadLevelReplace);
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(StepUntilDone(*operation));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();

    // One entry means that the objects were read in a single pass, and on the loading thread
    // rather than the main one.
    EXPECT_EQ(g_PerformThreads, std::vector<std::string>{"ZorvaPreload"});
    EXPECT_EQ(Object::FindLiveObject(oldID), nullptr);
    GameObject* keptAgain = FindGameObject("Keeper");
    // Comparing pointers proves that the object itself stayed and was not made anew.
    ASSERT_EQ(keptAgain, keeper);
    EXPECT_EQ(keeper->GetHideFlags(), 0u);
    EXPECT_EQ(keeperScript->GetHideFlags(), 0u);
    ASSERT_NE(FindGameObject("KeeperChild"), nullptr);
    EXPECT_EQ(FindGameObject("KeeperChild")->GetHideFlags(), 0u);
    const core::vector<int>& kept = GetDontDestroyOnLoadList();
    EXPECT_EQ(std::vector<int>(kept.begin(), kept.end()), std::vector<int>{keeper->GetInstanceID()});

    GameObject* ground = FindGameObject("Ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(FindGameObject("Child"), nullptr);
    EXPECT_EQ(FindGameObject("Child")->GetTransformPtr()->GetParent(), ground->GetTransformPtr());
    // Although read from a file, the level's objects are scene objects and must not count as
    // persistent.
    EXPECT_FALSE(ground->IsPersistent());
    TestRenderer* renderer = static_cast<TestRenderer*>(ground->FindComponentOfExactClass(TestRenderer::kClassID));
    ASSERT_NE(renderer, nullptr);
    // FindLiveObject looks among the objects in memory and loads nothing, so it can show that the
    // preload list brought in the material. Following the pointer itself would load the object and
    // hide the difference.
    TestMaterial* material = dynamic_cast<TestMaterial*>(Object::FindLiveObject(renderer->m_Material.GetInstanceID()));
    ASSERT_NE(material, nullptr);
    // The texture was not preloaded: it loads on first use.
    EXPECT_EQ(Object::FindLiveObject(material->m_Texture.GetInstanceID()), nullptr);
    // The conversion to Object* performs the load, so it has to come after the check that the
    // texture is not in memory.
    TestTexture* texture = dynamic_cast<TestTexture*>(static_cast<Object*>(material->m_Texture));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_Value, 42);

    // The level's managers: its render settings take the slot; a global manager is never read from a level.
    RenderSettings* render = dynamic_cast<RenderSettings*>(GetManagerFromTable(kRenderSettingsSlot));
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->m_FogMode, 5);
    EXPECT_EQ(Count(RenderSettings::kClassID), 1);
    EXPECT_EQ(CountNamed(DelayedCallManager::kClassID, "DelayedCallManager"), 1);
    EXPECT_EQ(Count(DelayedCallManager::kClassID), 1);

    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GetLoadedLevelName(), "Slope");
    // A level file from the build is closed again after its load, unlike the bundle file further
    // down.
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("level0"));
    // Every active game object hears of the level, with its index.
    const std::vector<std::string>& log = PlayerEventLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "keeper:OnLevelWasLoaded:1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "ground:OnLevelWasLoaded:1"), log.end());
    int unloadLines = 0;
    // A valid line has a number between prefix and suffix. "UnloadTime: " is 12 characters and "
    // ms\n" is 4, so a length of 16 would mean no number, and the line must be longer.
    for (const std::string& line : consoleLines)
        if (line.rfind("UnloadTime: ", 0) == 0 && line.size() > 16 && line.substr(line.size() - 4) == " ms\n")
            ++unloadLines;
    EXPECT_EQ(unloadLines, 1);
    EXPECT_FALSE(IsLoadingLevel());
}

// The slots are filled by hand first, with fog mode 1 against the level's 5, so a replaced or
// overwritten manager would show.
TEST_F(LevelLoadingTest, AnAdditiveLoadKeepsTheCurrentLevelManagersAndMergesItsLightmapSettings)
{
    WriteSharedAssets();
    WriteLevel("level0", "", 5);
    RenderSettings* current = MakeAsset<RenderSettings>("");
    current->m_FogMode = 1;
    SetManagerInTable(kRenderSettingsSlot, current);
    LightmapSettings* currentLightmaps = MakeAsset<LightmapSettings>("");
    SetManagerInTable(kLightmapSettingsSlot, currentLightmaps);
    GameObject* old = MakeObject("Old");

    PreloadLevelOperation* operation = Load("Slope", kLoadLevelAdditive);
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(StepUntilDone(*operation));
    operation->Release();

    EXPECT_EQ(FindGameObject("Old"), old);
    EXPECT_NE(FindGameObject("Ground"), nullptr);
    EXPECT_EQ(GetManagerFromTable(kRenderSettingsSlot), current);
    EXPECT_EQ(current->m_FogMode, 1);
    // The level's render settings were not read; its lightmap settings were, and went after the merge.
    EXPECT_EQ(Count(RenderSettings::kClassID), 1);
    EXPECT_EQ(Count(LightmapSettings::kClassID), 1);
    EXPECT_EQ(GetManagerFromTable(kLightmapSettingsSlot), currentLightmaps);
    // An additive load does not change which level counts as loaded: the index is -1 here, where
    // the replacing load of "Slope" sets 1.
    EXPECT_EQ(GetLoadedLevelIndex(), -1);
    bool unloadLine = false;
    for (const std::string& line : consoleLines)
        unloadLine = unloadLine || line.rfind("UnloadTime: ", 0) == 0;
    // An additive load prints no unload time; the replacing load prints one such line.
    EXPECT_FALSE(unloadLine);
}

TEST_F(LevelLoadingTest, AMissingSharedAssetsFileIsReportedOnceWithItsName)
{
    WriteLevel("level0", "", 5); // no "sharedassets1.assets"
    // The report comes from the loading thread: it reaches the console (the log hook hears main-thread reports).
    const std::string report = "The shared assets file 'sharedassets1.assets' (" + m_Folder +
                               "/sharedassets1.assets) of level 'level0' is missing or cannot be read; the level's "
                               "assets from it are missing";
    // Gives the number of reports from one load, or -1 if it did not start or finish, so a broken
    // load cannot pass as "no report".
    auto loadAndCountReports = [&]
    {
        consoleLines.clear();
        PreloadLevelOperation* operation = Load("Slope", kLoadLevelReplace);
        if (operation == nullptr || !StepUntilDone(*operation))
            return -1;
        operation->Release();
        int reports = 0;
        for (const std::string& line : consoleLines)
            reports += line.find(report) != std::string::npos ? 1 : 0;
        return reports;
    };
    EXPECT_EQ(loadAndCountReports(), 1);
    EXPECT_NE(FindGameObject("Ground"), nullptr); // the level itself still loads
    // The same file is still missing, but the report is remembered across loads and not repeated.
    EXPECT_EQ(loadAndCountReports(), 0);

    // A folder where the file should be cannot be read either; after a new engine start it is reported again.
    std::filesystem::create_directory(m_Folder + "/sharedassets1.assets");
    // Resetting the loaded level stands for the new start and also forgets which file was
    // reported, so the count can be 1 again and not 0.
    ResetLoadedLevel(-1);
    EXPECT_EQ(loadAndCountReports(), 1);
}

// "Ice" is not in the build list. It is found through an open file registered as "BuildPlayer-"
// plus the level name, whatever that file is called on disk.
TEST_F(LevelLoadingTest, ALevelFromABundleStaysOpenAndNamesTheLoadedLevel)
{
    WriteLevel("bundle-member", "Bundle", 3);
    ASSERT_TRUE(GetPersistentManager()->OpenExternalFile("BuildPlayer-Ice", (m_Folder + "/bundle-member").c_str()));
    EXPECT_TRUE(CanLoadLevelFromBundle("Ice"));
    PreloadLevelOperation* operation = Load("Ice", kLoadLevelReplace);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetLevelPath(), "BuildPlayer-Ice");
    ASSERT_TRUE(StepUntilDone(*operation));
    operation->Release();
    EXPECT_NE(FindGameObject("BundleGround"), nullptr);
    // The load did not open this file, so it must not close it either.
    EXPECT_TRUE(GetPersistentManager()->IsFileOpen("BuildPlayer-Ice"));
    // A level outside the build list has no index, so the name alone tells which one is loaded.
    EXPECT_EQ(GetLoadedLevelIndex(), -1);
    EXPECT_EQ(GetLoadedLevelName(), "Ice");
}

// The first round loads "Slope" and lets it go on by allowing activation; the second loads "Bonus"
// and forces it while activation stays disallowed. Both are additive, so the first level's objects
// are still there for the last checks.
TEST_F(LevelLoadingTest, ALoadThatDisallowsActivationWaitsAtNineTenthsUntilAllowedOrForced)
{
    WriteSharedAssets();
    WriteLevel("level0", "", 5);
    WriteLevel("level1", "Second", 6);
    for (bool force : {false, true})
    {
        PreloadLevelOperation* operation = Load(force ? "Bonus" : "Slope", kLoadLevelAdditive);
        ASSERT_NE(operation, nullptr);
        operation->SetAllowSceneActivation(false);
        StepQueueUntil([&] { return operation->GetProgress() >= 0.9f; });
        // Twenty more steps tell a held load from a slow one: progress has to stay at 0.9 through
        // all of them.
        for (int i = 0; i < 20; ++i)
            GetBackgroundLoadQueue().MainThreadStep(false);
        EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
        EXPECT_FALSE(operation->IsDone());
        EXPECT_TRUE(IsLoadingLevel());
        if (force)
            GetBackgroundLoadQueue().MainThreadStep(true);
        else
            operation->SetAllowSceneActivation(true);
        ASSERT_TRUE(StepUntilDone(*operation));
        operation->Release();
    }
    EXPECT_NE(FindGameObject("Ground"), nullptr);
    EXPECT_NE(FindGameObject("SecondGround"), nullptr);
}

// A must-complete load makes a single update wait for it. There is no stepping loop here, so a
// load spread over several frames would fail the IsDone checks.
TEST_F(LevelLoadingTest, AMustCompleteLoadFinishesInTheNextQueueUpdate)
{
    WriteSharedAssets();
    WriteLevel("level0", "", 5);
    PreloadLevelOperation* operation = Load("Slope", kLoadLevelAdditive, true);
    ASSERT_NE(operation, nullptr);
    // The next frame blocks until the load is in.
    EXPECT_TRUE(PlayerLoop());
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(FindGameObject("Ground"), nullptr);
    operation->Release();

    // Even one that disallows activation: the frame would otherwise wait forever.
    WriteLevel("level1", "Second", 6);
    operation = Load("Bonus", kLoadLevelAdditive, true);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    GetBackgroundLoadQueue().UpdateQueue();
    EXPECT_TRUE(operation->IsDone());
    // The prefix matters: "Ground" from the first load is still in the scene and would satisfy a
    // check without it.
    EXPECT_NE(FindGameObject("SecondGround"), nullptr);
    operation->Release();
}

// Records the order of its Perform calls.
class OrderedOperation : public PreloadManagerOperation
{
  public:
    // The list and the counter belong to the caller and must outlive the operation, which refers
    // to both. With a null counter the deletion is not counted.
    OrderedOperation(std::vector<int>& order, int label, int* deleted = nullptr)
        : m_Order(order), m_Label(label), m_Deleted(deleted)
    {
    }
    // Runs when the last reference is released, so the count tells a test whether the queue still
    // holds one.
    ~OrderedOperation() override
    {
        if (m_Deleted != nullptr)
            ++*m_Deleted;
    }
    void Perform() override
    {
        // Recorded before the sleep, so a test can see that the operation has begun while it is
        // still running. It also has to come before the lock below: RecordLoadingThread takes the
        // same mutex, and one thread must not lock a std::mutex twice.
        RecordLoadingThread(nullptr);
        // The sleep stays outside the lock, or NoLoadingThreadRecorded would block for its whole
        // length.
        if (sleepSeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(sleepSeconds));
        std::lock_guard<std::mutex> lock(g_ThreadNamesMutex);
        m_Order.push_back(m_Label);
        // Comes last, so whoever sees the operation done also finds its label in the list.
        MarkDone();
    }
    // Has to be set before AddOperation, since the loading thread reads it without a lock.
    double sleepSeconds = 0.0;

  private:
    std::vector<int>& m_Order;
    int m_Label;
    int* m_Deleted;
};

// Labels 2 and 4 get priority 5 while 1 and 3 keep the default, which gives the run order 2, 4, 1,
// 3.
TEST_F(LevelLoadingTest, TheQueueRunsTheHighestPriorityFirstAndEqualOnesInArrivalOrder)
{
    std::vector<int> order;
    int deleted = 0;
    OrderedOperation* operations[4] = {
        new OrderedOperation(order, 1, &deleted), new OrderedOperation(order, 2, &deleted),
        new OrderedOperation(order, 3, &deleted), new OrderedOperation(order, 4, &deleted)};
    operations[1]->SetPriority(5);
    operations[3]->SetPriority(5);
    for (OrderedOperation* operation : operations)
        GetBackgroundLoadQueue().AddOperation(operation);
    // Released by their creator while queued: the queue keeps them alive until completed.
    for (int i = 1; i < 4; ++i)
        operations[i]->Release();
    // Three operations now have no reference but the queue's, and none of them may be gone yet.
    EXPECT_EQ(deleted, 0);
    // Label 1 runs third, so label 3 may still be pending when this wait ends; the next one, for
    // three deletions, covers it.
    ASSERT_TRUE(StepUntilDone(*operations[0]));
    StepQueueUntil([&] { return deleted >= 3; });
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(g_PerformThreads, std::vector<std::string>(4, "ZorvaPreload"));
    operations[0]->Release();
    EXPECT_EQ(deleted, 4);
}

// Passed as the void pointer of SetCompletion. Callbacks and cleanups are counted apart because a
// stopped queue skips the callback of a waiting operation but still owes its cleanup.
struct Completion
{
    int callbacks = 0;
    int cleanups = 0;
};
void OnDone(Object*, void* data)
{
    ++static_cast<Completion*>(data)->callbacks;
}
void OnLoadCleanup(void* data)
{
    ++static_cast<Completion*>(data)->cleanups;
}

// StopLoadingThread lets the operation in progress finish and completes it. The waiting one gets
// no Perform and no callback, but its cleanup still runs, so data handed over with it can be
// freed.
TEST_F(LevelLoadingTest, AfterStoppingTheThreadWaitingOperationsOnlyRunTheirCleanups)
{
    std::vector<int> order;
    OrderedOperation* running = new OrderedOperation(order, 1);
    // Keeps the operation in Perform for 50 ms, the window in which the second one is added and
    // the thread is stopped.
    running->sleepSeconds = 0.05;
    OrderedOperation* waiting = new OrderedOperation(order, 2);
    Completion runningCompletion;
    Completion waitingCompletion;
    GameObject* waiter = MakeObject("Waiter");
    const int waiterID = AddComponent<TestScript>(waiter)->GetInstanceID();
    running->SetCompletion(&OnDone, waiterID, &runningCompletion, &OnLoadCleanup);
    waiting->SetCompletion(&OnDone, waiterID, &waitingCompletion, &OnLoadCleanup);
    GetBackgroundLoadQueue().AddOperation(running);
    GetBackgroundLoadQueue().MainThreadStep(false);
    // Waits up to about a second until Perform has begun; stopping the thread earlier could find
    // both operations still waiting.
    for (int i = 0; i < 1000 && NoLoadingThreadRecorded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    GetBackgroundLoadQueue().AddOperation(waiting);
    GetBackgroundLoadQueue().StopLoadingThread();

    EXPECT_FALSE(GetBackgroundLoadQueue().IsThreadRunning());
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(runningCompletion.callbacks, 1);
    EXPECT_EQ(runningCompletion.cleanups, 1);
    EXPECT_FALSE(waiting->IsDone());
    EXPECT_EQ(waitingCompletion.callbacks, 0);
    EXPECT_EQ(waitingCompletion.cleanups, 1);
    // The queue has given back its reference; the one left is the creator's, released below.
    EXPECT_EQ(waiting->GetReferenceCount(), 1);
    running->Release();
    waiting->Release();
}

// Atomic, so the values can be read by the test whichever thread runs the task.
std::atomic<int> g_MeanwhileCalls{0};
std::atomic<bool> g_MeanwhileSawThread{false};
// The task gets no data argument, so it reports through globals, which the test resets before the
// wait.
void CountMeanwhile()
{
    ++g_MeanwhileCalls;
    g_MeanwhileSawThread = GetBackgroundLoadQueue().IsThreadRunning();
}

// The idle wait's task runs once, with the loading thread started; the wait ends when the operation is
// done and completed, without waiting out the idle sleep after it finished.
TEST_F(LevelLoadingTest, WaitUntilIdleRunsItsTaskOnceWhileTheLoadingThreadWorks)
{
    std::vector<int> order;
    OrderedOperation* first = new OrderedOperation(order, 1);
    first->sleepSeconds = 0.03;
    OrderedOperation* second = new OrderedOperation(order, 2);
    Completion completion;
    GameObject* waiter = MakeObject("Waiter");
    const int waiterID = AddComponent<TestScript>(waiter)->GetInstanceID();
    // Set on the second operation, the last to run. The test does no stepping of its own, so the
    // callback must have come by the time WaitUntilIdle returns.
    second->SetCompletion(&OnDone, waiterID, &completion, &OnLoadCleanup);
    g_MeanwhileCalls = 0;
    g_MeanwhileSawThread = false;
    GetBackgroundLoadQueue().AddOperation(first);
    GetBackgroundLoadQueue().AddOperation(second);
    GetBackgroundLoadQueue().WaitUntilIdle(&CountMeanwhile);
    EXPECT_EQ(g_MeanwhileCalls.load(), 1);
    EXPECT_TRUE(g_MeanwhileSawThread.load());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(completion.callbacks, 1);
    EXPECT_FALSE(GetBackgroundLoadQueue().IsBusy());
    // Nothing queued: the task is not run.
    GetBackgroundLoadQueue().WaitUntilIdle(&CountMeanwhile);
    EXPECT_EQ(g_MeanwhileCalls.load(), 1);
    first->Release();
    second->Release();
}

struct BudgetCase
{
    int priority;
    float seconds;
};

class IntegrationBudget : public ::testing::TestWithParam<BudgetCase>
{
};

TEST_P(IntegrationBudget, FollowsTheThreadPriority)
{
    EXPECT_FLOAT_EQ(BackgroundLoadQueue::IntegrationBudgetSeconds(GetParam().priority), GetParam().seconds);
}

// Priorities 0, 1, 2 and 4 give 2, 4, 10 and 50 ms. The value 3 falls in the gap and -1 lies below
// the range; both get the 4 ms of priority 1.
INSTANTIATE_TEST_SUITE_P(Priorities, IntegrationBudget,
                         ::testing::Values(BudgetCase{0, 0.002f}, BudgetCase{1, 0.004f}, BudgetCase{2, 0.010f},
                                           BudgetCase{4, 0.050f}, BudgetCase{3, 0.004f}, BudgetCase{-1, 0.004f}));
} // namespace
