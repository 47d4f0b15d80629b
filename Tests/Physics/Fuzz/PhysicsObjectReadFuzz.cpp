// Reads arbitrary bytes as a stored physics manager, physic material, primitive, wheel or character collider,
// 3D joint, interactive or skinned cloth (the first byte chooses), as "mainData" and the level files are read, and
// checks that the record writes and reads back to the same bytes and that the kit values made from it are safe to
// compute.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsClassRegistrations.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Tests/Support/FuzzSupport.h"
#include "Tests/Support/TestGameObjects.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The order of the entries is part of the input format: the first byte modulo the 14 entries picks
// the class, so inserting or moving one makes a stored input read as another class.
const int kClassIDs[] = {
    PhysicsManager::kClassID,          PhysicMaterial::kClassID,        BoxCollider::kClassID,
    SphereCollider::kClassID,          CapsuleCollider::kClassID,       WheelCollider::kClassID,
    CharacterController::kClassID,     Zorva::HingeJoint::kClassID,     Zorva::FixedJoint::kClassID,
    Zorva::SpringJoint::kClassID,      Zorva::CharacterJoint::kClassID, Zorva::ConfigurableJoint::kClassID,
    Zorva::InteractiveCloth::kClassID, Zorva::SkinnedCloth::kClassID};

void SetUp()
{
    StartRuntime();
    AddSceneClassRegistrations();
    AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass, nullptr, nullptr, nullptr);
    ProvidePhysicsClassRegistrations();
    AddProvidedClassRegistrations(nullptr);
    RunClassRegistrations();
}

// Aborts rather than returning a result, since the fuzzer notices a failing input by the crash.
// Unlike assert, it also works when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The casts are tried in turn, and a class without a branch, such as the physics manager or the
// cloths, passes with no check of its own.
void Inspect(Object& object)
{
    if (auto* material = dynamic_cast<PhysicMaterial*>(&object))
    {
        const physkit::MaterialDesc desc = material->BuildKitDescription();
        // Written positively, so a NaN restitution fails here, while the negated comparisons below
        // let NaN through and abort only on a value that is really out of range.
        Check(desc.restitution >= 0.0f && desc.restitution <= 1.0f);
    }
    else if (auto* box = dynamic_cast<BoxCollider*>(&object))
    {
        const Vector3f e = box->GetKitHalfExtents();
        Check(!(e.x < 0.0f) && !(e.y < 0.0f) && !(e.z < 0.0f));
    }
    else if (auto* sphere = dynamic_cast<SphereCollider*>(&object))
        Check(!(sphere->GetKitRadius() < 0.00001f));
    else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&object))
    {
        Check(!(capsule->GetKitRadius() < 0.00001f) && !(capsule->GetKitHeight() < 0.00001f));
        const Quaternionf turn = capsule->GetDirectionTurn();
        // One NaN or infinity among the four components carries into the sum, so a single test
        // covers them all.
        Check(std::isfinite(turn.x + turn.y + turn.z + turn.w));
    }
    else if (auto* wheel = dynamic_cast<WheelCollider*>(&object))
        Check(!(wheel->GetKitRadius() < 0.00001f) && !(wheel->GetKitSuspensionTravel() < 0.00001f));
    else if (auto* controller = dynamic_cast<CharacterController*>(&object))
    {
        const float slope = controller->GetKitSlopeLimit();
        Check(!(controller->GetKitHeight() < 0.00001f) && !(slope < 0.0f) && !(slope > 1.0f));
    }
    else if (auto* joint = dynamic_cast<Zorva::CharacterJoint*>(&object))
    {
        // The limits are read straight from the members, which hold whatever the record had until
        // this call clamps them.
        joint->CheckConsistency();
        Check(!(joint->m_Swing1Limit.limit < 0.0f) && !(joint->m_LowTwistLimit.limit > 180.0f));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    // Without a byte there is no data[0] to read, and size - 1 would wrap to the largest size_t.
    if (size == 0)
        return 0;
    // A first byte of 16 gives 16 % 14 = 2, a box collider.
    const int classID = kClassIDs[data[0] % (sizeof(kClassIDs) / sizeof(kClassIDs[0]))];
    CheckTransferRoundTrip(classID, data + 1, size - 1, &Inspect);
    return 0;
}
