/*
 * Turns a line's local points into world-space segments while the component is enabled, and cuts a
 * segment out when the line breaks. OnEnable fills the segment list and then registers with the
 * world of worldIndex; OnDisable undoes both in reverse. Break looks up the struck segment in that
 * list, spawns the break prefab through ObjectPool and may put two shorter pieces back. The engine
 * edge collider is built separately from the local points and takes no part in breaking.
 */
#include "Game/World/Terrain/LineCollider.h"

#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <algorithm>
#include <cstring>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// The smallest positive float.
constexpr float kSmallestFloat = 1.4e-45f;

// The motor's circle radius, read by field name (the motor's class sits above this area); 0 without one.
float MotorRadius(CircleCollider* motor)
{
    const float* radius = terraintext::FloatField(reinterpret_cast<scripthost::ManagedObject*>(motor), "radius");
    return radius != nullptr ? *radius : 0.0f;
}
} // namespace

LineSegment* LineSegment::Create(Vector3 start, Vector3 end)
{
    auto* segment = scripthost::Heap::New<LineSegment>(&scripthost::ClassOf<LineSegment>());
    segment->start = start;
    segment->end = end;
    return segment;
}

void LineSegment::DeclareScriptMembers(scripthost::ClassBuilder<LineSegment>& c)
{
    c.Field<&LineSegment::start>("start").Field<&LineSegment::end>("end");
}

void LineCollider::OnEnable()
{
    TerrainWorld* world = TerrainWorld::Get(worldIndex);
    if (world != nullptr)
    {
        // Starting from an empty list keeps a second enable from doubling the segments.
        m_Segments.clear();
        const int32_t count = points != nullptr ? points->GetLength() : 0;
        // A line of n points has n - 1 segments, so 4 points reserve 3. With no points the count
        // would be -1, which the cast would turn into a huge size, hence the floor of 0.
        m_Segments.reserve(static_cast<size_t>(std::max(0, count - 1)));
        // Set even when there are no points, so GetSegments gives an empty list for an active line
        // and null only for an inactive one.
        m_HasSegments = true;
        if (count > 0)
        {
            ZorvaEngine::Transform* transform = get_transform();
            Vector3 previous = transform->TransformPoint((*points)[0]);
            for (int32_t i = 1; i < count; ++i)
            {
                const Vector3 current = transform->TransformPoint((*points)[i]);
                m_Segments.push_back(LineSegment::Create(previous, current));
                // Each end is reused as the next start, so neighbouring segments meet at exactly
                // the same coordinates.
                previous = current;
            }
        }
        // Registered only once the list is complete, so the world never receives a half-built
        // line.
        world->RegisterLineCollider(this);
    }
    BuildEdgeCollider();
}

void LineCollider::OnDisable()
{
    if (TerrainWorld* world = TerrainWorld::Get(worldIndex))
        world->UnregisterLineCollider(this);
    m_Segments.clear();
    m_HasSegments = false;
}

void LineCollider::BuildEdgeCollider()
{
    if (!buildEdgeCollider)
        return;
    // An edge collider already on the object is reused; one is added only when none is live.
    auto* edge = GetComponent<ZorvaEngine::EdgeCollider2D>();
    if (!IsLive(edge))
        edge = get_gameObject()->AddComponent<ZorvaEngine::EdgeCollider2D>();
    if (!IsLive(edge))
        return;
    const int32_t count = points != nullptr ? points->GetLength() : 0;
    auto* local = terraintext::NewArray<Vector2>(count);
    // The points stay in local space here, unlike the segments, and lose their z.
    for (int32_t i = 0; i < count; ++i)
        (*local)[i] = Vector2((*points)[i].x, (*points)[i].y);
    edge->set_points(local);
}

void LineCollider::Break(ContactInfo contact, CircleCollider* motor)
{
    if (!IsLive(breakPrefab) || !m_HasSegments)
        return;
    LineSegment* seg = contact.segment;
    // The pointer is only compared here, not followed, so a contact that names a segment already
    // removed from this line ends at the next test.
    auto found = std::find(m_Segments.begin(), m_Segments.end(), seg);
    if (seg == nullptr || found == m_Segments.end())
        return;
    Vector3 dir = seg->end - seg->start;
    const float length = dir.get_magnitude();
    dir = dir / length;
    // The contact stores the circle's centre, so stepping back along the normal by the radius
    // gives the touched spot: centre (5, 1), normal (0, 1) and radius 1 give (5, 0).
    const Vector3 touching = contact.point - contact.normal * MotorRadius(motor);
    // Distance along the segment, held at least one breakGap from both ends. With length 10 and
    // gap 1, a hit at 0.4 moves to 1 and a hit at 5 stays.
    const float t = Mathf::Clamp(Vector3::Distance(touching, seg->start), breakGap, length - breakGap);
    const Vector3 p = seg->start + dir * t;
    // The direction turned a quarter left, so (1, 0) gives (0, 1); the prefab stands upright on
    // the line's solid side.
    const Vector3 up(-dir.y, dir.x, 0.0f);
    ObjectPool::Spawn(breakPrefab, p, ZorvaEngine::Quaternion::LookRotation(Vector3(0.0f, 0.0f, 1.0f), up));
    // Erased before the pieces are added, because push_back may reallocate and invalidate the
    // iterator. The segment object itself is still read below; erasing drops only the list's
    // pointer.
    m_Segments.erase(found);
    if (splitOnBreak)
    {
        // The strict comparison avoids a piece of no length. For length 10, gap 1 and t = 5 the
        // pieces run from 0 to 4 and from 6 to 10; at t = 1 only the one from 2 to 10 is added.
        if (t > breakGap + kSmallestFloat)
            m_Segments.push_back(LineSegment::Create(seg->start, p - dir * breakGap));
        if (t < length - breakGap - kSmallestFloat)
            m_Segments.push_back(LineSegment::Create(p + dir * breakGap, seg->end));
    }
    // Raised last, so handlers find the segment list already changed.
    if (onBreak.HasHandlers())
        onBreak.Raise(contact, motor);
}

void LineCollider::NotifyContact(ContactInfo contact, CircleCollider* motor)
{
    if (onContact.HasHandlers())
        onContact.Raise(contact, motor);
}

void LineCollider::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The list is a plain vector outside the declared script fields, so its segments are marked by
    // hand to keep them from being collected.
    for (LineSegment* segment : m_Segments)
        tracer.Mark(segment);
}

void LineCollider::DeclareScriptMembers(scripthost::ClassBuilder<LineCollider>& c)
{
    using L = LineCollider;
    c.Field<&L::label>("label")
        .Field<&L::points>("points")
        .Field<&L::breakPrefab>("breakPrefab")
        .Field<&L::worldIndex>("worldIndex")
        .Field<&L::surfaceType>("surfaceType")
        .Field<&L::layerMask>("layerMask")
        .Field<&L::collideWithEndPoints>("collideWithEndPoints")
        .Field<&L::restitutionBonus>("restitutionBonus")
        .Field<&L::frictionBonus>("frictionBonus")
        .Field<&L::minSpeed>("minSpeed")
        .Field<&L::breakSpeed>("breakSpeed")
        .Field<&L::breakGap>("breakGap")
        .Field<&L::splitOnBreak>("splitOnBreak")
        .Field<&L::isGround>("isGround")
        .Field<&L::buildEdgeCollider>("buildEdgeCollider")
        .Method<&L::OnEnable>("OnEnable")
        .Method<&L::OnDisable>("OnDisable")
        .Method<&L::BuildEdgeCollider>("BuildEdgeCollider");
}

void DeclareLineColliderScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<SurfaceType>("", "SurfaceType", scripthost::GetEnumClass());
    m.Class<LineSegment>();
    m.Class<LineCollider>();
}
