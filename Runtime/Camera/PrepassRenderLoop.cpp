/*
 * Runs deferred lighting for one camera in fixed steps: items are sorted, their normals drawn with
 * stencil marks, lights gathered in a light buffer, and the items drawn again reading that buffer.
 * Items without a deferred subshader go to a forward list for the caller. A context passed by
 * reference carries the targets, the stencil table and the receiver bounds from step to step. The
 * stencil byte ties the steps together: the normals pass writes what kind of object covers a
 * pixel, and the light passes test it.
 */
#include "Runtime/Camera/PrepassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/ForwardShadows.h"
#include "Runtime/Camera/ImageEffects.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/RenderLoopRecords.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderLookup.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Device kinds with a depth path of their own (OpenGL ES 2.0 is 8, OpenGL ES 3.0 11).
constexpr int kDeviceKindGLES20 = 8;
constexpr int kDeviceKindSeparateDepth = 10;
constexpr int kDeviceKindGLES30 = 11;
constexpr int kPathDeferred = 3; // the shader's rendering-path choice of the deferred subshader
constexpr int kIntermediateRendererKind = 9;
// The stencil byte: 128 marks a deferred object, 64 one without baked light, 32 one beyond the
// shadow distance, 16 is the working bit for a light's shape, and 8 down to 1 stand for layers
// that some light leaves out. An unbaked near object on a layer without a bit holds 128 + 64 =
// 192.
constexpr uint32_t kStencilBase = 128;
constexpr uint32_t kStencilNotBaked = 64;
constexpr uint32_t kStencilBeyondShadows = 32;
constexpr uint32_t kStencilLightShape = 16;

// Process-lifetime objects remembered by instance ID, so that one destroyed with the scene is made again.
struct KeptObject
{
    int instanceID = 0;
    template <class T> T* Get() const
    {
        // The ID is resolved on each use, so a destroyed object yields null instead of a dangling
        // pointer, and an object of another class is refused by the cast.
        return instanceID != 0 ? dynamic_cast<T*>(PPtr<Object>(instanceID).Resolve()) : nullptr;
    }
    void Keep(Object* object) { instanceID = object != nullptr ? object->GetInstanceID() : 0; }
};
KeptObject g_LightingMaterial;
KeptObject g_CollectMaterial;
KeptObject g_CombineMaterial;

Material* HiddenMaterial(KeptObject& kept, const char* shaderName)
{
    if (Material* material = kept.Get<Material>())
        return material;
    Shader* shader = Lumaquill::FindShaderByName(shaderName, nullptr, Lumaquill::kShaderLookupByName);
    Material* material = shader != nullptr ? Material::CreateWithShader(shader, 13) : nullptr;
    // A missing shader stores ID 0, so the next call looks for it again.
    kept.Keep(material);
    return material;
}

Mesh* BuiltinMesh(KeptObject& kept, const char* name)
{
    if (Mesh* mesh = kept.Get<Mesh>())
        return mesh;
    Mesh* mesh = dynamic_cast<Mesh*>(GetBuiltinResourceManager().GetResource(Mesh::kClassID, name));
    kept.Keep(mesh);
    return mesh;
}
KeptObject g_Icosphere;
KeptObject g_Icosahedron;
KeptObject g_Pyramid;

Lumaquill::FastPropertyName Name(const char* text)
{
    // Looked up per use: the name registry starts again with every player.
    return Lumaquill::FastPropertyName::Make(text);
}

void SetGlobalVector(const char* name, const Vector4f& v)
{
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
        global->SetVectorXYZW(Name(name), v.x, v.y, v.z, v.w);
}

void SetGlobalFloat(const char* name, float value)
{
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
        global->SetFloat(Name(name), value);
}

Lumaquill::KeywordIndex HdrKeyword()
{
    return Lumaquill::KeywordRegistry::GetKeyword("HDR_LIGHT_PREPASS_ON");
}

ColorRGBAf AmbientColour(bool linear)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    return linear ? SRGBColorToLinear(settings->m_AmbientLight) : settings->m_AmbientLight;
}

int DeferredSubShader(const DrawItem& item)
{
    // An index already stored in the item wins. Otherwise the shader's deferred path decides, and
    // -1 sends the item to the forward list in DrawPrepassNormals.
    if (item.subshaderIndex >= 0)
        return item.subshaderIndex;
    Lumaquill::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetPathSubShader(kPathDeferred) : -1;
}

// The item's deferred subshader (its index in subShader), or null where the item has none to draw.
const Lumaquill::SubShader* DeferredSubShaderToDraw(const DrawItem& item, int& subShader)
{
    subShader = DeferredSubShader(item);
    Lumaquill::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
    if (subShader < 0 || runtime == nullptr || subShader >= runtime->GetSubShaderCount())
        return nullptr;
    return &runtime->GetSubShader(subShader);
}

// Front and back faces get the same test and operations, so a caller need not care which faces it
// draws. The last three arguments are the operations for pass, stencil fail and depth fail, in
// that order.
DeviceStencilState* MakeStencil(GfxDevice& device, bool enabled, uint8_t readMask, uint8_t writeMask, int func,
                                int pass, int fail, int depthFail)
{
    GfxStencilState desc;
    desc.stencilEnable = enabled ? 1 : 0;
    desc.readMask = readMask;
    desc.writeMask = writeMask;
    desc.stencilFuncFront = desc.stencilFuncBack = func;
    desc.stencilPassOpFront = desc.stencilPassOpBack = pass;
    desc.stencilFailOpFront = desc.stencilFailOpBack = fail;
    desc.stencilZFailOpFront = desc.stencilZFailOpBack = depthFail;
    return device.CreateStencilState(desc);
}

DeviceRasterState* MakeRaster(GfxDevice& device, int cull)
{
    GfxRasterState desc;
    desc.cullMode = cull;
    return device.CreateRasterState(desc);
}

DeviceDepthState* MakeDepth(GfxDevice& device, bool write, int func)
{
    GfxDepthState desc;
    desc.depthWrite = write ? 1 : 0;
    desc.depthFunc = func;
    return device.CreateDepthState(desc);
}

// The shared context of one deferred stage.
struct PrepassContext
{
    CameraStageRunner& runner;
    Camera& camera;
    GfxDevice& device;
    dynamic_array<DrawItem>& items;
    PrepassStageStats* stats;
    LayerStencilTable table;
    // Grows while the normals are drawn, then is padded and passed to the shadow map drawing of
    // the lights.
    MinMaxAABB receiverBounds;
    RenderTexture* normals = nullptr;
    RenderTexture* depthSource = nullptr; // the texture whose depth the lights read
    // Null until the first light needs it; with no light drawn, DrawPrepassLights makes a tiny
    // one.
    RenderTexture* lightBuffer = nullptr;
    bool hdr = false;
    bool linear = false;
    Vector4f fadeData{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4f fadeCentre{0.0f, 0.0f, 0.0f, 0.0f};
    bool dualLightmaps = false;
    // The device's matrices, taken once before the lights, to return to after a shadow map has
    // changed them.
    Matrix4x4f savedView = Matrix4x4f::identity;
    Matrix4x4f savedProjection = Matrix4x4f::identity;
};

bool IsStaticRunContinued(const DrawItem& a, const DrawItem& b, float fadeTolerance, bool lightmapToo)
{
    const SeenRenderer& na = *a.visibleNode;
    const SeenRenderer& nb = *b.visibleNode;
    // Key 0 means the item is not statically batched, so two such items never form a run.
    if (a.staticBatchKey == 0 || a.staticBatchKey != b.staticBatchKey)
        return false;
    // These values are set once for a run, so a difference in one of them would draw the second
    // item with the first one's state.
    if (na.transformInfo.transformType != nb.transformInfo.transformType || a.material != b.material ||
        a.shader != b.shader || DeferredSubShader(a) != DeferredSubShader(b) ||
        na.renderer->GetCustomPropertiesHash() != nb.renderer->GetCustomPropertiesHash())
        return false;
    // With a tolerance of 0.0625, fades of 0.50 and 0.55 stay together and 0.50 and 0.60 part. The
    // looser limit accepts a slight fade step for longer runs.
    if (std::fabs(na.transformInfo.worldScaleFactor - nb.transformInfo.worldScaleFactor) > 1e-6f ||
        std::fabs(na.lodFade - nb.lodFade) > fadeTolerance)
        return false;
    return !lightmapToo || a.lightmapIndex == b.lightmapIndex;
}

// How many items in a row stand in one static batch; an item that breaks the run flushes the batch.
struct StaticRun
{
    const DrawItem* previous = nullptr;
    int length = 0;

    // Answers the item's place in its run, 1 for the first. It must be called before the item's
    // fade, scale or material values are set: the flush has to draw the queued instances while the
    // device still holds the old values.
    int Next(const DrawItem& item, BatchRenderer& batcher, float fadeTolerance, bool lightmapToo)
    {
        if (previous != nullptr && IsStaticRunContinued(*previous, item, fadeTolerance, lightmapToo))
            ++length;
        else
        {
            batcher.Flush();
            length = 1;
        }
        previous = &item;
        return length;
    }
};

// B: normals and specular power of every deferred object, with the stencil marks.
void DrawPrepassNormals(PrepassContext& ctx, dynamic_array<DrawItem>& forward)
{
    GfxDevice& device = ctx.device;
    Camera& camera = ctx.camera;
    const Rectf area = camera.CurrentDrawArea();
    const int width = std::max(1, static_cast<int>(area.width));
    const int height = std::max(1, static_cast<int>(area.height));
    ctx.normals = GetTemporary(width, height, 0, 0);
    ctx.runner.KeepTempTarget(ctx.normals);
    if (ctx.normals != nullptr && RenderTexture::EnsureCreated(ctx.normals) != nullptr)
    {
        RenderSurfaceHandle color = ctx.normals->GetColorSurface();
        // The camera's own depth surface stays bound beside the new colour target, so depth and
        // stencil written here are still there for the lights.
        RenderTexture::SetActiveSurfaces(1, &color, camera.GetCurrentTargetDepthSurface(), ctx.normals, 0, 0, 0);
    }
    // If the camera clears nothing, its depth and stencil are kept and only the normals are reset;
    // otherwise everything is cleared and the stencil starts at 0.
    const uint32_t clearFlags =
        camera.GetClearFlags() == kClearNothing ? kGfxClearColor : static_cast<uint32_t>(kGfxClearAll);
    device.Clear(clearFlags, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    if (ctx.stats != nullptr)
        ctx.stats->normalsClearFlags = static_cast<int>(clearFlags);
    device.SetViewMatrix(ctx.runner.GetWorldToCamera());

    // Light probes need probe data, which this player does not load: only lightmaps bake an object's light.
    const bool probesUsable = false;
    const Matrix4x4f& view = ctx.runner.GetWorldToCamera();
    const VisibilityReport* report = ctx.runner.GetVisibilityReport();
    // Without a report the distance is 0, and objects wholly in front of the camera count as
    // beyond the shadows.
    const float shadowDistance = report != nullptr ? report->shadowScope.shadowDistance : 0.0f;

    BatchRenderer batcher(device);
    int previousPass = -1;
    int previousRef = -1;
    StaticRun run;
    for (const DrawItem& item : ctx.items)
    {
        const SeenRenderer& node = *item.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int subShader = DeferredSubShader(item);
        const AABB& bounds = node.transformInfo.worldAABB;
        const Vector3f& ext = bounds.m_Extent;
        // Half the depth of the world box along the view axis: the extents weighted by the
        // absolute values of the view row. A box turned against the axis thus gets its full reach.
        const float projectedExtent =
            std::fabs(view.Get(2, 0)) * ext.x + std::fabs(view.Get(2, 1)) * ext.y + std::fabs(view.Get(2, 2)) * ext.z;
        // The nearest edge decides, not the centre. With a shadow distance of 50, an object at
        // depth 60 is beyond when its half depth is 5 (edge 55) and not when it is 15 (edge 45).
        const bool beyondShadows = shadowDistance < item.viewDepth && shadowDistance < item.viewDepth - projectedExtent;
        if (subShader < 0)
        {
            // Forward items draw no normals here, but those that receive shadows within the
            // distance widen the receiver bounds, or shadow maps fitted to those bounds could miss
            // them.
            if (!beyondShadows && renderer.ReceivesShadows())
            {
                ctx.receiverBounds.Encapsulate(bounds.GetMin());
                ctx.receiverBounds.Encapsulate(bounds.GetMax());
            }
            forward.push_back(item);
            continue;
        }
        const int staticRun = run.Next(item, batcher, 0.0625f, false);
        ApplyFadeAndScaleVector(device, node.lodFade, node.transformInfo.worldScaleFactor);
        CopyBlockValuesToMaterial(renderer, *item.material, *item.shader, subShader);
        uint32_t ref = kStencilBase;
        if (!renderer.UsesLightmapAtlas())
        {
            const bool probed = probesUsable && renderer.GetRendererKind() != kIntermediateRendererKind;
            // As probesUsable is false, an object outside the lightmap atlas starts with 192 here,
            // and a lightmapped one with 128.
            ref = probed ? kStencilBase : kStencilBase | kStencilNotBaked;
        }
        if (beyondShadows)
            ref |= kStencilBeyondShadows;
        ref |= ctx.table.BitOf(renderer.GetLayer());

        Lumaquill::RuntimeShader* runtime = item.shader->GetRuntimeShader();
        if (runtime == nullptr || subShader >= runtime->GetSubShaderCount())
            continue;
        const Lumaquill::SubShader& sub = runtime->GetSubShader(subShader);
        for (int pass = 0; pass < sub.GetPassCount(); ++pass)
        {
            if (sub.GetPass(pass).GetLightMode() != Lumaquill::kLightModePrePassBase)
                continue;
            // The stencil reference is device state, so a queued batch must be flushed before it
            // changes; equal neighbours may stay in one batch.
            const bool changed = pass != previousPass || static_cast<int>(ref) != previousRef;
            if (changed)
                batcher.Flush();
            const VertexChannelMap* channels = nullptr;
            if (changed || staticRun <= 1)
            {
                channels = item.material->SetPassWithShader(pass, item.shader, subShader);
                // The mark replaces the stencil only where the depth test passes, so hidden parts
                // leave no mark. The write mask 0xEF is 255 - 16 and leaves the light shape bit
                // alone.
                device.SetStencilState(MakeStencil(device, true, 0xFF, 0xEF, kFuncAlways, kStencilOpReplace,
                                                   kStencilOpKeep, kStencilOpKeep),
                                       static_cast<int>(ref));
            }
            else
                channels = item.material->SetPassWithShader(pass, item.shader, subShader);
            previousPass = pass;
            previousRef = static_cast<int>(ref);
            ctx.receiverBounds.Encapsulate(bounds.GetMin());
            ctx.receiverBounds.Encapsulate(bounds.GetMax());
            if (channels == nullptr)
                continue;
            batcher.Add(renderer, item.subsetIndex, *channels, node.transformInfo.worldMatrix,
                        static_cast<int>(node.transformInfo.transformType));
            if (ctx.stats != nullptr)
                ctx.stats->baseStencilRefs.push_back(static_cast<int>(ref));
        }
    }
    batcher.Flush();
}

// D (kinds 8 and 10): the separate depth texture, every deferred object drawn again with its base passes.
RenderTexture* DrawSeparateDepth(PrepassContext& ctx)
{
    GfxDevice& device = ctx.device;
    const Rectf area = ctx.camera.CurrentDrawArea();
    RenderTexture* depth = GetTemporary(std::max(1, static_cast<int>(area.width)),
                                        std::max(1, static_cast<int>(area.height)), 2, kRTFormatDepth);
    ctx.runner.KeepTempTarget(depth);
    if (depth == nullptr)
        return nullptr;
    RenderTexture::SetActive(depth);
    // Depth is cleared to 1, the far end, so untouched pixels read as background.
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(ctx.runner.GetWorldToCamera());
    for (const DrawItem& item : ctx.items)
    {
        int subShader = -1;
        const Lumaquill::SubShader* deferred = DeferredSubShaderToDraw(item, subShader);
        // The item list still holds the forward ones, which are skipped here as they have no
        // deferred subshader.
        if (deferred == nullptr)
            continue;
        const Lumaquill::SubShader& sub = *deferred;
        const SeenRenderer& node = *item.visibleNode;
        ApplyFadeAndScaleVector(device, node.lodFade, node.transformInfo.worldScaleFactor);
        CopyBlockValuesToMaterial(*node.renderer, *item.material, *item.shader, subShader);
        for (int pass = 0; pass < sub.GetPassCount(); ++pass)
        {
            if (sub.GetPass(pass).GetLightMode() != Lumaquill::kLightModePrePassBase)
                continue;
            const VertexChannelMap* channels = item.material->SetPassWithShader(pass, item.shader, subShader);
            if (channels == nullptr)
                continue;
            device.SetWorldMatrixWithFlags(node.transformInfo.worldMatrix,
                                           static_cast<int>(node.transformInfo.transformType));
            node.renderer->DrawSubset(item.subsetIndex, *channels);
        }
    }
    return depth;
}

// The light's shape: a sphere or a pyramid in the world, or a rectangle over the screen.
void DrawLightShape(PrepassContext& ctx, const VisibleLight& visible, bool asQuad, const VertexChannelMap& channels)
{
    const Light& light = *visible.light;
    GfxDevice& device = ctx.device;
    if (!asQuad && light.GetType() == LightKind::Point)
    {
        const char* name = PointLightShapeMeshName(visible.screenRect[3]);
        if (ctx.stats != nullptr)
            ctx.stats->lightShapes.push_back(name);
        // The name picks the cache slot, so a light whose size on screen changes does not replace
        // the other mesh.
        Mesh* mesh =
            std::strcmp(name, "icosphere.fbx") == 0 ? BuiltinMesh(g_Icosphere, name) : BuiltinMesh(g_Icosahedron, name);
        if (mesh == nullptr)
            return;
        Matrix4x4f matrix;
        const float range = light.GetRange();
        matrix.SetTRS(light.GetWorldPosition(), Quaternionf::identity, Vector3f(range, range, range));
        DrawMeshNow(channels, *mesh, matrix, -1, 0);
        return;
    }
    if (!asQuad && light.GetType() == LightKind::Spot)
    {
        if (ctx.stats != nullptr)
            ctx.stats->lightShapes.push_back("pyramid.fbx");
        Mesh* mesh = BuiltinMesh(g_Pyramid, "pyramid.fbx");
        if (mesh == nullptr)
            return;
        const Transform* transform =
            light.GetGameObjectPtr() != nullptr ? light.GetGameObject().GetTransformPtr() : nullptr;
        // The matrix without scale is used because the light's size comes from its range, not from
        // the object's scale.
        const Matrix4x4f lightToWorld =
            transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
        // Range times the tangent of the half angle: range 10 gives a side of 10 for a 90 degree
        // spot and about 5.8 for 60 degrees. The floor keeps the division finite.
        const float side = light.GetRange() / std::max(light.GetCotanHalfSpotAngle(), 1e-6f);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(side, side, light.GetRange()));
        DrawMeshNow(channels, *mesh, lightToWorld * scale, -1, 0);
        return;
    }
    if (ctx.stats != nullptr)
        ctx.stats->lightShapes.push_back("quad");
    // The guard restores the view and projection on leaving, which the next light's shape needs.
    ViewProjectionStateGuard guard(device);
    UseUnitSquareProjection(0.0f, ctx.camera.GetFar(), device, true);
    const float x = visible.screenRect[0];
    const float y = visible.screenRect[1];
    const float w = visible.screenRect[2];
    const float h = visible.screenRect[3];
    const float corners[4][2] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    const float depth = 1.001f * ctx.camera.GetNear();
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        const Vector3f ray = ctx.camera.ViewportDepthToViewSpace(Vector3f(corner[0], corner[1], depth));
        // The normal slot carries the view ray through the corner, interpolated over the
        // rectangle; the vertex itself is only the position on screen.
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

void MakeLightBufferActive(PrepassContext& ctx)
{
    RenderTexture* target = ctx.lightBuffer != nullptr ? ctx.lightBuffer : ctx.camera.GetCurrentTargetTexture();
    RenderSurfaceHandle depth = ctx.camera.GetCurrentTargetDepthSurface();
    // The camera's depth surface is bound again because the light passes test its stencil and
    // depth. Without a usable colour surface, the null target is made active instead.
    if (target != nullptr && target->GetColorSurface() != nullptr)
    {
        RenderSurfaceHandle color = target->GetColorSurface();
        RenderTexture::SetActiveSurfaces(1, &color, depth, target, 0, 0, 0);
    }
    else
        RenderTexture::SetActive(nullptr);
}

// The light buffer starts with no light: black in HDR, where lights add; white in LDR, where it holds 2^-light and
// lights multiply.
void ClearLightBuffer(PrepassContext& ctx)
{
    // In LDR, lights of 1 and 2 multiply to 0.5 * 0.25 = 0.125, which is 2^-3, so the product
    // holds their sum.
    const ColorRGBAf neutral = ctx.hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1);
    ctx.device.Clear(kGfxClearColor, neutral, 1.0f, 0);
    if (ctx.stats != nullptr && ctx.lightBuffer != nullptr)
    {
        ctx.stats->lightBufferWidth = ctx.lightBuffer->GetWidth();
        ctx.stats->lightBufferHeight = ctx.lightBuffer->GetHeight();
        const float channels[4] = {neutral.r, neutral.g, neutral.b, neutral.a};
        std::copy(channels, channels + 4, ctx.stats->lightBufferClear);
    }
}
// The directional light's shadow collected into a screen-size texture.
RenderTexture* CollectScreenSpaceShadow(PrepassContext& ctx, const Light& light, RenderTexture* shadowMap)
{
    Material* collect = HiddenMaterial(g_CollectMaterial, "Hidden/Internal-PrePassCollectShadows");
    GfxDevice& device = ctx.device;
    const int shadowType = light.GetShadows().m_Type;
    ChooseShadowVariantKeywords(light.GetTypeValue(), shadowType, false, false);
    const Rectf area = ctx.camera.CurrentDrawArea();
    RenderTexture* collected =
        GetTemporary(std::max(1, static_cast<int>(area.width)), std::max(1, static_cast<int>(area.height)), 0, 0);
    if (collected == nullptr)
        return nullptr;
    RenderTexture::SetActive(collected);
    // White is the untouched value, so the texture stays at 1 if the collect material is missing
    // or its pass fails.
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    UseUnitSquareProjection(-1.0f, 100.0f, device, false);
    if (collect != nullptr)
    {
        if (shadowMap != nullptr)
            collect->SetTexture(Name("_ShadowMapTexture"), shadowMap);
        if (collect->SetPass(0) != nullptr)
        {
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const float far = ctx.camera.GetFar();
            device.ImmediateBegin(kPrimitiveQuads);
            for (const auto& corner : corners)
            {
                // As in the light rectangle, the normal carries a view ray, here to the far plane,
                // from which a position can be found by scaling with depth.
                const Vector3f ray = ctx.camera.ViewportDepthToViewSpace(Vector3f(corner[0], corner[1], far));
                device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
                device.ImmediateNormal(ray.x, ray.y, ray.z);
                device.ImmediateVertex(corner[0], corner[1], 0.1f);
            }
            device.ImmediateEnd();
        }
    }
    // The shadow map has been read by now, so it is released here and the caller replaces its
    // pointer with the result.
    if (shadowMap != nullptr)
        ReleaseTemporary(shadowMap);
    // Chosen again with other flags, since the light pass that follows samples the collected
    // texture and not the shadow map.
    ChooseShadowVariantKeywords(light.GetTypeValue(), shadowType, true, true);
    if (shadowType >= 2 && SoftShadowsPermitted())
        collected = SoftenCollectedShadows(collected, ctx.camera.GetFar(), light.GetShadows().m_Softness,
                                           light.GetShadows().m_SoftnessFade);
    return collected;
}

// One light into the light buffer; the main light's screen-space shadow texture is returned, else null.
RenderTexture* DrawOnePrepassLight(PrepassContext& ctx, const VisibleLight& visible, int visibleIndex, bool isMain,
                                   int qualityShadows)
{
    Light& light = *visible.light;
    GfxDevice& device = ctx.device;
    Camera& camera = ctx.camera;
    Material* lighting = HiddenMaterial(g_LightingMaterial, "Hidden/Internal-PrePassLighting");
    const LightKind type = light.GetType();
    const int lightmapping = visible.lightmapMode;
    int shadowType = light.GetShadows().m_Type;
    // At quality 1 a light of type 2 is treated as type 1; type 0 stays off.
    if (qualityShadows == 1 && shadowType > 1)
        shadowType = 1;

    // The buffer is made by the first light that gets here and shared by the rest. Its format
    // follows the camera's HDR setting, and it must be active before it is cleared.
    if (ctx.lightBuffer == nullptr)
    {
        const Rectf area = camera.CurrentDrawArea();
        const int format = ctx.hdr ? device.GetDefaultHdrRenderTextureFormat() : 0;
        ctx.lightBuffer = GetTemporary(std::max(1, static_cast<int>(area.width)),
                                       std::max(1, static_cast<int>(area.height)), 0, format);
        if (ctx.lightBuffer != nullptr)
            RenderTexture::EnsureCreated(ctx.lightBuffer);
        MakeLightBufferActive(ctx);
        ClearLightBuffer(ctx);
    }

    SetLightKeyword(light);
    const ColorRGBAf& base = light.GetColor();
    ColorRGBAf colour = ctx.linear ? SRGBColorToLinear(base) : base;
    colour.a = base.a;
    // An intensity of 0.5 leaves the colour unchanged, 1 doubles it.
    const float scale = light.GetIntensity() * 2.0f;
    SetGlobalVector("_LightColor", Vector4f(colour.r * scale, colour.g * scale, colour.b * scale, colour.a * scale));

    const Matrix4x4f& worldToLight = light.GetWorldToLightMatrix();
    if (type == LightKind::Point)
        SetBuiltinMatrix(device, "_LightMatrix0", worldToLight);
    else if (type == LightKind::Directional)
    {
        Matrix4x4f translate, scaleMatrix;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float inverseSize = 1.0f / std::max(light.GetCookieSize(), 1e-6f);
        scaleMatrix.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        // Read from right to left: world to light space, division by the cookie size, then a shift
        // by one half. With size 10, a point 5 units off the axis lands at 0.5 + 0.5 = 1, the
        // cookie's edge. The zero depth scale flattens the third coordinate.
        SetBuiltinMatrix(device, "_LightMatrix0", translate * scaleMatrix * worldToLight);
    }
    else if (type == LightKind::Spot)
    {
        Matrix4x4f translate, perspective, flip;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        perspective.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0f, light.GetRange());
        flip.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        // Again from right to left: light space is halved and mirrored in x and y, projected by
        // the spot's cone and shifted, so the cone's axis falls on the middle of the cookie.
        SetBuiltinMatrix(device, "_LightMatrix0", translate * perspective * flip * worldToLight);
    }

    if (lighting != nullptr)
    {
        Texture* cookie = dynamic_cast<Texture*>(PPtr<Object>(light.GetCookieInstanceID()).Resolve());
        // A spot light without a cookie of its own uses the one from the render settings; other
        // kinds leave the slot as it is.
        if (cookie == nullptr && type == LightKind::Spot)
        {
            const RenderSettings* settings = GetRenderSettingsPtr();
            cookie = settings != nullptr ? settings->GetSpotCookie() : nullptr;
        }
        if (cookie != nullptr)
            lighting->SetTexture(Name("_LightTexture0"), cookie);
        lighting->SetTexture(Name("_LightTextureB0"), GetAttenuationTexture());
    }
    // A volume that crosses both the near and the far plane can have front and back faces cut
    // away, so neither set covers its pixels; a rectangle does.
    const bool asQuad = type == LightKind::Directional || (visible.touchesNear && visible.touchesFar);
    SetGlobalFloat("_LightAsQuad", asQuad ? 1.0f : 0.0f);
    const Vector3f& position = light.GetWorldPosition();
    const float range = light.GetRange();
    // The fourth value is the inverse squared range, 0.01 for a range of 10, so that squared
    // distance times it runs from 0 to 1 inside the light.
    SetGlobalVector("_LightPos", Vector4f(position.x, position.y, position.z, 1.0f / std::max(range * range, 1e-12f)));
    const Vector3f forward = light.GetForward();
    SetGlobalVector("_LightDir", Vector4f(forward.x, forward.y, forward.z, 0.0f));

    // Shadows.
    const VisibilityReport* report = ctx.runner.GetVisibilityReport();
    const bool hasEntry =
        report != nullptr && visible.onScreen && visible.shadowsPossible && light.GetShadows().m_Type != 0;
    (void)visibleIndex;
    RenderTexture* shadowTexture = nullptr;
    // Without receivers, or with shadows switched off by the quality setting, no map is drawn and
    // the else branch clears the keywords, so the variants of an earlier light do not linger.
    if (hasEntry && !!ctx.receiverBounds.IsValid() && qualityShadows != 0 && shadowType != 0)
    {
        ChooseShadowVariantKeywords(light.GetTypeValue(), shadowType, false, true);
        device.SetViewMatrix(ctx.runner.GetWorldToCamera());
        // Stencil is off while the map is drawn, as casters must not be tested against the marks.
        device.SetStencilState(
            MakeStencil(device, false, 0xFF, 0xFF, kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep), 0);
        CameraShadowScope scope = report->shadowScope;
        Matrix4x4f matrices[4] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity,
                                  Matrix4x4f::identity};
        shadowTexture = DrawLightShadowTexture(scope, visible, ctx.receiverBounds, matrices);
        const float strength = light.GetShadows().m_Strength;
        // A strength of 0.8 is sent as 0.2, the share of light that remains in shadow.
        SetBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - strength, 0.0f, 0.0f, 0.0f));
        if (type == LightKind::Spot)
            SetBuiltinMatrix(device, "_World2Shadow", matrices[0]);
        else if (type == LightKind::Directional)
        {
            SetBuiltinMatrix(device, "_World2Shadow", matrices[0]);
            // The cascade values must be published before the collect pass, which turns the
            // cascades into one screen texture.
            PublishCascadeShaderValues(matrices, scope.splitDistances, scope.splitSpheres);
            shadowTexture = CollectScreenSpaceShadow(ctx, light, shadowTexture);
        }
        if (shadowTexture != nullptr)
        {
            // Half a texel each way, 0.0005 for a width of 1000; the four offsets surround the
            // sample point.
            const float h = 0.5f / static_cast<float>(std::max(shadowTexture->GetWidth(), 1));
            const float v = 0.5f / static_cast<float>(std::max(shadowTexture->GetHeight(), 1));
            SetBuiltinVector(device, "_ShadowOffsets0", Vector4f(-h, -v, 0.0f, 0.0f));
            SetBuiltinVector(device, "_ShadowOffsets1", Vector4f(h, -v, 0.0f, 0.0f));
            SetBuiltinVector(device, "_ShadowOffsets2", Vector4f(-h, v, 0.0f, 0.0f));
            SetBuiltinVector(device, "_ShadowOffsets3", Vector4f(h, v, 0.0f, 0.0f));
            if (lighting != nullptr)
                lighting->SetTexture(Name("_ShadowMapTexture"), shadowTexture);
        }
        // The shadow step changed the target and the matrices; these calls return to the light
        // buffer and the camera's view before the light's shape is drawn.
        MakeLightBufferActive(ctx);
        device.SetViewMatrix(ctx.savedView);
        device.SetProjectionMatrix(ctx.savedProjection);
        PublishWorldClipPlanes(device);
        device.SetNormalizationAndBackface(0, false);
    }
    else
        ClearShadowVariantKeywords();

    // Passes: realtime-only once (sub-value 0), auto in a single-lightmap scene once (64), baked-only and auto
    // with dual lightmaps twice (64, then 0 on lightmapped objects within the shadow distance).
    int subValues[2] = {0, 0};
    const int passes = PrepassLightPasses(lightmapping, ctx.dualLightmaps, subValues);
    if (ctx.stats != nullptr)
        ctx.stats->lightPassCounts.push_back(passes);

    uint32_t exclusion = 0;
    // A layer left out by this light adds its bit. Since the bit goes into the light pass's read
    // mask but not into its reference, objects carrying it fail that test. BitOf answers 0 for
    // layers without a bit.
    for (int layer = 0; layer < 32; ++layer)
        if ((light.GetCullingMask() & (1u << layer)) == 0)
            exclusion |= ctx.table.BitOf(layer);

    const bool localLight = type == LightKind::Spot || type == LightKind::Point;
    // The shape must be whole for the marking to work: a face cut off by the near or far plane
    // would leave the bit wrong. Lights with a baked part skip this step.
    const bool marked = lightmapping == 0 && localLight && !visible.touchesNear && !visible.touchesFar;
    if (marked)
    {
        Material* marker = GetDefaultDiffuseMaterial();
        const VertexChannelMap* channels = marker != nullptr ? marker->SetPass(0) : nullptr;
        GfxBlendState noColour;
        noColour.renderTargetWriteMask = 0;
        device.SetBlendState(device.CreateBlendState(noColour), 0.0f);
        // Culling is off because the marking below counts front and back faces.
        device.SetRasterState(MakeRaster(device, kCullOff));
        device.SetDepthState(MakeDepth(device, false, kFuncLEqual));
        // The bit flips where a face passes the stencil test but fails the depth test. A surface
        // inside the shape hides only the back face: one flip, bit set. A surface in front hides
        // both: two flips, bit clear. One behind the shape hides none.
        device.SetStencilState(MakeStencil(device, true, 0xFF, kStencilLightShape,
                                           exclusion != 0 ? kFuncNotEqual : kFuncAlways, kStencilOpKeep, kStencilOpKeep,
                                           kStencilOpInvert),
                               static_cast<int>(exclusion | 192u));
        if (channels != nullptr)
            DrawLightShape(ctx, visible, false, *channels);
        GfxBlendState allColour;
        device.SetBlendState(device.CreateBlendState(allColour), 0.0f);
    }

    const Vector4f& fade = ctx.fadeData;
    const float strength = light.GetShadows().m_Strength;
    for (int pass = 0; pass < passes; ++pass)
    {
        if (pass == 0 || lightmapping == 0)
        {
            SetBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - strength, fade.y, fade.z, fade.w));
            SetBuiltinVector(device, "zorva_LightmapFade", Vector4f(fade.x, fade.y, 0.0f, 0.0f));
        }
        else
        {
            // The second pass of a light with a baked part sends the last two shadow fade values
            // as 0 and hands the full fade vector to the lightmap fade instead.
            SetBuiltinVector(device, "_LightShadowData", Vector4f(1.0f - strength, fade.y, 0.0f, 0.0f));
            SetBuiltinVector(device, "zorva_LightmapFade", fade);
        }
        if (lighting == nullptr)
            continue;
        lighting->SetTextureMipBias(Name("_LightTexture0"), -8.0f);
        // Pass 1 serves the HDR buffer if the shader has a second pass; otherwise pass 0 is used.
        const int materialPass = lighting->GetPassCount() >= 2 && ctx.hdr ? 1 : 0;
        const VertexChannelMap* channels = lighting->SetPass(materialPass);
        if (ctx.stats != nullptr)
            ctx.stats->lightingMaterialPasses.push_back(materialPass);

        // For lights with a baked part, bit 64 is compared too: an unbaked object holds 192 and
        // matches sub-value 64, a lightmapped one holds 128 and matches 0. Realtime lights read
        // 128 alone and reach both.
        uint32_t readMask = (lightmapping != 0 ? 192u : 128u) | exclusion;
        // The second pass reads bit 32 while the reference leaves it 0, which shuts out
        // lightmapped objects beyond the shadow distance.
        if (pass == 1 && lightmapping != 0)
            readMask |= kStencilBeyondShadows;
        uint32_t writeMask = 0xFF;
        uint32_t ref = kStencilBase + static_cast<uint32_t>(subValues[pass]);
        int op = kStencilOpKeep;
        if (marked)
        {
            ref |= kStencilLightShape;
            readMask |= kStencilLightShape;
            writeMask |= kStencilLightShape;
            op = kStencilOpZero;
        }
        device.SetStencilState(MakeStencil(device, true, static_cast<uint8_t>(readMask),
                                           static_cast<uint8_t>(writeMask), kFuncEqual, op, op, op),
                               static_cast<int>(ref));
        if (ctx.stats != nullptr)
            ctx.stats->lightPassStencilRefs.push_back(static_cast<int>(ref));
        // If the shape touches the near plane its front faces may be cut, so back faces are drawn
        // where they lie behind the surface. Otherwise front faces are drawn where they lie in
        // front of it.
        const bool insideNear = localLight && visible.touchesNear && !visible.touchesFar;
        device.SetRasterState(MakeRaster(device, insideNear ? kCullFront : kCullBack));
        device.SetDepthState(MakeDepth(device, false, insideNear ? kFuncGreater : kFuncLEqual));
        if (channels != nullptr)
            DrawLightShape(ctx, visible, asQuad, *channels);
    }

    if (!isMain)
    {
        // The texture is done once the light is drawn. The main light's goes back to the caller,
        // which puts it in the stage result.
        if (shadowTexture != nullptr)
            ReleaseTemporary(shadowTexture);
        return nullptr;
    }
    return shadowTexture;
}

// E: every visible light into the light buffer.
RenderTexture* DrawPrepassLights(PrepassContext& ctx, const VisibleLightList& lights)
{
    GfxDevice& device = ctx.device;
    const ShadowQuality quality = GetShadowQuality();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    ctx.dualLightmaps = lightmaps != nullptr && lightmaps->m_LightmapsMode == 1;
    if (!!ctx.receiverBounds.IsValid())
    {
        // A flat floor would give a box without height; the padding of 0.01 on each side keeps it
        // a volume.
        ctx.receiverBounds.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
        ctx.receiverBounds.m_Max += Vector3f(0.01f, 0.01f, 0.01f);
    }

    if (GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] && ctx.normals != nullptr)
    {
        Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet();
        RenderTexture* source = ctx.depthSource != nullptr ? ctx.depthSource : ctx.normals;
        RenderTexture* target = ctx.camera.GetCurrentTargetTexture();
        const float texelX = target != nullptr ? 1.0f / static_cast<float>(std::max(target->GetWidth(), 1)) : 0.0f;
        const float texelY = target != nullptr ? 1.0f / static_cast<float>(std::max(target->GetHeight(), 1)) : 0.0f;
        // The depth and normals textures are published globally before the first light, so that
        // the lighting shader can read them. The depth may come from a different texture than the
        // normals.
        if (global != nullptr && source->GetDepthTextureID() != 0)
            global->SetTextureByID(Name("_CameraDepthTexture"), source->GetDepthTextureID(), ctx.normals->GetWidth(),
                                   ctx.normals->GetHeight(), texelX, texelY, 1.0f, 1.0f);
        ctx.normals->SetGlobalShaderProperty(Name("_CameraNormalsTexture"));
    }

    const int savedUserFlag = device.GetDrawOverrideMode();
    device.SetDrawOverrideMode(0);
    device.SetNormalizationAndBackface(0, false);
    DeviceStencilState* disabled =
        MakeStencil(device, false, 0xFF, 0xFF, kFuncAlways, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep);
    RenderTexture* mainShadow = nullptr;
    {
        MatrixStateGuard saved(device);
        ctx.savedView = device.GetViewMatrix();
        ctx.savedProjection = device.GetProjectionMatrix();
        device.SetWorldMatrix(Matrix4x4f::identity);
        const size_t count = lights.lights.size();
        // The main light sits at index 0 and is left out of this loop; it comes last, and its
        // shadow texture is kept instead of released.
        const size_t first = lights.hasMainLight ? 1 : 0;
        for (size_t i = first; i < count; ++i)
            if (lights.lights[i].onScreen)
                DrawOnePrepassLight(ctx, lights.lights[i], static_cast<int>(i), false, quality.shadows);
        if (lights.hasMainLight && count > 0)
        {
            mainShadow = DrawOnePrepassLight(ctx, lights.lights[0], 0, true, quality.shadows);
            ctx.runner.KeepTempTarget(mainShadow);
        }

        ClearShadowVariantKeywords();
        const Vector4f& fade = ctx.fadeData;
        // This replaces the value left by the last light's passes: without dual lightmaps the last
        // two parts are 1.
        SetBuiltinVector(device, "zorva_LightmapFade", ctx.dualLightmaps ? fade : Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        device.SetStencilState(disabled, 0);

        if (ctx.lightBuffer == nullptr)
        {
            // With no light drawn, a 16 by 16 buffer holding the neutral value is enough: sampled
            // at any point, it gives the same answer, no light.
            ctx.lightBuffer = GetTemporary(16, 16, 0, 0);
            if (ctx.lightBuffer != nullptr)
            {
                RenderTexture::EnsureCreated(ctx.lightBuffer);
                RenderTexture::SetActive(ctx.lightBuffer);
                ClearLightBuffer(ctx);
                if (ctx.stats != nullptr)
                    ctx.stats->lightBufferFromEmptyScene = true;
            }
        }
    }
    device.SetDrawOverrideMode(savedUserFlag);
    return mainShadow;
}

// F: every deferred object again, reading the light buffer.
void DrawPrepassFinal(PrepassContext& ctx)
{
    GfxDevice& device = ctx.device;
    Camera& camera = ctx.camera;
    device.SetNormalizationAndBackface(0, false);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target != nullptr)
        RenderTexture::SetActive(target);
    else
    {
        RenderSurfaceHandle color = camera.GetCurrentTargetColorSurface();
        RenderTexture::SetActiveSurfaces(1, &color, camera.GetCurrentTargetDepthSurface(), nullptr, 0, 0, 0);
    }
    // The device encodes to sRGB on writing only in linear colour without HDR, and only if a
    // target texture, where there is one, is marked as sRGB.
    device.SetSRGBWrite(!ctx.hdr && ctx.linear && (target == nullptr || target->GetSRGB()));
    camera.WipeViewArea(true);

    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
    {
        // If even the small buffer could not be made, a plain texture of the same neutral value
        // stands in: black for HDR, white otherwise.
        if (ctx.lightBuffer != nullptr)
            ctx.lightBuffer->SetGlobalShaderProperty(Name("_LightBuffer"));
        else
            global->BindTextureWithScaleOffset(Name("_LightBuffer"), ctx.hdr ? GetBlackTexture() : GetWhiteTexture(),
                                               1.0f, 1.0f, 0.0f, 0.0f);
    }
    Lumaquill::KeywordBitSet& keywords = Lumaquill::GetGlobalKeywordSet();
    // Both branches set the keyword, because it is global and keeps the last camera's choice.
    if (ctx.hdr)
        keywords.Enable(HdrKeyword());
    else
        keywords.Disable(HdrKeyword());

    const LightmapSettings* lightmaps = GetLightmapSettings();
    const ColorRGBAf ambient = AmbientColour(ctx.linear);
    device.SetViewMatrix(ctx.runner.GetWorldToCamera());
    BatchRenderer batcher(device);
    StaticRun run;
    for (const DrawItem& item : ctx.items)
    {
        int subShader = -1;
        const Lumaquill::SubShader* deferred = DeferredSubShaderToDraw(item, subShader);
        if (deferred == nullptr)
            continue;
        const Lumaquill::SubShader& sub = *deferred;
        const SeenRenderer& node = *item.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        // Statically batched items keep scale 1 and offset 0: a run shares one setting, and the
        // run test does not compare these values.
        float tilingOffset[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        if (item.staticBatchKey == 0)
        {
            const Vector4f& st = renderer.GetLightmapTilingOffset();
            tilingOffset[0] = st.x;
            tilingOffset[1] = st.y;
            tilingOffset[2] = st.z;
            tilingOffset[3] = st.w;
        }
        const int staticRun = run.Next(item, batcher, 1e-6f, true);
        ApplyFadeAndScaleVector(device, node.lodFade, node.transformInfo.worldScaleFactor);
        CopyBlockValuesToMaterial(renderer, *item.material, *item.shader, subShader);
        for (int pass = 0; pass < sub.GetPassCount(); ++pass)
        {
            if (sub.GetPass(pass).GetLightMode() != Lumaquill::kLightModePrePassFinal || staticRun > 1)
                continue;
            ApplyRendererLightmap(lightmaps, item.lightmapIndex, tilingOffset, 0);
            // Without probe data (see the base pass) the harmonics hold only the ambient term.
            float sh[27] = {};
            const float ambientScale = 3.5449078f;
            // The 27 values are three colour channels of nine; indices 0, 9 and 18 are the
            // constant terms, so the ambient light is the same from every direction.
            sh[0] += ambient.r * ambientScale;
            sh[9] += ambient.g * ambientScale;
            sh[18] += ambient.b * ambientScale;
            SetSHConstants(device, sh);
            const VertexChannelMap* channels = item.material->SetPassWithShader(pass, item.shader, subShader);
            if (channels == nullptr)
                continue;
            batcher.Add(renderer, item.subsetIndex, *channels, node.transformInfo.worldMatrix,
                        static_cast<int>(node.transformInfo.transformType));
            if (ctx.stats != nullptr)
                ++ctx.stats->finalDraws;
        }
    }
    batcher.Flush();
    device.SetSRGBWrite(false);
}

// A.12: the depth-normals texture from the normals buffer and the depth.
RenderTexture* CombineDepthNormals(PrepassContext& ctx)
{
    Material* combine = HiddenMaterial(g_CombineMaterial, "Hidden/Internal-CombineDepthNormals");
    if (combine == nullptr)
        return nullptr;
    const Rectf area = ctx.camera.CurrentDrawArea();
    RenderTexture* combined =
        GetTemporary(std::max(1, static_cast<int>(area.width)), std::max(1, static_cast<int>(area.height)), 0, 0);
    if (combined == nullptr)
        return nullptr;
    RenderTexture::SetActive(combined);
    ctx.device.Clear(kGfxClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    BlitMaterial(ctx.normals, combined, combine, 0, false);
    ctx.runner.KeepTempTarget(combined);
    combined->SetGlobalShaderProperty(Name("_CameraDepthNormalsTexture"));
    return combined;
}
} // namespace

LayerStencilTable::LayerStencilTable()
{
    // -1 means no bit, as 0 is a valid bit number.
    std::fill(std::begin(values), std::end(values), static_cast<int8_t>(-1));
}

uint32_t LayerStencilTable::BitOf(int layer) const
{
    if (layer < 0 || layer >= 32 || values[layer] < 0)
        return 0;
    return 1u << values[layer];
}

LayerStencilTable BuildLayerStencilTable(const std::vector<uint32_t>& lightCullingMasks)
{
    LayerStencilTable table;
    // A mask of 0 belongs to a light that reaches no layer and would otherwise claim all 32 layers
    // as left out.
    for (uint32_t mask : lightCullingMasks)
        if (mask != 0)
            table.mask |= ~mask;
    // Four bits, 3 down to 0, are handed out from the lowest layer up. If lights leave out layers
    // 8 and 10, layer 8 gets value 3 (bit 8) and layer 10 value 2 (bit 4). From the fifth on,
    // layers are counted but keep -1.
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((table.mask & (1u << layer)) == 0)
            continue;
        ++table.count;
        if (next >= 0)
            table.values[layer] = static_cast<int8_t>(next--);
    }
    return table;
}

bool PrepassItemOrder(const DrawItem& a, const DrawItem& b)
{
    if (const int leading = CompareLayerOrderAndQueue(a, b); leading != 0)
        return leading < 0;
    // Items with one lightmap and one batch key must end up next to each other, because StaticRun
    // only joins neighbours.
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey;
    const int materialA = MaterialKeyOf(a);
    const int materialB = MaterialKeyOf(b);
    if (materialA != materialB)
        return materialA < materialB;
    return a.sortDistance > b.sortDistance;
}

int PrepassLightPasses(int lightmapping, bool dualLightmaps, int subValues[2])
{
    subValues[0] = subValues[1] = 0;
    if (lightmapping == 0)
        return 1;
    // Mode 0 has returned with one pass for everything. Mode 1 gives one pass for unbaked objects,
    // 64, unless dual lightmaps are on; then, and for other modes, a second pass with 0 adds
    // lightmapped objects.
    subValues[0] = 64;
    return lightmapping == 1 && !dualLightmaps ? 1 : 2;
}

const char* PointLightShapeMeshName(float screenRectHeight)
{
    // A height of exactly 0.25 still gets the icosahedron, the coarser mesh; larger lights on
    // screen get the rounder one.
    return screenRectHeight > 0.25f ? "icosphere.fbx" : "icosahedron.fbx";
}

void RunLightPrepassStage(CameraStageRunner& runner, dynamic_array<DrawItem>& items,
                          dynamic_array<DrawItem>& forwardItems, const VisibleLightList& lights, bool linearColor,
                          PrepassStageResult& result, PrepassStageStats* stats)
{
    result = PrepassStageResult();
    forwardItems.clear();
    // Sorting comes first, since the normals, depth and final steps walk the list in this one
    // order.
    std::sort(items.begin(), items.end(), PrepassItemOrder);
    Camera& camera = runner.GetCamera();
    GfxDevice& device = GetGfxDevice();
    PrepassContext ctx{runner, camera, device, items, stats, LayerStencilTable(), MinMaxAABB()};
    ctx.hdr = camera.IsUsingHDR();
    ctx.linear = linearColor;

    ComputeShadowFadeVectors(camera, 1.0f, ctx.fadeData, ctx.fadeCentre);
    SetBuiltinVector(device, "zorva_LightmapFade", ctx.fadeData);
    SetBuiltinVector(device, "zorva_ShadowFadeCenterAndType", ctx.fadeCentre);
    const ColorRGBAf ambient = AmbientColour(linearColor);
    SetBuiltinVector(device, "zorva_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));

    if (RenderTexture* target = camera.GetCurrentTargetTexture())
        RenderTexture::EnsureCreated(target);
    // The table is built from the manager's lights, not from the visible list, and it must exist
    // before the normals pass, which writes its bits.
    std::vector<uint32_t> masks;
    if (LightManager* manager = GetLightManagerPtr())
        for (Light* light : manager->GetLights())
            masks.push_back(light->GetCullingMask());
    ctx.table = BuildLayerStencilTable(masks);
    if (stats != nullptr)
        stats->table = ctx.table;

    DrawPrepassNormals(ctx, forwardItems);
    const int kind = device.GetRenderer();
    RenderTexture* depthTexture = ctx.normals;
    if (kind == kDeviceKindGLES20 || kind == kDeviceKindSeparateDepth)
    {
        depthTexture = DrawSeparateDepth(ctx);
        // A failed texture leaves null here: the forward depth step is skipped and the lights fall
        // back to the normals target's depth.
        result.depthHasOwnBuffer = depthTexture != nullptr;
    }

    const GfxCapabilities& caps = GetGraphicsCaps();
    const bool wantsDepth = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    const bool shadowedMainDirectional = lights.hasMainLight && !lights.lights.empty() &&
                                         lights.lights[0].light->GetType() == LightKind::Directional &&
                                         lights.lights[0].light->GetShadows().m_Type != 0;
    // Forward items are missing from the depth so far. They are added if the camera asks for a
    // depth texture or if the main directional light casts shadows, which are collected over the
    // whole screen.
    if (caps.supportsRenderTextureFormat[kRTFormatDepth] && (wantsDepth || shadowedMainDirectional) &&
        !forwardItems.empty() && depthTexture != nullptr)
    {
        Shader* depthShader =
            Lumaquill::FindShaderByName("Hidden/Camera-DepthTexture", nullptr, Lumaquill::kShaderLookupByName);
        if (depthShader != nullptr)
        {
            dynamic_array<DrawItem> depthItems(kMemDynamicArray);
            for (const DrawItem& item : forwardItems)
            {
                Lumaquill::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
                const bool hasForward = runtime != nullptr && runtime->GetPathSubShader(2) >= 0;
                // If the camera wants the texture, it must hold all forward items. If it serves
                // shadows alone, items that receive none or have no forward subshader are left
                // out.
                if (wantsDepth || (item.visibleNode->renderer->ReceivesShadows() && hasForward))
                    depthItems.push_back(item);
            }
            if (!depthItems.empty())
            {
                // A texture with its own depth is bound whole; the normals target was made without
                // one, so the camera's depth surface goes with it.
                if (result.depthHasOwnBuffer)
                    RenderTexture::SetActive(depthTexture);
                else
                {
                    RenderSurfaceHandle color = depthTexture->GetColorSurface();
                    RenderTexture::SetActiveSurfaces(1, &color, camera.GetCurrentTargetDepthSurface(), depthTexture, 0,
                                                     0, 0);
                }
                DrawItemsWithSwapShader(depthItems, depthShader, "RenderType");
            }
        }
    }

    if (kind == kDeviceKindGLES30 && ctx.normals != nullptr)
    {
        const Rectf area = camera.CurrentDrawArea();
        RenderTexture* copy =
            GetTemporary(std::max(1, static_cast<int>(area.width)), std::max(1, static_cast<int>(area.height)), 24,
                         kRTFormatDepth, kTempRTExtraDepth);
        runner.KeepTempTarget(copy);
        if (copy != nullptr && RenderTexture::EnsureCreated(copy) != nullptr)
        {
            // The copy is resolved after the forward items have been drawn, so it includes them.
            device.ResolveDepthIntoTexture(copy->GetColorSurface(), copy->GetDepthSurface());
            depthTexture = copy;
            result.depthHasOwnBuffer = true;
        }
    }
    ctx.depthSource = depthTexture;
    result.depthTexture = depthTexture;

    result.mainLightShadow = DrawPrepassLights(ctx, lights);
    // The marks are needed until the last light is drawn, so the stencil can be cleared only now.
    if (camera.GetClearStencilAfterLightingPass())
        device.Clear(kGfxClearStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    DrawPrepassFinal(ctx);
    if (ctx.lightBuffer != nullptr)
        runner.KeepTempTarget(ctx.lightBuffer);

    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        result.depthNormalsTexture = CombineDepthNormals(ctx);
        if (stats != nullptr)
            stats->combinedDepthNormals = result.depthNormalsTexture != nullptr;
        // The combine step bound its own target, so the camera's is bound again for whatever is
        // drawn next.
        if (RenderTexture* target = camera.GetCurrentTargetTexture())
            RenderTexture::SetActive(target);
        else
        {
            RenderSurfaceHandle color = camera.GetCurrentTargetColorSurface();
            RenderTexture::SetActiveSurfaces(1, &color, camera.GetCurrentTargetDepthSurface(), nullptr, 0, 0, 0);
        }
    }
    device.SetViewMatrix(runner.GetWorldToCamera());
    device.SetNormalizationAndBackface(0, false);
}

void DrawItemsIntoDepthTargets(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                               const dynamic_array<DrawItem>& items, bool depthHasOwnBuffer, bool skipDepth,
                               bool fromDeferred)
{
    if (depthTexture == nullptr || items.empty())
        return;
    const int flags = fromDeferred ? kRenderFlagBindTargets : kRenderFlagBindTargets | kRenderFlagFinalEffectTarget;
    const bool depthTextures = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth];
    auto drawInto = [&](RenderTexture* texture, bool own, const char* shaderName)
    {
        // A device without depth textures leaves the shader null, and the lambda then does
        // nothing.
        Shader* shader =
            depthTextures ? Lumaquill::FindShaderByName(shaderName, nullptr, Lumaquill::kShaderLookupByName) : nullptr;
        if (shader == nullptr)
            return;
        if (own)
            RenderTexture::SetActive(texture);
        else
        {
            RenderSurfaceHandle color = texture->GetColorSurface();
            RenderTexture::SetActiveSurfaces(1, &color, camera.GetCurrentTargetDepthSurface(), texture, 0, 0, 0);
        }
        DrawItemsWithSwapShader(items, shader, "RenderType");
        // The swap draws leave another target bound, so the camera prepares the device for its
        // view again after each texture.
        camera.PrepareDeviceForView(flags);
    };
    if (!skipDepth && (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0)
        drawInto(depthTexture, depthHasOwnBuffer, "Hidden/Camera-DepthTexture");
    // This texture is drawn with the camera's depth surface even when the depth texture has a
    // buffer of its own.
    if (depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        drawInto(depthNormalsTexture, false, "Hidden/Camera-DepthNormalTexture");
}
