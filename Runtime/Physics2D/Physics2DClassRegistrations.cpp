/*
 * Hands sixteen 2D physics classes to the class registry, one ProvideClassRegistration call each,
 * carrying the class ID, the address of RegisterClass and three callback slots. The calls pass
 * function addresses only, so nothing of the module is created while this function runs. A null
 * slot means the class has no callback of that kind.
 */
#include "Runtime/Physics2D/Physics2DClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"

void ProvidePhysics2DClassRegistrations()
{
    // The lifetime of the whole module hangs on this entry: the manager, the world and the contact
    // listener exist only between these two callbacks, and the module's getters return null
    // outside them.
    ProvideClassRegistration(Physics2DSettings::kClassID, &Physics2DSettings::RegisterClass, &InitializePhysics2DModule,
                             nullptr, &CleanupPhysics2DModule);
    // Rigidbody2D and Collider2D are the two entries that bring an InitializeClass of their own.
    ProvideClassRegistration(Rigidbody2D::kClassID, &Rigidbody2D::RegisterClass, &Rigidbody2D::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(Collider2D::kClassID, &Collider2D::RegisterClass, &Collider2D::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(CircleCollider2D::kClassID, &CircleCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(PolygonCollider2D::kClassID, &PolygonCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    // The calls do not follow the numeric order of the IDs: 69 stands here between 60 and 61.
    // Sorting them by ID would change the order in which the classes are offered.
    ProvideClassRegistration(PolygonColliderBase2D::kClassID, &PolygonColliderBase2D::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(BoxCollider2D::kClassID, &BoxCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(EdgeCollider2D::kClassID, &EdgeCollider2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Joint2D::kClassID, &Joint2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(AnchoredJoint2D::kClassID, &AnchoredJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(SpringJoint2D::kClassID, &SpringJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(DistanceJoint2D::kClassID, &DistanceJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(HingeJoint2D::kClassID, &HingeJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(SliderJoint2D::kClassID, &SliderJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(WheelJoint2D::kClassID, &WheelJoint2D::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(PhysicsMaterial2D::kClassID, &PhysicsMaterial2D::RegisterClass, nullptr, nullptr, nullptr);
}
