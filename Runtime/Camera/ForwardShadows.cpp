/*
 * Produces the shadow texture of one light slot and publishes the values that receivers sample it
 * with. DrawShadowMapForSlot draws the map; for a light of type 1 on a device with screen-space
 * shadows it hands the map to CollectScreenShadowsForward, which redraws the receivers into a
 * screen-sized texture and may pass that on to SoftenCollectedShadows. Temporaries change owner
 * along this chain: a step that replaces its input gives it back to the pool, so a caller must go
 * on with the returned pointer only. Shader inputs travel through shared device parameters,
 * keywords and global properties, so they have to be set before the draws that read them.
 */
#include "Runtime/Camera/ForwardShadows.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
// Consecutive pairs are x, y offsets: pair k sits at entries 2k and 2k+1. They are unscaled here;
// the blur multiplies them by its radius and the texel size.
const float kBlurKernel[16] = {-0.95715201f, -0.38779801f, -0.79900599f, 0.95336801f,  0.94085598f, 0.72624803f,
                               0.59922999f,  -0.88109982f, -0.28824800f, -0.85552537f, 0.038728f,   0.89007199f,
                               0.95410001f,  -0.13028400f, -0.45542800f, 0.31717801f};

void SetBuiltinVector(const char* name, const Vector4f& value)
{
    // A name the built-in table does not know is skipped silently, and the shader then keeps
    // whatever value it had.
    int index = -1;
    if (FindBuiltinVector(name, index))
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(index, value);
}

void SetBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrix(name, index))
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(index, value);
}

Lumaquill::FastPropertyName ShadowMapTextureName()
{
    // Looked up per use: the name registry starts again with every player.
    return Lumaquill::FastPropertyName::Make("_ShadowMapTexture");
}

// The blur materials live for the process; a missing shader is looked up again on the next call.
Material* g_PlainBlur = nullptr;
Material* g_RotatedBlur = nullptr;

// Fills the caller's pointer in place, at most once. With no script mapper or no such shader the
// pointer stays null, so callers must test it.
void EnsureBlurMaterial(Material*& material, const char* shaderName)
{
    if (material != nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader != nullptr)
        material = Material::CreateWithShader(shader, 13);
}
} // namespace

// --- Receivers ----------------------------------------------------------------------------------------------

void SetReceiverShadowParams(Camera& camera, const Light& light, RenderTexture* shadowTexture,
                             const Matrix4x4f& shadowMatrix, bool dualLightmaps)
{
    SetBuiltinMatrix("_World2Shadow", shadowMatrix);
    // With no texture the earlier global binding stays in place, while the matrix and fade values
    // are still replaced.
    if (shadowTexture != nullptr)
        shadowTexture->SetGlobalShaderProperty(ShadowMapTextureName());
    if (light.GetType() == LightKind::Point)
    {
        // Position in xyz and the reciprocal of the range in w: a range of 10 gives 0.1.
        const Vector3f& p = light.GetWorldPosition();
        SetBuiltinVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / light.GetRange()));
    }
    Vector4f data;
    Vector4f centre;
    ComputeShadowFadeVectors(camera, light.GetShadows().m_Strength, data, centre);
    SetBuiltinVector("zorva_LightmapFade", data);
    // With dual lightmaps the last two components are zeroed for _LightShadowData only;
    // zorva_LightmapFade above keeps all four.
    SetBuiltinVector("_LightShadowData", dualLightmaps ? Vector4f(data.x, data.y, 0.0f, 0.0f) : data);
    SetBuiltinVector("zorva_ShadowFadeCenterAndType", centre);
    if (shadowTexture != nullptr)
    {
        // Half a texel each way, giving four sample points around the centre: a map 1024 wide has
        // h = 0.5 / 1024, about 0.00049. The lower bound of 1 avoids a division by zero.
        const float h = 0.5f / static_cast<float>(std::max(shadowTexture->GetWidth(), 1));
        const float v = 0.5f / static_cast<float>(std::max(shadowTexture->GetHeight(), 1));
        SetBuiltinVector("_ShadowOffsets0", Vector4f(-h, -v, 0.0f, 0.0f));
        SetBuiltinVector("_ShadowOffsets1", Vector4f(h, -v, 0.0f, 0.0f));
        SetBuiltinVector("_ShadowOffsets2", Vector4f(-h, v, 0.0f, 0.0f));
        SetBuiltinVector("_ShadowOffsets3", Vector4f(h, v, 0.0f, 0.0f));
    }
}

bool DrawShadowMapForSlot(CameraStageRunner& runner, const ShadowReceiverSet& receivers, LightShadowSlot& slot,
                          const CameraShadowScope& scope, bool softShadows, bool dualLightmaps, bool clearCamera)
{
    const Light& light = *slot.light->light;
    const int type = light.GetTypeValue();
    const int shadowType = light.GetShadows().m_Type;
    // Keywords are global state, so this light's variants are chosen before its map is drawn.
    ChooseShadowVariantKeywords(type, shadowType, false, softShadows);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(runner.GetWorldToCamera());

    // The scope is const, so the map is drawn with a copy. The split distances and spheres are
    // then read back from that copy into the slot, to match the map just drawn.
    CameraShadowScope copy = scope;
    slot.map = DrawLightShadowTexture(copy, *slot.light, slot.receiverBounds, slot.matrices);
    std::copy(copy.splitDistances, copy.splitDistances + 5, slot.splitDistances);
    std::copy(copy.splitSpheres, copy.splitSpheres + 4, slot.splitSpheres);
    if (GetGraphicsCaps().hasScreenSpaceShadows && slot.map != nullptr && type == 1)
    {
        ChooseShadowVariantKeywords(type, shadowType, false, softShadows);
        // Overwriting slot.map loses nothing, because the collector releases the map it is given.
        // It may answer null, and then this method returns false.
        slot.map = CollectScreenShadowsForward(runner, receivers, slot.map, light, slot.matrices, copy, softShadows,
                                               dualLightmaps, clearCamera);
    }
    else
        ClearShadowVariantKeywords();
    return slot.map != nullptr;
}

// --- Screen-space collection --------------------------------------------------------------------------------

uint32_t QuantiseCollectorDepth(const Matrix4x4f& worldToClip, const Vector3f& point)
{
    const Vector4f clip = worldToClip.MultiplyPoint4(point);
    // Behind the camera w is negative and z / w would land beyond the far plane: such a receiver sorts first.
    float depth = clip.w > 0.0f ? clip.z / clip.w : 0.0f;
    // Written as a negated comparison so that a NaN, which fails every comparison, becomes 0 along
    // with the negative depths.
    if (!(depth >= 0.0f))
        depth = 0.0f;
    // The result must fit 14 bits, or it would spill into the transform kind in the sort key. A
    // depth of 0.5 gives 8191.5, cut to 8191.
    return depth > 1.0f ? 16383u : static_cast<uint32_t>(depth * 16383.0f);
}

bool CollectorDrawBreaksBatch(const CollectorDrawItem& previous, const CollectorDrawItem& next)
{
    // The mask drops the depth bits. Keys 0x00054001 and 0x00054FFF both reduce to 0x00054000 and
    // share a batch, while 0x00058001 differs in transform kind and breaks it.
    return (previous.sortKey & ~0x3FFFu) != (next.sortKey & ~0x3FFFu) || previous.materialHash != next.materialHash;
}

int GatherCollectorDraws(const ShadowReceiverSet& receivers, std::vector<CollectorDrawItem>& out)
{
    out.clear();
    if (receivers.items == nullptr)
        return 0;
    const dynamic_array<DrawItem>& items = *receivers.items;
    for (int index : receivers.receivers)
    {
        const DrawItem& item = items[static_cast<size_t>(index)];
        if (item.shader == nullptr || item.material == nullptr || item.visibleNode == nullptr)
            continue;
        // A negative index means the item names no subshader, so the shader's active one is used.
        // CollectScreenShadowsForward repeats this choice and must agree with it, since the pass
        // was checked for this subshader.
        const int subshader = item.subshaderIndex >= 0 ? item.subshaderIndex : item.shader->ActiveSubShaderSlot();
        if (item.shader->FindCollectorPass(subshader) == nullptr)
            continue;
        BaseRenderer& renderer = *item.visibleNode->renderer;
        const AABB& bounds = renderer.GetWorldAABB();
        // The property sheet is built, where missing, before the material is asked for its state
        // key below.
        if (item.material->GetPropertySheetIfBuilt() == nullptr)
            item.material->BuildProperties();
        CollectorDrawItem draw;
        // Mesh key 5, transform kind 1 and depth 0.5 give 0x50000 | 0x4000 | 0x1FFF = 0x55FFF.
        draw.sortKey = (renderer.GetMeshKey() & 0xFFFFu) << 16 |
                       (renderer.GetTransformInfo().transformType & 3u) << 14 |
                       QuantiseCollectorDepth(receivers.worldToClip, bounds.m_Center);
        draw.materialHash = item.material->GetStateKey();
        draw.drawItemIndex = static_cast<uint32_t>(index);
        out.push_back(draw);
    }
    // Material comes first, then mesh and transform kind, so draws that can share a pass lie next
    // to each other; within such a run the depth bits order them front to back.
    // CollectorDrawBreaksBatch compares neighbours only and relies on this.
    std::sort(out.begin(), out.end(),
              [](const CollectorDrawItem& a, const CollectorDrawItem& b)
              {
                  if (a.materialHash != b.materialHash)
                      return a.materialHash < b.materialHash;
                  return a.sortKey < b.sortKey;
              });
    return static_cast<int>(out.size());
}

// Takes over shadowMap and releases it on every path, including failure. The result is a pool
// temporary that the caller has to release, or null.
RenderTexture* CollectScreenShadowsForward(CameraStageRunner& runner, const ShadowReceiverSet& receivers,
                                           RenderTexture* shadowMap, const Light& light,
                                           const Matrix4x4f shadowMatrices[4], const CameraShadowScope& cascades,
                                           bool softShadows, bool dualLightmaps, bool clearCamera)
{
    Camera& camera = runner.GetCamera();
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // The camera target's own depth can serve only if it has one and is not multisampled, as the
    // new colour surface has a single sample. Otherwise, also when there is no target texture, the
    // temporary brings its own 24-bit depth.
    const bool reuseDepth =
        target != nullptr && target->GetDepthFormat() != kRTDepthNone && target->GetAntiAliasing() <= 1;
    RenderTexture* screen =
        GetTemporary(-1, -1, reuseDepth ? kRTDepthNone : kRTDepth24, 0, 0u, kTempRTReadWriteDefault, 1);
    if (screen == nullptr)
    {
        ReleaseTemporary(shadowMap);
        return nullptr;
    }
    if (reuseDepth)
    {
        RenderSurfaceHandle color = screen->GetColorSurface();
        RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurface(), screen, 0, 0, 0);
    }
    else
        RenderTexture::SetActive(screen);
    // Borrowed depth already holds the camera's contents, so it is kept unless the camera is to be
    // cleared. In the other cases depth is wiped together with the colour.
    if (reuseDepth && !clearCamera)
        device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f), 1.0f, 0);
    else
        device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f), 1.0f, 0);

    camera.PrepareDeviceForView(0);
    SetReceiverShadowParams(camera, light, shadowMap, shadowMatrices[0], dualLightmaps);
    PublishCascadeShaderValues(shadowMatrices, cascades.splitDistances, cascades.splitSpheres);
    SetShaderColorAndTexture(device, light, 1.0f);
    device.SetViewMatrix(runner.GetWorldToCamera());
    device.SetInverseScale(1.0f);

    std::vector<CollectorDrawItem> draws;
    GatherCollectorDraws(receivers, draws);
    BatchRenderer batcher(device);
    const VertexChannelMap* channels = nullptr;
    uint32_t previousBlock = 0;
    for (size_t k = 0; k < draws.size(); ++k)
    {
        const CollectorDrawItem& draw = draws[k];
        const DrawItem& item = (*receivers.items)[draw.drawItemIndex];
        BaseRenderer& renderer = *item.visibleNode->renderer;
        const int subshader = item.subshaderIndex >= 0 ? item.subshaderIndex : item.shader->ActiveSubShaderSlot();
        CopyBlockValuesToMaterial(renderer, *item.material, *item.shader, subshader);
        const uint32_t block = renderer.GetCustomPropertiesHash();
        const RendererTransformInfo& info = renderer.GetTransformInfo();
        // With borrowed depth each receiver sets its pass and draws alone. Otherwise a new
        // property block forces this too, because the block's values were copied into the material
        // and need a fresh pass. For one material and mesh with block hashes 7, 7, 9, 9, the
        // second item joins the first's batch, the third draws alone and the fourth is batched
        // with the channels the third set.
        if (reuseDepth || (k > 0 && block != previousBlock))
        {
            // Pending draws belong to the pass that is still set, so they go out before it is
            // replaced.
            batcher.Flush();
            channels = item.material->SetShadowCollectorPass(item.shader, subshader);
            device.SetWorldMatrixWithFlags(info.worldMatrix, static_cast<int>(info.transformType));
            // Null channels mean the pass could not be set, and the item is left out.
            if (channels != nullptr)
                renderer.DrawSubset(item.subsetIndex, *channels);
        }
        else
        {
            if (k == 0 || CollectorDrawBreaksBatch(draws[k - 1], draw))
            {
                batcher.Flush();
                channels = item.material->SetShadowCollectorPass(item.shader, subshader);
            }
            if (channels != nullptr)
                batcher.Add(renderer, item.subsetIndex, *channels, info.worldMatrix,
                            static_cast<int>(info.transformType));
        }
        previousBlock = block;
    }
    // The last batch is still pending and samples the shadow map, so it must be flushed before the
    // map returns to the pool.
    batcher.Flush();
    ReleaseTemporary(shadowMap);

    const ShadowSettings& shadows = light.GetShadows();
    // Only shadow type 2 is blurred, and only when soft shadows are on. The blur answers either a
    // new texture or the same screen texture, so ownership stays with one pointer.
    if (shadows.m_Type == 2 && softShadows)
        return SoftenCollectedShadows(screen, camera.GetFar(), shadows.m_Softness, shadows.m_SoftnessFade, 2);
    return screen;
}

// --- Screen-space blur --------------------------------------------------------------------------------------

const float* ShadowBlurKernel()
{
    return kBlurKernel;
}

float ShadowBlurScreenScale(int width, int height)
{
    // The ratio of the viewport's area to 640 x 480: 800 x 600 gives 1.5625, and 1280 x 720 gives
    // 3, capped to 2.
    const float a = (static_cast<float>(width) / 640.0f) * (static_cast<float>(height) / 480.0f);
    return a < 1.0f ? 1.0f : std::min(2.0f, a);
}

RenderTexture* SoftenCollectedShadows(RenderTexture* source, float cameraFar, float softness, float softnessFade,
                                      int /*unused*/)
{
    if (source == nullptr)
        return nullptr;
    // Both values shrink with the far distance: at 1000 with a fade of 1 they are 0.0002 and
    // 0.004.
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
        global->SetVectorXYZW(Lumaquill::FastPropertyName::Make("zorva_ShadowBlurParams"), 0.2f / cameraFar,
                              4.0f * softnessFade / cameraFar, 0.0f, 0.0f);
    // Nearest filtering makes each blur tap read one stored texel rather than a mix of neighbours.
    // The setting stays on the source even if it is returned unblurred.
    source->SetFilterMode(kTexFilterNearest);
    source->ApplySettings();

    EnsureBlurMaterial(g_PlainBlur, "Hidden/Shadow-ScreenBlur");
    EnsureBlurMaterial(g_RotatedBlur, "Hidden/Shadow-ScreenBlurRotated");
    Material* material = g_PlainBlur;
    // The rotated blur is preferred where supported, with a radius a fifth smaller.
    if (g_RotatedBlur != nullptr && g_RotatedBlur->GetShader() != nullptr && g_RotatedBlur->GetShader()->IsSupported())
    {
        material = g_RotatedBlur;
        softness *= 0.8f;
    }
    // Without a blur material the collected shadows stay as they are, and stay the caller's.
    if (material == nullptr)
        return source;

    RenderTexture* blurred = GetTemporary(-1, -1, kRTDepthNone, 0, 0u, kTempRTReadWriteLinear, 1);
    if (blurred == nullptr)
        return source;
    RenderTexture::SetActive(blurred);
    GfxDevice& device = GetGfxDevice();
    const int* viewport = GetRenderManager().ActiveViewportPixels();
    // The radius is in texels. Softness 4 with the rotated blur is 3.2, doubled to 6.4 at 1280 x
    // 720; the first tap then lies 0.957 * 6.4 / 1280, about 0.0048, to the left in texture
    // coordinates.
    const float radius = softness * ShadowBlurScreenScale(viewport[2], viewport[3]);
    const float texelWidth = 1.0f / static_cast<float>(std::max(source->GetWidth(), 1));
    const float texelHeight = 1.0f / static_cast<float>(std::max(source->GetHeight(), 1));
    char name[16];
    for (int k = 0; k < 8; ++k)
    {
        std::snprintf(name, sizeof(name), "_BlurOffsets%d", k);
        // The colour serves as a plain vector, with x in red and y in green.
        material->SetColor(Lumaquill::FastPropertyName::Make(name),
                           ColorRGBAf(kBlurKernel[2 * k] * radius * texelWidth,
                                      kBlurKernel[2 * k + 1] * radius * texelHeight, 0.0f, 0.0f));
    }
    material->SetTexture(Lumaquill::FastPropertyName::Make("_MainTex"), source);
    {
        MatrixStateGuard matrices(device);
        device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);
        UseUnitSquareProjection(-1.0f, 100.0f, device, false);
        material->SetPass(0);
        // Corners and texture coordinates both run from 0 to 1, so under the unit-square
        // projection the quad maps the whole source onto the whole target.
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateTexCoord(0, 0.0f, 0.0f, 0.0f);
        device.ImmediateVertex(0.0f, 0.0f, 0.0f);
        device.ImmediateTexCoord(0, 1.0f, 0.0f, 0.0f);
        device.ImmediateVertex(1.0f, 0.0f, 0.0f);
        device.ImmediateTexCoord(0, 1.0f, 1.0f, 0.0f);
        device.ImmediateVertex(1.0f, 1.0f, 0.0f);
        device.ImmediateTexCoord(0, 0.0f, 1.0f, 0.0f);
        device.ImmediateVertex(0.0f, 1.0f, 0.0f);
        device.ImmediateEnd();
    }
    // Released only now, after the quad has sampled it.
    ReleaseTemporary(source);
    return blurred;
}
