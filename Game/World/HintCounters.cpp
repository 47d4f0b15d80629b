/*
 * Turns game events into one-time tips: each counter subscribes to an event, tests what the event
 * reports against its own fields, and calls Show when the test passes. OnEnable makes the
 * subscription and keeps a token or remover; OnDisable uses it to unsubscribe. The handlers
 * capture the counter's own pointer, so that removal is what stops an event from reaching a
 * counter that is gone. Form keys, hazard kinds and attachment names are compared as text through
 * the helpers at the top. The hazard counter also keeps a running count between events, and the
 * run-start counter puts off its Show through a scheduled call.
 */
#include "Game/World/HintCounters.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSkierTimedEmote.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/Hazard.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <utility>

namespace
{
// Null and empty strings both come out as empty text, so comparisons made through here treat an
// unset name and an empty one as equal.
std::string CounterText(const scripthost::ManagedString* s)
{
    return s != nullptr ? flowtext::Utf8(s) : std::string();
}

// Compares the characters and not the pointers: two separate string objects that both hold "Yeti"
// match. A player that is not live matches no key, not even an empty one.
bool CounterFormKeyIs(Player* player, const scripthost::ManagedString* key)
{
    return flowtext::IsLive(player) && CounterText(player->GetFormKey()) == CounterText(key);
}

// A missing player or motor gives false, which a caller cannot tell apart from being in the air.
bool CounterIsGrounded(Player* player)
{
    if (!flowtext::IsLive(player))
        return false;
    CircleCollider* motor = player->GetMotor();
    return flowtext::IsLive(motor) && motor->IsGrounded();
}
} // namespace

// ---- AttachmentHintCounter

void AttachmentHintCounter::OnEnable()
{
    m_Added = Player::AttachmentAdded.Add(
        [this](Player* player, AttachmentRef* attachment)
        {
            // The event passes an AttachmentRef, but the name belongs to Attachment. A failed cast
            // gives null, and the event is then ignored.
            auto* added = dynamic_cast<Attachment*>(attachment);
            if (flowtext::IsLive(added) && IsListed(added->attachmentName))
                Check(player);
        });
    // The new player's nodes are counted afresh, so a transformation can fire the hint without any
    // attachment being added, for example when the form key matches only now.
    m_Transformed = Player::Transformed.Add([this](Player*, Player* newPlayer) { Check(newPlayer); });
}

void AttachmentHintCounter::OnDisable()
{
    Player::AttachmentAdded.Remove(m_Added);
    Player::Transformed.Remove(m_Transformed);
}

// An unset list matches nothing, so the counter then finds no listed attachment at all.
bool AttachmentHintCounter::IsListed(scripthost::ManagedString* id)
{
    const std::string wanted = CounterText(id);
    for (int32_t i = 0; attachmentIds != nullptr && i < attachmentIds->GetLength(); ++i)
        if (CounterText((*attachmentIds)[i]) == wanted)
            return true;
    return false;
}

// Counts filled nodes, not distinct names. With A and B listed and nodes holding A, A and C, the
// count is 2: enough for a minAttachments of 2, not of 3.
void AttachmentHintCounter::Check(Player* player)
{
    if (!flowtext::IsLive(player))
        return;
    // An unset or empty formKey accepts every form; otherwise the player must be in the named one.
    if (!CounterText(formKey).empty() && !CounterFormKeyIs(player, formKey))
        return;
    int32_t count = 0;
    for (int32_t i = 0; player->attachNodes != nullptr && i < player->attachNodes->GetLength(); ++i)
    {
        // A null entry or one of another type becomes null here and is passed over, as is a node
        // with nothing live attached.
        auto* node = dynamic_cast<AttachNode*>((*player->attachNodes)[i]);
        Attachment* attached = flowtext::IsLive(node) ? node->GetAttached() : nullptr;
        if (flowtext::IsLive(attached) && IsListed(attached->attachmentName))
            ++count;
    }
    if (count >= minAttachments)
        Show();
}

void AttachmentHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<AttachmentHintCounter>& c)
{
    c.Field<&AttachmentHintCounter::attachmentIds>("attachmentIds")
        .Field<&AttachmentHintCounter::formKey>("formKey")
        .Field<&AttachmentHintCounter::minAttachments>("minAttachments")
        .Method<&AttachmentHintCounter::OnEnable>("OnEnable")
        .Method<&AttachmentHintCounter::OnDisable>("OnDisable");
}

// ---- FlipLandingHintCounter

void FlipLandingHintCounter::OnEnable()
{
    // The hook is a function that may be unset. In that case nothing is subscribed and
    // m_StopListening stays empty, which OnDisable allows for.
    if (StuntLink::Get().listenFlipComboScored)
        m_StopListening = StuntLink::Get().listenFlipComboScored([this](Player* player, int32_t flips)
                                                                 { OnFlipsLanded(player, flips); });
}

void FlipLandingHintCounter::OnDisable()
{
    // The exchange empties the member before the remover is called, so a second OnDisable finds
    // nothing left to run.
    if (m_StopListening)
        std::exchange(m_StopListening, nullptr)();
}

void FlipLandingHintCounter::OnFlipsLanded(Player*, int32_t flips)
{
    // The bound is included: with minFlips 2, a combo of 2 or 3 flips shows the hint and a single
    // flip does not.
    if (flips >= minFlips)
        Show();
}

void FlipLandingHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<FlipLandingHintCounter>& c)
{
    c.Field<&FlipLandingHintCounter::minFlips>("minFlips")
        .Method<&FlipLandingHintCounter::OnEnable>("OnEnable")
        .Method<&FlipLandingHintCounter::OnDisable>("OnDisable");
}

// ---- CarriedLayerHintCounter

CarriedLayerHintCounter::CarriedLayerHintCounter() : formKey(flowtext::Str(kDefaultFormKey)) {}

void CarriedLayerHintCounter::OnEnable()
{
    m_Token = Player::Mounted.Add([this](Player* player) { OnMounted(player); });
}

void CarriedLayerHintCounter::OnDisable()
{
    Player::Mounted.Remove(m_Token);
}

void CarriedLayerHintCounter::OnMounted(Player* player)
{
    // This also rejects a player that is not live, so it has to come before carriedLayers is read.
    if (!CounterFormKeyIs(player, formKey))
        return;
    // The size is unsigned; the cast makes it comparable with the signed bounds below.
    const auto layers = static_cast<int32_t>(player->carriedLayers.size());
    // Both bounds are included. With the defaults 0 and 1, mounting with no layer or one layer
    // shows the hint and mounting with two does not.
    if (layers >= minLayers && layers <= maxLayers)
        Show();
}

void CarriedLayerHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<CarriedLayerHintCounter>& c)
{
    c.Field<&CarriedLayerHintCounter::formKey>("formKey")
        .Field<&CarriedLayerHintCounter::minLayers>("minLayers")
        .Field<&CarriedLayerHintCounter::maxLayers>("maxLayers")
        .Method<&CarriedLayerHintCounter::OnEnable>("OnEnable")
        .Method<&CarriedLayerHintCounter::OnDisable>("OnDisable");
}

// ---- FreezeHintCounter

void FreezeHintCounter::OnEnable()
{
    // There is no further test: a freeze of whichever player raises the event is enough.
    m_Token = Player::Frozen.Add([this](Player*, Player*) { Show(); });
}

void FreezeHintCounter::OnDisable()
{
    Player::Frozen.Remove(m_Token);
}

void FreezeHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<FreezeHintCounter>& c)
{
    c.Method<&FreezeHintCounter::OnEnable>("OnEnable").Method<&FreezeHintCounter::OnDisable>("OnDisable");
}

// ---- PowerStageHintCounter

void PowerStageHintCounter::OnEnable()
{
    // If the charge hook is unset now, the counter hears no stages until it is enabled again with
    // the hook in place.
    if (StuntLink::Get().listenChargeLevelReached)
        m_StopListening =
            StuntLink::Get().listenChargeLevelReached([this](Player*, int32_t stage) { OnStageReached(stage); });
}

void PowerStageHintCounter::OnDisable()
{
    if (m_StopListening)
        std::exchange(m_StopListening, nullptr)();
}

void PowerStageHintCounter::OnStageReached(int32_t stage)
{
    // The bound is included, so the default minStage of 0 already accepts stage 0.
    if (stage >= minStage)
        Show();
}

void PowerStageHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<PowerStageHintCounter>& c)
{
    c.Field<&PowerStageHintCounter::minStage>("minStage")
        .Method<&PowerStageHintCounter::OnEnable>("OnEnable")
        .Method<&PowerStageHintCounter::OnDisable>("OnDisable");
}

// ---- HazardHintCounter

HazardHintCounter::HazardHintCounter() : hazardKey(flowtext::Str(kDefaultHazardKey)) {}

void HazardHintCounter::OnEnable()
{
    m_Token = Player::HazardHit.Add([this](Player* player, Player* hitForm, HazardRef* hazard)
                                    { OnHazardHit(player, hitForm, hazard); });
}

void HazardHintCounter::OnDisable()
{
    Player::HazardHit.Remove(m_Token);
}

// Filters run from the hazard's kind to the player's form, and only a hit that passes both is
// counted. The order matters because hits feeds the threshold below.
void HazardHintCounter::OnHazardHit(Player*, Player* hitForm, ZorvaEngine::MonoBehaviour* hazard)
{
    // The kind text is a member of Hazard, so the base pointer has to be cast; an object of
    // another type gives null and is ignored.
    auto* hit = dynamic_cast<Hazard*>(hazard);
    if (!flowtext::IsLive(hit) || CounterText(hit->kind) != CounterText(hazardKey))
        return;
    // Leaving before the increment means hits taken in these forms do not bring the threshold
    // closer. The casts also accept classes derived from the three forms.
    if (ignoreSpecialForms && (dynamic_cast<PlayerSkierBellyslide*>(hitForm) != nullptr ||
                               dynamic_cast<PlayerSkierMounted*>(hitForm) != nullptr ||
                               dynamic_cast<PlayerSkierTimedEmote*>(hitForm) != nullptr))
        return;
    ++hits;
    // The comparison is strict: with minHits 1 the first hit is only counted, and the second is
    // the first that can show. With skipChance 0.25, a draw of 0.1 skips and one of 0.25 shows. A
    // skipped hit stays counted, so the next one draws again.
    if (hits > minHits && ZorvaEngine::Random::get_value() >= skipChance)
        Show();
}

void HazardHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<HazardHintCounter>& c)
{
    c.Field<&HazardHintCounter::hazardKey>("hazardKey")
        .Field<&HazardHintCounter::skipChance>("skipChance")
        .Field<&HazardHintCounter::ignoreSpecialForms>("ignoreSpecialForms")
        .Field<&HazardHintCounter::minHits>("minHits")
        .Field<&HazardHintCounter::hits>("hits")
        .Method<&HazardHintCounter::OnEnable>("OnEnable")
        .Method<&HazardHintCounter::OnDisable>("OnDisable");
}

// ---- RunStartHintCounter

void RunStartHintCounter::OnEnable()
{
    // Without a live manager there is no event to join, and the counter stays idle until a later
    // OnEnable finds one.
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (manager == nullptr)
        return;
    m_Manager = manager;
    m_Token = manager->StateChanged.Add([this](SlopeGameManager::State state)
                                        { OnStateChanged(static_cast<int32_t>(state)); });
}

void RunStartHintCounter::OnDisable()
{
    // The manager may have gone before this counter, so its event is touched only if it is still
    // live. The token has meaning only for that manager.
    if (auto* manager = dynamic_cast<SlopeGameManager*>(m_Manager); flowtext::IsLive(manager))
        manager->StateChanged.Remove(m_Token);
    m_Manager = nullptr;
}

// Starting schedules the hint if the conditions hold at that moment, and Leaving withdraws it.
// Other states change nothing, so a pending hint survives them.
void RunStartHintCounter::OnStateChanged(int32_t state)
{
    if (state == static_cast<int32_t>(SlopeGameManager::State::Leaving))
    {
        CancelInvoke(flowtext::Str(kFireMethod));
        return;
    }
    if (state != static_cast<int32_t>(SlopeGameManager::State::Starting))
        return;
    // Without a requiredItem this condition is skipped. With one, a missing store counts as the
    // item not being active.
    if (flowtext::IsLive(requiredItem))
    {
        ItemStore* store = ItemStore::Live();
        if (store == nullptr || !store->IsActiveAnywhere(requiredItem))
            return;
    }
    // Either sound or music being on blocks the hint, so both must be off. If there is no sound
    // manager, the hint is not held back.
    if (onlyWhenMuted)
        if (SoundManager* sound = SoundManager::Live(); sound != nullptr && (sound->IsSoundOn() || sound->IsMusicOn()))
            return;
    // Dropping a pending call first means a repeated Starting restarts the delay instead of
    // queuing a second Show.
    CancelInvoke(flowtext::Str(kFireMethod));
    Invoke(flowtext::Str(kFireMethod), delay);
}

void RunStartHintCounter::FireScheduled()
{
    Show();
}

// FireScheduled is registered under the same constant that Invoke and CancelInvoke use, because
// they find the method by that name. Keep the three in step.
void RunStartHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<RunStartHintCounter>& c)
{
    c.Field<&RunStartHintCounter::requiredItem>("requiredItem")
        .Field<&RunStartHintCounter::delay>("delay")
        .Field<&RunStartHintCounter::onlyWhenMuted>("onlyWhenMuted")
        .Method<&RunStartHintCounter::OnEnable>("OnEnable")
        .Method<&RunStartHintCounter::OnDisable>("OnDisable")
        .Method<&RunStartHintCounter::FireScheduled>(kFireMethod);
}

// ---- JellyCubeHintCounter

void JellyCubeHintCounter::OnEnable()
{
    m_Token = Player::BecameJellyCube.Add([this](Player*, Player*) { Show(); });
}

void JellyCubeHintCounter::OnDisable()
{
    Player::BecameJellyCube.Remove(m_Token);
}

void JellyCubeHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<JellyCubeHintCounter>& c)
{
    c.Method<&JellyCubeHintCounter::OnEnable>("OnEnable").Method<&JellyCubeHintCounter::OnDisable>("OnDisable");
}

// ---- FormReplacedHintCounter

FormReplacedHintCounter::FormReplacedHintCounter() : formKey(flowtext::Str(kDefaultFormKey)) {}

void FormReplacedHintCounter::OnEnable()
{
    m_Token =
        Player::Transformed.Add([this](Player* oldPlayer, Player* newPlayer) { OnTransformed(oldPlayer, newPlayer); });
}

void FormReplacedHintCounter::OnDisable()
{
    Player::Transformed.Remove(m_Token);
}

void FormReplacedHintCounter::OnTransformed(Player* oldPlayer, Player* newPlayer)
{
    // Either form touching the ground is enough: a grounded old player and an airborne new one
    // count as grounded. Only when neither reports ground does the change count as airborne.
    const bool grounded = CounterIsGrounded(oldPlayer) || CounterIsGrounded(newPlayer);
    if (!CounterFormKeyIs(newPlayer, formKey))
        return;
    if (requireGrounded && !grounded)
        return;
    if (requireAirborne && grounded)
        return;
    // A minimum of 0 skips the upgrade test. Above 0, a missing upgrade or an unset level hook
    // rejects the change, so a level that cannot be read never passes.
    if (minUpgradeLevel > 0)
    {
        UpgradeItemRef* upgrade = newPlayer->get_upgradeItem();
        PlayerLinks& links = GetPlayerLinks();
        if (!flowtext::IsLive(upgrade) || !links.upgradeItemLevel || links.upgradeItemLevel(upgrade) < minUpgradeLevel)
            return;
    }
    Show();
}

void FormReplacedHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<FormReplacedHintCounter>& c)
{
    c.Field<&FormReplacedHintCounter::formKey>("formKey")
        .Field<&FormReplacedHintCounter::requireGrounded>("requireGrounded")
        .Field<&FormReplacedHintCounter::requireAirborne>("requireAirborne")
        .Field<&FormReplacedHintCounter::minUpgradeLevel>("minUpgradeLevel")
        .Method<&FormReplacedHintCounter::OnEnable>("OnEnable")
        .Method<&FormReplacedHintCounter::OnDisable>("OnDisable");
}

// ---- SnowballHintCounter

SnowballHintCounter::SnowballHintCounter() : formKey(flowtext::Str(kDefaultFormKey)) {}

void SnowballHintCounter::OnEnable()
{
    m_Token =
        PlayerSnowball::SpunOut.Add([this](PlayerSnowball* snowball, Player* player) { OnSpunOut(snowball, player); });
}

void SnowballHintCounter::OnDisable()
{
    PlayerSnowball::SpunOut.Remove(m_Token);
}

void SnowballHintCounter::OnSpunOut(PlayerSnowball* snowball, Player*)
{
    // The key is read from the snowball itself; the player passed with the event plays no part.
    if (CounterFormKeyIs(snowball, formKey))
        Show();
}

void SnowballHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<SnowballHintCounter>& c)
{
    c.Field<&SnowballHintCounter::formKey>("formKey")
        .Method<&SnowballHintCounter::OnEnable>("OnEnable")
        .Method<&SnowballHintCounter::OnDisable>("OnDisable");
}

// ---- BellyslideHintCounter

void BellyslideHintCounter::OnEnable()
{
    m_Token = Player::FormChanged.Add(
        [this](Player*, Player* newForm)
        {
            // Every form change arrives here, and only one into a belly slide counts; leaving the
            // slide brings a different new form and is ignored.
            if (dynamic_cast<PlayerSkierBellyslide*>(newForm) != nullptr)
                Show();
        });
}

void BellyslideHintCounter::OnDisable()
{
    Player::FormChanged.Remove(m_Token);
}

void BellyslideHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<BellyslideHintCounter>& c)
{
    c.Method<&BellyslideHintCounter::OnEnable>("OnEnable").Method<&BellyslideHintCounter::OnDisable>("OnDisable");
}

// ---- MountSpentHintCounter

MountSpentHintCounter::MountSpentHintCounter() : formKey(flowtext::Str(FormReplacedHintCounter::kDefaultFormKey)) {}

void MountSpentHintCounter::OnEnable()
{
    m_Token = PlayerSkierMounted::MountSpent.Add([this](PlayerSkierMounted* mounted) { OnMountSpent(mounted); });
}

void MountSpentHintCounter::OnDisable()
{
    PlayerSkierMounted::MountSpent.Remove(m_Token);
}

void MountSpentHintCounter::OnMountSpent(PlayerSkierMounted* mounted)
{
    // The mounted form's key is its own form key.
    if (CounterFormKeyIs(mounted, formKey))
        Show();
}

void MountSpentHintCounter::DeclareScriptMembers(scripthost::ClassBuilder<MountSpentHintCounter>& c)
{
    c.Field<&MountSpentHintCounter::formKey>("formKey")
        .Method<&MountSpentHintCounter::OnEnable>("OnEnable")
        .Method<&MountSpentHintCounter::OnDisable>("OnDisable");
}

// A new counter needs its own line here as well as its own DeclareScriptMembers.
void DeclareHintCounterScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AttachmentHintCounter>();
    m.Class<FlipLandingHintCounter>();
    m.Class<CarriedLayerHintCounter>();
    m.Class<FreezeHintCounter>();
    m.Class<PowerStageHintCounter>();
    m.Class<HazardHintCounter>();
    m.Class<RunStartHintCounter>();
    m.Class<JellyCubeHintCounter>();
    m.Class<FormReplacedHintCounter>();
    m.Class<SnowballHintCounter>();
    m.Class<BellyslideHintCounter>();
    m.Class<MountSpentHintCounter>();
}
