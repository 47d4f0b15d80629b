/*
 * Gives each item kind its effect by changing state that lives elsewhere: static fields on Player,
 * the object pool, the pursuing hazard, the texture switcher or the goal tracker. Most effects run
 * through Activate, and where Deactivate is overridden it undoes them. A respawn takes longer:
 * Activate swaps the player and disables the hazard, then a coroutine, RespawnItemHoldHazard,
 * counts the hold down in fields of the item and ends in FinishUse. RunBonusItem works through a
 * subscription to the game state, which has to be dropped before the item goes away.
 */
#include "Game/Flow/PlayerItems.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GoalLink.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/TextureTheme.h"
#include "Game/Player/Player.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

using flowtext::IsLive;
using flowtext::Str;
using flowtext::Utf8;

// ---- CharacterItem ----

void CharacterItem::ReloadAsset()
{
    LoadAssets();
}

void CharacterItem::DeclareScriptMembers(scripthost::ClassBuilder<CharacterItem>& c)
{
    c.Field<&CharacterItem::prefab>("prefab")
        .Field<&CharacterItem::previewOffset>("previewOffset")
        .Field<&CharacterItem::previewDelay>("previewDelay")
        .Field<&CharacterItem::asset>("asset")
        .Field<&CharacterItem::spawnDelay>("spawnDelay")
        .Field<&CharacterItem::keepPreview>("keepPreview")
        .Field<&CharacterItem::attachmentNames>("attachmentNames")
        .Field<&CharacterItem::assets>("assets")
        .Method<&CharacterItem::ReloadAsset>("ReloadAsset");
}

void AttachmentItem::DeclareScriptMembers(scripthost::ClassBuilder<AttachmentItem>& c)
{
    c.Field<&AttachmentItem::attachmentPrefab>("attachmentPrefab").Field<&AttachmentItem::delay>("delay");
}

// ---- RespawnItem ----

int32_t RespawnItem::GetUseCount()
{
    // A preference that was never written reads as 0. The count is stored outside the item, so it
    // carries on across objects and sessions until ResetUseCount writes 0.
    return ZorvaEngine::PlayerPrefs::GetInt(Str(GameConstants::kRespawnUseCountPreference));
}

void RespawnItem::ResetUseCount()
{
    ZorvaEngine::PlayerPrefs::SetInt(Str(GameConstants::kRespawnUseCountPreference), 0);
}

// The base price is set first and then overwritten when there is a list. Activate raises the count
// without touching CurrentPrice, so the next price shows after another call of this method.
void RespawnItem::RefreshPrice()
{
    Item::RefreshPrice();
    const int32_t count = prices != nullptr ? prices->GetLength() : 0;
    // With three prices, counts 0, 1 and 2 pick their own entry and a count of 5 is clamped to
    // index 2. The test for an empty list must stay, because clamp needs a lower bound no greater
    // than the upper one.
    if (count > 0)
        CurrentPrice = (*prices)[std::clamp(GetUseCount(), 0, count - 1)];
}

// Puts a new main player at the old one's pose and starts the hazard's hold. Without a live player
// nothing is spawned or counted, and the use ends at once through FinishUse.
void RespawnItem::Activate(ZorvaEngine::GameObject*)
{
    Player* old = Player::current;
    if (IsLive(old))
    {
        ThemeItem* theme = ThemeItem::Live();
        ZorvaEngine::GameObject* prefab =
            theme != nullptr && theme->themeKind == 1 ? alternatePlayerPrefab : playerPrefab;
        // The pose is copied before the despawn below, since the old object belongs to the pool
        // again after it.
        ZorvaEngine::Transform* at = old->get_transform();
        const ZorvaEngine::Vector3 position = at->get_position();
        const ZorvaEngine::Quaternion rotation = at->get_rotation();
        float duration = 0.0f;
        if (IsLive(prefab))
        {
            ObjectPool::Despawn(old->get_gameObject());
            // Spawn registers the new player as Main, which also makes it Player::current. If it
            // returns null, duration stays 0 and no hold is started.
            if (Player* spawned = PlayerManager::Spawn(prefab, position, rotation, PlayerType::Main); IsLive(spawned))
                duration = spawned->spawnProtectionTime;
        }
        ZorvaEngine::PlayerPrefs::SetInt(Str(GameConstants::kRespawnUseCountPreference), GetUseCount() + 1);
        PursuingHazard* hazard = PursuingHazard::Live();
        if (hazard != nullptr && duration > 0.0f)
        {
            // Step reads these three fields, so they must be set before the coroutine starts.
            holdStart = ZorvaEngine::Time::get_realtimeSinceStartup();
            holdLastStep = holdStart;
            holdEnd = holdStart + duration;
            auto* body = scripthost::Heap::New<RespawnItemHoldHazard>(&scripthost::ClassOf<RespawnItemHoldHazard>());
            // Until StartCoroutine takes it over, the new body is referenced by this local alone;
            // the root scope keeps the collector from freeing it.
            scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&body));
            body->owner = this;
            hazard->set_enabled(false);
            StartCoroutine(body);
            // Leaves without FinishUse, because the coroutine calls it when the hold is over;
            // falling through would release the hazard at once and raise Used twice.
            return;
        }
    }
    FinishUse();
}

// Reached directly from Activate when there is nothing to hold, or from the last Step of the hold.
// The hazard is looked up again here, as the one that was disabled may be gone by now.
void RespawnItem::FinishUse()
{
    if (PursuingHazard* hazard = PursuingHazard::Live())
        hazard->set_enabled(true);
    if (Used.HasHandlers())
        Used.Raise();
}

void RespawnItem::DeclareScriptMembers(scripthost::ClassBuilder<RespawnItem>& c)
{
    c.Field<&RespawnItem::prices>("prices")
        .Field<&RespawnItem::playerPrefab>("playerPrefab")
        .Field<&RespawnItem::alternatePlayerPrefab>("alternatePlayerPrefab")
        .Field<&RespawnItem::holdStart>("holdStart", scripthost::kFieldPrivate)
        .Field<&RespawnItem::holdLastStep>("holdLastStep", scripthost::kFieldPrivate)
        .Field<&RespawnItem::holdEnd>("holdEnd", scripthost::kFieldPrivate)
        .Method<&RespawnItem::GetUseCount>("GetUseCount")
        .Method<&RespawnItem::ResetUseCount>("ResetUseCount");
}

// The progress is kept in the owner's fields, so the step number passed in is ignored.
int32_t RespawnItemHoldHazard::Step(int32_t)
{
    if (!IsLive(owner))
        return kFinished;
    // The end moves back by the real time since the last step, until the start has caught up with it.
    if (owner->holdStart < owner->holdEnd)
    {
        const float now = ZorvaEngine::Time::get_realtimeSinceStartup();
        // With holdStart 100 and a protection time of 3, holdEnd begins at 103; steps at 101, 102
        // and 103 bring it to 102, 101 and 100. The step after that finds the start no longer
        // below the end and finishes the use.
        owner->holdEnd -= now - owner->holdLastStep;
        owner->holdLastStep = now;
        current = nullptr;
        return 1;
    }
    owner->FinishUse();
    return kFinished;
}

void RespawnItemHoldHazard::DeclareScriptMembers(scripthost::ClassBuilder<RespawnItemHoldHazard>& c)
{
    c.Field<&RespawnItemHoldHazard::owner>("<>f__this", scripthost::kFieldPrivate);
}

// ---- MultiplierItem ----

void MultiplierItem::Activate(ZorvaEngine::GameObject*)
{
    // The multipliers are static, so they apply to whichever player is current, including one
    // spawned later. They are assigned, not multiplied into the present values: a second active
    // item replaces the first one's.
    Player::firstMultiplier = firstMultiplier;
    Player::secondMultiplier = secondMultiplier;
}

void MultiplierItem::Deactivate(ZorvaEngine::GameObject*)
{
    // Goes back to the neutral factor 1, not to the values found at activation.
    Player::firstMultiplier = 1.0f;
    Player::secondMultiplier = 1.0f;
}

void MultiplierItem::DeclareScriptMembers(scripthost::ClassBuilder<MultiplierItem>& c)
{
    c.Field<&MultiplierItem::firstMultiplier>("firstMultiplier")
        .Field<&MultiplierItem::secondMultiplier>("secondMultiplier");
}

// ---- PoolSwapItem ----

void PoolSwapItem::Activate(ZorvaEngine::GameObject*)
{
    // The pool swap and the texture switch are independent: either can take place when the
    // conditions of the other fail.
    if (IsLive(original) && IsLive(replacement))
        ObjectPool::SubstitutePrefab(original, replacement);
    if (TextureThemeSwitcher* switcher = TextureThemeSwitcher::Instance;
        IsLive(switcher) && !flowtext::IsNullOrEmpty(variantSlot) && IsLive(replacement))
        switcher->SetRendererTexture(variantSlot, replacement->get_name());
}

void PoolSwapItem::Deactivate(ZorvaEngine::GameObject*)
{
    // The replacement is not needed for undoing, so both restores work even when that prefab is no
    // longer live.
    if (IsLive(original))
        ObjectPool::RestorePrefab(original);
    if (TextureThemeSwitcher* switcher = TextureThemeSwitcher::Instance;
        IsLive(switcher) && !flowtext::IsNullOrEmpty(variantSlot))
        switcher->ResetRendererTexture(variantSlot);
}

void PoolSwapItem::DeclareScriptMembers(scripthost::ClassBuilder<PoolSwapItem>& c)
{
    c.Field<&PoolSwapItem::original>("original")
        .Field<&PoolSwapItem::replacement>("replacement")
        .Field<&PoolSwapItem::variantSlot>("variantSlot");
}

// ---- RunBonusItem ----

void RunBonusItem::Activate(ZorvaEngine::GameObject*)
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    // A filled stopListening means the item is already subscribed; a second activation must not
    // add another handler.
    if (manager == nullptr || stopListening)
        return;
    RunBonusItem* self = this;
    const GameEvent<SlopeGameManager::State>::Token token = manager->StateChanged.Add(
        [self](SlopeGameManager::State state)
        {
            if (IsLive(self))
                self->OnGameStateChanged(static_cast<int32_t>(state));
        });
    // Captures the manager the handler was added to, because the token belongs to that manager's
    // event and not to whichever one is live later.
    stopListening = [manager, token]
    {
        if (IsLive(manager))
            manager->StateChanged.Remove(token);
    };
}

void RunBonusItem::Deactivate(ZorvaEngine::GameObject*)
{
    if (stopListening)
        stopListening();
    // Clearing the function makes a repeated Deactivate harmless and lets a later Activate
    // subscribe again.
    stopListening = nullptr;
}

void RunBonusItem::OnGameStateChanged(int32_t state)
{
    // A run that is left takes the object back to the store.
    if (state == static_cast<int32_t>(SlopeGameManager::State::Leaving))
    {
        // Zero in local coordinates is the origin of the object's parent, wherever that stands in
        // the world.
        get_transform()->set_localPosition(ZorvaEngine::Vector3::get_zero());
        return;
    }
    if (state != static_cast<int32_t>(SlopeGameManager::State::Playing))
        return;
    TerrainWorld* world = TerrainWorld::Get(0);
    if (!IsLive(world))
        return;
    // Measured from the live player, else from the manager's start position, else from 0.
    float x = 0.0f;
    if (IsLive(Player::current))
        x = Player::current->get_transform()->get_position().x;
    else if (SlopeGameManager* manager = SlopeGameManager::Live())
        x = manager->startPosition.x;
    const float distances[] = {distance1, distance2, distance3, distance4};
    // The upper bound is exclusive, so the index is 0 to 3. From x = 20, index 1 with the default
    // distances gives 120; as 100 is listed twice by default, it comes up in half of the draws on
    // average.
    x += distances[ZorvaEngine::Random::Range(0, 4)];
    float y = 0.0f;
    // Without ground at x the object stays where it was.
    if (world->SampleGround(x, y))
        get_transform()->set_position(ZorvaEngine::Vector3(x, y, world->get_transform()->get_position().z));
}

void RunBonusItem::OnDestroy()
{
    // Drops the subscription with the object; the owner argument is unused there, so null will do.
    Deactivate(nullptr);
}

void RunBonusItem::DeclareScriptMembers(scripthost::ClassBuilder<RunBonusItem>& c)
{
    c.Field<&RunBonusItem::distance1>("distance1")
        .Field<&RunBonusItem::distance2>("distance2")
        .Field<&RunBonusItem::distance3>("distance3")
        .Field<&RunBonusItem::distance4>("distance4")
        .Method<&RunBonusItem::OnGameStateChanged>("OnGameStateChanged")
        .Method<&RunBonusItem::OnDestroy>("OnDestroy");
}

// ---- GoalSkipItem ----

void GoalSkipItem::OnPurchased()
{
    Item::OnPurchased();
    // A goal that is missing or already done is passed over, but the purchase is still logged
    // below, with rank 0 when no tracker is live.
    if (GoalLink::Goal* goal = GoalLink::ActiveGoal(goalIndex); goal != nullptr && !GoalLink::IsDone(goal))
        GoalLink::Complete(goal);
    const int32_t rank = IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
    AnalyticsService::Get()->LogEvent(Utf8(get_name()).c_str(), std::nullopt, static_cast<char16_t>(rank));
}

std::string GoalSkipItem::GetDisplayName()
{
    const std::string name = Item::GetDisplayName();
    GoalLink::Goal* goal = GoalLink::ActiveGoal(goalIndex);
    if (goal == nullptr)
        return name;
    const std::string text = GoalLink::Description(goal);
    const std::string placeholder = GameConstants::kGoalSkipNamePlaceholder;
    // The first placeholder is replaced in place: if it were "#", the name "Skip #!" and the goal
    // text "Jump twice" would give "Skip Jump twice!". A name without one gets the text appended
    // after a space.
    if (const size_t at = name.find(placeholder); at != std::string::npos)
        return name.substr(0, at) + text + name.substr(at + placeholder.size());
    return name.empty() ? text : name + " " + text;
}

// The same test as in OnPurchased, so a listed item has a goal left to complete.
bool GoalSkipItem::IsListed()
{
    GoalLink::Goal* goal = GoalLink::ActiveGoal(goalIndex);
    return goal != nullptr && !GoalLink::IsDone(goal);
}

void GoalSkipItem::DeclareScriptMembers(scripthost::ClassBuilder<GoalSkipItem>& c)
{
    c.Field<&GoalSkipItem::goalIndex>("goalIndex");
}

void DeclarePlayerItemScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<CharacterItem>();
    m.Class<AttachmentItem>();
    m.Class<RespawnItem>();
    m.Class<RespawnItemHoldHazard>();
    m.Class<MultiplierItem>();
    m.Class<PoolSwapItem>();
    m.Class<RunBonusItem>();
    m.Class<GoalSkipItem>();
}
