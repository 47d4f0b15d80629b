/*
 * Finds the renderers that can throw a light's shadow into the camera's view and turns them into
 * draw entries. GatherCasterCandidates stretches the camera's shadow volume towards the light,
 * culls the scene with it and filters the hits by layer, distance and light shape.
 * BuildCasterEntries gives each survivor a range of material parts, and AssignCastersToCascades
 * then clears the cascade bits it cannot affect. Light type 1 is described by a direction and the
 * other types by a position. Planes face inwards, and a box is rejected once it lies outside any
 * one of them.
 */
#include "Runtime/Camera/ShadowCasterCulling.h"

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Sphere.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clip-space normals of the camera planes: left, right, bottom, top, near, far.
const Vector3f kClipNormals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
// The side planes in their cyclic order: left, bottom, right, top.
const int kSideOrder[4] = {0, 2, 1, 3};

Vector3f PlaneNormal(const Vector4f& p)
{
    return Vector3f(p.x, p.y, p.z);
}

// Planes past the tenth are dropped. A missing plane only makes the volume larger, so extra
// casters may pass but none is lost.
void AddPlane(CasterVolumePlanes& out, const Vector4f& plane)
{
    if (out.count < 10)
        out.planes[out.count++] = plane;
}

Vector3f LightDirectionOf(const Light& light)
{
    return light.GetForward();
}

// A box against a frustum of planes (inside when not outside any).
bool BoxInsidePlanes(const AABB& box, const Vector4f* planes, int count)
{
    // With a count of 0 every box passes, so a volume without planes rejects nothing.
    for (int i = 0; i < count; ++i)
        if (BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}
} // namespace

// Adds the plane that holds the edge shared by camera planes a and b and runs along the light. The
// third index, c, names a plane that crosses the edge and so marks its two ends. Returns false
// when edge and light do not span a plane; true does not promise that the list still had room.
bool AddSilhouetteEdgePlane(int a, int b, int c, const Vector4f cameraPlanes[6], const Matrix4x4f& clipToWorld,
                            const Vector3f& cameraPosition, float nearScale, float farScale, int lightType,
                            const Vector3f& lightVector, CasterVolumePlanes& out)
{
    // Adding clip normals gives cube corners. For left, bottom and far the ends are (-1, -1, -1)
    // and (-1, -1, 1), the edge from the near to the far plane; for near, left and bottom they are
    // (-1, 1, -1) and (-1, -1, -1).
    const Vector3f clip[2] = {kClipNormals[a] + kClipNormals[b] - kClipNormals[c],
                              kClipNormals[a] + kClipNormals[b] + kClipNormals[c]};
    Vector3f q[2];
    for (int i = 0; i < 2; ++i)
    {
        const Vector4f w = clipToWorld.MultiplyPoint4(clip[i]);
        q[i] = std::fabs(w.w) > 1e-7f ? Vector3f(w.x, w.y, w.z) / w.w : Vector3f(0.0f, 0.0f, 0.0f);
        // Corners slide along their rays from the camera, so the matrix of the whole frustum also
        // serves a shorter one. With a far scale of 0.1, a far corner 500 units from the camera
        // ends up 50 units away.
        const float scale = clip[i].z < 0.0f ? nearScale : farScale;
        q[i] = cameraPosition + (q[i] - cameraPosition) * scale;
    }
    Vector3f n;
    if (lightType != 1)
    {
        n = Cross(q[1] - q[0], lightVector - q[0]);
        const float length = Magnitude(n);
        // The light lies on the line of the edge, or the edge has no length, so no single plane is
        // defined.
        if (length < 1e-7f)
            return false;
        n = n / length;
    }
    else
    {
        const Vector3f edge = q[1] - q[0];
        const float edgeLength = Magnitude(edge);
        const Vector3f e = edgeLength > 0.0f ? edge / edgeLength : Vector3f(0.0f, 0.0f, 0.0f);
        n = Cross(e, lightVector);
        const float length = Magnitude(n);
        if (length < 0.001f)
            return false; // the edge runs parallel to the light
        n = n / length;
    }
    // The cross product's sign depends on the order of the corners. The sum of the two inward
    // camera normals points into the volume, so the new normal is turned to agree with it.
    if (Dot(n, PlaneNormal(cameraPlanes[a]) + PlaneNormal(cameraPlanes[b])) < 0.0f)
        n = -n;
    AddPlane(out, Vector4f(n.x, n.y, n.z, -Dot(n, q[0])));
    return true;
}

// Builds the region from which a caster can shadow the camera volume: the camera planes that still
// bound it, closed by silhouette planes along the light. For light type 1 lightVector is the
// direction the light travels, otherwise its position. A plane in skipPlane is not added itself,
// yet its facing is still worked out because neighbouring edges need it.
void BuildCasterVolume(const Vector4f cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                       float nearScale, float farScale, int lightType, const Vector3f& lightVector,
                       const bool skipPlane[6], CasterVolumePlanes& out)
{
    out.count = 0;
    bool front[6];
    bool usable[6];
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f n = PlaneNormal(cameraPlanes[i]);
        if (lightType == 1)
        {
            usable[i] = true;
            // A plane stays when the light leaves the volume through it, since a caster beyond it
            // throws its shadow further away. For light going straight down, the bottom plane's
            // normal (0, 1, 0) gives -1 and stays; the top plane's (0, -1, 0) gives 1 and is
            // dropped, so casters above the view are kept.
            front[i] = Dot(n, lightVector) < 0.0f;
            if (front[i] && !skipPlane[i])
                AddPlane(out, cameraPlanes[i]);
            continue;
        }
        const float s = Dot(n, lightVector) + cameraPlanes[i].w;
        // Here s is the plane equation at the light's position, positive on the inner side. A
        // light nearly on the plane makes it unusable for silhouettes, because a plane through the
        // light and one of its edges would almost repeat the plane itself.
        front[i] = s > -0.01f;
        usable[i] = !(s > -0.01f && s < 0.01f);
        if (s <= -0.01f || skipPlane[i])
            continue;
        // Subtracting a slightly negative s puts the light exactly on the plane: with w = 2 and s
        // = -0.005, w becomes 2.005 and the equation gives 0 at the light.
        Vector4f plane = cameraPlanes[i];
        if (s < 0.0f)
            plane.w -= s; // within reach of the light: the plane moves onto it
        AddPlane(out, plane);
    }
    for (int j = 0; j < 4; ++j)
    {
        const int a = kSideOrder[j];
        const int b = kSideOrder[(j + 1) % 4];
        // An edge is on the silhouette when just one of its two planes faces the light's way.
        // These edges run from near to far, so the far plane serves as the crossing plane.
        if (!skipPlane[a] && front[a] != front[b] && usable[a] && usable[b])
            AddSilhouetteEdgePlane(a, b, 5, cameraPlanes, clipToWorld, cameraPosition, nearScale, farScale, lightType,
                                   lightVector, out);
    }
    for (int p = 4; p <= 5; ++p)
    {
        if (skipPlane[p])
            continue;
        for (int j = 0; j < 4; ++j)
        {
            const int k = kSideOrder[j];
            // The next side in the cyclic order always crosses side k, so it marks the ends of the
            // edge between k and the near or far plane. Taking the opposite side instead would
            // cancel k's normal and give no corner.
            if (front[p] != front[k] && usable[p] && usable[k])
                AddSilhouetteEdgePlane(p, k, kSideOrder[(j + 1) % 4], cameraPlanes, clipToWorld, cameraPosition,
                                       nearScale, farScale, lightType, lightVector, out);
        }
    }
}

void BuildCasterVolumeForLight(const Light& light, const CameraShadowScope& scope, CasterVolumePlanes& out)
{
    const bool skip[6] = {false, false, false, false, false, false};
    const int type = light.GetTypeValue();
    // The near scale of 1 leaves the near corners in place, and the ratio brings the far corners
    // in to the shadow distance.
    const Vector3f vector = type == 1 ? LightDirectionOf(light) : light.GetWorldPosition();
    BuildCasterVolume(scope.shadowCullPlanes, scope.clipToWorld, scope.cameraPosition, 1.0f, scope.shadowDistanceRatio,
                      type, vector, skip, out);
}

bool CasterPassesFilters(const CasterFilterContext& context, const RendererSlot& node, const AABB& worldBounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->CastsShadows())
        return false;
    if (context.excludeLightmapped && renderer->HasAnyLightmapIndex())
        return false;
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    if (node.layer >= 32 || (context.layerMask & (1u << node.layer)) == 0)
        return false;
    const CameraShadowScope& scope = *context.scope;
    // A distance of 0 means the layer has no limit of its own. The spherical test measures to the
    // centre of the bounds, while the planar one drops a box only when it lies wholly beyond the
    // plane.
    const float distance = scope.layerCullDistances[node.layer];
    if (distance == 0.0f)
        return true;
    if (scope.layerCullSpherical)
        return SqrMagnitude(worldBounds.m_Center - scope.cameraPosition) <= distance * distance;
    const Vector4f& far = scope.shadowCullPlanes[5];
    return !BoxOutsidePlane(worldBounds, Vector4f(far.x, far.y, far.z, scope.farPlaneBase + distance));
}

// Returns false, with all lists empty, when there is no query or the kit cannot answer, and the
// caller then falls back to the frustum pass. An answer with no casters returns true and is final.
bool GatherCasterCandidatesOccluded(const SceneQuery& query, const Vector3f& towardsLight, CasterCandidateLists& out)
{
    for (std::vector<int>& list : out.lists)
        list.clear();
    if (query.occlusionQuery == nullptr || query.occlusionData == nullptr)
        return false;
    // Lists 1 to 4 as one array of boxes, each list's start remembered.
    std::vector<float> mins;
    std::vector<float> maxs;
    // With 3, 0, 2 and 1 boxes in lists 1 to 4, the starts from index 1 on are 0, 3, 3, 5 and 6.
    // Box 4 then belongs to list 3 as its index 1, and box 5 to list 4 as its index 0. An empty
    // list matches no box, as its start equals the next one.
    int starts[kRendererListCount + 1] = {};
    for (int l = 1; l < kRendererListCount; ++l)
    {
        starts[l] = static_cast<int>(mins.size() / 3);
        const RendererListView& view = query.lists[l];
        for (int i = 0; i < view.count; ++i)
        {
            const Vector3f low = view.bounds[i].GetMin();
            const Vector3f high = view.bounds[i].GetMax();
            mins.insert(mins.end(), {low.x, low.y, low.z});
            maxs.insert(maxs.end(), {high.x, high.y, high.z});
        }
    }
    starts[kRendererListCount] = static_cast<int>(mins.size() / 3);
    std::vector<int> statics;
    std::vector<int> boxes;
    const float direction[3] = {towardsLight.x, towardsLight.y, towardsLight.z};
    if (!GetOcclusionKit().QueryShadowCasters(*query.occlusionQuery, direction, mins.data(), maxs.data(),
                                              starts[kRendererListCount], statics, boxes))
        return false;
    out.lists[kStaticRendererList] = statics;
    for (int box : boxes)
        for (int l = 1; l < kRendererListCount; ++l)
            if (box >= starts[l] && box < starts[l + 1])
                out.lists[l].push_back(box - starts[l]);
    for (int l = 0; l < kRendererListCount; ++l)
    {
        std::vector<int>& list = out.lists[l];
        const RendererListView& view = query.lists[l];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](int i) {
                                      // The range test guards the node and bounds reads, since the
                                      // static indices come straight from the occlusion data.
                                      return i < 0 || i >= view.count ||
                                             !SlotPassesFilters(view.nodes[i], view.bounds[i], query);
                                  }),
                   list.end());
    }
    return true;
}

void GatherCasterCandidates(const Light& light, const CameraShadowScope& scope, bool excludeLightmapped,
                            CasterCandidateLists& out)
{
    for (std::vector<int>& list : out.lists)
        list.clear();
    if (scope.sceneCullParameters == nullptr || scope.camera == nullptr)
        return;
    CasterVolumePlanes volume;
    BuildCasterVolumeForLight(light, scope, volume);
    // Works on a copy, so the camera's own cull parameters stay as they are for its other lights.
    // The culling mask is put back after the planes are filled in, so the query keeps the mask of
    // the scene's cull.
    SceneQuery query = *scope.sceneCullParameters;
    query.report = nullptr;
    const uint32_t cullingMask = query.cullingMask;
    scope.camera->FillFrustumQueryFromPlanes(query, volume.planes, volume.count);
    query.cullingMask = cullingMask;

    const int type = light.GetTypeValue();
    const Vector3f towardsLight = -LightDirectionOf(light);
    bool gathered = false;
    if (type == 1 && query.useOcclusionForShadowCasters)
        gathered = GatherCasterCandidatesOccluded(query, towardsLight, out);
    if (!gathered)
    {
        VisibilityReport culled;
        FrustumOnlyPass(query, culled);
        for (int l = 0; l < kRendererListCount; ++l)
            out.lists[l].swap(culled.visibleIndices[l]);
    }

    CasterFilterContext context;
    context.scope = &scope;
    context.excludeLightmapped = excludeLightmapped;
    // A caster's layer must be enabled in both masks: camera mask 6 and light mask 3 leave 2,
    // which is layer 1 alone.
    context.layerMask = scope.camera->GetCullingMask() & light.GetCullingMask();

    Matrix4x4f spotFrustum;
    Vector4f spotPlanes[6];
    if (type == 0)
    {
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        // Read from right to left: world to light space, z reversed, then the cone's projection,
        // so the planes taken from the matrix are in world space.
        spotFrustum = projection * flip * light.GetWorldToLightMatrix();
        PlanesFromMatrix(spotFrustum, spotPlanes);
    }
    const Sphere pointSphere(light.GetWorldPosition(), light.GetRange());
    for (int l = 0; l < kRendererListCount; ++l)
    {
        std::vector<int>& list = out.lists[l];
        const RendererListView& view = scope.sceneCullParameters->lists[l];
        size_t kept = 0;
        for (int index : list)
        {
            if (index < 0 || index >= view.count)
                continue;
            const RendererSlot& node = view.nodes[index];
            const AABB& bounds = view.bounds[index];
            if (!CasterPassesFilters(context, node, bounds))
                continue;
            if (type == 0)
            {
                if (!BoxInsidePlanes(bounds, spotPlanes, 6))
                    continue;
                BaseRenderer& renderer = *node.renderer;
                renderer.GetWorldAABB();
                Vector4f localPlanes[6];
                // With the object's matrix included, the planes come out in its local space. The
                // local box is not swollen by rotation as the world box is, so this second test
                // drops casters that merely have a corner of the world box in the cone.
                PlanesFromMatrix(spotFrustum * renderer.GetTransformInfo().worldMatrix, localPlanes);
                if (!BoxInsidePlanes(renderer.GetTransformInfo().localAABB, localPlanes, 6))
                    continue;
            }
            else if (type == 2 && !IntersectAABBSphere(bounds, pointSphere))
                continue;
            // Survivors are packed to the front of the same list. The write position never passes
            // the read position, so no index is overwritten before it is read.
            list[kept++] = index;
        }
        list.resize(kept);
    }
}

// Appends to casters and parts without clearing them. Entries keep pointers to the query's nodes
// and bounds, so those arrays must not move or shrink while the entries are in use. The part range
// is half open: firstPart 4 and endPart 6 stand for parts 4 and 5.
void BuildCasterEntries(const Light& light, const CameraShadowScope& scope, const SceneQuery& query,
                        const CasterCandidateLists& lists, dynamic_array<CasterEntry>& casters,
                        dynamic_array<CasterSlot>& parts, MinMaxAABB& casterBounds)
{
    const bool directional = light.GetTypeValue() == 1;
    Shader* replacement = scope.replacementShader;
    Lumaquill::RuntimeShader* replacementRuntime = replacement != nullptr ? replacement->GetRuntimeShader() : nullptr;
    for (int l = 0; l < kRendererListCount; ++l)
    {
        const RendererListView& view = query.lists[l];
        for (int index : lists.lists[l])
        {
            const RendererSlot& node = view.nodes[index];
            const AABB& bounds = view.bounds[index];
            BaseRenderer* renderer = node.renderer;
            if (renderer == nullptr)
                continue;
            // Only directional lights gather casterBounds, and only from casters inside the
            // camera's own planes; casters outside the view still get an entry.
            const bool seen = directional && BoxInsidePlanes(bounds, scope.cameraCullPlanes, 6);
            const uint32_t firstPart = static_cast<uint32_t>(parts.size());
            const int materialCount = renderer->GetMaterialCount();
            for (int m = 0; m < materialCount; ++m)
            {
                Material* material = dynamic_cast<Material*>(renderer->GetMaterial(m).Resolve());
                if (material == nullptr)
                    continue;
                Shader* shader = material->GetShader();
                if (shader == nullptr)
                    continue;
                Shader* used = shader;
                int subshader = 0;
                // Without a replacement the material's shader uses its active subshader. A
                // replacement without a tag uses subshader 0 for every material; with a tag, the
                // material's tag value picks the matching subshader, and a material without the
                // tag or without a match is left out.
                if (replacement == nullptr)
                    subshader = shader->ActiveSubShaderSlot();
                else if (!scope.useReplacementTag)
                    used = replacement;
                else
                {
                    Lumaquill::RuntimeShader* runtime = shader->GetRuntimeShader();
                    if (runtime == nullptr || replacementRuntime == nullptr)
                        continue;
                    const int value = runtime->GetTag(scope.replacementTag, true);
                    if (value < 0)
                        continue;
                    subshader = replacementRuntime->FindSubShaderWithTag(scope.replacementTag, value);
                    if (subshader == -1)
                        continue;
                    used = replacement;
                }
                // Tested on the shader that will really draw, so a replacement lacking a caster
                // pass removes the part even if the material's own shader has one.
                if (used->FindCasterPass(subshader) == nullptr)
                    continue;
                parts.push_back(CasterSlot{renderer->GetSubsetIndex(m), subshader, used, material});
            }
            const uint32_t endPart = static_cast<uint32_t>(parts.size());
            if (endPart == firstPart)
                continue;
            CasterEntry entry;
            entry.node = &node;
            entry.renderer = renderer;
            entry.worldBounds = &bounds;
            entry.firstPart = firstPart;
            entry.endPart = endPart;
            // Bit 0 alone suits a light with a single cascade; AssignCastersToCascades overwrites
            // it when there is more to decide.
            entry.cascadeMask = 1;
            casters.push_back(entry);
            if (seen)
            {
                casterBounds.Encapsulate(bounds.GetMin());
                casterBounds.Encapsulate(bounds.GetMax());
            }
        }
    }
}

void AssignCastersToCascades(dynamic_array<CasterEntry>& casters, const CascadeFit* cascades, int cascadeCount,
                             const CameraShadowScope& scope, int projection, const Vector3f& lightDirection)
{
    if (!(projection == 1 || cascadeCount > 1))
        return;
    const int count = std::clamp(cascadeCount, 1, 4);
    const int rendered = GetShadowTileLayout(cascadeCount).renderedCascades;
    CasterVolumePlanes planes[4];
    float xc[4] = {}, yc[4] = {}, rc[4] = {};
    for (int c = 0; c < rendered; ++c)
    {
        const CascadeFit& fit = cascades[c];
        if (!fit.valid)
            continue;
        // The centre is reduced to its place across the light. Distance along the light is
        // ignored, because a shadow travels in that direction.
        if (projection == 1)
        {
            xc[c] = Dot(fit.sphereCentre, fit.lightRight);
            yc[c] = Dot(fit.sphereCentre, fit.lightUp);
            rc[c] = fit.sphereRadius;
        }
        if (count > 1)
        {
            // With the camera at the origin, a near clip of 0.3 and a split from 20 to 50 under a
            // shadow distance of 150, the near w goes from -0.3 to -20 and the far w from 150 to
            // 50.
            Vector4f cull[6];
            std::copy(scope.shadowCullPlanes, scope.shadowCullPlanes + 6, cull);
            // Near faces the view direction, far against it: shift their distance terms to the split.
            cull[4].w -= fit.splitNear - scope.nearClip;
            cull[5].w += fit.splitFar - scope.shadowDistance;
            const bool skip[6] = {true, true, true, true, c == 0, c == rendered - 1};
            // The scales move the corners to match the shifted planes: a split at 30 with a cull
            // near of 0.3 scales by 100. The sides are skipped, and the first cascade has no near
            // limit and the last no far limit, so just the splits between cascades cut casters
            // here.
            BuildCasterVolume(cull, scope.clipToWorld, scope.cameraPosition, fit.splitNear / scope.cullNear,
                              fit.splitFar / scope.cullFar, 1, lightDirection, skip, planes[c]);
        }
    }
    for (CasterEntry& caster : casters)
    {
        // Starts with one bit per cascade, so four cascades give 15, and the tests below only
        // clear bits. A cascade without a valid fit is not tested and keeps its bit.
        caster.cascadeMask = (1u << count) - 1u;
        const AABB& box = *caster.worldBounds;
        if (projection == 1)
        {
            const float radius = Magnitude(box.m_Extent);
            for (int c = 0; c < rendered; ++c)
            {
                const CascadeFit& fit = cascades[c];
                if (!fit.valid)
                    continue;
                const float dx = Dot(box.m_Center, fit.lightRight) - xc[c];
                const float dy = Dot(box.m_Center, fit.lightUp) - yc[c];
                // Compares squares to avoid a root. With a cascade radius of 10 and a caster
                // radius of 2 the limit is 144: an offset of (9, 9) gives 162 and clears the bit,
                // while (8, 8) gives 128 and keeps it.
                if ((rc[c] + radius) * (rc[c] + radius) < dx * dx + dy * dy)
                    caster.cascadeMask &= ~(1u << c);
            }
        }
        if (count > 1)
        {
            // The plane test is the dearer one, so it runs only for cascades that the circle test
            // has left in the mask.
            for (int c = 0; c < rendered; ++c)
                if (cascades[c].valid && (caster.cascadeMask & (1u << c)) != 0 &&
                    !BoxInsidePlanes(box, planes[c].planes, planes[c].count))
                    caster.cascadeMask &= ~(1u << c);
        }
    }
}
