/*
 * Registers the script-side collision types and builds the Collision object handed to a receiving
 * behaviour. One contact record serves both sides, with its swapped flag choosing the receiver:
 * the bodies and colliders trade places, and the velocity and normals change sign between the two
 * results. Missing script classes end the work early with null.
 */
#include "Runtime/Physics/CollisionScriptTypes.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

namespace ZorvaEngine
{
void DeclareCollisionScriptTypes(scripthost::ModuleBuilder& module, const scripthost::HostClass* valueTypeBase)
{
    module.Class<Collision>();
    module.Class<ControllerColliderHit>();
    module.ValueType<ContactPoint>("ZorvaEngine", "ContactPoint", valueTypeBase)
        .Field<&ContactPoint::m_ThisCollider>("m_ThisCollider", scripthost::kFieldPrivate)
        .Field<&ContactPoint::m_OtherCollider>("m_OtherCollider", scripthost::kFieldPrivate);
}
} // namespace ZorvaEngine

scripthost::ManagedObject* CreateCollisionScriptObject(const ContactRecord& record)
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const ScriptCoreClassTable& table = manager->GetCoreClassTable();
    // Both classes are checked before anything is allocated, so a missing one gives null and not a
    // Collision without its contacts.
    if (table.collision == nullptr || table.contactPoint == nullptr)
        return nullptr;
    auto* collision = static_cast<ZorvaEngine::Collision*>(NewScriptingObject(table.collision));
    if (collision == nullptr)
        return nullptr;
    // Side 1 receives side 0's body and collider and the velocity as recorded (side 0's minus side 1's).
    const bool side1 = record.swapped;
    collision->m_Rigidbody = GetOrCreateScriptingObject(side1 ? record.body0 : record.body1);
    collision->m_Collider = GetOrCreateScriptingObject(side1 ? record.collider0 : record.collider1);
    // For a recorded velocity of (3, 0, 0), side 0 receives (-3, 0, 0) and side 1 receives (3, 0,
    // 0).
    const float sign = side1 ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i)
        collision->m_RelativeVelocity[i] = record.relativeVelocity[i] * sign;
    const int count = static_cast<int>(record.points.size());
    ScriptingArrayPtr contacts = CreateScriptingArray(table.contactPoint, count);
    collision->m_Contacts = contacts;
    for (int i = 0; i < count; ++i)
    {
        const ContactPointRecord& point = record.points[static_cast<size_t>(i)];
        // The array holds the values themselves, so each element is written in place, and the
        // stride has to be the native size of ContactPoint.
        auto* element = static_cast<ZorvaEngine::ContactPoint*>(
            ScriptingArrayElementAddress(contacts, i, sizeof(ZorvaEngine::ContactPoint)));
        for (int k = 0; k < 3; ++k)
        {
            element->m_Point[k] = point.point[k];
            // The recorded normal points towards side 0, so it is reversed for side 1 alone.
            element->m_Normal[k] = side1 ? -point.normal[k] : point.normal[k];
        }
        element->m_ThisCollider = GetOrCreateScriptingObject(side1 ? point.collider1 : point.collider0);
        element->m_OtherCollider = GetOrCreateScriptingObject(side1 ? point.collider0 : point.collider1);
    }
    return collision;
}
