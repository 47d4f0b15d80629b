/*
 * Resolves a player's touch as a chain of outcomes: form change, gift, mount, crash, fallback.
 * OnPlayerEnter walks the chain and stops at the first that succeeds; the form change is asked for
 * through Player::Interact and carried out by BeginInteraction. Three delays, all counted from
 * enableTime, gate acceptance, crash and fallback, and ResetTrigger restarts them together. Awake
 * must have run first, because the settings records are used without null tests.
 */
#include "Game/World/PlayerInteractionTrigger.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/WorldConstants.h"
#include "Game/World/WorldObjectSupport.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <string>

using flowtext::IsLive;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{
// Allocates on the script heap with the class's own description, as these records are managed
// objects.
template <class T> T* NewRecord()
{
    return scripthost::Heap::New<T>(&scripthost::ClassOf<T>());
}

// The attachment's hand-over to the player manager, when it is flagged for one: the trigger's own player
// component is the giver. A trigger without one gives nothing to record.
void RecordHandOver(PlayerInteractionTrigger& trigger, Attachment* attachment, bool onlyFlagged)
{
    // With `onlyFlagged` the attachment must ask for the hand-over itself; without it any live
    // attachment is recorded. A null, such as the result of a failed cast, is ignored.
    if (!IsLive(attachment) || (onlyFlagged && !attachment->handsOverPlayer))
        return;
    if (Player* giver = trigger.get_gameObject()->GetComponent<Player>(); IsLive(giver))
        PlayerManager::AttachPlayer(giver, attachment);
}
} // namespace

void PlayerInteractionTrigger::Awake()
{
    // Each record is created only when null, so authored values survive. A new one carries the
    // header's defaults, for example 1 second for the cooldown, the crash delay and the fallback
    // delay.
    if (interaction == nullptr)
        interaction = NewRecord<InteractionSettings>();
    if (gifts == nullptr)
        gifts = NewRecord<InteractionGifts>();
    if (crash == nullptr)
        crash = NewRecord<CrashSettings>();
    if (fallback == nullptr)
        fallback = NewRecord<FallbackSettings>();
    if (label == nullptr)
        label = flowtext::Str(WorldConstants::kInteractionTriggerLabel);
}

void PlayerInteractionTrigger::Initialise()
{
    InteractiveObject::Initialise();
    // Null when the object has no such component; it is passed to ChangeForm as it is.
    referenceMotor = get_gameObject()->GetComponent<CircleCollider>();
}

void PlayerInteractionTrigger::ResetTrigger()
{
    InteractiveObject::ResetTrigger();
    // A fresh time stamp makes an object reused from the pool wait out its delays again.
    enableTime = ZorvaEngine::Time::get_time();
}

bool PlayerInteractionTrigger::Accepts(Player*)
{
    // The player is not consulted. The limit is inclusive: enabled at 10 with a cooldown of 1, the
    // trigger refuses at 10.5 and accepts from 11.
    return get_enabled() && ZorvaEngine::Time::get_time() - enableTime >= interaction->cooldown;
}

bool PlayerInteractionTrigger::IsCrashForm(Player* player)
{
    // The delay is tested first, so the form key is read only once it is over. The player must not
    // be null.
    return ZorvaEngine::Time::get_time() - enableTime >= crash->crashDelay &&
           worldobjects::ListsText(crash->crashForms, flowtext::Utf8(player->GetFormKey()));
}

ZorvaEngine::GameObject* PlayerInteractionTrigger::VariantForm(scripthost::ArrayOf<Sound*>*& sounds)
{
    // The variant is the current theme's kind.
    ThemeItem* theme = ThemeItem::Live();
    // Prefab and sounds are picked in the same branch, so they belong to the same variant.
    // `sounds` is assigned on each path but may be null, which the caller tests.
    switch (theme != nullptr ? theme->themeKind : 0)
    {
    case 1:
        sounds = interaction->formSoundsVariant1;
        return interaction->formPrefabVariant1;
    case 2:
        sounds = interaction->formSoundsVariant2;
        return interaction->formPrefabVariant2;
    default:
        sounds = interaction->formSounds;
        return interaction->formPrefab;
    }
}

Player* PlayerInteractionTrigger::BeginInteraction(Player* player, bool announce)
{
    if (!IsLive(player))
        return nullptr;
    // During an entry OnPlayerEnter has already raised Interacted, so only an interaction begun
    // directly is announced here.
    if (!m_InEntry)
        AnnounceInteraction(player);
    ZorvaEngine::Transform* own = get_transform();
    ZorvaEngine::Transform* theirs = player->get_transform();
    Quaternion rotation = interaction->usePlayerRotation ? theirs->get_rotation() : own->get_rotation();
    // A non-zero axis replaces the rotation chosen above. Crossing (x, y, 0) with (0, 0, -1) gives
    // (-y, x, 0) as the up direction, which turns the form's local x axis along forwardAxis.
    // Example: (1, 0, 0) gives up (0, 1, 0), no turn; (0, 1, 0) gives up (-1, 0, 0), a quarter
    // turn.
    if (interaction->forwardAxis != Vector3(0.0f, 0.0f, 0.0f))
        rotation = Quaternion::LookRotation(
            Vector3(0.0f, 0.0f, 1.0f),
            Vector3::Cross(interaction->forwardAxis, Vector3(0.0f, 0.0f, -1.0f)).get_normalized());
    scripthost::ArrayOf<Sound*>* sounds = nullptr;
    ZorvaEngine::GameObject* form = VariantForm(sounds);
    const Vector3 position = interaction->atPlayer ? theirs->get_position() : own->get_position();
    Player* replacement =
        player->ChangeForm(form, position, rotation, interaction->grantPower, interaction->launchVelocity,
                           referenceMotor, interaction->atPlayer, announce);
    // The pose had to be read before this point: the old player's object goes back to the pool
    // here, and Finish takes the trigger out of play. From here on only the replacement is worked
    // with.
    ObjectPool::Despawn(player->get_gameObject());
    Finish();
    if (!IsLive(replacement))
        return nullptr;
    // The random draw comes last, so no random number is used up when there is no emitter or
    // nothing to play.
    if (auto* emitter = dynamic_cast<SoundEmitter*>(replacement->GetSoundEmitter());
        IsLive(emitter) && sounds != nullptr && sounds->GetLength() > 0 &&
        ZorvaEngine::Random::get_value() < interaction->soundChance)
        emitter->Play(sounds);
    // The field holds a general behaviour, so one that is not an Attachment gives no gift. This
    // hand-over is recorded without asking for the attachment's flag.
    if (auto* gift = dynamic_cast<Attachment*>(interaction->giftAttachment); IsLive(gift))
    {
        replacement->TryAttach(gift, true);
        RecordHandOver(*this, gift, false);
    }
    ThemeItem* theme = ThemeItem::Live();
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* extras = theme != nullptr ? theme->attachmentPrefabs : nullptr;
    // Each round draws independently, so one prefab can come up twice. The upper bound is
    // exclusive: four prefabs give indices 0 to 3. A dead entry uses up its round.
    if (interaction->extraAttachments > 0 && extras != nullptr && extras->GetLength() > 0)
        for (int32_t i = 0; i < interaction->extraAttachments; ++i)
            if (ZorvaEngine::GameObject* prefab = (*extras)[ZorvaEngine::Random::Range(0, extras->GetLength())];
                IsLive(prefab))
                replacement->TryAttach(prefab->GetComponent<Attachment>(), announce);
    return replacement;
}

void PlayerInteractionTrigger::Finish()
{
    // Exactly one exit is taken. deactivateOnFinish wins even when a breakable piece is set, and
    // the pool is the last resort.
    if (deactivateOnFinish)
        get_gameObject()->SetActive(false);
    else if (IsLive(breakablePiece))
        breakablePiece->Replace();
    else
        ObjectPool::Despawn(get_gameObject());
}

void PlayerInteractionTrigger::AnnounceInteraction(Player* player)
{
    if (Interacted.HasHandlers())
        Interacted.Raise(this, player);
}

void PlayerInteractionTrigger::OnPlayerEnter(Player* player)
{
    // Raised before the outcome is known, so listeners also hear of entries that lead to nothing.
    // The player must be live, as it is used without a test.
    AnnounceInteraction(player);
    // The flag spans just the Interact call, keeping a BeginInteraction made inside it from
    // announcing the same entry twice. It has to drop again so that later direct interactions are
    // announced.
    m_InEntry = true;
    Player* replacement = player->Interact(this, true);
    m_InEntry = false;
    if (IsLive(replacement))
        return;
    // `first` opens the whole block: without it neither `second` nor a mount is offered.
    if (get_enabled() && IsLive(gifts->first))
    {
        for (ZorvaEngine::MonoBehaviour* gift : {gifts->first, gifts->second})
            if (IsLive(gift) && IsLive(player->TryAttach(gift, true)))
            {
                // Recorded before Finish, because the giver is looked up on this object and Finish
                // may return it to the pool. At most one gift is handed out per entry.
                RecordHandOver(*this, dynamic_cast<Attachment*>(gift), true);
                Finish();
                return;
            }
        // The mount is tried only after both attachments were refused or missing.
        if (IsLive(player->TryMount(gifts->first, get_transform())))
        {
            Finish();
            return;
        }
    }
    // A disabled trigger cannot crash, yet it can still leave its fallback behind.
    if (!get_enabled() || !IsCrashForm(player))
    {
        if (ZorvaEngine::Time::get_time() - enableTime >= fallback->fallbackDelay)
        {
            ZorvaEngine::Transform* own = get_transform();
            if (IsLive(fallback->fallbackPrefab))
                ObjectPool::Spawn(fallback->fallbackPrefab, own->get_position(), own->get_rotation());
            // This does not go through Finish: the trigger stays in play unless the setting says
            // otherwise. The deactivation applies even when no prefab is set.
            if (fallback->deactivateAfterFallback)
                get_gameObject()->SetActive(false);
        }
        return;
    }
    Crash(player);
}

void PlayerInteractionTrigger::Crash(Player* player)
{
    ZorvaEngine::Transform* own = get_transform();
    // Copied up front, because the trigger may be despawned below while the effect still needs its
    // pose.
    const Vector3 position = own->get_position();
    const Quaternion rotation = own->get_rotation();
    // Without a crash prefab the trigger itself is the crash object: it stays in play and takes
    // the velocity and sound. With one, the spawned object takes that role and the trigger goes to
    // the pool.
    ZorvaEngine::GameObject* crashObject = get_gameObject();
    if (IsLive(crash->crashPrefab))
    {
        crashObject = ObjectPool::Spawn(crash->crashPrefab, position, rotation);
        ObjectPool::Despawn(get_gameObject());
    }
    if (IsLive(crashObject))
    {
        if (auto* motor = crashObject->GetComponent<CircleCollider>(); IsLive(motor))
            motor->velocity = crash->crashVelocity;
        if (auto* emitter = crashObject->GetComponent<SoundEmitter>(); IsLive(emitter) && IsLive(crash->crashSound))
            emitter->PlayOneShot(crash->crashSound, true);
    }
    if (IsLive(crash->crashEffect))
        ObjectPool::Spawn(crash->crashEffect, position, rotation);
    // Raised last, so with a crash prefab the handlers receive a trigger that has already been
    // despawned.
    if (Crashed.HasHandlers())
        Crashed.Raise(this, player);
}

void InteractionSettings::DeclareScriptMembers(scripthost::ClassBuilder<InteractionSettings>& c)
{
    using S = InteractionSettings;
    // The four settings classes carry the serializable flag, and their fields follow the order of
    // the header.
    c.Flags(scripthost::kClassSerializable)
        .Field<&S::formPrefab>("formPrefab")
        .Field<&S::formPrefabVariant1>("formPrefabVariant1")
        .Field<&S::formPrefabVariant2>("formPrefabVariant2")
        .Field<&S::giftAttachment>("giftAttachment")
        .Field<&S::formSounds>("formSounds")
        .Field<&S::formSoundsVariant1>("formSoundsVariant1")
        .Field<&S::formSoundsVariant2>("formSoundsVariant2")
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

void CrashSettings::DeclareScriptMembers(scripthost::ClassBuilder<CrashSettings>& c)
{
    using S = CrashSettings;
    c.Flags(scripthost::kClassSerializable)
        .Field<&S::crashPrefab>("crashPrefab")
        .Field<&S::crashForms>("crashForms")
        .Field<&S::crashSound>("crashSound")
        .Field<&S::crashEffect>("crashEffect")
        .Field<&S::crashDelay>("crashDelay")
        .Field<&S::crashVelocity>("crashVelocity");
}

void FallbackSettings::DeclareScriptMembers(scripthost::ClassBuilder<FallbackSettings>& c)
{
    using S = FallbackSettings;
    c.Flags(scripthost::kClassSerializable)
        .Field<&S::fallbackPrefab>("fallbackPrefab")
        .Field<&S::fallbackDelay>("fallbackDelay")
        .Field<&S::deactivateAfterFallback>("deactivateAfterFallback");
}

void PlayerInteractionTrigger::DeclareScriptMembers(scripthost::ClassBuilder<PlayerInteractionTrigger>& c)
{
    using T = PlayerInteractionTrigger;
    // m_InEntry and the two static events are not registered; they exist on the native side only.
    c.Field<&T::label>("label")
        .Field<&T::interaction>("interaction")
        .Field<&T::gifts>("gifts")
        .Field<&T::crash>("crash")
        .Field<&T::fallback>("fallback")
        .Field<&T::breakablePiece>("breakablePiece")
        .Field<&T::referenceMotor>("referenceMotor", scripthost::kFieldPrivate)
        .Field<&T::deactivateOnFinish>("deactivateOnFinish")
        .Field<&T::enableTime>("enableTime", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::Accepts>("Accepts")
        .Method<&T::BeginInteraction>("BeginInteraction")
        .Method<&T::IsCrashForm>("IsCrashForm")
        .Method<&T::Finish>("Finish");
}

void DeclareInteractionTriggerScriptClasses(scripthost::ModuleBuilder& m)
{
    // The records come ahead of the trigger whose fields refer to them.
    m.Class<InteractionSettings>();
    m.Class<InteractionGifts>();
    m.Class<CrashSettings>();
    m.Class<FallbackSettings>();
    m.Class<PlayerInteractionTrigger>();
}
