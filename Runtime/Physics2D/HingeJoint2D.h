#pragma once
// HingeJoint2D (class 233): the anchors pinned together, the bodies turning about them (a revolute joint),
// with an optional motor and optional angle limits counted from the relative angle at which the bodies were
// joined. That reference angle survives rebuilds of a live joint (ReCreate) and is measured anew otherwise.

#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/JointValues2D.h"

class HingeJoint2D : public AnchoredJoint2D
{
    ZORVA_DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D, 233, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using AnchoredJoint2D::AnchoredJoint2D;
    void CheckConsistency() override;
    void Reset() override;
    void CreateJoint() override;
    void DestroyJoint(bool keepState) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_AngleLimits, "m_AngleLimits");
    }
    static void RegisterClass() { RegisterObjectClass<HingeJoint2D>(); }

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimit2D m_AngleLimits;

    // Run time: the reference angle (radians) kept by DestroyJoint(true).
    bool m_HasSavedReferenceAngle = false;
    float m_SavedReferenceAngle = 0.0f;
};
