#pragma once
// Stand-in for the engine core's local bounds of a game object (CalculateLocalAABBOfGameObject), until the
// renderer base component lands with it; deleted then, and the colliders call the real function.

#include "Runtime/Core/Geometry/AABB.h"

class GameObject;

// True and the bounds (centre, extents) in the game object's own local space: those of its first renderer
// (a component that is a BaseRenderer, enabled when it is a behaviour) brought through the object's
// world-to-local matrix; false with zeroed bounds otherwise.
bool GameObjectLocalBoundsStandIn(GameObject& gameObject, AABB& outBounds);
