// The player's attachments, carried layers, power-up, upgrade and interaction with world objects.

#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <string>

using terraintext::IsLive;
using terraintext::Utf8;
using ZorvaEngine::Vector3;

using playersupport::LengthOf;

namespace
{
// Gives log messages a printable name: a destroyed or null object yields the text "null" instead
// of a call on a dead pointer.
std::string NameOf(ZorvaEngine::Object* object)
{
    return IsLive(object) ? Utf8(object->get_name()) : std::string("null");
}

// Compares whole entries, not substrings: a list holding "ramp" doesn't match "ramp2". Case
// matters, and an empty list matches nothing.
bool ContainsText(scripthost::ArrayOf<scripthost::ManagedString*>* texts, const std::string& text)
{
    for (int32_t i = 0; i < LengthOf(texts); ++i)
        if (Utf8((*texts)[i]) == text)
            return true;
    return false;
}
} // namespace

// ---- Attachments ----

AttachmentRef* Player::TryAttach(AttachmentRef* prefab, bool fromPickup)
{
    // Refuses while an interaction runs or the cooldown set by LoseTopAttachment is still above
    // zero, so an item just knocked off can't be replaced at once. The refusePickupAttachments
    // setting blocks pickups alone; attachments handed over by ReceiveAttachments pass fromPickup
    // as false and get through.
    if (interacting || cooldownTimer > 0.0f || (fromPickup && refusePickupAttachments))
        return nullptr;
    if (AttachmentRef* made = AttachToNodes(prefab, fromPickup, attachNodes))
        return made;
    // Carried layers are tried after the player's own attach points, in list order, and the search
    // ends at the first layer that takes the prefab.
    for (CarriedLayer* layer : carriedLayers)
        if (IsLive(layer))
            if (AttachmentRef* made = AttachToNodes(prefab, fromPickup, layer->attachNodes))
                return made;
    return nullptr;
}

// Puts the prefab on the first live node in array order that accepts it, so the order of the array
// sets the priority. Returns the attachment read back from the node, or null when the prefab is
// dead, a link is absent or no node accepts.
AttachmentRef* Player::AttachToNodes(AttachmentRef* prefab, bool fromPickup, scripthost::ArrayOf<AttachNodeRef*>* nodes)
{
    PlayerLinks& links = GetPlayerLinks();
    if (!IsLive(prefab) || !links.nodeCanAttach || !links.nodeAttach)
        return nullptr;
    for (int32_t i = 0; i < LengthOf(nodes); ++i)
    {
        AttachNodeRef* node = (*nodes)[i];
        if (!IsLive(node) || !links.nodeCanAttach(node, prefab))
            continue;
        // An accepting node may already be occupied. Its occupant has to be moved or detached
        // before nodeAttach puts the new one in its place.
        if (links.nodeAttached && IsLive(links.nodeAttached(node)))
            RelocateAttachment(node);
        links.nodeAttach(node, prefab);
        // Sounds belong to pickups; transfers between forms pass false and stay silent.
        if (fromPickup)
        {
            const AttachmentData data = links.attachmentData ? links.attachmentData(prefab) : AttachmentData();
            if (links.playSound && data.pickupSound != nullptr)
                links.playSound(data.pickupSound);
            // The prefab with the silent name skips the form's own attach sound, but its
            // pickupSound above has already been played.
            if (Utf8(prefab->get_name()) != PlayerConstants::kSilentPickupName && links.emitterPlay)
                if (SoundEmitterRef* emitter = GetSoundEmitter(); IsLive(emitter))
                    links.emitterPlay(emitter, attachSounds, false);
        }
        // Read back after attaching, so listeners get the attachment now on the node and not the
        // prefab that was passed in.
        AttachmentRef* made = links.nodeAttached ? links.nodeAttached(node) : nullptr;
        Announce(this, AttachmentAdded, this, made);
        return made;
    }
    return nullptr;
}

// Frees a node by moving its occupant to the first other attach point that accepts it. The search
// covers the player's own points even when the node belongs to a carried layer. If none accepts,
// the occupant is detached and lost.
void Player::RelocateAttachment(AttachNodeRef* node)
{
    PlayerLinks& links = GetPlayerLinks();
    // The prefab has to be fetched while the node is still occupied, because nodeTakeOff empties
    // it and the prefab is what gets attached elsewhere. A dead prefab skips the loop and leads
    // straight to the detach.
    AttachmentRef* prefab = links.nodePrefab ? links.nodePrefab(node) : nullptr;
    for (int32_t i = 0; i < LengthOf(attachNodes) && IsLive(prefab); ++i)
    {
        AttachNodeRef* other = (*attachNodes)[i];
        // The node being cleared is skipped; otherwise the occupant could be put straight back
        // where the new attachment is about to go.
        if (!IsLive(other) || ZorvaEngine::Object::op_Equality(other, node) || !links.nodeCanAttach(other, prefab))
            continue;
        links.nodeTakeOff(node);
        links.nodeAttach(other, prefab);
        return;
    }
    links.nodeDetach(node);
}

// Knocks off one attachment and returns true, or returns false with nothing changed when none can
// be lost. Carried layers aren't searched. On success it starts both timers and bounces the motor.
bool Player::LoseTopAttachment()
{
    PlayerLinks& links = GetPlayerLinks();
    if (!links.nodeAttached || !links.attachmentData)
        return false;
    // Walks from the last attach point to the first, so with points 0, 1 and 2 occupied, point 2
    // is tried first.
    for (int32_t i = LengthOf(attachNodes) - 1; i >= 0; --i)
    {
        AttachNodeRef* node = (*attachNodes)[i];
        AttachmentRef* attached = IsLive(node) ? links.nodeAttached(node) : nullptr;
        if (!IsLive(attached))
            continue;
        const AttachmentData data = links.attachmentData(attached);
        // An attachment without a knock-off effect, or with the unlosable name, is passed over and
        // the search goes on to the next lower point.
        if (!IsLive(data.knockOffEffect) || Utf8(data.name) == PlayerConstants::kUnlosableAttachmentName)
            continue;
        if (data.knockOffSound != nullptr && links.isSoundOn && links.isSoundOn() && links.clipOf)
            if (auto* source = get_gameObject()->GetComponent<ZorvaEngine::AudioSource>(); IsLive(source))
                if (ZorvaEngine::AudioClip* clip = links.clipOf(data.knockOffSound); IsLive(clip))
                    source->PlayOneShot(clip);
        // Uses the node's transform for the effect and runs before the detach, while the
        // attachment data still describes what the node holds.
        if (links.instantiateAttached)
            links.instantiateAttached(data.knockOffEffect, node->get_transform(), false, false, 1);
        links.nodeDetach(node);
        // Both timers get the same recoveryTime: the cooldown makes TryAttach refuse, and the
        // protection makes CanInteract refuse unless it is forced or an exemption applies.
        cooldownTimer = recoveryTime;
        protectionTimer = recoveryTime;
        // Adds to the current velocity instead of replacing it, along the player's own up
        // direction. With the default bounce of 10, an upright player moving at (8, -2) leaves at
        // (8, 8).
        if (motor != nullptr)
            motor->velocity = motor->velocity + get_transform()->get_up() * knockOffBounce;
        // Raised directly and not through Announce, so listeners hear about players other than the
        // active one too and have to check the argument.
        if (AttachmentLost.HasHandlers())
            AttachmentLost.Raise(this);
        return true;
    }
    return false;
}

// Detaches everything from the player's points and then from the carried layers. Unlike
// LoseTopAttachment, it ignores the unlosable name, starts no timers and adds no bounce.
// AttachmentLost is raised once per detached item, after its node has been cleared.
void Player::DropAllAttachments()
{
    PlayerLinks& links = GetPlayerLinks();
    auto dropFrom = [&](scripthost::ArrayOf<AttachNodeRef*>* nodes, bool reportMissing)
    {
        for (int32_t i = 0; i < LengthOf(nodes); ++i)
        {
            AttachNodeRef* node = (*nodes)[i];
            if (!IsLive(node))
            {
                // A dead entry among the player's own points is logged as an error; on carried
                // layers the same case is skipped silently.
                if (reportMissing)
                    ZorvaEngine::Debug::LogError(std::string(PlayerConstants::kMissingAttachNode) + NameOf(this));
                continue;
            }
            if (!links.nodeAttached || !IsLive(links.nodeAttached(node)))
                continue;
            links.nodeDetach(node);
            if (AttachmentLost.HasHandlers())
                AttachmentLost.Raise(this);
        }
    };
    dropFrom(attachNodes, true);
    for (CarriedLayer* layer : carriedLayers)
        if (IsLive(layer))
            dropFrom(layer->attachNodes, false);
}

// Empties the nodes and returns the prefabs nodeTakeOff gives back, in order: own points first,
// then layers. ReceiveAttachments and InteractWithFirst accept such a list. No AttachmentLost is
// raised, since the items are being moved and not lost.
std::vector<AttachmentRef*> Player::CollectAttachments()
{
    std::vector<AttachmentRef*> removed;
    PlayerLinks& links = GetPlayerLinks();
    if (!links.nodeAttached || !links.nodeTakeOff)
        return removed;
    auto collectFrom = [&](scripthost::ArrayOf<AttachNodeRef*>* nodes)
    {
        for (int32_t i = 0; i < LengthOf(nodes); ++i)
        {
            AttachNodeRef* node = (*nodes)[i];
            if (!IsLive(node) || !IsLive(links.nodeAttached(node)))
                continue;
            AttachmentRef* prefab = links.nodeTakeOff(node);
            if (IsLive(prefab))
                removed.push_back(prefab);
        }
    };
    collectFrom(attachNodes);
    for (CarriedLayer* layer : carriedLayers)
        if (IsLive(layer))
            collectFrom(layer->attachNodes);
    return removed;
}

int32_t Player::CountLiveAttachments()
{
    PlayerLinks& links = GetPlayerLinks();
    int32_t live = 0;
    // Without both links the loop doesn't run and the count is 0. Attachments on carried layers
    // aren't included.
    for (int32_t i = 0; i < LengthOf(attachNodes) && links.nodeAttached && links.attachmentData; ++i)
    {
        AttachNodeRef* node = (*attachNodes)[i];
        AttachmentRef* attached = IsLive(node) ? links.nodeAttached(node) : nullptr;
        if (IsLive(attached) && links.attachmentData(attached).kind != 1 &&
            attached->get_gameObject()->get_activeInHierarchy())
            ++live;
    }
    return live;
}

void Player::ReceiveAttachments(const std::vector<AttachmentRef*>& prefabs)
{
    PlayerLinks& links = GetPlayerLinks();
    // Items are offered in list order, so earlier ones get first choice of the nodes. One that
    // TryAttach refuses, including through the interaction or cooldown gate, is shown falling off
    // by the detach effect and isn't kept.
    for (AttachmentRef* prefab : prefabs)
        if (TryAttach(prefab, false) == nullptr && links.spawnDetachEffect)
            links.spawnDetachEffect(prefab, get_transform());
}

// Matches the name in the attachment's data, not the object's name. A carried layer counts too,
// either through its own layerName or through an attachment on its nodes.
bool Player::HasAttachmentNamed(scripthost::ManagedString* name)
{
    PlayerLinks& links = GetPlayerLinks();
    const std::string wanted = Utf8(name);
    auto onNodes = [&](scripthost::ArrayOf<AttachNodeRef*>* nodes)
    {
        for (int32_t i = 0; i < LengthOf(nodes); ++i)
        {
            AttachNodeRef* node = (*nodes)[i];
            AttachmentRef* attached = IsLive(node) && links.nodeAttached ? links.nodeAttached(node) : nullptr;
            if (IsLive(attached) && links.attachmentData && Utf8(links.attachmentData(attached).name) == wanted)
                return true;
        }
        return false;
    };
    if (onNodes(attachNodes))
        return true;
    for (CarriedLayer* layer : carriedLayers)
        if (IsLive(layer) && (Utf8(layer->layerName) == wanted || onNodes(layer->attachNodes)))
            return true;
    return false;
}

// Compares object names, so a different object with the same name as an attach point also gives
// true. Nodes on carried layers aren't considered.
bool Player::HasAttachNodeNamed(ZorvaEngine::Object* object)
{
    if (!IsLive(object))
        return false;
    const std::string wanted = Utf8(object->get_name());
    for (int32_t i = 0; i < LengthOf(attachNodes); ++i)
        if (AttachNodeRef* node = (*attachNodes)[i]; IsLive(node) && Utf8(node->get_name()) == wanted)
            return true;
    return false;
}

// ---- Carried layers ----

void Player::CreateStartingLayers()
{
    float offset = 0.0f;
    ZorvaEngine::Transform* transform = get_transform();
    for (int32_t i = 0; i < LengthOf(startingLayers); ++i)
    {
        // A dead entry is skipped before its spacing is added, so it leaves no gap in the stack.
        CarriedLayer* prefab = (*startingLayers)[i];
        if (!IsLive(prefab))
            continue;
        // The negated sum of the spacings from this entry back to the first: the layers start stacked below.
        offset -= prefab->spacing;
        // The offset is in the player's local space, so the stack follows the player's rotation.
        // Spacings of 0.5 and 0.4 put the layers at -0.5 and -0.9.
        CarriedLayer* made = ObjectPool::SpawnComponent(prefab, transform->TransformPoint(0.0f, offset, 0.0f),
                                                        transform->get_rotation());
        if (made != nullptr)
            carriedLayers.push_back(made);
    }
}

// Hands the list over by swapping, which leaves this player with no layers. A later
// DropCarriedLayers here therefore can't despawn layers that now belong to the caller.
std::vector<CarriedLayer*> Player::TakeCarriedLayers()
{
    std::vector<CarriedLayer*> taken;
    taken.swap(carriedLayers);
    return taken;
}

// Appends in the given order, so the last layer added becomes the last carried one, which serves
// as the camera's anchor.
void Player::AddCarriedLayers(const std::vector<CarriedLayer*>& layers)
{
    carriedLayers.insert(carriedLayers.end(), layers.begin(), layers.end());
}

void Player::DropCarriedLayers()
{
    // Removes from the front until the list is empty. Dead entries are erased without an effect,
    // so they can't stall the loop.
    while (!carriedLayers.empty())
    {
        CarriedLayer* layer = carriedLayers.front();
        if (IsLive(layer))
        {
            ZorvaEngine::Transform* transform = layer->get_transform();
            // The effect takes its position and rotation from the layer, so it is spawned before
            // the layer goes back to the pool.
            if (IsLive(layer->dropEffect))
                ObjectPool::Spawn(layer->dropEffect, transform->get_position(), transform->get_rotation());
            ObjectPool::Despawn(layer->get_gameObject());
        }
        carriedLayers.erase(carriedLayers.begin());
    }
}

// ---- Interaction ----

bool Player::CanInteract(InteractionTriggerRef* trigger, bool force)
{
    PlayerLinks& links = GetPlayerLinks();
    if (suspended || interacting || !IsLive(trigger))
        return false;
    const bool triggerAllows = links.triggerAvailableWhileProtected && links.triggerAvailableWhileProtected(trigger);
    // NaN counts as running.
    if (!force && !triggerAllows && !interactWhileProtected && !(protectionTimer <= 0.0f))
        return false;
    if (!links.triggerAccepts || !links.triggerAccepts(trigger, this))
        return false;
    // The label must equal one of interactionTags, so a player with no tags can't interact with
    // anything.
    return links.triggerLabel && ContainsText(interactionTags, Utf8(links.triggerLabel(trigger)));
}

Player* Player::Interact(InteractionTriggerRef* trigger, bool announce)
{
    PlayerLinks& links = GetPlayerLinks();
    if (!CanInteract(trigger, false) || !links.triggerBegin)
        return nullptr;
    // Set before the trigger begins, so that calls made from inside triggerBegin are already
    // refused by CanInteract and TryAttach. It stays set when this method returns.
    interacting = true;
    return links.triggerBegin(trigger, this, announce);
}

// Looks for the first prefab whose detach effect carries a trigger this player can use, then
// spawns that effect and begins the interaction. Returning this means nothing matched and the list
// is unchanged; otherwise the used entry has been removed from the caller's list.
Player* Player::InteractWithFirst(std::vector<AttachmentRef*>& prefabs, bool announce)
{
    PlayerLinks& links = GetPlayerLinks();
    if (!links.attachmentData || !links.findTrigger || !links.triggerBegin)
        return this;
    for (auto it = prefabs.begin(); it != prefabs.end(); ++it)
    {
        if (!IsLive(*it))
            continue;
        ZorvaEngine::GameObject* effect = links.attachmentData(*it).detachEffect;
        InteractionTriggerRef* trigger = IsLive(effect) ? links.findTrigger(effect) : nullptr;
        // Tested on the effect prefab's trigger, so nothing is spawned for a refused entry. The
        // check is forced, so running protection doesn't prevent it.
        if (trigger == nullptr || !CanInteract(trigger, true))
            continue;
        interacting = true;
        // The erase invalidates the iterator, which is acceptable because every path from here
        // returns. The effect was read beforehand.
        prefabs.erase(it);
        ZorvaEngine::Transform* transform = get_transform();
        ZorvaEngine::GameObject* spawned =
            ObjectPool::Spawn(effect, transform->get_position(), transform->get_rotation());
        // The interaction must begin on the spawned copy's trigger, not on the prefab's trigger
        // used for the test.
        InteractionTriggerRef* live = spawned != nullptr ? links.findTrigger(spawned) : nullptr;
        return live != nullptr ? links.triggerBegin(live, this, announce) : nullptr;
    }
    return this;
}

// ---- Power-up ----

bool Player::RaisePowerUp(int32_t level)
{
    PlayerLinks& links = GetPlayerLinks();
    // A refused level returns before the timer, the sound or the event is touched.
    if (powerUp == nullptr || !links.powerUpRequestLevel || !links.powerUpRequestLevel(powerUp, level))
        return false;
    // Has to be tested before the timer is cleared below, or the voice could also play for a
    // player who was still protected. At the default chance of 0.25, about one raise in four is
    // voiced.
    if (protectionTimer <= 0.0f && LengthOf(powerUpSounds) > 0)
        if (SoundEmitterRef* emitter = GetSoundEmitter(); IsLive(emitter))
            if (ZorvaEngine::Random::get_value() <= powerUpSoundChance)
                PlayPowerUpVoice();
    protectionTimer = 0.0f;
    // Reports the level the power-up holds after the request, which may differ from the argument;
    // the argument is used when the level link is absent.
    Announce(this, PowerLevelChanged, this, links.powerUpLevel ? links.powerUpLevel(powerUp) : level);
    return true;
}

// Prefers the voice of an attachment, searching from the last attach point down, and falls back to
// powerUpSounds. The caller must already have checked that the emitter is live, as RaisePowerUp
// does.
void Player::PlayPowerUpVoice()
{
    PlayerLinks& links = GetPlayerLinks();
    SoundEmitterRef* emitter = GetSoundEmitter();
    for (int32_t i = LengthOf(attachNodes) - 1; i >= 0 && links.nodeAttached && links.attachmentData; --i)
    {
        AttachNodeRef* node = (*attachNodes)[i];
        AttachmentRef* attached = IsLive(node) ? links.nodeAttached(node) : nullptr;
        if (!IsLive(attached))
            continue;
        if (SoundRef* voice = links.attachmentData(attached).voiceSound; voice != nullptr)
        {
            if (links.emitterPlayClip)
                links.emitterPlayClip(emitter, voice, false);
            // Ends the search at the first voice found, so the general sounds aren't played on top
            // of it.
            return;
        }
    }
    if (links.emitterPlay)
        links.emitterPlay(emitter, powerUpSounds, false);
}

// ---- Upgrade ----

namespace
{
// The item's purchased level; 0 without the link.
int32_t UpgradeLevelOf(UpgradeItemRef* item)
{
    PlayerLinks& links = GetPlayerLinks();
    return links.upgradeItemLevel ? links.upgradeItemLevel(item) : 0;
}
} // namespace

void Player::LookUpUpgradeItem()
{
    upgradeItem = nullptr;
    PlayerLinks& links = GetPlayerLinks();
    scripthost::ManagedArray* candidates = links.upgradeCandidates ? links.upgradeCandidates() : nullptr;
    // Offers the player to the live candidates in turn without stopping at a success, so when
    // several apply, the last one is kept.
    for (int32_t i = 0; i < LengthOf(candidates); ++i)
        if (auto* item = dynamic_cast<UpgradeItemRef*>(candidates->At<scripthost::ManagedObject*>(i));
            IsLive(item) && links.upgradeItemApply && links.upgradeItemApply(item, this))
            upgradeItem = item;
}

bool Player::GetUpgradeFlag()
{
    UpgradeTableRef* table = GetUpgradeTable();
    // No check of the data link is needed here: GetUpgradeTable returns null when it is absent.
    return table != nullptr && GetPlayerLinks().upgradeTableData(table).flag;
}

UpgradeTableRef* Player::GetUpgradeTable()
{
    PlayerLinks& links = GetPlayerLinks();
    if (!IsLive(upgradeItem) || !links.upgradeItemTable || !links.upgradeTableData)
        return nullptr;
    UpgradeTableRef* table = links.upgradeItemTable(upgradeItem);
    return IsLive(table) ? table : nullptr;
}

float Player::GetUpgradeValue()
{
    UpgradeTableRef* table = GetUpgradeTable();
    if (table == nullptr)
        return 0.0f;
    PlayerLinks& links = GetPlayerLinks();
    const UpgradeTableData data = links.upgradeTableData(table);
    // Purchased levels count from 1 and table rows from 0. With five rows, level 5 reads row 4;
    // level 0 gives -1 and level 6 gives 5, both outside the table.
    const int32_t level = UpgradeLevelOf(upgradeItem) - 1;
    if (level < 0 || level >= data.levelCount)
    {
        // A default of exactly 0 counts as no default, so that case logs an error and returns 0.
        if (data.defaultValue != 0.0f)
            return data.defaultValue;
        ZorvaEngine::Debug::LogError(std::string(PlayerConstants::kUpgradeLevelOutsideTable) + NameOf(this));
        return 0.0f;
    }
    UpgradeTableEntry entry;
    return links.upgradeTableEntry && links.upgradeTableEntry(table, level, data.columnIndex, entry) ? entry.value
                                                                                                     : 0.0f;
}

float Player::GetUpgradeStat()
{
    UpgradeTableRef* table = GetUpgradeTable();
    if (table == nullptr)
        return 0.0f;
    PlayerLinks& links = GetPlayerLinks();
    const UpgradeTableData data = links.upgradeTableData(table);
    if (!data.flag)
        return 0.0f;
    const int32_t level = UpgradeLevelOf(upgradeItem) - 1;
    // Outside the table the result is 0 even when a default exists, unlike GetUpgradeValue; the
    // default merely suppresses the error.
    if (level < 0 || level >= data.levelCount)
    {
        if (data.defaultValue == 0.0f)
            ZorvaEngine::Debug::LogError(std::string(PlayerConstants::kUpgradeLevelOutsideTable) + NameOf(this));
        return 0.0f;
    }
    UpgradeTableEntry entry;
    if (!links.upgradeTableEntry || !links.upgradeTableEntry(table, level, data.columnIndex, entry))
        return 0.0f;
    const std::string key = Utf8(entry.componentName) + PlayerConstants::kUpgradeStatSeparator + Utf8(entry.fieldPath);
    // The position of the matching key selects the reader, so kUpgradeStatKeys and
    // upgradeStatReaders must keep the same order. An unknown key or an unfilled reader gives 0.
    for (int32_t i = 0; i < 5; ++i)
        if (key == PlayerConstants::kUpgradeStatKeys[i])
            return upgradeStatReaders[i] ? upgradeStatReaders[i](this) : 0.0f;
    return 0.0f;
}

void Player::BindUpgrade(UpgradeItemRef* item)
{
    PlayerLinks& links = GetPlayerLinks();
    UpgradeTableRef* table = IsLive(item) && links.upgradeItemTable ? links.upgradeItemTable(item) : nullptr;
    if (IsLive(table) && links.upgradeTableApply)
        links.upgradeTableApply(table, item, get_gameObject());
}

void Player::RemoveUpgradeVisuals(UpgradeItemRef* item)
{
    PlayerLinks& links = GetPlayerLinks();
    UpgradeTableRef* table = IsLive(item) && links.upgradeItemTable ? links.upgradeItemTable(item) : nullptr;
    if (!IsLive(table) || !links.upgradeTableData)
        return;
    Player* prefab = links.upgradeTableData(table).forPlayer;
    if (!IsLive(prefab))
        return;
    // Visuals are matched by identifier text because the table refers to a player prefab, while
    // the visuals sit on other objects.
    const std::string identifierOfTable = Utf8(prefab->identifier);
    // Walks backwards so that an erase shifts entries already visited. Removing index 2 of 4 moves
    // old index 3 down to 2, and the loop goes on to 1.
    for (size_t i = upgradeVisuals.size(); i-- > 0;)
    {
        ZorvaEngine::Object* visual = upgradeVisuals[i];
        Player* owner = nullptr;
        if (auto* component = dynamic_cast<ZorvaEngine::Component*>(visual); IsLive(component))
            owner = component->get_gameObject()->GetComponent<Player>();
        else if (auto* object = dynamic_cast<ZorvaEngine::GameObject*>(visual); IsLive(object))
            owner = object->GetComponent<Player>();
        // A visual whose object has no Player, or one with another identifier, stays in the list
        // and isn't destroyed.
        if (!IsLive(owner) || Utf8(owner->identifier) != identifierOfTable)
            continue;
        ZorvaEngine::Debug::Log(std::string(PlayerConstants::kRemovingUpgradeVisual) + identifierOfTable);
        upgradeVisuals.erase(upgradeVisuals.begin() + static_cast<std::ptrdiff_t>(i));
        // For a component the whole game object is destroyed; destroying the component alone would
        // leave its object in the scene.
        if (auto* component = dynamic_cast<ZorvaEngine::Component*>(visual))
            ZorvaEngine::Object::Destroy(component->get_gameObject());
        else
            ZorvaEngine::Object::Destroy(visual);
    }
}
