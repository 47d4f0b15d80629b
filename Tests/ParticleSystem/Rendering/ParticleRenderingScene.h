#pragma once
// The world the particle rendering tests draw in: the object model with the scene, camera, texture, mesh and
// particle classes, the messages as at engine start-up, the renderer scene and the render manager over a
// window of the given size, and an active camera on a game object of its own. StopParticleRenderingScene
// destroys what a test made and undoes the rest.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

inline Camera* StartParticleRenderingScene(float windowWidth, float windowHeight)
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
    AddClassRegistration(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClass, nullptr, nullptr,
                         nullptr);
    RunClassRegistrations();
    MessageHandlerTable& table = CreateMessageHandlerTable();
    NumberMessages(table);
    Renderer::InitializeClass();
    ParticleSystemRenderer::InitializeClass();
    BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
    Renderer::PostInitializeClass();
    MakeRendererScene();
    MakeRenderManager();
    GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, windowWidth, windowHeight));

    GameObject* cameraObject = MakeGameObjectFromCode("Camera");
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    GetRenderManager().SetActiveCamera(camera);
    return camera;
}

inline void StopParticleRenderingScene()
{
    DestroyLiveObjects();
    DisposeRenderManager();
    DisposeRendererScene();
    Renderer::CleanupClass();
    ClearRegisteredMessageForwarders();
    DestroyMessageHandlerTable();
    CleanupObjectModule();
}
