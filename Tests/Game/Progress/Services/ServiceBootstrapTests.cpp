// The service bootstrap of level 0 as built, through the real player loop; the system version and the pose
// records.

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/OsVersion.h"
#include "Game/Progress/StorageService.h"
#include "Game/Progress/TransformPose.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Tests/Game/Progress/Services/ServicesTestSupport.h"

namespace
{
// Adds views of the scene to the service fixture: the names below a transform, the number of live
// components of a type, and a level change carried through to its end.
class ServiceBootstrapTest : public ServicesTest
{
  protected:
    // The names come in child order, so comparing two lists also compares the order of the
    // children.
    static std::vector<std::string> ChildNames(ZorvaEngine::Transform* transform)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            names.push_back(NameOf(transform->GetChild(i)->get_gameObject()));
        return names;
    }
    template <class T> static int32_t CountLive()
    {
        // The search may return null instead of an empty array; both count as zero.
        scripthost::ManagedArray* found = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<T>());
        return found != nullptr ? found->GetLength() : 0;
    }
    void LoadLevel(int32_t index)
    {
        ZorvaEngine::Application::LoadLevel(index);
        // The load works through the background queue, so the queue is drained first and the two
        // short frames then let the player loop finish the change.
        GetBackgroundLoadQueue().WaitUntilIdle();
        Frame(0.001);
        Frame(0.001);
    }
};
} // namespace

TEST_F(ServiceBootstrapTest, TheClonesBearTheirPrefabsNamesSitUnderItAndSurviveLevelChanges)
{
    Frame(0.001);
    ServiceBootstrap* bootstrap = ServiceBootstrap::Instance;
    ASSERT_TRUE(IsLive(bootstrap));
    EXPECT_EQ(NameOf(bootstrap->get_gameObject()), "ServiceBootstrap");
    ZorvaEngine::Transform* root = bootstrap->get_transform();
    // The order matters as well as the names: the look-ups by child index below rely on it. Names
    // equal to the prefabs' show that no clone suffix is left.
    const std::vector<std::string> expected = {"GameStateStore",         "NetworkTime",     "StorageService",
                                               "AnalyticsService",       "AdRewardHandler", "SocialManager",
                                               "SocialProgressReporters"};
    EXPECT_EQ(ChildNames(root), expected);
    EXPECT_TRUE(IsLive(root->GetChild(0)->get_gameObject()->GetComponent<GameStateStore>()));
    EXPECT_TRUE(IsLive(root->GetChild(1)->get_gameObject()->GetComponent<NetworkTime>()));
    auto* storage = root->GetChild(2)->get_gameObject()->GetComponent<DocumentCloudStorageService>();
    ASSERT_TRUE(IsLive(storage));
    // The services are awake and started: the storage service is the active one, the clock ran its exchange.
    EXPECT_EQ(StorageService::Instance, storage);
    ASSERT_TRUE(RunUntil([] { return NetworkTime::IsSynced(); })) << ConsoleText();
    EXPECT_EQ(ConsoleCount("ServiceBootstrap: starting the game's services"), 1u);
    EXPECT_EQ(ConsoleCount("ServiceBootstrap: creating the service set iOS"), 1u);

    LoadLevel(1);
    // Compares the pointers, so a bootstrap rebuilt under the same name would not pass.
    EXPECT_EQ(ServiceBootstrap::Instance, bootstrap);
    EXPECT_TRUE(IsLive(bootstrap));
    EXPECT_EQ(ChildNames(root), expected);
    EXPECT_EQ(StorageService::Instance, storage);

    // The first scene again: its bootstrap finds the services in place and makes no second set.
    LoadLevel(0);
    EXPECT_EQ(ServiceBootstrap::Instance, bootstrap);
    EXPECT_EQ(ChildNames(root), expected);
    // The counts cover the whole scene and not just the children of the root, so a duplicate made
    // elsewhere would be found too.
    EXPECT_EQ(CountLive<ServiceBootstrap>(), 1);
    EXPECT_EQ(CountLive<NetworkTime>(), 1);
    EXPECT_EQ(CountLive<GameStateStore>(), 1);
    EXPECT_EQ(CountLive<DocumentCloudStorageService>(), 1);
    // The start line still stands at one after the second visit to level 0, while the "run
    // already" line has appeared once, so the second bootstrap took the other path.
    EXPECT_EQ(ConsoleCount("ServiceBootstrap: starting the game's services"), 1u);
    EXPECT_EQ(ConsoleCount("ServiceBootstrap: the services run already"), 1u);
    EXPECT_EQ(m_Service.GetSocketsCreated(), 1) << "one clock, one exchange";
}

TEST_F(ServiceBootstrapTest, AnEmptyPrefabEntryIsLoggedAsAnErrorAndSkipped)
{
    Frame(0.001);
    ServiceBootstrap* bootstrap = ServiceBootstrap::Instance;
    ASSERT_TRUE(IsLive(bootstrap));
    ZorvaEngine::GameObject* first = NewObject("First Probe");
    ZorvaEngine::GameObject* gone = NewObject("Gone Probe");
    ZorvaEngine::GameObject* second = NewObject("Second Probe");
    // The array below still gets a non-null pointer to this object although it is destroyed, so a
    // plain null test would not catch the entry.
    ZorvaEngine::Object::DestroyImmediate(gone);
    auto* prefabs =
        scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 4);
    // Keeps the array reachable for the garbage collector while further managed objects are
    // created. The scope takes the address of the local pointer, so the pointer has to outlive it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&prefabs));
    (*prefabs)[0] = nullptr;
    (*prefabs)[1] = first;
    (*prefabs)[2] = gone;
    (*prefabs)[3] = second;
    const size_t errorsBefore = ConsoleCount("ServiceBootstrap: a service prefab entry is empty and was skipped");
    ServicePrefabSet* set = ServicePrefabSet::Create();
    scripthost::RootScope keepSet(reinterpret_cast<scripthost::ManagedObject* const*>(&set));
    set->prefabs = prefabs;
    bootstrap->InstantiateSet(set, flowtext::Str("Probes"));
    // Two more errors: one for the null entry and one for the destroyed object. Neither stops the
    // loop, as the entry after each is still created.
    EXPECT_EQ(ConsoleCount("ServiceBootstrap: a service prefab entry is empty and was skipped"), errorsBefore + 2);
    EXPECT_TRUE(ConsoleHas("ServiceBootstrap: creating the service set Probes"));
    // After the level's seven services.
    const std::vector<std::string> names = ChildNames(bootstrap->get_transform());
    // Seven services and two probes make nine. The probes stand at 7 and 8 in array order, with no
    // gaps for the skipped entries.
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[7], "First Probe");
    EXPECT_EQ(names[8], "Second Probe");
    // A null set and a null array are both accepted and create nothing, so the number of children
    // stays at nine.
    bootstrap->InstantiateSet(nullptr, flowtext::Str("None"));
    bootstrap->InstantiateAll(nullptr);
    EXPECT_EQ(ChildNames(bootstrap->get_transform()).size(), 9u);
}

TEST_F(ServiceBootstrapTest, TheSystemVersionOfTheOperatingSystemText)
{
    struct Case
    {
        const char* version;
        std::array<int32_t, 3> expected;
    };
    // Parts missing from the version text count as 0, so "8.1" gives 8, 1, 0 and an empty version
    // gives three zeros.
    const Case cases[] = {
        {"8.1.2", {8, 1, 2}},
        {"8.1", {8, 1, 0}},
        {"7", {7, 0, 0}},
        {"", {0, 0, 0}},
    };
    DeviceSettings settings = GetDesktopDeviceSettings();
    settings.systemName = "iPhone OS";
    for (const Case& c : cases)
    {
        settings.systemVersion = c.version;
        SetDeviceSettings(&settings);
        // The device information is cached, so without this reset a case could read the version of
        // the case before it.
        ResetDeviceInformationCache();
        EXPECT_EQ(OsVersion::Get(), c.expected) << flowtext::Utf8(ZorvaEngine::SystemInfo::get_operatingSystem());
    }
    // Takes the local settings out of use before they go out of scope; the reset after it keeps
    // the last version text from reaching later tests.
    SetDeviceSettings(nullptr);
    ResetDeviceInformationCache();
}

TEST(OsVersionText, EveryMissingOrUnreadablePartIsZero)
{
    struct Case
    {
        const char* text;
        std::array<int32_t, 3> expected;
    };
    const Case cases[] = {
        {"iPhone OS 6.1.3", {6, 1, 3}},
        {"IPHONE OS 10.3", {10, 3, 0}},
        {"Version 9.0.1 (beta 2)", {9, 0, 1}},
        {"no numbers at all", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"8.", {8, 0, 0}},
        {"99999999999.4.1", {0, 4, 1}},
        {"1.2.3.4", {1, 2, 3}},
        {"OS 5..1", {5, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsVersion::Parse(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(ServiceBootstrapTest, PosesCaptureATransformAndDeepCopiesShareOnlyTheReference)
{
    ZorvaEngine::GameObject* object = NewObject("Posed");
    ZorvaEngine::Transform* transform = object->get_transform();
    transform->set_localPosition(ZorvaEngine::Vector3(1.0f, 2.0f, 3.0f));
    // A quarter turn about the y axis: the sine and cosine of 45 degrees are both about 0.7071,
    // which makes a unit quaternion.
    transform->set_localRotation(ZorvaEngine::Quaternion(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    TransformPose* pose = TransformPose::Create();
    scripthost::RootScope keepPose(reinterpret_cast<scripthost::ManagedObject* const*>(&pose));
    pose->Capture(transform);
    EXPECT_FLOAT_EQ(pose->localPosition.y, 2.0f);
    EXPECT_NEAR(pose->localRotation.y, 0.70710677f, 1e-6f);

    // The second slot is left null on purpose of the check below, which expects the copy to keep
    // the length and the null entry.
    auto* sets = scripthost::NewArrayOf<TransformPoseSet*>(&scripthost::ClassOf<TransformPoseSet>(), 2);
    scripthost::RootScope keepSets(reinterpret_cast<scripthost::ManagedObject* const*>(&sets));
    TransformPoseSet* set = TransformPoseSet::Create();
    (*sets)[0] = set;
    // The set already hangs in the rooted array at this point, so the allocation of its pose array
    // on the next line cannot cost it its life.
    set->reference = object;
    set->poses = scripthost::NewArrayOf<TransformPose*>(&scripthost::ClassOf<TransformPose>(), 1);
    (*set->poses)[0] = pose;

    scripthost::ArrayOf<TransformPoseSet*>* copies = TransformPoseSet::DeepCopy(sets);
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->GetLength(), 2);
    EXPECT_EQ((*copies)[1], nullptr);
    TransformPoseSet* copy = (*copies)[0];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, set);
    // The reference is shared, so both sets name the same object, while the pose array and the
    // poses in it are new.
    EXPECT_EQ(copy->reference, set->reference);
    ASSERT_NE(copy->poses, set->poses);
    ASSERT_EQ(copy->poses->GetLength(), 1);
    TransformPose* copied = (*copy->poses)[0];
    ASSERT_NE(copied, pose);
    EXPECT_FLOAT_EQ(copied->localPosition.z, 3.0f);
    // Changes the original after copying: the copy's z stays at 3 while the original moves to 9,
    // which a shared pose could not show.
    pose->localPosition.z = 9.0f;
    EXPECT_FLOAT_EQ(copied->localPosition.z, 3.0f);
    EXPECT_EQ(TransformPoseSet::DeepCopy(nullptr), nullptr);
}
