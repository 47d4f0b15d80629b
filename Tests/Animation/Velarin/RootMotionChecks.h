#pragma once
// What the root-motion tests compute their expectations with, apart from the runtime's own code: headings,
// the scale-free products of the root-motion passes, and comparisons of transforms.

#include "Runtime/Animation/Velarin/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velarin_test
{
// The rotation by radians about +Y.
inline velarin::math::float4 Yaw(float radians)
{
    return velarin::math::Float4(0.0f, std::sin(0.5f * radians), 0.0f, std::cos(0.5f * radians));
}

// inverse(a)·b without scale; the result carries b's scale.
inline velarin::math::xform SeenFrom(const velarin::math::xform& a, const velarin::math::xform& b)
{
    using namespace velarin::math;
    xform r;
    r.t = QuatRotate(QuatConj(a.q), b.t - a.t);
    r.q = Normalize(QuatMul(QuatConj(a.q), b.q));
    r.s = b.s;
    return r;
}
// a·b without scale; the result carries b's scale.
inline velarin::math::xform FollowedBy(const velarin::math::xform& a, const velarin::math::xform& b)
{
    using namespace velarin::math;
    xform r;
    r.t = a.t + QuatRotate(a.q, b.t);
    r.t.w = 0.0f;
    r.q = Normalize(QuatMul(a.q, b.q));
    r.s = b.s;
    return r;
}

// Translations, rotations (q and -q alike) and, withScale, scales within tolerance.
inline ::testing::AssertionResult Near(const velarin::math::xform& a, const velarin::math::xform& b,
                                       float tolerance = 2e-4f, bool withScale = false)
{
    using namespace velarin::math;
    const float sign = Dot4(a.q, b.q) < 0.0f ? -1.0f : 1.0f;
    const float actual[] = {a.t.x, a.t.y, a.t.z, a.q.x, a.q.y, a.q.z, a.q.w, a.s.x, a.s.y, a.s.z};
    const float expected[] = {b.t.x,        b.t.y,        b.t.z, sign * b.q.x, sign * b.q.y,
                              sign * b.q.z, sign * b.q.w, b.s.x, b.s.y,        b.s.z};
    const int count = withScale ? 10 : 7;
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "component " << i << ": " << actual[i] << " vs " << expected[i] << "\n t (" << a.t.x << ", "
                   << a.t.y << ", " << a.t.z << ") vs (" << b.t.x << ", " << b.t.y << ", " << b.t.z << ")\n q ("
                   << a.q.x << ", " << a.q.y << ", " << a.q.z << ", " << a.q.w << ") vs (" << b.q.x << ", " << b.q.y
                   << ", " << b.q.z << ", " << b.q.w << ")";
    return ::testing::AssertionSuccess();
}

inline bool Finite(const velarin::math::xform& x)
{
    const float* p = &x.t.x;
    for (int i = 0; i < 12; ++i)
        if (!std::isfinite(p[i]))
            return false;
    return true;
}
} // namespace velarin_test
