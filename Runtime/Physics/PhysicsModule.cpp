#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

void PhysicsModule::SetRigidbodyState(Object& rigidbody, const RigidbodyState& state)
{
    Rigidbody* body = dynamic_cast<Rigidbody*>(&rigidbody);
    if (body == nullptr)
        return;
    body->SetPosition(Vector3f(state.position[0], state.position[1], state.position[2]));
    body->SetRotation(Quaternionf(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]));
    body->SetVelocity(Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]));
    body->SetAngularVelocity(Vector3f(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]));
}

void PhysicsModule::GetRigidbodyState(Object& rigidbody, RigidbodyState& state)
{
    state = RigidbodyState();
    const Rigidbody* body = dynamic_cast<const Rigidbody*>(&rigidbody);
    if (body == nullptr)
        return;
    const Vector3f position = body->GetPosition();
    const Quaternionf rotation = body->GetRotation();
    const Vector3f velocity = body->GetVelocity();
    const Vector3f angular = body->GetAngularVelocity();
    for (int i = 0; i < 3; ++i)
    {
        state.position[i] = position[i];
        state.velocity[i] = velocity[i];
        state.angularVelocity[i] = angular[i];
    }
    state.rotation[0] = rotation.x;
    state.rotation[1] = rotation.y;
    state.rotation[2] = rotation.z;
    state.rotation[3] = rotation.w;
}

void PhysicsModule::GetRigidbodyVelocity(Object& rigidbody, float velocity[3])
{
    const Rigidbody* body = dynamic_cast<const Rigidbody*>(&rigidbody);
    const Vector3f v = body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
    velocity[0] = v.x;
    velocity[1] = v.y;
    velocity[2] = v.z;
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void PhysicsModule::SetCapsuleHeight(Object& capsuleCollider, float height)
{
    if (CapsuleCollider* capsule = dynamic_cast<CapsuleCollider*>(&capsuleCollider))
        capsule->SetHeight(height);
}

int32_t PhysicsModule::GetColliderMaterial(Object& collider)
{
    const Collider* c = dynamic_cast<const Collider*>(&collider);
    return c != nullptr ? c->GetMaterial().GetInstanceID() : 0;
}
