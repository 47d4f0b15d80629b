/*
 * Gives 2D float vectors their arithmetic, comparison, length and per-component helpers. The
 * compound operators change the object in place, while the free functions return new values and
 * leave their arguments alone. Length is layered: Dot feeds SqrMagnitude, which feeds Magnitude,
 * and Normalize divides by that result.
 */
#pragma once
// Vector2f: two 32-bit floats (x, y), stored under the type name "Vector2f". Plain value type: every
// operation is inline, allocates nothing and rounds each step to float (no fused multiply-add).

#include <cmath>

struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // i must be 0 (x) or 1 (y) and is not range-checked. The access counts on y lying directly
    // after x, so the field order matters.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    constexpr Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    // Only declared here, because Vector2f is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2f zero;
    static const Vector2f one;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
};

static_assert(sizeof(Vector2f) == 8, "Vector2f is stored as two floats");

inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::one{1.0f, 1.0f};
inline constexpr Vector2f Vector2f::xAxis{1.0f, 0.0f};
inline constexpr Vector2f Vector2f::yAxis{0.0f, 1.0f};

constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}
constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
constexpr Vector2f operator-(const Vector2f& v)
{
    return Vector2f(-v.x, -v.y);
}
constexpr Vector2f operator*(const Vector2f& v, float s)
{
    return Vector2f(v.x * s, v.y * s);
}
constexpr Vector2f operator*(float s, const Vector2f& v)
{
    return Vector2f(v.x * s, v.y * s);
}
// Division is per component (not a multiplication by the reciprocal) so results match "v / length" exactly.
constexpr Vector2f operator/(const Vector2f& v, float s)
{
    return Vector2f(v.x / s, v.y / s);
}
// Exact comparison without a tolerance: 0.0 equals -0.0, and a vector with a NaN component is
// unequal even to itself.
constexpr bool operator==(const Vector2f& a, const Vector2f& b)
{
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(const Vector2f& a, const Vector2f& b)
{
    return !(a == b);
}

constexpr float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}
constexpr float SqrMagnitude(const Vector2f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector2f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
// (3, 4) has length 5 and gives (0.6, 0.8). The length is not checked: (0, 0) divides 0 by 0 and
// gives NaN in both components.
inline Vector2f Normalize(const Vector2f& v)
{
    return v / Magnitude(v);
}
constexpr Vector2f Scale(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}
// (1 - t)·a + t·b: exact at both ends.
constexpr Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t)
{
    return a * (1.0f - t) + b * t;
}
// fmin returns the other operand when one is NaN, so a NaN on one side only does not reach the
// result.
inline Vector2f Min(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
}
inline Vector2f Max(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
}
inline Vector2f Abs(const Vector2f& v)
{
    return Vector2f(std::fabs(v.x), std::fabs(v.y));
}
