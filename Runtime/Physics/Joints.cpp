/*
 * Turns the joint components into joints of the physics kit and keeps the two in step. Each Create
 * reads back the live kit joint if there is one, writes the component's settings over that
 * description, lets FillJointDesc settle the actors and anchors, and then loads the result into
 * the live joint or makes a new one. Setters for anchors, axes and collision take a shorter path:
 * save the live description, change the part concerned, load it again. The shared state is the
 * handle m_Joint, where 0 means no kit joint, and m_AnchorsInitialized, which together decide
 * whether anchors are computed afresh. The kit joint points back to its component through its user
 * data, which the break report relies on.
 */
#include "Runtime/Physics/Joints.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zorva
{
ZORVA_DEFINE_OBJECT_TRANSFERS(HingeJoint)
ZORVA_DEFINE_OBJECT_TRANSFERS(FixedJoint)
ZORVA_DEFINE_OBJECT_TRANSFERS(SpringJoint)
ZORVA_DEFINE_OBJECT_TRANSFERS(CharacterJoint)
ZORVA_DEFINE_OBJECT_TRANSFERS(ConfigurableJoint)

namespace
{
// Given to the kit in place of an infinite break force or torque, so that it receives a finite
// number.
constexpr float kLargestFloat = 3.4028235e38f;

// 90 degrees becomes 0.25 * 2 * 3.1415927, about 1.5708.
float ToRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

physkit::PhysicsKit& Kit()
{
    return physkit::GetPhysicsKit();
}

// Null for a null component or one without a game object. Callers take null to mean that no body
// frame applies and treat their values as world space.
Transform* TransformOf(const Component* component)
{
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        return nullptr;
    return static_cast<Transform*>(component->GetGameObject().FindComponentDerivedFrom(Transform::kClassID));
}

// Only the limit value changes unit, and only for an angular limit; bounciness, spring and damper
// pass through as they are. These overloads hide the global ToKit from ordinary name lookup inside
// this namespace, which is why the vector and quaternion conversions below are written ::ToKit.
physkit::SoftLimitDesc ToKit(const SoftJointLimit& limit, bool angular)
{
    return {angular ? ToRadians(limit.limit) : limit.limit, limit.bounciness, limit.spring, limit.damper};
}

physkit::DriveDesc ToKit(const JointDrive& drive)
{
    return {static_cast<uint32_t>(drive.mode), drive.positionSpring, drive.positionDamper, drive.maximumForce};
}

// The kit's twist pair, low below high.
void SetTwist(physkit::D6JointDesc& desc, const SoftJointLimit& low, const SoftJointLimit& high)
{
    desc.twistLimit.low = ToKit(low, true);
    desc.twistLimit.high = ToKit(high, true);
    // Limits of 30 and -10 degrees come out as -10 and 30. The whole entries trade places, so each
    // angle keeps its own bounciness, spring and damper.
    if (desc.twistLimit.low.value > desc.twistLimit.high.value)
        std::swap(desc.twistLimit.low, desc.twistLimit.high);
}

class JointBreakReport : public physkit::JointNotify
{
  public:
    // The handle leads back to the component through the user data that FillJointDesc stored. The
    // component drops its handle first, and the break is then recorded under the instance ID, not
    // under a pointer to the component.
    bool OnJointBreak(float impulse, uint32_t kitJoint) override
    {
        auto* joint = static_cast<Joint*>(Kit().GetJointUserData(kitJoint));
        if (joint != nullptr)
        {
            joint->ForgetKitJoint();
            GetPhysicsReportLists().RecordBrokenJoint(impulse, joint->GetInstanceID());
        }
        return true;
    }
};
} // namespace

physkit::JointNotify& GetJointBreakReport()
{
    // A single report object, built on the first call, serves all joints; it holds no state of its
    // own.
    static JointBreakReport s_Report;
    return s_Report;
}

// --- Joint ------------------------------------------------------------------------------------------------------
Joint::Joint(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

// The kit joint carries a raw pointer to this component, so it must not outlive it.
Joint::~Joint()
{
    ReleaseJoint();
}

// Also handles a joint that is already live: Create then updates it with the loaded settings where
// it can. An inactive game object, or none, leaves no kit joint behind.
void Joint::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Component::CheckConsistency();
    // A joint needs two different sides, so a connection to the component's own body is cleared
    // and the joint is then held to the world instead.
    Rigidbody* own = GetOwnBody();
    if (own != nullptr && static_cast<Rigidbody*>(m_ConnectedBody) == own)
        m_ConnectedBody = nullptr;
}

void Joint::Reset()
{
    Component::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    AABB bounds;
    // Places the anchor at the top of the object's local bounds: a centre y of 0.5 and an extent y
    // of 1 give (0, 1.5, 0). X and z stay 0 even when the bounds are off centre, and without
    // bounds the anchor stays at the origin.
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABBOfGameObject(GetGameObject(), bounds))
        m_Anchor = Vector3f(0.0f, bounds.GetCenter().y + bounds.GetExtent().y, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::Deactivate(int operation)
{
    Component::Deactivate(operation);
    ReleaseJoint();
}

// May be called repeatedly, since a zero handle is skipped. Clearing the handle also makes the
// next FillJointDesc compute the anchors again, because it keeps the old ones only for a live
// joint.
void Joint::ReleaseJoint()
{
    if (m_Joint != 0)
        Kit().ReleaseJoint(m_Joint);
    m_Joint = 0;
}

Rigidbody* Joint::GetOwnBody() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(GetGameObject().FindComponentDerivedFrom(Rigidbody::kClassID));
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    // The flags are two bits: 1 refreshes the axes and normals, 2 the anchors, and 3 both.
    ApplyAnchorsAndAxes(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    // Both anchors are refreshed, so with automatic configuration the connected anchor follows the
    // new one.
    ApplyAnchorsAndAxes(2);
}

// The value lasts only while automatic configuration is off; otherwise the next fill computes
// m_ConnectedAnchor again and overwrites it.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyAnchorsAndAxes(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplyAnchorsAndAxes(3);
}

// Just stores the choice for the next FillJointDesc. The joint kinds below replace this with
// versions that also update a live joint, as that takes a description of their own type.
void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
}

void Joint::GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    // The test is on the squared length, so an axis shorter than about 0.003 counts as zero and
    // becomes the x axis.
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    // Any direction square to the axis will do as the normal. An axis of (1, 0, 0) with the anchor
    // (0, 1, 0) gives (0, 0, 1); an anchor at the origin or along the axis gives a zero product,
    // and the normal is then left to OrthoNormalize.
    normal = Cross(axis, m_Anchor);
    OrthoNormalize(axis, normal);
    anchor = m_Anchor;
    if (const Transform* own = TransformOf(this))
    {
        anchor = own->TransformPoint(m_Anchor);
        axis = own->TransformDirection(axis);
        normal = own->TransformDirection(normal);
    }
}

// Returns the connected anchor in world space. With autoConfigure it also overwrites
// m_ConnectedAnchor so that both anchors meet at the same point; without a connected body that
// member holds a world position.
Vector3f Joint::CalculateConnectedWorldAnchor(bool autoConfigure)
{
    const Transform* connected = TransformOf(static_cast<Rigidbody*>(m_ConnectedBody));
    if (autoConfigure)
    {
        const Transform* own = TransformOf(this);
        const Vector3f world = own != nullptr ? own->TransformPoint(m_Anchor) : m_Anchor;
        if (connected != nullptr)
        {
            m_ConnectedAnchor = connected->InverseTransformPoint(world);
            // Goes back through the stored local value, so the result matches what a call without
            // autoConfigure would give for the same transforms.
            return connected->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = world;
        return world;
    }
    return connected != nullptr ? connected->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Writes the component's own side to slot 0 and the connected side to slot 1, whatever order the
// actors are in; ConfigurableJoint exchanges the slots itself. Everything is worked out in world
// space first and then brought into each body's frame, so that both sides describe the same pose.
void Joint::FillAnchorsAndAxes(physkit::JointDesc& desc, int flags)
{
    Vector3f anchor, axis, normal;
    GetWorldAnchorAndAxes(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateConnectedWorldAnchor(m_AutoConfigureConnectedAnchor);
    const Transform* own = TransformOf(this);
    const Transform* connected = TransformOf(static_cast<Rigidbody*>(m_ConnectedBody));
    if (own != nullptr)
    {
        if ((flags & 2) != 0)
            desc.localAnchor[0] = ::ToKit(own->InverseTransformDirection(anchor - own->GetPosition()));
        if ((flags & 1) != 0)
        {
            desc.localNormal[0] = ::ToKit(own->InverseTransformDirection(normal));
            desc.localAxis[0] = ::ToKit(own->InverseTransformDirection(axis));
        }
    }
    if (connected != nullptr)
    {
        if ((flags & 2) != 0)
            desc.localAnchor[1] =
                ::ToKit(connected->InverseTransformDirection(connectedAnchor - connected->GetPosition()));
        if ((flags & 1) != 0)
        {
            desc.localAxis[1] = ::ToKit(connected->InverseTransformDirection(axis));
            desc.localNormal[1] = ::ToKit(connected->InverseTransformDirection(normal));
        }
    }
    else
    {
        // Without a connected body the second side is the world, so the world values go in
        // unchanged.
        if ((flags & 2) != 0)
            desc.localAnchor[1] = ::ToKit(connectedAnchor);
        if ((flags & 1) != 0)
        {
            desc.localAxis[1] = ::ToKit(axis);
            desc.localNormal[1] = ::ToKit(normal);
        }
    }
}

// Expects a description that SaveLiveJoint has already been through, because the actors in it are
// compared with the current ones to see whether the live joint still fits. ownIndex is the slot of
// the component's own actor. False means that no joint can be made, and callers must then not load
// the description.
bool Joint::FillJointDesc(physkit::JointDesc& desc, int ownIndex)
{
    desc.maxForce = std::isinf(m_BreakForce) ? kLargestFloat : m_BreakForce;
    desc.maxTorque = std::isinf(m_BreakTorque) ? kLargestFloat : m_BreakTorque;
    desc.userData = this;
    // Touches just the collision bit, so the other flags read from a live joint survive.
    desc.jointFlags = m_EnableCollision ? (desc.jointFlags | physkit::kJointCollisionEnabled)
                                        : (desc.jointFlags & ~physkit::kJointCollisionEnabled);
    // The component requirement keeps a Rigidbody beside every joint; one that went missing makes no joint.
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
        return false;
    const physkit::ActorHandle ownActor = own->PrepareActorForJoint();
    if (ownActor == 0)
        return false;
    bool ownChanged = false;
    if (desc.actor[ownIndex] != ownActor)
    {
        desc.actor[ownIndex] = ownActor;
        ownChanged = true;
    }
    // Stays 0 when there is no connected body or when its game object is inactive.
    physkit::ActorHandle other = 0;
    Rigidbody* connected = m_ConnectedBody;
    if (connected != nullptr && connected->GetGameObjectPtr() != nullptr &&
        connected->GetGameObject().IsActiveInHierarchy())
        other = connected->PrepareActorForJoint();
    if (desc.actor[1 - ownIndex] != other)
    {
        desc.actor[1 - ownIndex] = other;
        // A joint tied to other actors is given up and not reloaded. With the handle at 0, the
        // test below fills the anchors for the new pair, and the caller goes on to create a new
        // joint.
        ReleaseJoint();
    }
    else if (ownChanged)
        ReleaseJoint();
    // A live joint with the same actors keeps the anchors it was made with. Computing them again
    // here would take the bodies' present poses as the rest pose, and a joint that has since moved
    // or stretched would lose its original alignment.
    if (!(m_AnchorsInitialized && m_Joint != 0))
    {
        FillAnchorsAndAxes(desc, 3);
        m_AnchorsInitialized = true;
    }
    return true;
}

// Has to run before any setting is written, as it overwrites the description. If no joint is
// simulating, the description is left untouched and the caller goes on from its defaults.
void Joint::SaveLiveJoint(physkit::JointDesc& desc)
{
    // The kit drops a joint with either of its actors (a body leaving the main scene), so a handle that no
    // longer answers counts as no joint.
    if (m_Joint != 0 && Kit().GetJointState(m_Joint) == physkit::kJointUnbound)
        m_Joint = 0;
    if (m_Joint != 0 && Kit().GetJointState(m_Joint) == physkit::kJointSimulating)
        Kit().SaveJointDesc(m_Joint, desc);
}

// Prefers to update the live joint in place and replaces it only when the kit refuses the
// description. Without a physics scene the handle ends up as 0.
void Joint::LoadOrCreate(const physkit::JointDesc& desc)
{
    if (m_Joint != 0 && !Kit().LoadJointDesc(m_Joint, desc))
    {
        Kit().ReleaseJoint(m_Joint);
        m_Joint = 0;
    }
    if (m_Joint == 0)
        m_Joint = GetPhysicsScene() != 0 ? Kit().CreateJoint(GetPhysicsScene(), desc) : 0;
}

// The caller passes an empty description of its own joint type; it is filled from the live joint
// first, so everything but the flagged parts goes back unchanged. With no live joint nothing
// happens, and the stored members are used at the next Create.
void Joint::ReapplyAnchorsAndAxes(physkit::JointDesc& desc, int flags)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || m_Joint == 0)
        return;
    Kit().SaveJointDesc(m_Joint, desc);
    FillAnchorsAndAxes(desc, flags);
    Kit().LoadJointDesc(m_Joint, desc);
}

void Joint::ReapplyCollision(physkit::JointDesc& desc, bool enable)
{
    if (m_Joint != 0)
    {
        Kit().SaveJointDesc(m_Joint, desc);
        desc.jointFlags = enable ? (desc.jointFlags | physkit::kJointCollisionEnabled)
                                 : (desc.jointFlags & ~physkit::kJointCollisionEnabled);
        Kit().LoadJointDesc(m_Joint, desc);
    }
    // Stored with or without a live joint, so that the next Create applies the same choice.
    m_EnableCollision = enable;
}

// --- HingeJoint -------------------------------------------------------------------------------------------------
void HingeJoint::FillRevolute(physkit::RevoluteJointDesc& desc) const
{
    // The clamp works on a copy: m_Limits keeps the value as entered, and the error is reported
    // again on each Create, once for each limit out of range. A maximum of 400 is used as 360
    // degrees, about 6.283 radians.
    JointLimits limits = m_Limits;
    for (float* value : {&limits.min, &limits.max})
        if (*value < -360.0f || *value > 360.0f)
        {
            *value = std::clamp(*value, -360.0f, 360.0f);
            ReportMessage("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.",
                          0, "", 0, kModeError);
        }
    physkit::JointLimitDesc low{ToRadians(limits.min), limits.minBounce, limits.minHardness};
    physkit::JointLimitDesc high{ToRadians(limits.max), limits.maxBounce, limits.maxHardness};
    // Whole entries are exchanged, so bounce and hardness stay with their angle.
    if (low.value > high.value)
        std::swap(low, high);
    desc.limit.low = low;
    desc.limit.high = high;
    desc.motor.velTarget = ToRadians(m_Motor.targetVelocity);
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = m_Motor.freeSpin != 0;
    desc.spring.spring = m_Spring.spring;
    desc.spring.damper = m_Spring.damper;
    desc.spring.targetValue = ToRadians(m_Spring.targetPosition);
    // Assigned and not added to the saved flags, so switching a limit, motor or spring off also
    // clears it on a live joint.
    desc.flags = (m_UseLimits ? physkit::kRevoluteLimitEnabled : 0u) |
                 (m_UseMotor ? physkit::kRevoluteMotorEnabled : 0u) |
                 (m_UseSpring ? physkit::kRevoluteSpringEnabled : 0u);
}

void HingeJoint::Create()
{
    physkit::RevoluteJointDesc desc;
    // The order matters: the saved description supplies the current actors and anchors, the
    // settings are written over it, and FillJointDesc then compares those actors and may release
    // the joint before LoadOrCreate looks at the handle.
    SaveLiveJoint(desc);
    FillRevolute(desc);
    if (FillJointDesc(desc, 0))
        LoadOrCreate(desc);
}

void HingeJoint::ApplyAnchorsAndAxes(int flags)
{
    physkit::RevoluteJointDesc desc;
    ReapplyAnchorsAndAxes(desc, flags);
}

void HingeJoint::SetEnableCollision(bool enable)
{
    physkit::RevoluteJointDesc desc;
    ReapplyCollision(desc, enable);
}

// --- FixedJoint -------------------------------------------------------------------------------------------------
namespace
{
void LockAll(physkit::D6JointDesc& desc)
{
    desc.xMotion = desc.yMotion = desc.zMotion = physkit::kMotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = physkit::kMotionLocked;
}
} // namespace

void FixedJoint::Create()
{
    physkit::D6JointDesc live;
    SaveLiveJoint(live);
    // Only the common members of a live joint are kept: drives and limits go back to the kit's defaults.
    physkit::D6JointDesc desc;
    // This copies just the base part, which holds the actors, anchors and axes. FillJointDesc
    // needs them to recognise an unchanged live joint and leave its anchors alone.
    static_cast<physkit::JointDesc&>(desc) = static_cast<const physkit::JointDesc&>(live);
    LockAll(desc);
    if (FillJointDesc(desc, 0))
        LoadOrCreate(desc);
}

void FixedJoint::ApplyAnchorsAndAxes(int flags)
{
    physkit::D6JointDesc desc;
    ReapplyAnchorsAndAxes(desc, flags);
}

void FixedJoint::SetEnableCollision(bool enable)
{
    physkit::D6JointDesc desc;
    ReapplyCollision(desc, enable);
}

// --- SpringJoint ------------------------------------------------------------------------------------------------
SpringJoint::SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}

void SpringJoint::Reset()
{
    Joint::Reset();
    m_Spring = 2.0f;
    m_Damper = 0.2f;
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
}

void SpringJoint::Create()
{
    physkit::DistanceJointDesc desc;
    SaveLiveJoint(desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    // Accepts the two distances in either order: a minimum of 2 with a maximum of 0.5 is used as
    // 0.5 to 2. The members themselves are not changed.
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    desc.flags |= physkit::kDistanceMaxEnabled | physkit::kDistanceMinEnabled | physkit::kDistanceSpringEnabled;
    if (FillJointDesc(desc, 0))
        LoadOrCreate(desc);
}

void SpringJoint::ApplyAnchorsAndAxes(int flags)
{
    physkit::DistanceJointDesc desc;
    ReapplyAnchorsAndAxes(desc, flags);
}

void SpringJoint::SetEnableCollision(bool enable)
{
    physkit::DistanceJointDesc desc;
    ReapplyCollision(desc, enable);
}

// --- CharacterJoint ---------------------------------------------------------------------------------------------
CharacterJoint::CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}

// Twist limits may be negative because they form a low and high pair, while a swing limit is a
// single angle from 0 up. A low twist above the high one is let through here and put in order by
// SetTwist.
void CharacterJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::Reset()
{
    Joint::Reset();
    m_LowTwistLimit = m_HighTwistLimit = m_Swing1Limit = m_Swing2Limit = SoftJointLimit();
    m_LowTwistLimit.limit = -20.0f;
    m_HighTwistLimit.limit = 70.0f;
    m_Swing1Limit.limit = 40.0f;
    m_Swing2Limit.limit = 0.0f;
    m_RotationDrive.spring = 50.0f;
    m_RotationDrive.damper = 5.0f;
    m_RotationDrive.maximumForce = 20.0f;
}

// Differs from the base version in taking the normal from m_SwingAxis, and it also refreshes
// m_JointFrameRotation, which SetTargetRotation depends on. Each fill of the anchors or axes
// therefore updates that rotation too.
void CharacterJoint::GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Vector3f s = m_SwingAxis;
    OrthoNormalize(a, s);
    const Transform* own = TransformOf(this);
    anchor = own != nullptr ? own->TransformPoint(m_Anchor) : m_Anchor;
    axis = own != nullptr ? own->TransformDirection(a) : a;
    normal = own != nullptr ? own->TransformDirection(s) : s;
    // The rotation whose rows are the joint frame's axes, taken relative to the body's.
    const Vector3f third = Cross(axis, normal);
    const Matrix3x3f rows(axis.x, normal.x, third.x, axis.y, normal.y, third.y, axis.z, normal.z, third.z);
    const Quaternionf body = own != nullptr ? own->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_JointFrameRotation = MatrixToQuaternion(rows) * Inverse(body);
}

void CharacterJoint::Create()
{
    physkit::D6JointDesc desc;
    SaveLiveJoint(desc);
    desc.xMotion = desc.yMotion = desc.zMotion = physkit::kMotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = physkit::kMotionLimited;
    SetTwist(desc, m_LowTwistLimit, m_HighTwistLimit);
    desc.swing1Limit = ToKit(m_Swing1Limit, true);
    desc.swing2Limit = ToKit(m_Swing2Limit, true);
    const physkit::DriveDesc drive{m_RotationDrive.mode, m_RotationDrive.spring, m_RotationDrive.damper,
                                   m_RotationDrive.maximumForce};
    // All three drives get the same values, and the slerp flag set below selects the one that
    // covers swing and twist together.
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;
    desc.driveAngularVelocity = ::ToKit(m_TargetAngularVelocity);
    desc.flags = physkit::kD6SlerpDrive;
    if (!FillJointDesc(desc, 0))
        return;
    LoadOrCreate(desc);
    // Comes last because SetTargetRotation needs a live handle and the frame rotation computed
    // during the fill. It makes the body's present rotation the pose that the drive holds.
    if (const Transform* own = TransformOf(this))
        SetTargetRotation(own->GetRotation());
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    if (m_Joint == 0)
        return;
    // A quaternion too short to normalise becomes the identity. Without a live joint the method
    // has already returned, so the target is not remembered for later.
    m_TargetRotation = Magnitude(rotation) < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : Normalize(rotation);
    physkit::D6JointDesc desc;
    if (!Kit().SaveJointDesc(m_Joint, desc))
        return;
    const Quaternionf& frame = m_JointFrameRotation;
    // Expresses the inverse of the target in the joint's frame by putting it between the frame
    // rotation and its inverse. An identity target gives an identity drive orientation whatever
    // the frame is.
    desc.driveOrientation = ::ToKit(frame * Inverse(m_TargetRotation) * Inverse(frame));
    Kit().LoadJointDesc(m_Joint, desc);
}

void CharacterJoint::ApplyAnchorsAndAxes(int flags)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || m_Joint == 0)
        return;
    physkit::D6JointDesc desc;
    Kit().SaveJointDesc(m_Joint, desc);
    FillAnchorsAndAxes(desc, flags);
    // Sets the three angular motions to limited again before loading, the same state that Create
    // gives them; this is why the shared ReapplyAnchorsAndAxes is not used.
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = physkit::kMotionLimited;
    Kit().LoadJointDesc(m_Joint, desc);
}

void CharacterJoint::SetEnableCollision(bool enable)
{
    if (m_Joint != 0)
    {
        physkit::D6JointDesc desc;
        Kit().SaveJointDesc(m_Joint, desc);
        desc.jointFlags = enable ? (desc.jointFlags | physkit::kJointCollisionEnabled)
                                 : (desc.jointFlags & ~physkit::kJointCollisionEnabled);
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = physkit::kMotionLimited;
        Kit().LoadJointDesc(m_Joint, desc);
    }
    m_EnableCollision = enable;
}

// The axis is stored as given; GetWorldAnchorAndAxes makes it square to m_Axis when it is used.
void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    ApplyAnchorsAndAxes(1);
}

// --- ConfigurableJoint ------------------------------------------------------------------------------------------
ConfigurableJoint::ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Joint(label, mode) {}

void ConfigurableJoint::Reset()
{
    Joint::Reset();
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_XDrive = m_YDrive = m_ZDrive = m_AngularXDrive = m_AngularYZDrive = m_SlerpDrive = JointDrive();
    m_TargetRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_RotationDriveMode = 0;
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
}

void ConfigurableJoint::GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Vector3f s = m_SecondaryAxis;
    OrthoNormalize(a, s);
    const Transform* own = TransformOf(this);
    anchor = own != nullptr ? own->TransformPoint(m_Anchor) : m_Anchor;
    // World-space configuration affects the axes alone. The anchor is a local point in either
    // case.
    if (m_ConfiguredInWorldSpace || own == nullptr)
    {
        axis = a;
        normal = s;
    }
    else
    {
        axis = own->TransformDirection(a);
        normal = own->TransformDirection(s);
    }
}

// Exchanges the frames but not the actors, which FillJointDesc puts in place through ownIndex. Two
// calls cancel out.
void ConfigurableJoint::SwapSides(physkit::JointDesc& desc) const
{
    std::swap(desc.localNormal[0], desc.localNormal[1]);
    std::swap(desc.localAxis[0], desc.localAxis[1]);
    std::swap(desc.localAnchor[0], desc.localAnchor[1]);
}

void ConfigurableJoint::Create()
{
    physkit::D6JointDesc desc;
    SaveLiveJoint(desc);
    // Motion values are copied without translation, so the members must use the kit's own
    // numbering. Angular X becomes the twist, Y the first swing and Z the second.
    desc.xMotion = m_XMotion;
    desc.yMotion = m_YMotion;
    desc.zMotion = m_ZMotion;
    desc.twistMotion = m_AngularXMotion;
    desc.swing1Motion = m_AngularYMotion;
    desc.swing2Motion = m_AngularZMotion;
    desc.linearLimit = ToKit(m_LinearLimit, false);
    desc.swing1Limit = ToKit(m_AngularYLimit, true);
    desc.swing2Limit = ToKit(m_AngularZLimit, true);
    SetTwist(desc, m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = ToKit(m_XDrive);
    desc.yDrive = ToKit(m_YDrive);
    desc.zDrive = ToKit(m_ZDrive);
    desc.swingDrive = ToKit(m_AngularYZDrive);
    desc.twistDrive = ToKit(m_AngularXDrive);
    desc.slerpDrive = ToKit(m_SlerpDrive);
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    // The angle is converted like the limits: 5 degrees become about 0.0873 radians. The distance
    // is passed as it is.
    desc.projectionAngle = ToRadians(m_ProjectionAngle);
    desc.flags = m_RotationDriveMode != 0 ? physkit::kD6SlerpDrive : 0u;
    desc.drivePosition = ::ToKit(m_TargetPosition);
    desc.driveOrientation = ::ToKit(m_TargetRotation);
    desc.driveLinearVelocity = ::ToKit(m_TargetVelocity);
    desc.driveAngularVelocity = ::ToKit(m_TargetAngularVelocity);
    // A live joint keeps its sides as stored (already exchanged); a new fill is exchanged after it is made.
    const bool filled = !(m_AnchorsInitialized && m_Joint != 0);
    // Brings a live joint's frames into the component's order before FillJointDesc. If that call
    // finds changed actors, it releases the joint and refills both slots in this same order, so
    // the single exchange after it is right whether the anchors were kept or computed afresh.
    if (m_SwapBodies && !filled)
        SwapSides(desc);
    if (!FillJointDesc(desc, m_SwapBodies ? 1 : 0))
        return;
    if (m_SwapBodies)
        SwapSides(desc);
    if (m_Joint != 0)
    {
        // Unlike LoadOrCreate, this also replaces a joint that accepted the description but is in
        // the broken state.
        if (!Kit().LoadJointDesc(m_Joint, desc) || Kit().GetJointState(m_Joint) == physkit::kJointBroken)
        {
            Kit().ReleaseJoint(m_Joint);
            m_Joint = 0;
        }
    }
    if (m_Joint == 0)
        m_Joint = GetPhysicsScene() != 0 ? Kit().CreateJoint(GetPhysicsScene(), desc) : 0;
}

void ConfigurableJoint::ApplyAnchorsAndAxes(int flags)
{
    // The live joint holds its sides exchanged under m_SwapBodies: they are filled in the component's order
    // and exchanged back, as Create does, so an anchor or axis never lands on the other body.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || m_Joint == 0)
        return;
    physkit::D6JointDesc desc;
    Kit().SaveJointDesc(m_Joint, desc);
    // The first exchange matters when only one flag is set: with flags 1 the anchors are not
    // refilled, and the two exchanges return them to the slots they came from.
    if (m_SwapBodies)
        SwapSides(desc);
    FillAnchorsAndAxes(desc, flags);
    if (m_SwapBodies)
        SwapSides(desc);
    Kit().LoadJointDesc(m_Joint, desc);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    ApplyAnchorsAndAxes(1);
}

// No exchange of sides is needed here even under m_SwapBodies, since the collision flag belongs to
// the joint as a whole.
void ConfigurableJoint::SetEnableCollision(bool enable)
{
    physkit::D6JointDesc desc;
    ReapplyCollision(desc, enable);
}
} // namespace Zorva
