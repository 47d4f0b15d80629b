#pragma once
// The engine's two axis-aligned box forms.
//
// AABB: centre and extent (half size per axis, expected non-negative), serialized as "m_Center" and
// "m_Extent" ("Vector3f"). The box spans centre ± extent.
// MinMaxAABB: the same box as its two corners. The empty box is min = +∞, max = -∞; a box is valid unless
// its min is exactly (+∞, +∞, +∞) or its max exactly (-∞, -∞, -∞), so an empty box grows correctly by
// per-axis min and max.
//
// Pure functions: no allocation, no state, no reporting.

#include "Runtime/Core/Math/Vector3.h"

struct Matrix4x4f;
struct Quaternionf;
struct MinMaxAABB;

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    // Centre (min + max)·0.5, extent (max - min)·0.5.
    explicit AABB(const MinMaxAABB& box);

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f& GetCenter() { return m_Center; }
    Vector3f& GetExtent() { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // Corners with x changing fastest, then y, then z: (-,-,-), (+,-,-), (-,+,-), (+,+,-), (-,-,+), ...
    void GetVertices(Vector3f outVertices[8]) const;
    // centre - extent <= p <= centre + extent on all three axes (inclusive).
    bool IsInside(const Vector3f& p) const;
    // Grows the box to include p.
    void Encapsulate(const Vector3f& p);

    static const AABB zero;
};

static_assert(sizeof(AABB) == 24, "AABB is six floats: centre, then extent");

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

struct MinMaxAABB
{
    Vector3f m_Min = Vector3f::infinityVec;
    Vector3f m_Max = -Vector3f::infinityVec;

    // The empty box.
    constexpr MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    void Init() { *this = MinMaxAABB(); }
    bool IsValid() const;
    // Per-axis min and max with p (a coordinate replaces a bound only when strictly beyond it).
    void Encapsulate(const Vector3f& p);
    // A loop around the lower face (min.z), then around the upper face: (min.x, min.y), (max.x, min.y),
    // (max.x, max.y), (min.x, max.y). The order differs from AABB::GetVertices.
    void GetVertices(Vector3f outVertices[8]) const;
};

static_assert(sizeof(MinMaxAABB) == 24, "MinMaxAABB is six floats: min, then max");

// Union of two boxes, either of which may be empty; two empty boxes give the empty box.
void CombineMinMaxAABB(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b);

// Box of the box rotated by q and then moved by pos.
void TransformAABBByPositionRotation(const AABB& box, const Vector3f& pos, const Quaternionf& q, AABB& out);
// The box expressed in the space of (pos, q): rotated by the conjugate of q after removing pos.
void InverseTransformAABBByPositionRotation(const AABB& box, const Vector3f& pos, const Quaternionf& q, AABB& out);
// Box of the transformed box from the absolute matrix entries; correct for affine matrices only.
void TransformAABBByMatrix(const AABB& box, const Matrix4x4f& m, AABB& out);
// Box of the eight transformed corners (any matrix without projection; w is ignored).
void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out);
