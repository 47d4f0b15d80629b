#include "Game/World/PlayerInteractionTrigger.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

void PlayerInteractionTrigger::Awake()
{
    if (interaction == nullptr)
        interaction = scripthost::Heap::New<InteractionSettings>(&scripthost::ClassOf<InteractionSettings>());
    if (gifts == nullptr)
        gifts = scripthost::Heap::New<InteractionGifts>(&scripthost::ClassOf<InteractionGifts>());
    if (label == nullptr)
        label = flowtext::Str(kDefaultLabel);
}

void PlayerInteractionTrigger::Start()
{
    referenceMotor = get_gameObject()->GetComponent<CircleCollider>();
}

void PlayerInteractionTrigger::OnEnable()
{
    enableTime = ZorvaEngine::Time::get_time();
}

bool PlayerInteractionTrigger::Accepts(Player*)
{
    return get_enabled() && ZorvaEngine::Time::get_time() - enableTime >= interaction->cooldown;
}

Player* PlayerInteractionTrigger::BeginInteraction(Player* player, bool announce)
{
    if (!flowtext::IsLive(player))
        return nullptr;
    ZorvaEngine::Transform* own = get_transform();
    ZorvaEngine::Transform* theirs = player->get_transform();
    Quaternion rotation = interaction->usePlayerRotation ? theirs->get_rotation() : own->get_rotation();
    if (interaction->forwardAxis != Vector3(0.0f, 0.0f, 0.0f))
        rotation = Quaternion::LookRotation(
            Vector3(0.0f, 0.0f, 1.0f),
            Vector3::Cross(interaction->forwardAxis, Vector3(0.0f, 0.0f, -1.0f)).get_normalized());
    const Vector3 position = interaction->atPlayer ? theirs->get_position() : own->get_position();
    Player* replacement =
        player->ChangeForm(interaction->formPrefab, position, rotation, interaction->grantPower,
                           interaction->launchVelocity, referenceMotor, interaction->atPlayer, announce);
    ObjectPool::Despawn(player->get_gameObject());
    Finish();
    if (replacement == nullptr)
        return nullptr;
    if (auto* gift = dynamic_cast<Attachment*>(interaction->giftAttachment); flowtext::IsLive(gift))
    {
        replacement->TryAttach(gift, true);
        if (Player* giver = get_gameObject()->GetComponent<Player>(); flowtext::IsLive(giver))
            PlayerManager::AttachPlayer(giver, gift);
    }
    return replacement;
}

void PlayerInteractionTrigger::Finish()
{
    if (deactivateOnFinish)
        get_gameObject()->SetActive(false);
    else
        ObjectPool::Despawn(get_gameObject());
}

void InteractionSettings::DeclareScriptMembers(scripthost::ClassBuilder<InteractionSettings>& c)
{
    using S = InteractionSettings;
    c.Flags(scripthost::kClassSerializable)
        .Field<&S::formPrefab>("formPrefab")
        .Field<&S::formPrefabVariant1>("formPrefabVariant1")
        .Field<&S::formPrefabVariant2>("formPrefabVariant2")
        .Field<&S::giftAttachment>("giftAttachment")
        .Field<&S::cooldown>("cooldown")
        .Field<&S::forwardAxis>("forwardAxis")
        .Field<&S::launchVelocity>("launchVelocity")
        .Field<&S::atPlayer>("atPlayer")
        .Field<&S::usePlayerRotation>("usePlayerRotation")
        .Field<&S::grantPower>("grantPower")
        .Field<&S::availableWhileProtected>("availableWhileProtected")
        .Field<&S::extraAttachments>("extraAttachments")
        .Field<&S::soundChance>("soundChance");
}

void InteractionGifts::DeclareScriptMembers(scripthost::ClassBuilder<InteractionGifts>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&InteractionGifts::first>("first")
        .Field<&InteractionGifts::second>("second");
}

void PlayerInteractionTrigger::DeclareScriptMembers(scripthost::ClassBuilder<PlayerInteractionTrigger>& c)
{
    using T = PlayerInteractionTrigger;
    c.Field<&T::label>("label")
        .Field<&T::interaction>("interaction")
        .Field<&T::gifts>("gifts")
        .Field<&T::referenceMotor>("referenceMotor", scripthost::kFieldPrivate)
        .Field<&T::deactivateOnFinish>("deactivateOnFinish")
        .Field<&T::enableTime>("enableTime", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::Start>("Start")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::Accepts>("Accepts")
        .Method<&T::Finish>("Finish");
}
