#include "Game/Flow/FlowLinks.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Flow/StandIns/ItemStoreStandIn.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"

namespace
{
using flowtext::IsLive;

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
    auto* definitions = scripthost::NewArrayOf<Sound*>(&scripthost::ClassOf<Sound>(), sounds->GetLength());
    for (int32_t i = 0; i < sounds->GetLength(); ++i)
        (*definitions)[i] = dynamic_cast<Sound*>(sounds->At<scripthost::ManagedObject*>(i));
    return definitions;
}
SoundEmitter* AsEmitter(SoundEmitterRef* emitter)
{
    auto* live = dynamic_cast<SoundEmitter*>(emitter);
    return IsLive(live) ? live : nullptr;
}

void FillPlayerManagerLinks(PlayerLinks& links)
{
    links.getPlayerType = [](Player* p) { return static_cast<int32_t>(PlayerManager::GetPlayerType(p)); };
    links.getPlayer = [](int32_t type) { return PlayerManager::GetPlayer(static_cast<PlayerType>(type)); };
    links.isActivePlayer = [](Player* p) { return PlayerManager::IsActivePlayer(p); };
    links.spawnReplacement = [](Player* old, ZorvaEngine::GameObject* prefab, ZorvaEngine::Vector3 position,
                                ZorvaEngine::Quaternion rotation)
    { return PlayerManager::SpawnReplacement<Player>(old, prefab, position, rotation); };
    links.playerCaught = [](Player* p)
    {
        if (SlopeGameManager* manager = SlopeGameManager::Live())
            manager->OnPlayerDied(p);
    };
    links.shiftCamera = [](ZorvaEngine::Vector3 v)
    {
        if (FollowCamera* camera = FollowCamera::Live())
            camera->Nudge(v);
    };
    links.instantiateAttached =
        [](ZorvaEngine::GameObject* prefab, ZorvaEngine::Transform* parent, bool parentIt, bool pooled, int32_t mode)
    {
        if (!IsLive(prefab) || !IsLive(parent))
            return static_cast<ZorvaEngine::GameObject*>(nullptr);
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
    links.nodePrefab = [](AttachNodeRef* node) -> AttachmentRef*
    {
        AttachNode* live = AsNode(node);
        return live != nullptr ? live->attachedPrefab : nullptr;
    };
    links.attachmentData = [](AttachmentRef* attachment)
    {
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
        if (!IsLive(ItemStoreStandIn::Instance))
            return nullptr;
        ItemStoreStandInItem* category =
            ItemStoreStandIn::Instance->FindItem(flowtext::Str(PlayerConstants::kUpgradeCategoryId));
        return category != nullptr ? category->items : nullptr;
    };
}

void FillSlopeGameLink(SlopeGameLink& link)
{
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
        return manager != nullptr ? static_cast<int32_t>(manager->state) : 0;
    };
    link.currentPlayerTransform = []() -> ZorvaEngine::Transform*
    { return IsLive(Player::current) ? Player::current->get_transform() : nullptr; };
}
} // namespace

void FillFlowLinks()
{
    PlayerLinks& links = GetPlayerLinks();
    FillPlayerManagerLinks(links);
    FillSoundLinks(links);
    FillAttachmentLinks(links);
    FillSlopeGameLink(SlopeGameLink::Get());
}
