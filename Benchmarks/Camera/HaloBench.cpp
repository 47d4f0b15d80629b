// Halos: HaloManager::RenderHalos for 2,000 halos in front of the camera on the recording device (the chunk,
// the camera-space transform, the fade, the 21 strip vertices per halo, the pass and the draw) against a plain
// loop writing the same 21 vertices per halo into an array, in the same run. The figure of interest is the ratio
// of BM_RenderHalos to BM_HaloFansPlainLoop; the goal is at most 1.5.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kHaloCount = 2000;

void AddHaloClasses()
{
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    AddClassRegistration(LevelGameManager::kClassID, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(HaloManager::kClassID, &HaloManager::RegisterClass, nullptr, nullptr, nullptr);
}

struct HaloScene
{
    CombinerRecordingGfxDevice device;
    ShaderAssetScene assets;
    Camera* camera = nullptr;
    HaloManager* halos = nullptr;
    VisibilityReport report;

    HaloScene()
    {
        SetGfxDevice(&device);
        GetGraphicsCaps().hasFixedFunction = true; // the halo shader is fixed-function, as the devices emulate
        Lumaquill::ShaderLanguage::Initialize();
        assets.Start(&AddHaloClasses);
        assets.MakeShader("Shader \"Hidden/Internal-Halo\" { SubShader { Pass { ZWrite Off Blend One One } } }");
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        GameObject* eye = MakeGameObjectFromCode("Camera");
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        eye->AddComponentInternal(camera);
        eye->Activate();
        GetRenderManager().SetActiveCamera(camera);
        halos =
            static_cast<HaloManager*>(Object::Produce(HaloManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        halos->Reset();
        for (int i = 0; i < kHaloCount; ++i)
        {
            const uint8_t color[4] = {static_cast<uint8_t>(i), 200, 120, 255};
            // A grid 40 wide, from 4 to 24 m ahead: a few near ones fade, none is skipped.
            const Vector3f position(static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40 % 10) - 5.0f,
                                    4.0f + static_cast<float>(i % 20));
            halos->UpdateHalo(halos->AddHalo(), position, color, 1.5f, 1u);
        }
    }
};

HaloScene& Scene()
{
    static HaloScene scene;
    return scene;
}

void BM_RenderHalos(benchmark::State& state)
{
    HaloScene& scene = Scene();
    for (auto _ : state)
    {
        scene.halos->RenderHalos(&scene.report);
        benchmark::ClobberMemory();
    }
    if (scene.device.dynamicVBO.releasedVertices != kHaloCount * HaloManager::kVerticesPerHalo)
        state.SkipWithError("not every halo was written");
    state.SetItemsProcessed(state.iterations() * kHaloCount);
}
BENCHMARK(BM_RenderHalos)->Unit(benchmark::kMicrosecond);

void BM_HaloFansPlainLoop(benchmark::State& state)
{
    HaloScene& scene = Scene();
    std::vector<HaloVertex> out(static_cast<size_t>(kHaloCount) * HaloManager::kVerticesPerHalo);
    const Matrix4x4f& worldToCamera = scene.camera->GetWorldToCameraMatrix();
    for (auto _ : state)
    {
        HaloVertex* at = out.data();
        for (const HaloEntry& entry : scene.halos->GetHalos())
            if (WriteHaloFan(worldToCamera.MultiplyPoint3(entry.position), entry.size, entry.color, at))
                at += HaloManager::kVerticesPerHalo;
        benchmark::DoNotOptimize(at);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHaloCount);
}
BENCHMARK(BM_HaloFansPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
