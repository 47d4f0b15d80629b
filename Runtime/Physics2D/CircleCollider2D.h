#pragma once
// CircleCollider2D (class 58): a circle of m_Radius around m_Center; the radius scales with the larger of the
// lossy world scale's x and y, so a non-uniformly scaled circle stays a circle.

#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    ZORVA_DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D, 58, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using Collider2D::Collider2D;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void CreateShapes(const Rigidbody2D* ignoreRigidbody) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }
    static void RegisterClass() { RegisterObjectClass<CircleCollider2D>(); }

    // Clamped to [1e-4, 1e6]; rebuilds when the collider has fixtures. The current value changes nothing.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }

    float m_Radius = 0.0f;
    Vector2f m_Center = Vector2f(0.0f, 0.0f);
};
