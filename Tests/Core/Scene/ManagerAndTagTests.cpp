// The manager table (filled from a file listing, created from code, checked for missing and duplicate
// managers, refilled after scene loads, level managers destroyed) and the tag, layer and sorting-layer
// tables with the tag manager.

#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Serialize/AwakeAfterLoadQueue.h"

#include <cstdarg>
#include <cstdio>

#include "SceneTestSupport.h"

namespace
{
// Runs the manager table and the tag tables against test doubles and reads the result back slot by
// slot. Two small manager classes, one global and one per level, are registered so that their
// slots have a class to create. The manager fixture replaces the file listing and the console
// output with doubles, then each test loads, creates or destroys managers and checks the slots
// with GetManagerFromTable. The tag fixture registers the default tags and layers before each
// test, and the sorting-layer test also puts its own TagManager into the table.
class TestTimeManager : public GlobalGameManager
{
    // The class registers as TimeManager, not under its C++ name. That name ties it to
    // kTimeManagerSlot and is also what GetName must return for a manager created from code.
    ZORVA_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5, false)

  public:
    explicit TestTimeManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : GlobalGameManager(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestTimeManager>(); }
};

class TestRenderSettings : public LevelGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104, false)

  public:
    explicit TestRenderSettings(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : LevelGameManager(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestRenderSettings>(); }
};

class FileListingDouble : public IManagerFileListing
{
  public:
    bool ListFileObjects(const char* path, core::vector<std::pair<int, int>>& objects) override
    {
        // An unknown path returns false and leaves the output untouched. A known path appends its
        // pairs to whatever the vector already holds.
        auto found = files.find(path);
        if (found == files.end())
            return false;
        objects.insert(objects.end(), found->second.begin(), found->second.end());
        return true;
    }
    void ReserveLowFileIDs() override { ++reserveCalls; }
    // Each pair is (class ID, instance ID), the order in which FileManager writes it.
    std::map<std::string, std::vector<std::pair<int, int>>> files;
    int reserveCalls = 0;
};

// The hook is a plain function without a context argument, so it reaches the fixture's string
// through this global. It is null outside a running manager test, and output is then dropped.
std::string* g_Console = nullptr;
int CaptureConsole(int, const char* format, va_list args)
{
    // Text beyond 511 characters is cut by vsnprintf, which still terminates the buffer.
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (g_Console != nullptr)
        *g_Console += buffer;
    return 0;
}

class ManagerTableTest : public SceneTest
{
  protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        AddClassRegistration(TestTimeManager::kClassID, &TestTimeManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TestRenderSettings::kClassID, &TestRenderSettings::RegisterClass, nullptr, nullptr,
                             nullptr);
        // Both registrations must be added before this call, and the table built after it: a slot
        // whose class is not registered gets class ID -1.
        RunClassRegistrations();
        BuildManagerClassIDTable();
        SetManagerFileListing(&listing);
        g_Console = &console;
        SetConsoleHook(&CaptureConsole);
    }
    void TearDown() override
    {
        // The hook and the listing point into this fixture, so both are taken out before the
        // fixture dies.
        SetConsoleHook(nullptr);
        g_Console = nullptr;
        SetManagerFileListing(nullptr);
        SceneTest::TearDown();
    }
    // A manager "loaded from the file": a live object the persistent-manager double hands out.
    Object* FileManager(int classID, int instanceID)
    {
        Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
        persistentManager.loadable[instanceID] = object;
        // Tests must load "mainData" to see this entry, because the double looks the path up
        // exactly.
        listing.files["mainData"].push_back({classID, instanceID});
        return object;
    }

    FileListingDouble listing;
    std::string console;
};

TEST_F(ManagerTableTest, ClassIDsFollowRegisteredNames)
{
    const ManagerTable& table = GetManagerTable();
    EXPECT_EQ(table.classIDs[kTagManagerSlot], 78);
    EXPECT_EQ(table.classIDs[kTimeManagerSlot], 5);
    EXPECT_EQ(table.classIDs[kRenderSettingsSlot], 104);
    // An unregistered class leaves -1 in its slot, while the slot still knows its class name, as
    // the last check shows.
    EXPECT_EQ(table.classIDs[kNetworkManagerSlot], -1);
    EXPECT_EQ(table.classIDs[kPlayerSettingsSlot], -1);
    EXPECT_STREQ(GetManagerSlotClassName(kMasterServerInterfaceSlot), "MasterServerInterface");
}

TEST_F(ManagerTableTest, GlobalManagersLoadOrAreCreatedFromCode)
{
    // Only the TagManager is in the file. The TimeManager must therefore come from code, and the
    // NetworkManager, with no registered class, stays null without failing the load.
    Object* tagManager = FileManager(TagManager::kClassID, 10002);
    core::string error;
    ASSERT_TRUE(PlayerLoadGlobalManagers(error, "mainData"));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(GetManagerFromTable(kTagManagerSlot), tagManager);
    Object* timeManager = GetManagerFromTable(kTimeManagerSlot);
    ASSERT_NE(timeManager, nullptr);
    EXPECT_EQ(timeManager->GetClassID(), 5);
    EXPECT_STREQ(timeManager->GetName(), "TimeManager");
    // Creating a manager from code is only noted on the console; the error string stays empty.
    EXPECT_NE(console.find("Loading manager failed, creating from code 5\n"), std::string::npos);
    EXPECT_EQ(GetManagerFromTable(kNetworkManagerSlot), nullptr);
    EXPECT_EQ(listing.reserveCalls, 1);
    // The low run-time IDs are skipped.
    Object* next = Object::Produce(TestTimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    // Run-time IDs are negative and count down, so "skipped" means the new ID is -10002 or lower.
    EXPECT_LE(next->GetInstanceID(), -10002);
    // A destroyed manager clears its slot.
    DestroySingleObject(timeManager);
    EXPECT_EQ(GetManagerFromTable(kTimeManagerSlot), nullptr);
}

TEST_F(ManagerTableTest, DuplicateGlobalManagerIsReported)
{
    FileManager(TagManager::kClassID, 10002);
    // A second live TagManager beside the one from the file makes the load fail.
    Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    core::string error;
    EXPECT_FALSE(PlayerLoadGlobalManagers(error, "mainData"));
    EXPECT_EQ(error, "PlayerLoadGlobalManagers:  Too many instances of TagManager\n");
    // The ambiguous slot stays empty instead of taking either object, yet the load goes on and
    // fills the TimeManager slot.
    EXPECT_EQ(GetManagerFromTable(kTagManagerSlot), nullptr);
    EXPECT_NE(GetManagerFromTable(kTimeManagerSlot), nullptr);
}

TEST_F(ManagerTableTest, PreloadNeedsTheCoreManagers)
{
    core::string error;
    // Nothing was put into the listing, so the very first core manager is missing and the message
    // carries index 0.
    EXPECT_FALSE(PreloadCoreSettings(error, "mainData"));
    EXPECT_EQ(error, "Could..... not preload global game manager #0   i=0");
}

TEST_F(ManagerTableTest, SceneLoadRefillsLevelSlots)
{
    Object* first = Object::Produce(TestRenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* second = Object::Produce(TestRenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    AwakeAfterLoadQueue queue;
    queue.Add(first);
    queue.Add(second);
    SceneReportCapture capture;
    PrepareManagerTable(queue);
    // The managers are taken out of the queue, not just looked at.
    EXPECT_EQ(queue.GetBucketSize(AwakeAfterLoadQueue::kManagersBucket), 0u);
    EXPECT_TRUE(capture.Contains("Multiple managers are loaded of type: RenderSettings"));
    Object* chosen = GetManagerFromTable(kRenderSettingsSlot);
    // These are pointers, so std::min picks the lower address, whichever object was produced
    // first. Unlike a duplicate global manager, a duplicate level manager is reported and one of
    // the two is still used.
    EXPECT_EQ(chosen, std::min(first, second));
    // Global slots without a live manager get one made from code as well.
    EXPECT_NE(GetManagerFromTable(kTagManagerSlot), nullptr);

    core::vector<int> levelIDs;
    GetLevelManagerInstanceIDs(levelIDs);
    // Read the ID now: chosen dangles once DestroyLevelManagers has run.
    const int chosenID = chosen->GetInstanceID();
    EXPECT_EQ(levelIDs, (core::vector<int>{chosenID}));
    DestroyLevelManagers();
    EXPECT_EQ(GetManagerFromTable(kRenderSettingsSlot), nullptr);
    EXPECT_EQ(Object::FindLiveObject(chosenID), nullptr);
    DestroyLevelManagers(); // nothing left: does nothing
}

// --- Tags, layers and sorting layers ----------------------------------------------------------------------------

class TagTest : public SceneTest
{
  protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterDefaultTagsAndLayers();
    }
};

TEST_F(TagTest, DefaultsWithoutData)
{
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(StringToTag("Untagged"), 0);
    // An undefined tag gives -1, which keeps it apart from "Untagged", a real tag with value 0.
    EXPECT_EQ(StringToTag("Nope"), -1);
    EXPECT_EQ(TagToString(7), "GameController");
    EXPECT_EQ(TagToString(4), "");
    EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
    // Unnamed layers such as 3 read back as "", but the empty name must not find them.
    EXPECT_EQ(NameToLayer(""), -1);
    EXPECT_EQ(LayerToName(5), "UI");
    EXPECT_EQ(LayerToName(3), "");
    SceneReportCapture capture;
    // Valid layers are 0 to 31, so 32 is the first index that is reported.
    EXPECT_EQ(LayerToName(32), "");
    EXPECT_TRUE(capture.Contains("Layer index out of bounds"));
}

TEST_F(TagTest, DuplicateRegistrationsKeepTheFirst)
{
    SceneReportCapture capture;
    // The name already belongs to layer 4. Layer 9 still gets its text, but the lookup by name
    // keeps 4, so the two directions differ afterwards.
    RegisterLayer(9, "Water");
    EXPECT_TRUE(capture.Contains("Default GameObject BitMask: Water already registered"));
    EXPECT_EQ(LayerToName(9), "Water");
    EXPECT_EQ(NameToLayer("Water"), 4);
    RegisterLayer(9, "Other");
    EXPECT_TRUE(capture.Contains("Default GameObject BitMask for name: Other already registered"));
    EXPECT_EQ(LayerToName(9), "Water");
    RegisterTag(6, "Hero");
    EXPECT_TRUE(capture.Contains("Default GameObject Tag for name: Hero already registered"));
    EXPECT_EQ(TagToString(6), "Player");
}

TEST_F(TagTest, SortingLayerValues)
{
    TagManager* tagManager =
        static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // GetSortingLayerValueFromUniqueID takes no manager argument and depends on the one in this
    // slot.
    SetManagerInTable(kTagManagerSlot, tagManager);
    tagManager->GetSortingLayers() = {{"Back", 1, 77}, {"Default", 0, 0}, {"Front", 2, 99}};
    FindDefaultSortingLayer(*tagManager);
    EXPECT_EQ(tagManager->GetDefaultSortingLayerIndex(), 1);
    // The value is the place in the list minus the default layer's place, 1 here: "Back" gives 0 -
    // 1 = -1 and "Front" gives 2 - 1 = 1. An unknown ID gives 0, the same as the default layer.
    EXPECT_EQ(GetSortingLayerValueFromUniqueID(77), -1);
    EXPECT_EQ(GetSortingLayerValueFromUniqueID(99), 1);
    EXPECT_EQ(GetSortingLayerValueFromUniqueID(0), 0);
    EXPECT_EQ(GetSortingLayerValueFromUniqueID(1234), 0);

    tagManager->GetSortingLayers() = {{"Back", 1, 77}};
    // The missing default goes in at the front, which moves "Back" to place 1.
    EnsureDefaultSortingLayer(*tagManager);
    ASSERT_EQ(tagManager->GetSortingLayers().size(), 2u);
    EXPECT_EQ(tagManager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(tagManager->GetDefaultSortingLayerIndex(), 0);
}
} // namespace
