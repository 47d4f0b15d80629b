#pragma once
// ZorvaEngine.RaycastHit and RaycastHit2D: the hit records the ray casts fill in place. The collider is a
// reference to the collider's script object (the host traces it as a field of the record).
//
// Layouts on this 64-bit machine: the collider reference is a full pointer, so RaycastHit is 48 bytes (44
// with 4-byte references) and RaycastHit2D 40 bytes (36); the fields before it keep their order and offsets.
//
// The rigid-body getters answer null for a missing or destroyed collider without asking anything, else the
// collider's attached rigid body (the physics script API defines them).

#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstddef>
#include <cstdint>

struct ScriptingObject;

namespace ZorvaEngine
{
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID = 0;
    float m_Distance = 0.0f;
    // Coordinates of the hit on the struck triangle, as the 3D physics kit reports them.
    Vector2 m_UV;
    ScriptingObject* m_Collider = nullptr;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    ScriptingObject* get_collider() const { return m_Collider; }
    ScriptingObject* get_rigidbody() const;
};

static_assert(offsetof(RaycastHit, m_FaceID) == 24 && offsetof(RaycastHit, m_UV) == 32 &&
                  offsetof(RaycastHit, m_Collider) == 40 && sizeof(RaycastHit) == 48,
              "RaycastHit: point, normal, face index, distance, uv, then the collider reference");

struct RaycastHit2D
{
    // Equal to the point for ray queries.
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    ScriptingObject* m_Collider = nullptr;

    ScriptingObject* get_collider() const { return m_Collider; }
    ScriptingObject* get_rigidbody() const;
};

static_assert(offsetof(RaycastHit2D, m_Distance) == 24 && offsetof(RaycastHit2D, m_Collider) == 32 &&
                  sizeof(RaycastHit2D) == 40,
              "RaycastHit2D: centroid, point, normal, distance, fraction, then the collider reference");
} // namespace ZorvaEngine
