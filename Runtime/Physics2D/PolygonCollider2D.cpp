/*
 * Turns closed paths into convex Box2D fixtures. CreateShapes finds the body and the matrix into
 * its space, BuildPolygonShapes maps each path through TransformPathPoints, feeds all of them to
 * one tessellator and filters the resulting pieces, and CreateFixtures attaches what is left.
 * Refused pieces mark the build partial, and no pieces at all mark it failed. The paths themselves
 * come from GetPaths, which for PolygonCollider2D is m_Poly, filled with a pentagon on reset.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include "Platform/Tessellation/Tessellator.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Physics2D/BoxCollider2D.h"

#include <array>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(PolygonCollider2D)

namespace
{
// The square of 0.005: points this close or closer count as one, both before and after
// tessellation.
constexpr float kPolygonWeldSquared = 2.5e-5f;
// Matches Box2D's default limit on polygon vertices, so each tessellated piece fits in one shape.
constexpr int kMaxPieceVertices = 8;
// Paths up to this many points are mapped into a stack buffer.
constexpr size_t kStackPathPoints = 248;

// Frees the tessellator on every way out of BuildPolygonShapes.
struct TessellatorOwner
{
    TESStesselator* tess = tessNewTess();
    ~TessellatorOwner() { tessDeleteTess(tess); }
};
} // namespace

void PolygonColliderBase2D::CreateShapes(const Rigidbody2D* ignoreRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    const Polygon2D& paths = GetPaths();
    // Only the first path decides here; later paths with fewer than three points are skipped one
    // by one in BuildPolygonShapes.
    if (paths.GetPathCount() == 0 || paths.GetPath(0).size() < 3)
        return;
    Matrix4x4f toBody;
    b2Body* body = FindAttachedBody(ignoreRigidbody, toBody);
    core::vector<b2PolygonShape> pieces;
    if (BuildPolygonShapes(toBody, pieces) == 0)
    {
        SetShapeBuildFailed();
        return;
    }
    // These pointers refer into pieces, which must neither grow nor go away before CreateFixtures
    // returns.
    core::vector<const b2Shape*> shapes;
    shapes.reserve(pieces.size());
    for (const b2PolygonShape& piece : pieces)
        shapes.push_back(&piece);
    // Read before CreateFixtures and marked again afterwards, so the partial result holds whatever
    // that call records.
    const bool partial = GetShapeBuildResult() == 2;
    b2FixtureDef definition;
    CreateFixtures(definition, body, shapes.data(), static_cast<int>(shapes.size()));
    if (partial && !GetFixtures().empty())
        SetShapeBuildPartial();
}

int PolygonColliderBase2D::TransformPathPoints(const Polygon2DPath& path, const Matrix4x4f& m, Vector2f* out)
{
    int kept = 0;
    for (const Vector2f& point : path)
    {
        const float x = m.Get(0, 0) * point.x + m.Get(0, 1) * point.y + m.Get(0, 3);
        const float y = m.Get(1, 0) * point.x + m.Get(1, 1) * point.y + m.Get(1, 3);
        const float z = m.Get(2, 0) * point.x + m.Get(2, 1) * point.y + m.Get(2, 3);
        // The mapped z counts towards the range check although the output drops it.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x * x + y * y + z * z > 1e12f)
            return 0;
        // Compared with the last kept point, not the last input point, so slow runs are thinned
        // rather than lost: of x = 0, 0.003 and 0.006 the middle one goes and 0.006 stays.
        if (kept > 0)
        {
            const float dx = x - out[kept - 1].x;
            const float dy = y - out[kept - 1].y;
            if (dx * dx + dy * dy <= kPolygonWeldSquared)
                continue;
        }
        out[kept++] = Vector2f(x, y);
    }
    return kept;
}

int PolygonColliderBase2D::BuildPolygonShapes(const Matrix4x4f& colliderToBody, core::vector<b2PolygonShape>& shapes)
{
    shapes.clear();
    TessellatorOwner owner;
    if (owner.tess == nullptr)
        return 0;
    bool added = false;
    std::array<Vector2f, kStackPathPoints> stackPoints;
    core::vector<Vector2f> heapPoints;
    for (const Polygon2DPath& path : GetPaths().GetPaths())
    {
        if (path.size() <= 2)
            continue;
        Vector2f* buffer = stackPoints.data();
        if (path.size() > kStackPathPoints)
        {
            heapPoints.resize(path.size());
            buffer = heapPoints.data();
        }
        const int kept = TransformPathPoints(path, colliderToBody, buffer);
        // The tessellator copies the coordinates, so the next path can reuse the buffer. A path
        // that maps to 0 points adds nothing, and the others still build.
        tessAddContour(owner.tess, 2, buffer, sizeof(Vector2f), kept);
        added = true;
    }
    heapPoints = core::vector<Vector2f>();
    if (!added)
        return 0;

    // Under the odd rule an area covered by two paths is outside, so a small square inside a large
    // one cuts a hole.
    tessTesselate(owner.tess, TESS_WINDING_ODD, TESS_POLYGONS, kMaxPieceVertices, 2, nullptr);
    const int elementCount = tessGetElementCount(owner.tess);
    if (elementCount <= 0)
        return 0;
    const int vertexCount = tessGetVertexCount(owner.tess);
    const float* vertices = tessGetVertices(owner.tess);
    const int* elements = tessGetElements(owner.tess);
    shapes.reserve(static_cast<size_t>(elementCount));
    for (int e = 0; e < elementCount; ++e)
    {
        // Each element takes 8 slots; a piece with fewer vertices is padded with TESS_UNDEF, which
        // ends the loop below.
        const int* element = elements + static_cast<ptrdiff_t>(e) * kMaxPieceVertices;
        Vector2f points[kMaxPieceVertices];
        int count = 0;
        bool indexInRange = true;
        for (int k = 0; k < kMaxPieceVertices; ++k)
        {
            const int index = element[k];
            if (index == TESS_UNDEF)
                break;
            // An index the tessellator's own vertex list does not hold refuses the piece.
            if (index < 0 || index >= vertexCount)
            {
                indexInRange = false;
                break;
            }
            const Vector2f vertex(vertices[index * 2], vertices[index * 2 + 1]);
            if (count > 0)
            {
                const float dx = vertex.x - points[count - 1].x;
                const float dy = vertex.y - points[count - 1].y;
                if (dx * dx + dy * dy <= kPolygonWeldSquared)
                    continue;
            }
            points[count++] = vertex;
        }
        // This test must come before Set, because Box2D asserts on too few points or a degenerate
        // outline.
        if (!indexInRange || count < 3 || !IsValidPolygonShape(points, count))
        {
            SetShapeBuildPartial();
            continue;
        }
        b2Vec2 b2Points[kMaxPieceVertices];
        for (int k = 0; k < count; ++k)
            b2Points[k] = b2Vec2(points[k].x, points[k].y);
        b2PolygonShape& shape = shapes.emplace_back();
        shape.Set(b2Points, count);
        shape.m_radius = 0.01f;
    }
    return static_cast<int>(shapes.size());
}

void PolygonCollider2D::Reset()
{
    Collider2D::Reset();
    CreateRegularPolygon(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void PolygonCollider2D::ResetFromContext()
{
    // A SpriteRenderer keeps no sprite reference yet, so there is no sprite outline to trace: the object's
    // local bounds decide.
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && CalculateLocalAABBOfGameObject(*gameObject, bounds))
    {
        float radius = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // Written as a negation so that a radius that is not a number also becomes 1.
        if (!(radius > 0.0f))
            radius = 1.0f;
        // The larger extent serves both axes, keeping the pentagon regular: extents 2 and 0.5 give
        // radius 2.
        CreateRegularPolygon(5, Vector2f(radius, radius), Vector2f(bounds.m_Center.x, bounds.m_Center.y));
        return;
    }
    CreateRegularPolygon(5, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void PolygonCollider2D::CreateRegularPolygon(int n, const Vector2f& scale, const Vector2f& centre)
{
    core::vector<Vector2f> points;
    points.reserve(static_cast<size_t>(std::max(n, 0)));
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(n);
    float angle = 0.0f;
    // For n = 5 the step is 72 degrees: point 0 is straight above the centre, point 1 at (0.951,
    // 0.309) times the scale. With n at 0 or below the path is empty.
    for (int i = 0; i < n; ++i, angle += step)
        points.emplace_back(centre.x + scale.x * std::sin(angle), centre.y + scale.y * std::cos(angle));
    // Replaces all earlier paths. Only m_Poly changes; existing fixtures stay as they are.
    m_Poly.SetPathCount(1);
    m_Poly.SetPath(0, points.data(), points.size());
}
