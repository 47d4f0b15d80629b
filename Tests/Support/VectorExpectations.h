#pragma once
// Component-wise closeness of engine vectors, for tests of the math and geometry helpers.

#include "Runtime/Core/Math/Vector3.h"

#include <gtest/gtest.h>

inline void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
