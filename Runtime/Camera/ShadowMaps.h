#pragma once
// Shadow maps: the per-camera shadow record that a camera's cull fills (CameraShadowScope), the shadow distance
// and its fade, the split of the view into cascades for directional lights, the size, format and memory budget
// of a light's map, the fitting of each cascade's orthographic projection (close fit: the slice clipped to the
// receivers and extruded towards the light; stable fit: a sphere around the slice, snapped to texels), the six
// faces of a point light's cube and a spot light's perspective, and the sorted, batched drawing of the casters
// that the caster culling (ShadowCasterCulling.h) found.
//
// Shadow code reports nothing: every failure (no receivers, no casters, no memory, a device that cannot) gives
// no map, and the light is drawn unshadowed.
//
// Index:
//   CameraShadowScope, ShadowQuality                       the record and the quality values read
//   FillCameraShadowScope, ComputeStableShadowSphere, ComputeShadowFadeVectors, BoundsInShadowReach
//   ComputeCascadeSplits, ChooseShadowMapSize, ShadowTileLayout
//   DrawLightShadowTexture, DrawCasterBatch, PublishCascadeShaderValues
//   DeviceCanShadow, SoftShadowsPermitted, ClearShadowVariantKeywords, ChooseShadowVariantKeywords

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class Camera;
class Material;
class RenderTexture;
class Shader;
class BaseRenderer;
struct RendererSlot;
struct SceneQuery;
struct VisibilityReport;
struct VisibleLight;

// The active quality level's shadow values (read once per use through the camera's rendering settings).
struct ShadowQuality
{
    int shadows = 0;         // 0 none, 1 hard only, 2 hard and soft
    int resolution = 1;      // 0..3
    int projection = 1;      // 0 close fit, 1 stable fit
    int cascades = 1;        // 1, 2 or 4
    float distance = 150.0f; // world units
};
ShadowQuality GetShadowQuality();

// One per culled camera; the render loops copy it per light and the copy carries the cascade state.
struct CameraShadowScope
{
    Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f cullWorldToClip = Matrix4x4f::identity;
    Matrix4x4f cameraWorldToClip = Matrix4x4f::identity;
    Vector3f cameraPosition{0.0f, 0.0f, 0.0f};
    Vector3f viewDirection{0.0f, 0.0f, 0.0f}; // zero when the camera's forward column is degenerate
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float layerCullDistances[32] = {}; // 0: no limit
    bool layerCullSpherical = false;
    float farPlaneBase = 0.0f; // distance term of the camera-facing plane at distance 0 along the view
    Vector4f cameraCullPlanes[6];
    Vector4f shadowCullPlanes[6];
    Vector3f fadeSphereCenter{0.0f, 0.0f, 0.0f};
    float fadeSphereRadius = 1e15f;
    float fadeSphereRadiusSq = 1e30f;
    bool useFadeSphere = false;
    float shadowDistance = 0.0f;
    float cullNear = 0.0f;
    float cullFar = 0.0f;
    float shadowDistanceRatio = 0.0f;
    // The camera's clip planes as set on the component (light culling compares against them).
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    VisibilityReport* cameraCullResults = nullptr;
    const SceneQuery* sceneCullParameters = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    bool useReplacementTag = false;
    // Cascade state, written by DrawLightShadowTexture.
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    Vector4f splitSpheres[4];
    int resolutionShift = 0;

    // Whether the bounds can receive the main directional light's shadows.
    bool BoundsInShadowReach(const Vector3f& centre, const Vector3f& extents) const;
};

// A caster of one light (built by the caster culling): its parts are [firstPart, endPart) of the part list.
struct CasterEntry
{
    const RendererSlot* node = nullptr;
    BaseRenderer* renderer = nullptr;
    const AABB* worldBounds = nullptr;
    uint32_t firstPart = 0;
    uint32_t endPart = 0;
    uint32_t cascadeMask = 1; // bit c: drawn into cascade c (point lights: bit 0, touches the current face)
};

struct CasterSlot
{
    int subsetIndex = 0;
    int subshaderIndex = 0;
    Shader* shader = nullptr;
    Material* material = nullptr;
};

// Working record of one directional cascade.
struct CascadeFit
{
    bool valid = false;
    Matrix4x4f lightBasis = Matrix4x4f::identity;
    Matrix4x4f projection = Matrix4x4f::identity;
    Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f shadowMatrix = Matrix4x4f::identity;
    Vector3f sphereCentre{0.0f, 0.0f, 0.0f};
    float sphereRadius = -1e9f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    Vector3f lightRight{1.0f, 0.0f, 0.0f};
    Vector3f lightUp{0.0f, 1.0f, 0.0f};
};

// One caster part's sort key: word 0 packs mesh key (bits 16-31), transform kind (14-15) and depth (0-13);
// word 1 is the material's state hash; then the caster and part indices. Ascending by word 1, then word 0.
struct CasterDrawKey
{
    uint32_t sortWord = 0;
    uint32_t materialHash = 0;
    uint32_t casterIndex = 0;
    uint32_t partIndex = 0;
};

void FillCameraShadowScope(Camera& camera, const Vector3f& cameraPosition, Shader* replacementShader,
                           int32_t replacementTag, bool useReplacementTag, const SceneQuery* sceneCullParameters,
                           CameraShadowScope& out);
bool ComputeStableShadowSphere(Camera& camera, Vector3f& centre, float& distance);
// The same with the camera's view values given (the tests and the scope use it).
bool ComputeStableShadowSphere(int projection, float fieldOfView, float farClip, float shadowDistance,
                               const Vector3f& position, const Vector3f& viewDirection, Vector3f& centre,
                               float& distance);
bool ComputeShadowFadeVectors(Camera& camera, float shadowStrength, Vector4f& lightShadowData,
                              Vector4f& fadeCenterAndType);
// The fade values from their inputs: D the shadow distance, d the fade distance, the sphere flag.
void ShadowFadeValues(float farClip, float shadowDistance, float fadeDistance, float shadowStrength,
                      Vector4f& lightShadowData);
bool BoundsInShadowReach(const CameraShadowScope& scope, const AABB& worldBounds);
void ComputeCascadeSplits(float nearPlane, float farPlane, int cascadeCount, float distances[5], float fractions[5]);
// The cascade split state of DrawLightShadowTexture step 2 (count and the slots after it).
void ComputeLightSplits(CameraShadowScope& scope, bool directionalPerspective, bool esDevice, int qualityCascades,
                        float cameraNear);

// Map size from the light type (0 spot, 1 directional, 2 point), its screen rectangle size (fractions), the
// viewport, the resolution shift and the device limits.
struct ShadowMapSizeInputs
{
    int lightType = 0;
    float rectWidth = 1.0f;
    float rectHeight = 1.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    int resolutionShift = 0;
    int cascadeCount = 1;
    bool bigMemory = false;
    int maxRenderTextureSize = 4096;
    int maxCubeMapSize = 4096;
};
void ChooseShadowMapSize(const ShadowMapSizeInputs& in, int& width, int& height);
// Halves the size until the estimate fits the budget (kilobytes); false when a side ends below 5.
bool FitShadowMapToBudget(int& width, int& height, int budgetKB, int colorFormat, bool cube);

// Tiles of the map for the cascade count: columns and rows, with the pixel viewport of cascade c (inset by one
// pixel on every side when there is only one cascade).
struct ShadowTileLayout
{
    int columns = 1;
    int rows = 1;
    int renderedCascades = 1;
    void Viewport(int cascade, int width, int height, int cascadeCount, int outRect[4]) const;
};
ShadowTileLayout GetShadowTileLayout(int cascadeCount);

// Fits the valid cascades of a directional light (the light's axes, the receiver and caster boxes) into fits;
// returns how many slots were computed.
int FitDirectionalCascades(const CameraShadowScope& scope, Camera& camera, int projection, const Vector3f& right,
                           const Vector3f& up, const Vector3f& forward, const MinMaxAABB& receiverBounds,
                           const MinMaxAABB& casterBounds, int mapWidth, int mapHeight, CascadeFit fits[4]);

RenderTexture* DrawLightShadowTexture(CameraShadowScope& scope, const VisibleLight& light,
                                      const MinMaxAABB& receiverBounds, Matrix4x4f shadowMatrices[4]);
// Sorts the parts of the casters drawn into the cascade (the keys of out, when given, for tests and benchmarks).
void BuildCasterDrawKeys(int cascadeIndex, const dynamic_array<CasterEntry>& casters,
                         const dynamic_array<CasterSlot>& parts, const CameraShadowScope& scope,
                         dynamic_array<CasterDrawKey>& out);
void SortCasterDrawKeys(CasterDrawKey* keys, int count);
void DrawCasterBatch(int cascadeIndex, const dynamic_array<CasterEntry>& casters,
                     const dynamic_array<CasterSlot>& parts, const CameraShadowScope& scope);
void PublishCascadeShaderValues(const Matrix4x4f shadowMatrices[4], const float splitDistances[5],
                                const Vector4f splitSpheres[4]);

bool DeviceCanShadow();
bool SoftShadowsPermitted();
bool DeviceHasNativeShadowMaps();
void ClearShadowVariantKeywords();
void ChooseShadowVariantKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);
