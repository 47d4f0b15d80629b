/*
 * Tests each update whether a player overlaps a hazard's area and passes the contact on. Circles
 * go through the watched players and add each one's reach to the radius, while boxes and
 * FreezeZone test the current player's position as a bare point. BoxHazard finds the player and
 * leaves the reaction to OnPlayerInside, for which FreezeBox and SnowBox have their own versions.
 * Start must run before the box tests, as it derives the half-extents they use. No contact is
 * remembered here, so a player who stays inside is reported again on the next update.
 */
#include "Game/World/Hazard.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/WorldObjectSupport.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <string>

using flowtext::IsLive;
using ZorvaEngine::Vector3;

namespace
{
// Whether the current player stands inside the half-extents about the centre (bounds included).
Player* CurrentPlayerInside(Vector3 center, float halfWidth, float halfHeight)
{
    Player* player = Player::current;
    if (!IsLive(player))
        return nullptr;
    const Vector3 p = worldobjects::PositionOf(player);
    const float dx = center.x - p.x;
    const float dy = center.y - p.y;
    // Returns the player itself, or null when outside. With a centre at x 10 and halfWidth 2,
    // positions from 8 to 12 inclusive are inside, provided the height fits too.
    return -halfWidth <= dx && dx <= halfWidth && -halfHeight <= dy && dy <= halfHeight ? player : nullptr;
}

} // namespace

// ---- Hazard -------------------------------------------------------------------------------------------------

void Hazard::OnHit(Player*)
{
    // The effect is created before the hit action, while this object has not yet been deactivated
    // or handed back to the pool. A hitAction other than the two tested below leaves the object in
    // place.
    if (IsLive(hitEffect))
        HierarchyUtils::InstantiateAttached(hitEffect, get_transform(), false, true);
    if (hitAction == kHitDeactivates)
        get_gameObject()->SetActive(false);
    else if (hitAction == kHitDespawns)
        ObjectPool::Despawn(get_gameObject());
    if (IsLive(hitObject))
        hitObject->SetActive(true);
}

void Hazard::OnEnable()
{
    // Undoes the activation made by OnHit, so a hazard that is enabled again starts with its hit
    // object hidden.
    if (IsLive(hitObject))
        hitObject->SetActive(false);
}

void Hazard::DeclareScriptMembers(scripthost::ClassBuilder<Hazard>& c)
{
    c.Field<&Hazard::kind>("kind")
        .Field<&Hazard::hitEffect>("hitEffect")
        .Field<&Hazard::hitObject>("hitObject")
        .Field<&Hazard::speedLoss>("speedLoss")
        .Field<&Hazard::hitAction>("hitAction")
        .Field<&Hazard::flag>("flag")
        .Field<&Hazard::amount>("amount")
        .Method<&Hazard::OnHit>("OnHit")
        .Method<&Hazard::OnEnable>("OnEnable");
}

// ---- CircleHazard -------------------------------------------------------------------------------------------

void CircleHazard::Update()
{
    const Vector3 at = get_transform()->get_position();
    // The comparison is strict: with radius 1 and a reach of 0.5, a distance of 1.4 hits and 1.5
    // does not. The first player found ends the loop, so one update reports at most one hit.
    for (Player* player : worldobjects::WatchedPlayers(true))
        if (IsLive(player) &&
            worldobjects::PlanarDistance(at, worldobjects::PositionOf(player)) < radius + worldobjects::ReachOf(player))
        {
            player->HitByHazard(this);
            return;
        }
}

void CircleHazard::OnDrawGizmos()
{
    worldobjects::DrawWireCircle(get_transform()->get_position(), radius, ZorvaEngine::Color::get_red());
}

void CircleHazard::DeclareScriptMembers(scripthost::ClassBuilder<CircleHazard>& c)
{
    c.Field<&CircleHazard::radius>("radius")
        .Method<&CircleHazard::Update>("Update")
        .Method<&CircleHazard::OnDrawGizmos>("OnDrawGizmos");
}

// ---- BoxHazard and its variants ------------------------------------------------------------------------------

void BoxHazard::Start()
{
    // Computed once, so changing width or height afterwards moves the gizmo outline but not the
    // tested area.
    halfWidth = width * 0.5f;
    halfHeight = height * 0.5f;
}

void BoxHazard::Update()
{
    if (Player* player = CurrentPlayerInside(get_transform()->get_position(), halfWidth, halfHeight))
        OnPlayerInside(player);
}

void BoxHazard::OnPlayerInside(Player* player)
{
    player->HitByHazard(this);
}

void BoxHazard::OnDrawGizmos()
{
    // Uses the full sizes rather than the halves, so the outline does not depend on Start having
    // run.
    worldobjects::DrawWireRect(get_transform()->get_position(), width, height, ZorvaEngine::Color::get_red());
}

void BoxHazard::DeclareScriptMembers(scripthost::ClassBuilder<BoxHazard>& c)
{
    c.Field<&BoxHazard::width>("width")
        .Field<&BoxHazard::height>("height")
        .Field<&BoxHazard::halfWidth>("halfWidth", scripthost::kFieldPrivate)
        .Field<&BoxHazard::halfHeight>("halfHeight", scripthost::kFieldPrivate)
        .Method<&BoxHazard::OnPlayerInside>("OnPlayerInside")
        .Method<&BoxHazard::Start>("Start")
        .Method<&BoxHazard::Update>("Update")
        .Method<&BoxHazard::OnDrawGizmos>("OnDrawGizmos");
}

void FreezeBox::OnPlayerInside(Player* player)
{
    player->RequestFreeze();
}

void SnowBox::OnPlayerInside(Player* player)
{
    // When the snowball request returns false, the contact counts as an ordinary box hit. The
    // qualified name selects the base version; an unqualified call would come back to this method.
    if (!player->RequestSnowball(this))
        BoxHazard::OnPlayerInside(player);
}

// ---- BreakableObstacle --------------------------------------------------------------------------------------

void BreakableObstacle::Update()
{
    ZorvaEngine::Transform* own = get_transform();
    // The offset is added in world axes, so rotating or scaling the obstacle does not move the
    // centre of its test circle.
    const Vector3 at = own->get_position() + offset;
    for (Player* player : worldobjects::WatchedPlayers(true))
    {
        // Only players whose identifier is in breakerKinds can break the obstacle; the others are
        // passed over without any effect. The null test must come before the conversion to UTF-8.
        if (!IsLive(player) || player->identifier == nullptr ||
            !worldobjects::ListsText(breakerKinds, flowtext::Utf8(player->identifier)))
            continue;
        if (worldobjects::PlanarDistance(at, worldobjects::PositionOf(player)) < radius + worldobjects::ReachOf(player))
        {
            // The replacement takes the obstacle's own position and rotation, without the offset.
            // It is spawned before the despawn, while the transform still belongs to this use of
            // the object.
            if (IsLive(breakPrefab))
                ObjectPool::Spawn(breakPrefab, own->get_position(), own->get_rotation());
            ObjectPool::Despawn(get_gameObject());
            // Leaving at once keeps a second breaker in the same update from spawning another
            // replacement and despawning the object twice.
            return;
        }
    }
}

void BreakableObstacle::OnDrawGizmos()
{
    worldobjects::DrawWireCircle(get_transform()->get_position() + offset, radius, ZorvaEngine::Color::get_red());
}

void BreakableObstacle::DeclareScriptMembers(scripthost::ClassBuilder<BreakableObstacle>& c)
{
    c.Field<&BreakableObstacle::breakPrefab>("breakPrefab")
        .Field<&BreakableObstacle::breakerKinds>("breakerKinds")
        .Field<&BreakableObstacle::radius>("radius")
        .Field<&BreakableObstacle::offset>("offset")
        .Method<&BreakableObstacle::Update>("Update")
        .Method<&BreakableObstacle::OnDrawGizmos>("OnDrawGizmos");
}

// ---- FreezeZone ---------------------------------------------------------------------------------------------

void FreezeZone::Start()
{
    // The same halving as in BoxHazard; Update reads only these stored halves.
    halfWidth = width * 0.5f;
    halfHeight = height * 0.5f;
}

void FreezeZone::Update()
{
    // The freeze is requested directly, without HitByHazard, and again on each update while the
    // player is inside.
    if (Player* player = CurrentPlayerInside(get_transform()->get_position(), halfWidth, halfHeight))
        player->RequestFreeze();
}

void FreezeZone::OnDrawGizmos()
{
    worldobjects::DrawWireRect(get_transform()->get_position(), width, height, ZorvaEngine::Color::get_red());
}

void FreezeZone::DeclareScriptMembers(scripthost::ClassBuilder<FreezeZone>& c)
{
    c.Field<&FreezeZone::width>("width")
        .Field<&FreezeZone::height>("height")
        .Field<&FreezeZone::halfWidth>("halfWidth", scripthost::kFieldPrivate)
        .Field<&FreezeZone::halfHeight>("halfHeight", scripthost::kFieldPrivate)
        .Method<&FreezeZone::Start>("Start")
        .Method<&FreezeZone::Update>("Update")
        .Method<&FreezeZone::OnDrawGizmos>("OnDrawGizmos");
}

void DeclareHazardScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Hazard>();
    m.Class<CircleHazard>();
    m.Class<BoxHazard>();
    m.Class<FreezeBox>();
    m.Class<SnowBox>();
    m.Class<BreakableObstacle>();
    m.Class<FreezeZone>();
}
