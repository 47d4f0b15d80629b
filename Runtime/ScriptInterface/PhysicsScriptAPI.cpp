// The script side of the physics API and the rigid-body getters of the hit records.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Arr = ScriptingArrayPtr;

// Each call site pairs a registered name with the signature used to call it. The signature is
// stated by hand, so parameter order and types have to be kept equal to the native's: here origin,
// direction, the record to fill, distance and layer mask. Changing a native means changing its
// site too.
const InternalCallSite<bool(const Vector3*, const Vector3*, RaycastHit*, float, int32_t)>
    s_Raycast("ZorvaEngine.Physics::INTERNAL_CALL_Internal_Raycast");
const InternalCallSite<Arr(const Vector3*, const Vector3*, float, int32_t)>
    s_RaycastAll("ZorvaEngine.Physics::INTERNAL_CALL_RaycastAll");
// The ray goes over whole, by pointer, while the 3D sites take origin and direction separately.
const InternalCallSite<int32_t(const Ray*, Arr, float, int32_t)>
    s_GetRayIntersectionNonAlloc("ZorvaEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc");
// Struct results come back through a pointer in the last parameter, whereas bool, float and object
// results are returned directly.
const InternalCallSite<void(Ref, Quaternion*)> s_RigidbodyGetRotation("ZorvaEngine.Rigidbody::INTERNAL_get_rotation");
const InternalCallSite<void(Ref, const Quaternion*)>
    s_RigidbodyMoveRotation("ZorvaEngine.Rigidbody::INTERNAL_CALL_MoveRotation");
const InternalCallSite<bool(Ref)> s_ColliderGetEnabled("ZorvaEngine.Collider::get_enabled");
const InternalCallSite<void(Ref, bool)> s_ColliderSetEnabled("ZorvaEngine.Collider::set_enabled");
const InternalCallSite<Ref(Ref)> s_ColliderAttachedRigidbody("ZorvaEngine.Collider::get_attachedRigidbody");
const InternalCallSite<void(Ref, bool)> s_ColliderSetIsTrigger("ZorvaEngine.Collider::set_isTrigger");
const InternalCallSite<void(Ref, Bounds*)> s_ColliderGetBounds("ZorvaEngine.Collider::INTERNAL_get_bounds");
const InternalCallSite<void(Ref, Vector3*)> s_BoxGetCenter("ZorvaEngine.BoxCollider::INTERNAL_get_center");
const InternalCallSite<void(Ref, const Vector3*)> s_BoxSetCenter("ZorvaEngine.BoxCollider::INTERNAL_set_center");
const InternalCallSite<void(Ref, Vector3*)> s_BoxGetSize("ZorvaEngine.BoxCollider::INTERNAL_get_size");
const InternalCallSite<void(Ref, const Vector3*)> s_BoxSetSize("ZorvaEngine.BoxCollider::INTERNAL_set_size");
const InternalCallSite<void(Ref, const Vector2*)> s_Body2DSetVelocity("ZorvaEngine.Rigidbody2D::INTERNAL_set_velocity");
const InternalCallSite<float(Ref)> s_Body2DGetAngularVelocity("ZorvaEngine.Rigidbody2D::get_angularVelocity");
const InternalCallSite<void(Ref, float)> s_Body2DSetAngularVelocity("ZorvaEngine.Rigidbody2D::set_angularVelocity");
const InternalCallSite<void(Ref, bool)> s_Body2DSetIsKinematic("ZorvaEngine.Rigidbody2D::set_isKinematic");
const InternalCallSite<void(Ref)> s_Body2DSleep("ZorvaEngine.Rigidbody2D::Sleep");
const InternalCallSite<void(Ref, const Vector2*, int32_t)>
    s_Body2DAddForce("ZorvaEngine.Rigidbody2D::INTERNAL_CALL_AddForce");
const InternalCallSite<void(Ref, const Vector2*, const Vector2*, int32_t)>
    s_Body2DAddForceAtPosition("ZorvaEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition");
const InternalCallSite<void(Ref, float, int32_t)> s_Body2DAddTorque("ZorvaEngine.Rigidbody2D::AddTorque");
const InternalCallSite<void(Ref, bool)> s_Collider2DSetIsTrigger("ZorvaEngine.Collider2D::set_isTrigger");
const InternalCallSite<Ref(Ref)> s_Collider2DAttachedRigidbody("ZorvaEngine.Collider2D::get_attachedRigidbody");
const InternalCallSite<void(Ref, float)> s_CircleSetRadius("ZorvaEngine.CircleCollider2D::set_radius");
const InternalCallSite<void(Ref, Arr)> s_EdgeSetPoints("ZorvaEngine.EdgeCollider2D::set_points");

// The natives return a plain object reference, and this narrows it to the wanted script class. A
// null reference, or an object of another class, gives null and does not raise, so callers can
// pass on a missing body unchanged.
template <class T> T* As(Ref object)
{
    return dynamic_cast<T*>(object);
}
} // namespace

// --- Physics, Physics2D ------------------------------------------------------------------------------------------
bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float distance,
                               int32_t layerMask)
{
    // The vectors are this function's own copies, so their addresses are good for the length of
    // the call and the caller's values cannot change. hitInfo must not be null, as the native
    // clears its collider before doing anything else.
    return s_Raycast(&origin, &direction, hitInfo, distance, layerMask);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float distance, int32_t layerMask)
{
    return Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}
bool Physics::Raycast(Ray ray, RaycastHit* hitInfo, float distance, int32_t layerMask)
{
    // Splits the ray and joins the overload above, so both forms end in the same native and follow
    // the same rules for short directions.
    return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, distance, layerMask);
}
ManagedArray* Physics::RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
{
    // The array is a new one on each call; GetRayIntersectionNonAlloc fills an array of the
    // caller's instead.
    return s_RaycastAll(&origin, &direction, distance, layerMask);
}
ManagedArray* Physics::RaycastAll(Ray ray, float distance, int32_t layerMask)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), distance, layerMask);
}
void Physics::DeclareScriptMembers(scripthost::ClassBuilder<Physics>& c)
{
    // The casts choose between overloads, since the bare name would be ambiguous as a template
    // argument. Both go in under one script name and differ only in their parameters. The Raycast
    // overloads are not declared to the script host here.
    c.Method<static_cast<Arr (*)(Vector3, Vector3, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll")
        .Method<static_cast<Arr (*)(Ray, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
}

int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, ManagedArray* results, float distance, int32_t layerMask)
{
    // Returns how many leading elements were filled; the rest of the array keeps its old contents.
    return s_GetRayIntersectionNonAlloc(&ray, results, distance, layerMask);
}
void Physics2D::DeclareScriptMembers(scripthost::ClassBuilder<Physics2D>& c)
{
    c.Method<&Physics2D::GetRayIntersectionNonAlloc>("GetRayIntersectionNonAlloc");
}

// --- Plane ------------------------------------------------------------------------------------------------------
Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : m_Normal(Vector3::Normalize(inNormal)), m_Distance(-Vector3::Dot(inNormal, inPoint))
{
}

// Finds where the ray meets the plane by solving for the multiple of the ray's direction that
// reaches it. With normal (0, 1, 0) and m_Distance 0, a ray from (0, 10, 0) heading (0, -1, 0)
// gives a = -1 and b = -10, so enter is 10 and the result is true. Heading (0, 1, 0) instead gives
// a = 1 and enter = -10, with false.
bool Plane::Raycast(const Ray& ray, float* enter) const
{
    const float a = Vector3::Dot(ray.get_direction(), m_Normal);
    const float b = -Vector3::Dot(ray.get_origin(), m_Normal) - m_Distance;
    if (Mathf::Approximately(a, 0.0f))
    {
        *enter = 0.0f;
        // A ray running along the plane has no single meeting point, and dividing by a value this
        // close to zero would give a huge or undefined result. The distance is set to 0 so the
        // caller never reads an unset value.
        return false;
    }
    *enter = b / a;
    // False also covers a plane behind the origin, where enter keeps its negative value, and an
    // origin lying on the plane, where it is 0. A caller can therefore tell parallel from behind
    // by looking at enter.
    return *enter > 0.0f;
}

// --- Hit records --------------------------------------------------------------------------------------------------
ScriptingObject* RaycastHit::get_rigidbody() const
{
    // The record stores the collider as a bare script object, so the cast goes down through
    // ManagedObject to reach Object, whose comparison is needed next.
    auto* collider = static_cast<Object*>(static_cast<scripthost::ManagedObject*>(m_Collider));
    // A record from a missed cast has a null collider, and the native raises on a missing
    // receiver. Testing here turns that case into a null body. The comparison is Object's own
    // operator and not a plain pointer test.
    if (!Object::op_Inequality(collider, nullptr))
        return nullptr;
    return static_cast<ScriptingObject*>(s_ColliderAttachedRigidbody(collider));
}

ScriptingObject* RaycastHit2D::get_rigidbody() const
{
    // Follows the same steps as the 3D record but ends at the Collider2D call site, because the
    // native behind it unwraps its receiver as a 2D collider.
    auto* collider = static_cast<Object*>(static_cast<scripthost::ManagedObject*>(m_Collider));
    if (!Object::op_Inequality(collider, nullptr))
        return nullptr;
    return static_cast<ScriptingObject*>(s_Collider2DAttachedRigidbody(collider));
}

// --- Components ---------------------------------------------------------------------------------------------------
Quaternion Rigidbody::get_rotation()
{
    // The native writes the result into this local, which is then returned by value; the other
    // struct getters below work the same way.
    Quaternion value;
    s_RigidbodyGetRotation(this, &value);
    return value;
}
void Rigidbody::MoveRotation(Quaternion rotation)
{
    s_RigidbodyMoveRotation(this, &rotation);
}
void Rigidbody::DeclareScriptMembers(scripthost::ClassBuilder<Rigidbody>& c)
{
    c.Method<&Rigidbody::get_rotation>("get_rotation").Method<&Rigidbody::MoveRotation>("MoveRotation");
}

bool Collider::get_enabled()
{
    return s_ColliderGetEnabled(this);
}
void Collider::set_enabled(bool value)
{
    s_ColliderSetEnabled(this, value);
}
Rigidbody* Collider::get_attachedRigidbody()
{
    // The native's reference is typed only as an object, so it is narrowed here; a collider
    // without a body comes out as null if the native returned null.
    return As<Rigidbody>(s_ColliderAttachedRigidbody(this));
}
void Collider::set_isTrigger(bool value)
{
    s_ColliderSetIsTrigger(this, value);
}
Bounds Collider::get_bounds()
{
    Bounds value;
    s_ColliderGetBounds(this, &value);
    return value;
}
void Collider::DeclareScriptMembers(scripthost::ClassBuilder<Collider>& c)
{
    c.Method<&Collider::get_enabled>("get_enabled")
        .Method<&Collider::set_enabled>("set_enabled")
        .Method<&Collider::get_attachedRigidbody>("get_attachedRigidbody")
        .Method<&Collider::set_isTrigger>("set_isTrigger")
        .Method<&Collider::get_bounds>("get_bounds");
}

Vector3 BoxCollider::get_center()
{
    Vector3 value;
    s_BoxGetCenter(this, &value);
    return value;
}
void BoxCollider::set_center(Vector3 value)
{
    // The parameter is a copy, so the native gets a pointer that is valid only until this call
    // returns.
    s_BoxSetCenter(this, &value);
}
Vector3 BoxCollider::get_size()
{
    Vector3 value;
    s_BoxGetSize(this, &value);
    return value;
}
void BoxCollider::set_size(Vector3 value)
{
    s_BoxSetSize(this, &value);
}
void BoxCollider::DeclareScriptMembers(scripthost::ClassBuilder<BoxCollider>& c)
{
    c.Method<&BoxCollider::get_center>("get_center")
        .Method<&BoxCollider::set_center>("set_center")
        .Method<&BoxCollider::get_size>("get_size")
        .Method<&BoxCollider::set_size>("set_size");
}

void Rigidbody2D::set_velocity(Vector2 value)
{
    s_Body2DSetVelocity(this, &value);
}
float Rigidbody2D::get_angularVelocity()
{
    // The one call site here that returns a float, and the only one invoked through this helper
    // instead of directly. The cast gives the argument the reference type named in the site's
    // signature.
    return scripthost::InvokeFloatInternalCall(s_Body2DGetAngularVelocity, static_cast<Ref>(this));
}
void Rigidbody2D::set_angularVelocity(float value)
{
    s_Body2DSetAngularVelocity(this, value);
}
void Rigidbody2D::set_isKinematic(bool value)
{
    s_Body2DSetIsKinematic(this, value);
}
void Rigidbody2D::Sleep()
{
    s_Body2DSleep(this);
}
void Rigidbody2D::AddForce(Vector2 force, int32_t mode)
{
    s_Body2DAddForce(this, &force, mode);
}
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position, int32_t mode)
{
    // Force comes before position in the site, the native and this call. Both are Vector2
    // pointers, so swapping them would still compile.
    s_Body2DAddForceAtPosition(this, &force, &position, mode);
}
void Rigidbody2D::AddTorque(float torque, int32_t mode)
{
    s_Body2DAddTorque(this, torque, mode);
}
void Rigidbody2D::DeclareScriptMembers(scripthost::ClassBuilder<Rigidbody2D>& c)
{
    c.Method<&Rigidbody2D::set_velocity>("set_velocity")
        .Method<&Rigidbody2D::get_angularVelocity>("get_angularVelocity")
        .Method<&Rigidbody2D::set_angularVelocity>("set_angularVelocity")
        .Method<&Rigidbody2D::set_isKinematic>("set_isKinematic")
        .Method<&Rigidbody2D::Sleep>("Sleep")
        .Method<&Rigidbody2D::AddForce>("AddForce")
        .Method<&Rigidbody2D::AddForceAtPosition>("AddForceAtPosition")
        .Method<&Rigidbody2D::AddTorque>("AddTorque");
}

void Collider2D::set_isTrigger(bool value)
{
    s_Collider2DSetIsTrigger(this, value);
}
Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    // Narrowed to the 2D body class; a 3D Rigidbody would not pass this cast unless it derived
    // from Rigidbody2D.
    return As<Rigidbody2D>(s_Collider2DAttachedRigidbody(this));
}
void Collider2D::DeclareScriptMembers(scripthost::ClassBuilder<Collider2D>& c)
{
    c.Method<&Collider2D::set_isTrigger>("set_isTrigger")
        .Method<&Collider2D::get_attachedRigidbody>("get_attachedRigidbody");
}

void CircleCollider2D::set_radius(float value)
{
    s_CircleSetRadius(this, value);
}
void CircleCollider2D::DeclareScriptMembers(scripthost::ClassBuilder<CircleCollider2D>& c)
{
    c.Method<&CircleCollider2D::set_radius>("set_radius");
}

void EdgeCollider2D::set_points(ManagedArray* value)
{
    // The array is passed without a check: the native accepts null and reports it, like any list
    // of fewer than two points, as an error in the log.
    s_EdgeSetPoints(this, value);
}
void EdgeCollider2D::DeclareScriptMembers(scripthost::ClassBuilder<EdgeCollider2D>& c)
{
    c.Method<&EdgeCollider2D::set_points>("set_points");
}

// Declares the physics types to the script host's module. A new script class in this file needs a
// line here as well as its own DeclareScriptMembers.
void DeclarePhysicsScriptClasses(scripthost::ModuleBuilder& m, const scripthost::HostClass* valueTypeBase)
{
    // Physics and Physics2D are declared as sealed classes directly on ManagedObject, and their
    // members are added by an explicit call on the returned builder. The component classes further
    // down are handed over by type alone.
    auto physics = m.Declaration<Physics>("ZorvaEngine", "Physics", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                          scripthost::kClassSealed);
    Physics::DeclareScriptMembers(physics);
    auto physics2D = m.Declaration<Physics2D>(
        "ZorvaEngine", "Physics2D", &scripthost::ClassOf<scripthost::ManagedObject>(), scripthost::kClassSealed);
    Physics2D::DeclareScriptMembers(physics2D);
    // Plane is a value type and so takes the base class supplied by the caller. No members are
    // declared for it here.
    m.ValueType<Plane>("ZorvaEngine", "Plane", valueTypeBase);
    m.Class<Rigidbody>();
    m.Class<Collider>();
    m.Class<BoxCollider>();
    m.Class<Rigidbody2D>();
    m.Class<Collider2D>();
    m.Class<CircleCollider2D>();
    m.Class<EdgeCollider2D>();
}
} // namespace ZorvaEngine
