/*
 * Builds rotations from Euler angles or a pair of directions, blends two of them and measures the
 * angle between them. Blending and measuring expect unit quaternions and treat q and -q as the
 * same rotation.
 */
#include "Runtime/Core/Math/Quaternion.h"

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
// From this dot on the two rotations are close enough that the normalised linear blend is both accurate and
// safe from the division by a vanishing sin θ.
constexpr float kSlerpLinearThreshold = 0.95f;
} // namespace

Quaternionf EulerToQuaternion(const Vector3f& e)
{
    const float cx = std::cos(e.x * 0.5f);
    const float sx = std::sin(e.x * 0.5f);
    const float cy = std::cos(e.y * 0.5f);
    const float sy = std::sin(e.y * 0.5f);
    const float cz = std::cos(e.z * 0.5f);
    const float sz = std::sin(e.z * 0.5f);
    const Quaternionf qx(sx, 0.0f, 0.0f, cx);
    const Quaternionf qy(0.0f, sy, 0.0f, cy);
    const Quaternionf qz(0.0f, 0.0f, sz, cz);
    // Quaternion products do not commute, so reordering the factors changes the resulting
    // rotation.
    return (qy * qx) * qz;
}

Quaternionf QuaternionSlerp(const Quaternionf& q1, const Quaternionf& q2In, float t)
{
    Quaternionf q2 = q2In;
    float d = Dot(q1, q2);
    // Negating q2 takes the shorter arc, so t = 1 may return -q2In.
    if (d < 0.0f)
    {
        q2 = -q2;
        d = -d;
    }
    if (d < kSlerpLinearThreshold)
    {
        const float theta = std::acos(d);
        // Here theta is above acos(0.95), about 0.318, so the sine divided by is at least about
        // 0.312.
        return (q1 * std::sin((1.0f - t) * theta) + q2 * std::sin(t * theta)) * (1.0f / std::sin(theta));
    }
    const Quaternionf r = q1 + (q2 - q1) * t;
    // The straight blend cuts inside the unit sphere: at d = 0.95 and t = 0.5 its length is about
    // 0.987.
    return r / Magnitude(r);
}

float AngleBetweenQuaternions(const Quaternionf& q1, const Quaternionf& q2)
{
    // Rounding can push the dot past 1, where acos gives NaN.
    const float d = std::min(std::fabs(Dot(q1, q2)), 1.0f);
    return 2.0f * std::acos(d);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float lf = Magnitude(from);
    const float lt = Magnitude(to);
    // A vector this short has no usable direction to normalise.
    if (lf < kNearZeroLength || lt < kNearZeroLength)
        return Quaternionf::identity;
    Matrix3x3f m;
    m.SetFromToRotation(from / lf, to / lt);
    return MatrixToQuaternion(m);
}
