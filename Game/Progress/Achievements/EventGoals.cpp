/*
 * Turns gameplay events into progress on goals. Each OnEnable registers a handler through the
 * goal's m_Listen; the handler checks the event's arguments against the goal's configured fields
 * and calls AddProgress when they pass. The step is 1, except for hazards, which add the hazard's
 * own amount. Nearly all events belong to classes, but PlayerSignalGoal subscribes to an event
 * inside the running game manager and so needs its own removal code. The only state handlers touch
 * is the count kept by CountingGoal, which ObjectHitGoal can also reset. DeclareEventGoalClasses
 * has to declare the goal classes to the script host.
 */
#include "Game/Progress/Achievements/EventGoals.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Player/PlayerTrapped.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/Stunts/StuntEventDetectors.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Hazard.h"
#include "Game/World/Hurdle.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"

using flowtext::IsLive;
using flowtext::Str;

namespace
{
// A run this short does not count doors and power triggers.
constexpr float kMinimumRunDistance = 10.0f;

bool IsEmptyText(const scripthost::ManagedString* text)
{
    // A null reference and a zero-length text both count as no filter, so callers need not tell
    // them apart.
    return text == nullptr || text->text.empty();
}

// Exact equality; an absent text equals only an absent one.
bool Exact(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    // Both null gives true and one null gives false; past this point both pointers can be
    // dereferenced.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->text == b->text;
}

// A non-empty text equal to the player's variant name (its identifier).
bool VariantIs(Player* player, const scripthost::ManagedString* text)
{
    // An empty text gives false here, not a match. Callers join this test to others with "or", so
    // an unset filter must not pass through it.
    return !IsEmptyText(text) && IsLive(player) && Exact(player->identifier, text);
}

// Without a live manager the distance reads as 0, which is below kMinimumRunDistance, so doors and
// power triggers do not count then.
float RunDistance()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr ? manager->distance : 0.0f;
}

template <class T> int32_t CountOf(scripthost::ArrayOf<T>* array)
{
    // A null array counts as empty, so loops bounded by this count never dereference it.
    return array != nullptr ? array->GetLength() : 0;
}
} // namespace

// ---- StuntActionGoal ----

void StuntActionGoal::OnEnable()
{
    // The handler captures this, so it has to be removed before the goal goes away; OnDisable does
    // that through m_Listen. Enabling twice without a disable between would register it twice and
    // count each action double.
    m_Listen.Add(Stunt_Action::Performed, [this](Player* player, int32_t action) { OnPerformed(player, action); });
}

// With an empty name the action type alone decides, even when the player is absent. Otherwise a
// live player must match the name in one of two ways: a PlayerSkier by its identifier, or a
// PlayerSkierMounted by its form key.
void StuntActionGoal::OnPerformed(Player* player, int32_t action)
{
    if (action != actionType)
        return;
    bool passes = IsEmptyText(name);
    if (!passes && IsLive(player))
    {
        // The cast gives null for other player types, and the null test below keeps GetFormKey
        // from being called on them.
        auto* mounted = dynamic_cast<PlayerSkierMounted*>(player);
        passes = (dynamic_cast<PlayerSkier*>(player) != nullptr && VariantIs(player, name)) ||
                 (mounted != nullptr && Exact(mounted->GetFormKey(), name));
    }
    if (passes)
        AddProgress(1);
}

// The quoted names are passed to the host apart from the C++ identifiers, so renaming a member in
// the code alone leaves the name declared to the host as it was.
void StuntActionGoal::DeclareScriptMembers(scripthost::ClassBuilder<StuntActionGoal>& c)
{
    c.Field<&StuntActionGoal::name>("name").Field<&StuntActionGoal::actionType>("actionType");
}

// ---- ObjectHitGoal ----

void ObjectHitGoal::OnEnable()
{
    m_Listen.Add(Player::BrokeThrough, [this](Player* player, ContactInfo contact) { OnObjectHit(player, contact); });
    // This handler is added whether or not resetOnContact is set, because the flag is read at each
    // contact. It ignores which player touched the ground.
    m_Listen.Add(Player::GroundContact,
                 [this](Player*, ContactInfo)
                 {
                     // With the flag set, hits add up only between ground contacts: two hits, a
                     // contact and one more hit leave a count of 1, not 3, if the goal was not
                     // completed before.
                     if (resetOnContact)
                         ResetCount();
                 });
}

void ObjectHitGoal::OnObjectHit(Player* player, ContactInfo contact)
{
    LineCollider* hit = contact.collider;
    // IsLive comes first because the label is read next. The label test is exact, so a null
    // objectName matches only a collider whose label is null too.
    if (!IsLive(hit) || !Exact(hit->label, objectName) || !PlayerKindMatches(player, kind) ||
        !PowerPasses(player, minimumPower))
        return;
    AddProgress(1);
}

void ObjectHitGoal::DeclareScriptMembers(scripthost::ClassBuilder<ObjectHitGoal>& c)
{
    c.Field<&ObjectHitGoal::objectName>("objectName")
        .Field<&ObjectHitGoal::kind>("kind")
        .Field<&ObjectHitGoal::resetOnContact>("resetOnContact")
        .Field<&ObjectHitGoal::minimumPower>("minimumPower");
}

// ---- CollectableGoal ----

void CollectableGoal::OnEnable()
{
    m_Listen.Add(Collectable::Collected,
                 [this](Player* player, Collectable* collectable) { OnCollected(player, collectable); });
}

void CollectableGoal::OnCollected(Player* player, Collectable* collectable)
{
    if (!IsLive(collectable) || !NameMatches(collectableName, collectable->label))
        return;
    // The kind text is tried twice: with the attachment under the anyOf rule, then as the player's
    // variant name. The second test can only let more players through, and it never does so for an
    // empty kind.
    if (!KindOrAttachment(player, kind, attachment, anyOf) && !VariantIs(player, kind))
        return;
    if (!PowerPasses(player, minimumPower))
        return;
    AddProgress(1);
}

void CollectableGoal::DeclareScriptMembers(scripthost::ClassBuilder<CollectableGoal>& c)
{
    c.Field<&CollectableGoal::collectableName>("collectableName")
        .Field<&CollectableGoal::kind>("kind")
        .Field<&CollectableGoal::attachment>("attachment")
        .Field<&CollectableGoal::anyOf>("anyOf")
        .Field<&CollectableGoal::minimumPower>("minimumPower");
}

// ---- SpawnOutfitGoal ----

void SpawnOutfitGoal::OnEnable()
{
    m_Listen.Add(Player::Mounted, [this](Player* player) { OnFormSpawned(player); });
}

// Passes only when the player's carried layers equal attachmentNames in number, order and text.
// For the names A, B, a player carrying B, A or A, B, C does not count.
void SpawnOutfitGoal::OnFormSpawned(Player* player)
{
    if (!IsLive(player) || !PlayerKindMatches(player, kind))
        return;
    const int32_t count = CountOf(attachmentNames);
    // Equal sizes are required before the loop, which indexes both lists with the same i. A null
    // or empty attachmentNames gives 0, so only a player carrying no layers passes.
    if (static_cast<int32_t>(player->carriedLayers.size()) != count)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        CarriedLayer* layer = player->carriedLayers[static_cast<size_t>(i)];
        // One dead layer or one differing name rejects the whole outfit.
        if (!IsLive(layer) || !Exact(layer->layerName, (*attachmentNames)[i]))
            return;
    }
    AddProgress(1);
}

void SpawnOutfitGoal::DeclareScriptMembers(scripthost::ClassBuilder<SpawnOutfitGoal>& c)
{
    c.Field<&SpawnOutfitGoal::kind>("kind").Field<&SpawnOutfitGoal::attachmentNames>("attachmentNames");
}

// ---- FrozenGoal ----

void FrozenGoal::OnEnable()
{
    m_Listen.Add(Player::Frozen, [this](Player* player, Player* frozen) { OnFrozen(player, frozen); });
}

// The two conditions look at different players: the kind is tested on the first argument, the
// attachments on the frozen one.
void FrozenGoal::OnFrozen(Player* player, Player* frozen)
{
    const bool a = IsLive(player) && PlayerKindMatches(player, kind);
    bool b = true;
    // b stays true only while each name is found, and the loop stops at the first one missing. An
    // empty list leaves b true.
    for (int32_t i = 0; i < CountOf(attachmentNames) && b; ++i)
        b = PlayerHasAttachment(frozen, (*attachmentNames)[i]);
    // anyOf joins the kind test to the attachment test; it does not relax the names among
    // themselves. With two names listed and one present, b is false, so under anyOf only the kind
    // can still pass. An empty list with anyOf set passes for any kind.
    if (anyOf ? a || b : a && b)
        AddProgress(1);
}

void FrozenGoal::DeclareScriptMembers(scripthost::ClassBuilder<FrozenGoal>& c)
{
    c.Field<&FrozenGoal::kind>("kind")
        .Field<&FrozenGoal::attachmentNames>("attachmentNames")
        .Field<&FrozenGoal::anyOf>("anyOf");
}

// ---- BellyslideEndGoal ----

void BellyslideEndGoal::OnEnable()
{
    m_Listen.Add(PlayerSkierBellyslide::SlideEnded,
                 [this](PlayerSkierBellyslide* slide, Player* next) { OnEnded(slide, next); });
}

void BellyslideEndGoal::OnEnded(PlayerSkierBellyslide*, Player* next)
{
    // Without airborneOnly every slide end counts, whatever follows it. With it, the next form's
    // motor has to be live and off the ground; an absent player or motor does not count as
    // airborne.
    if (airborneOnly)
    {
        CircleCollider* motor = IsLive(next) ? next->GetMotor() : nullptr;
        if (!IsLive(motor) || motor->IsGrounded())
            return;
    }
    AddProgress(1);
}

void BellyslideEndGoal::DeclareScriptMembers(scripthost::ClassBuilder<BellyslideEndGoal>& c)
{
    c.Field<&BellyslideEndGoal::airborneOnly>("airborneOnly");
}

// ---- TransformValueGoal ----

void TransformValueGoal::OnEnable()
{
    m_Listen.Add(Player::TimedFormStarted, [this](Player* player, float value) { OnTransformValue(player, value); });
}

void TransformValueGoal::OnTransformValue(Player*, float value)
{
    // The comparison is strict: with a threshold of 5, a value of 5 does not count and 5.5 does.
    if (value > threshold)
        AddProgress(1);
}

void TransformValueGoal::DeclareScriptMembers(scripthost::ClassBuilder<TransformValueGoal>& c)
{
    c.Field<&TransformValueGoal::threshold>("threshold");
}

// ---- HazardHitGoal ----

void HazardHitGoal::OnEnable()
{
    m_Listen.Add(Player::HazardHit, [this](Player* player, Player* after, ZorvaEngine::MonoBehaviour* hazard)
                 { OnHazardHit(player, after, hazard); });
}

void HazardHitGoal::OnHazardHit(Player* player, Player* after, ZorvaEngine::MonoBehaviour* hazardRef)
{
    // The event carries a general behaviour; one that is not a Hazard becomes null here and is
    // rejected by the IsLive test before its kind is read.
    auto* hazard = dynamic_cast<Hazard*>(hazardRef);
    // The kind is tested on the player passed first, the power on the one passed as after.
    if (!IsLive(hazard) || !NameMatches(hazardName, hazard->kind) || !PlayerKindMatches(player, kind) ||
        !PowerPasses(after, minimumPower))
        return;
    // Progress grows by the hazard's amount, so one hit with an amount of 3 advances the goal by
    // 3.
    AddProgress(hazard->amount);
}

void HazardHitGoal::DeclareScriptMembers(scripthost::ClassBuilder<HazardHitGoal>& c)
{
    c.Field<&HazardHitGoal::hazardName>("hazardName")
        .Field<&HazardHitGoal::kind>("kind")
        .Field<&HazardHitGoal::minimumPower>("minimumPower");
}

// ---- HurdleGoal ----

void HurdleGoal::OnEnable()
{
    m_Listen.Add(Hurdle::Cleared,
                 [this](Player* player, Hurdle* hurdle, bool flag) { OnJumped(player, hurdle, flag); });
}

void HurdleGoal::OnJumped(Player* player, Hurdle* hurdle, bool flag)
{
    // An empty kind admits everyone. Otherwise the player needs the kind or, if one is set, the
    // attachment; an empty attachment is skipped so that it cannot let a player of the wrong kind
    // through.
    const bool who = IsEmptyText(kind) || PlayerKindMatches(player, kind) ||
                     (!IsEmptyText(attachment) && PlayerHasAttachment(player, attachment));
    // The flag matters only when flagRequired is set; otherwise both kinds of clearing count.
    if (!who || !IsLive(hurdle) || !NameMatches(hurdleName, hurdle->label) || (flagRequired && !flag))
        return;
    AddProgress(1);
}

void HurdleGoal::DeclareScriptMembers(scripthost::ClassBuilder<HurdleGoal>& c)
{
    c.Field<&HurdleGoal::hurdleName>("hurdleName")
        .Field<&HurdleGoal::kind>("kind")
        .Field<&HurdleGoal::attachment>("attachment")
        .Field<&HurdleGoal::flagRequired>("flagRequired");
}

// ---- PowerLevelGoal ----

void PowerLevelGoal::OnEnable()
{
    m_Listen.Add(Player::PowerLevelChanged,
                 [this](Player* player, int32_t level) { OnPowerLevelChanged(player, level); });
}

void PowerLevelGoal::OnPowerLevelChanged(Player* player, int32_t level)
{
    // Each event at or above the minimum counts, not just the first to reach it: with minimumLevel
    // 3, events for levels 3 and 4 add 2 while the goal is still listening.
    if (level >= minimumLevel && PlayerKindMatches(player, kind))
        AddProgress(1);
}

void PowerLevelGoal::DeclareScriptMembers(scripthost::ClassBuilder<PowerLevelGoal>& c)
{
    c.Field<&PowerLevelGoal::kind>("kind").Field<&PowerLevelGoal::minimumLevel>("minimumLevel");
}

// ---- JellyCubeGoal ----

void JellyCubeGoal::OnEnable()
{
    m_Listen.Add(Player::BecameJellyCube, [this](Player* player, Player* cube) { OnBecameJellyCube(player, cube); });
}

void JellyCubeGoal::OnBecameJellyCube(Player*, Player*)
{
    // Neither argument is read, so the event counts even if one of them is absent.
    AddProgress(1);
}

// The class macro declares this function for every goal, so it needs a body, though this goal has
// no fields of its own to list.
void JellyCubeGoal::DeclareScriptMembers(scripthost::ClassBuilder<JellyCubeGoal>&) {}

// ---- ChargeInterruptGoal ----

void ChargeInterruptGoal::OnEnable()
{
    m_Listen.Add(Skier::ChargeInterrupted, [this](Skier* skier) { OnChargeInterrupted(skier); });
}

void ChargeInterruptGoal::OnChargeInterrupted(Skier* skier)
{
    // The event names only the skier, so the player is taken from Player::current and tied to it
    // by the motor comparison below.
    Player* player = Player::current;
    if (!IsLive(player) || !IsLive(skier))
        return;
    CircleCollider* motor = player->GetMotor();
    // Both have to use the same motor; an interrupted charge of any other skier is ignored.
    if (!IsLive(motor) || motor != skier->motor)
        return;
    // These three forms are turned away even when the motor matches, before the kind filter is
    // asked.
    if (dynamic_cast<PlayerSkierBellyslide*>(player) != nullptr || dynamic_cast<PlayerPiledrive*>(player) != nullptr ||
        dynamic_cast<PlayerSkierFrozen*>(player) != nullptr)
        return;
    if (PlayerKindMatches(player, kind))
        AddProgress(1);
}

void ChargeInterruptGoal::DeclareScriptMembers(scripthost::ClassBuilder<ChargeInterruptGoal>& c)
{
    c.Field<&ChargeInterruptGoal::kind>("kind");
}

// ---- ObjectLeapGoal ----

void ObjectLeapGoal::OnEnable()
{
    m_Listen.Add(Stunt_ObjectLeap::Left, [this](Player* player, LineCollider* collider) { OnLeft(player, collider); });
}

void ObjectLeapGoal::OnLeft(Player* player, LineCollider* collider)
{
    // The kind text may name either the player's variant or its kind.
    if (!(VariantIs(player, kind) || PlayerKindMatches(player, kind)))
        return;
    // This is an exact test: a null objectName matches only a collider whose label is null.
    if (!IsLive(collider) || !Exact(collider->label, objectName))
        return;
    AddProgress(1);
}

void ObjectLeapGoal::DeclareScriptMembers(scripthost::ClassBuilder<ObjectLeapGoal>& c)
{
    c.Field<&ObjectLeapGoal::kind>("kind").Field<&ObjectLeapGoal::objectName>("objectName");
}

// ---- PowerTriggerGoal ----

void PowerTriggerGoal::OnEnable()
{
    m_Listen.Add(PowerUpTrigger::Triggered, [this](Player* player) { OnTriggered(player); });
}

void PowerTriggerGoal::OnTriggered(Player* player)
{
    // The limit is inclusive: a trigger at distance 10 counts, one at 9.9 does not.
    if (RunDistance() >= kMinimumRunDistance && PlayerKindMatches(player, kind))
        AddProgress(1);
}

void PowerTriggerGoal::DeclareScriptMembers(scripthost::ClassBuilder<PowerTriggerGoal>& c)
{
    c.Field<&PowerTriggerGoal::kind>("kind");
}

// ---- DoorGoal ----

void DoorGoal::OnEnable()
{
    m_Listen.Add(DoorTrigger::Entered, [this](Player* player, DoorTrigger* door) { OnPassed(player, door); });
}

void DoorGoal::OnPassed(Player* player, DoorTrigger* door)
{
    if (RunDistance() < kMinimumRunDistance)
        return;
    // name is tried as a kind first, and as an attachment only when alsoAttachment is set.
    if (!(PlayerKindMatches(player, name) || (alsoAttachment && PlayerHasAttachment(player, name))))
        return;
    if (!PlayerFormMatches(player, formRequirement))
        return;
    if (!IsLive(door) || !NameMatches(doorName, door->label))
        return;
    AddProgress(1);
}

void DoorGoal::DeclareScriptMembers(scripthost::ClassBuilder<DoorGoal>& c)
{
    c.Field<&DoorGoal::name>("name")
        .Field<&DoorGoal::doorName>("doorName")
        .Field<&DoorGoal::formRequirement>("formRequirement")
        .Field<&DoorGoal::alsoAttachment>("alsoAttachment");
}

// ---- PiledriveGoal ----

void PiledriveGoal::OnEnable()
{
    m_Listen.Add(Player::FormChanged,
                 [this](Player* oldPlayer, Player* newPlayer) { OnSkierFormReplaced(oldPlayer, newPlayer); });
}

void PiledriveGoal::OnSkierFormReplaced(Player* oldPlayer, Player* newPlayer)
{
    // A change into the same form is only a slow-down.
    if (oldPlayer == newPlayer)
        return;
    // True only for a live newPlayer, which is what allows its transform to be read below.
    const bool piledrive = IsLive(newPlayer) && dynamic_cast<PlayerPiledrive*>(newPlayer) != nullptr;
    ZorvaEngine::Debug::Log(Str(piledrive ? "PiledriveGoal: the new form is a piledrive"
                                          : "PiledriveGoal: the new form is not a piledrive"));
    if (piledrive && RegionPasses(newPlayer->get_transform()->get_position()))
        AddProgress(1);
}

// Only two region values restrict the position; Anywhere and any number outside the enum pass
// without needing a terrain.
bool PiledriveGoal::RegionPasses(ZorvaEngine::Vector3 position)
{
    const auto where = static_cast<Region>(region);
    if (where != Region::BelowSecondSurface && where != Region::AboveSurface)
    {
        ZorvaEngine::Debug::Log(Str("PiledriveGoal: any region passes"));
        return true;
    }
    ZorvaEngine::Debug::Log(
        Str("PiledriveGoal: testing the region at " + std::to_string(position.x) + ", " + std::to_string(position.y)));
    // Both restricted regions are tested against this one world; without it the goal does not
    // count.
    TerrainWorld* world = TerrainWorld::Get(0);
    if (!IsLive(world))
        return false;
    return where == Region::AboveSurface ? world->IsAboveSurface(position) : world->IsAtOrBelowSurface(position);
}

void PiledriveGoal::DeclareScriptMembers(scripthost::ClassBuilder<PiledriveGoal>& c)
{
    c.Field<&PiledriveGoal::region>("region");
}

// ---- NearMissGoal ----

void NearMissGoal::OnEnable()
{
    m_Listen.Add(Stunt_NearMiss::Escaped, [this](Player* player) { OnEscaped(player); });
}

void NearMissGoal::OnEscaped(Player* player)
{
    if (PlayerKindMatches(player, kind))
        AddProgress(1);
}

void NearMissGoal::DeclareScriptMembers(scripthost::ClassBuilder<NearMissGoal>& c)
{
    c.Field<&NearMissGoal::kind>("kind");
}

// ---- PlayerSignalGoal ----

void PlayerSignalGoal::OnEnable()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // With no manager at this moment nothing is registered, and the goal stays deaf to the signal
    // until it is enabled again with one present.
    if (manager == nullptr)
        return;
    const auto token = manager->PlayerSignal.Add([this](Player* player) { OnPlayerSignal(player); });
    // The event is a member of the manager, which may be gone before the goal is disabled, so the
    // remover checks the manager before touching its event. The plain Add used by the other goals
    // has no such check.
    m_Listen.AddRemover(
        [manager, token]
        {
            if (IsLive(manager))
                manager->PlayerSignal.Remove(token);
        });
}

void PlayerSignalGoal::OnPlayerSignal(Player* player)
{
    // A negative limit, the default, counts every signal, even without a player. Otherwise x has
    // to be strictly below the limit: with a limit of 50, a player at 49 counts and one at 50 does
    // not.
    if (limit < 0.0f || (IsLive(player) && player->get_transform()->get_position().x < limit))
        AddProgress(1);
}

bool PlayerSignalGoal::IsAvailable()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // States are compared by their enum order, so the position matters from Playing onwards. With
    // a limit of 50 and the player at 60 the goal is refused here; before Playing, the base class
    // alone decides.
    if (manager != nullptr && manager->state >= SlopeGameManager::State::Playing)
    {
        Player* player = Player::current;
        if (!IsLive(player) || !(player->get_transform()->get_position().x < limit))
            return false;
    }
    return CountingGoal::IsAvailable();
}

void PlayerSignalGoal::DeclareScriptMembers(scripthost::ClassBuilder<PlayerSignalGoal>& c)
{
    c.Field<&PlayerSignalGoal::limit>("limit");
}

// ---- SnowballReleaseGoal ----

void SnowballReleaseGoal::OnEnable()
{
    // One handler serves both events, so a snowball that spins out and one that breaks count
    // alike. Each Add receives its own copy and token.
    const auto handler = [this](PlayerSnowball* snowball, Player* player) { OnReleased(snowball, player); };
    m_Listen.Add(PlayerSnowball::SpunOut, handler);
    m_Listen.Add(PlayerSnowball::Broke, handler);
}

void SnowballReleaseGoal::OnReleased(PlayerSnowball* snowball, Player*)
{
    // The kind is tested on the snowball itself, not on the player that comes with the event.
    if (IsLive(snowball) && PlayerKindMatches(snowball, kind))
        AddProgress(1);
}

void SnowballReleaseGoal::DeclareScriptMembers(scripthost::ClassBuilder<SnowballReleaseGoal>& c)
{
    c.Field<&SnowballReleaseGoal::kind>("kind");
}

// ---- EffectTriggerGoal ----

void EffectTriggerGoal::OnEnable()
{
    m_Listen.Add(EffectTrigger::Triggered,
                 [this](Player* player, EffectTrigger* trigger) { OnTriggered(player, trigger); });
}

void EffectTriggerGoal::OnTriggered(Player* player, EffectTrigger* trigger)
{
    // The liveness test has to stay first, since the label is read from the trigger right after
    // it.
    if (!IsLive(trigger) || !NameMatches(triggerName, trigger->label) ||
        !KindOrAttachment(player, kind, attachment, anyOf))
        return;
    AddProgress(1);
}

void EffectTriggerGoal::DeclareScriptMembers(scripthost::ClassBuilder<EffectTriggerGoal>& c)
{
    c.Field<&EffectTriggerGoal::triggerName>("triggerName")
        .Field<&EffectTriggerGoal::kind>("kind")
        .Field<&EffectTriggerGoal::attachment>("attachment")
        .Field<&EffectTriggerGoal::anyOf>("anyOf");
}

// ---- InteractionTriggerGoal ----

void InteractionTriggerGoal::OnEnable()
{
    m_Listen.Add(PlayerInteractionTrigger::Interacted,
                 [this](PlayerInteractionTrigger* trigger, Player* player) { OnInteracted(trigger, player); });
}

void InteractionTriggerGoal::OnInteracted(PlayerInteractionTrigger* trigger, Player* player)
{
    if (!IsLive(trigger) || !NameMatches(triggerName, trigger->label) || !PlayerKindMatches(player, kind))
        return;
    AddProgress(1);
}

void InteractionTriggerGoal::DeclareScriptMembers(scripthost::ClassBuilder<InteractionTriggerGoal>& c)
{
    c.Field<&InteractionTriggerGoal::triggerName>("triggerName").Field<&InteractionTriggerGoal::kind>("kind");
}

// A new goal class needs its own line here as well as its DeclareScriptMembers; defining the class
// does not add it to this list.
void DeclareEventGoalClasses(scripthost::ModuleBuilder& m)
{
    m.Class<StuntActionGoal>();
    m.Class<ObjectHitGoal>();
    m.Class<CollectableGoal>();
    m.Class<SpawnOutfitGoal>();
    m.Class<FrozenGoal>();
    m.Class<BellyslideEndGoal>();
    m.Class<TransformValueGoal>();
    m.Class<HazardHitGoal>();
    m.Class<HurdleGoal>();
    m.Class<PowerLevelGoal>();
    m.Class<JellyCubeGoal>();
    m.Class<ChargeInterruptGoal>();
    m.Class<ObjectLeapGoal>();
    m.Class<PowerTriggerGoal>();
    m.Class<DoorGoal>();
    m.Class<PiledriveGoal>();
    m.Class<NearMissGoal>();
    m.Class<PlayerSignalGoal>();
    m.Class<SnowballReleaseGoal>();
    m.Class<EffectTriggerGoal>();
    m.Class<InteractionTriggerGoal>();
}
