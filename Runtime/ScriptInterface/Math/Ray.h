#pragma once
// ZorvaEngine.Ray: an origin and a direction, stored normalised by the constructor (a direction shorter
// than 1e-5 becomes the zero vector, and every point of such a ray is its origin).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace ZorvaEngine
{
struct Ray
{
    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : m_Origin(origin), m_Direction(direction.get_normalized()) {}

    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    // origin + direction·distance.
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    core::string ToString() const;

  private:
    Vector3 m_Origin;
    Vector3 m_Direction;
};

static_assert(sizeof(Ray) == 24, "a ray is two vectors: origin, then direction");
} // namespace ZorvaEngine
