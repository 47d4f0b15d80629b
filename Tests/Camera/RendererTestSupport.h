#pragma once
// A drawing test renderer with the renderer component's own transform path (it only supplies its local
// bounds and counts the refreshes), a component that records the renderer's visibility messages, and the
// fixture that brings up the renderer class with its message handlers (and its animation bindings in the
// generic binding cache), the renderer scene, the LOD selection table and the hidden default transform.

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LodSelectionTable.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/ScopedAnimationBindingCache.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class TestBoxRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(TestBoxRenderer, Renderer, 233, false)

  public:
    explicit TestBoxRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Renderer(label, 1, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestBoxRenderer>(); }

    void DrawSubset(int, const VertexChannelMap&) override {}
    void UpdateLocalAABB() override
    {
        ++localBoundsUpdates;
        m_TransformInfo.localAABB = box;
    }
    void UpdateTransformInfo() override
    {
        ++transformUpdates;
        Renderer::UpdateTransformInfo();
    }

    AABB box{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)};
    int localBoundsUpdates = 0;
    int transformUpdates = 0;
};

// Records the messages the renderer sends to its game object.
class VisibilityRecorder : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(VisibilityRecorder, Component, 234, false)

  public:
    explicit VisibilityRecorder(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<VisibilityRecorder>(); }
    uint32_t GetSupportedMessages() override { return messageMask; }
    static void Record(Object* receiver, int messageID, MessageData&)
    {
        static_cast<VisibilityRecorder*>(receiver)->received.push_back(GetMessageName(messageID));
    }

    std::vector<std::string> received;
    uint32_t messageMask = 0; // the kinds it reports to its game object
};

class RendererTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupActiveObjectLists();
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(TestBoxRenderer::kClassID, &TestBoxRenderer::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(VisibilityRecorder::kClassID, &VisibilityRecorder::RegisterClass, nullptr, nullptr,
                             nullptr);
        AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MeshFilter::kClassID, &MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(LODGroup::kClassID, &LODGroup::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
        AddMoreClassRegistrations();
        RunClassRegistrations();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        Renderer::InitializeClass();
        LODGroup::InitializeClass();
        RegisterMessageHandler(VisibilityRecorder::kClassID, kBecameVisible, &VisibilityRecorder::Record);
        RegisterMessageHandler(VisibilityRecorder::kClassID, kBecameInvisible, &VisibilityRecorder::Record);
        InitializeMoreClasses();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        Renderer::PostInitializeClass();
        MakeRendererScene();
    }
    void TearDown() override
    {
        SetManagerInTable(kTagManagerSlot, nullptr);
        DestroyLiveObjects();
        DisposeRendererScene();
        LODGroup::CleanupClass();
        Renderer::CleanupClass();
        ClearRegisteredMessageForwarders();
        DestroyMessageHandlerTable();
        CleanupObjectModule();
    }

    // Made before the renderer class initialises, so its bindings register.
    ScopedAnimationBindingCache bindingCache;

    // Classes a derived fixture registers and initialises besides the renderer's own.
    virtual void AddMoreClassRegistrations() {}
    virtual void InitializeMoreClasses() {}

    // A renderer on its own active game object (with a Transform and a visibility recorder), awake.
    TestBoxRenderer* MakeRenderer(const char* name, GameObject** outOwner = nullptr)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        VisibilityRecorder* recorder = static_cast<VisibilityRecorder*>(
            Object::Produce(VisibilityRecorder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        recorder->Reset();
        owner->AddComponentInternal(recorder);
        TestBoxRenderer* renderer = static_cast<TestBoxRenderer*>(
            Object::Produce(TestBoxRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        if (outOwner != nullptr)
            *outOwner = owner;
        return renderer;
    }
    static VisibilityRecorder& RecorderOf(Renderer& renderer)
    {
        return *static_cast<VisibilityRecorder*>(
            renderer.GetGameObject().FindComponentOfExactClass(VisibilityRecorder::kClassID));
    }
};
