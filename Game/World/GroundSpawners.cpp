/*
 * Places objects along the ground by sampling a TerrainWorld that is looked up by layer number at
 * each use. The two spawners work every update: they drop what the player has left behind, then
 * carry a persistent nextX forward and fill free slots until the capacity or the lead distance is
 * reached. Their vectors are sized in Awake, and the first count slots are the ones in use.
 * GroundChain instead gathers points over as many updates as the ground needs, builds its links
 * once, and starts over when it is enabled again.
 */
#include "Game/World/GroundSpawners.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Player/Player.h"
#include "Game/World/Pickups.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

using flowtext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// Dereferences Player::current without a test, so callers check that it is live first.
Vector3 PlayerPosition()
{
    return Player::current->get_transform()->get_position();
}
} // namespace

// ---- CollectableTrailSpawner --------------------------------------------------------------------------------

void CollectableTrailSpawner::Awake()
{
    // The list is sized once, and a negative capacity gives an empty one. Raising capacity later
    // does not enlarge it, which is why the fill loop in Update also tests items.size().
    items.assign(static_cast<size_t>(std::max(0, capacity)), nullptr);
}

void CollectableTrailSpawner::Update()
{
    if (!IsLive(Player::current))
        return;
    const Vector3 player = PlayerPosition();
    for (int32_t i = 0; i < count; ++i)
    {
        Collectable* item = items[static_cast<size_t>(i)];
        // Liveness is tested first because a dead item has no position to ask for. The limit
        // itself still counts as near: with keepBehind 50 and the player at x 200, an item at 150
        // is within it and one at 149 is not.
        if (IsLive(item) && player.x - item->get_transform()->get_position().x <= keepBehind)
            continue;
        if (IsLive(item))
            ZorvaEngine::Object::Destroy(item->get_gameObject());
        // The last used entry fills the hole, so the used slots stay contiguous at the front. The
        // order of the items is not kept.
        --count;
        items[static_cast<size_t>(i)] = items[static_cast<size_t>(count)];
        items[static_cast<size_t>(count)] = nullptr;
    }
    // When the player has outrun the trail, it resumes leadStart ahead instead of filling the
    // ground already passed. With the player at 500 and nextX at 300 it becomes 520, and the first
    // step is added to that.
    nextX = std::max(nextX, player.x + leadStart);
    const float yMin = player.y + minRise;
    const float yMax = player.y + maxRise;
    TerrainWorld* world = TerrainWorld::Get(worldLayer);
    while (count < capacity && static_cast<size_t>(count) < items.size())
    {
        const float r = ZorvaEngine::Random::get_value();
        nextX += r <= shortStepChance ? shortStep : ZorvaEngine::Random::Range(minStep, maxStep);
        // minRise and maxRise serve twice, as the range of one height step and as the window about
        // the player's height. minRise must not exceed maxRise, or std::clamp is undefined. With
        // the player at height 100 and the default values, a nextY of 0 is pulled up to 90.
        nextY = std::clamp(nextY + ZorvaEngine::Random::Range(minRise, maxRise), yMin, yMax);
        // With a terrain world the random height is replaced by a fixed height over the sampled
        // ground, so it only counts when the layer has no world.
        if (world != nullptr)
        {
            float ground = 0.0f;
            if (!world->SampleGround(nextX, ground))
                return;
            nextY = ground + heightAboveGround;
        }
        // The result is null when the prefab is not live or the copy is not a Collectable. The
        // slot is counted all the same, and the removal loop treats it as a dead item.
        auto* copy = IsLive(prefab) ? dynamic_cast<Collectable*>(ZorvaEngine::Object::Instantiate(
                                          prefab, Vector3(nextX, nextY, 0.0f), Quaternion::get_identity()))
                                    : nullptr;
        items[static_cast<size_t>(count)] = copy;
        ++count;
        // The reach is tested after placing, so the last item can land beyond leadAhead: from 48
        // ahead, a step of 15 puts it at 63.
        if (nextX - player.x >= leadAhead)
            return;
    }
}

void CollectableTrailSpawner::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // items is not among the declared script fields, so the references it holds are reported to
    // the tracer here.
    for (Collectable* item : items)
        tracer.Mark(item);
}

void CollectableTrailSpawner::DeclareScriptMembers(scripthost::ClassBuilder<CollectableTrailSpawner>& c)
{
    using T = CollectableTrailSpawner;
    c.Field<&T::prefab>("prefab")
        .Field<&T::capacity>("capacity")
        .Field<&T::keepBehind>("keepBehind")
        .Field<&T::leadStart>("leadStart")
        .Field<&T::leadAhead>("leadAhead")
        .Field<&T::shortStepChance>("shortStepChance")
        .Field<&T::shortStep>("shortStep")
        .Field<&T::minStep>("minStep")
        .Field<&T::maxStep>("maxStep")
        .Field<&T::minRise>("minRise")
        .Field<&T::maxRise>("maxRise")
        .Field<&T::worldLayer>("worldLayer")
        .Field<&T::heightAboveGround>("heightAboveGround")
        .Method<&T::Awake>("Awake")
        .Method<&T::Update>("Update");
}

// ---- SlopeObjectSpawner ----------------------------------------------------------------------------------------

void SlopeObjectSpawner::Awake()
{
    spawned.assign(static_cast<size_t>(std::max(0, capacity)), nullptr);
}

void SlopeObjectSpawner::Update()
{
    if (!IsLive(Player::current))
        return;
    const float px = PlayerPosition().x;
    for (int32_t i = 0; i < count;)
    {
        ZorvaEngine::GameObject* object = spawned[static_cast<size_t>(i)];
        const bool gone = !IsLive(object);
        if (!gone && !(px - object->get_transform()->get_position().x > despawnBehind))
        {
            ++i;
            continue;
        }
        if (!gone)
            ObjectPool::Despawn(object);
        // i is not advanced after a removal, so the entry moved in from the end is tested in the
        // same pass.
        --count;
        spawned[static_cast<size_t>(i)] = spawned[static_cast<size_t>(count)];
        spawned[static_cast<size_t>(count)] = nullptr;
    }
    TerrainWorld* world = TerrainWorld::Get(worldLayer);
    if (world == nullptr)
        return;
    const float lo = px + leadMin;
    const float hi = px + leadMax;
    const int32_t choices = prefabs != nullptr ? prefabs->GetLength() : 0;
    while (count < capacity && static_cast<size_t>(count) < spawned.size())
    {
        // The clamp to lo brings the search back in front of a player who has overtaken nextX. The
        // clamp to hi marks the end of the window: with the player at 0 and nextX at 80, a step of
        // 20 or more gives 100, and the update stops with nextX still at 80, to draw a new step
        // next time.
        const float x = std::clamp(nextX + ZorvaEngine::Random::Range(minStep, maxStep), lo, hi);
        if (x >= hi)
            return;
        float ground = 0.0f;
        Vector3 normal;
        if (world->SampleGroundContact(x, ground, normal, false) && choices > 0)
        {
            // Vector3::Angle is unsigned, so the sign is taken from the normal's x. A normal
            // leaning towards +x, where the ground falls in that direction, gives a positive
            // angle. With the default window of 30 to 90, a 45 degree descent is accepted and a 45
            // degree climb, at -45, is refused.
            float angle = Vector3::Angle(Vector3(0.0f, 1.0f, 0.0f), normal);
            if (Vector3::Dot(normal, Vector3(1.0f, 0.0f, 0.0f)) < 0.0f)
                angle = -angle;
            if (minSlopeAngle < angle && angle <= maxSlopeAngle)
            {
                const Vector3 position(x, ground + heightOffset, world->get_transform()->get_position().z);
                const Quaternion rotation = alignToGround ? Quaternion::LookRotation(Vector3(0.0f, 0.0f, 1.0f), normal)
                                                          : Quaternion::get_identity();
                spawned[static_cast<size_t>(count)] =
                    ObjectPool::Spawn((*prefabs)[ZorvaEngine::Random::Range(0, choices)], position, rotation);
                ++count;
            }
        }
        // Moves on whether or not something was placed. Where no spot qualifies, count stands
        // still and only the growing x ends the loop, so the steps have to be positive.
        nextX = x;
    }
}

void SlopeObjectSpawner::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (ZorvaEngine::GameObject* object : spawned)
        tracer.Mark(object);
}

void SlopeObjectSpawner::DeclareScriptMembers(scripthost::ClassBuilder<SlopeObjectSpawner>& c)
{
    using T = SlopeObjectSpawner;
    c.Field<&T::prefabs>("prefabs")
        .Field<&T::worldLayer>("worldLayer")
        .Field<&T::capacity>("capacity")
        .Field<&T::despawnBehind>("despawnBehind")
        .Field<&T::leadMin>("leadMin")
        .Field<&T::leadMax>("leadMax")
        .Field<&T::minStep>("minStep")
        .Field<&T::maxStep>("maxStep")
        .Field<&T::minSlopeAngle>("minSlopeAngle")
        .Field<&T::maxSlopeAngle>("maxSlopeAngle")
        .Field<&T::alignToGround>("alignToGround")
        .Field<&T::heightOffset>("heightOffset")
        .Method<&T::Awake>("Awake")
        .Method<&T::Update>("Update");
}

// ---- GroundChain ----------------------------------------------------------------------------------------------

void GroundChain::Awake()
{
    // One more than maxPoints, so points[0] exists even when maxPoints is zero or negative;
    // BuildChain reads it unconditionally.
    points.assign(static_cast<size_t>(std::max(0, maxPoints) + 1), Vector3());
}

void GroundChain::OnEnable()
{
    // Old points are not erased. Resetting pointCount is enough, since readers stop at it, and
    // clearing built lets Update sample again from the present position.
    cursor = get_transform()->get_position();
    pointCount = 0;
    pointLimit = maxPoints;
    built = false;
    boundsMin = Vector2(FLT_MAX, FLT_MAX);
    boundsMax = Vector2(-FLT_MAX, -FLT_MAX);
    if (TerrainWorld* world = TerrainWorld::Get(worldLayer))
        world->RegisterLayerObject(this);
}

void GroundChain::OnDisable()
{
    if (TerrainWorld* world = TerrainWorld::Get(worldLayer))
        world->UnregisterLayerObject(this);
    for (Link& link : links)
        if (IsLive(link.piece))
            ObjectPool::Despawn(link.piece);
    links.clear();
}

void GroundChain::Update()
{
    TerrainWorld* world = TerrainWorld::Get(worldLayer);
    if (built || world == nullptr)
        return;
    float h = 0.0f;
    Vector3 n;
    // cursor and pointCount outlive the call, so when a sample fails the walk stops here and the
    // next update retries the same x.
    while (world->SampleGroundContact(cursor.x, h, n, false))
    {
        // A slope that is too steep ends the chain at this very point: the limit becomes its
        // index, and the increment below then exceeds it. The steep point itself is still stored.
        if (std::fabs(Vector3::Angle(Vector3(0.0f, 1.0f, 0.0f), n)) > maxSlopeAngle)
            pointLimit = pointCount;
        // Dividing by n.y turns a distance measured at right angles to the slope into a vertical
        // one. With lift 10 and n.y 0.8 the point rises 12.5, which is 10 away from the slope's
        // plane.
        cursor.y = h + (n.y != 0.0f ? lift / n.y : lift);
        boundsMin = Vector2(std::min(boundsMin.x, cursor.x), std::min(boundsMin.y, cursor.y));
        boundsMax = Vector2(std::max(boundsMax.x, cursor.x), std::max(boundsMax.y, cursor.y));
        if (static_cast<size_t>(pointCount) < points.size())
            points[static_cast<size_t>(pointCount)] = cursor;
        ++pointCount;
        if (pointCount > pointLimit || static_cast<size_t>(pointCount) >= points.size())
        {
            BuildChain();
            return;
        }
        cursor.x += step;
    }
}

// Walks the samples and sets links kLinkLength apart. On flat ground with samples at 0, 1, 2 and
// so on, those up to 4 only turn the first link; the sample at 5 is too far, so a second link
// starts at 4, and the sample at 9 starts a third at 8.
void GroundChain::BuildChain()
{
    std::vector<Link> made;
    made.push_back({nullptr, points[0], Vector3(1.0f, 0.0f, 0.0f)});
    const int32_t count = std::min(pointCount, static_cast<int32_t>(points.size()));
    for (int32_t i = 1; i < count; ++i)
    {
        Link& k = made.back();
        const Vector3 d = points[static_cast<size_t>(i)] - k.position;
        const float m = d.get_magnitude();
        if (m <= kLinkLength)
        {
            if (m > 0.0f)
                k.direction = d / m;
            continue;
        }
        const Vector3 p = Vector3::Lerp(k.position, points[static_cast<size_t>(i)], kLinkLength / m);
        k.direction = (p - k.position) / kLinkLength;
        // push_back may reallocate made and leave k dangling, so k is taken anew in each round.
        // The new link inherits this direction until a later sample turns it.
        const Vector3 direction = k.direction;
        made.push_back({nullptr, p, direction});
    }
    ZorvaEngine::Debug::Log("GroundChain: " + std::to_string(made.size()) + " links");

    const int32_t kinds = prefabs != nullptr ? prefabs->GetLength() : 0;
    std::vector<ZorvaEngine::GameObject*> pieces;
    if (kinds == 0)
    {
        // No piece prefab: the chain stays without pieces.
        if (!m_ReportedNoPrefabs)
            ZorvaEngine::Debug::LogWarning("GroundChain: no piece prefabs, the chain has no pieces");
        m_ReportedNoPrefabs = true;
    }
    else
    {
        // Each kind gets an equal share and random kinds fill the remainder: 11 links and 3 kinds
        // give 3 of each plus 2 random ones. With fewer links than kinds, all are random.
        const int32_t n = static_cast<int32_t>(made.size());
        for (int32_t k = 0; k < kinds; ++k)
            for (int32_t j = 0; j < n / kinds; ++j)
                pieces.push_back(HierarchyUtils::InstantiateAttached((*prefabs)[k], get_transform(), true, true));
        while (static_cast<int32_t>(pieces.size()) < n)
            pieces.push_back(HierarchyUtils::InstantiateAttached((*prefabs)[ZorvaEngine::Random::Range(0, kinds)],
                                                                 get_transform(), true, true));
        for (Link& link : made)
        {
            // Drawing without replacement shuffles the kinds along the chain. There are as many
            // pieces as links, so the list is not empty at any draw.
            const int32_t at = ZorvaEngine::Random::Range(0, static_cast<int32_t>(pieces.size()));
            link.piece = pieces[static_cast<size_t>(at)];
            if (IsLive(link.piece))
            {
                link.piece->get_transform()->set_position(link.position);
                // Turns the piece's local y axis along the link.
                link.piece->get_transform()->set_rotation(
                    Quaternion::FromToRotation(Vector3(0.0f, 1.0f, 0.0f), link.direction));
            }
            pieces.erase(pieces.begin() + at);
        }
    }
    links = std::move(made);
    // Set even when there are no prefabs, so Update does not sample and build again until the next
    // enable.
    built = true;
}

void GroundChain::OnDrawGizmos()
{
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    for (int32_t i = 1; i < pointCount && static_cast<size_t>(i) < points.size(); ++i)
        ZorvaEngine::Gizmos::DrawLine(points[static_cast<size_t>(i - 1)], points[static_cast<size_t>(i)]);
}

void GroundChain::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (const Link& link : links)
        tracer.Mark(link.piece);
}

void GroundChain::DeclareScriptMembers(scripthost::ClassBuilder<GroundChain>& c)
{
    using T = GroundChain;
    c.Field<&T::prefabs>("prefabs")
        .Field<&T::worldLayer>("worldLayer")
        .Field<&T::step>("step")
        .Field<&T::maxPoints>("maxPoints")
        .Field<&T::lift>("lift")
        .Field<&T::maxSlopeAngle>("maxSlopeAngle")
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::Update>("Update")
        .Method<&T::OnDrawGizmos>("OnDrawGizmos");
}

void DeclareGroundSpawnerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<CollectableTrailSpawner>();
    m.Class<SlopeObjectSpawner>();
    m.Class<GroundChain>();
}
