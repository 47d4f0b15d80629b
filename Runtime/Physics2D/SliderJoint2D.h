#pragma once
// SliderJoint2D (class 234): the connected body slides along the direction m_Angle of the own body's frame
// (a prismatic joint), without turning relative to it, with an optional motor and optional translation
// limits. Its reference angle is kept across rebuilds of a live joint, as the hinge's.

#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/JointValues2D.h"

class SliderJoint2D : public AnchoredJoint2D
{
    ZORVA_DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D, 234, false)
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
        transfer.SetVersion(2);
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    }
    static void RegisterClass() { RegisterObjectClass<SliderJoint2D>(); }

    float m_Angle = 0.0f;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointTranslationLimits2D m_TranslationLimits;

    bool m_HasSavedReferenceAngle = false;
    float m_SavedReferenceAngle = 0.0f;
};
