#pragma once
// Light culling per camera: which of the light manager's lights matter for a camera (CullLights, into the
// camera's VisibleLightList: the main directional light, the other directionals, then spot and point lights
// inside the view and in the fade band outside it, each with its screen rectangle and bounds), and which of
// those can light one seen renderer (CollectRendererLights).
//
// The camera's shadow record (CameraShadowScope, ShadowMaps.h) gives the shadow distance, the fade sphere and
// the view the screen rectangles are measured in.

#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Camera;
struct SceneQuery;

// Fills the list from the light manager's lights for the query's planes.
void CullLights(const SceneQuery& query, const CameraShadowScope& scope, VisibleLightList& out);

// The indices of the records that can light the renderer, in record order, appended to out.
void CollectRendererLights(const VisibleLightList& list, const AABB& worldBounds, const AABB& localBounds,
                           const Matrix4x4f& worldMatrix, float inverseScale, int rendererKind, uint32_t layerMask,
                           bool baked, bool dual, std::vector<int>& out);

// The light's rectangle on screen as fractions of the viewport (not clamped); false when nothing projects.
bool ComputeLightScreenRect(const Light& light, const CameraShadowScope& scope, float outRect[4]);
