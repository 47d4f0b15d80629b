#pragma once
// Light culling per camera: which of the light manager's lights matter for a camera (CullLights, into the
// camera's VisibleLightList: the main directional light, the other directionals, then spot and point lights
// inside the view and in the fade band outside it, each with its screen rectangle and bounds), and which of
// those can light one seen renderer (CollectRendererLights).
//
// The shadow code's per-camera scope is ShadowScopeStandIn until shadows exist: the shadow distance and the
// far-plane reach, no fade sphere.

#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Camera;
struct SceneQuery;

struct ShadowScopeStandIn
{
    Camera* camera = nullptr;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Vector3f cameraPosition{0.0f, 0.0f, 0.0f};
    Vector3f viewDirection{0.0f, 0.0f, 1.0f};
    float shadowDistance = 0.0f;
    float cullNear = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool useFadeSphere = false;

    // Whether the bounds lie within the shadow distance along the view (the far-plane reach of shadows).
    bool BoundsInShadowReach(const Vector3f& centre, const Vector3f& extents) const;
};

// The scope of a camera for this cull.
ShadowScopeStandIn MakeShadowScope(Camera& camera);

// Fills the list from the light manager's lights for the query's planes.
void CullLights(const SceneQuery& query, const ShadowScopeStandIn& scope, VisibleLightList& out);

// The indices of the records that can light the renderer, in record order, appended to out.
void CollectRendererLights(const VisibleLightList& list, const AABB& worldBounds, const AABB& localBounds,
                           const Matrix4x4f& worldMatrix, float inverseScale, int rendererKind, uint32_t layerMask,
                           bool baked, bool dual, std::vector<int>& out);

// The light's rectangle on screen as fractions of the viewport (not clamped); false when nothing projects.
bool ComputeLightScreenRect(const Light& light, const ShadowScopeStandIn& scope, float outRect[4]);
