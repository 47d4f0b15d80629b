#pragma once
// Ray: origin and direction; the direction need not be of unit length (ray parameters are then in units of
// its length).

#include "Runtime/Core/Math/Vector3.h"

struct Ray
{
    Vector3f origin;
    Vector3f direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3f& inOrigin, const Vector3f& inDirection) : origin(inOrigin), direction(inDirection) {}

    constexpr Vector3f GetPoint(float t) const { return origin + direction * t; }
};
