#pragma once
// The script side of the physics API: the static ray casts of ZorvaEngine.Physics and Physics2D, the value
// type ZorvaEngine.Plane, and the component classes Rigidbody, Collider, BoxCollider, Rigidbody2D, Collider2D,
// CircleCollider2D and EdgeCollider2D. Every caller passes the distance and the layer mask; value types cross
// by reference to the internal calls (PhysicsBindings.h).

#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/RaycastHit.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
class Physics
{
  public:
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float distance,
                                 int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float distance, int32_t layerMask);
    static bool Raycast(Ray ray, RaycastHit* hitInfo, float distance, int32_t layerMask);
    // A fresh array, empty (not null) when nothing is hit; hits in the kit's order.
    static ManagedArray* RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask);
    static ManagedArray* RaycastAll(Ray ray, float distance, int32_t layerMask);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Physics>& c);
};

class Physics2D
{
  public:
    // The number of hits written into results (0 for a null or empty array).
    static int32_t GetRayIntersectionNonAlloc(Ray ray, ManagedArray* results, float distance, int32_t layerMask);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Physics2D>& c);
};

// The points p with dot(normal, p) + distance = 0.
struct Plane
{
    Vector3 m_Normal;
    float m_Distance = 0.0f;

    Plane() = default;
    // normal normalised; distance from the normal as given and the point.
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // The distance along the ray to the plane; false (enter 0) for a parallel ray, false with a negative
    // enter for a plane behind the origin.
    bool Raycast(const Ray& ray, float* enter) const;
};
static_assert(sizeof(Plane) == 16, "a plane is a normal and a distance");

class Rigidbody : public Component
{
    ZORVA_SCRIPT_CLASS(Rigidbody, Component, "ZorvaEngine", "Rigidbody")
  public:
    Quaternion get_rotation();
    void MoveRotation(Quaternion rotation);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Rigidbody>& c);
};

class Collider : public Component
{
    ZORVA_SCRIPT_CLASS(Collider, Component, "ZorvaEngine", "Collider")
  public:
    bool get_enabled();
    void set_enabled(bool value);
    Rigidbody* get_attachedRigidbody();
    void set_isTrigger(bool value);
    Bounds get_bounds();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Collider>& c);
};

class BoxCollider : public Collider
{
    ZORVA_SCRIPT_CLASS(BoxCollider, Collider, "ZorvaEngine", "BoxCollider")
  public:
    Vector3 get_center();
    void set_center(Vector3 value);
    Vector3 get_size();
    void set_size(Vector3 value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<BoxCollider>& c);
};

class Rigidbody2D : public Component
{
    ZORVA_SCRIPT_CLASS(Rigidbody2D, Component, "ZorvaEngine", "Rigidbody2D")
  public:
    void set_velocity(Vector2 value);
    // Degrees per second, through the host's float wrapper.
    float get_angularVelocity();
    void set_angularVelocity(float value);
    void set_isKinematic(bool value);
    void Sleep();
    // Mode 0 a force for the next step, 1 an impulse.
    void AddForce(Vector2 force, int32_t mode);
    void AddForceAtPosition(Vector2 force, Vector2 position, int32_t mode);
    void AddTorque(float torque, int32_t mode);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Rigidbody2D>& c);
};

class Collider2D : public Behaviour
{
    ZORVA_SCRIPT_CLASS(Collider2D, Behaviour, "ZorvaEngine", "Collider2D")
  public:
    void set_isTrigger(bool value);
    Rigidbody2D* get_attachedRigidbody();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Collider2D>& c);
};

class CircleCollider2D : public Collider2D
{
    ZORVA_SCRIPT_CLASS(CircleCollider2D, Collider2D, "ZorvaEngine", "CircleCollider2D")
  public:
    void set_radius(float value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<CircleCollider2D>& c);
};

class EdgeCollider2D : public Collider2D
{
    ZORVA_SCRIPT_CLASS(EdgeCollider2D, Collider2D, "ZorvaEngine", "EdgeCollider2D")
  public:
    // Fewer than two points (a null array among them) are refused with "Invalid points assigned to 2D edge
    // collider."; the collider keeps its shape.
    void set_points(ManagedArray* value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<EdgeCollider2D>& c);
};

// Declares the classes above in the script API module.
void DeclarePhysicsScriptClasses(scripthost::ModuleBuilder& module, const scripthost::HostClass* valueTypeBase);
} // namespace ZorvaEngine
