/*
 * Renders the shadow map of one visible light for one camera and hands back the texture with its
 * world-to-shadow matrices. FillCameraShadowScope first records the camera's matrices, planes and
 * fade sphere in a CameraShadowScope, and DrawLightShadowTexture then works from that record. It
 * picks splits and a map size, gathers casters, and draws them per cube face, per cascade tile or
 * once for a spot light, through DrawCasterBatch. The scope is also an output, since split
 * distances and split spheres are written into it in the form PublishCascadeShaderValues takes.
 * The keyword functions stand apart from drawing and change global shader state.
 */
#include "Runtime/Camera/ShadowMaps.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/CameraViewHelpers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/ShadowGeometry.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Doubles as the marker for an empty box in IsEmptyBox and, negated, as the squared radius of a
// split sphere that contains no point.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Caster parts below this count sort in a buffer on the stack.
constexpr int kStackCasterKeys = 125;

// Each value is an index into the table in ShadowKeywords, so the two must keep the same order;
// kKwCount gives that table its size.
enum ShadowKeywordSlot : int
{
    kKwOff,
    kKwDepth,
    kKwScreen,
    kKwCube,
    kKwSoft,
    kKwSplitSpheres,
    kKwNative,
    kKwCount,
};

// The keywords are looked up on the first call and kept in a function static, so later calls only
// return the pointer.
const Lumaquill::KeywordIndex* ShadowKeywords()
{
    static const Lumaquill::KeywordIndex s_Keywords[kKwCount] = {
        Lumaquill::KeywordRegistry::GetKeyword("SHADOWS_OFF"),
        Lumaquill::KeywordRegistry::GetKeyword("SHADOWS_DEPTH"),
        Lumaquill::KeywordRegistry::GetKeyword("SHADOWS_SCREEN"),
        Lumaquill::KeywordRegistry::GetKeyword("SHADOWS_CUBE"),
        Lumaquill::KeywordRegistry::GetKeyword("SHADOWS_SOFT"),
        Lumaquill::KeywordRegistry::GetKeyword("SHADOWS_SPLIT_SPHERES"),
        Lumaquill::KeywordRegistry::GetKeyword("SHADOWS_NATIVE"),
    };
    return s_Keywords;
}

void SetKeyword(int slot, bool on)
{
    Lumaquill::KeywordBitSet& set = Lumaquill::GetGlobalKeywordSet();
    if (on)
        set.Enable(ShadowKeywords()[slot]);
    else
        set.Disable(ShadowKeywords()[slot]);
}

Lumaquill::FastPropertyName ShadowProjectionParamsName()
{
    // Looked up per use: the name registry starts again with every player.
    return Lumaquill::FastPropertyName::Make("_ShadowProjectionParams");
}

// Gives -1 when the lookup leaves the index untouched, which is why callers test for index >= 0
// before writing.
int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

int BuiltinMatrixIndex(const char* name)
{
    int index = -1;
    FindBuiltinMatrix(name, index);
    return index;
}

void SetBuiltinVector(const char* name, const Vector4f& value)
{
    const int index = BuiltinVectorIndex(name);
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(index, value);
}

// Does nothing when there is no global property sheet.
void SetGlobalVector(Lumaquill::FastPropertyName name, const Vector4f& v)
{
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
        global->SetVectorXYZW(name, v.x, v.y, v.z, v.w);
}

// Rounds up to a power of two: 600 gives 1024, 512 stays 512, and both 0 and 1 give 1.
uint32_t NextPow2(uint32_t n)
{
    uint32_t p = 1;
    // Without the second test an n above 0x80000000 would shift p out to 0 and the loop would
    // never end; such an n gives 0x80000000.
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

// Clip space -1..1 to texture space 0..1 in x, y and z.
Matrix4x4f TextureBiasMatrix()
{
    // Scale and offset are both one half, so -1 maps to 0, 0 to 0.5 and 1 to 1.
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 0.5f;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.5f;
    return m;
}

bool IsESRenderer(int renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 12;
}

// Share of the shadow distance by which the stable sphere's centre moves ahead of the camera. A 60
// degree view gives 0.4 * (1 - 60/180), about 0.267; 180 degrees or more gives 0, so the sphere
// sits on the camera.
float ClampedFovFactor(float fieldOfView)
{
    return 0.4f * std::clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
}

// The cube faces' three basis vectors, rows of the face's rotation.
const Vector3f kCubeFaceBases[6][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

void ClearShadowTarget(GfxDevice& device)
{
    // Depth 1 is the farthest value, so texels that no caster covers hold nothing nearer than the
    // far plane.
    device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
}

void SetShadowProjectionParams(float nearPlane, float farPlane)
{
    SetGlobalVector(ShadowProjectionParamsName(), Vector4f(0.0f, nearPlane, farPlane, 0.0f));
}

// Yields the zero vector for a length of 1e-7 or less, so a degenerate light axis does not turn
// into a division by zero.
Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-7f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// One corner with the marker on all three axes is enough to call the box empty.
bool IsEmptyBox(const MinMaxAABB& box)
{
    return (box.m_Min.x == kInfinity && box.m_Min.y == kInfinity && box.m_Min.z == kInfinity) ||
           (box.m_Max.x == -kInfinity && box.m_Max.y == -kInfinity && box.m_Max.z == -kInfinity);
}
} // namespace

// --- Quality, device tests and keywords ---------------------------------------------------------------------

ShadowQuality GetShadowQuality()
{
    // Reads the rendering settings anew on each call, so a changed setting takes effect at the
    // next call.
    const CameraRenderingSettings settings = GetCameraRenderingSettings();
    ShadowQuality q;
    q.shadows = settings.shadows;
    q.resolution = settings.shadowResolution;
    q.projection = settings.shadowProjection;
    q.cascades = settings.shadowCascades;
    q.distance = settings.shadowDistance;
    return q;
}

bool DeviceHasNativeShadowMaps()
{
    // Entry 3 is the same format number DrawLightShadowTexture gives its map when this test
    // passes.
    return GetGraphicsCaps().supportsRenderTextureFormat[3];
}

bool DeviceCanShadow()
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    return caps.shaderLevel >= 20 && caps.hasRenderToTexture && caps.hasDepthTexture && caps.hasRenderToCubemap &&
           caps.npotRenderTextureSupport != 0;
}

bool SoftShadowsPermitted()
{
    const ShadowQuality q = GetShadowQuality();
    return !GetGraphicsCaps().noSoftShadows && q.shadows >= 2 && q.distance > 0.0f;
}

// Leaves SHADOWS_OFF as the one enabled keyword of the group; ChooseShadowVariantKeywords is the
// counterpart that turns it off again.
void ClearShadowVariantKeywords()
{
    SetKeyword(kKwOff, true);
    for (int slot : {kKwDepth, kKwScreen, kKwCube, kKwSoft, kKwSplitSpheres, kKwNative})
        SetKeyword(slot, false);
}

// Every slot of the group is written on each path, so no keyword of the previous light can linger.
// Exactly one of the screen, cube and depth keywords ends up on.
void ChooseShadowVariantKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    SetKeyword(kKwOff, false);
    // Cleared up front because the cube branch does not set it; the other two branches decide it
    // again.
    SetKeyword(kKwNative, false);
    SetKeyword(kKwSoft, shadowType == 2 && softAllowed);
    // Goes with the stable fit: projection 1 is the mode in which FitDirectionalCascades fills in
    // a sphere for each fitted cascade.
    SetKeyword(kKwSplitSpheres, shadowType != 0 && lightType == 1 && GetShadowQuality().projection == 1);
    if (screenSpace)
    {
        SetKeyword(kKwScreen, true);
        SetKeyword(kKwDepth, false);
        SetKeyword(kKwCube, false);
        SetKeyword(kKwNative, DeviceHasNativeShadowMaps() && !caps.hasNativeShadowMapFiltering);
    }
    else if (lightType == 2)
    {
        SetKeyword(kKwCube, true);
        SetKeyword(kKwDepth, false);
        SetKeyword(kKwScreen, false);
    }
    else
    {
        SetKeyword(kKwDepth, true);
        SetKeyword(kKwScreen, false);
        SetKeyword(kKwCube, false);
        // The spot light exception matches DrawLightShadowTexture, which uses format 1 for spot
        // lights under forceSpotLightDepthShadows. The two tests have to change together, or
        // shaders would expect another kind of map than the one drawn.
        SetKeyword(kKwNative, DeviceHasNativeShadowMaps() && !(lightType == 0 && caps.forceSpotLightDepthShadows));
    }
}

// --- The camera's record ------------------------------------------------------------------------------------

bool ComputeStableShadowSphere(int projection, float fieldOfView, float farClip, float shadowDistance,
                               const Vector3f& position, const Vector3f& viewDirection, Vector3f& centre,
                               float& distance)
{
    // The outputs are not touched in this case, so callers must give centre and distance usable
    // values beforehand.
    if (projection == 0)
        return false;
    centre = position;
    const float D = std::min(farClip, shadowDistance);
    const float f = ClampedFovFactor(fieldOfView);
    // Moving the centre forward by f * D and shrinking the radius to (1 - f) * D keeps the
    // sphere's far point exactly D ahead. With D = 100 and a 60 degree view, f is about 0.267: the
    // centre lies 26.7 ahead, the radius is 73.3, and the two add up to 100.
    centre += viewDirection * (f * D);
    distance = (1.0f - f) * D;
    return true;
}

namespace
{
Vector3f ViewDirectionOf(Camera& camera)
{
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // Elements 8 to 10 are the camera's z axis in world space. The camera looks along its negative
    // z, hence the minus sign below; a collapsed axis gives the zero vector.
    const Vector3f column(cameraToWorld[8], cameraToWorld[9], cameraToWorld[10]);
    const float length = Magnitude(column);
    return length <= 1e-5f ? Vector3f(0.0f, 0.0f, 0.0f) : -column / length;
}
} // namespace

bool ComputeStableShadowSphere(Camera& camera, Vector3f& centre, float& distance)
{
    return ComputeStableShadowSphere(GetShadowQuality().projection, camera.GetFieldOfView(), camera.GetFar(),
                                     GetShadowQuality().distance, camera.GetPosition(), ViewDirectionOf(camera), centre,
                                     distance);
}

// Encodes the fade as a line, so that distance * z + w runs from 0 where fading starts to 1 at
// fadeDistance. shadowDistance must be positive whenever fadeDistance is, because y divides by it.
void ShadowFadeValues(float farClip, float shadowDistance, float fadeDistance, float shadowStrength,
                      Vector4f& lightShadowData)
{
    lightShadowData.x = 1.0f - shadowStrength;
    if (fadeDistance > 0.0f)
    {
        // The fade takes up the last fifth of the shadow distance. With both distances at 100 it
        // starts at 80, z is 0.05 and w is -4, so 80 maps to 0 and 100 maps to 1.
        const float fadeStart = fadeDistance - 0.2f * shadowDistance;
        lightShadowData.y = farClip / shadowDistance;
        lightShadowData.z = 1.0f / (fadeDistance - fadeStart);
        lightShadowData.w = -(fadeStart * lightShadowData.z);
    }
    else
    {
        lightShadowData.y = kInfinity;
        // A zero slope with offset 1 counts every distance as fully faded, and avoids dividing by
        // a shadow distance of zero.
        lightShadowData.z = 0.0f;
        lightShadowData.w = 1.0f;
    }
}

bool ComputeShadowFadeVectors(Camera& camera, float shadowStrength, Vector4f& lightShadowData,
                              Vector4f& fadeCenterAndType)
{
    const float D = std::min(camera.GetFar(), GetShadowQuality().distance);
    Vector3f centre = camera.GetPosition();
    // Stands as it is when there is no stable sphere; otherwise the call below replaces it with
    // the sphere's radius, which is shorter than D unless the factor is 0. Both come from D, so a
    // zero D reaches ShadowFadeValues with a zero fade distance and takes its no-shadow branch.
    float d = D;
    const bool used = ComputeStableShadowSphere(camera, centre, d);
    ShadowFadeValues(camera.GetFar(), D, d, shadowStrength, lightShadowData);
    fadeCenterAndType = Vector4f(centre.x, centre.y, centre.z, used ? 1.0f : 0.0f);
    return used;
}

// The scope keeps the camera, shader and scene query pointers without copying what they point to,
// so these must stay alive as long as the scope is used.
void FillCameraShadowScope(Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader,
                           int32_t replacementTag, bool useReplacementTag, const SceneQuery* sceneCullParameters,
                           CameraShadowScope& out)
{
    // Starts from defaults so that a reused scope carries nothing over from another camera or
    // light.
    out = CameraShadowScope();
    const ShadowQuality quality = GetShadowQuality();
    const Rectf viewport = camera.GetPixelRect(false);
    out.camera = &camera;
    out.cameraPosition = cameraPosition;
    out.viewDirection = ViewDirectionOf(camera);
    out.shadowDistance = std::min(camera.GetFar(), quality.distance);
    out.cullNear = camera.EffectiveNearDistance();
    out.cullFar = camera.EffectiveFarDistance();
    // A zero far distance gives a ratio of 0 instead of a division by zero.
    out.shadowDistanceRatio = out.cullFar != 0.0f ? out.shadowDistance / out.cullFar : 0.0f;
    out.viewportWidth = viewport.width;
    out.viewportHeight = viewport.height;
    out.nearClip = camera.GetNear();
    out.farClip = camera.GetFar();

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    // Inverts the camera's real matrix first, because the test below needs its corners; the
    // inverse is replaced if that test fails.
    InvertMatrix4x4Full(out.cameraWorldToClip, out.clipToWorld);
    out.cameraCullResults = nullptr;

    // A camera whose matrix is not a plain perspective of its clip planes (an oblique or scripted projection)
    // culls shadows with the derived one.
    Vector3f corners[8];
    GetFrustumPoints(out.clipToWorld, corners);
    // The near distance is a divisor in the loop, so a camera with a near distance of zero or less
    // counts as not plain straight away.
    bool plain = out.cullNear > 0.0f;
    for (int i = 0; i < 4 && plain; ++i)
    {
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        // Under a plain perspective, a near corner pushed out from the eye by far/near lands on
        // its far corner. For near 0.5 and far 500 the factor is 1000.
        const Vector3f p = cameraPosition + (n - cameraPosition) * (out.cullFar / out.cullNear);
        // Both sides are squared, so 0.01 allows an error of a tenth of the near-to-far edge. An
        // orthographic view fails here as well, since its corners do not spread with distance.
        if (SqrMagnitude(p - f) > 0.01f * SqrMagnitude(f - n))
            plain = false;
    }
    out.cullWorldToClip = out.cameraWorldToClip;
    if (!plain)
    {
        out.cullWorldToClip =
            camera.DerivedProjectionWithPlanes(camera.GetNear(), camera.GetFar()) * camera.GetWorldToCameraMatrix();
        // clipToWorld must stay the inverse of cullWorldToClip, as the cascade fit takes frustum
        // corners from it. cameraWorldToClip keeps the camera's own matrix.
        InvertMatrix4x4Full(out.cullWorldToClip, out.clipToWorld);
    }

    camera.BuildViewPlanes(out.shadowCullPlanes, out.cullWorldToClip, out.shadowDistance, out.farPlaneBase, true);
    // The camera planes differ from the shadow planes in the far plane alone: entry 5 is moved
    // from the shadow distance out to the camera's far clip by rebuilding its w from farPlaneBase.
    std::copy(out.shadowCullPlanes, out.shadowCullPlanes + 6, out.cameraCullPlanes);
    out.cameraCullPlanes[5].w = out.farPlaneBase + camera.GetFar();

    out.fadeSphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    // Kept when there is no stable sphere: large enough to take in any practical scene, while its
    // square, 1e30, still fits in a float.
    float radius = 1e15f;
    out.useFadeSphere =
        ComputeStableShadowSphere(quality.projection, camera.GetFieldOfView(), camera.GetFar(), quality.distance,
                                  camera.GetPosition(), out.viewDirection, out.fadeSphereCenter, radius);
    out.fadeSphereRadius = radius;
    out.fadeSphereRadiusSq = radius * radius;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
    out.useReplacementTag = useReplacementTag;
    out.sceneCullParameters = sceneCullParameters;
}

bool CameraShadowScope::BoundsInShadowReach(const Vector3f& centre, const Vector3f& extents) const
{
    // The leading :: is needed, as the member's own name would otherwise hide the free function.
    return ::BoundsInShadowReach(*this, AABB(centre, extents));
}

bool BoundsInShadowReach(const CameraShadowScope& scope, const AABB& worldBounds)
{
    // Without a sphere, reach is decided by plane 5, the far plane at the shadow distance; the
    // side planes are not tested, so a box beside the view can still pass.
    if (!scope.useFadeSphere)
        return !BoxOutsidePlane(worldBounds, scope.shadowCullPlanes[5]);
    // A quick accept: if the box's centre is inside the sphere, the box surely touches it.
    if (SqrMagnitude(worldBounds.m_Center - scope.fadeSphereCenter) < scope.fadeSphereRadiusSq)
        return true;
    // The box against the sphere: the squared distance from the centre to the box.
    float distanceSq = 0.0f;
    // Each axis adds the squared gap between sphere centre and box, or nothing when the centre
    // lies within the box's span. A centre at 0 and a span from 3 to 5 add 9. A box that just
    // touches the sphere counts as in reach.
    for (int axis = 0; axis < 3; ++axis)
    {
        const float c = scope.fadeSphereCenter[axis];
        const float low = worldBounds.m_Center[axis] - worldBounds.m_Extent[axis];
        const float high = worldBounds.m_Center[axis] + worldBounds.m_Extent[axis];
        if (c < low)
            distanceSq += (low - c) * (low - c);
        else if (c > high)
            distanceSq += (c - high) * (c - high);
    }
    return distanceSq <= scope.fadeSphereRadiusSq;
}

// --- Cascades, sizes and tiles ------------------------------------------------------------------------------

void ComputeCascadeSplits(float nearPlane, float farPlane, int cascadeCount, float distances[5], float fractions[5])
{
    // Keeps the writes inside the five-entry arrays: 0 becomes 1 and 7 becomes 4.
    if (cascadeCount < 1 || cascadeCount > 4)
        cascadeCount = std::clamp(cascadeCount, 1, 4);
    distances[0] = nearPlane;
    distances[cascadeCount] = farPlane;
    fractions[0] = 0.0f;
    fractions[cascadeCount] = 1.0f;
    if (cascadeCount == 4)
    {
        // Each cascade is twice as long as the one before: 1, 2, 4 and 8 fifteenths of the range.
        // From 0 to 150 the borders fall at 10, 30, 70 and 150.
        fractions[1] = 1.0f / 15.0f;
        fractions[2] = 0.2f;
        fractions[3] = 7.0f / 15.0f;
    }
    else if (cascadeCount == 2)
        fractions[1] = 1.0f / 3.0f;
    else if (cascadeCount != 1)
        return;
    // A count of 3 has returned by now with just its two end entries written; ComputeLightSplits
    // handles that case by giving the first cascade the full range.
    for (int i = 1; i < cascadeCount; ++i)
        distances[i] = nearPlane + (farPlane - nearPlane) * fractions[i];
}

// Sets the scope's cascade count and split tables. It has to run before the map is sized, because
// the count shapes the map.
void ComputeLightSplits(CameraShadowScope& scope, bool directionalPerspective, bool esDevice, int qualityCascades,
                        float cameraNear)
{
    if (directionalPerspective)
    {
        const int count = esDevice ? 1 : qualityCascades;
        scope.cascadeCount = count;
        // The index at which ComputeCascadeSplits stored the far end, found with the same clamp.
        const int slot = std::clamp(count, 1, 4);
        ComputeCascadeSplits(cameraNear, scope.shadowDistance, count, scope.splitDistances, scope.splitFractions);
        if (count != 1 && count != 2 && count != 4)
        {
            // Only the first cascade renders; it spans the whole shadowed range.
            scope.splitDistances[1] = scope.splitDistances[slot];
            scope.splitFractions[1] = scope.splitFractions[slot];
        }
        // PublishCascadeShaderValues reads all five entries, so the unused ones go on growing past
        // the far end. One cascade ending at 100 is followed by 110, 121 and 133.1.
        for (int i = slot + 1; i <= 4; ++i)
        {
            scope.splitDistances[i] = scope.splitDistances[i - 1] * 1.1f;
            scope.splitFractions[i] = scope.splitFractions[i - 1] * 1.1f;
        }
        return;
    }
    // Spot and point lights, and directional lights under an orthographic camera, use one cascade
    // for the whole range; entries 2 to 4 are not written here.
    scope.cascadeCount = 1;
    scope.splitDistances[0] = cameraNear;
    scope.splitDistances[1] = scope.shadowDistance;
    scope.splitFractions[0] = 0.0f;
    scope.splitFractions[1] = 1.0f;
}

// Estimates how many pixels the light can affect, rounds up to a power of two, halves once per
// resolution step and then applies limits that depend on light type and memory.
void ChooseShadowMapSize(const ShadowMapSizeInputs& in, int& width, int& height)
{
    int base = 128;
    int lower = 0;
    int upper = 0;
    // The rectangle's sides are fractions of the viewport, so the products are pixels; the longer
    // one counts.
    const float rectSide = std::max(in.rectWidth * in.viewportWidth, in.rectHeight * in.viewportHeight);
    switch (in.lightType)
    {
    case 0:
        base = static_cast<int>(2.0f * rectSide);
        lower = 16;
        upper = std::min(in.bigMemory ? 2048 : 1024, in.maxRenderTextureSize);
        break;
    case 1:
        // The longer viewport side sets the size, whatever the light's rectangle. A side of 1920
        // gives 7296, which rounds up to 8192; one resolution step brings it to 4096.
        base = static_cast<int>(static_cast<float>(static_cast<int>(std::max(in.viewportWidth, in.viewportHeight))) *
                                3.8f);
        lower = 32;
        upper = std::min(in.bigMemory ? 4096 : 2048, in.maxRenderTextureSize);
        break;
    case 2:
        base = static_cast<int>(rectSide);
        lower = 16;
        upper = std::min(in.bigMemory ? 1024 : 512, in.maxCubeMapSize);
        break;
    default:
        // An unknown light type gets a fixed 128 square, with no shift, limits or cascade shape
        // applied.
        width = height = 128;
        return;
    }
    // Rounding comes before the shift, so each step is an exact halving: a spot light 300 pixels
    // wide gives 600, then 1024, and 512 after one step. A base below 1 counts as 1, and a
    // negative shift as none.
    int size = static_cast<int>(NextPow2(static_cast<uint32_t>(std::max(base, 1)))) >> std::max(in.resolutionShift, 0);
    // The lower limit is tested first and wins even if the device's maximum is smaller.
    if (size < lower)
        size = lower;
    else
        size = std::min(size, upper);
    width = height = size;
    // Two cascades lie side by side, so half the height keeps their tiles square: 2048 by 1024
    // holds two tiles of 1024.
    if (in.cascadeCount == 2)
        height = width / 2;
}

// Halves both sides until the map takes less than budgetKB. Width and height are changed even when
// the result is false, so they are of no use to the caller then.
bool FitShadowMapToBudget(int& width, int& height, int budgetKB, int colorFormat, bool cube)
{
    for (;;)
    {
        const int bytes = RenderTexture::GetRenderTextureMemorySize(width, height, 1, colorFormat, kRTDepth16,
                                                                    cube ? kTexDimCube : kTexDim2D, false);
        if (bytes / 1024 < budgetKB)
            break;
        const int previousWidth = width;
        const int previousHeight = height;
        width /= 2;
        height /= 2;
        // Looks at the sides before the halving, which ends the loop even for a zero or negative
        // budget. A 16 square that never fits goes to 8, then 4, and stops there; 4 is below the
        // minimum of 5, so the result is false.
        if (previousWidth < 10 || previousHeight < 10)
            break;
    }
    return width >= 5 && height >= 5;
}

ShadowTileLayout GetShadowTileLayout(int cascadeCount)
{
    // Counts other than 2 and 4 keep the struct's default layout.
    ShadowTileLayout layout;
    if (cascadeCount == 2)
    {
        layout.columns = 2;
        layout.renderedCascades = 2;
    }
    else if (cascadeCount == 4)
    {
        layout.columns = layout.rows = 2;
        layout.renderedCascades = 4;
    }
    return layout;
}

void ShadowTileLayout::Viewport(int cascade, int width, int height, int cascadeCount, int outRect[4]) const
{
    const int tileWidth = width / columns;
    const int tileHeight = height / rows;
    // Tiles are filled row by row: with four cascades in a 2048 square, cascade 3 is at column 1,
    // row 1 and gets 1024, 1024, 1024, 1024.
    const int column = cascade % columns;
    const int row = cascade / columns;
    outRect[0] = column * tileWidth;
    outRect[1] = row * tileHeight;
    outRect[2] = tileWidth;
    outRect[3] = tileHeight;
    // A single cascade leaves a border one texel wide that is never drawn and keeps the cleared
    // far value, so lookups at the edge find no caster there. A 1024 map draws into 1, 1, 1022,
    // 1022.
    if (cascadeCount == 1)
    {
        outRect[0] += 1;
        outRect[1] += 1;
        outRect[2] -= 2;
        outRect[3] -= 2;
    }
}

// Fits one orthographic light box per rendered cascade. Width and height come from the cascade's
// slice of the view, depth from the caster and receiver bounds, so every cascade has the same
// depth range. The return value is the number of fits written; entries past it are untouched, and
// a cascade skipped on the way keeps its default fit.
int FitDirectionalCascades(const CameraShadowScope& scope, Camera& camera, int projection, const Vector3f& right,
                           const Vector3f& up, const Vector3f& forward, const MinMaxAABB& receiverBounds,
                           const MinMaxAABB& casterBounds, int mapWidth, int mapHeight, CascadeFit fits[4])
{
    const ShadowTileLayout layout = GetShadowTileLayout(scope.cascadeCount);
    const float tileWidth = static_cast<float>(mapWidth / layout.columns);
    const float tileHeight = static_cast<float>(mapHeight / layout.rows);
    const float D = scope.shadowDistance;
    const float nearPlane = scope.cullNear;
    const float farPlane = scope.cullFar;
    const bool stable = projection == 1;

    float t = 1.0f;
    Matrix4x4f inverseProjection = Matrix4x4f::identity;
    if (stable)
    {
        // The stable fit works in camera space with a plain projection, so a slice's sphere keeps
        // its radius when the camera turns or moves, and with it the size of a shadow texel.
        InvertMatrix4x4Full(camera.DerivedProjectionWithPlanes(nearPlane, farPlane), inverseProjection);
        const Vector4f c = inverseProjection.MultiplyPoint4(Vector3f(1.0f, 1.0f, 1.0f));
        const Vector3f corner = std::fabs(c.w) > 1e-7f ? Vector3f(c.x, c.y, c.z) / c.w : Vector3f(0.0f, 0.0f, 0.0f);
        // Length of the ray to a far corner relative to its depth; 1 would be straight ahead, and
        // wider views give more.
        const float k = Magnitude(corner) / farPlane;
        const float f = ClampedFovFactor(camera.GetFieldOfView());
        const float k2 = k * k;
        // Solves for the depth, as a share of D, at which the frustum's corner rays leave the
        // stable sphere with centre f * D and radius (1 - f) * D. For a square 60 degree view, k2
        // is about 1.667 and f about 0.267, so t is about 0.71: with D = 100 the slices end at
        // depth 71.
        t = (f + std::sqrt(std::max(0.0f, f * f + k2 * (1.0f - f) * (1.0f - f) - k2 * f * f))) / k2;
    }
    // The shadowed part of the frustum from near to far plane. With near 1, far 1001, D 101 and t
    // 1 this is 0.1, and the split fractions below are scaled by it.
    const float fraction = (D * t - nearPlane) / (farPlane - nearPlane);
    const Matrix4x4f textureBias = TextureBiasMatrix();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();

    Vector3f frustum[8];
    // These corners are in camera space for the stable fit and in world space otherwise, and the
    // slices cut from them follow suit.
    GetFrustumPoints(stable ? inverseProjection : scope.clipToWorld, frustum);

    for (int c = 0; c < layout.renderedCascades; ++c)
    {
        CascadeFit& fit = fits[c];
        fit = CascadeFit();
        // The axes are set before the early exits, so a skipped cascade carries them too.
        fit.lightRight = right;
        fit.lightUp = up;
        // Written as a negated comparison so that a NaN, as from equal near and far planes, is
        // skipped along with empty ranges.
        if (!(fraction > 1e-5f))
            continue;
        const float nearT = fraction * scope.splitFractions[c];
        const float farT = fraction * scope.splitFractions[c + 1];
        fit.splitNear = nearPlane + (farPlane - nearPlane) * nearT;
        fit.splitFar = nearPlane + (farPlane - nearPlane) * farT;
        Vector3f slice[8];
        GetFrustumSlicePoints(frustum, nearT, farT, slice);

        core::vector<Vector3f> hull;
        if (!stable)
        {
            CalculateFocusedLightHull(slice, forward, receiverBounds, hull);
            if (hull.empty())
            {
                // Nothing to cover: the fit gets a harmless placeholder projection and is never
                // marked valid, so it is not drawn.
                fit.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
                continue;
            }
        }

        const Vector3f casterCentre = casterBounds.GetCenter();
        const float r = Magnitude(casterBounds.m_Max - casterBounds.m_Min) * 0.5f;
        // A provisional origin behind the casters, used for measuring. It is added back when the
        // box centre is formed, so it does not shift the final box.
        const Vector3f eye0 = casterCentre - forward * (1.2f * r);

        // Casters and receivers both count towards the depth range, so a caster standing outside
        // the view slice but between it and the light is not cut off.
        Vector3f corners[16];
        casterBounds.GetVertices(corners);
        receiverBounds.GetVertices(corners + 8);
        float zmin = kInfinity, zmax = -kInfinity;
        for (const Vector3f& p : corners)
        {
            const float z = Dot(p - eye0, forward);
            zmin = std::min(zmin, z);
            zmax = std::max(zmax, z);
        }
        const float zHalf = (zmax - zmin) * 0.5f;

        float xmin = kInfinity, xmax = -kInfinity, ymin = kInfinity, ymax = -kInfinity;
        if (!stable)
        {
            for (const Vector3f& p : hull)
            {
                const float x = Dot(p - eye0, right);
                const float y = Dot(p - eye0, up);
                xmin = std::min(xmin, x);
                xmax = std::max(xmax, x);
                ymin = std::min(ymin, y);
                ymax = std::max(ymax, y);
            }
        }
        else
        {
            Vector3f centre;
            float radius = 0.0f;
            CalculateBoundingSphereOfFrustumSlice(slice, centre, radius);
            // The slice is in camera space here, so |centre.z| plus the radius is the greatest
            // depth the sphere reaches; the split must not claim more than that.
            fit.splitFar = std::min(fit.splitFar, std::fabs(centre.z) + radius);
            // The camera-space centre has to be brought into world space before it can be compared
            // with the light's axes.
            const Vector3f world = cameraToWorld.MultiplyPoint3(centre);
            fit.sphereCentre = world;
            fit.sphereRadius = radius;
            const float x = Dot(world - eye0, right);
            const float y = Dot(world - eye0, up);
            xmin = x - radius;
            xmax = x + radius;
            ymin = y - radius;
            ymax = y + radius;
        }
        const float width = xmax - xmin;
        const float height = ymax - ymin;
        // Box centre in world space, built from the middles of the three ranges measured from
        // eye0.
        Vector3f centreW =
            eye0 + right * ((xmin + xmax) * 0.5f) + up * ((ymin + ymax) * 0.5f) + forward * ((zmin + zmax) * 0.5f);
        // Moving the box by whole texels keeps a still light's shadow edges from crawling as the camera moves.
        const double sx = std::fmod(static_cast<double>(Dot(centreW, right)), static_cast<double>(width / tileWidth));
        // The divisor is the world size of one texel: a box 20 units high on a 1024 tile has
        // texels of about 0.0195. The remainder after whole texels is what gets subtracted.
        const double sy = std::fmod(static_cast<double>(Dot(centreW, up)), static_cast<double>(height / tileHeight));
        // A box of zero size makes fmod return NaN; the shift is then left out, so the centre
        // stays finite, and the size test at the end rejects the fit.
        if (std::isfinite(sx) && std::isfinite(sy))
            centreW -= right * static_cast<float>(sx) + up * static_cast<float>(sy);

        // With the eye 1.1 half-depths behind the centre, the contents lie between 0.1 and 2.1
        // half-depths. The near plane sits exactly at 0.1, and the far plane at 2.2 leaves a
        // little slack.
        const Vector3f eye = centreW - forward * (1.1f * zHalf);
        fit.projectionNear = 0.1f * zHalf;
        fit.projectionFar = 2.2f * zHalf;
        fit.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, fit.projectionNear,
                                fit.projectionFar);
        // View space looks along negative z, so the basis takes the reversed light direction as
        // its z axis.
        fit.lightBasis.SetPositionAndOrthoNormalBasis(eye, right, up, -forward);
        InvertAffineMatrix4x4(fit.lightBasis, fit.view);
        // Applied from right to left: world to light view, to clip space, to 0..1. The caller then
        // places the result in its tile.
        fit.shadowMatrix = textureBias * fit.projection * fit.view;
        // Rejects flat, empty or non-finite boxes, whose projection would divide by zero; the
        // caller leaves their tiles cleared.
        fit.valid = std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f && zHalf > 0.0f;
    }
    return layout.renderedCascades;
}

// --- Drawing ------------------------------------------------------------------------------------------------

void PublishCascadeShaderValues(const Matrix4x4f shadowMatrices[4], const float splitDistances[5],
                                const Vector4f splitSpheres[4])
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const char* matrices[4] = {"_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3"};
    // All four matrices are published whatever the cascade count, so the caller must also fill the
    // unused ones.
    for (int i = 0; i < 4; ++i)
    {
        const int index = BuiltinMatrixIndex(matrices[i]);
        if (index >= 0)
            values.SetMatrixParam(index, shadowMatrices[i]);
    }
    SetBuiltinVector("_LightSplitsNear",
                     Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    // The same table shifted by one entry: cascade i ends where cascade i + 1 begins.
    SetBuiltinVector("_LightSplitsFar",
                     Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    const char* spheres[4] = {"zorva_ShadowSplitSpheres0", "zorva_ShadowSplitSpheres1", "zorva_ShadowSplitSpheres2",
                              "zorva_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(spheres[i], splitSpheres[i]);
    // The w of each sphere is already the squared radius. An unused sphere holds minus infinity
    // there, so no squared distance falls below it.
    SetBuiltinVector("zorva_ShadowSplitSqRadii",
                     Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
}

// Emits one key per part of each caster whose mask has this cascade's bit. Keys hold indices into
// casters and parts, so neither array may change until the batch is drawn.
void BuildCasterDrawKeys(int cascadeIndex, const dynamic_array<CasterEntry>& casters,
                         const dynamic_array<CasterSlot>& parts, const CameraShadowScope& scope,
                         dynamic_array<CasterDrawKey>& out)
{
    out.clear();
    const uint32_t bit = 1u << cascadeIndex;
    for (size_t i = 0; i < casters.size(); ++i)
    {
        const CasterEntry& caster = casters[i];
        if ((caster.cascadeMask & bit) == 0)
            continue;
        BaseRenderer& renderer = *caster.renderer;
        renderer.GetWorldAABB(); // refreshes the transform snapshot when dirty
        // Depth is measured from the viewing camera, not from the light, and at the centre of the
        // bounds.
        const Vector4f clip = scope.cullWorldToClip.MultiplyPoint4(caster.worldBounds->m_Center);
        float depth = clip.w > 0.0f ? clip.z / clip.w : 0.0f; // behind the camera: first
        // The negated test also turns a NaN depth into 0.
        if (!(depth > 0.0f))
            depth = 0.0f;
        // Fits the depth into 14 bits: 0.5 becomes 8191 and anything beyond 1 is held at 16383, so
        // it cannot spill into the bits above.
        const uint32_t quantised = depth > 1.0f ? 16383u : static_cast<uint32_t>(depth * 16383.0f);
        // From the top: 16 bits of mesh key, 2 bits of transform type, 14 bits of depth.
        // DrawCasterBatch masks off the depth bits, so this layout and its mask must change
        // together.
        const uint32_t word0 = (renderer.GetMeshKey() & 0xFFFFu) << 16 |
                               (renderer.GetTransformInfo().transformType & 3u) << 14 | quantised;
        for (uint32_t p = caster.firstPart; p < caster.endPart; ++p)
        {
            Material& material = *parts[p].material;
            // The property sheet is built before the state key is read on the line that stores it.
            if (material.GetPropertySheetIfBuilt() == nullptr)
                material.BuildProperties();
            out.push_back(CasterDrawKey{word0, material.GetStateKey(), static_cast<uint32_t>(i), p});
        }
    }
}

// Orders by material state first, so parts that can share a pass become neighbours, then by mesh,
// transform type and depth. Keys equal in both words may come out in any order.
void SortCasterDrawKeys(CasterDrawKey* keys, int count)
{
    std::sort(keys, keys + count,
              [](const CasterDrawKey& a, const CasterDrawKey& b)
              {
                  if (a.materialHash != b.materialHash)
                      return a.materialHash < b.materialHash;
                  return a.sortWord < b.sortWord;
              });
}

// Draws the casters of one cascade into the target, view and projection the caller has set. World
// and view matrices are put back at the end.
void DrawCasterBatch(int cascadeIndex, const dynamic_array<CasterEntry>& casters,
                     const dynamic_array<CasterSlot>& parts, const CameraShadowScope& scope)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetLODFadeComponent(1.0f);

    // Below 125 parts the keys stay on the stack; the heap array is used beyond that and never overruns it.
    dynamic_array<CasterDrawKey> built{kMemTempAlloc};
    BuildCasterDrawKeys(cascadeIndex, casters, parts, scope, built);
    const int count = static_cast<int>(built.size());
    CasterDrawKey stackKeys[kStackCasterKeys - 1];
    CasterDrawKey* keys = built.data();
    // At most 124 keys take this path, which is exactly the size of stackKeys.
    if (count < kStackCasterKeys)
    {
        std::copy(built.begin(), built.end(), stackKeys);
        keys = stackKeys;
    }
    SortCasterDrawKeys(keys, count);
    // Counts drawn parts, so a caster with three materials in this cascade adds three.
    device.GetFrameStats().AddShadowCasters(count);

    BatchRenderer batcher(device);
    const VertexChannelMap* channels = nullptr;
    uint32_t previousWord = 0;
    uint32_t previousHash = 0;
    uint32_t previousBlock = 0;
    for (int k = 0; k < count; ++k)
    {
        const CasterDrawKey& key = keys[k];
        const CasterEntry& caster = casters[key.casterIndex];
        const CasterSlot& part = parts[key.partIndex];
        BaseRenderer& renderer = *caster.renderer;
        renderer.GetWorldAABB();
        CopyBlockValuesToMaterial(renderer, *part.material, *part.shader, part.subshaderIndex);
        // Drops the 14 depth bits, so parts that differ in depth alone stay in one batch.
        const uint32_t word = key.sortWord & ~0x3FFFu;
        const uint32_t block = renderer.GetCustomPropertiesHash();
        // The property block hash is not part of the sort key, so it is compared on its own here.
        // The k == 0 test is needed because a first key of all zeros would equal the starting
        // values and no pass would be set.
        if (k == 0 || word != previousWord || key.materialHash != previousHash || block != previousBlock)
        {
            // Parts already queued belong to the old pass, so they must be drawn before the new
            // one is set.
            batcher.Flush();
            channels = part.material->SetShadowCasterPass(part.shader, part.subshaderIndex);
            previousWord = word;
            previousHash = key.materialHash;
            previousBlock = block;
        }
        // When the pass gives no channels, its parts are skipped until the next change of state.
        if (channels != nullptr)
            batcher.Add(renderer, part.subsetIndex, *channels, renderer.GetTransformInfo().worldMatrix,
                        static_cast<int>(renderer.GetTransformInfo().transformType));
    }
    // Draws the last queued batch, which has to happen before the matrices are restored.
    batcher.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Returns null when there is nothing to shadow, no room for a map or no caster. A non-null map
// comes from the temporary pool and passes to the caller to release; the failure paths after its
// creation release it here. shadowMatrices may be partly written even when null is returned.
RenderTexture* DrawLightShadowTexture(CameraShadowScope& scope, const VisibleLight& visible,
                                      const MinMaxAABB& receiverBounds, Matrix4x4f shadowMatrices[4])
{
    if (IsEmptyBox(receiverBounds) || visible.light == nullptr || scope.camera == nullptr)
        return nullptr;
    const Light& light = *visible.light;
    Camera& camera = *scope.camera;
    GfxDevice& device = GetGfxDevice();
    const GfxCapabilities& caps = GetGraphicsCaps();
    const ShadowQuality quality = GetShadowQuality();
    const int lightType = light.GetTypeValue();
    const ShadowSettings& shadows = light.GetShadows();

    // Setting 3 gives full size, and each step below it halves the map once more, down to an
    // eighth at 0.
    scope.resolutionShift = 3 - light.GetEffectiveShadowResolution();
    ComputeLightSplits(scope, lightType == 1 && !camera.GetOrthographic(), IsESRenderer(device.GetRenderer()),
                       quality.cascades, camera.GetNear());
    // Minus infinity as squared radius marks a sphere as empty; cascades with a fitted sphere
    // overwrite it below.
    for (Vector4f& sphere : scope.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -kInfinity);
    for (int i = std::clamp(scope.cascadeCount, 0, 4); i < 4; ++i)
        shadowMatrices[i] = Matrix4x4f::zero;

    ShadowMapSizeInputs sizing;
    sizing.lightType = lightType;
    sizing.rectWidth = visible.screenRect[2];
    sizing.rectHeight = visible.screenRect[3];
    sizing.viewportWidth = scope.viewportWidth;
    sizing.viewportHeight = scope.viewportHeight;
    sizing.resolutionShift = scope.resolutionShift;
    sizing.cascadeCount = scope.cascadeCount;
    sizing.bigMemory = caps.videoMemoryMB >= 480.0f;
    sizing.maxRenderTextureSize = caps.maxRenderTextureSize;
    sizing.maxCubeMapSize = caps.maxCubeMapSize;
    int width = 0, height = 0;
    ChooseShadowMapSize(sizing, width, height);

    const bool cube = lightType == 2;
    if (cube && !caps.hasRenderToCubemap)
        return nullptr;
    // Cube maps use format 0 on every device; the others take format 3 where the device supports
    // it and 1 where it does not.
    int format = cube ? 0 : (DeviceHasNativeShadowMaps() ? 3 : 1);
    if (caps.forceSpotLightDepthShadows && lightType == 0)
        format = 1;

    const int usedKB = static_cast<int>(device.GetFrameStats().renderTextureBytes / 1024);
    // One map may take 30 percent of the video memory that render textures have not used. With 512
    // MB and 112 MB in use, that is 400 MB * 0.3, or 120 MB. If more is in use than the card has,
    // the budget turns negative and the fit fails.
    const int budgetKB =
        static_cast<int>(static_cast<float>(static_cast<int>(caps.videoMemoryMB * 1024.0f) - usedKB) * 0.3f);
    if (!FitShadowMapToBudget(width, height, budgetKB, format, cube))
        return nullptr;

    RenderTexture* map =
        GetTemporary(width, height, kRTDepth16, format, cube ? kTempRTCubeMap : 0u, kTempRTReadWriteLinear, 1);
    if (map == nullptr)
        return nullptr;
    // Only format 3 is filtered bilinearly, and then only with native filtering or soft shadows;
    // the other formats read the nearest texel.
    const bool bilinear =
        !caps.disableShadowMapFiltering && format == 3 && (caps.hasNativeShadowMapFiltering || shadows.m_Type == 2);
    map->SetFilterMode(bilinear ? kTexFilterBilinear : kTexFilterNearest);
    map->ApplySettings();
    if (!map->IsCreated() && !map->Create())
    {
        ReleaseTemporary(map);
        return nullptr;
    }

    // The casters.
    const SceneQuery* query = scope.sceneCullParameters;
    CasterCandidateLists candidates;
    GatherCasterCandidates(light, scope, query != nullptr && query->useSingleLightmaps, candidates);
    // Candidates are marked as seen before they are turned into caster entries.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->MarkSeenThisFrame(candidates.lists[kStaticRendererList], candidates.lists[kDynamicRendererList]);
    dynamic_array<CasterEntry> casters{kMemTempAlloc};
    dynamic_array<CasterSlot> parts{kMemTempAlloc};
    casters.reserve(64);
    parts.reserve(64);
    MinMaxAABB casterBounds;
    // Without a scene query the caster list stays empty, and the light ends up with no map.
    if (query != nullptr)
        BuildCasterEntries(light, scope, *query, candidates, casters, parts, casterBounds);
    if (casters.empty())
    {
        ReleaseTemporary(map);
        return nullptr;
    }
    // The cascade fit takes the centre and size of these bounds, and an empty box would feed
    // infinities into it.
    if (IsEmptyBox(casterBounds))
        casterBounds = receiverBounds;

    Matrix4x4f lightToWorld;
    InvertAffineMatrix4x4(light.GetWorldToLightMatrix(), lightToWorld);
    // Normalising the columns removes any scale in the light's transform, so lengths measured
    // along these axes are world units.
    const Vector3f right = NormalizeSafe(Vector3f(lightToWorld[0], lightToWorld[1], lightToWorld[2]));
    const Vector3f up = NormalizeSafe(Vector3f(lightToWorld[4], lightToWorld[5], lightToWorld[6]));
    const Vector3f forward = NormalizeSafe(Vector3f(lightToWorld[8], lightToWorld[9], lightToWorld[10]));
    const Vector3f position = light.GetWorldPosition();
    const Matrix4x4f textureBias = TextureBiasMatrix();
    const float range = light.GetRange();

    if (lightType == 2)
    {
        SetBuiltinVector("_LightPositionRange", Vector4f(position.x, position.y, position.z, 1.0f / range));
        // The near plane shrinks with small lights: range 0.5 gives 0.005, while ranges of 1 and
        // more stay at 0.01. The far plane below reaches 1 percent past the range.
        const float nearPlane = std::min(0.01f, 0.01f * range);
        const float farPlane = 1.01f * range;
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
        Matrix4x4f translate;
        // The six face views share this translation and differ in rotation alone.
        translate.SetTranslate(-position);
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(map, 0, face);
            ClearShadowTarget(device);
            Matrix4x4f basis;
            basis.SetOrthoNormalBasisInverse(kCubeFaceBases[face][0], kCubeFaceBases[face][1], kCubeFaceBases[face][2]);
            const Matrix4x4f view = basis * translate;
            device.SetProjectionMatrix(projection);
            device.SetViewMatrix(view);
            PublishWorldClipPlanes(device);
            SetShadowProjectionParams(nearPlane, farPlane);
            Vector4f planes[6];
            PlanesFromMatrix(projection * view, planes);
            for (CasterEntry& caster : casters)
            {
                bool outside = false;
                // Tests the four side planes only; near and far are left to the projection.
                for (int p = 0; p < 4 && !outside; ++p)
                    outside = BoxOutsidePlane(*caster.worldBounds, planes[p]);
                // Bit 0 is reused to mean visible in this face. It is rewritten for each face, so
                // it must be set before the draw that follows.
                caster.cascadeMask = outside ? 0u : 1u;
            }
            DrawCasterBatch(0, casters, parts, scope);
        }
        shadowMatrices[0] = Matrix4x4f::identity;
    }
    else if (lightType == 1)
    {
        RenderTexture::SetActive(map);
        // The whole map is cleared once before any tile is drawn, so tiles of invalid cascades are
        // left at the far value.
        ClearShadowTarget(device);
        CascadeFit fits[4];
        const int rendered = FitDirectionalCascades(scope, camera, quality.projection, right, up, forward,
                                                    receiverBounds, casterBounds, width, height, fits);
        // Needs the finished fits, and sets the mask bits by which DrawCasterBatch picks the
        // casters of each cascade.
        AssignCastersToCascades(casters, fits, scope.cascadeCount, scope, quality.projection, forward);
        const ShadowTileLayout layout = GetShadowTileLayout(scope.cascadeCount);
        for (int c = 0; c < rendered; ++c)
        {
            const CascadeFit& fit = fits[c];
            // The radius is above zero only after the stable fit; otherwise the empty sphere set
            // earlier remains.
            if (fit.sphereRadius > 0.0f)
                scope.splitSpheres[c] = Vector4f(fit.sphereCentre.x, fit.sphereCentre.y, fit.sphereCentre.z,
                                                 fit.sphereRadius * fit.sphereRadius);
            if (!fit.valid)
            {
                shadowMatrices[c] = Matrix4x4f::identity;
                continue;
            }
            device.SetProjectionMatrix(fit.projection);
            device.SetViewMatrix(fit.view);
            PublishWorldClipPlanes(device);
            SetBuiltinVector(
                "zorva_LightShadowBias",
                Vector4f(-device.GetDeviceProjectionMatrix().Get(2, 2) * shadows.m_Bias, 1.0f, 0.0f, 0.0f));
            SetShadowProjectionParams(fit.projectionNear, fit.projectionFar);
            const int column = c % layout.columns;
            const int row = c / layout.columns;
            // Shrinks the 0..1 square and moves it to the cascade's tile: cascade 3 of four is
            // scaled by 0.5 and shifted by 0.5 in x and y. It multiplies from the left because it
            // acts on coordinates already in 0..1.
            Matrix4x4f tile = Matrix4x4f::identity;
            tile.Get(0, 0) = 1.0f / static_cast<float>(layout.columns);
            tile.Get(1, 1) = 1.0f / static_cast<float>(layout.rows);
            tile.Get(0, 3) = static_cast<float>(column) / static_cast<float>(layout.columns);
            tile.Get(1, 3) = static_cast<float>(row) / static_cast<float>(layout.rows);
            shadowMatrices[c] = tile * fit.shadowMatrix;
            int viewport[4];
            layout.Viewport(c, width, height, scope.cascadeCount, viewport);
            device.SetViewport(viewport);
            DrawCasterBatch(c, casters, parts, scope);
        }
    }
    else
    {
        RenderTexture::SetActive(map);
        ClearShadowTarget(device);
        Matrix4x4f flip;
        // The light looks along its positive z but view space looks along negative z, so z is
        // mirrored.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        const Matrix4x4f view = flip * light.GetWorldToLightMatrix();
        // The near plane is 4 percent of the range, 0.4 for a range of 10; casters closer to the
        // lamp are cut off.
        const float nearPlane = 0.04f * range;
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), nearPlane, range);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        PublishWorldClipPlanes(device);
        SetBuiltinVector("zorva_LightShadowBias", Vector4f(shadows.m_Bias, 0.0f, 0.0f, 0.0f));
        shadowMatrices[0] = textureBias * projection * view;
        SetShadowProjectionParams(nearPlane, range);
        // No cascade assignment runs for spot lights, so the entries must arrive from
        // BuildCasterEntries with bit 0 already set.
        DrawCasterBatch(0, casters, parts, scope);
    }
    // Target, projection and viewport are not restored here; a caller that goes on drawing has to
    // set its own.
    return map;
}
