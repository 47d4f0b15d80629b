#pragma once
// ZorvaEngine.Bounds: an axis-aligned box as center and extents (half the size per axis), 24 bytes with the
// layout of the engine's AABB. The box spans center - extents to center + extents; negative extents are
// kept as they are (such a box contains no finite point on that axis). Computed here under the value types'
// double rule, except the point test, which crosses into the engine (BoundsBindings.h).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
struct Bounds
{
    constexpr Bounds() = default;
    Bounds(const Vector3& center, const Vector3& size) : m_Center(center), m_Extents(size * 0.5f) {}

    Vector3 get_center() const { return m_Center; }
    void set_center(const Vector3& value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(const Vector3& value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    Vector3 get_max() const { return m_Center + m_Extents; }
    void set_min(const Vector3& value) { SetMinMax(value, get_max()); }
    void set_max(const Vector3& value) { SetMinMax(get_min(), value); }
    void SetMinMax(const Vector3& min, const Vector3& max)
    {
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }
    // Grows the box to the point: the box's corner is the first argument of each per-axis Min and Max, so a
    // NaN coordinate makes that axis NaN. A default box (all zero) keeps the origin inside.
    void Encapsulate(const Vector3& point)
    {
        SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
    }
    void Encapsulate(const Bounds& bounds)
    {
        Encapsulate(bounds.m_Center - bounds.m_Extents);
        Encapsulate(bounds.m_Center + bounds.m_Extents);
    }
    // Points on a face are inside; a NaN coordinate never puts a point outside. Through the engine.
    static bool Internal_Contains(const Bounds& bounds, const Vector3& point);
    bool Contains(const Vector3& point) const { return Internal_Contains(*this, point); }

    int32_t GetHashCode() const { return m_Center.GetHashCode() ^ HashShiftLeft(m_Extents.GetHashCode(), 2); }
    bool Equals(const Bounds& other) const
    {
        return m_Center.Equals(other.m_Center) && m_Extents.Equals(other.m_Extents);
    }
    template <typename Other> bool Equals(const Other&) const { return false; }
    core::string ToString() const;

  private:
    Vector3 m_Center;
    Vector3 m_Extents;
};

static_assert(sizeof(Bounds) == 24, "the script box has the layout of the engine's AABB: center, then extents");
} // namespace ZorvaEngine
