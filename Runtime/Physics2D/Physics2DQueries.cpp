/*
 * Answers the manager's point, ray and 3D-ray queries by letting Box2D find fixtures and reducing
 * them to colliders. Both Box2D callbacks filter through one shared check, so triggers, layers and
 * depth count the same way in each query. The queries build on one another: the 3D ray runs a 2D
 * ray cast for its candidates, and the ray cast runs a point query for the colliders around its
 * start. Since Box2D has no z, depth is read from each collider's Transform.
 */
#include "Runtime/Physics2D/Physics2DQueries.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A range of (5, 2) becomes (2, 5), and swapping equal bounds changes nothing. GetRayIntersection
// relies on the swap, as it passes origin and end z in whichever order the ray runs.
void NormalizeDepthRange(float& minDepth, float& maxDepth)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (minDepth == -std::numeric_limits<float>::infinity())
        minDepth = -kLargest;
    if (maxDepth == std::numeric_limits<float>::infinity())
        maxDepth = kLargest;
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

// Needs a collider with a game object and a Transform. AcceptedCollider checks both before calling
// it, so the sorts over accepted colliders can use it unchecked.
float ColliderDepth(const Collider2D& collider)
{
    return collider.GetGameObject().GetTransformPtr()->GetPosition().z;
}

// The checks both callbacks make of a reported fixture: triggers only when ray casts hit them, an owning
// collider on a game object, its layer in the mask and its z within the depth range.
Collider2D* AcceptedCollider(b2Fixture* fixture, uint32_t layerMask, float minDepth, float maxDepth)
{
    if (fixture->IsSensor())
    {
        // Without a settings object, triggers are not reported.
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (settings == nullptr || !settings->m_RaycastsHitTriggers)
            return nullptr;
    }
    Collider2D* collider = ColliderOfFixture(fixture);
    if (collider == nullptr)
        return nullptr;
    GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetTransformPtr() == nullptr)
        return nullptr;
    // Masking with 31 keeps the shift within the 32 bits of the mask. Layer 8 tests bit 0x100, and
    // a mask of -1 accepts every layer.
    if ((layerMask & (1u << (gameObject->GetLayer() & 31u))) == 0)
        return nullptr;
    const float z = ColliderDepth(*collider);
    // Both bounds are included. The negated form also turns away a NaN depth, for which each
    // comparison is false.
    if (!(z >= minDepth && z <= maxDepth))
        return nullptr;
    return collider;
}

// Box2D ray-cast callback of one Raycast: every accepted collider once, with its nearest hit.
class Raycast2DQuery : public b2RayCastCallback
{
  public:
    Raycast2DQuery(uint32_t layerMask, float minDepth, float maxDepth, const Vector2f& start, const Vector2f& end,
                   core::vector<RaycastHit2D>& hits)
        : m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Start(start), m_End(end), m_Hits(hits)
    {
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        // A rejected fixture returns 1, which tells Box2D to carry on with the full ray, so it
        // hides nothing behind it.
        Collider2D* collider = AcceptedCollider(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
        if (collider == nullptr)
            return 1.0f;
        RaycastHit2D hit;
        // A ray has no width, so the centroid is the contact point itself.
        hit.centroid = hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.fraction = fraction;
        hit.distance = fraction > 0.0f ? Magnitude(hit.point - m_Start) : 0.0f;
        hit.collider = collider;
        // One collider can report several fixtures, and the list may already hold colliders found
        // around the start. Those have fraction 0, which no later hit can undercut, so they stay
        // as they are.
        for (RaycastHit2D& known : m_Hits)
            if (known.collider == collider)
            {
                if (fraction < known.fraction)
                    known = hit;
                return 1.0f;
            }
        m_Hits.push_back(hit);
        // Never clip: every collider along the ray is wanted.
        return 1.0f;
    }

  private:
    uint32_t m_LayerMask;
    float m_MinDepth;
    float m_MaxDepth;
    Vector2f m_Start;
    Vector2f m_End;
    core::vector<RaycastHit2D>& m_Hits;
};

// Box2D broad-phase callback of one OverlapPoint: every accepted collider whose shape holds the point.
class OverlapPointQuery2D : public b2QueryCallback
{
  public:
    OverlapPointQuery2D(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth,
                        core::vector<Collider2D*>& colliders)
        : m_Point(point), m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Colliders(colliders)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = AcceptedCollider(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
        // Looking for duplicates first spares the shape test for further fixtures of a collider
        // already found. Returning true keeps the query going.
        if (collider == nullptr || std::find(m_Colliders.begin(), m_Colliders.end(), collider) != m_Colliders.end())
            return true;
        // The broad phase compares bounding boxes only, so the exact shape has to be tested here.
        if (fixture->TestPoint(b2Vec2(m_Point.x, m_Point.y)))
            m_Colliders.push_back(collider);
        return true;
    }

  private:
    Vector2f m_Point;
    uint32_t m_LayerMask;
    float m_MinDepth;
    float m_MaxDepth;
    core::vector<Collider2D*>& m_Colliders;
};
} // namespace

int Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                   core::vector<Collider2D*>& results)
{
    NormalizeDepthRange(minDepth, maxDepth);
    // Cleared before the world check, so a caller's old results do not survive a query made
    // without a world.
    results.clear();
    physics2d::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return 0;
    OverlapPointQuery2D query(point, static_cast<uint32_t>(layerMask), minDepth, maxDepth, results);
    b2AABB box;
    box.lowerBound = box.upperBound = b2Vec2(point.x, point.y);
    world->GetB2World().QueryAABB(&query, box);
    // The stable sort leaves colliders of equal z in the order Box2D reported them.
    std::stable_sort(results.begin(), results.end(),
                     [](const Collider2D* a, const Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
    return static_cast<int>(results.size());
}

int Physics2DManager::Raycast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                              core::vector<RaycastHit2D>& results)
{
    NormalizeDepthRange(minDepth, maxDepth);
    results.clear();
    physics2d::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return 0;

    // Points from the end back to the start, giving start hits a normal against the ray. From (0,
    // 0) to (3, 4) the squared length is 25 and the normal (-0.6, -0.8).
    const Vector2f back = start - end;
    const float squaredLength = SqrMagnitude(back);
    // The limit applies to the square, so rays up to 2^-23 long count as points. They are not
    // cast, but colliders holding the start are still reported.
    const bool tooShort = squaredLength <= std::ldexp(1.0f, -46);
    const Vector2f normal = tooShort ? Vector2f(0.0f, 0.0f) : back / std::sqrt(squaredLength);

    core::vector<Collider2D*> holding;
    OverlapPoint(start, layerMask, minDepth, maxDepth, holding);
    for (Collider2D* collider : holding)
    {
        RaycastHit2D hit;
        hit.centroid = hit.point = start;
        hit.normal = normal;
        hit.collider = collider;
        results.push_back(hit);
    }

    // The square of a very long ray can overflow to infinity; such a ray, or one with NaN
    // coordinates, is not cast.
    if (!tooShort && std::isfinite(squaredLength))
    {
        Raycast2DQuery query(static_cast<uint32_t>(layerMask), minDepth, maxDepth, start, end, results);
        world->GetB2World().RayCast(&query, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
    }
    // Stability keeps the start hits, all at fraction 0, in the z order OverlapPoint gave them.
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    return static_cast<int>(results.size());
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                         int layerMask, RaycastHit2D* results, int capacity)
{
    if (capacity <= 0 || results == nullptr)
        return 0;
    const float length = Magnitude(direction);
    // A zero direction gives a zero unit vector, so the end equals the origin and the depth check
    // below returns 0.
    const Vector3f unit = length > 0.0f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    const bool infinite = std::isinf(distance);
    // An infinite ray is cut to 100000 units, since the end point has to be finite.
    const float d = infinite ? 100000.0f : distance;
    const Vector3f end = origin + unit * d;
    // A ray that stays at one depth crosses no collider plane. The negated test also catches NaN.
    if (!(std::fabs(origin.z - end.z) >= 1e-6f))
        return 0;

    core::vector<RaycastHit2D> candidates;
    // The ray flattened onto x and y gives the candidates. One running straight along z flattens
    // to a point, which leaves the colliders holding that point.
    Raycast(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), layerMask, origin.z, end.z, candidates);
    const bool towardsPositiveZ = end.z > origin.z;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [towardsPositiveZ](const RaycastHit2D& a, const RaycastHit2D& b)
                     {
                         const float za = ColliderDepth(*a.collider);
                         const float zb = ColliderDepth(*b.collider);
                         return towardsPositiveZ ? za < zb : za > zb;
                     });

    int written = 0;
    for (RaycastHit2D& hit : candidates)
    {
        if (written == capacity)
            break;
        // Guards the division below. A long, nearly flat ray can pass the earlier depth check and
        // still get here: a unit z of 5e-7 over 100 units covers 5e-5.
        if (std::fabs(unit.z) < 1e-6f)
            break;
        // Distance along the ray to the collider's plane: from z -10 with unit z 1, a collider at
        // z 0 gives t = 10, which is fraction 0.5 of a 20-unit ray.
        const float t = (ColliderDepth(*hit.collider) - origin.z) / unit.z;
        // A collider in the origin's own plane gives t = 0 and is passed over.
        if (!(t > 0.0f))
            continue;
        const Vector2f p(origin.x + unit.x * t, origin.y + unit.y * t);
        // Being crossed by the flattened ray is not enough; the collider must hold the very point
        // where the ray meets its plane.
        if (!hit.collider->OverlapPoint(p))
            continue;
        hit.point = p;
        hit.distance = hit.fraction = infinite ? t : t / d;
        results[written++] = hit;
    }
    return written;
}
