/*
 * Builds a revolute joint from the motor and limit fields, turning degrees into radians on the
 * way. During ReCreate, DestroyJoint(true) saves the live joint's reference angle and the
 * following CreateJoint feeds it back, so the limits keep their zero although the bodies have
 * turned since.
 */
#include "Runtime/Physics2D/HingeJoint2D.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <utility>

ZORVA_DEFINE_OBJECT_TRANSFERS(HingeJoint2D)

namespace
{
constexpr float kHingeDegreesToRadians = b2_pi / 180.0f;
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Motor.m_MotorSpeed = ClampJoint2DValue(m_Motor.m_MotorSpeed, -1000000.0f, 1000000.0f);
    m_Motor.m_MaximumMotorForce = ClampJoint2DValue(m_Motor.m_MaximumMotorForce, 0.0f, 1000000.0f);
    // The limits are not ordered here: the definition orders them.
    m_AngleLimits.m_LowerAngle = ClampJoint2DValue(m_AngleLimits.m_LowerAngle, -1000000.0f, 1000000.0f);
    m_AngleLimits.m_UpperAngle = ClampJoint2DValue(m_AngleLimits.m_UpperAngle, -1000000.0f, 1000000.0f);
}

void HingeJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimit2D();
}

void HingeJoint2D::DestroyJoint(bool keepState)
{
    // The angle has to be read before the base call, which destroys the joint and clears m_Joint.
    // Without a live joint there is nothing to read, so even keepState then drops an older saved
    // angle.
    if (keepState && m_Joint != nullptr)
    {
        m_SavedReferenceAngle = static_cast<b2RevoluteJoint*>(m_Joint)->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    else
        m_HasSavedReferenceAngle = false;
    AnchoredJoint2D::DestroyJoint(keepState);
}

void HingeJoint2D::CreateJoint()
{
    if (!CanCreate(false))
        return;
    b2RevoluteJointDef definition;
    definition.referenceAngle = Joint2DReferenceAngle(*this, m_HasSavedReferenceAngle, m_SavedReferenceAngle);
    definition.enableLimit = m_UseLimits;
    definition.lowerAngle = m_AngleLimits.m_LowerAngle * kHingeDegreesToRadians;
    definition.upperAngle = m_AngleLimits.m_UpperAngle * kHingeDegreesToRadians;
    // Box2D needs lower <= upper. Limits of 90 and -45 degrees become about 1.571 and -0.785
    // radians and are swapped here; the serialized fields keep their order.
    if (definition.lowerAngle > definition.upperAngle)
        std::swap(definition.lowerAngle, definition.upperAngle);
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kHingeDegreesToRadians;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    FinalizeCreateJoint(definition);
}
