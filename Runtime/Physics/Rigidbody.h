#pragma once
// Rigidbody (class 54): makes a game object a dynamic or kinematic body of the 3D world. It owns one kit
// actor, in the main scene while its game object is active and in the secondary scene otherwise; the colliders
// of the object and of its children put their shapes into that actor. The manager writes the simulated poses
// back into the transforms after each step, parents first (the depth lists); a kinematic body moved from its
// Transform follows it with kinematic moves and is not written back.
//
// All of it runs on the main thread.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>
#include <memory>

class Transform;

class Rigidbody : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Rigidbody, Component, 54, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    // Transform-change mask bit of a change that physics-driven animation makes in the fixed step.
    static constexpr int kAnimatedInFixedStep = 0x10;

    explicit Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Rigidbody() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    // The actor group follows the game object's supported-message mask (2 stay handled, 1 enter or exit, 0).
    void SupportedMessagesDidChange(uint32_t mask) override;
    // Unless the owner is being destroyed (3), the actor moves into the secondary scene.
    void Deactivate(int operation) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Mass, "m_Mass", 0x800);
        transfer.Transfer(m_Drag, "m_Drag", 0x800);
        transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
        transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Align();
        transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }
    static void RegisterClass() { RegisterObjectClass<Rigidbody>(); }
    // Registers the handlers of "OnTransformChanged" and "OnAnimatorMoveBuiltin".
    static void InitializeClass();

    // --- Body operations (without an actor only the fields change) ----------------------------------------
    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    // With mass from shapes: mass, centre and inertia from the non-trigger shapes that are not ray-cast
    // colliders; without such shapes the mass alone, centre at the origin, inertia (1, 1, 1).
    void UpdateMassFromShapes();
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const { return m_UseGravity; }
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    // Nothing when the mode is the one the shapes were built with; otherwise the colliders on the actor
    // re-create their shapes under it (0 discrete, else continuous, 2 against dynamic shapes too).
    void SetCollisionDetectionMode(int mode);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MoveRotation(const Quaternionf& rotation);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    bool IsSleeping() const;
    // Forces in the kit's modes (0 force, 1 impulse, 2 velocity change, 5 acceleration); ignored while
    // kinematic.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);

    // --- For the manager and the colliders -----------------------------------------------------------------
    physkit::ActorHandle GetActor() const { return m_Actor; }
    // For a joint: the actor in the main scene (created or moved there first), at the Transform's pose.
    physkit::ActorHandle PrepareActorForJoint();
    bool IsInMainScene() const { return m_InMainScene; }
    bool GetTransformDrivesActor() const { return m_TransformDrivesActor; }
    // The Transform's change notice (mask bits 1 position, 2 rotation, 8 scale, 0x10 animated in the step).
    void TransformChanged(int mask);
    // The simulated pose into the Transform (the manager's write-back); nothing for a kinematic body moved
    // from its Transform. A game object whose components ask (mask bit 0x20) is sent "OnDidVelocityChange"
    // with the actor's linear velocity.
    void WriteBackPose();
    // Root motion from the animator: a kinematic body is moved by it, a dynamic one gets the velocity that
    // covers it this frame (its vertical part weighed against the current one by the gravity weight).
    void ApplyRootMotion(RootMotionData& motion);
    // Interpolation (mode 1) and extrapolation (mode 2), present while the mode is not 0 and the actor is in
    // the main scene; the skip flag is set at creation and by teleports, cleared by each fixed step.
    struct InterpolationNode
    {
        Vector3f previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
        Quaternionf previousRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        bool skip = true;
    };
    void SetInterpolation(uint8_t mode);
    const InterpolationNode* GetInterpolationNode() const { return m_InterpolationNode.get(); }
    // The manager's passes: before a step (skip cleared, previous pose kept), once per frame after the steps
    // (t the time since the last step, factor t over the fixed delta), and before a frame's first step.
    void BeforeFixedStep();
    void Interpolate(float t, float factor);
    void ResetInterpolatedPose();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;

  private:
    void CreateActor(bool active);
    void ReleaseActor(bool reattach);
    void SyncActorFromTransform();
    void AddToDepthList();
    void UpdateInterpolationNode();
    void MarkTeleported();
    Transform* GetTransform() const;

    physkit::ActorHandle m_Actor = 0;
    bool m_InMainScene = false;
    bool m_MassFromShapes = true;
    bool m_TransformDrivesActor = false;
    int32_t m_AppliedCollisionDetection = 0;
    bool m_InDepthList = false;
    std::unique_ptr<InterpolationNode> m_InterpolationNode;
};
