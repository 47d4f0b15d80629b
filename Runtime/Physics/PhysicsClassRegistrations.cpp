#include "Runtime/Physics/PhysicsClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"

void ProvidePhysicsClassRegistrations()
{
    ProvideClassRegistration(Rigidbody::kClassID, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &InitializePhysics, nullptr,
                             &CleanupPhysics);
    ProvideClassRegistration(Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(ConstantForce::kClassID, &ConstantForce::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, &PhysicMaterial::InitializeClass,
                             nullptr, nullptr);
    ProvideClassRegistration(RaycastCollider::kClassID, &RaycastCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(SphereCollider::kClassID, &SphereCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass, nullptr, nullptr, nullptr);
}
