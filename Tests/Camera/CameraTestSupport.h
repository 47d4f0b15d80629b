#pragma once
// The cameras' test scene: the object module with the scene classes, Behaviour and Camera, a render manager
// with a 1024 x 768 window, a recording render stand-in and a target-texture stand-in that knows the render
// textures a test describes.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStandIns.h"
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <map>

class DescribedTargetTextures : public CameraTargetTextureStandIn
{
  public:
    std::map<int, CameraTargetTextureInfo> textures;
    bool Describe(int instanceID, CameraTargetTextureInfo& out) override
    {
        auto it = textures.find(instanceID);
        if (it == textures.end())
            return false;
        out = it->second;
        return true;
    }
};

class CameraSceneTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
        RunClassRegistrations();
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        SetCameraRenderStandIn(&renderer);
        SetCameraTargetTextureStandIn(&textures);
    }
    void TearDown() override
    {
        DestroyLiveObjects();
        DisposeRenderManager();
        SetCameraRenderStandIn(nullptr);
        SetCameraTargetTextureStandIn(nullptr);
        SetDisplayCountQuery(nullptr);
        CleanupObjectModule();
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

    CameraRenderStandIn renderer;
    DescribedTargetTextures textures;
};
