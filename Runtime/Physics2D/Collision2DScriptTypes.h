#pragma once
// The script-side records of the 2D collision messages: ZorvaEngine.Collision2D (a class: the other side's
// rigidbody and collider, the contact points and the relative velocity, all seen from the receiver) and the
// value type ZorvaEngine.ContactPoint2D (point, normal, collider, other collider; 32 bytes with this machine's
// 8-byte references). The script API module registers both (DeclareCollision2DScriptTypes).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace ZorvaEngine
{
struct ContactPoint2D
{
    float m_PointX = 0.0f;
    float m_PointY = 0.0f;
    float m_NormalX = 0.0f;
    float m_NormalY = 0.0f;
    scripthost::ManagedObject* m_Collider = nullptr;
    scripthost::ManagedObject* m_OtherCollider = nullptr;
};
static_assert(sizeof(ContactPoint2D) == 32, "four floats and two references");

class Collision2D : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Collision2D, scripthost::ManagedObject, "ZorvaEngine", "Collision2D")
  public:
    scripthost::ManagedObject* m_Rigidbody = nullptr;
    scripthost::ManagedObject* m_Collider = nullptr;
    scripthost::ManagedArray* m_Contacts = nullptr; // ContactPoint2D[]
    float m_RelativeVelocityX = 0.0f;
    float m_RelativeVelocityY = 0.0f;

    static void DeclareScriptMembers(scripthost::ClassBuilder<Collision2D>& c)
    {
        c.Field<&Collision2D::m_Rigidbody>("m_Rigidbody", scripthost::kFieldPrivate)
            .Field<&Collision2D::m_Collider>("m_Collider", scripthost::kFieldPrivate)
            .Field<&Collision2D::m_Contacts>("m_Contacts", scripthost::kFieldPrivate)
            .Field<&Collision2D::m_RelativeVelocityX>("m_RelativeVelocityX", scripthost::kFieldPrivate)
            .Field<&Collision2D::m_RelativeVelocityY>("m_RelativeVelocityY", scripthost::kFieldPrivate);
    }
};

void DeclareCollision2DScriptTypes(scripthost::ModuleBuilder& module, const scripthost::HostClass* valueTypeBase);
} // namespace ZorvaEngine
