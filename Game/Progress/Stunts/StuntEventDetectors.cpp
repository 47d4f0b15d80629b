/*
 * Turns game events into stunt scores. Each detector subscribes in OnEnable and unsubscribes in
 * OnDisable; in between, its handler compares what the event carries with the detector's records
 * or settings and passes points and a name key to Score. Records are searched in array order: the
 * snowball, effect and interaction detectors score every matching record, while the others that
 * hold a list settle on one. The records' Create methods fill in default texts, and the
 * DeclareScriptMembers methods give the script host the members under their script names.
 */
#include "Game/Progress/Stunts/StuntEventDetectors.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Progress/Stunts/StuntConstants.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Hazard.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using flowtext::IsLive;
using stunttext::LengthOf;
using stunttext::NewRecord;
using stunttext::Same;

namespace
{
// Doors this close to the start of a run do not count.
constexpr float kDoorMinimumDistance = 10.0f;

// Answers false when the player or its motor is not live, so OnFormReplaced can ask about both
// sides of a change without checking them first. A player without a live motor therefore counts as
// airborne.
bool IsGrounded(Player* player)
{
    if (!IsLive(player))
        return false;
    CircleCollider* motor = player->GetMotor();
    return IsLive(motor) && motor->IsGrounded();
}
} // namespace

// ---- Records ----------------------------------------------------------------------------------------------

StuntActionEntry* StuntActionEntry::Create()
{
    // The name key is the one default set here. A requiredName that stays null or empty lets every
    // player qualify in OnCollected, so an entry needs no more than its action and points to take
    // effect.
    auto* entry = NewRecord<StuntActionEntry>();
    entry->nameKey = flowtext::Str(StuntConstants::kActionNameKey);
    return entry;
}

void StuntActionEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntActionEntry>& c)
{
    using E = StuntActionEntry;
    // The quoted names are what the script host receives, separate from the C++ identifiers.
    // Renaming a member in C++ alone leaves its script name as it was, while editing the text
    // changes what scripts and stored data must refer to.
    c.Flags(kSerializableClassFlag)
        .Field<&E::nameKey>("nameKey")
        .Field<&E::requiredName>("requiredName")
        .Field<&E::action>("action")
        .Field<&E::points>("points");
}

StuntAttachmentEntry* StuntAttachmentEntry::Create()
{
    auto* entry = NewRecord<StuntAttachmentEntry>();
    entry->nameKey = flowtext::Str(StuntConstants::kAttachmentNameKey);
    return entry;
}

void StuntAttachmentEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntAttachmentEntry>& c)
{
    using E = StuntAttachmentEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::attachmentName>("attachmentName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntContactMountDescriptor* StuntContactMountDescriptor::Create()
{
    auto* descriptor = NewRecord<StuntContactMountDescriptor>();
    descriptor->nameKey = flowtext::Str(StuntConstants::kContactNameKey);
    return descriptor;
}

void StuntContactMountDescriptor::DeclareScriptMembers(scripthost::ClassBuilder<StuntContactMountDescriptor>& c)
{
    using E = StuntContactMountDescriptor;
    c.Flags(kSerializableClassFlag)
        .Field<&E::mountName>("mountName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntContactEntry* StuntContactEntry::Create()
{
    auto* entry = NewRecord<StuntContactEntry>();
    // The list starts as an empty array and the default descriptor as a real record, so a new
    // entry sends every hit on its object to the default until mount descriptors are added.
    entry->mountDescriptors =
        scripthost::NewArrayOf<StuntContactMountDescriptor*>(&scripthost::ClassOf<StuntContactMountDescriptor>(), 0);
    entry->defaultDescriptor = StuntContactMountDescriptor::Create();
    return entry;
}

void StuntContactEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntContactEntry>& c)
{
    using E = StuntContactEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::objectName>("objectName")
        .Field<&E::mountDescriptors>("mountDescriptors")
        .Field<&E::defaultDescriptor>("defaultDescriptor");
}

StuntFormChangeVariant* StuntFormChangeVariant::Create()
{
    auto* variant = NewRecord<StuntFormChangeVariant>();
    variant->nameKey = flowtext::Str(StuntConstants::kFormChangeNameKey);
    return variant;
}

void StuntFormChangeVariant::DeclareScriptMembers(scripthost::ClassBuilder<StuntFormChangeVariant>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&StuntFormChangeVariant::nameKey>("nameKey")
        .Field<&StuntFormChangeVariant::points>("points");
}

StuntFormChangeEntry* StuntFormChangeEntry::Create()
{
    auto* entry = NewRecord<StuntFormChangeEntry>();
    // Each case gets a record of its own, so points set for one do not appear in another. All four
    // start with the same name key.
    entry->ground = StuntFormChangeVariant::Create();
    entry->mountedGround = StuntFormChangeVariant::Create();
    entry->air = StuntFormChangeVariant::Create();
    entry->mountedAir = StuntFormChangeVariant::Create();
    return entry;
}

void StuntFormChangeEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntFormChangeEntry>& c)
{
    using E = StuntFormChangeEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::formName>("formName")
        .Field<&E::ground>("ground")
        .Field<&E::mountedGround>("mountedGround")
        .Field<&E::air>("air")
        .Field<&E::mountedAir>("mountedAir");
}

StuntDoorMountDescriptor* StuntDoorMountDescriptor::Create()
{
    auto* descriptor = NewRecord<StuntDoorMountDescriptor>();
    descriptor->nameKey = flowtext::Str(StuntConstants::kFormChangeNameKey);
    return descriptor;
}

void StuntDoorMountDescriptor::DeclareScriptMembers(scripthost::ClassBuilder<StuntDoorMountDescriptor>& c)
{
    using E = StuntDoorMountDescriptor;
    c.Flags(kSerializableClassFlag)
        .Field<&E::mountName>("mountName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntHazardHitEntry* StuntHazardHitEntry::Create()
{
    auto* entry = NewRecord<StuntHazardHitEntry>();
    entry->nameKey = flowtext::Str(StuntConstants::kHazardHitNameKey);
    return entry;
}

void StuntHazardHitEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntHazardHitEntry>& c)
{
    using E = StuntHazardHitEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::hazardName>("hazardName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points")
        .Field<&E::useAttachment>("useAttachment");
}

StuntSnowballEntry* StuntSnowballEntry::Create()
{
    auto* entry = NewRecord<StuntSnowballEntry>();
    // OnReleased compares this text with the snowball's form key, so a new entry reacts only to
    // the form whose key reads the same.
    entry->snowballName = flowtext::Str(StuntConstants::kSnowballName);
    entry->nameKey = flowtext::Str(StuntConstants::kSnowballNameKey);
    return entry;
}

void StuntSnowballEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntSnowballEntry>& c)
{
    using E = StuntSnowballEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::snowballName>("snowballName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntEffectTriggerEntry* StuntEffectTriggerEntry::Create()
{
    auto* entry = NewRecord<StuntEffectTriggerEntry>();
    // This is the label OnTriggered looks for; triggers with another label need an entry with that
    // label.
    entry->triggerName = flowtext::Str(StuntConstants::kEffectTriggerName);
    entry->nameKey = flowtext::Str(StuntConstants::kEffectTriggerNameKey);
    return entry;
}

void StuntEffectTriggerEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntEffectTriggerEntry>& c)
{
    using E = StuntEffectTriggerEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::triggerName>("triggerName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntInteractionTriggerEntry* StuntInteractionTriggerEntry::Create()
{
    auto* entry = NewRecord<StuntInteractionTriggerEntry>();
    // OnInteracted compares this text with the trigger's label, not with its type or object name.
    entry->triggerName = flowtext::Str(StuntConstants::kInteractionTriggerName);
    entry->nameKey = flowtext::Str(StuntConstants::kInteractionTriggerNameKey);
    return entry;
}

void StuntInteractionTriggerEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntInteractionTriggerEntry>& c)
{
    using E = StuntInteractionTriggerEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::triggerName>("triggerName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

// ---- Stunt_Action -----------------------------------------------------------------------------------------

void Stunt_Action::OnCollected(Player* player, int32_t action)
{
    // The first entry that fits both the action and the player wins, so specific entries belong
    // ahead of general ones. With an entry for action 3 that requires "acrobat" at 50 points,
    // followed by one for action 3 without a name at 10, an acrobat scores 50 and everyone else
    // 10; in the reverse order everyone scores 10.
    for (int32_t i = 0; i < LengthOf(entries); ++i)
    {
        StuntActionEntry* entry = (*entries)[i];
        if (entry == nullptr || entry->action != action)
            continue;
        // A mounted skier is a skier as well: its variant or its mount may carry the name.
        const bool qualifies = flowtext::IsNullOrEmpty(entry->requiredName) ||
                               Same(stunttext::SkierVariantOf(player), entry->requiredName) ||
                               Same(stunttext::MountNameOf(player), entry->requiredName);
        // A failed name check moves on instead of ending the search, because a later entry may
        // cover the same action for this player.
        if (!qualifies)
            continue;
        Score(entry->points, entry->nameKey);
        // Raised after the score and only for an action that matched an entry, so listeners never
        // hear of pickups that earned nothing here.
        if (Performed.HasHandlers())
            Performed.Raise(player, action);
        return;
    }
}

void Stunt_Action::OnEnable()
{
    // The handler captures this, so the subscription must not outlast the detector. The token kept
    // here is the only means OnDisable has to remove it, which is why each OnEnable needs its
    // matching OnDisable before the next one.
    m_Collected = Pickup::Collected.Add([this](Player* player, int32_t action) { OnCollected(player, action); });
}

void Stunt_Action::OnDisable()
{
    Pickup::Collected.Remove(m_Collected);
}

void Stunt_Action::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Action>& c)
{
    c.Field<&Stunt_Action::entries>("entries").Method<&Stunt_Action::OnCollected>("OnCollected");
}

// ---- Stunt_Attachment -------------------------------------------------------------------------------------

void Stunt_Attachment::OnAttachmentAdded(Player* player, AttachmentRef* attachment)
{
    (void)player;
    // The event passes the general reference type. The cast gives null for anything that is not an
    // Attachment, and the check after it comes before attachmentName is read.
    auto* added = dynamic_cast<Attachment*>(attachment);
    if (!IsLive(added))
        return;
    for (int32_t i = 0; i < LengthOf(entries); ++i)
        if (StuntAttachmentEntry* entry = (*entries)[i];
            entry != nullptr && Same(entry->attachmentName, added->attachmentName))
        {
            // Returning here means that one attachment scores at most once, even when several
            // entries share its name.
            Score(entry->points, entry->nameKey);
            return;
        }
}

void Stunt_Attachment::OnEnable()
{
    m_Added = Player::AttachmentAdded.Add([this](Player* player, AttachmentRef* attachment)
                                          { OnAttachmentAdded(player, attachment); });
}

void Stunt_Attachment::OnDisable()
{
    Player::AttachmentAdded.Remove(m_Added);
}

void Stunt_Attachment::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Attachment>& c)
{
    c.Field<&Stunt_Attachment::entries>("entries").Method<&Stunt_Attachment::OnAttachmentAdded>("OnAttachmentAdded");
}

// ---- Stunt_Transform --------------------------------------------------------------------------------------

void Stunt_Transform::OnTransformValue(Player* player, float value)
{
    (void)player;
    // The points grow with the value the event carries: a value of 2.5 at 10 points per unit
    // passes 25 to Score. No record list is involved, so each timed form that starts makes one
    // score call.
    Score(value * pointsPerUnit, nameKey);
    // The event has no arguments; listeners learn that a transform was scored, but not by whom or
    // for how much.
    if (Scored.HasHandlers())
        Scored.Raise();
}

void Stunt_Transform::OnEnable()
{
    m_Started = Player::TimedFormStarted.Add([this](Player* player, float value) { OnTransformValue(player, value); });
}

void Stunt_Transform::OnDisable()
{
    Player::TimedFormStarted.Remove(m_Started);
}

void Stunt_Transform::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Transform>& c)
{
    c.Field<&Stunt_Transform::nameKey>("nameKey")
        .Field<&Stunt_Transform::pointsPerUnit>("pointsPerUnit")
        .Method<&Stunt_Transform::OnTransformValue>("OnTransformValue");
}

// ---- Stunt_Contact ----------------------------------------------------------------------------------------

void Stunt_Contact::OnObjectHit(Player* player, ContactInfo contact)
{
    // The event always carries the broken object; a contact without one matches nothing.
    LineCollider* hit = contact.collider;
    if (!IsLive(hit))
        return;
    for (int32_t i = 0; i < LengthOf(entries); ++i)
    {
        StuntContactEntry* entry = (*entries)[i];
        if (entry == nullptr || !Same(entry->objectName, hit->label))
            continue;
        // The default stands unless the player's mount has a descriptor of its own. With a default
        // of 10 points and a descriptor for mount "a" of 30, a player on "a" scores 30, while one
        // on "b" or on foot scores 10.
        StuntContactMountDescriptor* descriptor = entry->defaultDescriptor;
        // Without a mount name the search is skipped altogether, so a descriptor cannot be picked
        // by comparing its name with null.
        if (scripthost::ManagedString* mount = stunttext::MountNameOf(player))
            for (int32_t k = 0; k < LengthOf(entry->mountDescriptors); ++k)
                if (StuntContactMountDescriptor* each = (*entry->mountDescriptors)[k];
                    each != nullptr && Same(each->mountName, mount))
                {
                    descriptor = each;
                    break;
                }
        // An entry may have no default descriptor; a hit that no mount descriptor covers then
        // scores nothing.
        if (descriptor != nullptr)
            Score(descriptor->points, descriptor->nameKey);
        // The first entry for the object ends the search even if it scored nothing, so a second
        // entry with the same objectName has no effect.
        return;
    }
}

void Stunt_Contact::OnEnable()
{
    m_Hit = Player::BrokeThrough.Add([this](Player* player, ContactInfo contact) { OnObjectHit(player, contact); });
}

void Stunt_Contact::OnDisable()
{
    Player::BrokeThrough.Remove(m_Hit);
}

void Stunt_Contact::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Contact>& c)
{
    c.Field<&Stunt_Contact::entries>("entries");
}

// ---- Stunt_FormChange -------------------------------------------------------------------------------------

void Stunt_FormChange::OnFormReplaced(Player* oldPlayer, Player* newPlayer)
{
    // The form key is read from the new player, so that one must be live; the old one is only
    // tested for its ground contact and its type.
    if (!IsLive(newPlayer))
        return;
    scripthost::ManagedString* formName = newPlayer->GetFormKey();
    StuntFormChangeEntry* entry = nullptr;
    // The loop condition stops the search at the first entry for the form, and a form without an
    // entry earns nothing.
    for (int32_t i = 0; i < LengthOf(entries) && entry == nullptr; ++i)
        if (StuntFormChangeEntry* each = (*entries)[i]; each != nullptr && Same(each->formName, formName))
            entry = each;
    if (entry == nullptr)
        return;
    // Ground contact on either side of the change makes it a ground stunt; the air variants need
    // both the old and the new player to be off the ground.
    const bool grounded = IsGrounded(oldPlayer) || IsGrounded(newPlayer);
    // Only the old player decides this, since the mount may be gone once the form has changed. A
    // null old player casts to null and counts as unmounted.
    const bool mounted = dynamic_cast<PlayerSkierMounted*>(oldPlayer) != nullptr;
    // Picks one of four cases. A mounted skier whose old and new players are both airborne gets
    // mountedAir; if the new player already touches the ground, it gets mountedGround. A case
    // whose variant is null scores nothing and does not fall back to another.
    StuntFormChangeVariant* variant =
        mounted ? (grounded ? entry->mountedGround : entry->mountedAir) : (grounded ? entry->ground : entry->air);
    if (variant != nullptr)
        Score(variant->points, variant->nameKey);
}

void Stunt_FormChange::OnEnable()
{
    m_Replaced =
        Player::Transformed.Add([this](Player* oldPlayer, Player* newPlayer) { OnFormReplaced(oldPlayer, newPlayer); });
}

void Stunt_FormChange::OnDisable()
{
    Player::Transformed.Remove(m_Replaced);
}

void Stunt_FormChange::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_FormChange>& c)
{
    c.Field<&Stunt_FormChange::entries>("entries").Method<&Stunt_FormChange::OnFormReplaced>("OnFormReplaced");
}

// ---- Stunt_PassThroughDoor --------------------------------------------------------------------------------

void Stunt_PassThroughDoor::OnDoorPassed(Player* player, DoorTrigger* door)
{
    (void)door;
    // Without a game manager the run's distance is unknown, so no door can be told past the start of a run.
    SlopeGameManager* manager = SlopeGameManager::Live();
    // The limit itself counts: a door at a distance of 9.9 is ignored, one at exactly 10.0 is
    // accepted.
    if (manager == nullptr || manager->distance < kDoorMinimumDistance)
        return;
    // Doors score for mounted players only, and which door it was plays no part; the mount's name
    // alone selects the descriptor.
    scripthost::ManagedString* mount = stunttext::MountNameOf(player);
    if (mount == nullptr)
        return;
    for (int32_t i = 0; i < LengthOf(descriptors); ++i)
        if (StuntDoorMountDescriptor* descriptor = (*descriptors)[i];
            descriptor != nullptr && Same(descriptor->mountName, mount))
        {
            // Listeners are told before the points are scored, the reverse of the order in
            // Stunt_Action and Stunt_Transform. A handler that reads the score therefore does not
            // see this door's points yet.
            if (Passed.HasHandlers())
                Passed.Raise(player, descriptor);
            Score(descriptor->points, descriptor->nameKey);
            return;
        }
}

void Stunt_PassThroughDoor::OnEnable()
{
    m_Entered = DoorTrigger::Entered.Add([this](Player* player, DoorTrigger* door) { OnDoorPassed(player, door); });
}

void Stunt_PassThroughDoor::OnDisable()
{
    DoorTrigger::Entered.Remove(m_Entered);
}

void Stunt_PassThroughDoor::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_PassThroughDoor>& c)
{
    c.Field<&Stunt_PassThroughDoor::descriptors>("descriptors")
        .Method<&Stunt_PassThroughDoor::OnDoorPassed>("OnDoorPassed");
}

// ---- Stunt_CharacterFlip ----------------------------------------------------------------------------------

void Stunt_CharacterFlip::OnFlipCompleted(Player* player)
{
    // Flips by other variants leave the count as it is; they neither add to it nor reset it. The
    // null check has to come before the identifier is converted to text.
    if (!IsLive(player) || player->identifier == nullptr ||
        flowtext::Utf8(player->identifier) != StuntConstants::kCharacterFlipVariant)
        return;
    ++count;
    // The count already includes this flip, and the level stops at 3: flips one to five raise the
    // power with 1, 2, 3, 3 and 3. The points for each flip stay the same whatever the count.
    player->RaisePowerUp(count == 1 ? 1 : count == 2 ? 2 : 3);
    Score(points, nameKey);
}

void Stunt_CharacterFlip::OnDismounted(Player* mounted, Player* newPlayer)
{
    (void)mounted;
    (void)newPlayer;
    // A dismount starts the climb over, so the next qualifying flip raises the power with 1 again.
    // The reset applies to a dismount by any player, as neither argument is looked at.
    count = 0;
}

void Stunt_CharacterFlip::OnEnable()
{
    m_Flip = Player::FlipCompleted.Add([this](Player* player) { OnFlipCompleted(player); });
    m_Dismounted =
        Player::Dismounted.Add([this](Player* mounted, Player* newPlayer) { OnDismounted(mounted, newPlayer); });
}

void Stunt_CharacterFlip::OnDisable()
{
    // Both subscriptions are dropped together but the count is kept, so a detector that is
    // disabled and enabled again carries on from where it was.
    Player::FlipCompleted.Remove(m_Flip);
    Player::Dismounted.Remove(m_Dismounted);
}

void Stunt_CharacterFlip::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_CharacterFlip>& c)
{
    c.Field<&Stunt_CharacterFlip::nameKey>("nameKey")
        .Field<&Stunt_CharacterFlip::points>("points")
        .Field<&Stunt_CharacterFlip::count>("count")
        .Method<&Stunt_CharacterFlip::OnFlipCompleted>("OnFlipCompleted")
        .Method<&Stunt_CharacterFlip::OnDismounted>("OnDismounted");
}

// ---- Stunt_HazardHit --------------------------------------------------------------------------------------

void Stunt_HazardHit::OnHazardHit(Player* player, Player* after, HazardRef* hazard)
{
    (void)player;
    // As with attachments, the event carries a general reference, and anything that is not a live
    // Hazard is ignored before its kind is read.
    auto* hit = dynamic_cast<Hazard*>(hazard);
    if (!IsLive(hit))
        return;
    for (int32_t i = 0; i < LengthOf(entries); ++i)
    {
        StuntHazardHitEntry* entry = (*entries)[i];
        if (entry == nullptr || !Same(entry->hazardName, hit->kind))
            continue;
        // The test looks at the player as it is after the hit, who must still be live. With
        // useAttachment set, that player must have an attach node named for this hazard; otherwise
        // it must be protected.
        const bool counts =
            IsLive(after) && (entry->useAttachment ? after->HasAttachNodeNamed(hit) : after->IsProtected());
        if (counts)
            Score(entry->points, entry->nameKey);
        // The first entry for the hazard's kind decides alone. If its test fails the hit earns
        // nothing, and a later entry for the same kind with the other useAttachment setting is not
        // tried.
        return;
    }
}

void Stunt_HazardHit::OnEnable()
{
    m_Hit = Player::HazardHit.Add([this](Player* player, Player* after, HazardRef* hazard)
                                  { OnHazardHit(player, after, hazard); });
}

void Stunt_HazardHit::OnDisable()
{
    Player::HazardHit.Remove(m_Hit);
}

void Stunt_HazardHit::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_HazardHit>& c)
{
    c.Field<&Stunt_HazardHit::entries>("entries");
}

// ---- Stunt_Snowball ---------------------------------------------------------------------------------------

void Stunt_Snowball::OnReleased(PlayerSnowball* snowball, Player* player)
{
    (void)player;
    if (!IsLive(snowball))
        return;
    // The form key comes from the snowball, not from the player it releases, so entries describe
    // the form that has just ended.
    scripthost::ManagedString* formName = snowball->GetFormKey();
    // The loop runs to the end, so entries that share a name add up: two matching ones worth 10
    // and 20 make two Score calls, each with its own name key.
    for (int32_t i = 0; i < LengthOf(entries); ++i)
        if (StuntSnowballEntry* entry = (*entries)[i]; entry != nullptr && Same(entry->snowballName, formName))
            Score(entry->points, entry->nameKey);
}

void Stunt_Snowball::OnEnable()
{
    // Spinning out and breaking are scored alike, so one handler serves both events. It is passed
    // by name and thus copied into each, and each event returns a token of its own that must go
    // back to that same event.
    auto handler = [this](PlayerSnowball* snowball, Player* player) { OnReleased(snowball, player); };
    m_SpunOut = PlayerSnowball::SpunOut.Add(handler);
    m_Broke = PlayerSnowball::Broke.Add(handler);
}

void Stunt_Snowball::OnDisable()
{
    PlayerSnowball::SpunOut.Remove(m_SpunOut);
    PlayerSnowball::Broke.Remove(m_Broke);
}

void Stunt_Snowball::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_Snowball>& c)
{
    c.Field<&Stunt_Snowball::entries>("entries");
}

// ---- Stunt_EffectTrigger ----------------------------------------------------------------------------------

void Stunt_EffectTrigger::OnTriggered(Player* player, EffectTrigger* trigger)
{
    (void)player;
    if (!IsLive(trigger))
        return;
    // Every entry with the trigger's label scores, so one trigger can award several named stunts
    // at once; a duplicate entry doubles the award.
    for (int32_t i = 0; i < LengthOf(entries); ++i)
        if (StuntEffectTriggerEntry* entry = (*entries)[i];
            entry != nullptr && Same(entry->triggerName, trigger->label))
            Score(entry->points, entry->nameKey);
}

void Stunt_EffectTrigger::OnEnable()
{
    m_Triggered =
        EffectTrigger::Triggered.Add([this](Player* player, EffectTrigger* trigger) { OnTriggered(player, trigger); });
}

void Stunt_EffectTrigger::OnDisable()
{
    EffectTrigger::Triggered.Remove(m_Triggered);
}

void Stunt_EffectTrigger::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_EffectTrigger>& c)
{
    c.Field<&Stunt_EffectTrigger::entries>("entries");
}

// ---- Stunt_InteractionTrigger -----------------------------------------------------------------------------

void Stunt_InteractionTrigger::OnInteracted(PlayerInteractionTrigger* trigger, Player* player)
{
    (void)player;
    if (!IsLive(trigger))
        return;
    // Like the effect triggers, this scores each matching entry and does not stop at the first.
    for (int32_t i = 0; i < LengthOf(entries); ++i)
        if (StuntInteractionTriggerEntry* entry = (*entries)[i];
            entry != nullptr && Same(entry->triggerName, trigger->label))
            Score(entry->points, entry->nameKey);
}

void Stunt_InteractionTrigger::OnEnable()
{
    // This event passes the trigger first and the player second, the opposite of
    // EffectTrigger::Triggered, so a handler cannot be moved from one to the other unchanged.
    m_Interacted = PlayerInteractionTrigger::Interacted.Add([this](PlayerInteractionTrigger* trigger, Player* player)
                                                            { OnInteracted(trigger, player); });
}

void Stunt_InteractionTrigger::OnDisable()
{
    PlayerInteractionTrigger::Interacted.Remove(m_Interacted);
}

void Stunt_InteractionTrigger::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_InteractionTrigger>& c)
{
    c.Field<&Stunt_InteractionTrigger::entries>("entries");
}

void DeclareStuntEventDetectorClasses(scripthost::ModuleBuilder& m)
{
    // The records are registered ahead of the detectors that hold them, and a nested record ahead
    // of its owner, as with the contact mount descriptor and the contact entry. A new record type
    // needs its own line here besides its DeclareScriptMembers.
    m.Class<StuntActionEntry>();
    m.Class<StuntAttachmentEntry>();
    m.Class<StuntContactMountDescriptor>();
    m.Class<StuntContactEntry>();
    m.Class<StuntFormChangeVariant>();
    m.Class<StuntFormChangeEntry>();
    m.Class<StuntDoorMountDescriptor>();
    m.Class<StuntHazardHitEntry>();
    m.Class<StuntSnowballEntry>();
    m.Class<StuntEffectTriggerEntry>();
    m.Class<StuntInteractionTriggerEntry>();
    // Registration only makes the detector types known to the script host; a detector starts
    // listening when its OnEnable runs.
    m.Class<Stunt_Action>();
    m.Class<Stunt_Attachment>();
    m.Class<Stunt_Transform>();
    m.Class<Stunt_Contact>();
    m.Class<Stunt_FormChange>();
    m.Class<Stunt_PassThroughDoor>();
    m.Class<Stunt_CharacterFlip>();
    m.Class<Stunt_HazardHit>();
    m.Class<Stunt_Snowball>();
    m.Class<Stunt_EffectTrigger>();
    m.Class<Stunt_InteractionTrigger>();
}
