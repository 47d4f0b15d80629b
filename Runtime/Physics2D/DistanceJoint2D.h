#pragma once
// DistanceJoint2D (class 232): keeps the two anchors m_Distance apart, as a rigid rod, or with
// m_MaxDistanceOnly at most that far apart (a rope: a distance joint with minimum 0 and maximum m_Distance).

#include "Runtime/Physics2D/Joint2D.h"

class DistanceJoint2D : public AnchoredJoint2D
{
    ZORVA_DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D, 232, false)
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
        transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
        transfer.Align();
    }
    static void RegisterClass() { RegisterObjectClass<DistanceJoint2D>(); }

    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;
};
