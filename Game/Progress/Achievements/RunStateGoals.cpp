/*
 * Turns player events and frame-by-frame checks into counted goal progress. Most goals subscribe
 * in OnEnable through m_Listen, remember a little state from one event and call AddProgress when a
 * later event confirms it, so the order of the events matters. Others have no single event to wait
 * for and watch for a change of state in Update. Player, attachment and terrain references may be
 * gone by the time a handler runs, so the helpers at the top test them with IsLive and turn a
 * missing one into null or false.
 */
#include "Game/Progress/Achievements/RunStateGoals.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/Collation.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

using flowtext::IsLive;
using flowtext::Str;
using flowtext::Utf8;
using ZorvaEngine::Vector3;

namespace
{
constexpr const char* kMissingAttachmentText = "AttachmentSetGoal: missing attachment ";

// Null and empty text both mean that no name is configured. SameText tells the two apart, so
// callers that treat a blank name as no condition must ask here first.
bool IsBlankText(const scripthost::ManagedString* text)
{
    return text == nullptr || text->text.empty();
}

bool SameText(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    // Two nulls are equal, but null and an empty text are not. Other texts are compared exactly,
    // including case.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->text == b->text;
}

// Kind passes for the text, or the player's variant name equals it.
bool KindOrVariant(Player* player, scripthost::ManagedString* text)
{
    // The blank test stops an unset name from matching through the variant; a blank name is left
    // for PlayerKindMatches alone to judge.
    return Achievement::PlayerKindMatches(player, text) ||
           (!IsBlankText(text) && IsLive(player) && SameText(player->identifier, text));
}

// Folds a missing player and a missing motor into one null, so MotorGrounded and MotorAirborne are
// both false when there is no motor.
CircleCollider* LiveMotorOf(Player* player)
{
    CircleCollider* motor = IsLive(player) ? player->GetMotor() : nullptr;
    return IsLive(motor) ? motor : nullptr;
}

// The motor exists and is on the ground / exists and is in the air.
bool MotorGrounded(Player* player)
{
    CircleCollider* motor = LiveMotorOf(player);
    return motor != nullptr && motor->IsGrounded();
}

bool MotorAirborne(Player* player)
{
    CircleCollider* motor = LiveMotorOf(player);
    return motor != nullptr && !motor->IsGrounded();
}

bool RunIsPlaying()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr && manager->state == SlopeGameManager::State::Playing;
}

bool RunStarted()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // Relies on the order of the State values: Playing and those declared after it count as
    // started. Moving or inserting a state changes the answer here.
    return manager != nullptr && manager->state >= SlopeGameManager::State::Playing;
}

void PlayProgressEffect()
{
    // Without a live tracker the effect is skipped; the goal's count does not depend on it.
    if (AchievementTracker* tracker = AchievementTracker::Live())
        tracker->PlayProgressEffect();
}

scripthost::ManagedString* NameOf(AttachmentRef* attachment)
{
    auto* a = dynamic_cast<Attachment*>(attachment);
    return IsLive(a) ? a->attachmentName : nullptr;
}

// The name of the attachment an attach point holds (none when it holds nothing).
scripthost::ManagedString* HeldName(AttachNodeRef* nodeRef)
{
    auto* node = dynamic_cast<AttachNode*>(nodeRef);
    return IsLive(node) ? NameOf(node->GetAttached()) : nullptr;
}

template <class Each> void ForEachHeldName(scripthost::ArrayOf<AttachNodeRef*>* nodes, Each each)
{
    // A null array is treated as empty, and points that are gone or hold nothing are skipped, so
    // the callback receives non-null names. A name held twice is passed twice.
    for (int32_t i = 0; nodes != nullptr && i < nodes->GetLength(); ++i)
        if (scripthost::ManagedString* name = HeldName((*nodes)[i]); name != nullptr)
            each(name);
}

// How many of the player's own attach points hold an attachment of exactly that name.
int32_t CountHeld(Player* player, scripthost::ManagedString* name)
{
    int32_t count = 0;
    // SameText yields 0 or 1, so each matching point adds one: two scarves and a hat give 2 for
    // the scarf's name.
    if (IsLive(player) && name != nullptr)
        ForEachHeldName(player->attachNodes, [&](scripthost::ManagedString* held) { count += SameText(held, name); });
    return count;
}

// The manager's player-spawned event, heard while the goal listens.
void ListenToSpawns(GoalListeners& listen, std::function<void(Player*)> handler)
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // With no live manager at enable time nothing is subscribed, and no remover is registered
    // either.
    if (manager == nullptr)
        return;
    const auto token = manager->PlayerSpawned.Add(std::move(handler));
    // The remover runs later, when the goal stops listening, and the manager may be destroyed by
    // then. It therefore tests the captured pointer again before removing its token.
    listen.AddRemover(
        [manager, token]
        {
            if (IsLive(manager))
                manager->PlayerSpawned.Remove(token);
        });
}
} // namespace

// ---- FlipComboGoal ----

void FlipComboGoal::OnEnable()
{
    m_Listen.Add(Player::GroundContact, [this](Player* player, ContactInfo contact) { OnContact(player, contact); });
    m_Listen.Add(Player::TookOff, [this](Player* player) { OnTookOff(player); });
    m_Listen.Add(Stunt_FlipCombo::Scored, [this](Player* player, int32_t flips) { OnScored(player, flips); });
}

void FlipComboGoal::OnContact(Player*, ContactInfo contact)
{
    LineCollider* hit = contact.collider;
    // A contact without a usable label stores an empty text instead of keeping the previous one,
    // so an older object's name cannot be credited to this contact.
    contactObjectName = IsLive(hit) && hit->label != nullptr ? hit->label : Str("");
}

void FlipComboGoal::OnTookOff(Player*)
{
    // The name must be moved before it is cleared. Keeping the left object apart from the latest
    // contact lets a later landing change one without losing where the jump began.
    leftObjectName = contactObjectName;
    contactObjectName = Str("");
}

void FlipComboGoal::OnScored(Player* player, int32_t flips)
{
    const int32_t by = EffectiveDivisor();
    // Fewer flips than the divisor would give a quotient of zero, so they end here before the
    // place and object tests.
    if (flips < by || !KindOrVariant(player, name))
        return;
    // This optional condition looks at where the current player is when the combo scores, not at
    // where the jump began.
    if (belowSecondSurface)
    {
        TerrainWorld* world = TerrainWorld::Get(0);
        Player* current = Player::current;
        if (!IsLive(world) || !IsLive(current) || !world->IsAtOrBelowSurface(current->get_transform()->get_position()))
            return;
    }
    // A blank object name accepts a jump from anywhere; otherwise the name must equal that of the
    // object left at the last take-off.
    if (!IsBlankText(objectName) && !SameText(objectName, leftObjectName))
        return;
    // Integer division counts whole groups and drops the rest: 7 flips with a divisor of 3 add 2.
    AddProgress(flips / by);
}

void FlipComboGoal::DeclareScriptMembers(scripthost::ClassBuilder<FlipComboGoal>& c)
{
    using G = FlipComboGoal;
    c.Field<&G::name>("name")
        .Field<&G::objectName>("objectName")
        .Field<&G::leftObjectName>("leftObjectName", scripthost::kFieldPrivate)
        .Field<&G::contactObjectName>("contactObjectName", scripthost::kFieldPrivate)
        .Field<&G::divisor>("divisor")
        .Field<&G::belowSecondSurface>("belowSecondSurface");
}

// ---- ObjectLandingGoal ----

void ObjectLandingGoal::OnEnable()
{
    m_Listen.Add(Player::GroundContact, [this](Player* player, ContactInfo contact) { OnContact(player, contact); });
    m_Listen.Add(Player::TookOff, [this](Player* player) { OnTookOff(player); });
}

void ObjectLandingGoal::OnContact(Player* player, ContactInfo contact)
{
    // The remembered collider can be destroyed between contacts, so a dead one is dropped before
    // it is compared with the new hit.
    if (!IsLive(landedObject))
        landedObject = nullptr;
    LineCollider* hit = IsLive(contact.collider) ? contact.collider : nullptr;
    // The normal must point at least partly upwards: (0, 1, 0) gives 1 and passes, while a wall's
    // (1, 0, 0) gives 0 and fails.
    const bool onTop = Vector3::Dot(contact.normal, Vector3(0.0f, 1.0f, 0.0f)) > 0.0f;
    // A belly slide does not count as a landing unless the goal names that form as its kind.
    const bool slideAllowed =
        dynamic_cast<PlayerSkierBellyslide*>(player) == nullptr || Utf8(kind) == PlayerConstants::kBellyslideFormKey;
    if (hit != nullptr && hit != landedObject && SameText(hit->label, objectName) && slideAllowed && onTop &&
        PlayerKindMatches(player, kind) && PowerPasses(player, minimumPower))
    {
        // A valid landing is just remembered for now. Progress comes later, from leaving the
        // object by a take-off or by contact with something else, depending on the settings.
        landedObject = hit;
        return;
    }
    // Repeated contact with the remembered object changes nothing. The same exit covers a contact
    // without a live collider while nothing is remembered, as both sides are then null.
    if (hit == landedObject)
        return;
    if (resetOnMiss)
    {
        // A cumulative goal keeps its count across a miss; otherwise the count starts again from
        // zero. The landing is forgotten in both cases.
        if (!cumulative)
            current = 0;
        landedObject = nullptr;
    }
    else if (landedObject != nullptr)
    {
        // Cleared before counting, so the same landing cannot be counted again by a later contact
        // or take-off.
        landedObject = nullptr;
        AddProgress(1);
    }
}

void ObjectLandingGoal::OnTookOff(Player* player)
{
    // The answer has to be taken before the object is forgotten on the next line. Every take-off
    // ends the landing, even when it does not count.
    const bool remembered = IsLive(landedObject);
    landedObject = nullptr;
    if (remembered && countOnTakeOff && PlayerKindMatches(player, kind))
        AddProgress(1);
}

void ObjectLandingGoal::DeclareScriptMembers(scripthost::ClassBuilder<ObjectLandingGoal>& c)
{
    using G = ObjectLandingGoal;
    c.Field<&G::objectName>("objectName")
        .Field<&G::kind>("kind")
        .Field<&G::landedObject>("landedObject", scripthost::kFieldPrivate)
        .Field<&G::countOnTakeOff>("countOnTakeOff")
        .Field<&G::resetOnMiss>("resetOnMiss")
        .Field<&G::minimumPower>("minimumPower");
}

// ---- FormChangeGoal ----

void FormChangeGoal::OnEnable()
{
    // Three events feed the same count, because the wanted form can come from a spawn, a
    // transformation or an added attachment.
    ListenToSpawns(m_Listen, [this](Player* player) { OnPlayerSpawned(player); });
    m_Listen.Add(Player::Transformed,
                 [this](Player* oldPlayer, Player* newPlayer) { OnFormReplaced(oldPlayer, newPlayer); });
    m_Listen.Add(Player::AttachmentAdded,
                 [this](Player* player, AttachmentRef* attachment) { OnAttachmentAdded(player, attachment); });
}

void FormChangeGoal::OnPlayerSpawned(Player* player)
{
    if (PlayerKindMatches(player, name) && PowerPasses(player, minimumPower))
        AddProgress(1);
}

void FormChangeGoal::OnFormReplaced(Player* oldPlayer, Player* newPlayer)
{
    // With airborneOnly set, both the old and the new player must be in the air. A player without
    // a live motor fails that test.
    const bool passes = PlayerKindMatches(newPlayer, name) &&
                        (!airborneOnly || (MotorAirborne(newPlayer) && MotorAirborne(oldPlayer))) &&
                        PowerPasses(newPlayer, minimumPower);
    // A consecutive goal loses its count on a transformation that does not pass. Spawns and
    // attachments that fail leave the count as it is.
    if (passes)
        AddProgress(1);
    else if (consecutive)
        current = 0;
}

void FormChangeGoal::OnAttachmentAdded(Player* player, AttachmentRef* attachment)
{
    // Here the configured name is compared with the attachment's name, not with the player's form.
    // A blank name accepts every attachment.
    if (!IsBlankText(name) && !SameText(NameOf(attachment), name))
        return;
    if (airborneOnly && !MotorAirborne(player))
        return;
    if (PowerPasses(player, minimumPower))
        AddProgress(1);
}

void FormChangeGoal::DeclareScriptMembers(scripthost::ClassBuilder<FormChangeGoal>& c)
{
    using G = FormChangeGoal;
    c.Field<&G::name>("name")
        .Field<&G::minimumPower>("minimumPower")
        .Field<&G::airborneOnly>("airborneOnly")
        .Field<&G::consecutive>("consecutive");
}

// ---- FormSequenceGoal ----

void FormSequenceGoal::OnEnable()
{
    m_Listen.Add(Player::Transformed,
                 [this](Player* oldPlayer, Player* newPlayer) { OnFormReplaced(oldPlayer, newPlayer); });
    m_Listen.Add(Player::Dismounted, [this](Player* mounted, Player* player) { OnDismounted(mounted, player); });
    ListenToSpawns(m_Listen, [this](Player* player) { OnPlayerSpawned(player); });
}

void FormSequenceGoal::OnPlayerSpawned(Player* player)
{
    // A sequence without names has nothing to begin with.
    if (formNames == nullptr || formNames->GetLength() == 0)
        return;
    // The spawned form can fill the first place in the sequence, so the following transformation
    // is compared with the second name.
    if (PlayerKindMatches(player, (*formNames)[0]))
        AddProgress(1);
}

void FormSequenceGoal::OnFormReplaced(Player*, Player* newPlayer)
{
    // A count that has run past the names (a target above their number) has no next form: the event is ignored.
    if (formNames == nullptr || current < 0 || current >= formNames->GetLength())
        return;
    // The ground test comes before the name, so with groundedOnly set even the right form breaks
    // the sequence when it is taken in the air.
    if (groundedOnly && !MotorGrounded(newPlayer))
    {
        current = 0;
        return;
    }
    // The count doubles as the index of the next form. With names A, B, C and a count of 1,
    // changing to B moves on to C, while changing to C sets the count back to 0. A blank entry
    // accepts whatever form comes.
    scripthost::ManagedString* expected = (*formNames)[current];
    if (IsBlankText(expected) || (IsLive(newPlayer) && SameText(expected, newPlayer->GetFormKey())))
        AddProgress(1);
    else
        current = 0;
}

void FormSequenceGoal::OnDismounted(Player* mounted, Player*)
{
    // Getting off on the ground breaks the sequence; leaving the mount in the air keeps the count.
    if (MotorGrounded(mounted))
        current = 0;
}

void FormSequenceGoal::DeclareScriptMembers(scripthost::ClassBuilder<FormSequenceGoal>& c)
{
    c.Field<&FormSequenceGoal::formNames>("formNames").Field<&FormSequenceGoal::groundedOnly>("groundedOnly");
}

// ---- MountOutfitGoal ----

const char* const MountOutfitGoal::kOutfit[3] = {"Bobble Hat", "Scarf", "Goggles"};

void MountOutfitGoal::OnEnable()
{
    m_Listen.Add(Player::Transformed,
                 [this](Player* oldPlayer, Player* newPlayer) { OnFormReplaced(oldPlayer, newPlayer); });
    m_Listen.Add(Player::AttachmentAdded,
                 [this](Player* player, AttachmentRef* attachment) { OnAttachmentAdded(player, attachment); });
}

void MountOutfitGoal::Check(Player* player)
{
    auto* mounted = dynamic_cast<PlayerSkierMounted*>(player);
    // The rider must be on the configured mount before the outfit is looked at, so wearing all
    // three pieces on foot adds nothing.
    if (!IsLive(mounted) || !SameText(stunttext::MountNameOf(mounted), mountName))
        return;
    bool marked[3] = {false, false, false};
    ForEachHeldName(mounted->attachNodes,
                    [&](scripthost::ManagedString* held)
                    {
                        // Each mark stays set once its piece is found, so order and duplicates do
                        // not matter: two hats and a scarf still lack the goggles. The loop bound
                        // must match the size of kOutfit.
                        for (int k = 0; k < 3; ++k)
                            marked[k] = marked[k] || Utf8(held) == kOutfit[k];
                    });
    if (marked[0] && marked[1] && marked[2])
        AddProgress(1);
}

void MountOutfitGoal::OnFormReplaced(Player*, Player* newPlayer)
{
    // Getting onto the right mount plays the effect as a sign of partial progress; whether the
    // goal itself advances is decided by Check.
    if (IsLive(newPlayer) && SameText(newPlayer->GetFormKey(), mountName))
        PlayProgressEffect();
    Check(newPlayer);
}

void MountOutfitGoal::OnAttachmentAdded(Player* player, AttachmentRef* attachment)
{
    // The effect plays for the first piece of a given name. A second copy brings the count to 2
    // and stays silent.
    if (dynamic_cast<PlayerSkier*>(player) != nullptr && CountHeld(player, NameOf(attachment)) == 1)
        PlayProgressEffect();
    Check(player);
}

void MountOutfitGoal::DeclareScriptMembers(scripthost::ClassBuilder<MountOutfitGoal>& c)
{
    c.Field<&MountOutfitGoal::mountName>("mountName");
}

// ---- AttachmentSetGoal ----

void AttachmentSetGoal::OnEnable()
{
    ListenToSpawns(m_Listen, [this](Player* player) { Evaluate(player); });
    m_Listen.Add(Player::Transformed,
                 [this](Player* oldPlayer, Player* newPlayer) { OnFormReplaced(oldPlayer, newPlayer); });
    m_Listen.Add(Player::Mounted,
                 [this](Player* player)
                 {
                     // The effect depends on the exact form key, while Evaluate applies its own
                     // kind test, so the goal may be evaluated without the effect.
                     if (IsLive(player) && SameText(player->GetFormKey(), kind))
                         PlayProgressEffect();
                     Evaluate(player);
                 });
    m_Listen.Add(Player::AttachmentAdded,
                 [this](Player* player, AttachmentRef* attachment) { OnAttachmentAdded(player, attachment); });
}

bool AttachmentSetGoal::IsListed(scripthost::ManagedString* name)
{
    if (name == nullptr || attachmentNames == nullptr)
        return false;
    // Both sides are converted to upper case, so "scarf" in the list matches "Scarf" on the
    // player. The wanted name is converted once, outside the loop.
    const std::string wanted = Tumblecrest::ToUpperCulture(Utf8(name));
    for (int32_t i = 0; i < attachmentNames->GetLength(); ++i)
        if (scripthost::ManagedString* each = (*attachmentNames)[i];
            each != nullptr && Tumblecrest::ToUpperCulture(Utf8(each)) == wanted)
            return true;
    return false;
}

void AttachmentSetGoal::Evaluate(Player* player)
{
    if (!IsLive(player) || !PlayerKindMatches(player, kind))
        return;
    switch (static_cast<Mode>(mode))
    {
    case Mode::AllPresent:
        // The first missing attachment is logged and ends the evaluation without progress. A null
        // or empty list has nothing missing and therefore passes.
        for (int32_t i = 0; attachmentNames != nullptr && i < attachmentNames->GetLength(); ++i)
            if (!PlayerHasAttachment(player, (*attachmentNames)[i]))
            {
                ZorvaEngine::Debug::Log(Str(std::string(kMissingAttachmentText) + Utf8((*attachmentNames)[i])));
                return;
            }
        AddProgress(1);
        return;
    case Mode::Count:
    {
        // Adds one for each listed attachment, duplicates included. With Hat and Scarf listed, two
        // hats on the player and a scarf on a carried layer add 3.
        ForEachHeldName(player->attachNodes,
                        [&](scripthost::ManagedString* held)
                        {
                            if (IsListed(held))
                                AddProgress(1);
                        });
        // Copied: a completion inside the loop must not disturb the walk.
        const std::vector<CarriedLayer*> carried = player->carriedLayers;
        for (CarriedLayer* layer : carried)
        {
            if (!IsLive(layer))
                continue;
            // A carried layer can count by its own name and again through the listed attachments
            // it holds.
            if (IsListed(layer->layerName))
                AddProgress(1);
            ForEachHeldName(layer->attachNodes,
                            [&](scripthost::ManagedString* held)
                            {
                                if (IsListed(held))
                                    AddProgress(1);
                            });
        }
        return;
    }
    }
}

void AttachmentSetGoal::OnFormReplaced(Player*, Player* newPlayer)
{
    if (IsLive(newPlayer) && SameText(newPlayer->GetFormKey(), kind))
        PlayProgressEffect();
    // Runs after the effect and also for forms that did not play it; Evaluate does nothing for a
    // missing player or a kind that does not match.
    Evaluate(newPlayer);
}

void AttachmentSetGoal::OnAttachmentAdded(Player* player, AttachmentRef* attachment)
{
    scripthost::ManagedString* added = NameOf(attachment);
    // Unlisted attachments stop here, so in AllPresent mode they do not trigger another evaluation
    // of a set that is already complete.
    if (!IsListed(added) || !PlayerKindMatches(player, kind))
        return;
    if (mode == static_cast<int32_t>(Mode::AllPresent))
    {
        // A duplicate of a piece already worn brings nothing closer, so the effect is kept for the
        // first copy.
        if (CountHeld(player, added) == 1)
            PlayProgressEffect();
        Evaluate(player);
    }
    else if (mode == static_cast<int32_t>(Mode::Count))
        AddProgress(1);
}

void AttachmentSetGoal::DeclareScriptMembers(scripthost::ClassBuilder<AttachmentSetGoal>& c)
{
    c.Field<&AttachmentSetGoal::kind>("kind")
        .Field<&AttachmentSetGoal::attachmentNames>("attachmentNames")
        .Field<&AttachmentSetGoal::mode>("mode");
}

// ---- TriggerComboGoal ----

void TriggerComboGoal::OnEnable()
{
    // The trigger arms the goal, the next scored combo spends it and a broken combo disarms it. A
    // trigger hit after the score therefore applies to the following combo.
    m_Listen.Add(EffectTrigger::Triggered,
                 [this](Player* player, EffectTrigger* trigger) { OnTriggered(player, trigger); });
    m_Listen.Add(Stunt_FlipCombo::Scored, [this](Player* player, int32_t flips) { OnScored(player, flips); });
    m_Listen.Add(Stunt_FlipCombo::Broken, [this](Player*) { armed = false; });
}

void TriggerComboGoal::OnTriggered(Player* player, EffectTrigger* trigger)
{
    // Arming is a flag, not a count, so several triggers before one score still add 1.
    if (IsLive(trigger) && SameText(trigger->label, triggerName) && PlayerKindMatches(player, kind))
        armed = true;
}

void TriggerComboGoal::OnScored(Player* player, int32_t)
{
    // The kind is tested again because the player may have changed form since the trigger. A score
    // by another kind leaves the goal armed.
    if (!armed || !PlayerKindMatches(player, kind))
        return;
    armed = false;
    AddProgress(1);
}

void TriggerComboGoal::DeclareScriptMembers(scripthost::ClassBuilder<TriggerComboGoal>& c)
{
    c.Field<&TriggerComboGoal::kind>("kind")
        .Field<&TriggerComboGoal::triggerName>("triggerName")
        .Field<&TriggerComboGoal::armed>("armed", scripthost::kFieldPrivate);
}

// ---- SpawnerFlagGoal ----

void SpawnerFlagGoal::OnEnable()
{
    ListenToSpawns(m_Listen, [this](Player* player) { OnPlayerSpawned(player); });
}

void SpawnerFlagGoal::OnPlayerSpawned(Player* player)
{
    // Arming takes a spawn while the placer is active; a sequence that starts after the spawn does
    // not arm the goal by itself.
    if (SequencePlacer::IsActive() && PlayerKindMatches(player, kind))
        armed = true;
}

void SpawnerFlagGoal::Update()
{
    if (!armed)
        return;
    Player* p = Player::current;
    // Tested before the end of the sequence, so losing the player, the kind or the playing state
    // in the frame the sequence ends gives no progress. Once disarmed, the goal waits for another
    // matching spawn.
    if (!IsLive(p) || !PlayerKindMatches(p, kind) || !RunIsPlaying())
    {
        armed = false;
        return;
    }
    // The goal was armed while the placer was active, so finding it inactive means the sequence
    // has ended with the conditions still holding. Disarming first makes each spawn count at most
    // once.
    if (!SequencePlacer::IsActive())
    {
        armed = false;
        AddProgress(1);
    }
}

bool SpawnerFlagGoal::IsAvailable()
{
    // Before a run has started there is no sequence to judge by, so the base rule decides alone.
    // Once started, the goal also needs an active sequence and a matching player.
    if (!RunStarted())
        return CountingGoal::IsAvailable();
    Player* p = Player::current;
    if (!SequencePlacer::IsActive() || !IsLive(p) || !PlayerKindMatches(p, kind))
        return false;
    return CountingGoal::IsAvailable();
}

void SpawnerFlagGoal::DeclareScriptMembers(scripthost::ClassBuilder<SpawnerFlagGoal>& c)
{
    c.Field<&SpawnerFlagGoal::kind>("kind")
        .Field<&SpawnerFlagGoal::armed>("armed", scripthost::kFieldPrivate)
        .Method<&SpawnerFlagGoal::Update>("Update");
}

// ---- AboveSurfaceGoal, BelowSecondSurfaceGoal ----

void AboveSurfaceGoal::OnEnable() {}

bool AboveSurfaceGoal::InRegion(TerrainWorld* world, Vector3 position)
{
    return world->IsAboveSurface(position);
}

// Counts one visit when the player leaves the region, not when it enters. The kind must match at
// entry and again at exit, so changing form on the way in or out cannot earn the visit.
void AboveSurfaceGoal::Update()
{
    Player* p = Player::current;
    if (!IsLive(p))
    {
        // Losing the player ends the visit without counting it, and the next player starts
        // outside.
        inside = kindAtEntry = false;
        return;
    }
    TerrainWorld* world = TerrainWorld::Get(0);
    const bool region = IsLive(world) && InRegion(world, p->get_transform()->get_position());
    if (region)
    {
        // The kind is recorded once per visit, in its first frame; later frames inside leave it
        // alone.
        if (!inside)
        {
            inside = true;
            kindAtEntry = PlayerKindMatches(p, kind);
        }
        return;
    }
    // The result must be worked out before the flags are cleared on the next line. Clearing them
    // before AddProgress means the following frame outside finds no visit left to count.
    const bool counts = inside && kindAtEntry && PlayerKindMatches(p, kind);
    inside = kindAtEntry = false;
    if (counts)
        AddProgress(1);
}

void AboveSurfaceGoal::DeclareScriptMembers(scripthost::ClassBuilder<AboveSurfaceGoal>& c)
{
    c.Field<&AboveSurfaceGoal::kind>("kind")
        .Field<&AboveSurfaceGoal::inside>("inside", scripthost::kFieldPrivate)
        .Field<&AboveSurfaceGoal::kindAtEntry>("kindAtEntry", scripthost::kFieldPrivate)
        .Method<&AboveSurfaceGoal::Update>("Update");
}

// Swaps the region test for the lower side of the surface, with the surface itself included; a
// visit is still judged by its entry and exit.
bool BelowSecondSurfaceGoal::InRegion(TerrainWorld* world, Vector3 position)
{
    return world->IsAtOrBelowSurface(position);
}

void BelowSecondSurfaceGoal::DeclareScriptMembers(scripthost::ClassBuilder<BelowSecondSurfaceGoal>&) {}

// A new goal class in this group needs its own entry here to be declared to the script host.
void DeclareRunStateGoalClasses(scripthost::ModuleBuilder& m)
{
    m.Class<FlipComboGoal>();
    m.Class<ObjectLandingGoal>();
    m.Class<FormChangeGoal>();
    m.Class<FormSequenceGoal>();
    m.Class<MountOutfitGoal>();
    m.Class<AttachmentSetGoal>();
    m.Class<TriggerComboGoal>();
    m.Class<SpawnerFlagGoal>();
    m.Class<AboveSurfaceGoal>();
    m.Class<BelowSecondSurfaceGoal>();
}
