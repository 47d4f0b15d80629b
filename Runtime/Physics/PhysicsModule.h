#pragma once
// PhysicsModule: the 3D physics behind IPhysics for code outside the physics components (audio, the mesh
// area). No state of its own.

#include "Runtime/Core/Modules/ModuleInterfaces.h"

class PhysicsModule : public IPhysics
{
  public:
    void SetCapsuleHeight(Object& capsuleCollider, float height) override;
    // No rigidbody class is in the module yet: every body stands still.
    void GetRigidbodyVelocity(Object& rigidbody, float velocity[3]) override;
    Vector3f GetGravity() override;
};
