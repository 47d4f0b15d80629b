#include "Runtime/Physics/PhysicsClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"

void ProvidePhysicsClassRegistrations()
{
    // The module's classes (the colliders, bodies, joints, materials and the manager).
    ProvideClassRegistration(Rigidbody::kClassID, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &InitializePhysics, nullptr,
                             &CleanupPhysics);
    ProvideClassRegistration(Zorva::Joint::kClassID, &Zorva::Joint::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Zorva::HingeJoint::kClassID, &Zorva::HingeJoint::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass, nullptr,
                             nullptr);
    ProvideClassRegistration(MeshCollider::kClassID, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass,
                             nullptr, nullptr);
    ProvideClassRegistration(BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(ConstantForce::kClassID, &ConstantForce::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, &PhysicMaterial::InitializeClass,
                             nullptr, nullptr);
    ProvideClassRegistration(Zorva::FixedJoint::kClassID, &Zorva::FixedJoint::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Zorva::CharacterJoint::kClassID, &Zorva::CharacterJoint::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(Zorva::SpringJoint::kClassID, &Zorva::SpringJoint::RegisterClass, nullptr, nullptr,
                             nullptr);
    ProvideClassRegistration(CharacterController::kClassID, &CharacterController::RegisterClass,
                             &CharacterController::InitializeClass, nullptr, nullptr);
    ProvideClassRegistration(WheelCollider::kClassID, &WheelCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(
        Zorva::ConfigurableJoint::kClassID, &Zorva::ConfigurableJoint::RegisterClass, [] {}, nullptr, [] {});
    ProvideClassRegistration(SphereCollider::kClassID, &SphereCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(RaycastCollider::kClassID, &RaycastCollider::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Zorva::Cloth::kClassID, &Zorva::Cloth::RegisterClass, &Zorva::Cloth::InitializeClass,
                             nullptr, &Zorva::Cloth::CleanupClass);
    ProvideClassRegistration(Zorva::InteractiveCloth::kClassID, &Zorva::InteractiveCloth::RegisterClass, nullptr,
                             nullptr, nullptr);
    ProvideClassRegistration(ClothRenderer::kClassID, &ClothRenderer::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(Zorva::SkinnedCloth::kClassID, &Zorva::SkinnedCloth::RegisterClass, nullptr, nullptr,
                             nullptr);
}
