#pragma once
// CameraStageRunner: one per camera. After the camera has culled, its render step hands the VisibilityReport
// to RunStages, which turns the visible nodes into draw items (one per renderer material), splits them at
// queue 2500 into an opaque and a transparent list and runs the camera's rendering path on each, with the
// skybox and the opaque-stage image effects in between. Also here: the shader-replacement renderer (visible
// nodes or draw items drawn with another shader, matched by a tag such as "RenderType"), the depth and
// depth-normals passes for objects drawn outside the deferred path, the per-object LOD-fade set-up and the
// custom-property application.
//
// The paths draw through their render loops: forward (ForwardRenderLoop.h), vertex-lit (VertexLitRenderLoop.h)
// and deferred lighting (PrepassRenderLoop.h, whose objects without deferred passes go to the forward loop).

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/EffectChain.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

#include <cstdint>

class Camera;
class GfxDevice;
struct PrepassStageStats;
class Material;
class RenderTexture;
class Shader;

// Render-queue boundaries.
constexpr int kOpaqueQueueEnd = 2501; // queues up to 2500 are opaque
constexpr int kTransparentQueueEnd = 5000;

struct DrawItem
{
    Material* material = nullptr;
    int16_t queue = 0;
    uint16_t subsetIndex = 0;
    int16_t subshaderIndex = -1; // -1: no replacement shader; else the replacement's subshader
    uint16_t materialSlot = 0;
    uint16_t lightmapIndex = 0;
    int32_t staticBatchKey = 0;
    float sortDistance = 0.0f;
    float viewDepth = 0.0f; // positive in front of the camera
    const SeenRenderer* visibleNode = nullptr;
    Shader* shader = nullptr; // the replacement shader when one is in force, else the material's
    uint32_t sortKey = 0;     // sorting-layer value in the low half, sorting order in the high half
};

struct SwapShaderItem
{
    float sortDistance = 0.0f;
    int32_t subshaderIndex = 0;
    Material* material = nullptr;
    const SeenRenderer* visibleNode = nullptr;
    Shader* replacementShader = nullptr;
    int32_t materialSlot = 0;
    uint32_t sortKey = 0;
};

class CameraStageRunner
{
  public:
    static CameraStageRunner* Create(Camera& camera);
    static void Destroy(CameraStageRunner* runner);

    // Renders one culled camera with the rendering path (0 vertex-lit, 1 forward, 2 deferred lighting).
    void RunStages(int renderingPath, VisibilityReport& report, bool callerFlag);
    // A temporary render texture to give back to the pool at the end of the camera's render.
    void KeepTempTarget(RenderTexture* texture);
    void ReturnTempTargets();
    // The image-effect stage (opaque-only: the effects between the opaque and the transparent stage).
    void RunEffectChain(RenderTexture* target, bool opaqueOnly);
    // Borrows the chain's intermediates for one camera render (intermediate: the camera needs one even
    // without effects); the texture the camera draws into, or null when it draws straight to its target.
    RenderTexture* PrepareEffectChain(bool intermediate, bool hdr, int samples);
    // While the chain holds its intermediates (from its preparation to its final stage): the texture the
    // camera draws into, the opaque stage's result once its effects ran when `finalTarget` is set; null
    // otherwise.
    RenderTexture* GetEffectCanvas(bool finalTarget) const;
    EffectChain& GetEffectChain() { return m_EffectChain; }

    const dynamic_array<DrawItem>& GetOpaqueItems() const { return m_OpaqueItems; }
    const dynamic_array<DrawItem>& GetTransparentItems() const { return m_TransparentItems; }
    int GetKeptTempTargetCount() const { return static_cast<int>(m_TempTargets.size()); }
    const VisibilityReport* GetVisibilityReport() const { return m_Report; }
    bool SortsByViewDepth() const { return m_SortByViewDepth != 0; }
    int GetQueueStart() const { return m_QueueStart; }
    int GetQueueEnd() const { return m_QueueEnd; }
    Camera& GetCamera() const { return m_Camera; }
    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    bool GetCallerFlag() const { return m_CallerFlag != 0; }

    // Where the deferred path reports what it did (tests; null: nowhere).
    void SetPrepassStats(PrepassStageStats* stats) { m_PrepassStats = stats; }

    // Fills both lists from the report (the first half of RunStages; benchmarks and tests call it alone).
    void BuildDrawItems(VisibilityReport& report);

  private:
    explicit CameraStageRunner(Camera& camera);

    Camera& m_Camera;
    VisibilityReport* m_Report = nullptr;
    const CameraShadowScope* m_ShadowScope = nullptr;
    Matrix4x4f m_WorldToCamera = Matrix4x4f::identity;
    Rectf m_Viewport;
    Vector3f m_CameraPosition{0.0f, 0.0f, 0.0f};
    uint8_t m_SortByViewDepth = 0;
    uint8_t m_CallerFlag = 0;
    uint8_t m_HasReplacementShader = 0;
    int32_t m_QueueStart = 0;
    int32_t m_QueueEnd = kOpaqueQueueEnd;
    dynamic_array<DrawItem> m_OpaqueItems{kMemDynamicArray};
    dynamic_array<DrawItem> m_TransparentItems{kMemDynamicArray};
    // Room for 8 temporaries per render is reserved; more grow the list rather than overrun it.
    dynamic_array<RenderTexture*> m_TempTargets{kMemDynamicArray};
    EffectChain m_EffectChain;
    uint8_t m_EffectIntermediate = 0;
    uint8_t m_EffectHDR = 0;
    PrepassStageStats* m_PrepassStats = nullptr;
};

// The visible nodes drawn with the replacement shader, subshaders matched by the tag (empty: no tag).
void DrawNodesWithSwapShader(const dynamic_array<SeenRenderer>& nodes, Shader* replacement, const core::string& tag);
// The same over draw items.
void DrawItemsWithSwapShader(const dynamic_array<DrawItem>& items, Shader* replacement, const core::string& tag);
// The per-object vector (0, 0, LOD fade, inverse scale) and ENABLE_LOD_FADE unless the fade is exactly 0.999.
void ApplyFadeAndScaleVector(GfxDevice& device, float lodFade, float inverseScale);
// The renderer's property-block values the subshader reads per renderer, set on the shared material.
void CopyBlockValuesToMaterial(BaseRenderer& renderer, Material& material, Shader& shader, int subshaderIndex);
// The tag value of the shader's active subshader and the first subshader of the replacement with the same
// value; false when either is missing.
bool MatchReplacementSubShader(Shader& shader, Shader& replacement, int32_t tag, int& outSubShader);
