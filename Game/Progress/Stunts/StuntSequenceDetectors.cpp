/*
 * Scores stunts that take shape over several events or frames: flips up to a landing, objects
 * ridden or leapt off, collectables taken close together, a charge held long enough and a close
 * escape from the pursuing hazard. The event-driven detectors subscribe to static events in
 * OnEnable and gather their state in members such as flipCount, rememberedObject and chainCount;
 * the charge and near-miss detectors measure time in Update. When a sequence ends, its detector
 * picks the configuration record for the mount, object or level, scores it and tells its own
 * listeners. OnEnable and OnDisable have to pair up, because the handlers capture the detector
 * itself.
 */
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSkierTimedEmote.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/Stunts/StuntConstants.h"
#include "Game/World/Pickups.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <string>

using flowtext::IsLive;
using stunttext::LengthOf;
using stunttext::NewRecord;
using stunttext::Same;
using ZorvaEngine::Vector3;

namespace
{

template <class T> scripthost::ArrayOf<T*>* EmptyArray()
{
    // A zero-length array rather than null, so a fresh record holds a real array whose elements
    // are typed by T's script class.
    return scripthost::NewArrayOf<T*>(&scripthost::ClassOf<T>(), 0);
}

// The magnitude counts every direction of travel, falling included: a velocity of (3, 4) gives 5.
// Without a live player or motor the result is 0, which still satisfies an entry whose
// minimumSpeed is 0.
float SpeedOf(Player* player)
{
    CircleCollider* motor = IsLive(player) ? player->GetMotor() : nullptr;
    return IsLive(motor) ? motor->velocity.get_magnitude() : 0.0f;
}

// The contact's surface faces up: the player is on top of the object.
bool FacesUp(const ContactInfo& contact)
{
    // Strictly above zero, so a vertical wall (dot 0) does not count, while a steep slope with
    // normal (0.9, 0.4) does.
    return Vector3::Dot(contact.normal, Vector3::get_up()) > 0.0f;
}

// Puts first in through FormatOne, then replaces each "{1}" with second. The first text goes in
// before the "{1}" search, so a "{1}" inside it would be replaced as well; the caller passes a
// number there.
std::string FormatTwo(std::string format, const std::string& first, const std::string& second)
{
    format = flowtext::FormatOne(format, first);
    constexpr std::string_view kSecond = "{1}";
    // The search resumes behind the inserted text. Resuming at the same place would never end for
    // a second text that itself contains "{1}".
    for (size_t at = format.find(kSecond); at != std::string::npos; at = format.find(kSecond, at + second.size()))
        format.replace(at, kSecond.size(), second);
    return format;
}

// Pooled, at the prefab's local offset and rotation relative to the object, not parented.
void SpawnAt(ZorvaEngine::GameObject* prefab, ZorvaEngine::Component* at)
{
    // An unset prefab simply means no effect, so callers pass their prefab and target unchecked.
    if (IsLive(prefab) && IsLive(at))
        HierarchyUtils::InstantiateAttached(prefab, at->get_transform(), false, true);
}
} // namespace

// ---- Records ----------------------------------------------------------------------------------------------

StuntFlipComboEntry* StuntFlipComboEntry::Create()
{
    auto* entry = NewRecord<StuntFlipComboEntry>();
    // With no count names, each combo length takes the fallback name in Stunt_FlipCombo::Complete
    // until names are configured.
    entry->countNameKeys =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 0);
    entry->fallbackNameKey = flowtext::Str(StuntConstants::kFlipComboNameKey);
    return entry;
}

void StuntFlipComboEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntFlipComboEntry>& c)
{
    using E = StuntFlipComboEntry;
    // Record fields are declared under string names on a class flagged serializable. The string is
    // separate from the C++ member name, so renaming the member alone leaves the declared name as
    // it was.
    c.Flags(kSerializableClassFlag)
        .Field<&E::mountName>("mountName")
        .Field<&E::countNameKeys>("countNameKeys")
        .Field<&E::fallbackNameKey>("fallbackNameKey")
        .Field<&E::pointsPerFlip>("pointsPerFlip");
}

StuntRideMountDescriptor* StuntRideMountDescriptor::Create()
{
    auto* descriptor = NewRecord<StuntRideMountDescriptor>();
    descriptor->nameKey = flowtext::Str(StuntConstants::kObjectRideNameKey);
    return descriptor;
}

void StuntRideMountDescriptor::DeclareScriptMembers(scripthost::ClassBuilder<StuntRideMountDescriptor>& c)
{
    using E = StuntRideMountDescriptor;
    c.Flags(kSerializableClassFlag)
        .Field<&E::mountName>("mountName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntRideEntry* StuntRideEntry::Create()
{
    auto* entry = NewRecord<StuntRideEntry>();
    entry->mountDescriptors = EmptyArray<StuntRideMountDescriptor>();
    // A default descriptor exists from the start, so an entry that lists no mounts can still
    // score.
    entry->defaultDescriptor = StuntRideMountDescriptor::Create();
    return entry;
}

void StuntRideEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntRideEntry>& c)
{
    using E = StuntRideEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::objectName>("objectName")
        .Field<&E::mountDescriptors>("mountDescriptors")
        .Field<&E::defaultDescriptor>("defaultDescriptor")
        .Field<&E::minimumSpeed>("minimumSpeed");
}

StuntLeapMountDescriptor* StuntLeapMountDescriptor::Create()
{
    auto* descriptor = NewRecord<StuntLeapMountDescriptor>();
    descriptor->nameKey = flowtext::Str(StuntConstants::kObjectLeapNameKey);
    return descriptor;
}

void StuntLeapMountDescriptor::DeclareScriptMembers(scripthost::ClassBuilder<StuntLeapMountDescriptor>& c)
{
    using E = StuntLeapMountDescriptor;
    c.Flags(kSerializableClassFlag)
        .Field<&E::matchName>("matchName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntLeapEntry* StuntLeapEntry::Create()
{
    auto* entry = NewRecord<StuntLeapEntry>();
    entry->descriptors = EmptyArray<StuntLeapMountDescriptor>();
    // Stands in for any player that neither the mount name nor the variant name matches in
    // Stunt_ObjectLeap::Finish.
    entry->defaultDescriptor = StuntLeapMountDescriptor::Create();
    return entry;
}

void StuntLeapEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntLeapEntry>& c)
{
    using E = StuntLeapEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::objectName>("objectName")
        .Field<&E::descriptors>("descriptors")
        .Field<&E::defaultDescriptor>("defaultDescriptor")
        .Field<&E::minimumSpeed>("minimumSpeed")
        .Field<&E::countsOnTakeOff>("countsOnTakeOff");
}

StuntCollectChainEntry* StuntCollectChainEntry::Create()
{
    auto* entry = NewRecord<StuntCollectChainEntry>();
    // A new entry already has a label to match, as OnCollected compares this name with the
    // collectable's label.
    entry->collectableName = flowtext::Str(StuntConstants::kCollectableName);
    entry->nameKey = flowtext::Str(StuntConstants::kCollectChainNameKey);
    return entry;
}

void StuntCollectChainEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntCollectChainEntry>& c)
{
    using E = StuntCollectChainEntry;
    c.Flags(kSerializableClassFlag)
        .Field<&E::collectableName>("collectableName")
        .Field<&E::nameKey>("nameKey")
        .Field<&E::points>("points");
}

StuntChargeLevel* StuntChargeLevel::Create()
{
    auto* level = NewRecord<StuntChargeLevel>();
    level->nameKey = flowtext::Str(StuntConstants::kChargePowerNameKey);
    return level;
}

void StuntChargeLevel::DeclareScriptMembers(scripthost::ClassBuilder<StuntChargeLevel>& c)
{
    using E = StuntChargeLevel;
    c.Flags(kSerializableClassFlag)
        .Field<&E::nameKey>("nameKey")
        .Field<&E::duration>("duration")
        .Field<&E::points>("points");
}

StuntChargeEntry* StuntChargeEntry::Create()
{
    auto* entry = NewRecord<StuntChargeEntry>();
    // Without levels the index test in Stunt_ChargePower::Update fails at once, so an entry left
    // this way grants no power level.
    entry->levels = EmptyArray<StuntChargeLevel>();
    return entry;
}

void StuntChargeEntry::DeclareScriptMembers(scripthost::ClassBuilder<StuntChargeEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&StuntChargeEntry::mountName>("mountName")
        .Field<&StuntChargeEntry::levels>("levels");
}

// ---- Stunt_FlipCombo --------------------------------------------------------------------------------------

void Stunt_FlipCombo::Count(Player* player)
{
    // A flip finished while frozen neither adds to the combo nor breaks it.
    if (dynamic_cast<PlayerSkierFrozen*>(player) == nullptr)
        ++flipCount;
}

void Stunt_FlipCombo::Break(Player* player)
{
    // Handlers run before the count is cleared, so flipCount still holds the lost combo while they
    // do.
    if (Broken.HasHandlers())
        Broken.Raise(player);
    flipCount = 0;
}

// Ends the combo on a landing or a transformation: finds the record, scores it, raises the power
// level and starts again from zero. The power-up and the Scored event do not depend on a record
// being found.
void Stunt_FlipCombo::Complete(Player* player)
{
    // A landing without a single flip is reported as a break, so Broken listeners also hear of
    // plain landings.
    if (flipCount < 1)
    {
        Break(player);
        return;
    }
    // The default serves unmounted players and mounts that no entry names; otherwise the first
    // entry with the mount's name wins.
    StuntFlipComboEntry* entry = defaultEntry;
    if (scripthost::ManagedString* mount = stunttext::MountNameOf(player))
        for (int32_t i = 0; i < LengthOf(entries); ++i)
            if (StuntFlipComboEntry* each = (*entries)[i]; each != nullptr && Same(each->mountName, mount))
            {
                entry = each;
                break;
            }
    const int32_t count = flipCount;
    if (entry != nullptr)
    {
        // Names are stored by count from one flip up, so index count - 1 is used. With three
        // names, 2 flips take index 1; 4 flips give 3 < 3, which fails, and the name is built from
        // the count and the fallback text.
        scripthost::ManagedString* name = nullptr;
        if (count - 1 < LengthOf(entry->countNameKeys))
            name = stunttext::NameOf((*entry->countNameKeys)[count - 1]);
        else
            name = flowtext::Str(FormatTwo(StuntConstants::kFlipComboFormat, std::to_string(count),
                                           flowtext::Utf8(stunttext::NameOf(entry->fallbackNameKey))));
        // Points grow in line with the count: at 100 per flip, 4 flips add 400. The tracker is
        // called directly here because the count has to go along with the points.
        if (StuntTracker* tracker = get_Tracker(); IsLive(tracker))
            tracker->AddStuntSteps(entry->pointsPerFlip * static_cast<float>(count), name, count);
    }
    // One flip gives level 1, two give level 2, and three or more stay at level 3.
    if (IsLive(player))
        player->RaisePowerUp(count == 1 ? 1 : count == 2 ? 2 : 3);
    if (Scored.HasHandlers())
        Scored.Raise(player, count);
    flipCount = 0;
}

void Stunt_FlipCombo::OnEnable()
{
    // The tokens are kept because OnDisable needs them to remove these same handlers. Enabling
    // twice without a removal in between would count each flip twice.
    m_Flip = Player::FlipCompleted.Add([this](Player* player) { Count(player); });
    m_Landed = Player::Landed.Add([this](Player* player) { Complete(player); });
    // A transformation pays the combo out like a landing, and for the old player, since that one
    // made the flips.
    m_Transformed = Player::Transformed.Add([this](Player* oldPlayer, Player*) { Complete(oldPlayer); });
    m_FormChanged = Player::FormChanged.Add(
        [this](Player* oldPlayer, Player* newPlayer)
        {
            // The same object again is a slow-down of the skier: the combo goes on.
            if (oldPlayer != newPlayer)
                Break(newPlayer);
        });
}

void Stunt_FlipCombo::OnDisable()
{
    Player::FlipCompleted.Remove(m_Flip);
    Player::Landed.Remove(m_Landed);
    Player::Transformed.Remove(m_Transformed);
    Player::FormChanged.Remove(m_FormChanged);
}

void Stunt_FlipCombo::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_FlipCombo>& c)
{
    using D = Stunt_FlipCombo;
    c.Field<&D::entries>("entries")
        .Field<&D::defaultEntry>("defaultEntry")
        .Field<&D::flipCount>("flipCount", scripthost::kFieldPrivate)
        .Method<&D::Count>("Count")
        .Method<&D::Complete>("Complete")
        .Method<&D::Break>("Break");
}

// ---- Stunt_ObjectRide -------------------------------------------------------------------------------------

void Stunt_ObjectRide::OnContact(Player* player, ContactInfo contact)
{
    // A contact without a live collider counts as plain ground, held as null for the comparisons
    // below.
    LineCollider* hit = IsLive(contact.collider) ? contact.collider : nullptr;
    // A destroyed object has to become null here, as its old pointer would still differ from null
    // in the tests below.
    if (!IsLive(rememberedObject))
        rememberedObject = nullptr;
    // Only a new object touched from above, and not on a bellyslide, is remembered. Going straight
    // from one such object to another swaps the memory without scoring the first. Repeated contact
    // with the remembered object falls through both tests and changes nothing.
    if (hit != nullptr && hit != rememberedObject && dynamic_cast<PlayerSkierBellyslide*>(player) == nullptr &&
        FacesUp(contact))
    {
        rememberedObject = hit;
        return;
    }
    // Reached on plain ground, or on another object that was touched from the side, from below or
    // while bellysliding: the ride is over.
    if (hit != rememberedObject && rememberedObject != nullptr)
        Finish(player);
}

void Stunt_ObjectRide::OnTakeOff(Player* player)
{
    if (IsLive(rememberedObject))
        Finish(player);
}

// Scores the way off the remembered object at the player's speed in that moment. The memory is
// cleared only once an entry has matched by label and speed, so one ride scores at most once.
void Stunt_ObjectRide::Finish(Player* player)
{
    if (!IsLive(rememberedObject))
        return;
    const float speed = SpeedOf(player);
    // The first entry that fits wins, so entries for the same object need the higher minimumSpeed
    // first. At speed 25, the order 20 then 10 picks the 20 entry; with 10 first, the 20 entry
    // would never be reached.
    StuntRideEntry* entry = nullptr;
    for (int32_t i = 0; i < LengthOf(entries) && entry == nullptr; ++i)
        if (StuntRideEntry* each = (*entries)[i];
            each != nullptr && Same(each->objectName, rememberedObject->label) && each->minimumSpeed <= speed)
            entry = each;
    // Too slow: the object stays remembered for the next way off it.
    if (entry == nullptr)
        return;
    StuntRideMountDescriptor* descriptor = entry->defaultDescriptor;
    if (scripthost::ManagedString* mount = stunttext::MountNameOf(player))
        for (int32_t k = 0; k < LengthOf(entry->mountDescriptors); ++k)
            if (StuntRideMountDescriptor* each = (*entry->mountDescriptors)[k];
                each != nullptr && Same(each->mountName, mount))
            {
                descriptor = each;
                break;
            }
    if (descriptor != nullptr)
        Score(descriptor->points, descriptor->nameKey);
    rememberedObject = nullptr;
}

void Stunt_ObjectRide::OnEnable()
{
    // Contacts and take-offs both can end a ride, so both events feed the same remembered object.
    m_Contact = Player::GroundContact.Add([this](Player* player, ContactInfo contact) { OnContact(player, contact); });
    m_TookOff = Player::TookOff.Add([this](Player* player) { OnTakeOff(player); });
}

void Stunt_ObjectRide::OnDisable()
{
    Player::GroundContact.Remove(m_Contact);
    Player::TookOff.Remove(m_TookOff);
}

void Stunt_ObjectRide::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_ObjectRide>& c)
{
    using D = Stunt_ObjectRide;
    c.Field<&D::entries>("entries")
        .Field<&D::rememberedObject>("rememberedObject", scripthost::kFieldPrivate)
        .Method<&D::OnTakeOff>("OnTakeOff")
        .Method<&D::Finish>("Finish");
}

// ---- Stunt_ObjectLeap -------------------------------------------------------------------------------------

void Stunt_ObjectLeap::OnContact(Player* player, ContactInfo contact)
{
    LineCollider* hit = IsLive(contact.collider) ? contact.collider : nullptr;
    if (!IsLive(rememberedObject))
        rememberedObject = nullptr;
    // The same test as for rides: only an upward-facing surface of a new object, outside a
    // bellyslide, starts a possible leap.
    if (hit != nullptr && hit != rememberedObject && dynamic_cast<PlayerSkierBellyslide*>(player) == nullptr &&
        FacesUp(contact))
    {
        rememberedObject = hit;
        return;
    }
    // The flag tells Finish that the player came down on something else rather than taking off, so
    // countsOnTakeOff is not asked for.
    if (hit != rememberedObject && rememberedObject != nullptr)
        Finish(player, false);
}

void Stunt_ObjectLeap::OnTakeOff(Player* player)
{
    if (IsLive(rememberedObject))
        Finish(player, true);
}

void Stunt_ObjectLeap::Finish(Player* player, bool fromTakeOff)
{
    // The memory is cleared before anything is decided, so unlike a ride, a leap that is too slow
    // or has no entry is forgotten at once and cannot score on a later contact.
    LineCollider* left = IsLive(rememberedObject) ? rememberedObject : nullptr;
    rememberedObject = nullptr;
    if (left == nullptr)
        return;
    const float speed = SpeedOf(player);
    StuntLeapEntry* entry = nullptr;
    for (int32_t i = 0; i < LengthOf(entries) && entry == nullptr; ++i)
        if (StuntLeapEntry* each = (*entries)[i];
            each != nullptr && Same(each->objectName, left->label) && each->minimumSpeed <= speed)
            entry = each;
    // For an entry that does not count on take-off, the take-off drops the object with neither a
    // score nor the Left event. Such an entry pays only when contact passes directly from the
    // object to something else.
    if (entry == nullptr || (fromTakeOff && !entry->countsOnTakeOff))
        return;
    StuntLeapMountDescriptor* descriptor = entry->defaultDescriptor;
    // Leaves the descriptor alone when no name matches, so the calls below layer up: default
    // first, then mount, then variant. The last match wins.
    auto findByName = [&](scripthost::ManagedString* name)
    {
        for (int32_t k = 0; k < LengthOf(entry->descriptors); ++k)
            if (StuntLeapMountDescriptor* each = (*entry->descriptors)[k];
                each != nullptr && Same(each->matchName, name))
            {
                descriptor = each;
                return;
            }
    };
    if (scripthost::ManagedString* mount = stunttext::MountNameOf(player))
        findByName(mount);
    // A mounted skier is a skier too: its variant may override the mount's descriptor.
    if (dynamic_cast<PlayerSkier*>(player) != nullptr)
        findByName(player->identifier);
    // A descriptor with zero points silences the score, but the Left event below is still raised
    // for the matched entry.
    if (descriptor != nullptr && descriptor->points > 0.0f)
        Score(descriptor->points, descriptor->nameKey);
    if (Left.HasHandlers())
        Left.Raise(player, left);
}

void Stunt_ObjectLeap::OnEnable()
{
    m_Contact = Player::GroundContact.Add([this](Player* player, ContactInfo contact) { OnContact(player, contact); });
    m_TookOff = Player::TookOff.Add([this](Player* player) { OnTakeOff(player); });
}

void Stunt_ObjectLeap::OnDisable()
{
    Player::GroundContact.Remove(m_Contact);
    Player::TookOff.Remove(m_TookOff);
}

void Stunt_ObjectLeap::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_ObjectLeap>& c)
{
    using D = Stunt_ObjectLeap;
    c.Field<&D::entries>("entries")
        .Field<&D::rememberedObject>("rememberedObject", scripthost::kFieldPrivate)
        .Method<&D::OnTakeOff>("OnTakeOff")
        .Method<&D::Finish>("Finish");
}

// ---- Stunt_CollectChain -----------------------------------------------------------------------------------

void Stunt_CollectChain::OnCollected(Player* player, Collectable* collectable)
{
    if (!IsLive(collectable))
        return;
    // A collectable outside a chain only shows the end effect; chainCount and lastX stay as they
    // are, so a chain in progress can go on after it.
    if (!collectable->partOfChain)
    {
        SpawnAt(endPrefab, player);
        return;
    }
    // Distance is taken along x alone, so a difference in height does not break a chain.
    const float x = collectable->get_transform()->get_position().x;
    const float gap = x - lastX;
    // A gap of exactly maximumGap already breaks the chain. With a maximum of 5 and the last item
    // at 10, an item at 14 continues the chain and one at 15 starts a new chain, of which it is
    // the first item.
    if (gap >= maximumGap)
    {
        chainCount = 1;
        SpawnAt(chainPrefab, collectable);
    }
    else
    {
        ++chainCount;
        if (chainCount < chainLength)
            SpawnAt(chainPrefab, collectable);
        else
        {
            // The power-up comes with the full chain, whether or not an entry names the
            // collectable.
            if (IsLive(player))
                player->PowerUp();
            for (int32_t i = 0; i < LengthOf(entries); ++i)
                if (StuntCollectChainEntry* entry = (*entries)[i];
                    entry != nullptr && Same(entry->collectableName, collectable->label))
                {
                    Score(entry->points, entry->nameKey);
                    break;
                }
            // Zero rather than one, because this item belongs to the finished chain. The next
            // close item raises the count to 1 and begins a new chain without needing a gap.
            chainCount = 0;
            SpawnAt(endPrefab, player);
            if (Completed.HasHandlers())
                Completed.Raise(player, collectable);
        }
    }
    // Updated for each chain item, the completing one included, so the gap is measured from the
    // previous item and not from the start of the chain.
    lastX = x;
}

void Stunt_CollectChain::OnEnable()
{
    m_Collected = Collectable::Collected.Add([this](Player* player, Collectable* collectable)
                                             { OnCollected(player, collectable); });
}

void Stunt_CollectChain::OnDisable()
{
    Collectable::Collected.Remove(m_Collected);
}

void Stunt_CollectChain::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_CollectChain>& c)
{
    using D = Stunt_CollectChain;
    c.Field<&D::entries>("entries")
        .Field<&D::chainPrefab>("chainPrefab")
        .Field<&D::endPrefab>("endPrefab")
        .Field<&D::chainLength>("chainLength")
        .Field<&D::maximumGap>("maximumGap")
        .Field<&D::chainCount>("chainCount", scripthost::kFieldPrivate)
        .Field<&D::lastX>("lastX", scripthost::kFieldPrivate)
        .Method<&D::OnCollected>("OnCollected");
}

// ---- Stunt_ChargePower ------------------------------------------------------------------------------------

void Stunt_ChargePower::Update()
{
    const float dt = ZorvaEngine::Time::get_deltaTime();
    Player* p = IsLive(Player::current) ? Player::current : nullptr;
    if (p != nullptr && p->IsCharging())
    {
        chargeTime += dt;
        // Each charging frame restarts the grace period, so short breaks do not cost the charge.
        idleTime = 0.0f;
        // The entry is looked up once per player object, not each frame. Changes to the entry list
        // therefore show only after a different player has charged.
        if (p != cachedPlayer)
        {
            cachedPlayer = p;
            currentEntry = defaultEntry;
            if (scripthost::ManagedString* mount = stunttext::MountNameOf(p))
                for (int32_t i = 0; i < LengthOf(entries); ++i)
                    if (StuntChargeEntry* each = (*entries)[i]; each != nullptr && Same(each->mountName, mount))
                    {
                        currentEntry = each;
                        break;
                    }
        }
        if (currentEntry == nullptr)
            return;
        // The record at index level describes the step from that level to the next, so level 0
        // reads record 0 and asks whether level 1 can be reached. Past the last record no further
        // step exists.
        const int32_t level = cachedPlayer->GetPowerLevel();
        if (level < 0 || level >= LengthOf(currentEntry->levels) || !cachedPlayer->CanReachPowerLevel(level + 1))
            return;
        StuntChargeLevel* record = (*currentEntry->levels)[level];
        if (record == nullptr)
            return;
        if (chargeTime < record->duration)
        {
            // Shows the progress towards the next level: 0.6 seconds of a 1.5 second duration
            // gives 0.4.
            p->SetPowerUpCharge(record->duration > 0.0f ? std::clamp(chargeTime / record->duration, 0.0f, 1.0f) : 1.0f);
            return;
        }
        if (record->points > 0.0f)
            Score(record->points, record->nameKey);
        // A refused power-up keeps the charge: the level is tried again next frame.
        if (cachedPlayer->PowerUp())
        {
            // Only the time used is taken off, so the rest counts towards the next level: 1.52
            // seconds against 1.5 leaves 0.02. Listeners receive the level as read before the
            // power-up, so the first step reports 0.
            chargeTime -= record->duration;
            if (LevelReached.HasHandlers())
                LevelReached.Raise(p, level);
        }
        return;
    }
    // Runs with or without a live player. With a graceTime of 0.5 and frames of 0.2, the idle time
    // goes 0.2, 0.4, 0.6, and the third frame drops the charge. After that the outer test fails,
    // so the drop happens once per pause.
    if (idleTime < graceTime)
    {
        idleTime += dt;
        if (idleTime > graceTime)
        {
            chargeTime = 0.0f;
            if (p != nullptr)
                p->SetPowerUpCharge(0.0f);
        }
    }
}

void Stunt_ChargePower::ResetCharge(Player* player)
{
    // Marks the grace period as used up, so Update has nothing left to time out until the player
    // charges again.
    idleTime = graceTime;
    chargeTime = 0.0f;
    if (IsLive(player))
        player->SetPowerUpCharge(0.0f);
}

void Stunt_ChargePower::Interrupt(Skier* skier)
{
    // The event is static and can come from any skier, so only an interruption of the current
    // player's own skier counts.
    auto* current = IsLive(Player::current) ? dynamic_cast<PlayerSkier*>(Player::current) : nullptr;
    if (current == nullptr || skier == nullptr || current->GetSkier() != skier)
        return;
    idleTime = graceTime;
    chargeTime = 0.0f;
    current->SetPowerUpCharge(0.0f);
}

void Stunt_ChargePower::OnEnable()
{
    // A landing drops the charge at once, without the grace period.
    m_Landed = Player::Landed.Add([this](Player* player) { ResetCharge(player); });
    m_FormChanged = Player::FormChanged.Add(
        [this](Player* oldPlayer, Player* newPlayer)
        {
            // The same object on both sides is not a real change of player, so the charge is kept.
            if (oldPlayer != newPlayer)
                ResetCharge(newPlayer);
        });
    m_Transformed = Player::Transformed.Add(
        [this](Player* oldPlayer, Player* newPlayer)
        {
            // A change into the same form keeps the charge. The player object may be a new one, in
            // which case Update looks up its entry again on the next charging frame.
            if (IsLive(oldPlayer) && IsLive(newPlayer) && Same(oldPlayer->GetFormKey(), newPlayer->GetFormKey()))
                return;
            ResetCharge(newPlayer);
        });
    m_Dismounted = Player::Dismounted.Add([this](Player*, Player* newPlayer) { ResetCharge(newPlayer); });
    m_Interrupted = Skier::ChargeInterrupted.Add([this](Skier* skier) { Interrupt(skier); });
    m_FreezeResisted = Player::FreezeResisted.Add(
        [this](Player* player)
        {
            // The reset goes first, so its zero charge reaches the player before HoldPowerUp is
            // called.
            ResetCharge(player);
            if (IsLive(player))
                player->HoldPowerUp();
        });
}

void Stunt_ChargePower::OnDisable()
{
    Player::Landed.Remove(m_Landed);
    Player::FormChanged.Remove(m_FormChanged);
    Player::Transformed.Remove(m_Transformed);
    Player::Dismounted.Remove(m_Dismounted);
    Skier::ChargeInterrupted.Remove(m_Interrupted);
    Player::FreezeResisted.Remove(m_FreezeResisted);
}

void Stunt_ChargePower::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_ChargePower>& c)
{
    using D = Stunt_ChargePower;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // Configuration fields keep the default flags, while the state that Update and the handlers
    // maintain is declared private.
    c.Field<&D::entries>("entries")
        .Field<&D::defaultEntry>("defaultEntry")
        .Field<&D::currentEntry>("currentEntry", kPrivate)
        .Field<&D::cachedPlayer>("cachedPlayer", kPrivate)
        .Field<&D::graceTime>("graceTime")
        .Field<&D::chargeTime>("chargeTime", kPrivate)
        .Field<&D::idleTime>("idleTime", kPrivate)
        .Method<&D::Update>("Update")
        .Method<&D::ResetCharge>("ResetCharge")
        .Method<&D::Interrupt>("Interrupt");
}

// ---- Stunt_NearMiss ---------------------------------------------------------------------------------------

void Stunt_NearMiss::Update()
{
    Player* p = IsLive(Player::current) ? Player::current : nullptr;
    PursuingHazard* hazard = PursuingHazard::Live();
    // Without a player or hazard, on a bellyslide or during a timed emote, the time gathered so
    // far is lost, not just paused.
    if (p == nullptr || hazard == nullptr || dynamic_cast<PlayerSkierBellyslide*>(p) != nullptr ||
        dynamic_cast<PlayerSkierTimedEmote*>(p) != nullptr)
    {
        nearTime = 0.0f;
        return;
    }
    const float d = Vector3::Distance(p->get_transform()->get_position(), hazard->get_transform()->get_position());
    if (d <= nearDistance)
    {
        nearTime += ZorvaEngine::Time::get_deltaTime();
        return;
    }
    // Between the two distances the time neither grows nor clears. With near 10, far 20 and a
    // minimum of 1 second, 0.6 seconds close, a drift out to 15 and another 0.5 seconds close make
    // 1.1, which scores once the distance reaches 20.
    if (d < farDistance)
        return;
    if (nearTime >= minimumTime)
    {
        Score(points, nameKey);
        if (IsLive(Player::current))
            Player::current->PowerUp();
        if (Escaped.HasHandlers())
            Escaped.Raise(p);
    }
    // Cleared after a score and after too short a visit alike, so each escape is judged once and
    // the next approach starts from zero.
    nearTime = 0.0f;
}

void Stunt_NearMiss::DeclareScriptMembers(scripthost::ClassBuilder<Stunt_NearMiss>& c)
{
    using D = Stunt_NearMiss;
    c.Field<&D::nameKey>("nameKey")
        .Field<&D::nearDistance>("nearDistance")
        .Field<&D::farDistance>("farDistance")
        .Field<&D::minimumTime>("minimumTime")
        .Field<&D::points>("points")
        .Field<&D::nearTime>("nearTime", scripthost::kFieldPrivate)
        .Method<&D::Update>("Update");
}

void DeclareStuntSequenceDetectorClasses(scripthost::ModuleBuilder& m)
{
    // Records are registered ahead of the detectors that hold them. A class added above needs its
    // own line here as well as its DeclareScriptMembers.
    m.Class<StuntFlipComboEntry>();
    m.Class<StuntRideMountDescriptor>();
    m.Class<StuntRideEntry>();
    m.Class<StuntLeapMountDescriptor>();
    m.Class<StuntLeapEntry>();
    m.Class<StuntCollectChainEntry>();
    m.Class<StuntChargeLevel>();
    m.Class<StuntChargeEntry>();
    m.Class<Stunt_FlipCombo>();
    m.Class<Stunt_ObjectRide>();
    m.Class<Stunt_ObjectLeap>();
    m.Class<Stunt_CollectChain>();
    m.Class<Stunt_ChargePower>();
    m.Class<Stunt_NearMiss>();
}
