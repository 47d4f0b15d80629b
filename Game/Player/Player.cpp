/*
 * Holds the behaviour that the player forms share: contacts, hazards, capture, the trail of
 * carried layers and the power-up. Initialise hooks the motor's contacts to FilterContact and
 * OnGroundContact, and enabling resets the state of the run and lists the player in all. A
 * breaking contact or an outside call leads to HitByHazard, which lets ReactToHazard choose the
 * effect and then announces the hit. Other game areas are reached through the callbacks in
 * PlayerLinks, each tested before use because it may be unset. While suspended is set, hits,
 * breaking and change requests are ignored.
 */
#include "Game/Player/Player.h"

#include "Game/Player/CarriedLayer.h"
#include "Game/Player/ChainMotor.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Creatures.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerGlider.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Player/PlayerTrapped.h"
#include "Game/Player/TrailFollow.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>

using terraintext::IsLive;
using ZorvaEngine::Vector3;

// OnEnabled appends to all and OnDisabled erases, so the list holds enabled players only.
Player* Player::current = nullptr;
std::vector<Player*> Player::all;

// The table is built on the first call, so it can be used whatever the order of static
// initialisation. Callers get the one shared instance and fill in its callbacks.
PlayerLinks& GetPlayerLinks()
{
    static PlayerLinks links;
    return links;
}

// ---- Engine-driven hooks ----

void Player::Initialise()
{
    suspended = false;
    motor = get_gameObject()->GetComponent<CircleCollider>();
    // Meant to run once per motor: a second call would add both handlers again and announce each
    // ground contact twice.
    if (motor != nullptr)
    {
        // Bound virtually: the motor calls a form's override.
        motor->contactFilter.Add([this](ContactInfo contact) { return FilterContact(contact); });
        motor->contactHandler.Add([this](ContactInfo contact) { OnGroundContact(contact); });
    }
    PlayerLinks& links = GetPlayerLinks();
    if (IsLive(powerUpPrefab) && links.instantiateAttached)
    {
        ZorvaEngine::GameObject* made = links.instantiateAttached(powerUpPrefab, get_transform(), true, false, 1);
        // powerUp ends up null when nothing was made or no lookup is linked; the methods that use
        // it below check for that.
        powerUp = made != nullptr && links.findPowerUp ? links.findPowerUp(made) : nullptr;
        if (powerUp != nullptr && links.powerUpSetMotor)
            links.powerUpSetMotor(powerUp, motor);
    }
    // Rounds up, so a length of 1.8 at a spacing of 0.5 gives 4 slots. A spacing of 0 or less
    // gives none, which avoids the division and makes UpdateTrail return at once.
    const int32_t slots =
        trailSpacing > 0.0f ? std::max(0, ZorvaEngine::Mathf::CeilToInt(trailLength / trailSpacing)) : 0;
    trail = terraintext::NewArray<Vector3>(slots);
    trailSpacingSquared = trailSpacing * trailSpacing;
}

void Player::OnEnabled()
{
    all.push_back(this);
    suspended = false;
    cooldownTimer = 0.0f;
    interacting = false;
    protectionTimer = spawnProtectionTime;
    caught = false;
    // Emptying the trail takes only the two indices; the old points stay in the array but no
    // longer count.
    trailCount = 0;
    trailHead = 0;
    // Layers the player already carries are kept; the starting ones are made only for an empty
    // list.
    if (carriedLayers.empty())
        CreateStartingLayers();
    LookUpUpgradeItem();
}

void Player::OnDisabled()
{
    auto found = std::find(all.begin(), all.end(), this);
    // Erasing the end iterator is undefined, so a player that is not listed is skipped.
    if (found != all.end())
        all.erase(found);
    // Set before the attachments drop, so that a freeze, jelly cube, snowball or hazard hit
    // requested during the drop is ignored.
    suspended = true;
    DropAllAttachments();
}

void Player::OnDespawned()
{
    CollectAttachments();
}

void Player::FixedStep()
{
    const float dt = ZorvaEngine::Time::get_fixedDeltaTime();
    // Both timers stop at 0, so a test for > 0 means that time is left.
    protectionTimer = std::max(protectionTimer - dt, 0.0f);
    cooldownTimer = std::max(cooldownTimer - dt, 0.0f);
    if (!CanBeCaught())
        return;
    PursuingHazard* hazard = PursuingHazard::Live();
    if (hazard == nullptr || !hazard->Contains(get_transform()->get_position()))
        return;
    // Set before the callback: CanBeCaught is false from here on, so the capture is reported once
    // until OnEnabled clears the flag.
    caught = true;
    PlayerLinks& links = GetPlayerLinks();
    if (links.playerCaught)
        links.playerCaught(this);
}

void Player::UpdateTrail()
{
    if (TrailSlots() == 0)
        return;
    const Vector3 position = get_transform()->get_position();
    const trailfollow::Trail own{trail, trailHead, trailCount, trailSpacingSquared};
    // The position is recorded before the layers are laid out, so they are placed along the trail
    // as it stands this frame.
    trailfollow::Record(own, position, carriedLayers);
    LayOutCarriedLayers();
}

void Player::AddTrailPoint(Vector3 point)
{
    trailfollow::AddPoint({trail, trailHead, trailCount, trailSpacingSquared}, point);
}

void Player::LayOutCarriedLayers()
{
    trailfollow::LayOut({trail, trailHead, trailCount, trailSpacingSquared}, get_transform()->get_position(),
                        carriedLayers);
}

void Player::DrawTrailGizmo()
{
    if (trailCount <= 0)
        return;
    const int32_t slots = TrailSlots();
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Walks backwards from the head and wraps at slot 0: with 4 slots, head 1 and 3 points it
    // visits 1, 0 and 3.
    int32_t i = trailHead;
    for (int32_t n = 0; n < trailCount; ++n)
    {
        const Vector3 point = (*trail)[i];
        // The engine's gizmos have no sphere: a cube of the sphere's size marks the point.
        ZorvaEngine::Gizmos::DrawCube(point, Vector3(0.2f, 0.2f, 0.2f));
        const int32_t previous = i - 1 < 0 ? slots - 1 : i - 1;
        // The last counted point gets no line, because the slot before it is not part of the
        // trail.
        if (n + 1 < trailCount)
            ZorvaEngine::Gizmos::DrawLine(point, (*trail)[previous]);
        i = previous;
    }
}

// ---- Operations for other areas ----

Vector3 Player::GetAnchorPosition()
{
    // Searches from the back, so the anchor is the last layer that is still live. Without one it
    // is the player's own position, or the origin when there is no transform.
    for (auto it = carriedLayers.rbegin(); it != carriedLayers.rend(); ++it)
        if (IsLive(*it))
            return (*it)->get_transform()->get_position();
    ZorvaEngine::Transform* transform = get_transform();
    return transform != nullptr ? transform->get_position() : Vector3(0.0f, 0.0f, 0.0f);
}

scripthost::ManagedString* Player::GetFormKey()
{
    return terraintext::Str(PlayerConstants::kBaseFormKey);
}

// Any one of three sources is enough: the permanent flag, time left on the protection timer or an
// active power-up. A missing power-up or callback counts as not active.
bool Player::IsProtected()
{
    if (alwaysProtected || protectionTimer > 0.0f)
        return true;
    PlayerLinks& links = GetPlayerLinks();
    return powerUp != nullptr && links.powerUpIsActive && links.powerUpIsActive(powerUp);
}

int32_t Player::GetPowerLevel()
{
    PlayerLinks& links = GetPlayerLinks();
    if (powerUp != nullptr && links.powerUpLevel)
        return links.powerUpLevel(powerUp);
    // Without a power-up or its callback the player still has a level, whereas CanReachPowerLevel
    // answers false in that case.
    return defaultPowerLevel;
}

bool Player::CanReachPowerLevel(int32_t level)
{
    PlayerLinks& links = GetPlayerLinks();
    return powerUp != nullptr && links.powerUpCanReach && links.powerUpCanReach(powerUp, level);
}

void Player::SetPowerUpCharge(float charge)
{
    PlayerLinks& links = GetPlayerLinks();
    if (powerUp != nullptr && links.powerUpSetCharge)
        links.powerUpSetCharge(powerUp, charge);
}

void Player::HoldPowerUp()
{
    PlayerLinks& links = GetPlayerLinks();
    if (powerUp != nullptr && links.powerUpMarkCountdown)
        links.powerUpMarkCountdown(powerUp);
}

void Player::RequestFreeze()
{
    if (!suspended)
        Freeze();
}

void Player::RequestJellyCube(HazardRef* hazard)
{
    if (!suspended)
        BecomeJellyCube(hazard);
}

bool Player::RequestSnowball(HazardRef* hazard)
{
    // A suspended player answers false without BecomeSnowball being called, so the caller can tell
    // that nothing changed.
    return !suspended && BecomeSnowball(hazard);
}

bool Player::CanBeCaught()
{
    // A player in the air is never caught, nor is one already caught since it was last enabled.
    if (uncatchable || caught || motor == nullptr || !motor->IsGrounded())
        return false;
    // A ground contact that names a collider rules out capture; the player has to stand on ground
    // whose contact carries none.
    if (motor->GetLatestContact().collider != nullptr)
        return false;
    PlayerLinks& links = GetPlayerLinks();
    // Only the player the link returns for 0 can be caught, and nobody can while that link is
    // unset.
    Player* main = links.getPlayer ? links.getPlayer(0) : nullptr;
    return main != nullptr && ZorvaEngine::Object::op_Equality(main, this);
}

bool Player::IsImmuneTo(HazardRef* hazard)
{
    PlayerLinks& links = GetPlayerLinks();
    // Without a hazard, a list of kinds or the data callback the player counts as not immune.
    if (hazard == nullptr || immuneHazardKinds == nullptr || !links.hazardData)
        return false;
    // Kinds are compared as UTF-8 text and must match exactly, including case.
    const std::string kind = terraintext::Utf8(links.hazardData(hazard).kind);
    for (int32_t i = 0; i < immuneHazardKinds->GetLength(); ++i)
        if (terraintext::Utf8((*immuneHazardKinds)[i]) == kind)
            return true;
    return false;
}

// The result tells HitByHazard whether to go on, not whether damage was done: an immune player
// also returns true, so the hit is still announced and passed to the hazard.
bool Player::ReactToHazard(HazardRef* hazard)
{
    if (IsImmuneTo(hazard))
        return true;
    PlayerLinks& links = GetPlayerLinks();
    const HazardData data = links.hazardData ? links.hazardData(hazard) : HazardData();
    const std::string kind = terraintext::Utf8(data.kind);
    // Two kinds change the player through the request methods, which check suspended again; any
    // other kind is an ordinary hit with the hazard's speed loss.
    if (kind == PlayerConstants::kFreezingHazardKind)
        RequestFreeze();
    else if (kind == PlayerConstants::kJellyHazardKind)
        RequestJellyCube(hazard);
    else
        TakeHit(data.speedLoss, 1);
    return true;
}

void Player::HitByHazard(HazardRef* hazard)
{
    if (suspended)
        return;
    PlayerLinks& links = GetPlayerLinks();
    // Read before the reaction, which may put another player in this one's place. The lookup after
    // it then finds whoever holds the type now, and the event carries both.
    const int32_t type = links.getPlayerType ? links.getPlayerType(this) : 2;
    if (!ReactToHazard(hazard))
        return;
    Player* now = links.getPlayer ? links.getPlayer(type) : nullptr;
    Announce(now, HazardHit, this, now, hazard);
    if (links.hazardHit)
        links.hazardHit(hazard, this);
}

// True keeps the contact; false is returned only after the collider has been broken. Suspended
// players, contacts without a live collider and players on the ground never break anything.
bool Player::FilterContact(ContactInfo contact)
{
    if (suspended || contact.collider == nullptr || !IsLive(contact.collider))
        return true;
    if (motor != nullptr && motor->IsGrounded())
        return true;
    // impactSpeed is negative when moving into the collider. With a breakSpeed of 8, an impact of
    // -10 breaks it (8 < 10), while -6 or exactly -8 does not.
    if (contact.collider->breakSpeed >= -contact.impactSpeed)
        return true;
    // The collider is still used after this call, to find a hazard on its object. The break is
    // announced before the hit, so listeners hear of the two in that order.
    contact.collider->Break(contact, motor);
    Announce(this, BrokeThrough, this, contact);
    PlayerLinks& links = GetPlayerLinks();
    if (HazardRef* hazard = links.findHazard ? links.findHazard(contact.collider->get_gameObject()) : nullptr)
        HitByHazard(hazard);
    return false;
}

void Player::OnGroundContact(ContactInfo contact)
{
    if (!suspended)
        Announce(this, GroundContact, this, contact);
}

bool Player::IsActive() const
{
    return IsActivePlayerLinked(const_cast<Player*>(this));
}

bool Player::IsActivePlayerLinked(Player* player)
{
    PlayerLinks& links = GetPlayerLinks();
    // A linked callback has the final say; without one the active player is the one stored in
    // current, and null is never active.
    if (links.isActivePlayer)
        return links.isActivePlayer(player);
    return player != nullptr && ZorvaEngine::Object::op_Equality(player, current);
}

// The layers and visuals sit in plain vectors that are not declared as script fields, so the
// collector learns of them only here. Another vector of script objects in this class needs its own
// loop, or its objects could be collected while still in use.
void Player::TraceExtraReferences(scripthost::Tracer& tracer)
{
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (CarriedLayer* layer : carriedLayers)
        tracer.Mark(layer);
    for (ZorvaEngine::Object* visual : upgradeVisuals)
        tracer.Mark(visual);
}

void Player::DeclareScriptMembers(scripthost::ClassBuilder<Player>& c)
{
    using P = Player;
    // Marks what the code fills in while running, such as the motor, the trail and the timers,
    // apart from the settings.
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // A static reference field: the collector keeps the current player's script object while it is stored.
    c.Field<&P::current>("current")
        .Field<&P::identifier>("identifier")
        .Field<&P::upgradeGroup>("upgradeGroup")
        .Field<&P::immuneHazardKinds>("immuneHazardKinds")
        .Field<&P::powerUpPrefab>("powerUpPrefab")
        .Field<&P::powerUpSounds>("powerUpSounds")
        .Field<&P::attachNodes>("attachNodes")
        .Field<&P::attachSounds>("attachSounds")
        .Field<&P::interactionTags>("interactionTags")
        .Field<&P::mountableForms>("mountableForms")
        .Field<&P::startingLayers>("startingLayers")
        .Field<&P::layerPrefab>("layerPrefab")
        .Field<&P::badgeTexture>("badgeTexture")
        .Field<&P::motor>("motor", kPrivate)
        .Field<&P::powerUp>("powerUp", kPrivate)
        .Field<&P::trail>("trail", kPrivate)
        .Field<&P::upgradeItem>("upgradeItem", kPrivate)
        .Field<&P::spawnProtectionTime>("spawnProtectionTime")
        .Field<&P::alwaysProtected>("alwaysProtected")
        .Field<&P::uncatchable>("uncatchable")
        .Field<&P::powerUpSoundChance>("powerUpSoundChance")
        .Field<&P::refusePickupAttachments>("refusePickupAttachments")
        .Field<&P::interactWhileProtected>("interactWhileProtected")
        .Field<&P::defaultPowerLevel>("defaultPowerLevel")
        .Field<&P::knockOffBounce>("knockOffBounce")
        .Field<&P::recoveryTime>("recoveryTime")
        .Field<&P::maxCarriedLayers>("maxCarriedLayers")
        .Field<&P::trailSpacing>("trailSpacing")
        .Field<&P::trailLength>("trailLength")
        .Field<&P::discardLayersOnRestore>("discardLayersOnRestore")
        .Field<&P::cameraOffset>("cameraOffset")
        .Field<&P::useFixedCameraOffset>("useFixedCameraOffset")
        .Field<&P::fixedCameraOffset>("fixedCameraOffset")
        .Field<&P::trailSpacingSquared>("trailSpacingSquared", kPrivate)
        .Field<&P::protectionTimer>("protectionTimer", kPrivate)
        .Field<&P::cooldownTimer>("cooldownTimer", kPrivate)
        .Field<&P::interacting>("interacting", kPrivate)
        .Field<&P::trailHead>("trailHead", kPrivate)
        .Field<&P::trailCount>("trailCount", kPrivate)
        .Field<&P::caught>("caught", kPrivate)
        .Field<&P::suspended>("suspended", kPrivate)
        .Method<&P::Awake>("Awake")
        .Method<&P::Start>("Start")
        .Method<&P::OnEnable>("OnEnable")
        .Method<&P::OnDisable>("OnDisable")
        .Method<&P::FixedUpdate>("FixedUpdate")
        .Method<&P::Update>("Update")
        .Method<&P::OnDrawGizmos>("OnDrawGizmos")
        .Method<&P::OnDespawned>("OnDespawned")
        .Method<&P::SetInput>("SetInput")
        .Method<&P::GetInput>("GetInput")
        .Method<&P::GetAnchorPosition>("GetAnchorPosition")
        .Method<&P::GetFormKey>("GetFormKey")
        .Method<&P::IsProtected>("IsProtected")
        .Method<&P::IsFast>("IsFast")
        .Method<&P::IsCharging>("IsCharging")
        .Method<&P::GetPowerLevel>("GetPowerLevel")
        .Method<&P::CanReachPowerLevel>("CanReachPowerLevel")
        .Method<&P::RaisePowerUp>("RaisePowerUp")
        .Method<&P::PowerUp>("PowerUp")
        .Method<&P::SetPowerUpCharge>("SetPowerUpCharge")
        .Method<&P::HoldPowerUp>("HoldPowerUp")
        .Method<&P::CanBeCaught>("CanBeCaught")
        .Method<&P::RequestFreeze>("RequestFreeze")
        .Method<&P::HasAttachmentNamed>("HasAttachmentNamed")
        .Method<&P::HasAttachNodeNamed>("HasAttachNodeNamed")
        .Method<&P::LoseTopAttachment>("LoseTopAttachment")
        .Method<&P::DropAllAttachments>("DropAllAttachments")
        .Method<&P::DropCarriedLayers>("DropCarriedLayers")
        .Method<&P::LoseCarriedLayer>("LoseCarriedLayer")
        .Method<&P::GetUpgradeFlag>("GetUpgradeFlag")
        .Method<&P::GetUpgradeValue>("GetUpgradeValue")
        .Method<&P::GetUpgradeStat>("GetUpgradeStat")
        .Method<&P::get_current>("get_current")
        .Method<&P::set_current>("set_current")
        .Method<&P::get_suspended>("get_suspended")
        .Method<&P::set_suspended>("set_suspended")
        .Method<&P::get_protectionTimer>("get_protectionTimer")
        .Method<&P::set_protectionTimer>("set_protectionTimer");
}

// Single entry point for the area's script classes: three are registered directly and the rest by
// a function per group. A new class is added here or in the function of its group.
void DeclarePlayerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<Player>();
    m.Class<CircleCollider>();
    m.Class<CarriedLayer>();
    DeclareSkiingScriptClasses(m);
    DeclareGliderScriptClasses(m);
    DeclareSnowballScriptClasses(m);
    DeclareTrappedScriptClasses(m);
    DeclareCreatureScriptClasses(m);
    DeclareChainMotorScriptClasses(m);
}

// Registers fields only; no method of a carried layer is made callable by name here.
void CarriedLayer::DeclareScriptMembers(scripthost::ClassBuilder<CarriedLayer>& c)
{
    c.Field<&CarriedLayer::layerName>("layerName")
        .Field<&CarriedLayer::playerPrefab>("playerPrefab")
        .Field<&CarriedLayer::dropEffect>("dropEffect")
        .Field<&CarriedLayer::connector>("connector")
        .Field<&CarriedLayer::attachNodes>("attachNodes")
        .Field<&CarriedLayer::spacing>("spacing");
}
