/*
 * Builds perpendicular vectors, blends directions along an arc and normalises by scaling first.
 * OrthoNormalVectorFast supplies the axis where the inputs define none: OrthoNormalize uses it
 * when nothing is left of b, SlerpVector3 when the directions are opposite. NormalizeRobust works
 * on its own.
 */
#include "Runtime/Core/Math/Vector3.h"

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"

#include <cmath>

namespace
{
// |cos| beyond this counts as parallel (or opposite) for SlerpVector3.
constexpr float kParallelCosine = 0.99999f;
// 1/sqrt(2): beyond it |n.z| dominates and the perpendicular is built in the y-z plane.
constexpr float kOneOverSqrt2 = 0.70710677f;
} // namespace

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    if (std::fabs(n.z) > kOneOverSqrt2)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    // Here |n.z| is at most 0.7071, so for a unit n the sum x² + y² is about 0.5 or more and the
    // root stays well away from zero.
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    const float la = Magnitude(a);
    if (la > kNearZeroLength)
        a = a / la;
    else
        a = Vector3f(1.0f, 0.0f, 0.0f);

    // a must already be unit length, or a * Dot(a, b) would not be the projection. With a = (1, 0,
    // 0), b = (3, 4, 0) becomes (0, 4, 0) and then (0, 1, 0).
    b = b - a * Dot(a, b);
    const float lb = Magnitude(b);
    if (lb < kNearZeroLength)
        b = OrthoNormalVectorFast(a);
    else
        b = b / lb;
}

Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t)
{
    const float la = Magnitude(a);
    const float lb = Magnitude(b);
    if (la < kNearZeroLength || lb < kNearZeroLength)
        return a * (1.0f - t) + b * t;

    const float c = Dot(a, b) / (la * lb);
    const float length = (1.0f - t) * la + t * lb;
    if (c > kParallelCosine)
        return a * (1.0f - t) + b * t;

    const Vector3f unitA = a / la;
    if (c < -kParallelCosine)
    {
        // Opposite directions: any perpendicular axis gives a half turn.
        const Vector3f axis = OrthoNormalVectorFast(unitA);
        const Matrix3x3f r = AxisAngleToMatrix(axis, t * kPI);
        return r.MultiplyVector3(unitA) * length;
    }
    // The near-parallel cases have returned, so the cross product has a usable length and acos
    // gets a value inside [-1, 1] despite rounding. For (1, 0, 0) and (0, 3, 0) at t = 0.5 the
    // turn is 45 degrees and the length 2.
    const Vector3f cross = Cross(a, b);
    const Vector3f axis = cross / Magnitude(cross);
    const Matrix3x3f r = AxisAngleToMatrix(axis, t * std::acos(c));
    return r.MultiplyVector3(unitA) * length;
}

Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    Vector3f c = v;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(c[i]) < kNearZeroLength)
            c[i] = 0.0f;
    }
    if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f)
    {
        inverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    const float ax = std::fabs(c.x);
    const float ay = std::fabs(c.y);
    const float az = std::fabs(c.z);
    // Index of the largest magnitude; x wins ties over y and z, y over z.
    int k;
    if (ax >= ay && ax >= az)
        k = 0;
    else if (ay >= az)
        k = 1;
    else
        k = 2;
    const int i1 = (k + 1) % 3;
    const int i2 = (k + 2) % 3;
    const float m = std::fabs(c[k]);
    // Both ratios lie in [-1, 1], so their squares cannot overflow. (3, 0, 4) gives k = 2, p =
    // 0.75, q = 0 and g = 0.8, hence (0.6, 0, 0.8) and inverse length 0.2.
    const float p = c[i1] / m;
    const float q = c[i2] / m;
    const float g = 1.0f / std::sqrt(p * p + q * q + 1.0f);

    Vector3f result;
    result[k] = c[k] < 0.0f ? -g : g;
    result[i1] = p * g;
    result[i2] = q * g;
    inverseLength = g / m;
    return result;
}
