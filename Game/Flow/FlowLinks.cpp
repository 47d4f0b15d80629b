/*
 * Fills the function tables through which the player, terrain and item code reach the game flow
 * without knowing its classes. Callers hold opaque references, which the helpers at the top cast
 * back to the flow's own types. Entries that depend on a singleton look it up at each call, so a
 * manager may appear, vanish or be replaced after the tables are filled. When the target is
 * absent, the entry does nothing or returns a fallback such as null, false or zero.
 */
#include "Game/Flow/FlowLinks.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Progress/ItemLinks.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"

namespace
{
using flowtext::IsLive;

// Gives null both for a null reference and for an object of another type, so callers need a single
// test. It checks the type only; whether the engine object still exists is a separate question for
// IsLive.
AttachNode* AsNode(AttachNodeRef* node)
{
    return dynamic_cast<AttachNode*>(node);
}
Attachment* AsAttachment(AttachmentRef* attachment)
{
    return dynamic_cast<Attachment*>(attachment);
}
Sound* AsSound(SoundRef* sound)
{
    return dynamic_cast<Sound*>(sound);
}
// The player holds its sounds as engine objects; the emitters and the manager take arrays of definitions.
scripthost::ArrayOf<Sound*>* AsDefinitions(scripthost::ManagedArray* sounds)
{
    // Builds a new array whose element class is Sound, with the same length and order. An element
    // that is not a Sound becomes null at its index, so indices still match. The source must not
    // be null, since its length is read at once; callers test that first.
    auto* definitions = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), sounds->GetLength());
    for (int32_t i = 0; i < sounds->GetLength(); ++i)
        (*definitions)[i] = dynamic_cast<Sound*>(sounds->At<scripthost::ManagedObject*>(i));
    return definitions;
}
SoundEmitter* AsEmitter(SoundEmitterRef* emitter)
{
    auto* live = dynamic_cast<SoundEmitter*>(emitter);
    // Unlike the casts above, this also turns a destroyed emitter into null, so the emitter
    // entries need no test of their own.
    return IsLive(live) ? live : nullptr;
}

void FillPlayerManagerLinks(PlayerLinks& links)
{
    links.getPlayerType = [](Player* p) { return static_cast<int32_t>(PlayerManager::GetPlayerType(p)); };
    // Player types cross the link as plain integers. The value is cast back unchecked, so it has
    // to be one that came from PlayerType.
    links.getPlayer = [](int32_t type) { return PlayerManager::GetPlayer(static_cast<PlayerType>(type)); };
    links.isActivePlayer = [](Player* p) { return PlayerManager::IsActivePlayer(p); };
    links.spawnReplacement = [](Player* old, ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                ZorvaEngine::Quaternion rotation)
    { return PlayerManager::SpawnReplacement<Player>(old, prefab, position, rotation); };
    // Being caught goes through the same path as any other death; without a manager the report is
    // dropped.
    links.playerCaught = [](Player* p)
    {
        if (SlopeGameManager* manager = SlopeGameManager::Live())
            manager->OnPlayerDied(p);
    };
    // Nudge subtracts the vector, so a shift of 5 along x first holds the view 5 back and then
    // lets it catch up.
    links.shiftCamera = [](ZorvaEngine::Vector3 v)
    {
        if (FollowCamera* camera = FollowCamera::Live())
            camera->Nudge(v);
    };
    links.instantiateAttached =
        [](ZorvaEngine::GameObject* prefab, ZorvaEngine::Transform* parent, bool parentIt, bool pooled, int32_t mode)
    {
        // The cast gives both return statements the same type; a bare nullptr would not compile,
        // as the lambda declares no return type.
        if (!IsLive(prefab) || !IsLive(parent))
            return static_cast<ZorvaEngine::GameObject*>(nullptr);
        // Mode 1 alone turns the last argument on; every other number counts as off.
        return HierarchyUtils::InstantiateAt(prefab, parent, parentIt, pooled, mode == 1);
    };
}

void FillSoundLinks(PlayerLinks& links)
{
    links.playSound = [](SoundRef* sound)
    {
        if (SoundManager* manager = SoundManager::Live())
            manager->Play(AsSound(sound));
    };
    links.isSoundOn = []
    {
        // No sound manager reads as sound off.
        SoundManager* manager = SoundManager::Live();
        return manager != nullptr && manager->IsSoundOn();
    };
    links.clipOf = [](SoundRef* sound)
    {
        Sound* definition = AsSound(sound);
        return definition != nullptr ? definition->clip : nullptr;
    };
    links.emitterPlay = [](SoundEmitterRef* emitter, scripthost::ManagedArray* sounds, bool force)
    {
        SoundEmitter* live = AsEmitter(emitter);
        // The array is tested before it is converted, because AsDefinitions reads its length. With
        // no emitter the conversion is skipped and nothing is allocated.
        if (live != nullptr && sounds != nullptr)
            live->Play(AsDefinitions(sounds), force);
    };
    links.emitterPlayClip = [](SoundEmitterRef* emitter, SoundRef* sound, bool allowOverlap)
    {
        if (SoundEmitter* live = AsEmitter(emitter))
            live->PlaySound(AsSound(sound), allowOverlap);
    };
    links.emitterPlayOneShot = [](SoundEmitterRef* emitter, SoundRef* sound, bool allowOverlap)
    {
        if (SoundEmitter* live = AsEmitter(emitter))
            live->PlayOneShot(AsSound(sound), allowOverlap);
    };
    links.findSoundEmitter = [](ZorvaEngine::GameObject* object) -> SoundEmitterRef*
    { return IsLive(object) ? object->GetComponent<SoundEmitter>() : nullptr; };
    links.playRandomSound = [](scripthost::ManagedArray* sounds)
    {
        if (SoundManager* manager = SoundManager::Live(); manager != nullptr && sounds != nullptr)
            manager->PlayRandom(AsDefinitions(sounds));
    };
}

void FillAttachmentLinks(PlayerLinks& links)
{
    links.nodeCanAttach = [](AttachNodeRef* node, AttachmentRef* prefab)
    {
        AttachNode* live = AsNode(node);
        return live != nullptr && live->CanAccept(AsAttachment(prefab));
    };
    links.nodeAttach = [](AttachNodeRef* node, AttachmentRef* prefab)
    {
        if (AttachNode* live = AsNode(node))
            live->Attach(AsAttachment(prefab));
    };
    links.nodeDetach = [](AttachNodeRef* node)
    {
        if (AttachNode* live = AsNode(node))
            live->Detach();
    };
    // Unlike nodeDetach, this passes the removed attachment on to the caller.
    links.nodeTakeOff = [](AttachNodeRef* node) -> AttachmentRef*
    {
        AttachNode* live = AsNode(node);
        return live != nullptr ? live->TakeOff() : nullptr;
    };
    links.nodeAttached = [](AttachNodeRef* node) -> AttachmentRef*
    {
        AttachNode* live = AsNode(node);
        return live != nullptr ? live->GetAttached() : nullptr;
    };
    // Reads the prefab recorded on the node, whereas nodeAttached asks for the attachment itself.
    links.nodePrefab = [](AttachNodeRef* node) -> AttachmentRef*
    {
        AttachNode* live = AsNode(node);
        return live != nullptr ? live->attachedPrefab : nullptr;
    };
    links.attachmentData = [](AttachmentRef* attachment)
    {
        // Starts from defaults, so a missing or destroyed attachment yields default data, not an
        // error. The fields are copied at the moment of the call; later assignments to the
        // attachment do not show in the result.
        AttachmentData data;
        if (Attachment* live = AsAttachment(attachment); IsLive(live))
        {
            data.name = live->attachmentName;
            data.kind = live->kind;
            data.pickupSound = live->pickupSound;
            data.voiceSound = live->voiceSound;
            data.knockOffSound = live->knockOffSound;
            data.knockOffEffect = live->knockOffEffect;
            data.detachEffect = live->detachEffect;
            data.mountForms = live->mountForms;
            data.mountSound = live->mountSound;
        }
        return data;
    };
    links.spawnDetachEffect = [](AttachmentRef* attachment, ZorvaEngine::Transform* at)
    {
        if (Attachment* live = AsAttachment(attachment); IsLive(live))
            live->SpawnDetachEffect(at);
    };
    links.upgradeCandidates = []() -> scripthost::ManagedArray*
    {
        ItemStore* store = ItemStore::Live();
        ItemGroup* group = store != nullptr ? store->FindGroup(PlayerConstants::kUpgradeCategoryId) : nullptr;
        // Hands out the group's own array, not a copy, so a caller that writes to it changes the
        // group.
        return group != nullptr ? group->Items : nullptr;
    };
}

void FillSlopeGameLink(SlopeGameLink& link)
{
    // Prefers the camera on the follow camera's own object. The main camera stands in both when
    // there is no follow camera and when its object carries no camera component.
    link.gameCamera = []() -> ZorvaEngine::Camera*
    {
        FollowCamera* camera = FollowCamera::Live();
        ZorvaEngine::Camera* own =
            camera != nullptr ? camera->get_gameObject()->GetComponent<ZorvaEngine::Camera>() : nullptr;
        return IsLive(own) ? own : ZorvaEngine::Camera::get_main();
    };
    link.followOffsetZ = []
    {
        FollowCamera* camera = FollowCamera::Live();
        // The fallback is -10, not 0, so callers get a non-zero depth even without a follow
        // camera.
        return camera != nullptr ? camera->rigOffset.z : -10.0f;
    };
    link.isSummaryScreenShowing = []
    {
        SlopeGameManager* manager = SlopeGameManager::Live();
        return manager != nullptr && manager->IsSummaryScreenShowing();
    };
    link.runDistance = []
    {
        SlopeGameManager* manager = SlopeGameManager::Live();
        return manager != nullptr ? manager->distance : 0.0f;
    };
    link.gameState = []
    {
        SlopeGameManager* manager = SlopeGameManager::Live();
        // Without a manager the answer is 0, which callers cannot tell apart from a state whose
        // value is 0.
        return manager != nullptr ? static_cast<int32_t>(manager->state) : 0;
    };
    link.currentPlayerTransform = []() -> ZorvaEngine::Transform*
    { return IsLive(Player::current) ? Player::current->get_transform() : nullptr; };
}

void FillItemLinks(ItemLinks& links)
{
    links.lookUpText = [](const std::string& key) { return LanguageManager::Text(key); };
    links.playSound = [](ItemSoundRef* sound)
    {
        if (SoundManager* manager = SoundManager::Live())
            manager->Play(AsSound(sound));
    };
    // Rank 0 stands for having no live tracker.
    links.currentRank = [] { return IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0; };
    // Returns the function that ends the subscription. Without a manager that function is empty,
    // and calling an empty std::function throws, so the caller has to test it first.
    links.listenToGameState = [](std::function<void(int32_t)> handler) -> std::function<void()>
    {
        SlopeGameManager* manager = SlopeGameManager::Live();
        if (manager == nullptr)
            return {};
        // The handler moves into the subscription and lives as long as the event keeps it. The
        // state is turned into an integer so that item code needs no knowledge of the enum.
        const auto token = manager->StateChanged.Add([handler = std::move(handler)](SlopeGameManager::State state)
                                                     { handler(static_cast<int32_t>(state)); });
        // The listener may let go after the manager has been destroyed; the live test then skips
        // the removal.
        return [manager, token]
        {
            if (IsLive(manager))
                manager->StateChanged.Remove(token);
        };
    };
}
} // namespace

void FillFlowLinks()
{
    // The tables are filled in place, so a second call simply assigns the same entries again.
    FillItemLinks(GetItemLinks());
    PlayerLinks& links = GetPlayerLinks();
    FillPlayerManagerLinks(links);
    FillSoundLinks(links);
    FillAttachmentLinks(links);
    // The growing mount's theme test: the selected theme's object name while a game-state manager runs.
    links.currentThemeName = []() -> std::string
    {
        ThemeItem* theme = ThemeItem::Live();
        // Both must be live, so a selected theme alone still gives an empty name.
        if (!IsLive(SlopeGameManager::Instance) || theme == nullptr)
            return std::string();
        return flowtext::Utf8(theme->get_name());
    };
    FillSlopeGameLink(SlopeGameLink::Get());
}
