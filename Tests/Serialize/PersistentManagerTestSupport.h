#pragma once
// Shared pieces of the persistent-manager, awake-queue and threaded-loading tests: small object classes that
// stand for the engine's bucket classes and record every awake, a fixture with a fresh object module, a
// persistent manager and a data folder of its own, and a writer of fixture files whose references are given
// as (file ID, path ID).

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ReportCapture.h"

// One recorded awake: which object (its m_Value), which operation, the mode, and whether it ran on the
// thread that set the fixture up.
struct LoadEvent
{
    int32_t instanceID;
    int32_t value;
    std::string what; // "awake" or "offthread"
    int mode;         // -1 for the off-thread awake
    bool onMainThread;
};

class LoadEventLog
{
  public:
    static void Record(const Object& object, int32_t value, const char* what, int mode);
    static std::vector<LoadEvent> Events();
    // The values of the awake events (not the off-thread ones), in order.
    static std::vector<int32_t> AwakeValues();
    static void Clear();
    static void SetMainThread(std::thread::id id);
    // Called from every off-thread awake with the object's value (tests use it to read references or to
    // hold the loading thread at a known point).
    static std::function<void(Object&, int32_t)> offThreadHook;
};

// The fields every test class serializes after its parent's: a label value and one reference.
struct RecordedFields
{
    virtual ~RecordedFields() = default;
    int32_t m_Value = 0;
    PPtr<Object> m_Link;
};

template <class Base> class LoadRecorded : public Base, public RecordedFields
{
  public:
    using Base::Base;
    void AwakeAfterLoad(int awakeMode) override { LoadEventLog::Record(*this, m_Value, "awake", awakeMode); }
    void AwakeAfterLoadOffThread() override
    {
        LoadEventLog::Record(*this, m_Value, "offthread", -1);
        if (LoadEventLog::offThreadHook)
            LoadEventLog::offThreadHook(*this, m_Value);
    }

  protected:
    template <class TransferFunction> void TransferRecordedFields(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Link, "m_Link");
    }
};

// Game object (1), component base (2), transform (4), rigid body (54), script component (114), manager base
// (9, abstract), a level manager (104), a mesh asset (43). Only these classes exist in the test process.
class TestGameObject : public LoadRecorded<EditorExtension>
{
    ZORVA_DECLARE_OBJECT_CLASS(TestGameObject, EditorExtension, 1, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using LoadRecorded<EditorExtension>::LoadRecorded;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferRecordedFields(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<TestGameObject>(); }
};

class TestComponent : public LoadRecorded<EditorExtension>
{
    ZORVA_DECLARE_OBJECT_CLASS(TestComponent, EditorExtension, 2, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using LoadRecorded<EditorExtension>::LoadRecorded;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferRecordedFields(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<TestComponent>(); }
};

class TestTransform : public TestComponent
{
    ZORVA_DECLARE_OBJECT_CLASS(TestTransform, TestComponent, 4, false)

  public:
    using TestComponent::TestComponent;
    static void RegisterClass() { RegisterObjectClass<TestTransform>(); }
};

class TestRigidbody : public TestComponent
{
    ZORVA_DECLARE_OBJECT_CLASS(TestRigidbody, TestComponent, 54, false)

  public:
    using TestComponent::TestComponent;
    static void RegisterClass() { RegisterObjectClass<TestRigidbody>(); }
};

// The script component; its execution order is a field here (the script runtime reads it from the script).
class TestScript : public TestComponent
{
    ZORVA_DECLARE_OBJECT_CLASS(TestScript, TestComponent, 114, false)

  public:
    using TestComponent::TestComponent;
    static void RegisterClass() { RegisterObjectClass<TestScript>(); }
    int executionOrder = 0;
};

class TestManager : public LoadRecorded<Object>
{
    ZORVA_DECLARE_OBJECT_CLASS(TestManager, Object, 9, true)

  public:
    using LoadRecorded<Object>::LoadRecorded;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferRecordedFields(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<TestManager>(); }
};

class TestRenderSettings : public TestManager
{
    ZORVA_DECLARE_OBJECT_CLASS(TestRenderSettings, TestManager, 104, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using TestManager::TestManager;
    static void RegisterClass() { RegisterObjectClass<TestRenderSettings>(); }
};

class TestMesh : public LoadRecorded<NamedObject>
{
    ZORVA_DECLARE_OBJECT_CLASS(TestMesh, NamedObject, 43, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using LoadRecorded<NamedObject>::LoadRecorded;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferRecordedFields(transfer);
        transfer.Transfer(m_Data, "m_Data");
    }
    static void RegisterClass() { RegisterObjectClass<TestMesh>(); }
    core::vector<float> m_Data;
};

// Registers the test classes above (with EditorExtension and NamedObject) and builds the class tables.
void RegisterLoadTestClasses();

// The value and reference of a test object, or null for objects of other classes.
RecordedFields* FieldsOf(Object* object);

// One object of a fixture file.
struct FixtureObject
{
    int32_t pathID = 0;
    int classID = TestMesh::kClassID;
    int32_t value = 0;
    int32_t linkFileID = 0; // the reference, as stored: 0 is the file itself, n its n-th external
    int32_t linkPathID = 0;
    size_t dataCount = 0; // floats in a mesh's m_Data
    bool destroyed = false;
};

// Writes the objects (and the external path names, in order) through SerializedFileWriter.
SerializationBuffer WriteFixtureBytes(const std::vector<FixtureObject>& objects,
                                      const std::vector<std::string>& externals = {},
                                      const SerializedFileWriteSettings& settings = SerializedFileWriteSettings());

// Each test starts with a fresh object module, the test classes, a data folder of its own as the current
// directory, and a new persistent manager.
class PersistentManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a fixture file into the data folder under the path name.
    void WriteFile(const std::string& pathName, const std::vector<FixtureObject>& objects,
                   const std::vector<std::string>& externals = {});
    std::string PathOf(const std::string& pathName) const { return m_Folder + "/" + pathName; }

    PersistentManager& Manager() { return *GetPersistentManager(); }
    int32_t IDOf(const std::string& pathName, int32_t pathID)
    {
        return Manager().GetInstanceIDFromPath(pathName.c_str(), pathID);
    }
    // The live object of an ID (no loading).
    static Object* Live(int32_t instanceID) { return Object::FindLiveObject(instanceID); }

    std::string m_Folder;
    ReportCapture m_Reports;
};
