#pragma once
// The script-side records of the 3D collision messages: ZorvaEngine.Collision (a class: the relative velocity,
// the other side's rigidbody and collider and the contact points, all seen from the receiver) and the value
// type ZorvaEngine.ContactPoint (point, normal, this collider, other collider; 40 bytes with this machine's
// 8-byte references). The script API module registers both, and the character controller's
// ZorvaEngine.ControllerColliderHit (DeclareCollisionScriptTypes); the physics module
// makes a Collision for each receiving behaviour (CreateCollisionScriptObject).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstddef>

struct ContactRecord;

namespace ZorvaEngine
{
struct ContactPoint
{
    float m_Point[3] = {0.0f, 0.0f, 0.0f};
    float m_Normal[3] = {0.0f, 0.0f, 0.0f};
    scripthost::ManagedObject* m_ThisCollider = nullptr;
    scripthost::ManagedObject* m_OtherCollider = nullptr;
};
static_assert(offsetof(ContactPoint, m_ThisCollider) == 24 && sizeof(ContactPoint) == 40,
              "two vectors and two references");

class Collision : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Collision, scripthost::ManagedObject, "ZorvaEngine", "Collision")
  public:
    float m_RelativeVelocity[3] = {0.0f, 0.0f, 0.0f};
    scripthost::ManagedObject* m_Rigidbody = nullptr;
    scripthost::ManagedObject* m_Collider = nullptr;
    scripthost::ManagedArray* m_Contacts = nullptr; // ContactPoint[]

    static void DeclareScriptMembers(scripthost::ClassBuilder<Collision>& c)
    {
        c.Field<&Collision::m_Rigidbody>("m_Rigidbody", scripthost::kFieldPrivate)
            .Field<&Collision::m_Collider>("m_Collider", scripthost::kFieldPrivate)
            .Field<&Collision::m_Contacts>("m_Contacts", scripthost::kFieldPrivate);
    }
};

void DeclareCollisionScriptTypes(scripthost::ModuleBuilder& module, const scripthost::HostClass* valueTypeBase);
} // namespace ZorvaEngine

// The Collision of the record for the side that receives it now (the record's swapped flag): the other side's
// body and collider, the other side's velocity minus the receiver's, and the points with the receiver's
// collider first and the normals pointing towards the receiver. Null without the script classes.
scripthost::ManagedObject* CreateCollisionScriptObject(const ContactRecord& record);
