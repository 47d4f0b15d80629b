/*
 * Turns gameplay events into voice lines. OnEnable subscribes the On... handlers, each handler
 * picks a line group from the event's data, and PlayGroup decides whether the group may speak now.
 * The quiet time is kept in the group itself, so groups do not hold each other back here.
 * OnDisable undoes the subscriptions, and the static Instance, set in Awake, is what Live hands to
 * outside callers.
 */
#include "Game/Flow/VoiceCommentator.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SerializableClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <cctype>
#include <string>
#include <unordered_map>

VoiceCommentator* VoiceCommentator::Instance = nullptr;

namespace
{
// Works on its own copy, byte by byte. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which the bytes of non-ASCII UTF-8 text can be where char is
// signed.
std::string LowerCased(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The leapt objects' names to their group number, built on first use.
const std::unordered_map<std::string, int32_t>& LeapNames()
{
    static const std::unordered_map<std::string, int32_t> names = []
    {
        std::unordered_map<std::string, int32_t> made;
        made.reserve(3);
        // The stored number is the name's position in kLeapObjectNames, and OnObjectLeapLeft uses
        // it as an index into its array of three groups. A fourth name would need the loop bound
        // and that array to grow together.
        for (int32_t i = 0; i < 3; ++i)
            made.emplace(GameConstants::kLeapObjectNames[i], i);
        return made;
    }();
    return names;
}
} // namespace

VoiceLineGroup* VoiceLineGroup::Create()
{
    return scripthost::Heap::New<VoiceLineGroup>(&scripthost::ClassOf<VoiceLineGroup>());
}

void VoiceLineGroup::DeclareScriptMembers(scripthost::ClassBuilder<VoiceLineGroup>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&VoiceLineGroup::sounds>("sounds")
        .Field<&VoiceLineGroup::minInterval>("minInterval")
        .Field<&VoiceLineGroup::maxInterval>("maxInterval")
        .Field<&VoiceLineGroup::nextAllowedTime>("nextAllowedTime")
        .Field<&VoiceLineGroup::weight>("weight");
}

VoiceCommentator* VoiceCommentator::Live()
{
    // Instance is a plain static pointer that set_Instance can also change, so it is tested on
    // each call and callers get either a live object or null.
    return flowtext::IsLive(Instance) ? Instance : nullptr;
}

// Plays a random line of the group and then starts its quiet time. A missing manager, sound
// switched off, or a null or empty group ends the call before the timer is touched, so such calls
// do not use up the group's turn.
void VoiceCommentator::PlayGroup(VoiceLineGroup* group)
{
    SoundManager* manager = SoundManager::Live();
    if (manager == nullptr || !manager->IsSoundOn() || group == nullptr || !group->HasSounds())
        return;
    const float now = ZorvaEngine::Time::get_time();
    // The time must be strictly past the mark: with nextAllowedTime at 25, a call at exactly 25 is
    // still silent. The default of -1 lets a fresh group speak even at time 0.
    if (!(now > group->nextAllowedTime))
        return;
    manager->PlayRandom(group->sounds);
    // With the default interval of 3 to 10, a line started at time 20 keeps the group quiet until
    // some moment between 23 and 30.
    group->nextAllowedTime = now + ZorvaEngine::Random::Range(group->minInterval, group->maxInterval);
}

void VoiceCommentator::StopGroup(VoiceLineGroup* group)
{
    SoundManager* manager = SoundManager::Live();
    if (manager == nullptr || !manager->IsSoundOn() || group == nullptr || !group->HasSounds())
        return;
    // The group's nextAllowedTime stays as it was, so stopping a line does not let the group speak
    // again any earlier.
    manager->StopVoiceFrom(group->sounds);
}

bool VoiceCommentator::WearsOutfit(Player* player)
{
    if (!flowtext::IsLive(player))
        return false;
    // Only the identifier is lowered before the comparison, so the constant itself has to be in
    // lower case to match here. A player without an identifier, or with another one, can still
    // qualify through an attachment of that name.
    if (player->identifier != nullptr &&
        LowerCased(flowtext::Utf8(player->identifier)) == GameConstants::kCommentatorOutfitName)
        return true;
    return player->HasAttachmentNamed(flowtext::Str(GameConstants::kCommentatorOutfitName));
}

void VoiceCommentator::OnTransformScored()
{
    PlayGroup(transformLines);
}

void VoiceCommentator::OnNearMissEscaped()
{
    PlayGroup(nearMissLines);
}

void VoiceCommentator::OnChargeLevelReached(int32_t level)
{
    // Levels 1 and 2 share one group and so one quiet time: reaching level 2 soon after a level 1
    // line is normally silent. Level 3 has its own timer and can speak straight away. Other levels
    // do nothing.
    if (level == 1 || level == 2)
        PlayGroup(chargeLines);
    else if (level == 3)
        PlayGroup(fullChargeLines);
}

void VoiceCommentator::OnCollectChainCompleted(Player* player, ZorvaEngine::MonoBehaviour* collectable)
{
    const bool outfit = WearsOutfit(player);
    switch (WorldObjectLink::KindOf(collectable))
    {
    case CollectableKind::Coin:
        PlayGroup(outfit ? outfitCoinChainLines : coinChainLines);
        break;
    case CollectableKind::Checklist:
        PlayGroup(outfit ? outfitChecklistChainLines : checklistChainLines);
        break;
    case CollectableKind::Receiver:
        PlayGroup(outfit ? outfitReceiverChainLines : receiverChainLines);
        break;
    case CollectableKind::None:
        break;
    }
}

void VoiceCommentator::OnObjectLeapLeft(Player* player, LineCollider* line)
{
    (void)player;
    if (!flowtext::IsLive(line) || line->label == nullptr)
        return;
    // The lookup is exact, including upper and lower case; a line with any other label passes
    // without comment.
    const auto found = LeapNames().find(flowtext::Utf8(line->label));
    if (found == LeapNames().end())
        return;
    // The order must follow the numbers given out by LeapNames: the name at index 1 selects
    // secondLeapLines.
    VoiceLineGroup* groups[3] = {firstLeapLines, secondLeapLines, thirdLeapLines};
    PlayGroup(groups[found->second]);
}

void VoiceCommentator::OnPickupCollected(Player* player, int32_t action)
{
    (void)player;
    if (action == 0)
        PlayGroup(pickupLines);
    else if (action == 1)
        PlayGroup(bonusPickupLines);
}

void VoiceCommentator::Awake()
{
    Instance = this;
}

// The handlers capture this, so they must be taken off again before the object goes away;
// OnDisable does that. A listen hook may be unset, hence the test before each call; its remover
// then stays empty.
void VoiceCommentator::OnEnable()
{
    StuntLink& stunts = StuntLink::Get();
    if (stunts.listenTransformScored)
        m_Transform = stunts.listenTransformScored([this] { OnTransformScored(); });
    if (stunts.listenChargeLevelReached)
        m_Charge = stunts.listenChargeLevelReached([this](Player*, int32_t level) { OnChargeLevelReached(level); });
    if (stunts.listenCollectChainCompleted)
        m_Chain = stunts.listenCollectChainCompleted([this](Player* player, ZorvaEngine::MonoBehaviour* collectable)
                                                     { OnCollectChainCompleted(player, collectable); });
    if (stunts.listenObjectLeapLeft)
        m_Leap =
            stunts.listenObjectLeapLeft([this](Player* player, LineCollider* line) { OnObjectLeapLeft(player, line); });
    // The event pointer is kept beside the token because the token belongs to this event:
    // OnDisable removes the handler from the very event it was added to, even if the link has been
    // given another one since.
    m_PickupEvent = WorldObjectLink::Get().pickupCollected;
    if (m_PickupEvent != nullptr)
        m_Pickup = m_PickupEvent->Add([this](Player* player, int32_t action) { OnPickupCollected(player, action); });
    if (stunts.listenNearMissEscaped)
        m_NearMiss = stunts.listenNearMissEscaped([this](Player*) { OnNearMissEscaped(); });
}

void VoiceCommentator::OnDisable()
{
    // The loop runs over pointers so that it clears the members themselves. Once emptied, a
    // remover is not called a second time by another disable.
    for (StuntLink::Remover* remover : {&m_Transform, &m_Charge, &m_Chain, &m_Leap, &m_NearMiss})
    {
        if (*remover)
            (*remover)();
        *remover = nullptr;
    }
    if (m_PickupEvent != nullptr)
        m_PickupEvent->Remove(m_Pickup);
    m_PickupEvent = nullptr;
}

void VoiceCommentator::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void VoiceCommentator::DeclareScriptMembers(scripthost::ClassBuilder<VoiceCommentator>& c)
{
    // The group fields follow the order of the header, which is their serialized order; a new
    // group belongs at the same place in both lists.
    c.Field<&VoiceCommentator::Instance>("<Instance>k__BackingField", scripthost::kFieldPrivate)
        .Field<&VoiceCommentator::transformLines>("transformLines")
        .Field<&VoiceCommentator::chargeLines>("chargeLines")
        .Field<&VoiceCommentator::fullChargeLines>("fullChargeLines")
        .Field<&VoiceCommentator::coinChainLines>("coinChainLines")
        .Field<&VoiceCommentator::checklistChainLines>("checklistChainLines")
        .Field<&VoiceCommentator::receiverChainLines>("receiverChainLines")
        .Field<&VoiceCommentator::outfitCoinChainLines>("outfitCoinChainLines")
        .Field<&VoiceCommentator::outfitChecklistChainLines>("outfitChecklistChainLines")
        .Field<&VoiceCommentator::outfitReceiverChainLines>("outfitReceiverChainLines")
        .Field<&VoiceCommentator::firstLeapLines>("firstLeapLines")
        .Field<&VoiceCommentator::secondLeapLines>("secondLeapLines")
        .Field<&VoiceCommentator::thirdLeapLines>("thirdLeapLines")
        .Field<&VoiceCommentator::pickupLines>("pickupLines")
        .Field<&VoiceCommentator::bonusPickupLines>("bonusPickupLines")
        .Field<&VoiceCommentator::nearMissLines>("nearMissLines")
        .Field<&VoiceCommentator::firstSpawnLines>("firstSpawnLines")
        .Field<&VoiceCommentator::firstTakeOffLines>("firstTakeOffLines")
        .Field<&VoiceCommentator::spawnLines>("spawnLines")
        .Method<&VoiceCommentator::get_Instance>("get_Instance")
        .Method<&VoiceCommentator::set_Instance>("set_Instance")
        .Method<&VoiceCommentator::PlayGroup>("PlayGroup")
        .Method<&VoiceCommentator::StopGroup>("StopGroup")
        .Method<&VoiceCommentator::Awake>("Awake")
        .Method<&VoiceCommentator::OnEnable>("OnEnable")
        .Method<&VoiceCommentator::OnDisable>("OnDisable")
        .Method<&VoiceCommentator::OnDestroy>("OnDestroy");
}

void DeclareVoiceCommentatorScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<VoiceLineGroup>();
    m.Class<VoiceCommentator>();
}
