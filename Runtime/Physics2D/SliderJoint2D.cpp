/*
 * Builds a Box2D prismatic joint from the slider's serialized settings. CheckConsistency brings
 * those settings into range, and CreateJoint copies them into a joint definition that goes to
 * FinalizeCreateJoint last. Across a rebuild, DestroyJoint(true) followed by CreateJoint, the
 * reference angle is carried over in two member fields.
 */
#include "Runtime/Physics2D/SliderJoint2D.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(SliderJoint2D)

namespace
{
constexpr float kSliderDegreesToRadians = b2_pi / 180.0f;
}

void SliderJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Angle = ClampJoint2DValue(m_Angle, -1000000.0f, 1000000.0f);
    m_Motor.m_MotorSpeed = ClampJoint2DValue(m_Motor.m_MotorSpeed, -1000000.0f, 1000000.0f);
    m_Motor.m_MaximumMotorForce = ClampJoint2DValue(m_Motor.m_MaximumMotorForce, 0.0f, 1000000.0f);
    JointTranslationLimits2D& limits = m_TranslationLimits;
    limits.m_LowerTranslation = ClampJoint2DValue(limits.m_LowerTranslation, -1000000.0f, 1000000.0f);
    limits.m_UpperTranslation = ClampJoint2DValue(limits.m_UpperTranslation, -1000000.0f, 1000000.0f);
    // Runs after both clamps, so the raised limit is still in range. The lower limit wins: 5 and 2
    // become 5 and 5, which leaves no travel.
    if (limits.m_UpperTranslation < limits.m_LowerTranslation)
        limits.m_UpperTranslation = limits.m_LowerTranslation;
}

void SliderJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::DestroyJoint(bool keepState)
{
    if (keepState && m_Joint != nullptr)
    {
        // Has to be read before the base call below takes the joint down. The cast holds because
        // CreateJoint makes no other joint type.
        m_SavedReferenceAngle = static_cast<b2PrismaticJoint*>(m_Joint)->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    else
        m_HasSavedReferenceAngle = false;
    AnchoredJoint2D::DestroyJoint(keepState);
}

void SliderJoint2D::CreateJoint()
{
    if (!CanCreate(false))
        return;
    b2PrismaticJointDef definition;
    const float angle = m_Angle * kSliderDegreesToRadians;
    // A unit vector in the own body's frame: an angle of 0 gives (1, 0) and 90 gives (0, 1).
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    definition.referenceAngle = Joint2DReferenceAngle(*this, m_HasSavedReferenceAngle, m_SavedReferenceAngle);
    definition.enableLimit = m_UseLimits;
    definition.lowerTranslation = m_TranslationLimits.m_LowerTranslation;
    definition.upperTranslation = m_TranslationLimits.m_UpperTranslation;
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    // The motor speed passes through the same degree factor as the angular motors.
    definition.motorSpeed = m_Motor.m_MotorSpeed * kSliderDegreesToRadians;
    Vector2f a, b;
    GetLocalAnchors(a, b);
    definition.localAnchorA.Set(a.x, a.y);
    definition.localAnchorB.Set(b.x, b.y);
    FinalizeCreateJoint(definition);
}
