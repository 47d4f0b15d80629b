#pragma once
// The 2D world's geometric queries, answered by the Physics2DManager: a 2D ray cast with a depth range, a point
// overlap with a depth range, and the intersection of a 3D ray with the 2D colliders, each collider lying in
// the plane z = its Transform's world z. Each collider occurs at most once in a result.

#include "Runtime/Core/Math/Vector2.h"

class Collider2D;

// One hit: the centroid and point (the same for the shapes cast here), the surface normal, the distance and
// fraction along the ray, and the collider hit.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};
