#pragma once
// Rigidbody2D (class 50): a simulated Box2D body for its game object. The colliders on the object and on its
// descendants without their own rigidbody put their fixtures on this body. The component maps its serialized
// settings onto the body, decides the body's mass and inertia (ApplyRigidbody2DMass, our layer's mass rule),
// keeps the Transform and the body in step both ways, and offers the script operations (velocities, kinematic
// switch, sleep, forces, impulses and torques). Angles are degrees in fields and script values and radians
// in Box2D.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class Collider2D;
class Transform;

class Rigidbody2D : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Rigidbody2D, Component, 50, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    enum Interpolation : uint8_t
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum SleepingMode : uint8_t
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };
    enum ForceMode : int
    {
        kForce = 0,
        kImpulse = 1,
    };

    explicit Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Rigidbody2D() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
        transfer.Transfer(m_FixedAngle, "m_FixedAngle");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_SleepingMode, "m_SleepingMode");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
        transfer.Align();
    }
    static void RegisterClass() { RegisterObjectClass<Rigidbody2D>(); }
    // Registers the "OnTransformChanged" and "OnAnimatorMoveBuiltin" handlers.
    static void InitializeClass();

    void CreateBody();
    b2Body* GetBody() const { return m_Body; }

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetGravityScale(float scale);
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetSleepingMode(uint8_t mode);
    void SetFixedAngle(bool fixed);
    void SetInterpolation(uint8_t mode);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void Sleep();
    void AddForce(const Vector2f& force, int mode);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode);
    void AddTorque(float torque, int mode);

    void OnTransformChanged(int mask);
    void ApplyRootMotion(RootMotionData& motion);

    // --- What the world step uses (Physics2DModule.cpp) ---
    // At the fixed step: writes a waiting angular velocity back with the angular damping (true when one was).
    bool RestorePendingAngularVelocity();
    // The pose before the step: snapshot position and rotation from the body.
    void TakeSnapshot();
    // Writes the world pose to the Transform with the writing mark set, remembering the position written.
    void WritePose(const Vector3f& position, const Quaternionf& rotation);
    // The same for the rigidbody's own Transform, already at hand.
    void WritePose(Transform& transform, const Vector3f& position, const Quaternionf& rotation);
    // The Transform's position with x and y from the body, and the rotation about z by the body angle.
    Vector3f GetBodyPosition3D() const;
    Quaternionf GetBodyRotation() const;

    // Every 2D joint attached to the body re-creates its Box2D joint (after a pose reset or an outside move).
    void RecreateJoints();

    Rigidbody2DListNode& GetDepthNode() { return m_DepthNode; }
    Rigidbody2DListNode& GetInterpolationNode() { return m_InterpolationNode; }
    Transform* GetTransformPtr() const;

    // Serialized.
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = kInterpolateNone;
    uint8_t m_SleepingMode = kStartAwake;
    uint8_t m_CollisionDetection = 0; // 0 discrete, 1 continuous

    // Run time, read by the step.
    Vector3f m_SnapshotPosition;
    Quaternionf m_SnapshotRotation = Quaternionf::identity;
    Vector3f m_LastWrittenPosition;
    float m_PendingAngularVelocity = 0.0f; // radians per second
    uint8_t m_HasPendingAngularVelocity = 0;
    uint8_t m_Writing = 0;
    uint8_t m_SnapshotValid = 0;

  private:
    void DestroyBody();
    void ApplySerializedValues();

    b2Body* m_Body = nullptr;
    Rigidbody2DListNode m_InterpolationNode;
    Rigidbody2DListNode m_DepthNode;
};

// The layer's mass rule for bodies whose user data is a Rigidbody2D: mass from the component, centre and
// inertia from the fixtures of colliders that are not triggers.
void ApplyRigidbody2DMass(b2Body& body);

// The z Euler angle (radians) of a rotation.
float ZAngleOfRotation(const Quaternionf& rotation);
Quaternionf RotationAboutZ(float radians);
