// The manager loaders over the real persistent manager: the global managers of a written "mainData" are
// listed through the installed file listing, loaded on demand into the manager table, and the low instance
// IDs are reserved afterwards.

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <string>

#include "ReportCapture.h"

namespace
{
class TestTimeManager : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit TestTimeManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : GlobalGameManager(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestTimeManager>(); }
    void AwakeAfterLoad(int awakeMode) override { lastAwakeMode = awakeMode; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_FixedTimestep, "Fixed Timestep");
    }
    float m_FixedTimestep = 0.02f;
    int lastAwakeMode = -1;
};
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(TestTimeManager)

namespace
{
class GlobalManagerLoadingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModule();
        AddTestClassRegistrations({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<GameManager>(),
                                   ClassRegistrationOf<GlobalGameManager>(), ClassRegistrationOf<LevelGameManager>(),
                                   ClassRegistrationOf<TagManager>(), ClassRegistrationOf<TestTimeManager>()});
        RunClassRegistrations();
        BuildManagerClassIDTable();

        m_Folder = MakeTestDataFolder("zorva-managers");
        ASSERT_FALSE(m_Folder.empty());
    }
    void TearDown() override
    {
        for (Object*& manager : GetManagerTable().managers)
            manager = nullptr;
        DestroyLiveObjects();
        DestroyPersistentManager();
        RemoveTestDataFolder(m_Folder);
        CleanupObjectModule();
    }

    // "mainData" with the tag manager at path ID 1 and the time manager (fixed timestep 0.005) at 2.
    void WriteMainData()
    {
        SerializedFileWriter writer;
        Object* tags = Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        tags->Reset();
        TestTimeManager* time = static_cast<TestTimeManager*>(
            Object::Produce(TestTimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        time->m_FixedTimestep = 0.005f;
        writer.AddObject(1, *tags, kReadWriteFromSerializedFile);
        writer.AddObject(2, *time, kReadWriteFromSerializedFile);
        DestroySingleObject(tags);
        DestroySingleObject(time);
        ASSERT_TRUE(writer.WriteToFile((m_Folder + "/mainData").c_str()));
    }

    std::string m_Folder;
};

TEST_F(GlobalManagerLoadingTest, GlobalManagersLoadFromMainDataThroughThePersistentManager)
{
    WriteMainData();
    CreatePathNamePersistentManager();
    PersistentManager& manager = *GetPersistentManager();

    ReportCapture reports;
    core::string error;
    ASSERT_TRUE(PlayerLoadGlobalManagers(error, "mainData")) << error.c_str();
    EXPECT_TRUE(error.empty());

    Object* tags = GetManagerFromTable(kTagManagerSlot);
    TestTimeManager* time = static_cast<TestTimeManager*>(GetManagerFromTable(kTimeManagerSlot));
    ASSERT_NE(tags, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(tags->GetInstanceID(), manager.GetInstanceIDFromPath("mainData", 1));
    EXPECT_EQ(time->GetInstanceID(), manager.GetInstanceIDFromPath("mainData", 2));
    EXPECT_TRUE(time->IsPersistent());
    EXPECT_FLOAT_EQ(time->m_FixedTimestep, 0.005f);
    EXPECT_EQ(time->lastAwakeMode, 1);

    // After the global managers, new persistent IDs start above the reserved range and run-time IDs below it.
    EXPECT_EQ(manager.GetInstanceIDFromPath("level0", 1), kReservedLowInstanceIDs + 2);
    EXPECT_EQ(GetRuntimeInstanceIDCounter(), kRuntimeInstanceIDFloor);
}
} // namespace
