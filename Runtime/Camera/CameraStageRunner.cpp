/*
 * Expands a camera's culled nodes into one draw item per material slot, splits them into opaque
 * and transparent lists, and runs these through the lighting path with the sky and the opaque
 * effects in between. The swap-shader functions take a shorter route: they build, sort and draw
 * their own items using the active camera's view. Draw items point into the visibility report,
 * which therefore has to stay unchanged until the stages end. The runner also keeps the effect
 * chain and a list of borrowed textures across a render. PrepareEffectChain has to come before
 * RunEffectChain, which reuses its settings.
 */
#include "Runtime/Camera/CameraStageRunner.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/PrepassRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kReservedTempTargets = 8;

// An empty or unloadable reference draws with the built-in default material.
Material* ResolveMaterialOrDefault(BaseRenderer& renderer, int slot)
{
    Material* material = dynamic_cast<Material*>(renderer.GetMaterial(slot).Resolve());
    return material != nullptr ? material : GetDefaultDiffuseMaterial();
}

// False for infinity and NaN, whose exponent bits are all set. 1.0f is 0x3F800000 and passes,
// while infinity is 0x7F800000 and fails. Testing the bits also holds under compiler settings that
// assume such values never occur.
bool IsFiniteScale(float inverseScale)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &inverseScale, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}

// Only the z row of the transform is needed. The camera looks along negative z, so a point 10
// units ahead gives -10, and a greater value means nearer.
float ViewZ(const Matrix4x4f& worldToCamera, const Vector3f& p)
{
    return worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y + worldToCamera.Get(2, 2) * p.z +
           worldToCamera.Get(2, 3);
}

Lumaquill::KeywordIndex LodFadeKeyword()
{
    static const Lumaquill::KeywordIndex s_Keyword = Lumaquill::KeywordRegistry::GetKeyword("ENABLE_LOD_FADE");
    return s_Keyword;
}

// Draws every pass of the subshader for one node and material slot.
void DrawPasses(GfxDevice& device, Material& material, Shader* replacement, int subShader, const SeenRenderer& node,
                int subsetIndex)
{
    // The material still supplies the property values when a replacement supplies the passes.
    Shader* shader = replacement != nullptr ? replacement : material.GetShader();
    Lumaquill::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    // A negative index means no choice was made, and the shader's active subshader is used.
    const int chosen = subShader >= 0 ? subShader : runtime->GetActiveSubShaderIndex();
    if (chosen < 0 || chosen >= runtime->GetSubShaderCount())
        return;
    const int passes = runtime->GetSubShader(chosen).GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        const VertexChannelMap* channels = replacement != nullptr
                                               ? material.SetPassWithShader(pass, replacement, chosen)
                                               : material.SetPass(pass, subShader);
        // A pass that could not be set up is skipped alone; the later passes still draw.
        if (channels == nullptr)
            continue;
        device.SetWorldMatrixWithFlags(node.transformInfo.worldMatrix,
                                       static_cast<int>(node.transformInfo.transformType));
        node.renderer->DrawSubset(subsetIndex, *channels);
    }
}

// Orders by layer, then order within the layer, then subshader, so that items sharing passes stay
// together, and last by distance with the nearest first. Nearer surfaces drawn early let the depth
// test reject what lies behind them.
void SortAndDrawSwapItems(core::vector<SwapShaderItem>& items, const Matrix4x4f& view)
{
    std::sort(items.begin(), items.end(),
              [](const SwapShaderItem& a, const SwapShaderItem& b)
              {
                  // The key packs the layer in its low half and the order in its high half, both
                  // signed. 0x0001FFFF is layer -1 and order 1, so it sorts before every item of
                  // layer 0.
                  const int16_t layerA = static_cast<int16_t>(a.sortKey & 0xFFFFu);
                  const int16_t layerB = static_cast<int16_t>(b.sortKey & 0xFFFFu);
                  if (layerA != layerB)
                      return layerA < layerB;
                  const int16_t orderA = static_cast<int16_t>(a.sortKey >> 16);
                  const int16_t orderB = static_cast<int16_t>(b.sortKey >> 16);
                  if (orderA != orderB)
                      return orderA < orderB;
                  if (a.subshaderIndex != b.subshaderIndex)
                      return a.subshaderIndex < b.subshaderIndex;
                  // Distances are negated, so the greater one is nearer: -5 draws before -50.
                  return a.sortDistance > b.sortDistance;
              });
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view);
    for (const SwapShaderItem& item : items)
    {
        device.SetInverseScale(1.0f);
        // Has to precede DrawPasses, because the passes read the renderer's own values from the
        // material.
        CopyBlockValuesToMaterial(*item.visibleNode->renderer, *item.material, *item.replacementShader,
                                  item.subshaderIndex);
        DrawPasses(device, *item.material, item.replacementShader, item.subshaderIndex, *item.visibleNode,
                   item.visibleNode->renderer->GetSubsetIndex(item.materialSlot));
    }
}

// One replacement object; false (nothing added) when the tag does not match.
bool MakeSwapItem(const SeenRenderer& node, int slot, Material* material, Shader* replacement, int32_t tag, bool hasTag,
                  float sortDistance, SwapShaderItem& out)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    // The default material can be missing as well, in which case the slot is not drawn.
    if (material == nullptr)
        return false;
    // Without a tag, each object uses the replacement's first subshader.
    int subShader = 0;
    if (hasTag)
    {
        Shader* shader = material->GetShader();
        if (shader == nullptr || !MatchReplacementSubShader(*shader, *replacement, tag, subShader))
            return false;
    }
    out.sortDistance = sortDistance;
    out.subshaderIndex = subShader;
    out.material = material;
    // Stores the node's address, so the caller's node array must not move or shrink until the
    // items are drawn.
    out.visibleNode = &node;
    out.replacementShader = replacement;
    out.materialSlot = slot;
    out.sortKey = node.renderer->GetSortKey();
    return true;
}
} // namespace

// --- CameraStageRunner -------------------------------------------------------------------------------------

CameraStageRunner::CameraStageRunner(Camera& camera) : m_Camera(camera)
{
    m_TempTargets.reserve(kReservedTempTargets);
}

CameraStageRunner* CameraStageRunner::Create(Camera& camera)
{
    return new CameraStageRunner(camera);
}

void CameraStageRunner::Destroy(CameraStageRunner* runner)
{
    // The borrowed textures go back before the list that records them is deleted.
    if (runner != nullptr)
        runner->ReturnTempTargets();
    delete runner;
}

// Hands the texture to the runner, which releases it in ReturnTempTargets at the end of the
// camera's render. The caller must not release it too, nor add it twice, since each entry is
// released. Null is ignored.
void CameraStageRunner::KeepTempTarget(RenderTexture* texture)
{
    if (texture != nullptr)
        m_TempTargets.push_back(texture);
}

void CameraStageRunner::ReturnTempTargets()
{
    for (RenderTexture* texture : m_TempTargets)
        ReleaseTemporary(texture);
    // Emptying the list makes a second call harmless, as when Destroy follows a finished render.
    m_TempTargets.clear();
}

// Remembers the two settings so that both later runs of the chain use the same ones. Null means
// nothing was borrowed and the camera draws into its own target.
RenderTexture* CameraStageRunner::PrepareEffectChain(bool intermediate, bool hdr, int samples)
{
    m_EffectIntermediate = intermediate ? 1 : 0;
    m_EffectHDR = hdr ? 1 : 0;
    m_EffectChain.Prepare(intermediate, hdr, samples);
    return m_EffectChain.GetFirstIntermediate();
}

RenderTexture* CameraStageRunner::GetEffectCanvas(bool finalTarget) const
{
    RenderTexture* first = m_EffectChain.GetFirstIntermediate();
    if (first == nullptr)
        return nullptr;
    RenderTexture* opaqueResult = m_EffectChain.GetFinalTarget();
    // After the opaque effects the picture may be in the second intermediate, and drawing that
    // asks for the final target has to continue there. In other cases the first intermediate is
    // the canvas.
    if (finalTarget && opaqueResult != nullptr && opaqueResult == m_EffectChain.GetSecondIntermediate())
        return opaqueResult;
    return first;
}

// Runs twice in a full render: from RunStages with opaqueOnly set, before the transparent items,
// and from DrawView without it, to bring the result to the camera's target.
void CameraStageRunner::RunEffectChain(RenderTexture* target, bool opaqueOnly)
{
    // Nothing borrowed (no effects, no intermediate, or no render textures): the camera drew into its target.
    if (m_EffectChain.GetFirstIntermediate() == nullptr)
        return;
    const Rectf pixels = RoundRectToPixels(m_Camera.GetPixelRect(false));
    m_EffectChain.SetScreenViewport(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                                    static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    m_EffectChain.Run(target, m_EffectIntermediate != 0, opaqueOnly, 0, m_EffectHDR != 0);
    // The transparent stage draws on the opaque stage's result.
    if (opaqueOnly && !m_EffectChain.GetOpaqueEffects().empty())
        RenderTexture::SetActive(m_EffectChain.GetFinalTarget());
}

// Reads the tag's value from the object's own shader and looks for a subshader of the replacement
// with the same value. An object whose RenderType is Opaque uses the replacement's Opaque
// subshader, and is left out if there is none. outSubShader counts only when the result is true,
// as a failed search leaves a negative index in it.
bool MatchReplacementSubShader(Shader& shader, Shader& replacement, int32_t tag, int& outSubShader)
{
    const Lumaquill::RuntimeShader* own = shader.GetRuntimeShader();
    const Lumaquill::RuntimeShader* other = replacement.GetRuntimeShader();
    if (own == nullptr || other == nullptr)
        return false;
    const int32_t value = own->GetTag(tag, true);
    if (value < 0)
        return false;
    outSubShader = other->FindSubShaderWithTag(tag, value);
    return outSubShader >= 0;
}

void CameraStageRunner::BuildDrawItems(VisibilityReport& report)
{
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    m_Viewport = m_Camera.CurrentDrawArea();
    m_CameraPosition = m_Camera.GetPosition();
    const int sortMode = m_Camera.GetTransparencySortMode();
    // Mode 2 sorts by view depth and mode 1 by distance from the camera; otherwise an orthographic
    // camera uses depth and a perspective one distance.
    m_SortByViewDepth = sortMode == 2 ? 1 : sortMode == 1 ? 0 : (m_Camera.GetOrthographic() ? 1 : 0);
    Shader* replacement = report.replacementShader;
    m_HasReplacementShader = replacement != nullptr ? 1 : 0;
    m_OpaqueItems.clear();
    m_TransparentItems.clear();
    m_TempTargets.clear();

    const Lumaquill::RuntimeShader* replacementRuntime =
        replacement != nullptr ? replacement->GetRuntimeShader() : nullptr;
    for (const SeenRenderer& node : report.visibleNodes)
    {
        // A node with an infinite or undefined scale factor would pass that value on to the
        // shaders, so it is left out altogether.
        if (!IsFiniteScale(node.transformInfo.worldScaleFactor))
            continue;
        BaseRenderer& renderer = *node.renderer;
        const Vector3f& centre = node.transformInfo.worldAABB.m_Center;
        const float viewZ = ViewZ(m_WorldToCamera, centre);
        const Vector3f toCentre = centre - m_CameraPosition;
        // Both measures grow towards the camera. The squared length keeps the order without a
        // square root: a centre offset of (3, 0, 4) gives -25, while its view depth alone could be
        // -4.
        const float sortDistance = m_SortByViewDepth != 0 ? viewZ : -Dot(toCentre, toCentre);
        const int materials = renderer.GetMaterialCount();
        for (int slot = 0; slot < materials; ++slot)
        {
            Material* material = ResolveMaterialOrDefault(renderer, slot);
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            // -1 tells DrawPasses to use the active subshader of the material's own shader. A
            // replacement always sets a real index.
            int subShader = -1;
            if (replacement != nullptr)
            {
                subShader = 0;
                if (report.hasReplacementTag &&
                    (shader == nullptr ||
                     !MatchReplacementSubShader(*shader, *replacement, report.replacementTag, subShader)))
                    continue;
            }
            // A custom queue of 0 or more on the material wins. Next comes the queue of the chosen
            // replacement subshader, then the shader's own, and 2000 if there is no usable shader.
            int queue = material->GetCustomRenderQueue();
            if (queue < 0)
            {
                if (replacementRuntime != nullptr)
                    queue = replacementRuntime->GetSubShaderQueue(subShader);
                else
                    queue = shader != nullptr && shader->GetRuntimeShader() != nullptr
                                ? shader->GetRuntimeShader()->GetQueue()
                                : 2000;
            }
            DrawItem item;
            item.material = material;
            // The item stores 16 bits, so 40000 becomes 32767 instead of wrapping to a negative
            // queue.
            item.queue = static_cast<int16_t>(std::clamp(queue, -32768, 32767));
            item.subsetIndex = static_cast<uint16_t>(renderer.GetSubsetIndex(slot));
            item.subshaderIndex = static_cast<int16_t>(subShader);
            item.materialSlot = static_cast<uint16_t>(slot);
            item.lightmapIndex = renderer.GetLightmapIndex();
            item.staticBatchKey = renderer.GetStaticBatchKey();
            // A larger bias makes the item count as farther away: -25 with a bias of 5 sorts as
            // -30.
            item.sortDistance = sortDistance - renderer.GetSortingDistanceBias();
            // Positive in front of the camera, the reverse sign of viewZ.
            item.viewDepth = -viewZ;
            item.visibleNode = &node;
            item.shader = replacement != nullptr ? replacement : shader;
            // Queue 2500 itself still counts as opaque; 2501 is the first transparent one.
            item.sortKey = renderer.GetSortKey();
            (queue > 2500 ? m_TransparentItems : m_OpaqueItems).push_back(item);
        }
    }
}

void CameraStageRunner::RunStages(int renderingPath, VisibilityReport& report, bool callerFlag)
{
    // The report is borrowed for this call only. Both pointers are cleared at the end so that
    // nothing reads it after its owner lets it go.
    m_Report = &report;
    m_ShadowScope = &report.shadowScope;
    m_CallerFlag = callerFlag ? 1 : 0;
    GfxDevice& device = GetGfxDevice();
    // The stages may change the override mode, so the caller's mode is put back at the end.
    const int savedOverride = device.GetDrawOverrideMode();
    BuildDrawItems(report);

    const bool linear = GetActiveColorSpace() == 1;
    m_QueueStart = 0;
    m_QueueEnd = kOpaqueQueueEnd;
    // Declared outside the branch because the transparent items are added to the same depth
    // textures later. On the other paths it keeps its initial values.
    PrepassStageResult deferred;
    if (renderingPath == 2)
    {
        dynamic_array<DrawItem> forwardItems(kMemDynamicArray);
        // Items the prepass does not handle itself come back in forwardItems. They are then drawn
        // forward with the main light's shadow and added to the depth textures, which would
        // otherwise lack them.
        RunLightPrepassStage(*this, m_OpaqueItems, forwardItems, report.activeLights, linear, deferred, m_PrepassStats);
        if (!forwardItems.empty())
        {
            RunForwardStage(*this, forwardItems, true, true, deferred.mainLightShadow, report.activeLights, linear,
                            false);
            DrawItemsIntoDepthTargets(m_Camera, deferred.depthTexture, deferred.depthNormalsTexture, forwardItems,
                                      deferred.depthHasOwnBuffer, true, true);
        }
    }
    else if (renderingPath == 1)
        RunForwardStage(*this, m_OpaqueItems, true, false, nullptr, report.activeLights, linear, true);
    else
        RunVertexLitStage(*this, m_OpaqueItems, true, report.activeLights, linear, true);

    device.SetSRGBWrite(linear);
    // The sky follows the opaque items and precedes the transparent ones, which have to blend over
    // it. In linear colour space the sRGB conversion on write is on for the sky alone.
    m_Camera.DrawSky();
    device.SetSRGBWrite(false);
    // Opaque-only effects have to finish before any transparent item is drawn, so that they do not
    // touch those items.
    RunEffectChain(RenderTexture::GetActive(), true);

    m_QueueStart = kOpaqueQueueEnd;
    m_QueueEnd = kTransparentQueueEnd;
    // Only path 0 draws transparent items vertex-lit. The prepass path uses the forward stage
    // here, like path 1.
    if (renderingPath == 0)
        RunVertexLitStage(*this, m_TransparentItems, false, report.activeLights, linear, false);
    else
        RunForwardStage(*this, m_TransparentItems, false, false, nullptr, report.activeLights, linear, false);
    DrawItemsIntoDepthTargets(m_Camera, deferred.depthTexture, deferred.depthNormalsTexture, m_TransparentItems,
                              deferred.depthHasOwnBuffer, false, false);

    m_Report = nullptr;
    m_ShadowScope = nullptr;
    device.SetDrawOverrideMode(savedOverride);
}

// --- Shader replacement ------------------------------------------------------------------------------------

void DrawNodesWithSwapShader(const dynamic_array<SeenRenderer>& nodes, Shader* replacement, const core::string& tag)
{
    if (replacement == nullptr || !IsGfxDeviceCreated())
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    // The view comes from the manager's active camera, so callers have to set it first. Without
    // one, the nodes are drawn with an identity view.
    const Matrix4x4f view = camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
    const bool hasTag = !tag.empty();
    const int32_t tagID = hasTag ? Lumaquill::TagId::Intern(tag) : -1;
    core::vector<SwapShaderItem> items;
    items.reserve(nodes.size() / 4);
    for (const SeenRenderer& node : nodes)
    {
        // Measured once per node, since all its material slots share the same centre.
        const float sortDistance = ViewZ(view, node.transformInfo.worldAABB.m_Center);
        for (int slot = 0; slot < node.renderer->GetMaterialCount(); ++slot)
        {
            SwapShaderItem item;
            Material* material = dynamic_cast<Material*>(node.renderer->GetMaterial(slot).Resolve());
            if (MakeSwapItem(node, slot, material, replacement, tagID, hasTag, sortDistance, item))
                items.push_back(item);
        }
    }
    SortAndDrawSwapItems(items, view);
}

// Differs from DrawNodesWithSwapShader in its input: the items have already been split by slot,
// and their sort distance is reused, so any bias or distance mode from BuildDrawItems still
// applies.
void DrawItemsWithSwapShader(const dynamic_array<DrawItem>& items, Shader* replacement, const core::string& tag)
{
    if (replacement == nullptr || !IsGfxDeviceCreated())
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetActiveCamera() : nullptr;
    const Matrix4x4f view = camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
    const bool hasTag = !tag.empty();
    const int32_t tagID = hasTag ? Lumaquill::TagId::Intern(tag) : -1;
    core::vector<SwapShaderItem> swapItems;
    swapItems.reserve(items.size() / 4);
    for (const DrawItem& drawItem : items)
    {
        const SeenRenderer& node = *drawItem.visibleNode;
        Material* material = dynamic_cast<Material*>(node.renderer->GetMaterial(drawItem.materialSlot).Resolve());
        SwapShaderItem item;
        if (MakeSwapItem(node, drawItem.materialSlot, material, replacement, tagID, hasTag, drawItem.sortDistance,
                         item))
            swapItems.push_back(item);
    }
    SortAndDrawSwapItems(swapItems, view);
}

// --- Per-object set-up -------------------------------------------------------------------------------------

void ApplyFadeAndScaleVector(GfxDevice& device, float lodFade, float inverseScale)
{
    device.SetInverseScale(inverseScale);
    device.SetLODFadeComponent(lodFade);
    Lumaquill::KeywordBitSet& keywords = Lumaquill::GetGlobalKeywordSet();
    // Exactly 0.999f means no fade and switches the keyword off; any other value, 1.0 included,
    // switches it on. The keyword is global, so it has to be set for each object or the last
    // object's fade would remain.
    if (lodFade != 0.999f)
        keywords.Enable(LodFadeKeyword());
    else
        keywords.Disable(LodFadeKeyword());
}

void CopyBlockValuesToMaterial(BaseRenderer& renderer, Material& material, Shader& shader, int subshaderIndex)
{
    // A zero hash marks a renderer without custom values and saves the cast and lookups below.
    if (renderer.GetCustomPropertiesHash() == 0)
        return;
    const Renderer* component = dynamic_cast<const Renderer*>(&renderer);
    const CustomPropertyBlock* block = component != nullptr ? component->GetCustomProperties() : nullptr;
    Lumaquill::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (block == nullptr || block->IsEmpty() || runtime == nullptr || subshaderIndex < 0 ||
        subshaderIndex >= runtime->GetSubShaderCount())
        return;
    const auto& names = runtime->GetSubShader(subshaderIndex).GetPropertyList();
    if (names.empty())
        return;
    const auto& values = block->GetValues();
    for (const CustomPropertyBlock::Entry& entry : block->GetEntries())
    {
        // The search relies on the property list being sorted by name index. Names the subshader
        // does not use and texture entries are skipped.
        if (!std::binary_search(names.begin(), names.end(), entry.name) || entry.textureDimension != 0)
            continue;
        // The whole entry has to fit in the value array: a 4 by 4 matrix at offset 4 needs 20
        // floats and is skipped if there are only 16.
        if (entry.offset < 0 || static_cast<size_t>(entry.offset) + entry.rows * entry.cols > values.size())
            continue;
        const float* v = values.data() + entry.offset;
        Lumaquill::FastPropertyName name;
        name.index = entry.name;
        // The shape picks the setter: 1 by 4 is a colour, 1 by 1 a float and 4 by 4 a matrix.
        // Other shapes, such as 3 by 3, are ignored.
        if (entry.rows == 1 && entry.cols == 4)
            material.SetColor(name, ColorRGBAf(v[0], v[1], v[2], v[3]));
        else if (entry.rows == 1 && entry.cols == 1)
            material.SetFloat(name, v[0]);
        else if (entry.rows == 4 && entry.cols == 4)
            material.SetMatrix(name, v);
    }
}
