#pragma once
// ZorvaEngine.Vector2, Vector3 and Vector4: the script API's small vector value types, with exactly the
// layout of the engine's Vector2f, Vector3f and Vector4f (internal calls read and write them in place).
//
// Arithmetic rule: every float operand is widened to double, one expression is evaluated in double left to
// right as written, and the result is rounded to float when it becomes a component, a named value, an
// argument of another member or a result. A single IEEE addition, subtraction, product or quotient rounds
// to the same float whether it runs in float or in double and is then rounded, so one-operation members are
// written in float; members with more than one operation are written in double.
//
// The three types live together because each converts implicitly into the others (Vector3 <-> Vector2,
// Vector3 <-> Vector4, Vector2 -> Vector4). They offer exactly the script API's members: Vector3 and Vector4
// have an inequality operator but no equality operator, Vector2 has both. Equals(object) is the boxed
// comparison: the overload for the same type compares components (NaN equal to NaN); any other argument
// type (a boxed value of another type, nullptr) is unequal.
//
// Index:
//   Vector2 .......... two floats
//   Vector3 .......... three floats; Slerp crosses into the engine (VectorBindings.h)
//   Vector4 .......... four floats
//   the conversions that need a later type, and the out-of-line inline members, at the end

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/ValueTypeBits.h"

#include <cstdint>

namespace ZorvaEngine
{
struct Vector3;
struct Vector4;

// Threshold of the approximate equality operators: the float 9.99999944e-11, one step below the float
// nearest to 1e-10.
inline constexpr float kVectorEqualityThreshold = 9.999999e-11f;
// Magnitude at or below which normalisation gives the zero vector.
inline constexpr float kVectorNormalizeEpsilon = 1e-5f;

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
    // op_Implicit(Vector3): z is dropped.
    constexpr Vector2(const Vector3& v);

    static Vector2 get_zero() { return Vector2(0.0f, 0.0f); }
    static Vector2 get_one() { return Vector2(1.0f, 1.0f); }

    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t)
    {
        const double c = Mathf::Clamp01(t);
        return Vector2(static_cast<float>(a.x + (static_cast<double>(b.x) - a.x) * c),
                       static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * c));
    }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    static float Dot(const Vector2& a, const Vector2& b)
    {
        return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y);
    }
    static float SqrMagnitude(const Vector2& a) { return Dot(a, a); }
    static Vector2 Min(const Vector2& a, const Vector2& b)
    {
        return Vector2(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y));
    }
    static Vector2 Max(const Vector2& a, const Vector2& b)
    {
        return Vector2(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y));
    }

    float get_magnitude() const { return Mathf::Sqrt(get_sqrMagnitude()); }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    // Normalises this vector in place; a magnitude at or below 1e-5 (or NaN) gives the zero vector.
    inline void Normalize();
    Vector2 get_normalized() const
    {
        Vector2 copy = *this;
        copy.Normalize();
        return copy;
    }

    int32_t GetHashCode() const { return FloatHashBits(x) ^ HashShiftLeft(FloatHashBits(y), 2); }
    bool Equals(const Vector2& other) const { return FloatEqualsBoxed(x, other.x) && FloatEqualsBoxed(y, other.y); }
    template <typename Other> bool Equals(const Other&) const { return false; }
    core::string ToString() const;

    // Operators are hidden friends, as the host's operators belong to their type: an operator is found only
    // when an operand is of this type (a Vector4 sum does not silently become a Vector3 sum).
    friend Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
    friend Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
    friend Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
    friend Vector2 operator*(const Vector2& a, float d) { return Vector2(a.x * d, a.y * d); }
    friend Vector2 operator*(float d, const Vector2& a) { return Vector2(a.x * d, a.y * d); }
    friend Vector2 operator/(const Vector2& a, float d) { return Vector2(a.x / d, a.y / d); }
    // Approximate: the squared length of the difference below 9.999999e-11; NaN makes both operators false.
    friend bool operator==(const Vector2& a, const Vector2& b)
    {
        return SqrMagnitude(a - b) < kVectorEqualityThreshold;
    }
    friend bool operator!=(const Vector2& a, const Vector2& b)
    {
        return SqrMagnitude(a - b) >= kVectorEqualityThreshold;
    }
};

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(float inX, float inY) : x(inX), y(inY), z(0.0f) {}
    // Vector2.op_Implicit(Vector2): (x, y, 0).
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
    // Vector4.op_Implicit(Vector4): w is dropped.
    constexpr Vector3(const Vector4& v);

    static Vector3 get_zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static Vector3 get_one() { return Vector3(1.0f, 1.0f, 1.0f); }
    static Vector3 get_forward() { return Vector3(0.0f, 0.0f, 1.0f); }
    static Vector3 get_back() { return Vector3(0.0f, 0.0f, -1.0f); }
    static Vector3 get_up() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 get_down() { return Vector3(0.0f, -1.0f, 0.0f); }
    static Vector3 get_left() { return Vector3(-1.0f, 0.0f, 0.0f); }
    static Vector3 get_right() { return Vector3(1.0f, 0.0f, 0.0f); }

    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t)
    {
        const double c = Mathf::Clamp01(t);
        return Vector3(static_cast<float>(a.x + (static_cast<double>(b.x) - a.x) * c),
                       static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * c),
                       static_cast<float>(a.z + (static_cast<double>(b.z) - a.z) * c));
    }
    // Spherical interpolation through the engine (internal call "ZorvaEngine.Vector3::INTERNAL_CALL_Slerp").
    static Vector3 Slerp(const Vector3& from, const Vector3& to, float t);
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    void Scale(const Vector3& s)
    {
        x *= s.x;
        y *= s.y;
        z *= s.z;
    }
    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return Vector3(static_cast<float>(static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y),
                       static_cast<float>(static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z),
                       static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x));
    }
    static float Dot(const Vector3& a, const Vector3& b)
    {
        return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                                  static_cast<double>(a.z) * b.z);
    }
    static float SqrMagnitude(const Vector3& a) { return Dot(a, a); }
    static float Magnitude(const Vector3& a) { return Mathf::Sqrt(SqrMagnitude(a)); }
    // Zero vector when the magnitude is at or below 1e-5 (or NaN).
    static inline Vector3 Normalize(const Vector3& a);
    void Normalize() { *this = Normalize(*this); }
    Vector3 get_normalized() const { return Normalize(*this); }
    float get_magnitude() const { return Magnitude(*this); }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    // Degrees 0 to 180 between the directions; a zero vector counts as perpendicular to everything.
    static inline float Angle(const Vector3& from, const Vector3& to);
    static inline float Distance(const Vector3& a, const Vector3& b);
    static Vector3 Min(const Vector3& a, const Vector3& b)
    {
        return Vector3(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
    }
    static Vector3 Max(const Vector3& a, const Vector3& b)
    {
        return Vector3(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
    }

    int32_t GetHashCode() const
    {
        return FloatHashBits(x) ^ HashShiftLeft(FloatHashBits(y), 2) ^ HashShiftRight(FloatHashBits(z), 2);
    }
    bool Equals(const Vector3& other) const
    {
        return FloatEqualsBoxed(x, other.x) && FloatEqualsBoxed(y, other.y) && FloatEqualsBoxed(z, other.z);
    }
    template <typename Other> bool Equals(const Other&) const { return false; }
    core::string ToString() const;

    friend Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    friend Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    friend Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
    friend Vector3 operator*(const Vector3& a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator*(float d, const Vector3& a) { return Vector3(a.x * d, a.y * d, a.z * d); }
    friend Vector3 operator/(const Vector3& a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
    // No equality operator: only the approximate inequality.
    friend bool operator!=(const Vector3& a, const Vector3& b)
    {
        return SqrMagnitude(a - b) >= kVectorEqualityThreshold;
    }
};

struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // op_Implicit(Vector3): (x, y, z, 0).
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    // op_Implicit(Vector2): (x, y, 0, 0).
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    static Vector4 get_zero() { return Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    static float Dot(const Vector4& a, const Vector4& b)
    {
        return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                                  static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w);
    }
    static float SqrMagnitude(const Vector4& a) { return Dot(a, a); }

    int32_t GetHashCode() const
    {
        return FloatHashBits(x) ^ HashShiftLeft(FloatHashBits(y), 2) ^ HashShiftRight(FloatHashBits(z), 2) ^
               HashShiftRight(FloatHashBits(w), 1);
    }
    bool Equals(const Vector4& other) const
    {
        return FloatEqualsBoxed(x, other.x) && FloatEqualsBoxed(y, other.y) && FloatEqualsBoxed(z, other.z) &&
               FloatEqualsBoxed(w, other.w);
    }
    template <typename Other> bool Equals(const Other&) const { return false; }
    core::string ToString() const;

    friend Vector4 operator-(const Vector4& a, const Vector4& b)
    {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }
    friend Vector4 operator*(const Vector4& a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
    friend bool operator!=(const Vector4& a, const Vector4& b)
    {
        return SqrMagnitude(a - b) >= kVectorEqualityThreshold;
    }
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16,
              "script vectors have the layout of the engine's Vector2f, Vector3f and Vector4f");

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

inline void Vector2::Normalize()
{
    const float m = get_magnitude();
    if (m > kVectorNormalizeEpsilon)
        *this = *this / m;
    else
        *this = get_zero();
}

inline Vector3 Vector3::Normalize(const Vector3& a)
{
    const float m = Magnitude(a);
    if (m > kVectorNormalizeEpsilon)
        return a / m;
    return get_zero();
}

inline float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    const float c = Mathf::Clamp(Dot(from.get_normalized(), to.get_normalized()), -1.0f, 1.0f);
    return static_cast<float>(static_cast<double>(Mathf::Acos(c)) * 57.29578f);
}

inline float Vector3::Distance(const Vector3& a, const Vector3& b)
{
    const Vector3 v = a - b;
    return Mathf::Sqrt(SqrMagnitude(v));
}
} // namespace ZorvaEngine
