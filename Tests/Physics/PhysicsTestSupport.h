#pragma once
// The 3D physics tests' set-up: the object model with the scene and physics classes, the messages as at
// engine start-up, a kit of the test's choice installed as the process kit and started by the physics
// manager's class initialiser, the manager made, reset and awoken in slot 9, and the error reports captured.

#include "Platform/Physics3D/BulletPhysicsKit.h"
#include "Platform/Physics3D/RecordingPhysicsKit.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsClassRegistrations.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A component that stands for a script handling collision messages: its mask is what a script component
// with "OnCollisionStay" (bit 0) or "OnCollisionEnter" (bit 1) reports.
class CollisionMessageProbe : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(CollisionMessageProbe, Component, 232, false)

  public:
    explicit CollisionMessageProbe(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<CollisionMessageProbe>(); }
    uint32_t GetSupportedMessages() override { return mask; }
    uint32_t mask = 0;
};

inline std::vector<std::string>& PhysicsTestErrors()
{
    static std::vector<std::string> errors;
    return errors;
}

template <class Kit> class PhysicsTestBase : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(CollisionMessageProbe::kClassID, &CollisionMessageProbe::RegisterClass, nullptr, nullptr,
                             nullptr);
        // A game object's bounds may come from its mesh filter's mesh.
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MeshFilter::kClassID, &MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
        ProvidePhysicsClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        PhysicsTestErrors().clear();
        SetLogCallback(&CaptureReport, false);
        physkit::SetPhysicsKit(&kit);
        BeforeInitializers();
        // The messages are numbered before the classes register their handlers, as at engine start-up.
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInTable(kPhysicsManagerSlot, manager);
        manager->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        DestroyLiveObjects(Component::kClassID);
        DestroyLiveObjects();
        SetManagerInTable(kPhysicsManagerSlot, nullptr);
        RunClassCleanups();
        DestroyMessageHandlerTable();
        ClearRegisteredMessageForwarders();
        physkit::SetPhysicsKit(nullptr);
        SetLogCallback(nullptr, false);
        ClearProvidedClassRegistrations();
        CleanupObjectModule();
        InitializeObjectModule();
    }
    // What a test scripts into the kit before the physics start.
    virtual void BeforeInitializers() {}

    static void CaptureReport(const char* message, const char*, LogType type)
    {
        if (type == kLogTypeError)
            PhysicsTestErrors().push_back(message);
    }
    static bool Reported(const std::string& message)
    {
        const std::vector<std::string>& errors = PhysicsTestErrors();
        return std::find(errors.begin(), errors.end(), message) != errors.end();
    }

    template <class T> T* AddCollider(GameObject& gameObject)
    {
        T* collider = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        collider->Reset();
        gameObject.AddComponentInternal(collider);
        return collider;
    }
    // A static box collider of the size on its own game object at the position.
    BoxCollider* MakeBox(const char* name, Vector3f position, Vector3f size = Vector3f(1.0f, 1.0f, 1.0f))
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        gameObject->GetTransformPtr()->SetPosition(position);
        BoxCollider* box = AddCollider<BoxCollider>(*gameObject);
        box->SetSize(size);
        return box;
    }
    PhysicMaterial* MakeMaterial(const char* name = "material")
    {
        auto* material = static_cast<PhysicMaterial*>(
            Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetName(name);
        return material;
    }

    Kit kit;
    PhysicsManager* manager = nullptr;
};

using PhysicsKits = ::testing::Types<physkit::RecordingPhysicsKit, physkit::BulletPhysicsKit>;
