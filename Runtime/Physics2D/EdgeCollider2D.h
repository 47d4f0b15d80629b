#pragma once
// EdgeCollider2D (class 68): an open polyline of points in the collider's local space. It collides from both
// sides: 2.4's chains are one-sided, so the points and their reverse become two one-sided chains whose ghost
// vertices extend the end segments.

#include "Runtime/Physics2D/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
    ZORVA_DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D, 68, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Collider2D::Collider2D;
    void Reset() override;
    void ResetFromContext() override;
    void CreateShapes(const Rigidbody2D* ignoreRigidbody) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Points, "m_Points");
    }
    static void RegisterClass() { RegisterObjectClass<EdgeCollider2D>(); }

    // False (points kept) for fewer than 2 points; else replaces them in order and rebuilds.
    bool SetPoints(const Vector2f* points, unsigned count);
    const core::vector<Vector2f>& GetPoints() const { return m_Points; }

    core::vector<Vector2f> m_Points;
};
