#pragma once
// The polygon colliders. PolygonColliderBase2D (class 69, abstract) turns closed 2D paths (concave, overlapping
// or with holes, read under the odd winding rule) into convex Box2D pieces of at most 8 vertices through the
// tessellator, one fixture per piece that passes the polygon usability test. PolygonCollider2D (class 60)
// keeps the paths as its serialized "m_Poly".

#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"

class PolygonColliderBase2D : public Collider2D
{
    ZORVA_DECLARE_OBJECT_CLASS(PolygonColliderBase2D, Collider2D, 69, true)

  public:
    using Collider2D::Collider2D;
    void CreateShapes(const Rigidbody2D* ignoreRigidbody) override;
    virtual const Polygon2D& GetPaths() const = 0;
    static void RegisterClass() { RegisterObjectClass<PolygonColliderBase2D>(); }

    // The convex pieces of the paths mapped by colliderToBody, filled into shapes (cleared first); marks the
    // build partial when a tessellated piece is refused. Returns the number of pieces.
    int BuildPolygonShapes(const Matrix4x4f& colliderToBody, core::vector<b2PolygonShape>& shapes);
    // The path's points mapped into the body's space with near duplicates of the last kept point dropped; 0
    // (nothing kept) when a point maps to a non-finite value or lies farther than 1e6 from the body's origin.
    static int TransformPathPoints(const Polygon2DPath& path, const Matrix4x4f& colliderToBody, Vector2f* out);
};

class PolygonCollider2D : public PolygonColliderBase2D
{
    ZORVA_DECLARE_OBJECT_CLASS(PolygonCollider2D, PolygonColliderBase2D, 60, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using PolygonColliderBase2D::PolygonColliderBase2D;
    void Reset() override;
    void ResetFromContext() override;
    const Polygon2D& GetPaths() const override { return m_Poly; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Poly, "m_Poly");
    }
    static void RegisterClass() { RegisterObjectClass<PolygonCollider2D>(); }

    // One path of n points around centre, point i at angle i * 2pi / n (accumulated in float) clockwise from
    // straight above, scaled per axis.
    void CreateRegularPolygon(int n, const Vector2f& scale, const Vector2f& centre);

    Polygon2D m_Poly;
};
