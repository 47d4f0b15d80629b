#pragma once
// BoxCollider2D (class 61): a box of size m_Size around m_Center in the collider's local space, built as one
// polygon in the body's space (a parallelogram under rotation and non-uniform scale in the parent chain).

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    ZORVA_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D, 61, false)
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
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
    }
    static void RegisterClass() { RegisterObjectClass<BoxCollider2D>(); }

    Vector2f m_Size = Vector2f(0.0f, 0.0f);
    Vector2f m_Center = Vector2f(0.0f, 0.0f);
};

// The polygon usability test run before vertices go to Box2D: 3 to 8 points, welded at a squared distance of
// 0.0025, a gift-wrapped hull of 3 to 8 points with edges longer than Box2D's epsilon and a finite area above
// it. Every polygon that passes is one Box2D 2.4.1 accepts.
bool IsValidPolygonShape(const Vector2f* points, int count);
