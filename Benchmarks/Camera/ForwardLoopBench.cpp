// The forward render loop over 2,000 objects lit by a directional and a point light, on the recording device:
// CameraStageRunner::RunStages with the forward path (draw items, light sets, the pass records and their sort,
// the state comparisons, then a base pass per object and an additive pass per object) against the same device
// calls issued by a plain loop in the order the loop drew (the baseline): per draw the ambient colour, the
// per-object vector, the light set-up and the pass where the loop set them, the world matrix and the draw, in
// the same run. The figure of interest is the ratio of BM_ForwardLoop to BM_RecordedDeviceCallsPlainLoop; the
// goal is at most 2.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kObjectCount = 2000;

const char kForwardShader[] =
    "Shader \"Bench/Forward\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } Color (1, 1, 1, 1) } "
    "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One ZWrite Off Color (1, 1, 1, 1) } } }";

// The recording device with the texture combiners the fixed-function passes need, and without the text records
// of the per-draw calls (they would pile up over the iterations and time the test records, not the loop).
class ForwardBenchDevice : public RecordingGfxDevice
{
  public:
    void SetWorldMatrix(const Matrix4x4f& matrix) override { GfxDeviceNull::SetWorldMatrix(matrix); }
    void SetNormalizationAndBackface(int, bool) override {}
    void Clear(uint32_t, const ColorRGBAf&, float, int) override {}
    TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
    {
        return new TextureCombiners(desc);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        delete combiners;
        combiners = nullptr;
    }
    void SetTextureCombiners(TextureCombiners*, const ::PropertySheet*) override {}
};

struct DrawRecord
{
    int object;
    const VertexChannelMap* channels;
};

// A drawable object of the scene: its transform data is set by the scene; drawing records the call.
class ForwardBenchRenderer final : public BaseRenderer
{
  public:
    ForwardBenchRenderer() : BaseRenderer(kRendererKindMesh) {}
    void DrawSubset(int, const VertexChannelMap& channels) override
    {
        if (log != nullptr)
            log->push_back({index, &channels});
        ++draws;
    }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return PPtr<Object>(material); }
    RendererTransformInfo& TransformInfo() { return const_cast<RendererTransformInfo&>(GetTransformInfo()); }

    Material* material = nullptr;
    int index = 0;
    int draws = 0;
    std::vector<DrawRecord>* log = nullptr;
};

struct ForwardScene
{
    ForwardBenchDevice device;
    Camera* camera = nullptr;
    CameraStageRunner* runner = nullptr;
    Material* material = nullptr;
    Shader* shader = nullptr;
    std::vector<Light*> lights;
    std::vector<ForwardBenchRenderer> renderers = std::vector<ForwardBenchRenderer>(kObjectCount);
    VisibilityReport report;
    std::vector<DrawRecord> recorded;
    std::vector<uint8_t> lightSet; // the set every object gets (both lights light every object)
    bool ready = false;

    ForwardScene()
    {
        SetGfxDevice(&device);
        GetGraphicsCaps().hasFixedFunction =
            true; // the bench shader's passes are fixed-function, as the devices emulate
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
        AddClassRegistration(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, nullptr);
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Shader::kClassID, &Shader::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Material::kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        Lumaquill::ShaderLanguage::Initialize();
        Shader::KeepErrorShader(nullptr);
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));

        GameObject* eye = MakeGameObjectFromCode("Camera");
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        camera->StoreClearMode(kClearSolidColor);
        eye->AddComponentInternal(camera);
        eye->Activate();
        runner = CameraStageRunner::Create(*camera);

        shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        if (!shader->SetScriptText(core::string(kForwardShader), false) || shader->GetRuntimeShader() == nullptr)
            return;
        material = Material::CreateWithShader(shader, 0);

        // A sun and a point light whose range covers every object.
        for (int i = 0; i < 2; ++i)
        {
            GameObject* owner = MakeGameObjectFromCode("Light");
            owner->GetTransformPtr()->SetPosition(Vector3f(20.0f, 5.0f, 25.0f));
            Light* light =
                static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            light->Reset();
            owner->AddComponentInternal(light);
            owner->Activate();
            light->SetType(i == 0 ? LightKind::Directional : LightKind::Point);
            light->SetRange(500.0f);
            light->OnTransformChanged();
            lights.push_back(light);
            VisibleLight record;
            record.light = light;
            record.onScreen = true;
            record.cullingMask = 0xFFFFFFFFu;
            record.type = light->GetTypeValue();
            record.screenRect[0] = record.screenRect[1] = 0.0f;
            record.screenRect[2] = record.screenRect[3] = 1.0f;
            report.activeLights.lights.push_back(record);
        }
        report.activeLights.hasMainLight = true;
        report.activeLights.directionalCount = 1;
        report.activeLights.onScreenPointCount = 1;

        // A 40 x 50 grid in front of the camera (it looks down +z from the origin).
        report.lightIndexOffsets.push_back(0);
        for (int i = 0; i < kObjectCount; ++i)
        {
            ForwardBenchRenderer& renderer = renderers[static_cast<size_t>(i)];
            renderer.material = material;
            renderer.index = i;
            const Vector3f centre(static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40) - 25.0f,
                                  10.0f + static_cast<float>(i % 7));
            RendererTransformInfo& info = renderer.TransformInfo();
            info.worldMatrix.SetTranslate(centre);
            info.worldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
            info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
            SeenRenderer seen;
            seen.renderer = &renderer;
            seen.transformInfo = info;
            seen.lodFade = 0.0f;
            report.visibleNodes.push_back(seen);
            report.lightIndices.push_back(0);
            report.lightIndices.push_back(1);
            report.lightIndexOffsets.push_back(static_cast<int>(report.lightIndices.size()));
        }
        LightManager::FindForwardLights(lightSet, report.lightIndices.data(), 2, report.activeLights,
                                        report.visibleNodes[0], false, false, false, 4, false,
                                        ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));

        // One recorded run: what the loop drew, in order.
        for (ForwardBenchRenderer& renderer : renderers)
            renderer.log = &recorded;
        runner->RunStages(1, report, false);
        for (ForwardBenchRenderer& renderer : renderers)
            renderer.log = nullptr;
        ready = recorded.size() == static_cast<size_t>(2 * kObjectCount);
    }
};

ForwardScene& GetForwardScene()
{
    static ForwardScene s_Scene;
    return s_Scene;
}

void BM_ForwardLoop(benchmark::State& state)
{
    ForwardScene& scene = GetForwardScene();
    if (!scene.ready)
    {
        state.SkipWithError("the scene did not draw a base and an additive pass per object");
        return;
    }
    for (auto _ : state)
    {
        scene.runner->RunStages(1, scene.report, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_ForwardLoop)->Unit(benchmark::kMicrosecond);

// The draw items alone (the first step of BM_ForwardLoop: each renderer's material resolved, the sort keys
// copied), to show their share of the loop.
void BM_BuildDrawItemsOnly(benchmark::State& state)
{
    ForwardScene& scene = GetForwardScene();
    if (!scene.ready)
    {
        state.SkipWithError("the scene did not draw a base and an additive pass per object");
        return;
    }
    for (auto _ : state)
    {
        scene.runner->BuildDrawItems(scene.report);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_BuildDrawItemsOnly)->Unit(benchmark::kMicrosecond);

// The recorded draws replayed: each pass change sets the pass and its lights as the loop did (the base pass once
// per state, the additive pass and the point light's scissor once per additive draw), and every draw gets its
// ambient, per-object vector, world matrix and draw call.
void BM_RecordedDeviceCallsPlainLoop(benchmark::State& state)
{
    ForwardScene& scene = GetForwardScene();
    if (!scene.ready)
    {
        state.SkipWithError("the scene did not draw a base and an additive pass per object");
        return;
    }
    GfxDevice& device = scene.device;
    const ForwardLightSet& set = *reinterpret_cast<const ForwardLightSet*>(scene.lightSet.data());
    const VertexChannelMap* baseChannels = scene.recorded.front().channels;
    Light& point = *scene.lights[1];
    const VisibleLight& pointRecord = scene.report.activeLights.lights[1];
    int viewport[4] = {0, 0, 0, 0};
    device.GetViewport(viewport);
    const ColorRGBAf ambient(0.1f, 0.1f, 0.1f, 0.5f);
    for (auto _ : state)
    {
        const VertexChannelMap* current = nullptr;
        for (const DrawRecord& draw : scene.recorded)
        {
            ForwardBenchRenderer& renderer = scene.renderers[static_cast<size_t>(draw.object)];
            device.SetAmbient(ambient);
            ApplyFadeAndScaleVector(device, 0.0f, 1.0f);
            const VertexChannelMap* channels = nullptr;
            if (draw.channels != baseChannels)
            {
                SetupForwardAddLight(device, point, 1.0f);
                SetLightScissorRect(device, pointRecord.screenRect, viewport, false);
                channels = scene.material->SetPassWithShader(1, scene.shader, 0);
                device.SetWorldMatrixWithFlags(renderer.GetTransformInfo().worldMatrix, 0);
                renderer.DrawSubset(0, *draw.channels);
                RestoreScissorState(device, false, viewport);
                current = draw.channels;
                continue;
            }
            else if (current != baseChannels)
            {
                device.SetWorldMatrixWithFlags(Matrix4x4f::identity, 0);
                SetupForwardBaseLights(device, set);
                channels = scene.material->SetPassWithShader(0, scene.shader, 0);
            }
            current = draw.channels;
            benchmark::DoNotOptimize(channels);
            device.SetWorldMatrixWithFlags(renderer.GetTransformInfo().worldMatrix, 0);
            renderer.DrawSubset(0, *draw.channels);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_RecordedDeviceCallsPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace
