#pragma once
// WheelJoint2D (class 235): the connected body (the wheel) turns freely about its anchor, which rides on a
// spring along the suspension axis of the own body's frame, with an optional motor turning the wheel. It is
// never attached to the ground body: without a connected rigidbody no joint is made.

#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/JointValues2D.h"

class WheelJoint2D : public AnchoredJoint2D
{
    ZORVA_DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D, 235, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using AnchoredJoint2D::AnchoredJoint2D;
    void CheckConsistency() override;
    void Reset() override;
    void CreateJoint() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Suspension, "m_Suspension");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
    }
    static void RegisterClass() { RegisterObjectClass<WheelJoint2D>(); }

    JointSuspension2D m_Suspension;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
};
