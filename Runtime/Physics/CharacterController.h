#pragma once
// CharacterController (class 143): a capsule that moves by sweeping rather than by simulation. It owns one kit
// capsule controller made by the global controller manager; the controller's kinematic actor holds the capsule
// that other bodies collide with. Moves come from Move, which the handler of the animator's root motion calls;
// the shapes a move touches reach the game object's scripts afterwards as "OnControllerColliderHit" with a
// ControllerColliderHit. Main thread only.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstddef>
#include <cstdint>

class CharacterController : public Collider
{
    ZORVA_DECLARE_OBJECT_CLASS(CharacterController, Collider, 143, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CharacterController(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CharacterController() override;

    void Reset() override;
    // Radius and height from the object's local bounds (0.5 and 2 without), through the setters.
    void ResetFromContext() override;
    // Always rebuilds the controller on an active object, then the collider's own step.
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Height, "m_Height", 2048);
        transfer.Transfer(m_Radius, "m_Radius", 2048);
        transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 2048);
        transfer.Transfer(m_StepOffset, "m_StepOffset", 2048);
        transfer.Transfer(m_SkinWidth, "m_SkinWidth", 2048);
        transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(m_Center, "m_Center");
    }
    static void RegisterClass() { RegisterObjectClass<CharacterController>(); }
    // Registers the handler of "OnAnimatorMoveBuiltin".
    static void InitializeClass();

    // Sweeps the capsule by the motion and moves the transform after it; answers the kit's collision flags
    // (1 sides, 2 above, 4 below); 0 without a controller.
    uint32_t Move(const Vector3f& motion);
    // The animator's root motion: gravity accumulated into the vertical speed, weighed against the animation's
    // own vertical motion by the gravity weight; then the rotation.
    void ApplyRootMotion(RootMotionData& motion);
    void SetRadius(float radius);
    void SetHeight(float height);
    float GetKitRadius() const;
    float GetKitHeight() const;
    // The kit's slope limit: the cosine of the angle, 0 from 90 degrees on.
    float GetKitSlopeLimit() const;

    void SetIsTrigger(bool trigger) override;
    AABB GetWorldBounds() const override;
    void CreateShape(Component* ignoreRigidbody) override;
    void ScaleChanged() override;
    void ReleaseShape() override;
    void TransformChanged(int mask) override;

    physkit::ControllerHandle GetController() const { return m_Controller; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }

    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);

  private:
    physkit::ControllerHandle m_Controller = 0;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    uint32_t m_CollisionFlags = 0;
};

// One shape a move touched (collider, point, normal, move direction, move length): the 44-byte record in this
// machine's 64-bit layout, 48 bytes with the 8-byte reference.
struct ControllerHitRecord
{
    Collider* collider = nullptr;
    float point[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float moveDirection[3] = {0.0f, 0.0f, 0.0f};
    float moveLength = 0.0f;
};
static_assert(offsetof(ControllerHitRecord, moveLength) == 44 && sizeof(ControllerHitRecord) == 48,
              "a reference and ten floats, aligned to the reference");

// The global controller manager (its allocator served by malloc, realloc and free) and the kit's hit report;
// the physics start makes the manager and its end releases it.
void CreateControllerManagerHolder();
void DestroyControllerManagerHolder();
physkit::ControllerManagerHandle GetControllerManager();
// The hits the report collected during the current move.
core::vector<ControllerHitRecord>& GetControllerHitList();

namespace ZorvaEngine
{
// The script record of one hit: the controller, the hit collider, point, normal, move direction and length.
class ControllerColliderHit : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ControllerColliderHit, scripthost::ManagedObject, "ZorvaEngine", "ControllerColliderHit")
  public:
    scripthost::ManagedObject* m_Controller = nullptr;
    scripthost::ManagedObject* m_Collider = nullptr;
    float m_Point[3] = {0.0f, 0.0f, 0.0f};
    float m_Normal[3] = {0.0f, 0.0f, 0.0f};
    float m_MoveDirection[3] = {0.0f, 0.0f, 0.0f};
    float m_MoveLength = 0.0f;
    int32_t m_Push = 0;

    static void DeclareScriptMembers(scripthost::ClassBuilder<ControllerColliderHit>& c)
    {
        c.Field<&ControllerColliderHit::m_Controller>("m_Controller", scripthost::kFieldPrivate)
            .Field<&ControllerColliderHit::m_Collider>("m_Collider", scripthost::kFieldPrivate);
    }
};
} // namespace ZorvaEngine
