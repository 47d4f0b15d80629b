/*
 * Turns a distance test made on every update into one call per entry, and lets subclasses decide
 * what an entry means. Update calls CheckPlayers, which compares each live watched player with the
 * circle and calls OnPlayerEnter; playerInside is the latch that stops repeats, and OnEnable
 * clears it through ResetTrigger. EffectTrigger wraps that test: the entry only sets pending, and
 * the next CheckPlayers acts on it.
 */
#include "Game/World/InteractiveObject.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/WorldConstants.h"
#include "Game/World/WorldObjectSupport.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using flowtext::IsLive;
using ZorvaEngine::Vector3;

// ---- InteractiveObject --------------------------------------------------------------------------------------

Vector3 InteractiveObject::GetCenter()
{
    return IsLive(center) ? center->get_position() : get_transform()->get_position();
}

void InteractiveObject::CheckPlayers()
{
    const Vector3 at = GetCenter();
    for (Player* player : worldobjects::WatchedPlayers(WatchesAllPlayers()))
    {
        if (!IsLive(player))
            continue;
        // Strictly less: a player exactly at the reach is outside.
        if (worldobjects::PlanarDistance(at, worldobjects::PositionOf(player)) < radius + worldobjects::ReachOf(player))
        {
            // With radius 1 and a reach of 0.5, a player at distance 1.4 enters and one at 1.5
            // does not. The latch is set after the callback, so a reset made inside OnPlayerEnter
            // does not last.
            if (!playerInside)
            {
                OnPlayerEnter(player);
                playerInside = true;
            }
            // One player in reach settles the test, so a second player arriving while the first is
            // still inside causes no call. The reset below the loop is reached only when nobody is
            // in reach.
            return;
        }
    }
    playerInside = false;
}

void InteractiveObject::ResetTrigger()
{
    playerInside = false;
}

void InteractiveObject::Initialise()
{
    // Taken once from the radius at start, so a later change to radius is not followed here;
    // CheckPlayers uses radius itself.
    radiusSquared = radius * radius;
}

void InteractiveObject::OnDrawGizmos()
{
    if (get_enabled())
        worldobjects::DrawWireCircle(GetCenter(), radius, ZorvaEngine::Color(0.0f, 0.5f, 0.5f, 0.25f));
}

void InteractiveObject::DeclareScriptMembers(scripthost::ClassBuilder<InteractiveObject>& c)
{
    using T = InteractiveObject;
    c.Field<&T::center>("center")
        .Field<&T::radius>("radius")
        .Field<&T::radiusSquared>("radiusSquared", scripthost::kFieldPrivate)
        .Field<&T::playerInside>("playerInside", scripthost::kFieldPrivate)
        .Method<&T::CheckPlayers>("CheckPlayers")
        .Method<&T::ResetTrigger>("ResetTrigger")
        .Method<&T::Initialise>("Initialise")
        .Method<&T::WatchesAllPlayers>("WatchesAllPlayers")
        .Method<&T::Update>("Update")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::Start>("Start")
        .Method<&T::OnDrawGizmos>("OnDrawGizmos");
}

// ---- PowerUpTrigger -----------------------------------------------------------------------------------------

void PowerUpTrigger::OnPlayerEnter(Player* player)
{
    player->RaisePowerUp(powerLevel);
    if (Triggered.HasHandlers() && PlayerManager::IsActivePlayer(player))
        Triggered.Raise(player);
}

void PowerUpTrigger::DeclareScriptMembers(scripthost::ClassBuilder<PowerUpTrigger>& c)
{
    c.Field<&PowerUpTrigger::powerLevel>("powerLevel");
}

// ---- EffectTrigger ------------------------------------------------------------------------------------------

void EffectTrigger::Awake()
{
    if (label == nullptr)
        label = flowtext::Str(WorldConstants::kEffectTriggerLabel);
}

void EffectTrigger::OnPlayerEnter(Player*)
{
    pending = true;
}

void EffectTrigger::ResetTrigger()
{
    // This override does not call the base version, so it has to clear the base latch itself.
    playerInside = false;
    pending = false;
}

void EffectTrigger::CheckPlayers()
{
    if (pending)
    {
        // Cleared before the spawn and the event, so one entry leads to one effect even if a
        // listener causes another check.
        pending = false;
        ZorvaEngine::Transform* own = get_transform();
        if (IsLive(effectPrefab))
            ObjectPool::Spawn(effectPrefab, own->get_position(), own->get_rotation());
        if (Triggered.HasHandlers() && IsLive(Player::current))
            Triggered.Raise(Player::current, this);
        get_gameObject()->SetActive(false);
    }
    // Still runs in the call that deactivated the object. The latch set by the entry keeps a
    // player who is still in reach from setting pending again.
    InteractiveObject::CheckPlayers();
}

void EffectTrigger::DeclareScriptMembers(scripthost::ClassBuilder<EffectTrigger>& c)
{
    c.Field<&EffectTrigger::label>("label")
        .Field<&EffectTrigger::effectPrefab>("effectPrefab")
        .Field<&EffectTrigger::pending>("pending", scripthost::kFieldPrivate)
        .Method<&EffectTrigger::Awake>("Awake");
}

void DeclareInteractiveObjectScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<InteractiveObject>();
    m.Class<PowerUpTrigger>();
    m.Class<EffectTrigger>();
}
