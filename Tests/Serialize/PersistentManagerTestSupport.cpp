/*
 * Writes serialized files from short object descriptions, logs the awake calls of the test
 * classes, and builds and tears down the surroundings of each test. A described reference is first
 * packed into one negative instance ID, and the conversion installed during writing unpacks it
 * into file ID and path ID. The event list is guarded by a mutex, so a loading thread can record
 * while the test thread reads. SetUp registers the classes before it creates the manager, and
 * TearDown destroys live objects before the manager.
 */
#include "PersistentManagerTestSupport.h"

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestDataFolder.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(TestGameObject)
ZORVA_DEFINE_OBJECT_TRANSFERS(TestComponent)
ZORVA_DEFINE_OBJECT_TRANSFERS(TestRenderSettings)
ZORVA_DEFINE_OBJECT_TRANSFERS(TestMesh)

namespace
{
std::mutex s_LogMutex;
std::vector<LoadEvent> s_Events;
std::thread::id s_MainThread;

// References of fixture objects are written as encoded instance IDs that the writing conversion below turns
// into (file ID, path ID); they lie far below any run-time ID a test reaches.
constexpr int32_t kEncodedRefBase = -100000000;
// Path IDs must stay within 0 to 65535, because a larger one would spill into the file ID when the
// code is divided again.
constexpr int32_t kEncodedFileStride = 65536;

// File ID 1 with path ID 2 gives the code 65538 and so the instance ID -100065538.
int32_t EncodeRef(int32_t fileID, int32_t pathID)
{
    return kEncodedRefBase - (fileID * kEncodedFileStride + pathID);
}

// Undoes EncodeRef: -100065538 gives back the code 65538, whose quotient by the stride is file ID
// 1 and whose remainder is path ID 2.
FileObjectRef DecodeRef(int32_t instanceID)
{
    const int32_t code = kEncodedRefBase - instanceID;
    return FileObjectRef{code / kEncodedFileStride, code % kEncodedFileStride};
}

// Fills the reading half of the conversion pair while fixtures are written; it answers the null
// reference for any input.
int32_t NoReadConversion(int32_t, int32_t)
{
    return 0;
}
} // namespace

std::function<void(Object&, int32_t)> LoadEventLog::offThreadHook;

void LoadEventLog::Record(const Object& object, int32_t value, const char* what, int mode)
{
    std::lock_guard<std::mutex> lock(s_LogMutex);
    s_Events.push_back(
        LoadEvent{object.GetInstanceID(), value, what, mode, std::this_thread::get_id() == s_MainThread});
}

std::vector<LoadEvent> LoadEventLog::Events()
{
    // The copy is made under the lock, so a caller can walk the result while another thread goes
    // on recording.
    std::lock_guard<std::mutex> lock(s_LogMutex);
    return s_Events;
}

std::vector<int32_t> LoadEventLog::AwakeValues()
{
    std::lock_guard<std::mutex> lock(s_LogMutex);
    std::vector<int32_t> values;
    for (const LoadEvent& event : s_Events)
        if (event.what == "awake")
            values.push_back(event.value);
    return values;
}

void LoadEventLog::Clear()
{
    std::lock_guard<std::mutex> lock(s_LogMutex);
    s_Events.clear();
}

void LoadEventLog::SetMainThread(std::thread::id id)
{
    s_MainThread = id;
}

void RegisterLoadTestClasses()
{
    AddTestClassRegistrations({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                               ClassRegistrationOf<TestGameObject>(), ClassRegistrationOf<TestComponent>(),
                               ClassRegistrationOf<TestTransform>(), ClassRegistrationOf<TestRigidbody>(),
                               ClassRegistrationOf<TestScript>(), ClassRegistrationOf<TestManager>(),
                               ClassRegistrationOf<TestRenderSettings>(), ClassRegistrationOf<TestMesh>()});
    RunClassRegistrations();
}

RecordedFields* FieldsOf(Object* object)
{
    // Object and RecordedFields are unrelated bases of the test classes, so only a dynamic cast
    // can cross from one to the other.
    return dynamic_cast<RecordedFields*>(object);
}

SerializationBuffer WriteFixtureBytes(const std::vector<FixtureObject>& objects,
                                      const std::vector<std::string>& externals,
                                      const SerializedFileWriteSettings& settings)
{
    // While writing, references convert through the encoding above; the manager's own conversion (when one
    // exists) is put back afterwards.
    SetPersistentPointerConversion(&NoReadConversion, &DecodeRef);
    SerializedFileWriter writer(settings);
    for (const FixtureObject& fixture : objects)
    {
        Object* object = Object::Produce(fixture.classID, 0, kMemBaseObject, kCreateObjectDefault);
        // A class that cannot be produced is left out, and the file then has no entry for that
        // path ID.
        if (object == nullptr)
            continue;
        RecordedFields* fields = FieldsOf(object);
        fields->m_Value = fixture.value;
        // Only (0, 0) becomes the null ID. A link such as (3, 0) is still encoded, as -100196608,
        // so that a test can store a file ID without a path ID.
        fields->m_Link.SetInstanceID(
            fixture.linkPathID == 0 && fixture.linkFileID == 0 ? 0 : EncodeRef(fixture.linkFileID, fixture.linkPathID));
        if (TestMesh* mesh = dynamic_cast<TestMesh*>(object))
            for (size_t i = 0; i < fixture.dataCount; ++i)
                mesh->m_Data.push_back(static_cast<float>(i) * 0.5f);
        SerializationBuffer bytes;
        WriteObjectToVector(*object, bytes, kReadWriteFromSerializedFile);
        writer.AddObjectData(fixture.pathID, fixture.classID, bytes.data(), bytes.size(), -1, fixture.destroyed);
        DestroySingleObject(object);
    }
    for (const std::string& path : externals)
    {
        ExternalReference reference;
        reference.pathName = path.c_str();
        writer.AddExternal(reference);
    }
    SerializationBuffer file;
    EXPECT_TRUE(writer.WriteToBuffer(file));
    // Leaving the fixture pair installed would make later reads turn their references into null.
    if (GetPersistentManager() != nullptr)
        SetPersistentPointerConversion(&FileObjectRefToInstanceID, &InstanceIDToFileObjectRef);
    else
        SetPersistentPointerConversion(nullptr, nullptr);
    return file;
}

void PersistentManagerTest::SetUp()
{
    CleanupObjectModule();
    InitializeObjectModule();
    RegisterLoadTestClasses();
    LoadEventLog::Clear();
    LoadEventLog::SetMainThread(std::this_thread::get_id());
    LoadEventLog::offThreadHook = nullptr;

    m_Folder = MakeTestDataFolder("zorva-persistent");
    // A failed assertion returns here, before a manager exists; the test body is then skipped, but
    // TearDown still runs.
    ASSERT_FALSE(m_Folder.empty());
    CreatePathNamePersistentManager();
}

void PersistentManagerTest::TearDown()
{
    // The hook may have captured locals of the test body, which are gone by now.
    LoadEventLog::offThreadHook = nullptr;
    // Live objects first (persistent ones leave the manager as they go), then the manager with whatever is
    // still queued.
    DestroyLiveObjects();
    DestroyPersistentManager();
    RemoveTestDataFolder(m_Folder);
    CleanupObjectModule();
}

void PersistentManagerTest::WriteFile(const std::string& pathName, const std::vector<FixtureObject>& objects,
                                      const std::vector<std::string>& externals)
{
    const SerializationBuffer bytes = WriteFixtureBytes(objects, externals);
    FILE* file = std::fopen(PathOf(pathName).c_str(), "wb");
    // The assertion leaves only this helper; the calling test carries on after it.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
