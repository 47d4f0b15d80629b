/*
 * A sphere value that stores what it is given: a negative radius is neither rejected nor changed.
 */
#pragma once
// Sphere: centre and radius, four floats.

#include "Runtime/Core/Math/Vector3.h"

struct Sphere
{
    Vector3f center;
    float radius = 0.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3f& inCenter, float inRadius) : center(inCenter), radius(inRadius) {}
};

static_assert(sizeof(Sphere) == 16, "a sphere is four floats");
