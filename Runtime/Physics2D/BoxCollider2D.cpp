#include "Runtime/Physics2D/BoxCollider2D.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"

#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(BoxCollider2D)

namespace
{
// The hull of the points after welding those closer than weldSquared, and whether its edges and area pass.
// The area is summed from the hull's first vertex, as Box2D's centroid does (its own assertion), and from the
// origin; a far-off sliver can pass one sum by round-off and fail the other.
bool HullPasses(const Vector2f* points, int count, float weldSquared)
{
    constexpr int kMaxVertices = 8;
    Vector2f kept[kMaxVertices];
    int keptCount = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < keptCount; ++j)
        {
            const float dx = points[i].x - kept[j].x;
            const float dy = points[i].y - kept[j].y;
            if (dx * dx + dy * dy < weldSquared)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;

    // Gift wrapping from the point of greatest x (ties: smaller y).
    int start = 0;
    for (int i = 1; i < keptCount; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[kMaxVertices + 1];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        if (hullCount >= kMaxVertices)
            return false;
        hull[hullCount++] = current;
        int candidate = current == 0 ? 1 : 0;
        for (int j = 0; j < keptCount; ++j)
        {
            if (j == current || j == candidate)
                continue;
            const float rx = kept[candidate].x - kept[current].x;
            const float ry = kept[candidate].y - kept[current].y;
            const float vx = kept[j].x - kept[current].x;
            const float vy = kept[j].y - kept[current].y;
            const float c = rx * vy - ry * vx;
            if (c < 0.0f || (c == 0.0f && vx * vx + vy * vy > rx * rx + ry * ry))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;

    float area = 0.0f;
    float areaFromFirst = 0.0f;
    const Vector2f& first = kept[hull[0]];
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        if (!(ex * ex + ey * ey > 1.4210855e-14f))
            return false;
        area += a.x * b.y - a.y * b.x;
        const float ax = a.x - first.x, ay = a.y - first.y;
        const float bx = b.x - first.x, by = b.y - first.y;
        areaFromFirst += 0.5f * (ax * by - ay * bx);
    }
    area *= 0.5f;
    return std::isfinite(area) && area > 1.1920929e-7f && std::isfinite(areaFromFirst) && areaFromFirst > 1.1920929e-7f;
}
} // namespace

bool IsValidPolygonShape(const Vector2f* points, int count)
{
    constexpr int kMaxVertices = 8;
    if (count < 3 || count > kMaxVertices)
        return false;
    // Our own welding of points within 0.05 of each other, and then Box2D's polygon set operation's, which
    // welds only within half its linear slop (0.0025) and builds its hull from what is left.
    return HullPasses(points, count, 0.0025f) && HullPasses(points, count, 0.0025f * 0.0025f);
}

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
    {
        m_Size.x = m_Size.x <= 1e-4f ? 1e-4f : m_Size.x;
        m_Size.y = m_Size.y <= 1e-4f ? 1e-4f : m_Size.y;
    }
    if (!std::isfinite(m_Center.x) || !std::isfinite(m_Center.y))
        m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !CalculateLocalAABBOfGameObject(*gameObject, bounds))
    {
        Reset();
        return;
    }
    m_Size = Vector2f(2.0f * bounds.m_Extent.x, 2.0f * bounds.m_Extent.y);
    m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
}

void BoxCollider2D::CreateShapes(const Rigidbody2D* ignoreRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    Matrix4x4f toBody;
    b2Body* body = FindAttachedBody(ignoreRigidbody, toBody);
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    const Vector2f& c = m_Center;
    const Vector2f local[4] = {Vector2f(c.x - h.x, c.y - h.y), Vector2f(c.x + h.x, c.y - h.y),
                               Vector2f(c.x + h.x, c.y + h.y), Vector2f(c.x - h.x, c.y + h.y)};
    Vector2f mapped[4];
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i)
    {
        vertices[i] = MapPoint(toBody, local[i]);
        mapped[i] = Vector2f(vertices[i].x, vertices[i].y);
    }
    // A corner that maps to a non-finite value builds nothing (Box2D would assert or corrupt its tree).
    bool finite = true;
    for (const b2Vec2& vertex : vertices)
        finite = finite && physics2d::IsFinite(vertex);
    if (!finite || !IsValidPolygonShape(mapped, 4))
    {
        SetShapeBuildFailed();
        return;
    }
    b2PolygonShape shape;
    shape.Set(vertices, 4);
    shape.m_radius = 0.01f;
    b2FixtureDef definition;
    definition.shape = &shape;
    CreateFixtures(definition, body);
}
