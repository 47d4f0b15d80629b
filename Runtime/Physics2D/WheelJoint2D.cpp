/*
 * Makes a Box2D wheel joint from the suspension and motor settings. CheckConsistency keeps the
 * settings in range. CreateJoint turns degrees into radians, and frequency and damping ratio into
 * stiffness and damping, before it hands the definition to FinalizeCreateJoint.
 */
#include "Runtime/Physics2D/WheelJoint2D.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(WheelJoint2D)

void WheelJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Suspension.m_DampingRatio = ClampJoint2DValue(m_Suspension.m_DampingRatio, 0.0f, 1.0f);
    m_Suspension.m_Frequency = ClampJoint2DValue(m_Suspension.m_Frequency, 0.0f, 1000000.0f);
    m_Suspension.m_Angle = ClampJoint2DValue(m_Suspension.m_Angle, -1000000.0f, 1000000.0f);
    m_Motor.m_MotorSpeed = ClampJoint2DValue(m_Motor.m_MotorSpeed, -1000000.0f, 1000000.0f);
    m_Motor.m_MaximumMotorForce = ClampJoint2DValue(m_Motor.m_MaximumMotorForce, 0.0f, 1000000.0f);
}

void WheelJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CreateJoint()
{
    // True demands a connected rigidbody; the slider and spring pass false.
    if (!CanCreate(true))
        return;
    b2WheelJointDef definition;
    const float angle = m_Suspension.m_Angle / 360.0f * (2.0f * b2_pi);
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    const b2Body* a = GetBodyA();
    const b2Body* b = GetBodyB();
    // A frequency of 0 gives zero stiffness and damping, so the wheel slides freely along the axis
    // instead of being held rigid as in SpringJoint2D.
    if (a != nullptr && b != nullptr)
        b2LinearStiffness(definition.stiffness, definition.damping, m_Suspension.m_Frequency,
                          m_Suspension.m_DampingRatio, a, b);
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * (b2_pi / 180.0f);
    // The shared motor's force field serves as a torque limit here, since this motor turns the
    // wheel.
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    Vector2f anchorA, anchorB;
    GetLocalAnchors(anchorA, anchorB);
    definition.localAnchorA.Set(anchorA.x, anchorA.y);
    definition.localAnchorB.Set(anchorB.x, anchorB.y);
    FinalizeCreateJoint(definition);
}
