// Level integration and scene unloading: the scene unload (roots with their children, kept and persistent
// objects, level managers, the objects-unloaded callbacks, the timing line), kept objects' flags, lightmap
// merging of additive levels and bundle file unloading, against doubles of the lightmap settings and the
// asset bundle.

#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/LevelIntegration.h"
#include "Runtime/Serialize/Player/LevelLoading.h"

#include <regex>

#include "PlayerTestSupport.h"

namespace
{
// File-wide because the callback registered with the engine is a plain function with no object to
// hold state. The fixture zeroes it before each test, so an exact count of 1 can be expected.
int g_ObjectsUnloadedCalls = 0;
void OnObjectsUnloaded()
{
    ++g_ObjectsUnloadedCalls;
}

int LightmapCount(const LightmapSettings& settings)
{
    return static_cast<int>(settings.m_Lightmaps.size());
}

// Lightmaps through the stand-in classes: the settings' mode and count, the renderer's index field, the
// script's terrain switch.
class LightmapsDouble : public ILevelLightmaps
{
  public:
    int GetLightmapsMode(Object& settings) override { return static_cast<LightmapSettings&>(settings).m_LightmapsMode; }
    int GetLightmapCount(Object& settings) override { return LightmapCount(static_cast<LightmapSettings&>(settings)); }
    // Appends copies after the existing entries, so indices already used in the current scene stay
    // valid and loaded ones start at the old count. With 3 current and 2 loaded lightmaps, loaded
    // index 0 ends up at 3 and index 1 at 4.
    void AppendLightmaps(Object& current, Object& loaded) override
    {
        core::vector<LightmapData>& into = static_cast<LightmapSettings&>(current).m_Lightmaps;
        const core::vector<LightmapData>& from = static_cast<LightmapSettings&>(loaded).m_Lightmaps;
        into.insert(into.end(), from.begin(), from.end());
    }
    uint8_t GetLightmapIndex(Object& renderer) override { return static_cast<TestRenderer&>(renderer).m_LightmapIndex; }
    void SetLightmapIndex(Object& renderer, uint8_t index) override
    {
        static_cast<TestRenderer&>(renderer).m_LightmapIndex = index;
    }
    bool IsTerrainScript(Object& script) override { return static_cast<TestScript&>(script).m_Terrain; }
};

// A bundle whose member files are a list that unloading forgets.
class BundleFilesDouble : public IAssetBundleFiles
{
  public:
    // The object argument is ignored, so all handles share one list. Once that list is empty the
    // answer is false and paths is left untouched, which is how a repeated unload can be told from
    // a first one.
    bool GetMemberPaths(Object&, core::vector<core::string>& paths) override
    {
        if (members.empty())
            return false;
        paths = members;
        return true;
    }
    void ForgetMemberPaths(Object&) override { members.clear(); }
    core::vector<core::string> members;
};

class LevelIntegrationTest : public PlayerTest
{
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        g_ObjectsUnloadedCalls = 0;
        // Callback registrations are global, so one left by an earlier test would otherwise run in
        // this one.
        GetEngineEventCallbacks().ClearAll();
        // The test framework builds a new fixture for each test, so these member addresses have to
        // be registered again every time.
        SetLevelLightmaps(&lightmaps);
        SetAssetBundleFiles(&bundleFiles);
    }
    void TearDown() override
    {
        GetEngineEventCallbacks().ClearAll();
        PlayerTest::TearDown();
    }
    // Looks the object up by instance ID rather than by pointer, so it can be asked after the
    // object was destroyed. Tests therefore save the IDs first.
    static bool Alive(int id) { return Object::FindLiveObject(id) != nullptr; }

    LightmapsDouble lightmaps;
    BundleFilesDouble bundleFiles;
};

TEST_F(LevelIntegrationTest, UnloadingTheSceneDestroysSceneObjectsAndLevelManagers)
{
    GameObject* root = MakeObject("Root");
    GameObject* child = MakeObject("Child", root->GetTransformPtr());
    GameObject* grandChild = MakeObject("GrandChild", child->GetTransformPtr());
    GameObject* kept = MakeObject("Kept");
    // The only root with this flag, and the only one expected to survive the unload.
    kept->SetHideFlags(4);
    RenderSettings* render = MakeAsset<RenderSettings>("");
    SetManagerInTable(kRenderSettingsSlot, render);
    // Read before the unload, because these pointers must not be used afterwards.
    const int ids[] = {root->GetInstanceID(), child->GetInstanceID(), grandChild->GetInstanceID(),
                       render->GetInstanceID()};
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kObjectsUnloaded, &OnObjectsUnloaded);

    UnloadSceneObjects();

    for (int id : ids)
        EXPECT_FALSE(Alive(id)) << id;
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
    // The slot has to be emptied along with the object, or it would keep pointing at a destroyed
    // manager.
    EXPECT_EQ(GetManagerFromTable(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(g_ObjectsUnloadedCalls, 1);
    // Fatal on mismatch, so that the first line is not read from an empty list.
    ASSERT_EQ(consoleLines.size(), 1u);
    // The time varies from run to run, so only the format is checked: the whole line, six decimals
    // and the newline included.
    EXPECT_TRUE(std::regex_match(consoleLines[0], std::regex("UnloadTime: [0-9]+\\.[0-9]{6} ms\n"))) << consoleLines[0];
    EXPECT_TRUE(messages.empty());
}

TEST_F(LevelIntegrationTest, KeptObjectsLoseTheFlagOnlyWhenTheyDidNotHaveItBefore)
{
    GameObject* keeper = MakeObject("Keeper");
    GameObject* child = MakeObject("KeeperChild", keeper->GetTransformPtr());
    // This child already carries flag 4 before the keeper is marked, so its value of 5 must come
    // through unchanged, while the keeper and the material start at 0 and must return to 0.
    child->SetHideFlags(4 | 1);
    TestMaterial* asset = MakeAsset<TestMaterial>("Held");
    // The material is tied to the keeper only through this renderer reference, so its survival
    // shows that references of kept objects are followed.
    AddComponent<TestRenderer>(keeper)->m_Material = asset;
    MakeObject("Gone");
    DontDestroyOnLoad(keeper);
    AwakeAfterLoadQueue queue;
    IntegrateReplacingScene("level9", 3, queue);

    EXPECT_EQ(FindGameObject("Gone"), nullptr);
    // Compares pointers: the keeper must be the same object, not a recreated one. Being fatal, it
    // also guards the uses of keeper below.
    ASSERT_EQ(FindGameObject("Keeper"), keeper);
    EXPECT_EQ(keeper->GetHideFlags(), 0u);
    EXPECT_EQ(child->GetHideFlags(), 5u);
    EXPECT_TRUE(Alive(asset->GetInstanceID()));
    EXPECT_EQ(asset->GetHideFlags(), 0u);
    EXPECT_EQ(GetLoadedLevelIndex(), 3);
}

// One merge scenario. expectedFirstIndex is what a loaded renderer that starts at index 0 must
// hold afterwards, and an empty expectedWarning means that no message may appear.
struct MergeCase
{
    int currentCount;
    int currentMode;
    int loadedMode;
    uint8_t expectedFirstIndex;
    bool expectShiftMessage;
    const char* expectedWarning;
};

class LightmapMerge : public LevelIntegrationTest, public ::testing::WithParamInterface<MergeCase>
{
};

TEST_P(LightmapMerge, ShiftsLoadedIndicesByTheCurrentCountAndAppends)
{
    const MergeCase& c = GetParam();
    LightmapSettings* current = MakeAsset<LightmapSettings>("");
    current->m_Lightmaps.resize(c.currentCount);
    current->m_LightmapsMode = c.currentMode;
    SetManagerInTable(kLightmapSettingsSlot, current);
    LightmapSettings* loaded = MakeAsset<LightmapSettings>("");
    loaded->m_Lightmaps.resize(2);
    loaded->m_LightmapsMode = c.loadedMode;
    const int loadedID = loaded->GetInstanceID();

    GameObject* ground = MakeObject("Ground");
    TestRenderer* lit = AddComponent<TestRenderer>(ground);
    lit->m_LightmapIndex = 0;
    GameObject* other = MakeObject("Other");
    TestRenderer* unlit = AddComponent<TestRenderer>(other);
    // 255 must be left out of the shift. Adding 3 to it in a uint8_t would wrap to 2 and point at
    // a real lightmap.
    unlit->m_LightmapIndex = 255;
    GameObject* terrain = MakeObject("Terrain");
    TestScript* terrainScript = AddComponent<TestScript>(terrain);
    terrainScript->m_Tag = "terrain";
    terrainScript->m_Terrain = true;
    // Sits beside the terrain script in the queue but must get no shift message; its tag would
    // show up in the log if it did.
    TestScript* plainScript = AddComponent<TestScript>(other);
    plainScript->m_Tag = "plain";

    AwakeAfterLoadQueue queue;
    // Only the loaded settings are queued; the current ones are found through the manager table.
    queue.Add(loaded);
    queue.Add(lit);
    queue.Add(unlit);
    queue.Add(terrainScript);
    queue.Add(plainScript);
    // Drops whatever was logged while the scene was built, so the exact comparison below sees only
    // the merge.
    PlayerEventLog().clear();
    MergeLoadedLightmapSettings(queue);

    EXPECT_EQ(lit->m_LightmapIndex, c.expectedFirstIndex);
    EXPECT_EQ(unlit->m_LightmapIndex, 255);
    EXPECT_EQ(LightmapCount(*current), c.currentCount + 2);
    EXPECT_FALSE(Alive(loadedID));
    const std::vector<std::string> expectedLog =
        c.expectShiftMessage ? std::vector<std::string>{"terrain:ShiftLightmapIndex:" + std::to_string(c.currentCount)}
                             : std::vector<std::string>{};
    EXPECT_EQ(PlayerEventLog(), expectedLog);
    const std::vector<std::string> expectedMessages =
        c.expectedWarning[0] != '\0' ? std::vector<std::string>{c.expectedWarning} : std::vector<std::string>{};
    EXPECT_EQ(messages, expectedMessages);
}

// The current mode wins in the mismatched cases, with a warning. In the last case the current
// count is 0, so index 0 stays 0 and no shift message is sent, yet the two loaded lightmaps are
// still appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightmapMerge,
    ::testing::Values(MergeCase{3, 0, 0, 3, true, ""},
                      MergeCase{3, 0, 1, 3, true,
                                "The loaded level has a different lightmaps mode than the current one. Current: Single "
                                "Lightmaps. Loaded: Dual Lightmaps. Will use: Single Lightmaps."},
                      MergeCase{3, 2, 3, 3, true,
                                "The loaded level has a different lightmaps mode than the current one. Current: "
                                "Directional Lightmaps. Loaded: RNM. Will use: Directional Lightmaps."},
                      MergeCase{0, 0, 0, 0, false, ""}));

TEST_F(LevelIntegrationTest, LoadedLightmapSettingsWithoutLightmapsAreDestroyedUnmerged)
{
    LightmapSettings* current = MakeAsset<LightmapSettings>("");
    current->m_Lightmaps.resize(3);
    SetManagerInTable(kLightmapSettingsSlot, current);
    LightmapSettings* loaded = MakeAsset<LightmapSettings>("");
    const int loadedID = loaded->GetInstanceID();
    GameObject* ground = MakeObject("Ground");
    TestRenderer* lit = AddComponent<TestRenderer>(ground);
    // A shift by the current count would turn this into 4; with nothing to append it must stay 1.
    lit->m_LightmapIndex = 1;
    AwakeAfterLoadQueue queue;
    queue.Add(loaded);
    queue.Add(lit);
    MergeLoadedLightmapSettings(queue);
    EXPECT_FALSE(Alive(loadedID));
    EXPECT_EQ(lit->m_LightmapIndex, 1);
    EXPECT_EQ(LightmapCount(*current), 3);
}

class BundleUnloadTest : public LevelIntegrationTest
{
  protected:
    // "bundle-a" holds a texture (path 1) and a material using it (path 2); both are loaded.
    void LoadBundleFile()
    {
        TestTexture* texture = MakeAsset<TestTexture>("BundleTexture");
        TestMaterial* material = MakeAsset<TestMaterial>("BundleMaterial");
        material->m_Texture = texture;
        LevelFileBuilder file;
        file.Add(texture, 1);
        file.Add(material, 2);
        file.Write("bundle-a");
        // The originals go away here, so the loads below have to bring the objects back from the
        // file.
        file.DestroyObjects();
        PersistentManager& manager = *GetPersistentManager();
        textureID = manager.GetInstanceIDFromPath("bundle-a", 1);
        materialID = manager.GetInstanceIDFromPath("bundle-a", 2);
        // Fatal assertions need a function returning void, so the IDs and the handle are passed on
        // through members.
        ASSERT_NE(manager.LoadObject(textureID), nullptr);
        ASSERT_NE(manager.LoadObject(materialID), nullptr);
        bundleFiles.members = {"bundle-a"};
        // Any object can serve as the handle, since the double never looks at it.
        bundle = MakeAsset<TestMaterial>("Bundle");
    }
    int textureID = 0;
    int materialID = 0;
    Object* bundle = nullptr;
};

TEST_F(BundleUnloadTest, WithoutUnloadAllTheLoadedAssetsStayAliveWithoutAFile)
{
    LoadBundleFile();
    const int bundleID = bundle->GetInstanceID();
    UnloadAssetBundleFiles(bundle, false);
    EXPECT_TRUE(Alive(textureID));
    EXPECT_TRUE(Alive(materialID));
    EXPECT_FALSE(Alive(bundleID));
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("bundle-a"));
    // No longer tied to the file: the file's path IDs map to new instance IDs.
    EXPECT_NE(GetPersistentManager()->GetInstanceIDFromPath("bundle-a", 1), textureID);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BundleUnloadTest, WithUnloadAllTheFilesObjectsGoAndASecondUnloadIsReported)
{
    LoadBundleFile();
    // The previous test shows that an unload destroys its handle, so the repeated call gets an
    // object of its own.
    Object* second = MakeAsset<TestMaterial>("SecondHandle");
    UnloadAssetBundleFiles(bundle, true);
    EXPECT_FALSE(Alive(textureID));
    EXPECT_FALSE(Alive(materialID));
    // The first unload emptied the shared member list, so this one finds no files, reports that
    // and leaves its handle alive.
    UnloadAssetBundleFiles(second, true);
    EXPECT_EQ(messages, std::vector<std::string>{"Resource file has already been unloaded."});
    EXPECT_TRUE(Alive(second->GetInstanceID()));
}
} // namespace
