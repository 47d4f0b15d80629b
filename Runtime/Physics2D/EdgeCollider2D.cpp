/*
 * Holds the polyline and turns it into Box2D chain fixtures. CreateShapes maps the points into the
 * attached body's space, drops near-duplicates and passes a forward and a backward chain to
 * CreateFixtures. SetPoints replaces the points and triggers that rebuild; ResetFromContext fits a
 * horizontal segment to the object's bounds through it.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"

#include <vector>

ZORVA_DEFINE_OBJECT_TRANSFERS(EdgeCollider2D)

void EdgeCollider2D::Reset()
{
    Collider2D::Reset();
    m_Points.clear();
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

void EdgeCollider2D::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !CalculateLocalAABBOfGameObject(*gameObject, bounds))
        return;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    if (e.x < 5.025e-5f)
    {
        Reset();
        return;
    }
    // A horizontal line through the middle of the bounds: centre x 2 with extent 0.5 gives x from
    // 1.5 to 2.5.
    const Vector2f points[2] = {Vector2f(c.x - e.x, c.y), Vector2f(c.x + e.x, c.y)};
    SetPoints(points, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, unsigned count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateFixtures(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateShapes(const Rigidbody2D* ignoreRigidbody)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (m_Points.size() < 2)
    {
        SetShapeBuildFailed();
        return;
    }
    Matrix4x4f toBody;
    b2Body* body = FindAttachedBody(ignoreRigidbody, toBody);
    std::vector<b2Vec2> mapped;
    mapped.reserve(m_Points.size());
    for (const Vector2f& point : m_Points)
    {
        const b2Vec2 p = MapPoint(toBody, point);
        // Box2D asserts on chains with non-finite vertices.
        if (!physics2d::IsFinite(p))
        {
            SetShapeBuildFailed();
            return;
        }
        // Box2D asserts on chain vertices that nearly coincide. The limit is a squared distance,
        // so points within about 0.0071 of the last kept one are dropped. With x at 0, 0.004 and
        // 0.008, the second goes and the third stays, because it is measured from 0.
        if (!mapped.empty() && b2DistanceSquared(p, mapped.back()) <= 5.025e-5f)
            continue;
        mapped.push_back(p);
    }
    // Enough input points can still collapse to one here, for instance when they all coincide.
    if (mapped.size() < 2)
    {
        SetShapeBuildFailed();
        return;
    }
    b2ChainShape forward;
    b2ChainShape backward;
    physics2d::World::MakeTwoSidedChain(mapped.data(), static_cast<int>(mapped.size()), forward, backward);
    forward.m_radius = 0.01f;
    backward.m_radius = 0.01f;
    const b2Shape* shapes[2] = {&forward, &backward};
    b2FixtureDef definition;
    CreateFixtures(definition, body, shapes, 2);
}
