#pragma once
// Shared pieces of the object-model tests: a report capture, a persistent-manager double, a fixture that
// starts every test from a fresh object module, and small test classes with IDs no engine class uses.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class ObjectReportCapture
{
  public:
    ObjectReportCapture();
    ~ObjectReportCapture();
    ObjectReportCapture(const ObjectReportCapture&) = delete;
    ObjectReportCapture& operator=(const ObjectReportCapture&) = delete;

    const std::vector<std::string>& Messages() const { return m_Messages; }

  private:
    static void OnLog(const char* message, const char* stackTrace, LogType type);
    std::vector<std::string> m_Messages;
};

// Records every call; answers from a table of loadable objects.
class PersistentManagerDouble : public IPersistentManagerServices
{
  public:
    Object* GetOrLoadObject(int instanceID) override
    {
        loadCalls.push_back(instanceID);
        auto found = loadable.find(instanceID);
        return found != loadable.end() ? found->second : nullptr;
    }
    Object* LoadObjectThreadSafe(int instanceID) override
    {
        threadSafeLoadCalls.push_back(instanceID);
        auto found = loadable.find(instanceID);
        return found != loadable.end() ? found->second : nullptr;
    }
    bool IsObjectLoadable(int instanceID) override { return loadable.count(instanceID) != 0; }
    void MakeObjectUnpersistent(int instanceID, int mode) override
    {
        unpersistCalls.push_back(std::make_pair(instanceID, mode));
        if (Object* live = Object::FindLiveObject(instanceID))
            live->SetPersistentFlag(false);
    }

    std::map<int, Object*> loadable;
    std::vector<int> loadCalls;
    std::vector<int> threadSafeLoadCalls;
    std::vector<std::pair<int, int>> unpersistCalls;
};

// Each test starts with an empty map (counter at -10), empty class tables and no registrations.
class ObjectModuleTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Registers EditorExtension, NamedObject and the test classes below, then builds the matrix.
    void RegisterTestClasses();

    PersistentManagerDouble persistentManager;
};

// Test classes. IDs 7, 10 and 14 are unused by the engine.
class TestThing : public EditorExtension
{
    ZORVA_DECLARE_OBJECT_CLASS(TestThing, EditorExtension, 7, false)

  public:
    explicit TestThing(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : EditorExtension(label, mode)
    {
    }
    ~TestThing() override
    {
        if (destructorLog != nullptr)
            destructorLog->push_back("destructor");
    }
    static void RegisterClass() { RegisterObjectClass<TestThing>(); }

    std::vector<std::string>* destructorLog = nullptr;
};

class TestAsset : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(TestAsset, NamedObject, 10, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit TestAsset(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestAsset>(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Target, "m_Target");
        transfer.Transfer(m_Owner, "m_Owner");
    }

    PPtr<Object> m_Target;
    CachedObjectRef<TestThing> m_Owner;
};

// Abstract, registered under the ID the engine gives Renderer, to test abstract production.
class TestAbstractRenderer : public EditorExtension
{
    ZORVA_DECLARE_OBJECT_CLASS(TestAbstractRenderer, EditorExtension, 25, true)

  public:
    explicit TestAbstractRenderer(MemLabelIdentifier label) : EditorExtension(label) {}
    static void RegisterClass() { RegisterObjectClass<TestAbstractRenderer>(); }
};

// Makes a TestThing from code with a run-time ID.
TestThing* MakeThing();
