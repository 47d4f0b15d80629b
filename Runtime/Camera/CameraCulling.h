#pragma once
// Camera culling: one camera and the renderer scene become a VisibilityReport, the renderers the camera can
// see (SeenRenderer records in a fixed list order), the LOD choice of every LOD group, the replacement shader
// of this render and the state the light and shadow code shares. The render step and the render loops read
// the report only; they never walk the renderer scene themselves.
//
// Five renderer lists are offered to culling in a fixed order (static scene renderers, dynamic scene
// renderers, the scene's one-frame renderers, the camera's one-frame renderers, tree renderers of a terrain
// manager). Visible sets are index lists over their contiguous node and bounds arrays; the box-plane test
// uses the centre/extent form.
//
// Index:
//   VisibilityRequest, FrustumQuery, RendererListView, SceneQuery   what one cull is asked and told
//   SeenRenderer, VisibilityReport                                  what one cull produces
//   SceneVisibilityPass, FrustumOnlyPass, OccluderAwarePass, SlotPassesFilters

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Camera;
class Shader;
struct OcclusionData;
struct OcclusionQuery;
struct VisibilityReport;

// Cull flags of a request.
enum VisibilityRequestFlags : uint32_t
{
    kCullEvenWhenInactive = 1, // a script render: cull a disabled camera too
    kCullWithOcclusion = 2,    // use the scene's occlusion data
    kCullLightsAndShadows = 4, // cull lights and prepare shadow culling
};

struct VisibilityRequest
{
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1; // an interned tag (TagId)
    bool hasReplacementTag = false;
    uint32_t cullFlags = 0;
    uint32_t portalState[2] = {0, 0}; // zero in every request made here
};

enum RendererListKind : int
{
    kStaticRendererList = 0,
    kDynamicRendererList = 1,
    kSceneIntermediateRendererList = 2,
    kCameraIntermediateRendererList = 3,
    kTreeRendererList = 4,
    kRendererListCount = 5,
};

enum LayerCullMode : int
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

constexpr int kMaxCullingPlanes = 10;

struct FrustumQuery
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f; // degrees
    float orthographicSize = 5.0f;
    float pixelHeight = 0.0f;
    // (normal, distance) per plane; a point p is inside when dot(normal, p) + distance >= 0.
    Vector4f planes[kMaxCullingPlanes];
    int planeCount = 0;
    uint32_t cullingMask = 0;
    float layerFarDistances[32] = {};
    int layerCullMode = kLayerCullNone;
    bool isOrthographic = false;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Vector3f cullPosition{0.0f, 0.0f, 0.0f};
};

// One renderer list offered to culling.
struct RendererListView
{
    const AABB* bounds = nullptr;
    const RendererSlot* nodes = nullptr;
    int count = 0;
};

struct SceneQuery : FrustumQuery
{
    RendererListView lists[kRendererListCount];
    const uint8_t* lodMasks = nullptr; // one per LOD group
    const float* lodFades = nullptr;
    int lodGroupCount = 0;
    bool useOcclusionCulling = false;
    bool useOcclusionForShadowCasters = false;
    bool useOcclusionForPortals = false;
    bool useSingleLightmaps = false;
    bool needsPerObjectLights = false;
    bool cullLights = false;
    int renderingPath = 1;
    const OcclusionData* occlusionData = nullptr;
    size_t occlusionDataSize = 0;
    OcclusionQuery* occlusionQuery = nullptr;
    uint32_t portalState[2] = {0, 0};
    VisibilityReport* report = nullptr;
};

struct SeenRenderer
{
    RendererTransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
};

// What the occlusion query left visible: the static list's visible object indices (scene handles).
struct OcclusionVisibility
{
    std::vector<int> visibleStatic;
};

struct VisibilityReport
{
    std::vector<int> visibleIndices[kRendererListCount];
    OcclusionVisibility* occlusionVisibility = nullptr; // owned; made when occlusion data is in use
    dynamic_array<SeenRenderer> visibleNodes{kMemRenderer};
    // The lights found and culled for this camera.
    VisibleLightList activeLights;
    // Light culling output: per visible node offsets (count + 1) into one flat light-index array, and per
    // active light its index among the shadow-casting lights.
    std::vector<int> lightIndexOffsets;
    std::vector<int> lightIndices;
    std::vector<int> shadowedLightMap;
    SceneQuery sceneQuery;
    std::vector<uint8_t> lodMasks;
    std::vector<float> lodFades;
    std::vector<RendererSlot> treeNodes;
    std::vector<AABB> treeBounds;
    CameraShadowScope shadowScope; // the shadow code's record for this cull
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    bool hasReplacementTag = false;
    bool isCulled = false;

    VisibilityReport() = default;
    ~VisibilityReport();
    VisibilityReport(const VisibilityReport&) = delete;
    VisibilityReport& operator=(const VisibilityReport&) = delete;
    // Empty: all arrays empty, all pointers null, not culled.
    void Reset();
};

// The scene culling driver: tests the five lists, builds the visible nodes, lets light culling run, tells the
// renderer scene what it saw, sends OnWillRenderObject and refreshes the nodes' transform snapshots.
void SceneVisibilityPass(SceneQuery& query, VisibilityReport& results);
// Every node of every list against every plane, then the filters.
void FrustumOnlyPass(const SceneQuery& query, VisibilityReport& results);
// The static list through the occlusion query, the other lists boxed against its depth; false when the query
// failed (the caller falls back to FrustumOnlyPass).
bool OccluderAwarePass(const SceneQuery& query, VisibilityReport& results);
// Mask, renderer, pending removal, LOD and layer distance of one node.
bool SlotPassesFilters(const RendererSlot& node, const AABB& bounds, const SceneQuery& query);
// Outside a plane: dot(n, c) + d + dot(|n|, e) < 0.
bool BoxOutsidePlane(const AABB& box, const Vector4f& plane);
