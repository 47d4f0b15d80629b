/*
 * Plain field holders, each with a type name and a Transfer template that hands its fields to
 * whatever transfer function it is given. They check nothing themselves: HingeJoint2D clamps its
 * motor and angle limits in CheckConsistency and converts them to radians when it builds its
 * joint.
 */
#pragma once
// The value types the 2D joint kinds serialize: a motor, angle limits, translation limits and a wheel's
// suspension. Angles are degrees, speeds degrees per second.

class JointMotor2D
{
  public:
    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The names and their order describe the serialized layout, so changing either can break
        // data already stored.
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
    float m_MotorSpeed = 0.0f;
    // A hinge passes this to Box2D as the maximum motor torque; at 0 the motor cannot turn
    // anything.
    float m_MaximumMotorForce = 10000.0f;
};

class JointAngleLimit2D
{
  public:
    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
    // Lower may exceed upper here; HingeJoint2D swaps them in the definition.
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;
};

class JointTranslationLimits2D
{
  public:
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;
};

class JointSuspension2D
{
  public:
    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f;
};
