#pragma once
// Shared pieces of the scene tests: a fixture with a fresh object module, the scene classes registered, a
// message table in which a recording test component handles the scene messages, a report capture and
// helpers that build hierarchies from code.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/PersistentManagerServices.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class SceneReportCapture
{
  public:
    SceneReportCapture();
    ~SceneReportCapture();
    std::vector<std::string> messages;
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
};

// Records messages, awake modes and deactivate calls into a log shared by the test.
class RecordingComponent : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(RecordingComponent, Component, 7, false)

  public:
    explicit RecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    static void RegisterClass() { RegisterObjectClass<RecordingComponent>(); }

    std::string tag;
    // Runs after a message was recorded, with the message's name.
    std::function<void(const std::string&)> onMessage;
    static std::vector<std::string>* log;
};

// Test persistent manager: answers from a table of loadable objects.
class ScenePersistentManagerDouble : public IPersistentManagerServices
{
  public:
    Object* GetOrLoadObject(int instanceID) override
    {
        auto found = loadable.find(instanceID);
        return found != loadable.end() ? found->second : nullptr;
    }
    Object* LoadObjectThreadSafe(int instanceID) override { return GetOrLoadObject(instanceID); }
    bool IsObjectLoadable(int instanceID) override { return loadable.count(instanceID) != 0; }
    void MakeObjectUnpersistent(int, int) override {}
    std::map<int, Object*> loadable;
};

class SceneTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    // Further classes a test suite needs, added before the registrations run.
    virtual void RegisterExtraClasses() {}

    // A game object from code with a Transform, optionally under a parent, active when asked.
    GameObject* MakeObject(const char* name, Transform* parent = nullptr, bool active = true);
    RecordingComponent* AddRecorder(GameObject* gameObject, const char* tag);
    Transform* MakeTransformOnly(GameObject* owner);

    ScenePersistentManagerDouble persistentManager;
    std::vector<std::string> log;
};
