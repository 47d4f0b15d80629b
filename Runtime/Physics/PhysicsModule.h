#pragma once
// PhysicsModule: the 3D physics behind IPhysics for code outside the physics components (audio, network,
// the mesh area). No state of its own.

#include "Runtime/Core/Modules/ModuleInterfaces.h"

class PhysicsModule : public IPhysics
{
  public:
    void SetRigidbodyState(Object& rigidbody, const RigidbodyState& state) override;
    void GetRigidbodyState(Object& rigidbody, RigidbodyState& state) override;
    // A non-rigidbody object answers zero.
    void GetRigidbodyVelocity(Object& rigidbody, float velocity[3]) override;
    Vector3f GetGravity() override;
    void SetCapsuleHeight(Object& capsuleCollider, float height) override;
    int32_t GetColliderMaterial(Object& collider) override;
};
