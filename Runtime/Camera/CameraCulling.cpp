/*
 * Turns one camera and the renderer scene into a filled VisibilityReport. Control runs from the
 * two GatherVisibleFor functions into GatherVisible, which sends the pre-cull message, refreshes
 * the inputs, fills the scene query and the shadow scope, and then runs SceneVisibilityPass. That
 * pass picks the visible indices, by occlusion query or by planes alone, and turns them into
 * visible nodes, light lists and script callbacks. The query lives inside the report and holds raw
 * pointers into the scene's arrays and the report's own vectors, so the order of filling matters
 * and those arrays must not be resized while the query is in use.
 */
#include "Runtime/Camera/CameraCulling.h"

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LodSelectionTable.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
// The deferred-lighting path needs per-object lights only for a material whose shader has no subshader for
// that path (it is then drawn by the forward loop).
bool AnyNodeLacksDeferredPass(const SceneQuery& query)
{
    // This walks what is offered to culling, not what turns out visible, because it runs while the
    // query is still being filled. The lists must therefore be set first. One matching material
    // slot is enough to end the search.
    for (const RendererListView& list : query.lists)
    {
        for (int i = 0; i < list.count; ++i)
        {
            BaseRenderer* renderer = list.nodes[i].renderer;
            if (renderer == nullptr)
                continue;
            for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            {
                Material* material = dynamic_cast<Material*>(renderer->GetMaterial(slot).Resolve());
                // A slot whose material or shader does not resolve is skipped and does not count
                // as lacking the pass.
                Shader* shader = material != nullptr ? material->GetShader() : nullptr;
                const Lumaquill::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
                if (runtime != nullptr && runtime->GetPathSubShader(3) < 0)
                    return true;
            }
        }
    }
    return false;
}

// Writes indices relative to the start of the given list, in ascending order. The cheap plane
// tests come first and stop at the first plane that rejects the box; the filters run only for
// boxes that survive.
void TestListAgainstPlanes(const RendererListView& list, const SceneQuery& query, std::vector<int>& out)
{
    out.clear();
    for (int i = 0; i < list.count; ++i)
    {
        const AABB& box = list.bounds[i];
        bool inside = true;
        for (int p = 0; p < query.planeCount && inside; ++p)
            inside = !BoxOutsidePlane(box, query.planes[p]);
        if (inside && SlotPassesFilters(list.nodes[i], box, query))
            out.push_back(i);
    }
}
} // namespace

// --- VisibilityReport --------------------------------------------------------------------------------------

VisibilityReport::~VisibilityReport()
{
    // The occlusion result is held by a raw owning pointer, so destruction goes through Reset to
    // free it.
    Reset();
}

// GatherVisible does not clear every field itself, for example the replacement shader when none
// applies, so a report that is used again needs this call first.
void VisibilityReport::Reset()
{
    for (std::vector<int>& indices : visibleIndices)
        indices.clear();
    delete occlusionVisibility;
    occlusionVisibility = nullptr;
    visibleNodes.clear();
    lightIndexOffsets.clear();
    lightIndices.clear();
    shadowedLightMap.clear();
    // The query points into lodMasks, lodFades, treeNodes and treeBounds, so it is blanked
    // together with them and keeps no pointer to emptied arrays.
    sceneQuery = SceneQuery();
    lodMasks.clear();
    lodFades.clear();
    treeNodes.clear();
    treeBounds.clear();
    shadowScope = CameraShadowScope();
    activeLights.Clear();
    replacementShader = nullptr;
    replacementTag = -1;
    hasReplacementTag = false;
    isCulled = false;
}

// --- Tests and passes --------------------------------------------------------------------------------------

bool BoxOutsidePlane(const AABB& box, const Vector4f& plane)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    const float centre = plane.x * c.x + plane.y * c.y + plane.z * c.z + plane.w;
    // The reach is the box's half size measured along the plane normal. For the plane (1, 0, 0, 0)
    // and a half width of 3, a centre at x = -2 gives -2 + 3 = 1 and the box is kept, while a
    // centre at x = -4 gives -1 and it is outside. A box that only touches the plane is kept.
    const float reach = std::fabs(plane.x) * e.x + std::fabs(plane.y) * e.y + std::fabs(plane.z) * e.z;
    return centre + reach < 0.0f;
}

bool SlotPassesFilters(const RendererSlot& node, const AABB& bounds, const SceneQuery& query)
{
    // The shift count is masked with 31 because shifting a 32-bit value by 32 or more is
    // undefined; the separate test then rejects such layers, which would otherwise alias a lower
    // one. The null test matters to SceneVisibilityPass, which dereferences the renderer of each
    // accepted node without checking again.
    if ((query.cullingMask & (1u << (node.layer & 31u))) == 0 || node.layer >= 32 || node.renderer == nullptr ||
        node.pendingRemoval != 0)
        return false;
    // A zero mask means that the node belongs to no LOD level and skips this test. Otherwise one
    // shared bit with the group's chosen levels is enough: a node mask of 2 passes for a group
    // mask of 3 and fails for 1.
    if (node.lodIndexMask != 0)
    {
        // A group index the LOD table does not know selects nothing.
        if (query.lodMasks == nullptr || node.lodGroupIndex >= static_cast<uint32_t>(query.lodGroupCount) ||
            (query.lodMasks[node.lodGroupIndex] & node.lodIndexMask) == 0)
            return false;
    }
    const float distance = query.layerFarDistances[node.layer];
    if (query.layerCullMode == kLayerCullSpherical)
    {
        // In spherical mode zero means that the layer has no limit of its own.
        if (distance == 0.0f)
            return true;
        const Vector3f d = bounds.m_Center - query.cullPosition;
        // Only the centre of the box is measured, and squared lengths avoid a square root. With a
        // limit of 50, a centre offset by (30, 40, 0) gives 2500 <= 2500 and still passes.
        return Dot(d, d) <= distance * distance;
    }
    if (query.layerCullMode == kLayerCullPlanar)
    {
        // Plane 5 is the far plane. Its normal is kept and only its distance term is replaced by
        // the layer's, so layerFarDistances holds plane terms in this mode, not plain distances;
        // FillFrustumQuery prepares them that way.
        const Vector4f& far = query.planes[5];
        return !BoxOutsidePlane(bounds, Vector4f(far.x, far.y, far.z, distance));
    }
    return true;
}

void FrustumOnlyPass(const SceneQuery& query, VisibilityReport& results)
{
    // Each list's previous indices are overwritten, so this pass can run after OccluderAwarePass
    // has failed.
    for (int list = 0; list < kRendererListCount; ++list)
        TestListAgainstPlanes(query.lists[list], query, results.visibleIndices[list]);
}

// Both failure returns come before visibleIndices is touched, so the caller can start over with
// the frustum pass.
bool OccluderAwarePass(const SceneQuery& query, VisibilityReport& results)
{
    if (query.occlusionQuery == nullptr)
        return false;
    // The first six planes are not copied, since the matrix is passed along as well. Only planes
    // beyond them go in, as four floats each: 8 planes give 2 extra planes and 8 floats. The
    // buffer holds kMaxCullingPlanes - 6 planes, so planeCount must stay within the limit that
    // FillFrustumQueryFromPlanes enforces.
    const int extraPlanes = query.planeCount > 6 ? query.planeCount - 6 : 0;
    float extra[4 * (kMaxCullingPlanes - 6)];
    for (int i = 0; i < extraPlanes; ++i)
    {
        const Vector4f& p = query.planes[6 + i];
        extra[i * 4 + 0] = p.x;
        extra[i * 4 + 1] = p.y;
        extra[i * 4 + 2] = p.z;
        extra[i * 4 + 3] = p.w;
    }
    const float position[3] = {query.cullPosition.x, query.cullPosition.y, query.cullPosition.z};
    // Allocated on first use and kept for later culls with the same report; Reset frees it.
    if (results.occlusionVisibility == nullptr)
        results.occlusionVisibility = new OcclusionVisibility;
    std::vector<int>& objects = results.occlusionVisibility->visibleStatic;
    objects.clear();
    OcclusionKit& kit = GetOcclusionKit();
    if (!kit.QueryVisibleObjects(*query.occlusionQuery, query.worldToClip.GetPtr(), position, extra, extraPlanes,
                                 objects))
        return false;

    // A returned object index is used directly as an index into the static view. This works
    // because FillSceneQuery starts that view at scene node 0. Mask, LOD and layer distance are
    // unknown to the occlusion query, so the filters still run here.
    const RendererListView& statics = query.lists[kStaticRendererList];
    std::vector<int>& visibleStatic = results.visibleIndices[kStaticRendererList];
    visibleStatic.clear();
    for (int index : objects)
    {
        // The data's object indices are scene handles of the static part; others select nothing.
        if (index >= 0 && index < statics.count &&
            SlotPassesFilters(statics.nodes[index], statics.bounds[index], query))
            visibleStatic.push_back(index);
    }
    for (int list = kDynamicRendererList; list < kRendererListCount; ++list)
    {
        const RendererListView& view = query.lists[list];
        std::vector<int>& out = results.visibleIndices[list];
        out.clear();
        for (int i = 0; i < view.count; ++i)
        {
            const AABB& box = view.bounds[i];
            // The box query takes corners, while the bounds are stored as centre and extent.
            const Vector3f low = box.m_Center - box.m_Extent;
            const Vector3f high = box.m_Center + box.m_Extent;
            const float boxMin[3] = {low.x, low.y, low.z};
            const float boxMax[3] = {high.x, high.y, high.z};
            if (kit.IsBoxVisible(*query.occlusionQuery, boxMin, boxMax) && SlotPassesFilters(view.nodes[i], box, query))
                out.push_back(i);
        }
    }
    return true;
}

void SceneVisibilityPass(SceneQuery& query, VisibilityReport& results)
{
    bool culled = false;
    if (query.useOcclusionCulling)
    {
        culled = OccluderAwarePass(query, results);
        if (!culled)
        {
            // A failing query falls back to the frustum for this cull (the shadow casters too).
            query.useOcclusionCulling = false;
            query.useOcclusionForShadowCasters = false;
        }
    }
    if (!culled)
        FrustumOnlyPass(query, results);

    // Callbacks are collected first and sent after the node list is complete, so no script runs
    // while the lists are being walked.
    std::vector<BaseRenderer*> callbacks;
    size_t total = 0;
    for (const std::vector<int>& indices : results.visibleIndices)
        total += indices.size();
    results.visibleNodes.clear();
    results.visibleNodes.reserve(total);
    // Walking the lists in their fixed order gives the order of visibleNodes, and the light
    // offsets below are indexed by the same position.
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const RendererListView& view = query.lists[list];
        for (int index : results.visibleIndices[list])
        {
            const RendererSlot& node = view.nodes[index];
            // Only the static and dynamic scene lists can ask for a callback. The cast to Renderer
            // further down relies on this, so one-frame and tree renderers must stay excluded.
            if (node.needsCullCallback != 0 && list <= kDynamicRendererList)
                callbacks.push_back(node.renderer);
            SeenRenderer seen;
            seen.renderer = node.renderer;
            seen.transformInfo = node.renderer->GetTransformInfo();
            seen.lodFade = 0.0f;
            results.visibleNodes.push_back(seen);
        }
    }

    if (query.cullLights)
    {
        CullLights(query, results.shadowScope, results.activeLights);
        // The snapshots are taken anew after light culling because the per-object light collection
        // below reads their bounds and matrices.
        for (SeenRenderer& seen : results.visibleNodes)
        {
            seen.renderer->GetWorldAABB();
            seen.transformInfo = seen.renderer->GetTransformInfo();
        }
        if (query.needsPerObjectLights)
        {
            const LightmapSettings* lightmaps = GetLightmapSettings();
            const bool dual = lightmaps != nullptr && lightmaps->m_LightmapsMode == 1;
            const size_t count = results.visibleNodes.size();
            // The extra last entry closes the final range, so the lights of node i run from offset
            // i up to, but not including, offset i + 1. Three nodes with 2, 0 and 3 lights give
            // the offsets 0, 2, 2, 5.
            results.lightIndexOffsets.assign(count + 1, 0);
            results.lightIndices.clear();
            for (size_t i = 0; i < count; ++i)
            {
                const SeenRenderer& seen = results.visibleNodes[i];
                results.lightIndexOffsets[i] = static_cast<int>(results.lightIndices.size());
                const int layer = seen.renderer->GetLayer();
                // A layer outside 0 to 31 yields an empty mask instead of an undefined shift.
                const uint32_t layerMask = layer >= 0 && layer < 32 ? 1u << layer : 0u;
                // Light probes need probe data, which this player does not load: lightmapping alone bakes.
                const bool baked = seen.renderer->UsesLightmapAtlas();
                CollectRendererLights(results.activeLights, seen.transformInfo.worldAABB, seen.transformInfo.localAABB,
                                      seen.transformInfo.worldMatrix, seen.transformInfo.worldScaleFactor,
                                      seen.renderer->GetRendererKind(), layerMask, baked, dual, results.lightIndices);
            }
            results.lightIndexOffsets[count] = static_cast<int>(results.lightIndices.size());
        }
        // The shadowed-light map is the shadow code's; without shadows no light casts any.
        results.shadowedLightMap.assign(results.activeLights.lights.size(), -1);
    }

    // Only the first two lists are reported, since the others do not come from the scene's node
    // array. Dynamic indices count from the start of the dynamic view, not from scene node 0.
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr)
        scene->MarkSeenThisFrame(results.visibleIndices[kStaticRendererList],
                                 results.visibleIndices[kDynamicRendererList]);

    // The lock is raised and lowered by the same amount around the whole loop, so an early exit
    // added in between would have to lower it too.
    if (!callbacks.empty())
    {
        // Scripts run here: additions fail and removals wait for the end of the camera.
        if (scene != nullptr)
            scene->AdjustLock(1);
        for (BaseRenderer* renderer : callbacks)
        {
            Renderer* component = static_cast<Renderer*>(renderer);
            // A renderer without a game object has nowhere to send the message and is passed over.
            if (component->GetGameObjectPtr() != nullptr)
            {
                MessageData data;
                component->GetGameObject().SendMessage(kWillRenderObject, data);
            }
        }
        if (scene != nullptr)
            scene->AdjustLock(-1);
    }

    // Movements made in OnWillRenderObject are seen by the draw.
    for (SeenRenderer& seen : results.visibleNodes)
    {
        seen.renderer->GetWorldAABB();
        seen.transformInfo = seen.renderer->GetTransformInfo();
    }
}

// --- Camera ------------------------------------------------------------------------------------------------

void Camera::GatherVisibleForFrame(VisibilityReport& results)
{
    VisibilityRequest request;
    request.camera = this;
    // Without kCullEvenWhenInactive, GatherVisible gives up on a camera that is disabled or whose
    // object is inactive.
    request.cullFlags = kCullLightsAndShadows | (m_OcclusionCulling ? kCullWithOcclusion : 0u);
    GatherVisible(request, results);
}

// A script may cull with a disabled camera, and its replacement shader takes precedence over the
// one set on the camera. An empty tag is recorded as no tag, with -1 as its ID, and is not
// interned.
void Camera::GatherVisibleForScript(Shader* replacement, const core::string& tag, VisibilityReport& results)
{
    VisibilityRequest request;
    request.camera = this;
    request.cullFlags = kCullEvenWhenInactive | kCullLightsAndShadows | (m_OcclusionCulling ? kCullWithOcclusion : 0u);
    request.replacementShader = replacement;
    request.hasReplacementTag = !tag.empty();
    request.replacementTag = request.hasReplacementTag ? Lumaquill::TagId::Intern(tag) : -1;
    GatherVisible(request, results);
}

// On an early return the report is not filled and isCulled is not set, so callers can tell from a
// fresh report whether a cull took place.
void Camera::GatherVisible(const VisibilityRequest& request, VisibilityReport& results)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!HasUsableView())
        return;
    MessageData data;
    SendMessage(kPreCull, data);
    GameObject* gameObject = GetGameObjectPtr();
    // Activity is read after the pre-cull message, so a script that enables or disables the camera
    // in its handler affects this very cull.
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy() && GetEnabled();
    if (!active && (request.cullFlags & kCullEvenWhenInactive) == 0)
        return;

    // The flag stays up through SceneVisibilityPass, which runs scripts. A handler that culls with
    // this same camera again ends in the error above instead of overwriting the state in use. No
    // return lies between here and the reset at the end; a new one would have to clear the flag,
    // or the camera could never cull again.
    m_IsCulling = true;
    if (CameraFrameTrace* trace = GetCameraFrameTrace())
        trace->Cull(*this);
    // The terrains put their patches, details and trees for this camera into its one-frame renderers first.
    if (ITerrainManager* terrains = GetITerrainManager(); terrains != nullptr && m_CullingMask.m_Bits != 0)
        terrains->CullTerrains(m_CullingMask.m_Bits);
    // Bounds are refreshed before the query is filled, because the query points straight at the
    // scene's bounds array.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RefreshStaleBounds();
    FillSceneQuery(request, ResolveLightingMode(), results);

    // The camera stores only the shader's ID. If no live shader has it, the lookup gives null and
    // the cull goes on without a replacement.
    Shader* cameraReplacement =
        m_ReplacementShaderID != 0 ? dynamic_cast<Shader*>(Object::FindLiveObject(m_ReplacementShaderID)) : nullptr;
    if (request.replacementShader != nullptr)
    {
        results.replacementShader = request.replacementShader;
        results.replacementTag = request.replacementTag;
        results.hasReplacementTag = request.hasReplacementTag;
    }
    else if (cameraReplacement != nullptr)
    {
        results.replacementShader = cameraReplacement;
        results.hasReplacementTag = !m_ReplacementTag.empty();
        results.replacementTag = results.hasReplacementTag ? Lumaquill::TagId::Intern(m_ReplacementTag) : -1;
    }

    // With lights to cull, the shadow record of this camera: the casters of its shadowed lights are culled
    // against the scene query it holds.
    if ((request.cullFlags & kCullLightsAndShadows) != 0)
    {
        // The replacement must be settled by now, since it is passed on to the shadow scope. The
        // scope also receives the address of the report's own query, so the report must outlive it
        // and stay where it is.
        FillCameraShadowScope(*this, GetPosition(), results.replacementShader, results.replacementTag,
                              results.hasReplacementTag, &results.sceneQuery, results.shadowScope);
        if (results.sceneQuery.useOcclusionCulling)
            results.shadowScope.cameraCullResults = &results;
    }

    SceneVisibilityPass(results.sceneQuery, results);
    results.isCulled = true;
    m_IsCulling = false;
}

// Resets the query and then fills it from the scene, the camera, the terrain manager and the LOD
// table. The list views are borrowed pointers, not copies.
void Camera::FillSceneQuery(const VisibilityRequest& request, int renderingPath, VisibilityReport& results)
{
    SceneQuery& query = results.sceneQuery;
    query = SceneQuery();
    query.report = &results;
    RendererScene* scene = GetRendererScenePtr();
    if ((request.cullFlags & kCullWithOcclusion) != 0 && scene != nullptr)
    {
        query.occlusionData = scene->GetOcclusionData();
        query.occlusionDataSize = 0;
        // Occlusion needs both the request flag and data in the scene. The shadow caster and
        // portal switches start out equal to this one.
        query.useOcclusionCulling = query.occlusionData != nullptr;
        query.useOcclusionForShadowCasters = query.useOcclusionCulling;
        query.useOcclusionForPortals = query.useOcclusionCulling;
    }

    // The addresses of node 0 and bounds 0 are taken below, so an empty scene keeps the default
    // empty views.
    if (scene != nullptr && scene->GetNodeCount() > 0)
    {
        const int total = scene->GetNodeCount();
        const int statics = scene->GetStaticCount();
        const RendererSlot* nodes = &scene->GetNode(0);
        const AABB* bounds = &scene->GetBounds(0);
        query.lists[kStaticRendererList] = RendererListView{bounds, nodes, statics};
        // Static nodes come first in the scene's array and dynamic nodes follow. With 100 statics
        // out of 130 nodes, this view has 30 entries and its index 3 is scene node 103.
        query.lists[kDynamicRendererList] = RendererListView{bounds + statics, nodes + statics, total - statics};
    }
    if (scene != nullptr)
    {
        const IntermediateRendererList& shared = scene->GetIntermediateRenderers();
        query.lists[kSceneIntermediateRendererList] =
            RendererListView{shared.GetBounds(), shared.GetSlots(), shared.GetCount()};
    }
    const IntermediateRendererList& own = *m_IntermediateRenderers;
    query.lists[kCameraIntermediateRendererList] = RendererListView{own.GetBounds(), own.GetSlots(), own.GetCount()};
    results.treeNodes.clear();
    results.treeBounds.clear();
    // The trees are collected before the view takes the data pointers, because growing the vectors
    // afterwards could move their storage.
    if (ITerrainManager* terrains = GetITerrainManager())
        terrains->CollectTreeRenderers(results.treeNodes, results.treeBounds);
    query.lists[kTreeRendererList] = RendererListView{results.treeBounds.data(), results.treeNodes.data(),
                                                      static_cast<int>(results.treeNodes.size())};

    FillFrustumQuery(query);

    query.cullLights = (request.cullFlags & kCullLightsAndShadows) != 0;
    // On the deferred-lighting path the per-object lists are built only if some offered material
    // needs them; on the other paths they are always requested.
    if (renderingPath == kRenderPathDeferredLighting)
        query.needsPerObjectLights = AnyNodeLacksDeferredPass(query);
    else
        query.needsPerObjectLights = true;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    query.useSingleLightmaps =
        renderingPath == kRenderPathForward && !(lightmaps != nullptr && lightmaps->UseDualLightmapsInForward());
    query.renderingPath = renderingPath;
    query.portalState[0] = request.portalState[0];
    query.portalState[1] = request.portalState[1];
    // A null here makes OccluderAwarePass fail at once, which leads to the frustum fallback.
    query.occlusionQuery = scene != nullptr ? scene->GetOcclusionQuery() : nullptr;

    const LodSelectionTable* table = GetLodSelectionTablePtr();
    const int groups = table != nullptr ? table->GetEntryCount() : 0;
    // The arrays get their final size before ChooseLevels writes into them and before the query
    // takes their addresses. Without a table the group count is 0, so nodes that belong to a LOD
    // level are rejected by SlotPassesFilters.
    results.lodMasks.assign(static_cast<size_t>(groups), 0);
    results.lodFades.assign(static_cast<size_t>(groups), 0.0f);
    if (groups > 0)
    {
        LodCullingParameters parameters;
        parameters.position = GetPosition();
        parameters.fieldOfView = m_FieldOfView;
        parameters.orthographicSize = m_OrthographicSize;
        parameters.orthographic = m_Orthographic;
        table->ChooseLevels(parameters, results.lodMasks.data(), results.lodFades.data());
    }
    query.lodMasks = results.lodMasks.data();
    query.lodFades = results.lodFades.data();
    query.lodGroupCount = groups;
}

void Camera::FillFrustumQuery(FrustumQuery& query)
{
    Vector4f planes[6];
    float baseFar = 0.0f;
    BuildViewPlanes(planes, GetWorldToClipMatrix(), m_FarClip, baseFar, false);
    // This call sets the layer mode to none, so the layer settings must be applied after it.
    FillFrustumQueryFromPlanes(query, planes, 6);
    if (m_LayerCullSpherical)
    {
        // Spherical distances are copied as they are, with zero still meaning no limit. The planar
        // branch turns zero into the far clip distance instead.
        std::copy(m_LayerCullDistances, m_LayerCullDistances + 32, query.layerFarDistances);
        query.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        query.layerCullMode = kLayerCullPlanar;
        for (int layer = 0; layer < 32; ++layer)
            query.layerFarDistances[layer] =
                baseFar + (m_LayerCullDistances[layer] != 0.0f ? m_LayerCullDistances[layer] : m_FarClip);
    }
}

void Camera::FillFrustumQueryFromPlanes(FrustumQuery& query, const Vector4f* planes, int count)
{
    query.position = GetPosition();
    query.fieldOfView = m_FieldOfView;
    query.orthographicSize = m_OrthographicSize;
    query.pixelHeight = GetPixelRect(false).height;
    // The clamp keeps the copy within the fixed plane array; planes beyond the limit are dropped.
    count = std::clamp(count, 0, kMaxCullingPlanes);
    for (int i = 0; i < count; ++i)
        query.planes[i] = planes[i];
    query.planeCount = count;
    query.layerCullMode = kLayerCullNone;
    query.isOrthographic = m_Orthographic;
    query.cullingMask = m_CullingMask.m_Bits;
    query.worldToClip = GetWorldToClipMatrix();
    query.cullPosition = query.position;
}

// Besides the six planes, this returns the far plane's distance term without the far distance, so
// that a caller can add a different distance per layer.
void Camera::BuildViewPlanes(Vector4f planes[6], const Matrix4x4f& worldToClip, float farDistance, float& outBaseFar,
                             bool force)
{
    PlanesFromMatrix(worldToClip, planes);
    if (!m_ImplicitWorldToCamera && !force)
    {
        // Here the far plane comes from the matrix as it is, and the base is found by subtracting
        // the far distance from its term.
        outBaseFar = planes[5].w - farDistance;
        return;
    }
    // Near and far are rebuilt from the camera's position and axis, replacing those taken from the
    // matrix. The axis points backwards, so the near plane uses its negative.
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f a(cameraToWorld[8], cameraToWorld[9], cameraToWorld[10]);
    const float length = Magnitude(a);
    // A nearly zero axis is not divided by its length.
    a = length < 0.00001f ? Vector3f(0.0f, 0.0f, 0.0f) : a / length;
    const Vector3f p = GetPosition();
    const float ap = Dot(a, p);
    // With a = (0, 0, 1), the camera at z = 10, near 1 and far 100, ap is 10. The near plane
    // becomes (0, 0, -1, 9), zero at z = 9, and the far plane (0, 0, 1, 90), zero at z = -90. The
    // base is -10.
    planes[4] = Vector4f(-a.x, -a.y, -a.z, ap - m_NearClip);
    planes[5] = Vector4f(a.x, a.y, a.z, -ap + farDistance);
    outBaseFar = -ap;
}
