/*
 * Serves the physics calls that scripts make, turning script values into engine values on the way
 * in and engine results back on the way out. The 3D casts build engine hit records and convert
 * them one at a time through ToScript, while the 2D query lets the engine write straight into the
 * script's array and then swaps the collider slots in place. Both ways depend on the hit records
 * having matching layouts, which is asserted at compile time. The component natives resolve their
 * receiver and forward a single call. Two registration functions, one for 3D and one for 2D,
 * publish the natives by name.
 */
#include "Runtime/ScriptInterface/PhysicsBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/RaycastHit.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ZorvaEngine
{
namespace
{
// ToScript copies raw bytes up to the collider, so a field added to only one of the two records
// must stop the build here instead of shifting the values a script reads.
static_assert(sizeof(::RaycastHit) == sizeof(ZorvaEngine::RaycastHit) &&
                  offsetof(::RaycastHit, collider) == offsetof(ZorvaEngine::RaycastHit, m_Collider),
              "the engine's hit record is laid out as the script's");
// The 2D query goes further than a copy: the engine writes its own records into the script's
// array, so the size has to match as well for element 1 and later to land in the right place.
static_assert(sizeof(::RaycastHit2D) == sizeof(ZorvaEngine::RaycastHit2D) &&
                  offsetof(::RaycastHit2D, collider) == offsetof(ZorvaEngine::RaycastHit2D, m_Collider),
              "the engine's 2D hit record is laid out as the script's");

// Shortest direction the 3D casts accept, compared with the length itself and not its square. A
// direction at or below it counts as having no heading, and the cast finds nothing.
constexpr float kMinimumDirection = 0.00001f;

// Turns an infinite cast length into the largest finite float, so that the 3D queries get a number
// they can do arithmetic with. Positive infinity is the one value changed: 25 stays 25, and
// negative infinity or NaN pass through as they are.
float FiniteDistance(float distance)
{
    return std::isinf(distance) && distance > 0.0f ? std::numeric_limits<float>::max() : distance;
}

// The engine record as the script sees it: the collider pointer replaced by its script object.
ZorvaEngine::RaycastHit ToScript(const ::RaycastHit& hit)
{
    ZorvaEngine::RaycastHit out;
    // Both are trivially copyable: the bytes before the collider are the value (the void* says so to the
    // compiler).
    static_assert(std::is_trivially_copyable_v<ZorvaEngine::RaycastHit> && std::is_trivially_copyable_v<::RaycastHit>);
    // The length is the offset of the collider, so the copy stops just short of the pointer.
    // Copying the whole record would put an engine pointer where the script expects one of its own
    // objects.
    std::memcpy(static_cast<void*>(&out), &hit, offsetof(::RaycastHit, collider));
    // The script object is looked up, or made on first need, for each hit converted, so this step
    // can allocate.
    out.m_Collider = static_cast<ScriptingObject*>(GetOrCreateScriptingObject(hit.collider));
    return out;
}

// Picks one class from the core class table through a pointer to member, for example
// &ScriptCoreClassTable::raycastHit. The table is read at each call and not cached, and the result
// is null while there is no Mono manager.
ScriptingClassPtr CoreClass(ScriptingClassPtr ScriptCoreClassTable::*member)
{
    const MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCoreClassTable().*member : nullptr;
}

// --- Physics -----------------------------------------------------------------------------------------------
bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3* origin, const Vector3* direction,
                                                   ZorvaEngine::RaycastHit* hit, float distance, int32_t layerMask)
{
    // Cleared before any early return, so a miss leaves no collider from an earlier cast in a
    // record the script reuses. The other fields keep their old values on a miss. The record
    // pointer must be valid, since it is written before anything is checked.
    hit->m_Collider = nullptr;
    const float length = direction->get_magnitude();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Written as a negated greater-than so that a NaN length is rejected too; a plain
    // less-or-equal test would let it through to the division.
    if (!(length > kMinimumDirection) || manager == nullptr)
        return false;
    // The direction is scaled to unit length, so the distance is measured in world units whatever
    // length the script passed: (0, 0, 2) has length 2 and becomes (0, 0, 1), and a distance of 10
    // still means 10 units.
    const ::Ray ray(ToEngine(*origin), ToEngine(*direction) / length);
    ::RaycastHit found;
    // The engine fills a local record of its own type; the script's record is overwritten only
    // after a hit. The mask's bits are kept by the cast to unsigned, so -1 becomes a mask with all
    // 32 bits set.
    if (!manager->Raycast(ray, FiniteDistance(distance), found, static_cast<uint32_t>(layerMask)))
        return false;
    *hit = ToScript(found);
    return true;
}

// Same checks and scaling as the single cast, but the result is a new script array with exactly
// one element per hit. Finding nothing gives an array of length 0.
ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3* origin, const Vector3* direction,
                                                          float distance, int32_t layerMask)
{
    // Fetched before the checks because the empty result needs the element class as well.
    ScriptingClassPtr hitClass = CoreClass(&ScriptCoreClassTable::raycastHit);
    const float length = direction->get_magnitude();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // An unusable direction or an absent physics manager is answered with an empty array and not
    // null, so a script can loop over the result without testing it.
    if (!(length > kMinimumDirection) || manager == nullptr)
        return CreateScriptingArray(hitClass, 0);
    const ::Ray ray(ToEngine(*origin), ToEngine(*direction) / length);
    const core::vector<::RaycastHit>& hits =
        manager->RaycastAll(ray, FiniteDistance(distance), static_cast<uint32_t>(layerMask));
    // The array is sized once from this count, and the loop below runs to the same number, so each
    // element is filled.
    const int count = static_cast<int>(hits.size());
    ScriptingArrayPtr array = CreateScriptingArray(hitClass, count);
    // The elements are values inside the array, so each converted record is assigned through the
    // element's address. The right side of an assignment is evaluated first, so the script object
    // for the collider exists before the address is taken.
    for (int i = 0; i < count; ++i)
        *static_cast<ZorvaEngine::RaycastHit*>(
            ScriptingArrayElementAddress(array, i, sizeof(ZorvaEngine::RaycastHit))) = ToScript(hits[i]);
    return array;
}

// --- Rigidbody, Collider, BoxCollider ---------------------------------------------------------------------
void Rigidbody_CUSTOM_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternion* value)
{
    *value = FromEngine(ScriptingObjectToObjectOrRaise<::Rigidbody>(self)->GetRotation());
}
void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const Quaternion* rotation)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody>(self)->MoveRotation(ToEngine(*rotation));
}
bool Collider_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrRaise<::Collider>(self)->GetEnabled();
}
void Collider_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToObjectOrRaise<::Collider>(self)->SetEnabled(value);
}
// The engine body is returned as its script object; the script side then casts it to the type it
// expects.
ScriptingObjectPtr Collider_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(ScriptingObjectToObjectOrRaise<::Collider>(self)->GetAttachedRigidbody());
}
void Collider_Set_Custom_PropIsTrigger(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToObjectOrRaise<::Collider>(self)->SetIsTrigger(value);
}
void Collider_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, Bounds* value)
{
    // The box is fetched once into a local, so centre and extents come from the same state of the
    // collider.
    const AABB bounds = ScriptingObjectToObjectOrRaise<::Collider>(self)->GetWorldBounds();
    value->set_center(FromEngine(bounds.GetCenter()));
    value->set_extents(FromEngine(bounds.GetExtent()));
}
void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3* value)
{
    *value = FromEngine(ScriptingObjectToObjectOrRaise<::BoxCollider>(self)->GetCenter());
}
void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3* value)
{
    ScriptingObjectToObjectOrRaise<::BoxCollider>(self)->SetCenter(ToEngine(*value));
}
void BoxCollider_CUSTOM_INTERNAL_get_size(ScriptingObjectPtr self, Vector3* value)
{
    *value = FromEngine(ScriptingObjectToObjectOrRaise<::BoxCollider>(self)->GetSize());
}
void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3* value)
{
    ScriptingObjectToObjectOrRaise<::BoxCollider>(self)->SetSize(ToEngine(*value));
}

// --- Physics2D and the 2D components -----------------------------------------------------------------------
int32_t Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray* ray, ScriptingArrayPtr results,
                                                                  float distance, int32_t layerMask)
{
    // A null array is treated like an empty one, which gives the script a result of 0 and no
    // error.
    const int capacity = results != nullptr ? ScriptingArrayLength(results) : 0;
    Physics2DManager* manager = GetPhysics2DManager();
    // This has to come before the address of element 0 is taken, because an empty array has no
    // such element.
    if (capacity == 0 || manager == nullptr)
        return 0;
    auto* first = static_cast<::RaycastHit2D*>(ScriptingArrayElementAddress(results, 0, sizeof(::RaycastHit2D)));
    // The engine writes at most capacity records, straight into the script's array. Unlike in the
    // 3D casts, the direction is not scaled here and an infinite distance is not replaced; both
    // reach the manager as given.
    const int count = manager->GetRayIntersection(ToEngine(ray->get_origin()), ToEngine(ray->get_direction()), distance,
                                                  layerMask, first, capacity);
    // Until this loop is done, the filled slots hold engine collider pointers where the script
    // type expects script objects. Slots from count onward are not touched: with 8 slots and 3
    // hits, elements 3 to 7 keep what they held, so a script must go by the returned count.
    for (int i = 0; i < count; ++i)
    {
        auto* slot = static_cast<ZorvaEngine::RaycastHit2D*>(
            ScriptingArrayElementAddress(results, i, sizeof(ZorvaEngine::RaycastHit2D)));
        ::Collider2D* collider = reinterpret_cast<::RaycastHit2D*>(slot)->collider;
        // The engine pointer was read into a local first because this write lands on the same
        // bytes; afterwards the original pointer is gone from the slot.
        slot->m_Collider = static_cast<ScriptingObject*>(GetOrCreateScriptingObject(collider));
    }
    return count;
}
void Rigidbody2D_CUSTOM_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector2* value)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->SetVelocity(Vector2f(value->x, value->y));
}
float Rigidbody2D_Get_Custom_PropAngularVelocity(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->GetAngularVelocity();
}
void Rigidbody2D_Set_Custom_PropAngularVelocity(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->SetAngularVelocity(value);
}
void Rigidbody2D_Set_Custom_PropIsKinematic(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->SetIsKinematic(value);
}
void Rigidbody2D_CUSTOM_Sleep(ScriptingObjectPtr self)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->Sleep();
}
// The mode travels as a plain integer and is interpreted by the engine body, not here. The same
// holds for the position and torque variants below.
void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector2* force, int32_t mode)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->AddForce(Vector2f(force->x, force->y), mode);
}
void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const Vector2* force,
                                                         const Vector2* position, int32_t mode)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->AddForceAtPosition(Vector2f(force->x, force->y),
                                                                            Vector2f(position->x, position->y), mode);
}
void Rigidbody2D_CUSTOM_AddTorque(ScriptingObjectPtr self, float torque, int32_t mode)
{
    ScriptingObjectToObjectOrRaise<::Rigidbody2D>(self)->AddTorque(torque, mode);
}
void Collider2D_Set_Custom_PropIsTrigger(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToObjectOrRaise<::Collider2D>(self)->SetIsTrigger(value);
}
ScriptingObjectPtr Collider2D_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(ScriptingObjectToObjectOrRaise<::Collider2D>(self)->GetAttachedRigidbody());
}
void CircleCollider2D_Set_Custom_PropRadius(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToObjectOrRaise<::CircleCollider2D>(self)->SetRadius(value);
}
void EdgeCollider2D_Set_Custom_PropPoints(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    ::EdgeCollider2D& edge = *ScriptingObjectToObjectOrRaise<::EdgeCollider2D>(self);
    // A null array counts as zero points and so ends in the same error as a list that is too
    // short.
    const int count = points != nullptr ? ScriptingArrayLength(points) : 0;
    // The points are read in place as pairs of floats, without a copy, which requires the script's
    // elements to be laid out like Vector2f. The address is taken only when there is a first
    // element.
    const Vector2f* data =
        count > 0 ? static_cast<const Vector2f*>(ScriptingArrayElementAddress(points, 0, sizeof(Vector2f))) : nullptr;
    // An edge needs two points, so with 0 or 1 the test stops before SetPoints is called and the
    // collider keeps its shape. With 2 or more, SetPoints has the last word. Either refusal is
    // only logged, against the collider's instance id; the script gets no return value or
    // exception from this branch.
    if (count < 2 || !edge.SetPoints(data, static_cast<unsigned>(count)))
        ReportMessage("Invalid points assigned to 2D edge collider.", 0, "", 0, kModeError, edge.GetInstanceID());
}
} // namespace

// Each name must match, letter for letter, the one its call site uses on the script side. The link
// is made by text alone, so the compiler notices neither a misspelt name nor a signature that
// differs between the two ends.
void RegisterPhysicsInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                                 &Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast);
    RegisterInternalCallFunction("ZorvaEngine.Physics::INTERNAL_CALL_RaycastAll",
                                 &Physics_CUSTOM_INTERNAL_CALL_RaycastAll);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody::INTERNAL_get_rotation",
                                 &Rigidbody_CUSTOM_INTERNAL_get_rotation);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody::INTERNAL_CALL_MoveRotation",
                                 &Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation);
    RegisterInternalCallFunction("ZorvaEngine.Collider::get_enabled", &Collider_Get_Custom_PropEnabled);
    RegisterInternalCallFunction("ZorvaEngine.Collider::set_enabled", &Collider_Set_Custom_PropEnabled);
    RegisterInternalCallFunction("ZorvaEngine.Collider::get_attachedRigidbody",
                                 &Collider_Get_Custom_PropAttachedRigidbody);
    RegisterInternalCallFunction("ZorvaEngine.Collider::set_isTrigger", &Collider_Set_Custom_PropIsTrigger);
    RegisterInternalCallFunction("ZorvaEngine.Collider::INTERNAL_get_bounds", &Collider_CUSTOM_INTERNAL_get_bounds);
    RegisterInternalCallFunction("ZorvaEngine.BoxCollider::INTERNAL_get_center",
                                 &BoxCollider_CUSTOM_INTERNAL_get_center);
    RegisterInternalCallFunction("ZorvaEngine.BoxCollider::INTERNAL_set_center",
                                 &BoxCollider_CUSTOM_INTERNAL_set_center);
    RegisterInternalCallFunction("ZorvaEngine.BoxCollider::INTERNAL_get_size", &BoxCollider_CUSTOM_INTERNAL_get_size);
    RegisterInternalCallFunction("ZorvaEngine.BoxCollider::INTERNAL_set_size", &BoxCollider_CUSTOM_INTERNAL_set_size);
}

// Kept apart from the 3D registration, so the 2D natives can be published on their own. A script
// member that has a call site but no entry in either list has no native from this file behind it.
void RegisterPhysics2DInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                                 &Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::INTERNAL_set_velocity",
                                 &Rigidbody2D_CUSTOM_INTERNAL_set_velocity);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::get_angularVelocity",
                                 &Rigidbody2D_Get_Custom_PropAngularVelocity);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::set_angularVelocity",
                                 &Rigidbody2D_Set_Custom_PropAngularVelocity);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::set_isKinematic", &Rigidbody2D_Set_Custom_PropIsKinematic);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::Sleep", &Rigidbody2D_CUSTOM_Sleep);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::INTERNAL_CALL_AddForce",
                                 &Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition",
                                 &Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForceAtPosition);
    RegisterInternalCallFunction("ZorvaEngine.Rigidbody2D::AddTorque", &Rigidbody2D_CUSTOM_AddTorque);
    RegisterInternalCallFunction("ZorvaEngine.Collider2D::set_isTrigger", &Collider2D_Set_Custom_PropIsTrigger);
    RegisterInternalCallFunction("ZorvaEngine.Collider2D::get_attachedRigidbody",
                                 &Collider2D_Get_Custom_PropAttachedRigidbody);
    RegisterInternalCallFunction("ZorvaEngine.CircleCollider2D::set_radius", &CircleCollider2D_Set_Custom_PropRadius);
    RegisterInternalCallFunction("ZorvaEngine.EdgeCollider2D::set_points", &EdgeCollider2D_Set_Custom_PropPoints);
}
} // namespace ZorvaEngine
