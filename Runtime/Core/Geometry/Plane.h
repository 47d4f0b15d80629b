#pragma once
// Plane: four floats (normal x, y, z, then distance), 16 bytes, so plane sets are plain arrays of records.
// The signed distance of a point p is normal·p + distance; a point with negative distance is behind
// (outside) the plane.

#include "Runtime/Core/Math/Vector3.h"

struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    // normal·p + distance, summed x, y, z, then the distance.
    constexpr float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

static_assert(sizeof(Plane) == 16, "plane sets are arrays of 16-byte records");
