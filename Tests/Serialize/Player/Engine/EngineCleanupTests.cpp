// The engine's clean-up: the fixed order of the object passes (scene game objects, then the don't-save ones,
// then assets, the managers from the last slot down, the player settings last) and the state it leaves.

#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Player/EngineInitialization.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Support/TestGameObjects.h"

#include <algorithm>
#include <map>

#include "EngineTestSupport.h"

namespace
{
// Hide flag that moves an object out of the ordinary passes: in the first test it sends a game
// object to pass 2 and an asset to pass 5.
constexpr uint32_t kDontSave = 4;

// Labels of the watched objects in the order they were destroyed. It sits at namespace scope
// because the event callback gets nothing but the label pointer.
std::vector<std::string> g_Destroyed;

// userData is the label pointer handed over by Watch. Other event kinds are dropped, so one
// destruction adds one entry, which PositionOf relies on.
void RecordDestruction(void* userData, Object*, int eventKind)
{
    if (eventKind == kObjectEventWillDestroy)
        g_Destroyed.push_back(static_cast<const char*>(userData));
}

// The pointer itself is registered and read again at destruction, so the label must outlive the
// object. String literals and kSlotLabels do.
void Watch(Object* object, const char* label)
{
    Object::AddEventCallback(object, &RecordDestruction, const_cast<char*>(label));
}

// Uses EXPECT, so a missing label is reported and the test goes on. The result is then the size of
// the list, which compares as later than every recorded entry; a label recorded twice fails on the
// count.
size_t PositionOf(const std::string& label)
{
    auto found = std::find(g_Destroyed.begin(), g_Destroyed.end(), label);
    EXPECT_NE(found, g_Destroyed.end()) << label;
    EXPECT_EQ(std::count(g_Destroyed.begin(), g_Destroyed.end(), label), 1) << label;
    return static_cast<size_t>(found - g_Destroyed.begin());
}

// Makes an object that is neither a game object nor a manager, so the clean-up reaches it in the
// passes for the remaining objects.
Object* MakeAsset(const char* name)
{
    Object* asset = Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    asset->Reset();
    asset->SetName(name);
    return asset;
}

// Indexed by manager slot. If kManagerCount grows, labels must be added: entries without an
// initializer would be null, and RecordDestruction builds a string from the pointer.
const char* const kSlotLabels[kManagerCount] = {
    "slot0",  "slot1",  "slot2",  "slot3",  "slot4",  "slot5",  "slot6",  "slot7",  "slot8",  "slot9",  "slot10",
    "slot11", "slot12", "slot13", "slot14", "slot15", "slot16", "slot17", "slot18", "slot19", "slot20", "slot21"};

TEST_F(EngineTest, CleanupDestroysObjectsInTheFixedPassOrder)
{
    {
        // The inner scope ends the writer before the player starts. Its destructor resets the same
        // object module that the player is about to fill.
        DataFolderWriter writer;
        writer.MakeGlobalManagers(true, {"Assets/Start.unity"});
        writer.Write(DataFolder());
    }
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();

    GameObject* scene = MakeGameObjectFromCode("Scene");
    // Component 0 is taken to be the Transform; the static_cast does not check it.
    GameObject* child = MakeGameObjectFromCode("SceneChild", static_cast<Transform*>(scene->GetComponentPtrAtIndex(0)));
    GameObject* dontSave = MakeGameObjectFromCode("DontSave");
    dontSave->SetHideFlags(kDontSave);
    GameObject* prefab = MakeGameObjectFromCode("Prefab");
    prefab->SetPersistentFlag(true);
    Object* asset = MakeAsset("Asset");
    Object* hiddenAsset = MakeAsset("HiddenAsset");
    hiddenAsset->SetHideFlags(kDontSave);
    Watch(scene, "Scene");
    Watch(child, "SceneChild");
    Watch(dontSave, "DontSave");
    Watch(prefab, "Prefab");
    Watch(asset, "Asset");
    Watch(hiddenAsset, "HiddenAsset");
    std::vector<int> managerSlots;
    // Empty slots are passed over, so managerSlots holds just the filled ones, in rising order.
    for (int slot = 0; slot < kManagerCount; ++slot)
        if (Object* manager = GetManagerFromTable(slot))
        {
            Watch(manager, kSlotLabels[slot]);
            managerSlots.push_back(slot);
        }
    ASSERT_NE(GetManagerFromTable(kNavMeshSettingsSlot), nullptr); // the level managers exist too

    // Drops whatever was recorded earlier, so positions count from the start of the shutdown.
    g_Destroyed.clear();
    ASSERT_TRUE(ShutdownPlayer(true, true));

    // Pass 1 takes the scene root with its child, pass 2 the don't-save object; the persistent game object
    // and the assets go with the other non-managers (4), the don't-save asset after them (5).
    EXPECT_LT(PositionOf("Scene"), PositionOf("DontSave"));
    // Scene and SceneChild are each compared with DontSave but not with each other, so their
    // mutual order is left open.
    EXPECT_LT(PositionOf("SceneChild"), PositionOf("DontSave"));
    EXPECT_LT(PositionOf("DontSave"), PositionOf("Prefab"));
    EXPECT_LT(PositionOf("DontSave"), PositionOf("Asset"));
    EXPECT_LT(PositionOf("Prefab"), PositionOf("HiddenAsset"));
    EXPECT_LT(PositionOf("Asset"), PositionOf("HiddenAsset"));
    // Pass 6: the managers from the last slot down to slot 1; pass 7: the player settings.
    size_t previous = PositionOf("HiddenAsset");
    // Walks the filled slots backwards and asks for strictly growing positions. With slots 0, 1
    // and 3 filled, slot3 must come after HiddenAsset, slot1 after slot3, and slot0 last.
    for (auto slot = managerSlots.rbegin(); slot != managerSlots.rend(); ++slot)
    {
        const size_t position = PositionOf(kSlotLabels[*slot]);
        EXPECT_GT(position, previous) << *slot;
        previous = position;
    }
    EXPECT_EQ(g_Destroyed.back(), "slot0");

    EXPECT_EQ(LiveObjectCount(), 0);
    // The table holds plain pointers, so each must be nulled as well as its object destroyed.
    for (int slot = 0; slot < kManagerCount; ++slot)
        EXPECT_EQ(GetManagerFromTable(slot), nullptr) << slot;
}

TEST_F(EngineTest, TheEngineStartsAgainAfterItsCleanup)
{
    {
        DataFolderWriter writer;
        writer.MakeGlobalManagers(true, {"Assets/Start.unity"});
        writer.Write(DataFolder());
    }
    for (int run = 0; run < 2; ++run)
    {
        // SetUp started the script host for run 0. The full shutdown at the end of that run ended
        // it, so run 1 needs a new one.
        if (run > 0)
            StartScriptHost();
        ASSERT_TRUE(StartPlayer()) << run;
        // Taking the transcript empties it, so lines[0] in run 1 is the first line of the second
        // start.
        const std::vector<std::string> lines = TakeConsole();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], std::string("Initialize engine version: ") + GetEngineVersionString() + "\n") << run;
        // A missing table counts as 0 messages, which fails the check without dereferencing null.
        EXPECT_GE(GetMessageHandlerTable() != nullptr ? GetMessageHandlerTable()->GetMessageCount() : 0, 55) << run;
        LoadFirstLevel();
        ASSERT_TRUE(ShutdownPlayer(true, true)) << run;
        EXPECT_EQ(LiveObjectCount(), 0) << run;
    }
}
// Filled by the lambdas below, which capture nothing and so need a variable at namespace scope.
std::vector<std::string> g_Steps;

TEST_F(EngineTest, SubsystemServicesAreCalledInTheOrderOfStartAndCleanup)
{
    {
        DataFolderWriter writer;
        writer.MakeGlobalManagers(true, {"Assets/Start.unity"});
        writer.Write(DataFolder());
    }
    g_Steps.clear();
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    hooks.createRenderTexturePool = [] { g_Steps.push_back("create texture pool"); };
    hooks.releaseAllRenderTextures = [] { g_Steps.push_back("release pool textures"); };
    hooks.destroyRenderTexturePool = [] { g_Steps.push_back("destroy texture pool"); };
    hooks.createGUIManager = [] { g_Steps.push_back("create GUI"); };
    hooks.destroyGUIManager = [] { g_Steps.push_back("destroy GUI"); };
    hooks.initializeShaderLanguage = [] { g_Steps.push_back("shader language"); };
    hooks.forgetGrabPassTextures = [] { g_Steps.push_back("forget grab passes"); };
    hooks.shutdownShaderLanguage = [] { g_Steps.push_back("shader language down"); };
    hooks.keepErrorShader = [](Object* shader)
    { g_Steps.push_back(shader == nullptr ? "no error shader" : "error shader"); };
    hooks.releaseErrorShader = [] { g_Steps.push_back("release error shader"); };
    hooks.finishRendering = [] { g_Steps.push_back("finish rendering"); };
    GetPlayerServices().releaseTextGeneratorEntries = [](int age)
    { g_Steps.push_back("text entries " + std::to_string(age)); };
    GetPlayerShellServices().setDefaultGUIFont = [](Object* font)
    { g_Steps.push_back(font == nullptr ? "no GUI font" : "GUI font"); };

    ASSERT_TRUE(StartPlayer());
    // Divides the list into start and clean-up: five steps come before this marker and nine after
    // it.
    g_Steps.push_back("started");
    ASSERT_TRUE(ShutdownPlayer(true, true));
    // The fixture resets the shell services and the subsystem hooks but not these, so the lambda
    // would otherwise stay installed for later tests.
    GetPlayerServices() = PlayerServices();

    // The whole list is compared, so an extra, missing or repeated call fails too. The clean-up is
    // no plain mirror of the start: the texture pool is created before the GUI and also destroyed
    // before it.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"create texture pool", "create GUI", "shader language",
                                                 "no error shader", "no GUI font", "started", "finish rendering",
                                                 "text entries -1", "text entries -1", "release pool textures",
                                                 "forget grab passes", "release error shader", "shader language down",
                                                 "destroy texture pool", "destroy GUI"}));
}
} // namespace
