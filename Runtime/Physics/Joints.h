#pragma once
// The 3D joints: Joint (class 57, abstract) links the Rigidbody on its own game object to a connected
// Rigidbody, or to the fixed world, through one kit joint that exists while the object is active and the last
// creation succeeded, until the kit breaks it. The kinds fill their kit descriptor: HingeJoint (59) a revolute
// joint, FixedJoint (138) a six-degree-of-freedom joint with every motion locked, SpringJoint (145) a distance
// joint, CharacterJoint (144) and ConfigurableJoint (153) six-degree-of-freedom joints with limits and drives.
//
// Anchors and axes are given in the own Transform's local space and reach the kit in each actor's frame
// (position and rotation, no scale). Angles are degrees here and radians in the kit. Main thread only.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>
#include <limits>

namespace Zorva
{
struct JointSpring
{
    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees
};

struct JointMotor
{
    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;
    int32_t freeSpin = 0;
};

// Laid out as the kit's limit pair (value, bounce, hardness twice); the hardness values are not stored.
struct JointLimits
{
    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(minBounce, "minBounce", 0x800);
        transfer.Transfer(maxBounce, "maxBounce", 0x800);
    }
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;
};

struct SoftJointLimit
{
    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;
};

struct JointDrive
{
    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
    int32_t mode = 0; // the kit's drive bits: 1 position, 2 velocity
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::max();
};

class Joint : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(Joint, Component, 57, true)

  public:
    explicit Joint(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Joint() override;
    static void RegisterClass() { RegisterObjectClass<Joint>(); }

    void AwakeAfterLoad(int awakeMode) override;
    // A connected body that is the own Rigidbody is dropped.
    void CheckConsistency() override;
    // The anchor goes to the top of the object's local bounds.
    void Reset() override;
    void Deactivate(int operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    // Updates a live joint's collision flag, then stores the value.
    virtual void SetEnableCollision(bool enable);
    virtual void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Creates the kit joint, or updates the live one in place.
    virtual void Create() = 0;
    // Re-applies axes and normals (flag 1) or anchors (flag 2) to a live joint.
    virtual void ApplyAnchorsAndAxes(int flags) = 0;

    void ReleaseJoint();
    physkit::JointHandle GetKitJoint() const { return m_Joint; }
    // The kit's break: the joint is gone (the kit frees it).
    void ForgetKitJoint() { m_Joint = 0; }
    Rigidbody* GetConnectedBody() const { return m_ConnectedBody; }
    void SetConnectedBody(Rigidbody* body) { m_ConnectedBody = body; }

    PPtr<Rigidbody> m_ConnectedBody;
    Vector3f m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    bool m_EnableCollision = false;

  protected:
    template <class TransferFunction> void TransferCommonHead(TransferFunction& transfer, bool anchors, bool axis)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
        if (!anchors)
            return;
        transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
        if (axis)
            transfer.Transfer(m_Axis, "m_Axis", 0x800);
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
        transfer.Align();
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800);
    }
    template <class TransferFunction> void TransferCommonTail(TransferFunction& transfer)
    {
        transfer.Transfer(m_BreakForce, "m_BreakForce");
        transfer.Transfer(m_BreakTorque, "m_BreakTorque");
        transfer.Transfer(m_EnableCollision, "m_EnableCollision");
        transfer.Align();
    }

    // The common members: thresholds, user data, collision flag, the two actors. False (nothing made) when
    // the object has lost its Rigidbody.
    bool FillJointDesc(physkit::JointDesc& desc, int ownIndex);
    void FillAnchorsAndAxes(physkit::JointDesc& desc, int flags);
    Vector3f CalculateConnectedWorldAnchor(bool autoConfigure);
    // The last steps of Create: load into the live joint, or create one.
    void LoadOrCreate(const physkit::JointDesc& desc);
    // Save the live joint, fill the anchors and axes of the flags, load it back.
    void ReapplyAnchorsAndAxes(physkit::JointDesc& desc, int flags);
    void ReapplyCollision(physkit::JointDesc& desc, bool enable);
    // Copies the live joint into desc when it is simulating (forgetting a joint the kit no longer has).
    void SaveLiveJoint(physkit::JointDesc& desc);
    Rigidbody* GetOwnBody() const;

    physkit::JointHandle m_Joint = 0;
    bool m_AnchorsInitialized = false;
};

class HingeJoint : public Joint
{
    ZORVA_DECLARE_OBJECT_CLASS(HingeJoint, Joint, 59, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Joint::Joint;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferCommonHead(transfer, true, true);
        transfer.Transfer(m_UseSpring, "m_UseSpring");
        transfer.Align();
        transfer.Transfer(m_Spring, "m_Spring");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_Limits, "m_Limits");
        TransferCommonTail(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<HingeJoint>(); }

    void SetEnableCollision(bool enable) override;
    void Create() override;
    void ApplyAnchorsAndAxes(int flags) override;
    // The revolute members the component sets (limits clamped into [-360, 360] with a report per value).
    void FillRevolute(physkit::RevoluteJointDesc& desc) const;

    bool m_UseSpring = false;
    JointSpring m_Spring;
    bool m_UseMotor = false;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    JointLimits m_Limits;
};

class FixedJoint : public Joint
{
    ZORVA_DECLARE_OBJECT_CLASS(FixedJoint, Joint, 138, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Joint::Joint;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferCommonHead(transfer, false, false);
        TransferCommonTail(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<FixedJoint>(); }

    void SetEnableCollision(bool enable) override;
    void Create() override;
    void ApplyAnchorsAndAxes(int flags) override;
};

class SpringJoint : public Joint
{
    ZORVA_DECLARE_OBJECT_CLASS(SpringJoint, Joint, 145, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferCommonHead(transfer, true, false);
        transfer.Transfer(m_Spring, "m_Spring", 0x800);
        transfer.Transfer(m_Damper, "m_Damper", 0x800);
        transfer.Transfer(m_MinDistance, "m_MinDistance", 0x800);
        transfer.Transfer(m_MaxDistance, "m_MaxDistance", 0x800);
        TransferCommonTail(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<SpringJoint>(); }

    void Reset() override;
    void SetEnableCollision(bool enable) override;
    void Create() override;
    void ApplyAnchorsAndAxes(int flags) override;

    float m_Spring = 2.0f;
    float m_Damper = 0.2f;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.5f;
};

class CharacterJoint : public Joint
{
    ZORVA_DECLARE_OBJECT_CLASS(CharacterJoint, Joint, 144, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferCommonHead(transfer, true, true);
        transfer.Transfer(m_SwingAxis, "m_SwingAxis");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
        TransferCommonTail(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<CharacterJoint>(); }

    // Twist limits into [-180, 180] degrees, swing limits into [0, 180].
    void CheckConsistency() override;
    void Reset() override;
    void SetEnableCollision(bool enable) override;
    void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyAnchorsAndAxes(int flags) override;
    virtual void SetSwingAxis(const Vector3f& axis);
    // The drive orientation of a live joint for the target rotation (normalised; identity when about zero).
    void SetTargetRotation(const Quaternionf& rotation);

    struct RotationDrive
    {
        uint8_t mode = 0;
        float spring = 0.0f;
        float damper = 0.0f;
        float maximumForce = 0.0f;
    };

    Vector3f m_SwingAxis = Vector3f(0.0f, 1.0f, 0.0f);
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    Quaternionf m_TargetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    RotationDrive m_RotationDrive;
    Quaternionf m_JointFrameRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
};

class ConfigurableJoint : public Joint
{
    ZORVA_DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint, 153, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferCommonHead(transfer, true, true);
        transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
        transfer.Transfer(m_XMotion, "m_XMotion");
        transfer.Transfer(m_YMotion, "m_YMotion");
        transfer.Transfer(m_ZMotion, "m_ZMotion");
        transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
        transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
        transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
        transfer.Transfer(m_TargetPosition, "m_TargetPosition");
        transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
        transfer.Transfer(m_XDrive, "m_XDrive");
        transfer.Transfer(m_YDrive, "m_YDrive");
        transfer.Transfer(m_ZDrive, "m_ZDrive");
        transfer.Transfer(m_TargetRotation, "m_TargetRotation");
        transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
        transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
        transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
        transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
        transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
        transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
        transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
        transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
        transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
        transfer.Transfer(m_SwapBodies, "m_SwapBodies");
        transfer.Align();
        TransferCommonTail(transfer);
    }
    static void RegisterClass() { RegisterObjectClass<ConfigurableJoint>(); }

    void Reset() override;
    void SetEnableCollision(bool enable) override;
    void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyAnchorsAndAxes(int flags) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    Vector3f m_SecondaryAxis = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int32_t m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    Vector3f m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TargetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    Quaternionf m_TargetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t m_RotationDriveMode = 0;
    JointDrive m_AngularXDrive, m_AngularYZDrive, m_SlerpDrive;
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 5.0f;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;

  private:
    // With m_SwapBodies the two sides' anchors, axes and normals change places, so each stays with its body.
    void SwapSides(physkit::JointDesc& desc) const;
};

// The joint-break report of the main scene: the component of a broken kit joint forgets it and the break is
// recorded for the messages after the step.
physkit::JointNotify& GetJointBreakReport();
} // namespace Zorva
