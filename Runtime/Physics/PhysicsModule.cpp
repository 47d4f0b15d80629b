#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"

void PhysicsModule::SetCapsuleHeight(Object& capsuleCollider, float height)
{
    if (CapsuleCollider* capsule = dynamic_cast<CapsuleCollider*>(&capsuleCollider))
        capsule->SetHeight(height);
}

void PhysicsModule::GetRigidbodyVelocity(Object&, float velocity[3])
{
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}
