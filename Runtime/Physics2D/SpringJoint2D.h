#pragma once
// SpringJoint2D (class 231): a spring of rest length m_Distance between the anchors, with a frequency (Hz)
// and damping ratio turned into Box2D's stiffness and damping from the bodies' masses when the joint is made.
// A frequency of 0 makes it a rigid rod.

#include "Runtime/Physics2D/Joint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    ZORVA_DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D, 231, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using AnchoredJoint2D::AnchoredJoint2D;
    void CheckConsistency() override;
    void Reset() override;
    void CreateJoint() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
    }
    static void RegisterClass() { RegisterObjectClass<SpringJoint2D>(); }

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;
};
