#pragma once
// The cameras' test scene: the object module with the scene classes, Behaviour, Camera and the render-texture
// classes, a render manager with a 1024 x 768 window and a recording frame trace.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <map>

class CameraSceneTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        SetCameraFrameTrace(&renderer);
    }
    void TearDown() override
    {
        DestroyLiveObjects();
        DisposeRenderManager();
        SetCameraFrameTrace(nullptr);
        SetDisplayCountQuery(nullptr);
        CleanupObjectModule();
    }

    // A render texture of that size (not created: no surfaces yet).
    static RenderTexture* MakeRenderTexture(int width, int height)
    {
        RenderTexture* texture =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->AwakeAfterLoad(4);
        return texture;
    }

    // A camera on an active game object of that name, enabled and added to the managers unless told not to.
    Camera* MakeCamera(const char* name, float depth = 0.0f, bool enabled = true)
    {
        GameObject* gameObject = GameObject::CreateFromCode(name);
        Transform* transform =
            static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        transform->Reset();
        gameObject->AddComponentInternal(transform);
        Camera* camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        camera->SetDepth(depth);
        if (!enabled)
            camera->SetEnabled(false);
        gameObject->AddComponentInternal(camera);
        gameObject->Activate();
        return camera;
    }

    // The cameras' instance IDs of a render-manager list, in order.
    static std::vector<int> IDs(const RenderManager::CameraList& list)
    {
        std::vector<int> ids;
        for (const PPtr<Camera>& entry : list)
            ids.push_back(entry.GetInstanceID());
        return ids;
    }

    CameraFrameTrace renderer;
};
