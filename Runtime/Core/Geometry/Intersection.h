#pragma once
// Small geometric tests on boxes, spheres, planes, rays and segments that culling, picking, physics and
// particles run. Pure functions: no allocation, no state, no reporting. Degenerate inputs give what the
// formulas give (a zero-extent box is a point; a ray parallel to a plane within 0.000001 misses it).

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Geometry/Sphere.h"

// Squared distance from p to the box; 0 inside and on the faces.
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);

// Strict overlap: touching faces do not count.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Overlap with touching faces counted.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// SqrDistancePointAABB(centre, box) < radius² (strict): a sphere that only touches the box misses it.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);

// False as soon as the box lies wholly behind one of the planes (visited in array order); true otherwise,
// and true for count < 1.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
// IntersectAABBPlaneBounds against the six planes of a camera frustum.
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// The same test over the planes whose bit is set in mask (bit i for plane i); true for mask 0 without
// reading a plane. planes must hold an entry for the highest set bit.
bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, unsigned mask);

// Over the planes that p is strictly behind, the smallest depth behind one of them; 0 when p is behind none
// (a point on a plane is not behind it) or count < 1.
float SmallestDistanceBehindPlanes(const Vector3f& p, const Plane* planes, int count);

// Ray against plane. False (t untouched) when the ray is parallel within 0.000001; otherwise t is written
// with the ray parameter of the hit and the result is t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
// Segment a-b against plane: the hit point when the segment crosses or touches the plane (both end points
// count); false when parallel within 0.000001 or when the hit lies off the segment (out untouched).
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out);

// Half the length of (b - a) × (c - a).
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
