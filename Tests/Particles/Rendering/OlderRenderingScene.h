#pragma once
// The world the older particle, line and trail rendering tests draw in: the object model with the scene,
// camera, mesh and older particle classes, the messages as at engine start-up, the renderer scene and the
// render manager over a window of the given size, a time and a delayed-call manager, an active camera on a
// game object of its own, and a recording device whose dynamic buffer keeps every chunk with the matrices
// it was drawn under. StopOlderRenderingScene destroys what a test made and undoes the rest.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tests/Support/TestManagers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// One released and drawn chunk: its layout, its bytes, and the device's matrices at the draw.
struct RecordedChunk
{
    uint32_t channelMask = 0;
    int renderMode = -1;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    std::vector<uint8_t> bytes;
    Matrix4x4f world;
    Matrix4x4f view;
    bool drawn = false;

    template <class Vertex> const Vertex& At(size_t i) const
    {
        return reinterpret_cast<const Vertex*>(bytes.data())[i];
    }
};

class ChunkRecordingVBO : public RecordingDynamicVBO
{
  public:
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        RecordingDynamicVBO::ReleaseChunk(actualVertices, actualIndices);
        RecordedChunk chunk;
        chunk.channelMask = chunkChannelMask;
        chunk.renderMode = chunkRenderMode;
        chunk.vertices = actualVertices;
        chunk.indices = actualIndices;
        const size_t size = static_cast<size_t>(actualVertices) * GetVertexStrideForChannels(chunkChannelMask);
        chunk.bytes.assign(vertexBytes.begin(), vertexBytes.begin() + static_cast<ptrdiff_t>(size));
        chunks.push_back(std::move(chunk));
    }
    void DrawChunk(const VertexChannelMap& channels) override
    {
        RecordingDynamicVBO::DrawChunk(channels);
        if (!chunks.empty())
        {
            chunks.back().world = device->GetWorldMatrix();
            chunks.back().view = device->GetViewMatrix();
            chunks.back().drawn = true;
        }
    }
    GfxDevice* device = nullptr;
    std::vector<RecordedChunk> chunks;
};

class ChunkRecordingDevice : public RecordingGfxDevice
{
  public:
    ChunkRecordingDevice() { recorder.device = this; }
    DynamicVBO& GetDynamicVBO() override { return recorder; }
    ChunkRecordingVBO recorder;
};

inline Camera* StartOlderRenderingScene(float windowWidth, float windowHeight)
{
    CleanupActiveObjectLists();
    InitializeObjectModule();
    AddSceneClassRegistrations();
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TagManager::kClassID, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Mesh::kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TimeManager::kClassID, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(EllipsoidParticleEmitter::kClassID, &EllipsoidParticleEmitter::RegisterClass, nullptr, nullptr,
                         nullptr);
    AddClassRegistration(ParticleRenderer::kClassID, &ParticleRenderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(LineRenderer::kClassID, &LineRenderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(TrailRenderer::kClassID, &TrailRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    MessageHandlerTable& table = CreateMessageHandlerTable();
    NumberMessages(table);
    Renderer::InitializeClass();
    TrailRenderer::InitializeClass();
    BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
    Renderer::PostInitializeClass();
    MakeRendererScene();
    MakeRenderManager();
    GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, windowWidth, windowHeight));
    MakeManager<TimeManager>(kTimeManagerSlot);
    MakeManager<DelayedCallManager>(kDelayedCallManagerSlot);

    GameObject* cameraObject = MakeGameObjectFromCode("Camera");
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    GetRenderManager().SetActiveCamera(camera);
    return camera;
}

inline void StopOlderRenderingScene()
{
    for (Object*& manager : GetManagerTable().managers)
        manager = nullptr;
    DestroyLiveObjects();
    DisposeRenderManager();
    DisposeRendererScene();
    Renderer::CleanupClass();
    ClearRegisteredMessageForwarders();
    DestroyMessageHandlerTable();
    CleanupObjectModule();
}

// A component of the class made from code, reset, configured, then added to the game object.
template <class T, class Configure> T& AddOlderComponent(GameObject& gameObject, const Configure& configure)
{
    auto* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    configure(*component);
    gameObject.AddComponentInternal(component);
    return *component;
}

// A fixture drawing into the recording device: the scene over a 1024 x 768 window, the device installed with an
// identity view, both undone after the test.
class OlderRecordedFrameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Camera = StartOlderRenderingScene(1024.0f, 768.0f);
        SetGfxDevice(&m_Device);
        m_Device.SetViewMatrix(Matrix4x4f());
    }
    void TearDown() override
    {
        StopOlderRenderingScene();
        SetGfxDevice(nullptr);
    }

    ChunkRecordingDevice m_Device;
    Camera* m_Camera = nullptr;
};
