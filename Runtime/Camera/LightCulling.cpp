/*
 * Finds the lights that matter to one camera, then the ones among them that touch a given
 * renderer. CullLights filters the light manager's list, tests bounding spheres against the view
 * planes and optionally occlusion, and writes records in a fixed order: directional lights with
 * the main one first, on-screen spots, on-screen points, off-screen spots, off-screen points.
 * CollectRendererLights runs afterwards on that list, depends on the directional lights leading
 * it, and returns indices into it, so the list must not change while those are in use. The
 * positions, matrices and spot terms come from each light's cached state, which must be current.
 */
#include "Runtime/Camera/LightCulling.h"

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Working entry for a spot or point light during culling: a world-space sphere centred on the
// light's position.
struct LightSphere
{
    Light* light = nullptr;
    Vector3f centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    // 1 inside the view, falling towards 0 for lights in the band just outside it.
    float fade = 1.0f;
};

int LightmapModeOf(const Light& light)
{
    // Mode 2 equals BakedOnly. A light that was not actually lightmapped reports 0 whatever its
    // bake setting says, so mode 1 always means Auto and really baked.
    if (light.GetType() == LightKind::OfflineOnly)
        return 2;
    return light.IsActuallyLightmapped() ? static_cast<int>(light.GetLightmapping()) : 0;
}

// The world-space corners of a spot light's pyramid: apex then the four far corners.
void SpotPyramid(const Light& light, Vector3f out[5])
{
    const Matrix4x4f& worldToLight = light.GetWorldToLightMatrix();
    Matrix4x4f lightToWorld;
    InvertMatrix4x4Full(worldToLight, lightToWorld);
    const float range = light.GetRange();
    // Dividing by the cotangent multiplies by the tangent of the half angle. At 90 degrees the
    // cotangent is 1, so a range of 10 gives a far square reaching 10 to each side.
    const float side = range / light.GetCotanHalfSpotAngle();
    out[0] = light.GetWorldPosition();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        out[i + 1] = lightToWorld.MultiplyPoint3(Vector3f(corners[i][0] * side, corners[i][1] * side, range));
}

// Clips the convex polygon by the plane (kept where dot(n, p) + d >= 0).
void ClipPolygon(const std::vector<Vector3f>& in, const Vector3f& n, float d, std::vector<Vector3f>& out)
{
    // The output is cleared before the input is read, so the two must be different vectors. It
    // stays empty when the whole polygon lies behind the plane.
    out.clear();
    const size_t count = in.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[(i + 1) % count];
        const float da = Dot(n, a) + d;
        const float db = Dot(n, b) + d;
        // Walks the edges in order: a kept start point is emitted, followed by the crossing point
        // if the edge changes sides, which preserves the winding.
        if (da >= 0.0f)
            out.push_back(a);
        // The signs differ here, so the divisor cannot be zero. With da = 3 and db = -1 the new
        // point lies 3 / 4 of the way from a to b.
        if ((da >= 0.0f) != (db >= 0.0f))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
}

bool BoxesOverlap(const AABB& a, const Vector3f& centre, const Vector3f& extents)
{
    // One separating axis is enough to rule out an overlap. Boxes that merely touch count as
    // apart.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.m_Center[i] - centre[i]) >= a.m_Extent[i] + extents[i])
            return false;
    return true;
}

bool SpotLightTouchesRenderer(const VisibleLight& record, const AABB& localBounds, const Matrix4x4f& worldMatrix)
{
    const Light& light = *record.light;
    const float range = light.GetRange();
    Matrix4x4f projection;
    // The near distance grows with the range but never drops below 0.0001: a range of 100 gives
    // 0.001, a range of 1 gives 0.0001.
    projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(0.0001f, 1e-5f * range), range);
    Matrix4x4f flip;
    // The light shines along +z, so z is negated before the projection is applied.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    // Starting the chain with the renderer's world matrix yields planes in its local space, so the
    // local box can be tested as it is, without growing it into a world-aligned one.
    const Matrix4x4f m = projection * flip * light.GetWorldToLightMatrix() * worldMatrix;
    Vector4f planes[6];
    PlanesFromMatrix(m, planes);
    // Only a box fully outside a single plane is rejected, so one near a corner of the pyramid may
    // be kept without touching it.
    for (const Vector4f& plane : planes)
        if (BoxOutsidePlane(localBounds, plane))
            return false;
    return true;
}

bool PointLightTouchesRenderer(const VisibleLight& record, const AABB& localBounds, const Matrix4x4f& worldMatrix,
                               float inverseScale, int rendererKind)
{
    // This kind skips the exact test; the caller's layer and world box tests are all that limit
    // its lights.
    if (rendererKind == 4)
        return true;
    const Light& light = *record.light;
    const Vector3f translated = light.GetWorldPosition() - worldMatrix.GetPosition();
    // The transposed rotation part, then twice the inverse scale (once for each scaled axis of the matrix).
    Vector3f local(worldMatrix[0] * translated.x + worldMatrix[1] * translated.y + worldMatrix[2] * translated.z,
                   worldMatrix[4] * translated.x + worldMatrix[5] * translated.y + worldMatrix[6] * translated.z,
                   worldMatrix[8] * translated.x + worldMatrix[9] * translated.y + worldMatrix[10] * translated.z);
    // The matrix columns carry the scale and so does the world offset, hence two factors. At scale
    // 2 an offset of 4 along an axis becomes 8 above, and 8 * 0.5 * 0.5 = 2 local units. This
    // assumes the same scale on all axes.
    local = local * inverseScale * inverseScale;
    const float radius = light.GetRange() * inverseScale;
    // Squared distance from the sphere centre to the box.
    float d2 = 0.0f;
    // Each axis adds only the part by which the centre lies outside the box, so a centre inside
    // gives 0. Comparing squares saves the root, and exact contact counts as touching.
    for (int i = 0; i < 3; ++i)
    {
        const float low = localBounds.m_Center[i] - localBounds.m_Extent[i];
        const float high = localBounds.m_Center[i] + localBounds.m_Extent[i];
        const float v = local[i];
        if (v < low)
            d2 += (low - v) * (low - v);
        else if (v > high)
            d2 += (v - high) * (v - high);
    }
    return d2 <= radius * radius;
}

void InitLocalVisibleLight(VisibleLight& record, const LightSphere& sphere, const float rect[4], bool onScreen,
                           const CameraShadowScope& scope, bool shadowsPossible)
{
    Light& light = *sphere.light;
    record.light = &light;
    record.onScreen = onScreen;
    record.offScreen = !onScreen;
    std::copy(rect, rect + 4, record.screenRect);
    record.fade = sphere.fade;
    record.lightmapMode = LightmapModeOf(light);
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.HasCookie();
    record.renderMode = static_cast<int>(light.GetRenderMode());
    record.type = light.GetTypeValue();

    // Makes depthOf return the signed distance in front of the camera along the view direction, 0
    // at the camera itself.
    const float planeDistance = -Dot(scope.cameraPosition, scope.viewDirection);
    auto depthOf = [&](const Vector3f& p) { return Dot(p, scope.viewDirection) + planeDistance; };
    const float u = depthOf(sphere.centre);
    // The limits are moved slightly into the view, so a light that just reaches a clip plane
    // counts as touching it: a near clip of 1 is tested as 1.001, a far clip of 1000 as 999.
    const float nearLimit = scope.nearClip * 1.001f;
    const float farLimit = scope.farClip * 0.999f;
    float minDepth = 0.0f;
    if (light.GetType() == LightKind::Spot)
    {
        Vector3f points[5];
        SpotPyramid(light, points);
        // Starts at opposite infinities so that the first point sets both ends.
        float lowest = std::numeric_limits<float>::infinity();
        float highest = -lowest;
        Vector3f low = points[0], high = points[0];
        for (const Vector3f& p : points)
        {
            lowest = std::min(lowest, depthOf(p));
            highest = std::max(highest, depthOf(p));
            low = Min(low, p);
            high = Max(high, p);
        }
        record.touchesNear = lowest <= nearLimit;
        record.touchesFar = farLimit <= highest;
        // Takes the tighter of the pyramid's and the sphere's nearest depth; a larger value lets
        // the far and shadow distance tests below rule out more.
        minDepth = std::max(lowest, u - sphere.radius);
        // A pyramid starting beyond the far clip loses its screen area. offScreen is left as set,
        // and CullLights still counts the record in the group it was processed for.
        if (scope.farClip < minDepth)
        {
            record.onScreen = false;
            std::fill(record.screenRect, record.screenRect + 4, 0.0f);
        }
        record.boundsCenter = (low + high) * 0.5f;
        record.boundsExtents = (high - low) * 0.5f;
    }
    else
    {
        minDepth = u - sphere.radius;
        // The radius is enlarged for both plane tests. A sphere of radius 10 at depth 12 starts at
        // depth 2, but 12 - 12.7 = -0.7 already counts as touching the near plane.
        record.touchesNear = (u - 1.27f * sphere.radius) <= nearLimit;
        record.touchesFar = farLimit <= (u + 1.27f * sphere.radius);
        record.boundsCenter = sphere.centre;
        record.boundsExtents = Vector3f(sphere.radius, sphere.radius, sphere.radius);
    }
    // A light whose nearest depth is at or past the shadow distance cannot show shadows, whatever
    // the caller allows.
    record.shadowsPossible = minDepth >= scope.shadowDistance ? false : shadowsPossible;
    // Runs after the bounds are filled in, since it tests them against the shadow reach.
    if (record.shadowsPossible && scope.useFadeSphere &&
        !scope.BoundsInShadowReach(record.boundsCenter, record.boundsExtents))
        record.shadowsPossible = false;
    // A light already baked in Auto mode keeps its screen area only while it can still cast
    // realtime shadows.
    if (record.lightmapMode == 1 && !record.shadowsPossible)
    {
        record.onScreen = false;
        std::fill(record.screenRect, record.screenRect + 4, 0.0f);
    }
}
} // namespace

bool ComputeLightScreenRect(const Light& light, const CameraShadowScope& scope, float outRect[4])
{
    std::vector<std::vector<Vector3f>> faces;
    if (light.GetType() == LightKind::Point)
    {
        const Vector3f c = light.GetWorldPosition();
        const float r = light.GetRange();
        // The bits of the index choose the sign per axis: 1 for x, 2 for y, 4 for z. Corner 5 is
        // therefore (+r, -r, +r).
        auto corner = [&](int i) { return c + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r); };
        const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& q : quads)
            faces.push_back({corner(q[0]), corner(q[1]), corner(q[2]), corner(q[3])});
    }
    else
    {
        // Every type other than Point is treated as a spot pyramid, so directional lights must not
        // be passed in. The faces are the far square and four triangles from the apex.
        Vector3f p[5];
        SpotPyramid(light, p);
        faces.push_back({p[1], p[2], p[3], p[4]});
        for (int i = 0; i < 4; ++i)
            faces.push_back({p[0], p[1 + i], p[1 + (i + 1) % 4]});
    }
    const Vector3f n = scope.viewDirection;
    // Faces are clipped in world space before projection, because points behind the camera would
    // land mirrored on the screen after the divide by w.
    const Vector3f onPlane = scope.cameraPosition + n * scope.cullNear;
    float d = -Dot(n, onPlane);
    // Lowering d by a ten-thousandth pushes the plane slightly forward for either sign: -10
    // becomes -10.001 and 10 becomes 9.999.
    d -= 0.0001f * std::fabs(d);
    float minX = std::numeric_limits<float>::infinity(), minY = minX;
    float maxX = -minX, maxY = -minX;
    std::vector<Vector3f> clipped;
    for (const std::vector<Vector3f>& face : faces)
    {
        ClipPolygon(face, n, d, clipped);
        for (const Vector3f& v : clipped)
        {
            const Vector4f c = scope.cameraWorldToClip.MultiplyPoint4(v);
            // Guards the divide below against points that still have no positive w after clipping.
            if (c.w <= 0.0f)
                continue;
            const float x = c.x / c.w;
            const float y = c.y / c.w;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Maps clip coordinates from -1..1 to 0..1 as x, y, width, height: an x span from -0.5 to 0.5
    // gives 0.25 and 0.5. Nothing is clamped, so the rectangle may reach past the screen.
    outRect[0] = (minX + 1.0f) * 0.5f;
    outRect[1] = (minY + 1.0f) * 0.5f;
    outRect[2] = (maxX - minX) * 0.5f;
    outRect[3] = (maxY - minY) * 0.5f;
    // If no vertex survived, the bounds are still infinite and this is false; the rectangle is
    // then unusable. A rectangle that is flat in one direction still returns true.
    return maxX > minX || maxY > minY;
}

void CullLights(const SceneQuery& query, const CameraShadowScope& scope, VisibleLightList& out)
{
    // Done before the manager check, so without a manager the caller gets an empty list and not
    // the previous camera's.
    out.Clear();
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;
    std::vector<LightSphere> spheres;
    std::vector<Light*> directionals;
    for (LightListNode* node = manager->First(); node != nullptr; node = manager->Next(node))
    {
        Light& light = *node->owner;
        const int type = light.GetTypeValue();
        // Cheap rejections first: lights that exist only in baked data, lights whose layers the
        // camera does not draw, very dim ones (below 0.01) and degenerate shapes.
        if (type == static_cast<int>(LightKind::OfflineOnly) ||
            (light.IsActuallyLightmapped() && light.GetLightmapping() == LightBakeMode::BakedOnly) ||
            (light.GetCullingMask() & query.cullingMask) == 0 || light.GetIntensity() < 0.01f ||
            !light.IsValidToRender())
            continue;
        if (type == static_cast<int>(LightKind::Directional))
            directionals.push_back(&light);
        else if (type == static_cast<int>(LightKind::Spot) || type == static_cast<int>(LightKind::Point))
        {
            LightSphere sphere;
            sphere.light = &light;
            sphere.centre = light.GetWorldPosition();
            // For a spot this is the length of the cone's slanted edge, range / cos(half angle):
            // range 10 at 30 degrees gives about 10.35, measured from the apex.
            sphere.radius = type == static_cast<int>(LightKind::Spot)
                                ? light.GetRange() * light.GetInvCosHalfSpotAngle()
                                : light.GetRange();
            spheres.push_back(sphere);
        }
        else
            ErrorStringObject("Unsupported light type", light.GetInstanceID());
    }

    std::vector<LightSphere> inside;
    std::vector<LightSphere> faded;
    for (LightSphere& sphere : spheres)
    {
        // Becomes the smallest distance by which the centre lies behind any plane; 0 means it is
        // behind none. Planes have their positive side inside the view.
        float e = 0.0f;
        for (int p = 0; p < query.planeCount; ++p)
        {
            const Vector4f& plane = query.planes[p];
            const float distance =
                plane.x * sphere.centre.x + plane.y * sphere.centre.y + plane.z * sphere.centre.z + plane.w;
            if (distance < 0.0f)
                e = e == 0.0f ? -distance : std::min(e, -distance);
        }
        if (e < sphere.radius)
            inside.push_back(sphere);
        else if (e < 2.0f * sphere.radius)
        {
            // Fades linearly over one further radius: with radius 5 and e = 7 the fade is 1 - 2 /
            // 5 = 0.6, and from e = 10 on the light is dropped.
            sphere.fade = 1.0f - (e - sphere.radius) / sphere.radius;
            faded.push_back(sphere);
        }
    }
    // With occlusion culling, a light inside the view whose box the occlusion depth hides is dropped (fade-band
    // lights are not tested). The kit's light query narrows the list no further here: it is conservative to
    // keep every light whose box is visible.
    if (query.useOcclusionCulling && query.occlusionQuery != nullptr)
    {
        OcclusionKit& kit = GetOcclusionKit();
        inside.erase(std::remove_if(inside.begin(), inside.end(),
                                    [&](const LightSphere& sphere)
                                    {
                                        const Vector3f low =
                                            sphere.centre - Vector3f(sphere.radius, sphere.radius, sphere.radius);
                                        const Vector3f high =
                                            sphere.centre + Vector3f(sphere.radius, sphere.radius, sphere.radius);
                                        const float boxMin[3] = {low.x, low.y, low.z};
                                        const float boxMax[3] = {high.x, high.y, high.z};
                                        return !kit.IsBoxVisible(*query.occlusionQuery, boxMin, boxMax);
                                    }),
                     inside.end());
    }

    out.lights.reserve(inside.size() + faded.size() + directionals.size());
    // Shadows that end before the near clip plane could not be seen, so they are ruled out for all
    // spot and point lights at once.
    const bool shadowsPossible = scope.shadowDistance > scope.nearClip;

    // The main directional light: the first of the highest score above 0.
    int main = -1;
    float best = 0.0f;
    for (size_t i = 0; i < directionals.size(); ++i)
    {
        const Light& light = *directionals[i];
        float score = 0.0f;
        if (light.GetRenderMode() != LightPriority::NotImportant &&
            !(light.IsActuallyLightmapped() && light.GetLightmapping() == LightBakeMode::BakedOnly))
        {
            const ColorRGBAf& c = light.GetColor();
            // Intensity times perceived brightness; the weights add up to 1, so white scores its
            // intensity. The factor of 16 favours shadow casters: a shadowed white light at 0.1
            // scores 1.6 and beats an unshadowed one at 1.
            score = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
            if (light.GetShadows().m_Type != 0)
                score *= 16.0f;
        }
        // The strict comparison keeps the earlier light on a tie and leaves main at -1 when every
        // score is 0.
        if (score > best)
        {
            best = score;
            main = static_cast<int>(i);
        }
    }
    auto addDirectional = [&](Light& light)
    {
        VisibleLight record;
        record.light = &light;
        record.shadowsPossible = true;
        record.onScreen = true;
        record.lightmapMode = LightmapModeOf(light);
        record.cullingMask = light.GetCullingMask();
        // A directional light reaches everywhere, so it gets infinite extents and the full screen
        // rectangle.
        record.boundsExtents = Vector3f::infinityVec;
        record.screenRect[2] = record.screenRect[3] = 1.0f;
        record.hasCookie = light.HasCookie();
        record.renderMode = static_cast<int>(light.GetRenderMode());
        record.type = light.GetTypeValue();
        record.fade = 1.0f;
        out.lights.push_back(record);
    };
    // When set, the main light is entry 0 of the list.
    out.hasMainLight = main >= 0;
    if (main >= 0)
        addDirectional(*directionals[static_cast<size_t>(main)]);
    for (size_t i = 0; i < directionals.size(); ++i)
        if (static_cast<int>(i) != main)
            addDirectional(*directionals[i]);
    // Must be taken before any local light is appended, because CollectRendererLights treats every
    // index below it as directional.
    out.directionalCount = static_cast<int>(out.lights.size());

    const LightKind passes[2] = {LightKind::Spot, LightKind::Point};
    std::vector<LightSphere> offscreen[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const LightSphere& sphere : inside)
        {
            if (sphere.light->GetType() != passes[pass])
                continue;
            float rect[4];
            // No part lies in front of the clipping plane, so there is no screen area, yet the
            // light may still reach visible objects. It moves to the off-screen group at full
            // fade.
            if (!ComputeLightScreenRect(*sphere.light, scope, rect))
            {
                LightSphere moved = sphere;
                moved.fade = 1.0f;
                offscreen[pass].push_back(moved);
                continue;
            }
            // A sliver with practically no width or height is dropped entirely, not moved to the
            // off-screen group.
            if (rect[2] <= 1e-5f || rect[3] <= 1e-5f)
                continue;
            VisibleLight record;
            InitLocalVisibleLight(record, sphere, rect, true, scope, shadowsPossible);
            out.lights.push_back(record);
            (pass == 0 ? out.onScreenSpotCount : out.onScreenPointCount) += 1;
        }
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        // Joins the lights found to have no screen area with the fade-band lights of the same
        // type, which keeps all off-screen spots ahead of the off-screen points.
        std::vector<LightSphere> list = offscreen[pass];
        for (const LightSphere& sphere : faded)
            if (sphere.light->GetType() == passes[pass])
                list.push_back(sphere);
        for (const LightSphere& sphere : list)
        {
            const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            VisibleLight record;
            // Uses an empty rectangle; the fade set earlier is what tells a fade-band light from
            // one at full strength.
            InitLocalVisibleLight(record, sphere, none, false, scope, shadowsPossible);
            out.lights.push_back(record);
            (pass == 0 ? out.offScreenSpotCount : out.offScreenPointCount) += 1;
        }
    }
}

void CollectRendererLights(const VisibleLightList& list, const AABB& worldBounds, const AABB& localBounds,
                           const Matrix4x4f& worldMatrix, float inverseScale, int rendererKind, uint32_t layerMask,
                           bool baked, bool dual, std::vector<int>& out)
{
    const int count = static_cast<int>(list.lights.size());
    for (int i = 0; i < count; ++i)
    {
        const VisibleLight& record = list.lights[static_cast<size_t>(i)];
        // On a baked renderer a light baked in Auto mode is left out, as its contribution is
        // already in the lightmap, unless dual is set. Mode 0 lights are kept either way.
        const bool bakedAway = baked && record.lightmapMode == 1 && !dual;
        if (i < list.directionalCount)
        {
            // Directional lights need no bounds test. Indices are appended in ascending order and
            // out is not cleared, so the caller decides what it starts with.
            if (!bakedAway && (record.cullingMask & layerMask) != 0)
                out.push_back(i);
            continue;
        }
        // The inexpensive mask and world box tests run first, so the matrix work below is spent
        // only on likely candidates.
        if (bakedAway || (record.cullingMask & layerMask) == 0 ||
            !BoxesOverlap(worldBounds, record.boundsCenter, record.boundsExtents))
            continue;
        const bool touches =
            record.type == static_cast<int>(LightKind::Spot)
                ? SpotLightTouchesRenderer(record, localBounds, worldMatrix)
                : PointLightTouchesRenderer(record, localBounds, worldMatrix, inverseScale, rendererKind);
        if (touches)
            out.push_back(i);
    }
}
