/*
 * Connects code that knows world objects only by opaque reference types to the classes behind
 * them. FillWorldLinks stores functions in the shared link tables of the player, the items, the
 * slope and the world objects, and must run before those slots are used. The find slots turn a
 * game object into a reference, which the caller hands back to the other slots. These cast it to
 * the concrete class, check that it is live and forward the call; a reference that fails gets a
 * neutral answer such as false, 0, null or default data, or the call does nothing.
 */
#include "Game/World/WorldLinks.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/WorldObjectLink.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Progress/ItemLinks.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/Consumables.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/FlexibleBodyMesh.h"
#include "Game/World/Hazard.h"
#include "Game/World/ParallaxBackdrop.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Game/World/TrailEffects.h"
#include "Game/World/TrailLine.h"

#include <string>

namespace
{
// A null reference or an object of another class casts to null, and one that is no longer live
// fails the second test, so callers need just one null check. The helpers below work the same way.
Hazard* AsHazard(HazardRef* hazard)
{
    auto* live = dynamic_cast<Hazard*>(hazard);
    return flowtext::IsLive(live) ? live : nullptr;
}
FlamePowerup* AsPowerUp(PowerUpRef* powerUp)
{
    auto* live = dynamic_cast<FlamePowerup*>(powerUp);
    return flowtext::IsLive(live) ? live : nullptr;
}
AnimatedQuadSprite* AsSprite(SpriteRef* sprite)
{
    auto* live = dynamic_cast<AnimatedQuadSprite*>(sprite);
    return flowtext::IsLive(live) ? live : nullptr;
}
FXSurfaceEffect* AsSurfaceEffect(SurfaceEffectRef* effect)
{
    auto* live = dynamic_cast<FXSurfaceEffect*>(effect);
    return flowtext::IsLive(live) ? live : nullptr;
}
SpeedEffect* AsSpeedEffect(SpeedEffectRef* effect)
{
    auto* live = dynamic_cast<SpeedEffect*>(effect);
    return flowtext::IsLive(live) ? live : nullptr;
}
// Takes a plain engine object, not a ConsumableRef, because isConsumable is asked about objects of
// unknown class.
Consumable* AsConsumable(ZorvaEngine::Object* object)
{
    auto* live = dynamic_cast<Consumable*>(object);
    return flowtext::IsLive(live) ? live : nullptr;
}
PlayerInteractionTrigger* AsTrigger(InteractionTriggerRef* trigger)
{
    auto* live = dynamic_cast<PlayerInteractionTrigger*>(trigger);
    return flowtext::IsLive(live) ? live : nullptr;
}

// An object that is not live gives an empty name instead of a failed call.
std::string ObjectName(ZorvaEngine::Object* object)
{
    return flowtext::IsLive(object) ? flowtext::Utf8(object->get_name()) : std::string();
}

// Whether the current player already is the trigger's form, carries its form's layer or wears one of its gifts.
bool TriggerDuplicatesPlayer(PlayerInteractionTrigger* trigger, Player* player)
{
    // Stays null when the trigger has no interaction data or no live form prefab; the identifier
    // and layer tests are then skipped and only the gifts can match.
    Player* form = nullptr;
    if (trigger->interaction != nullptr && flowtext::IsLive(trigger->interaction->formPrefab))
        form = trigger->interaction->formPrefab->GetComponent<Player>();
    if (flowtext::IsLive(form))
    {
        // Identifiers are compared by text, since two managed strings with equal text can be
        // different objects. Both must be set, so two players without identifiers do not count as
        // the same.
        if (form->identifier != nullptr && player->identifier != nullptr &&
            flowtext::Utf8(form->identifier) == flowtext::Utf8(player->identifier))
            return true;
        if (flowtext::IsLive(form->layerPrefab))
        {
            // The link between a carried layer and its prefab is the object name alone, so a
            // carried layer matches only while it bears the prefab's exact name.
            const std::string layer = ObjectName(form->layerPrefab);
            for (CarriedLayer* carried : player->carriedLayers)
                if (flowtext::IsLive(carried) && ObjectName(carried) == layer)
                    return true;
        }
    }
    if (trigger->gifts != nullptr)
        for (ZorvaEngine::MonoBehaviour* gift : {trigger->gifts->first, trigger->gifts->second})
            if (auto* attachment = dynamic_cast<Attachment*>(gift); flowtext::IsLive(attachment))
                if (player->HasAttachmentNamed(attachment->attachmentName))
                    return true;
    return false;
}

// The placement manager's player exclusions for one prefab.
bool PrefabDuplicatesPlayer(ZorvaEngine::GameObject* prefab, bool freePlacement)
{
    // With no live player or no live prefab there is nothing to compare, so the prefab is not
    // excluded.
    Player* player = Player::current;
    if (!flowtext::IsLive(player) || !flowtext::IsLive(prefab))
        return false;
    // A prefab with an interaction trigger is decided here alone; freePlacement has no say in it.
    if (auto* trigger = prefab->GetComponent<PlayerInteractionTrigger>(); flowtext::IsLive(trigger))
        return TriggerDuplicatesPlayer(trigger, player);
    // Under free placement every remaining prefab is excluded, whether or not it carries a Player.
    // Testing this before the trigger would exclude trigger prefabs too.
    if (freePlacement)
        return true;
    // Otherwise the prefab is excluded only if it is itself a player with the current player's
    // identifier.
    Player* own = prefab->GetComponent<Player>();
    return flowtext::IsLive(own) && own->identifier != nullptr && player->identifier != nullptr &&
           flowtext::Utf8(own->identifier) == flowtext::Utf8(player->identifier);
}

// The first matching cast wins, and a live behaviour of any other class gives None. If one of
// these classes came to derive from another, the derived one would have to be tested first.
CollectableKind KindOfCollectable(ZorvaEngine::MonoBehaviour* behaviour)
{
    if (!flowtext::IsLive(behaviour))
        return CollectableKind::None;
    if (dynamic_cast<CoinCollectable*>(behaviour) != nullptr)
        return CollectableKind::Coin;
    if (dynamic_cast<ChecklistCollectable*>(behaviour) != nullptr)
        return CollectableKind::Checklist;
    if (dynamic_cast<ReceiverCollectable*>(behaviour) != nullptr)
        return CollectableKind::Receiver;
    return CollectableKind::None;
}

void FillPowerUpLinks(PlayerLinks& links)
{
    // The stated return type makes the lambda yield the opaque base pointer; left to deduction it
    // would be FlamePowerup*.
    links.findPowerUp = [](ZorvaEngine::GameObject* object) -> PowerUpRef*
    { return flowtext::IsLive(object) ? object->GetComponent<FlamePowerup>() : nullptr; };
    links.powerUpSetMotor = [](PowerUpRef* powerUp, CircleCollider* motor)
    {
        if (FlamePowerup* live = AsPowerUp(powerUp))
            live->SetMotor(motor);
    };
    links.powerUpIsActive = [](PowerUpRef* powerUp)
    {
        FlamePowerup* live = AsPowerUp(powerUp);
        return live != nullptr && live->IsActive();
    };
    links.powerUpLevel = [](PowerUpRef* powerUp)
    {
        FlamePowerup* live = AsPowerUp(powerUp);
        // Level 0 is also the answer when there is no live power-up.
        return live != nullptr ? live->GetLevel() : 0;
    };
    links.powerUpCanReach = [](PowerUpRef* powerUp, int32_t level)
    {
        FlamePowerup* live = AsPowerUp(powerUp);
        return live != nullptr && live->CanReachLevel(level);
    };
    links.powerUpSetCharge = [](PowerUpRef* powerUp, float charge)
    {
        if (FlamePowerup* live = AsPowerUp(powerUp))
            live->SetCharge(charge);
    };
    links.powerUpMarkCountdown = [](PowerUpRef* powerUp)
    {
        if (FlamePowerup* live = AsPowerUp(powerUp))
            live->MarkCountdownStarted();
    };
    links.powerUpRequestLevel = [](PowerUpRef* powerUp, int32_t level)
    {
        FlamePowerup* live = AsPowerUp(powerUp);
        return live != nullptr && live->RequestLevel(level);
    };
    links.powerUpSetConfig = [](PowerUpRef* powerUp, ZorvaEngine::MonoBehaviour* config)
    {
        if (FlamePowerup* live = AsPowerUp(powerUp))
            live->SetConfig(config);
    };
}

void FillSpriteLinks(PlayerLinks& links)
{
    links.findSprite = [](ZorvaEngine::GameObject* object) -> SpriteRef*
    {
        if (!flowtext::IsLive(object))
            return nullptr;
        // A sprite on the object itself wins over one on a child.
        if (auto* own = object->GetComponent<AnimatedQuadSprite>(); flowtext::IsLive(own))
            return own;
        // This result is not checked for liveness here; AsSprite does that each time the reference
        // is used.
        return object->GetComponentInChildren<AnimatedQuadSprite>();
    };
    links.spritePlay = [](SpriteRef* sprite, scripthost::ManagedString* clip, bool restart)
    {
        AnimatedQuadSprite* live = AsSprite(sprite);
        return live != nullptr && live->Play(clip, restart);
    };
    links.spriteClip = [](SpriteRef* sprite) -> scripthost::ManagedString*
    {
        AnimatedQuadSprite* live = AsSprite(sprite);
        return live != nullptr ? live->GetAnimationName() : nullptr;
    };
    links.spriteQueue = [](SpriteRef* sprite, scripthost::ManagedString* clip)
    {
        if (AnimatedQuadSprite* live = AsSprite(sprite))
            live->SetNextAnimation(clip);
    };
    links.spriteSetDefault = [](SpriteRef* sprite, scripthost::ManagedString* clip)
    {
        // Only the field changes; this slot starts no animation itself.
        if (AnimatedQuadSprite* live = AsSprite(sprite))
            live->defaultAnimation = clip;
    };
}

void FillBodyLinks(PlayerLinks& links)
{
    // Plays the part of the As helpers above for the three slots below. They capture it by value
    // because they outlive this function, and a reference to the local would dangle.
    auto body = [](FlexibleBodyRef* ref) -> FlexibleBodyMesh*
    {
        auto* live = dynamic_cast<FlexibleBodyMesh*>(ref);
        return flowtext::IsLive(live) ? live : nullptr;
    };
    links.bodySetLength = [body](FlexibleBodyRef* ref, float value)
    {
        if (FlexibleBodyMesh* live = body(ref))
            live->set_Length(value);
    };
    links.bodyGroundedUpdate = [body](FlexibleBodyRef* ref)
    {
        if (FlexibleBodyMesh* live = body(ref))
            live->GroundedUpdate();
    };
    links.bodyAirborneUpdate = [body](FlexibleBodyRef* ref)
    {
        if (FlexibleBodyMesh* live = body(ref))
            live->AirborneUpdate();
    };
}

void FillEffectLinks(PlayerLinks& links)
{
    links.findSurfaceEffect = [](ZorvaEngine::GameObject* object) -> SurfaceEffectRef*
    { return flowtext::IsLive(object) ? object->GetComponent<FXSurfaceEffect>() : nullptr; };
    links.surfaceEffectData = [](SurfaceEffectRef* effect)
    {
        // Stays at its default values when the effect is not live, so the caller gets usable data,
        // not a null to test for.
        SurfaceEffectData data;
        if (FXSurfaceEffect* live = AsSurfaceEffect(effect))
        {
            // Passed as a plain integer, so the receiving side does not need the enum's type.
            data.surfaceType = static_cast<int32_t>(live->surfaceType);
            data.attachMode = live->attachMode;
        }
        return data;
    };
    links.effectIsEmitting = [](SurfaceEffectRef* effect)
    {
        FXSurfaceEffect* live = AsSurfaceEffect(effect);
        return live != nullptr && live->IsEmitting();
    };
    links.effectSetEmitting = [](SurfaceEffectRef* effect, bool on)
    {
        if (FXSurfaceEffect* live = AsSurfaceEffect(effect))
            live->SetEmitting(on);
    };
    links.effectSetPosition = [](SurfaceEffectRef* effect, ZorvaEngine::Vector3 position)
    {
        if (FXSurfaceEffect* live = AsSurfaceEffect(effect))
            live->SetPosition(position);
    };
    links.effectSetIntensity = [](SurfaceEffectRef* effect, float x)
    {
        if (FXSurfaceEffect* live = AsSurfaceEffect(effect))
            live->SetIntensity(x);
    };
    links.effectPlayLanding = [](SurfaceEffectRef* effect)
    {
        if (FXSurfaceEffect* live = AsSurfaceEffect(effect))
            live->PlayLandingSound();
    };
    links.effectPlayImpact = [](SurfaceEffectRef* effect, float impactSpeed)
    {
        if (FXSurfaceEffect* live = AsSurfaceEffect(effect))
            live->PlayImpactSound(impactSpeed);
    };
    links.trailWidth = [](TrailLineRef* trail)
    {
        auto* live = dynamic_cast<TrailLine*>(trail);
        // A width of 0 can mean a missing trail or a real trail of no width. FadingTrailLine does
        // not derive from TrailLine, so the cast gives null for it and it also reads as 0.
        return flowtext::IsLive(live) ? live->GetWidth() : 0.0f;
    };
    links.trailSetWidth = [](TrailLineRef* trail, float width)
    {
        if (auto* live = dynamic_cast<TrailLine*>(trail); flowtext::IsLive(live))
            live->SetWidth(width);
    };
    links.findSpeedEffect = [](ZorvaEngine::GameObject* object) -> SpeedEffectRef*
    { return flowtext::IsLive(object) ? object->GetComponent<SpeedEffect>() : nullptr; };
    links.speedEffectSetStrength = [](SpeedEffectRef* effect, float x)
    {
        if (SpeedEffect* live = AsSpeedEffect(effect))
            live->SetStrength(x);
    };
    links.speedEffectBurst = [](SpeedEffectRef* effect)
    {
        if (SpeedEffect* live = AsSpeedEffect(effect))
            live->Burst();
    };
}
// The item store's consumables list and the consumable packs act on the consumables through these.
void FillConsumableLinks(ItemLinks& links)
{
    // Null, dead objects and objects of other classes all answer false.
    links.isConsumable = [](ZorvaEngine::Object* object) { return AsConsumable(object) != nullptr; };
    links.consumableQuantity = [](ConsumableRef* consumable)
    {
        Consumable* live = AsConsumable(consumable);
        // A quantity of 0 does not tell an empty stock from a reference that is not live;
        // isConsumable does.
        return live != nullptr ? live->GetQuantity() : 0;
    };
    links.setConsumableQuantity = [](ConsumableRef* consumable, int32_t quantity)
    {
        if (Consumable* live = AsConsumable(consumable))
            live->SetQuantity(quantity);
    };
    links.useConsumable = [](ConsumableRef* consumable)
    {
        if (Consumable* live = AsConsumable(consumable))
            live->Use();
    };
    links.resetConsumableUses = [](ConsumableRef* consumable)
    {
        if (Consumable* live = AsConsumable(consumable))
            live->ResetUseCount();
    };
    links.endConsumableRun = [](ConsumableRef* consumable)
    {
        // The end of a run maps to the report of its uses; resetting the count has a slot of its
        // own above.
        if (Consumable* live = AsConsumable(consumable))
            live->ReportUses();
    };
    // Going through AsConsumable first adds the liveness check; its null casts to null again, so a
    // dead reference answers false.
    links.isRandomPrize = [](ConsumableRef* consumable)
    { return dynamic_cast<MysteryContainer*>(AsConsumable(consumable)) != nullptr; };
}
} // namespace

void FillWorldLinks()
{
    FillConsumableLinks(GetItemLinks());
    // Must be a reference: a copy would be filled and then dropped, leaving the shared table
    // empty. The same goes for objects below.
    PlayerLinks& links = GetPlayerLinks();
    FillPowerUpLinks(links);
    FillSpriteLinks(links);
    FillBodyLinks(links);
    FillEffectLinks(links);
    SlopeGameLink::Get().prefabDuplicatesPlayer = PrefabDuplicatesPlayer;
    WorldObjectLink& objects = WorldObjectLink::Get();
    // Hands over the address, not a copy, so users of the link reach Pickup's own Collected.
    objects.pickupCollected = &Pickup::Collected;
    objects.collectableKind = KindOfCollectable;
    objects.backdropObject = []() -> ZorvaEngine::GameObject*
    {
        // Looked up at each call and not stored, so the answer follows whichever backdrop is live
        // at that moment, or null when none is.
        ParallaxBackdrop* backdrop = ParallaxBackdrop::Live();
        return backdrop != nullptr ? backdrop->get_gameObject() : nullptr;
    };
    links.findHazard = [](ZorvaEngine::GameObject* object) -> HazardRef*
    { return flowtext::IsLive(object) ? object->GetComponent<Hazard>() : nullptr; };
    links.hazardData = [](HazardRef* hazard)
    {
        // As with the surface effect's data, the defaults stand when the hazard is not live.
        HazardData data;
        if (Hazard* live = AsHazard(hazard))
        {
            data.kind = live->kind;
            data.speedLoss = live->speedLoss;
        }
        return data;
    };
    links.hazardHit = [](HazardRef* hazard, Player* player)
    {
        if (Hazard* live = AsHazard(hazard))
            live->OnHit(player);
    };
    links.findTrigger = [](ZorvaEngine::GameObject* object) -> InteractionTriggerRef*
    { return flowtext::IsLive(object) ? object->GetComponent<PlayerInteractionTrigger>() : nullptr; };
    links.triggerAccepts = [](InteractionTriggerRef* trigger, Player* player)
    {
        PlayerInteractionTrigger* live = AsTrigger(trigger);
        return live != nullptr && live->Accepts(player);
    };
    links.triggerAvailableWhileProtected = [](InteractionTriggerRef* trigger)
    {
        PlayerInteractionTrigger* live = AsTrigger(trigger);
        // A trigger without interaction data counts as not available to a protected player.
        return live != nullptr && live->interaction != nullptr && live->interaction->availableWhileProtected;
    };
    links.triggerLabel = [](InteractionTriggerRef* trigger) -> scripthost::ManagedString*
    {
        PlayerInteractionTrigger* live = AsTrigger(trigger);
        // Null can mean that the trigger is not live or that it has no label, so the caller must
        // allow for both.
        return live != nullptr ? live->label : nullptr;
    };
    links.triggerBegin = [](InteractionTriggerRef* trigger, Player* player, bool announce) -> Player*
    {
        PlayerInteractionTrigger* live = AsTrigger(trigger);
        // The caller gets BeginInteraction's own result; null is also what a trigger that is no
        // longer live gives, and in that case no interaction was begun.
        return live != nullptr ? live->BeginInteraction(player, announce) : nullptr;
    };
}
