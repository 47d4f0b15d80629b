/*
 * Keeps a kit wheel shape in step with the collider's fields. CreateShape builds it from all of
 * them at once, and only under a rigidbody. After that a setter stores its value, passes the
 * change to a live shape and wakes the body; without a shape the value waits for the next
 * CreateShape. Values written past the setters, as by loading, reach a live shape through
 * AwakeAfterLoad. The fields hold unscaled sizes and the world scale enters on the way to the kit,
 * so a scale change has to resend radius and travel.
 */
#include "Runtime/Physics/WheelCollider.h"

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(WheelCollider)

namespace
{
constexpr float kMinimumWheelValue = 0.00001f;
// The friction-disabled material the manager makes with its scene: the wheel's tire functions do the friction.
constexpr physkit::MaterialIndex kWheelMaterialIndex = 2;

// The values go over by position, so their order here must follow the kit's descriptor.
physkit::TireFunctionDesc ToKit(const WheelFrictionCurve& curve)
{
    return {curve.extremumSlip, curve.extremumValue, curve.asymptoteSlip, curve.asymptoteValue, curve.stiffnessFactor};
}

physkit::SpringDesc ToKit(const Zorva::JointSpring& spring)
{
    return {spring.spring, spring.damper, spring.targetPosition};
}
} // namespace

WheelCollider::WheelCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

void WheelCollider::Reset()
{
    Collider::Reset();
    // From here on these are plain field writes, which by themselves leave a live shape as it was.
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_SuspensionSpring = Zorva::JointSpring{1.0f, 0.0f, 0.0f};
    m_ForwardFriction = m_SidewaysFriction = WheelFrictionCurve();
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

void WheelCollider::ResetFromContext()
{
    AABB bounds;
    if (GetContextBounds(*this, bounds))
    {
        // Setters instead of field writes, so a live shape follows at once. Bounds with a half
        // height of 0.5 give radius 0.5 and travel 0.05. Spring and mass keep their values, unlike
        // in Reset.
        SetCenter(bounds.GetCenter());
        SetRadius(bounds.GetExtent().y);
        SetSuspensionDistance(0.1f * bounds.GetExtent().y);
    }
    else
    {
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(WheelFrictionCurve());
    SetSidewaysFriction(WheelFrictionCurve());
}

void WheelCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != 0)
    {
        // The setters skip unchanged values, so the live shape is given each of them directly.
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        // The scale bit can be left out because the next two calls send the scaled sizes anyway.
        TransformChanged(kCenterMoved | kPositionChanged | kRotationChanged);
        kit.SetWheelRadius(m_Shape, GetKitRadius());
        kit.SetSuspensionTravel(m_Shape, GetKitSuspensionTravel());
        kit.SetSuspension(m_Shape, ToKit(m_SuspensionSpring));
        kit.SetLongitudalTireForceFunction(m_Shape, ToKit(m_ForwardFriction));
        kit.SetLateralTireForceFunction(m_Shape, ToKit(m_SidewaysFriction));
        kit.SetInverseWheelMass(m_Shape, 1.0f / std::max(m_Mass, kMinimumWheelValue));
        WakeBody();
    }
    Collider::AwakeAfterLoad(awakeMode);
}

float WheelCollider::GetKitRadius() const
{
    // Only the y scale counts, and its sign is dropped: radius 0.5 under scale.y -2 gives 1. A
    // zero radius or scale ends at the minimum, and so does NaN, since std::max returns its first
    // argument when the comparison is false.
    return std::max(kMinimumWheelValue, std::fabs(m_Radius * WorldScaleOf(GetTransform()).y));
}

float WheelCollider::GetKitSuspensionTravel() const
{
    return std::max(kMinimumWheelValue, std::fabs(m_SuspensionDistance * WorldScaleOf(GetTransform()).y));
}

// A sleeping body is not simulated, so a changed wheel would have no effect on it until something
// else woke it.
void WheelCollider::WakeBody() const
{
    if (m_Shape == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    kit.WakeUp(kit.GetShapeActor(m_Shape), 0.4f);
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != 0)
    {
        // The centre is no kit parameter of its own; it is part of the local pose, which
        // TransformChanged computes again from m_Center.
        TransformChanged(kCenterMoved | kPositionChanged | kRotationChanged);
        WakeBody();
    }
}

void WheelCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    // Stored as given, even when negative; the lower bound applies only to the value sent to the
    // kit.
    m_Radius = radius;
    if (m_Shape != 0)
    {
        physkit::GetPhysicsKit().SetWheelRadius(m_Shape, GetKitRadius());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance == m_SuspensionDistance)
        return;
    m_SuspensionDistance = distance;
    if (m_Shape != 0)
    {
        physkit::GetPhysicsKit().SetSuspensionTravel(m_Shape, GetKitSuspensionTravel());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const Zorva::JointSpring& spring)
{
    if (spring.spring == m_SuspensionSpring.spring && spring.damper == m_SuspensionSpring.damper &&
        spring.targetPosition == m_SuspensionSpring.targetPosition)
        return;
    m_SuspensionSpring = spring;
    if (m_Shape != 0)
    {
        physkit::GetPhysicsKit().SetSuspension(m_Shape, ToKit(m_SuspensionSpring));
        WakeBody();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_ForwardFriction))
        m_ForwardFriction = curve;
    if (m_Shape != 0)
    {
        physkit::GetPhysicsKit().SetLongitudalTireForceFunction(m_Shape, ToKit(m_ForwardFriction));
        WakeBody();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!(curve == m_SidewaysFriction))
        m_SidewaysFriction = curve;
    if (m_Shape != 0)
    {
        physkit::GetPhysicsKit().SetLateralTireForceFunction(m_Shape, ToKit(m_SidewaysFriction));
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    if (mass == m_Mass)
        return;
    // Clamped when stored, unlike the radius, so the division below cannot be by zero: mass 0
    // becomes 0.00001 and its inverse about 100000. CreateShape and AwakeAfterLoad clamp again
    // because Transfer fills m_Mass without this setter.
    m_Mass = std::max(mass, kMinimumWheelValue);
    if (m_Shape != 0)
    {
        physkit::GetPhysicsKit().SetInverseWheelMass(m_Shape, 1.0f / m_Mass);
        WakeBody();
    }
}

void WheelCollider::CreateShape(Component* ignoreRigidbody)
{
    // The old shape goes before the body check, so a wheel that has lost its rigidbody ends up
    // with no shape rather than a stale one.
    if (m_Shape != 0)
        ReleaseShape();
    physkit::ShapeDesc desc;
    desc.kind = physkit::kShapeWheel;
    desc.radius = GetKitRadius();
    desc.suspensionTravel = GetKitSuspensionTravel();
    desc.suspension = ToKit(m_SuspensionSpring);
    desc.longitudalTireForceFunction = ToKit(m_ForwardFriction);
    desc.lateralTireForceFunction = ToKit(m_SidewaysFriction);
    desc.inverseWheelMass = 1.0f / std::max(m_Mass, kMinimumWheelValue);
    desc.wheelFlags = physkit::kWheelInputLateralSlipVelocity | physkit::kWheelInputLongitudinalSlipVelocity;
    desc.materialIndex = kWheelMaterialIndex;
    m_IsTrigger = false;
    if (FindNewAttachedRigidbody(ignoreRigidbody) == nullptr)
    {
        ReportMessage("WheelCollider requires an attached Rigidbody to function.", 0, "", 0, kModeError,
                      GetInstanceID());
        return;
    }
    FinishShape(desc, false, ignoreRigidbody);
}

void WheelCollider::ScaleChanged()
{
    // Uses m_Shape unchecked, so a caller must have a live shape, as TransformChanged ensures
    // before its call.
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    kit.SetWheelRadius(m_Shape, GetKitRadius());
    kit.SetSuspensionTravel(m_Shape, GetKitSuspensionTravel());
    WakeBody();
}

bool WheelCollider::GetRelativePose(const Transform&, const Transform& body, ShapePose& out) const
{
    // The wheel's own Transform argument is not needed: the world pose with the centre offset
    // already includes it and is then expressed relative to the body.
    return RelativePoseWithOffset(GetWorldPoseWithOffset(m_Center), body, out);
}

void WheelCollider::TransformChanged(int mask)
{
    // No parent step: the wheel stays on its rigidbody until it is created again.
    if (m_Shape == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    Component* body = GetAttachedRigidbody();
    const Transform* own = GetTransform();
    // On a body the shape's pose is local to the actor, so it is measured against the body's
    // Transform. If GetRelativePose returns false, the shape keeps its previous pose.
    if (body != nullptr && own != nullptr && body->GetGameObjectPtr() != nullptr)
    {
        ShapePose local;
        if (const Transform* bodyTransform = body->GetGameObject().GetTransformPtr())
            if (GetRelativePose(*own, *bodyTransform, local))
                kit.SetShapeLocalPose(m_Shape, local.ToKitPose());
    }
    else
        SetShapePose();
    // The pose above is refreshed whatever the mask holds, but the sizes depend only on scale and
    // are resent just for that bit.
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    WakeBody();
}
