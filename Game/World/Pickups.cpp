/*
 * Turns trigger overlaps into rewards for the two pickup families. A Pickup settles everything
 * during the overlap: filter, animation, effect and sound, then the virtual Collect. A Collectable
 * only marks itself pending and starts a coroutine, whose second step calls the virtual Collect.
 * In both families the player handed on is the current one and may be null, so overrides have to
 * cope with that. Collectable::Collect also takes the object out of play, so the derived
 * collectables do their own work before calling it.
 */
#include "Game/World/Pickups.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/CollectionChecklist.h"
#include "Game/Flow/CoroutineRunner.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/Player.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/Consumables.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/WorldConstants.h"
#include "Game/World/WorldObjectSupport.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <string>

using flowtext::IsLive;
using ZorvaEngine::Vector3;

// The collectable's one-frame wait before it is collected: yields once, then collects for the current player.
class CollectableDelayedCollect : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(CollectableDelayedCollect, GameEnumerator, "", "Collectable/<DelayedCollect>c__Iterator0")
  public:
    // Set between creation and StartCoroutine. Step tests it for liveness because the collectable
    // may be destroyed during the wait.
    Collectable* owner = nullptr;

    static void DeclareScriptMembers(scripthost::ClassBuilder<CollectableDelayedCollect>& c)
    {
        c.Field<&CollectableDelayedCollect::owner>("<>f__this", scripthost::kFieldPrivate);
    }

  protected:
    // `from` is the value returned by the previous step: 0 on the first call, 1 after the yield. A
    // null `current` is the yielded value that means "wait one frame".
    int32_t Step(int32_t from) override
    {
        if (from == 0)
        {
            current = nullptr;
            return 1;
        }
        // OnEnable clears the flag, so a collectable that was switched off and on again during the
        // wait is not collected by the old coroutine unless a new overlap has set the flag again.
        if (IsLive(owner) && owner->m_CollectPending)
        {
            owner->m_CollectPending = false;
            owner->Collect(IsLive(Player::current) ? Player::current : nullptr);
        }
        return kFinished;
    }
};

namespace
{
// The range test comes first because a shift by a negative count, or by 32 or more, is undefined.
// Example: layer 3 gives the bit 8, so mask 10 (8 + 2) accepts it and mask 4 does not.
bool LayerInMask(int32_t layer, int32_t mask)
{
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(mask) & (1u << layer)) != 0;
}

// Runs the behaviour's OnCollected (no arguments), found by name on its class or a base; a behaviour without
// one is left alone.
void CallOnCollected(ZorvaEngine::MonoBehaviour* receiver)
{
    // Walks from the most derived class upwards, so the nearest OnCollected wins. The search ends
    // at the first match even if that method has no thunk; the bases are not tried after it.
    for (const scripthost::HostClass* k = receiver->GetClass(); k != nullptr; k = k->parent)
        if (const scripthost::HostMethod* method = k->FindMethod("OnCollected", 0))
        {
            if (method->thunk != nullptr)
                method->thunk(*method, receiver, nullptr);
            return;
        }
}
} // namespace

// ---- Pickup -------------------------------------------------------------------------------------------------

void Pickup::Start()
{
    // Only a circle collider is configured. With another shape, or none, the radius, trigger flag
    // and enabled state stay as authored.
    if (auto* circle = get_gameObject()->GetComponent<ZorvaEngine::CircleCollider2D>(); IsLive(circle))
    {
        circle->set_radius(triggerRadius);
        circle->set_isTrigger(true);
        circle->set_enabled(true);
    }
    if (IsLive(sprite))
        sprite->Play(flowtext::Str(WorldConstants::kPickupIdleAnimation));
}

bool Pickup::IsTakenBy(ZorvaEngine::GameObject* entering)
{
    // A null list and an empty one both mean "no such filter".
    const bool noCollectors = collectors == nullptr || collectors->GetLength() == 0;
    const bool noAttachments = requiredAttachments == nullptr || requiredAttachments->GetLength() == 0;
    // Without filters the entering object is not examined at all, not even for being a player.
    if (noCollectors && noAttachments)
        return true;
    // The marker is stripped from the entering object's name only; the names in the list are
    // compared as they stand.
    const std::string name = WithoutCopyMarker(flowtext::Utf8(entering->get_name()));
    for (int32_t i = 0; !noCollectors && i < collectors->GetLength(); ++i)
        if (IsLive((*collectors)[i]) && flowtext::Utf8((*collectors)[i]->get_name()) == name)
            return true;
    // The filters are alternatives: attachments count only after the name test has failed. They
    // are looked up on the current player, not on the entering object.
    Player* player = Player::current;
    if (noAttachments || !IsLive(player) || player->attachNodes == nullptr)
        return false;
    for (int32_t n = 0; n < player->attachNodes->GetLength(); ++n)
    {
        // A node of another type casts to null and is skipped, as is a node with nothing live
        // attached.
        auto* node = dynamic_cast<AttachNode*>((*player->attachNodes)[n]);
        Attachment* worn = IsLive(node) ? node->GetAttached() : nullptr;
        if (!IsLive(worn))
            continue;
        for (int32_t i = 0; i < requiredAttachments->GetLength(); ++i)
            if (IsLive((*requiredAttachments)[i]) && (*requiredAttachments)[i]->Equals(worn))
                return true;
    }
    return false;
}

void Pickup::OnTriggerEnter2D(ZorvaEngine::Collider2D* other)
{
    if (!IsLive(other) || !IsTakenBy(other->get_gameObject()))
        return;
    if (IsLive(sprite))
        sprite->Play(flowtext::Str(WorldConstants::kPickupCollectedAnimation));
    // Celebrate precedes the virtual Collect, so handlers of Collected run after the effect has
    // been spawned and the sound requested.
    Celebrate();
    Collect(IsLive(Player::current) ? Player::current : nullptr);
}

void Pickup::Celebrate()
{
    ZorvaEngine::Transform* own = get_transform();
    if (IsLive(collectEffect))
        ObjectPool::Spawn(collectEffect, own->get_position(), own->get_rotation());
    // A pickup taken while the flag is down still shows its effect but stays silent. One without a
    // sound leaves here too and does not use up the interval.
    if (!IsLive(collectSound) || !soundReady)
        return;
    if (SoundManager* manager = SoundManager::Live())
        manager->Play(collectSound);
    soundReady = false;
    // On the flow's hidden runner rather than on this pickup, so the flag re-arms even when the pickup leaves
    // play (or is destroyed) within the second.
    CoroutineRunner::CallAfter([] { soundReady = true; }, WorldConstants::kPickupSoundInterval);
}

void Pickup::Collect(Player* player)
{
    // The lookup uses the base type Collider2D, so any 2D shape is found, but only one collider is
    // disabled. This happens before the event, so handlers already see it switched off.
    if (disableColliderOnCollect)
        if (auto* collider = get_gameObject()->GetComponent<ZorvaEngine::Collider2D>(); IsLive(collider))
            collider->set_enabled(false);
    // The player is passed on as received, null included; handlers must test it.
    if (Collected.HasHandlers())
        Collected.Raise(player, action);
}

void Pickup::DeclareScriptMembers(scripthost::ClassBuilder<Pickup>& c)
{
    using T = Pickup;
    // The static flag comes first, then the serialized fields in the order of the header. Keep the
    // two lists in step.
    c.Field<&T::soundReady>("soundReady", scripthost::kFieldPrivate)
        .Field<&T::sprite>("sprite")
        .Field<&T::collectEffect>("collectEffect")
        .Field<&T::collectSound>("collectSound")
        .Field<&T::collectors>("collectors")
        .Field<&T::requiredAttachments>("requiredAttachments")
        .Field<&T::action>("action")
        .Field<&T::triggerRadius>("triggerRadius")
        .Field<&T::disableColliderOnCollect>("disableColliderOnCollect")
        .Method<&T::Collect>("Collect")
        .Method<&T::Start>("Start")
        .Method<&T::OnTriggerEnter2D>("OnTriggerEnter2D");
}

void CoinPickup::Collect(Player* player)
{
    // The base runs first, so handlers of Collected are called before the coins are added. The
    // coins do not depend on a live player.
    Pickup::Collect(player);
    if (SlopeGameManager* manager = SlopeGameManager::Live())
        manager->AddCoins(coinValue);
}

void CoinPickup::DeclareScriptMembers(scripthost::ClassBuilder<CoinPickup>& c)
{
    c.Field<&CoinPickup::coinValue>("coinValue");
}

// ---- Collectable --------------------------------------------------------------------------------------------

void Collectable::Awake()
{
    // Only a missing label gets the default; an empty string in the data is not null and is kept.
    if (label == nullptr)
        label = flowtext::Str(WorldConstants::kCollectableLabel);
}

void Collectable::Initialise()
{
    // Unlike Pickup::Start, this sets just the radius; the trigger flag and enabled state are left
    // as authored.
    circleCollider = get_gameObject()->GetComponent<ZorvaEngine::CircleCollider2D>();
    if (IsLive(circleCollider))
        circleCollider->set_radius(radius);
}

void Collectable::OnTriggerEnter2D(ZorvaEngine::Collider2D* other)
{
    // With the default mask of 0 no layer matches, so nothing collects the object until its data
    // names a layer.
    if (!IsLive(other) || m_CollectPending || !LayerInMask(other->get_gameObject()->get_layer(), collectorLayers))
        return;
    m_CollectPending = true;
    auto* wait = scripthost::Heap::New<CollectableDelayedCollect>(&scripthost::ClassOf<CollectableDelayedCollect>());
    // Keeps the new coroutine object rooted until the function returns, so a collection by the
    // script heap cannot free it while only this local refers to it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&wait));
    wait->owner = this;
    StartCoroutine(wait);
}

void Collectable::Collect(Player* player)
{
    // Player.current may be gone by the time the frame's wait ends: the player's own steps are skipped then.
    if (IsLive(player))
    {
        if (powerUpOnCollect)
            player->PowerUp();
        // Only the event depends on the active-player test. The power-up above needs just a live
        // player, and the steps below run in any case.
        if (Collected.HasHandlers() && PlayerManager::IsActivePlayer(player))
            Collected.Raise(player, this);
    }
    ZorvaEngine::Transform* own = get_transform();
    if (IsLive(collectEffect))
        ObjectPool::Spawn(collectEffect, own->get_position(), own->get_rotation());
    // The magnet is told of each collection, whether or not it was pulling this object.
    if (MagnetConsumable* magnet = MagnetConsumable::Live())
        magnet->Release(this);
    // The body is stopped before the object is put away, so its last velocity is not carried into
    // a later reuse.
    if (auto* body = get_gameObject()->GetComponent<ZorvaEngine::Rigidbody2D>(); IsLive(body))
    {
        body->set_velocity(ZorvaEngine::Vector2(0.0f, 0.0f));
        body->Sleep();
    }
    if (despawnOnCollect)
        ObjectPool::Despawn(get_gameObject());
    else
        get_gameObject()->SetActive(false);
}

void Collectable::OnDrawGizmos()
{
    // Draws the radius field rather than the collider's, so the circle shows the size that
    // Initialise will apply.
    worldobjects::DrawWireCircle(get_transform()->get_position(), radius, ZorvaEngine::Color::get_yellow());
}

void Collectable::DeclareScriptMembers(scripthost::ClassBuilder<Collectable>& c)
{
    using T = Collectable;
    // m_CollectPending is not registered; it is plain native state that OnEnable resets.
    c.Field<&T::label>("label")
        .Field<&T::collectEffect>("collectEffect")
        .Field<&T::circleCollider>("circleCollider", scripthost::kFieldPrivate)
        .Field<&T::value>("value")
        .Field<&T::radius>("radius")
        .Field<&T::partOfChain>("partOfChain")
        .Field<&T::despawnOnCollect>("despawnOnCollect")
        .Field<&T::attractable>("attractable")
        .Field<&T::powerUpOnCollect>("powerUpOnCollect")
        .Field<&T::collectorLayers>("collectorLayers")
        .Method<&T::Initialise>("Initialise")
        .Method<&T::Collect>("Collect")
        .Method<&T::Awake>("Awake")
        .Method<&T::Start>("Start")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnTriggerEnter2D>("OnTriggerEnter2D")
        .Method<&T::OnDrawGizmos>("OnDrawGizmos");
}

void CoinCollectable::Initialise()
{
    Collectable::Initialise();
    // The frame comes from the rounded world x, so coins along a row show different frames: x =
    // 12.3 gives 12, x = 13.4 gives 13.
    if (auto* sprite = get_gameObject()->GetComponent<AnimatedQuadSprite>(); IsLive(sprite))
        sprite->SetFrame(ZorvaEngine::Mathf::RoundToInt(get_transform()->get_position().x));
}

void CoinCollectable::Collect(Player* player)
{
    // The amount is the inherited `value`, 1 by default, and is added even when the player is
    // null.
    if (SlopeGameManager* manager = SlopeGameManager::Live())
        manager->AddCoins(value);
    Collectable::Collect(player);
}

void ChecklistCollectable::Collect(Player* player)
{
    // Reported before the base call takes the object out of play. Without a live checklist the
    // collection simply goes on.
    if (CollectionChecklist* checklist = CollectionChecklist::Live())
        checklist->Report(label);
    Collectable::Collect(player);
}

void ChecklistCollectable::DeclareScriptMembers(scripthost::ClassBuilder<ChecklistCollectable>& c)
{
    c.Field<&ChecklistCollectable::description>("description").Field<&ChecklistCollectable::order>("order");
}

void ReceiverCollectable::Collect(Player* player)
{
    // The receiver runs before the collect effect, the Collected event and the removal.
    if (IsLive(collectReceiver))
        CallOnCollected(collectReceiver);
    Collectable::Collect(player);
}

void ReceiverCollectable::DeclareScriptMembers(scripthost::ClassBuilder<ReceiverCollectable>& c)
{
    c.Field<&ReceiverCollectable::collectReceiver>("collectReceiver");
}

void DeclarePickupScriptClasses(scripthost::ModuleBuilder& m)
{
    // Each base is registered ahead of the classes derived from it. The coroutine class is listed
    // too, since the overlap handler allocates it through ClassOf.
    m.Class<Pickup>();
    m.Class<CoinPickup>();
    m.Class<Collectable>();
    m.Class<CoinCollectable>();
    m.Class<ChecklistCollectable>();
    m.Class<ReceiverCollectable>();
    m.Class<CollectableDelayedCollect>();
}
