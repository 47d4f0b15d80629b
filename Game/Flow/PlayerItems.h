#pragma once
// The item kinds that act on the player and the run (they reach the player manager, the object pool, the
// pursuing hazard, the terrain and the game-state manager, so they live in the game flow):
// - CharacterItem: the character a run spawns (its player prefab, the preview and their delays);
// - AttachmentItem: the gift the player carries from the start of a run;
// - RespawnItem: the continue; its price rises with each use in a run, and its activation puts a new player
//   where the old one was and holds the pursuing hazard back while the new one is protected;
// - MultiplierItem: sets the player class's two multipliers while it is active;
// - PoolSwapItem: swaps one pooled prefab for another while it is active;
// - RunBonusItem: places its object on the terrain ahead when a run starts;
// - GoalSkipItem: completes one of the goal tracker's active goals when it is bought.

#include "Game/Flow/Bundle.h"
#include "Game/Flow/GameEnumerator.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Progress/ItemKinds.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <functional>
#include <string>

class CharacterItem : public WithBundleAssets<Item>
{
    ZORVA_SCRIPT_CLASS(CharacterItem, Item, "", "CharacterItem")
  public:
    // The preview shown at the start before the player appears.
    ZorvaEngine::GameObject* prefab = nullptr;
    ZorvaEngine::Vector3 previewOffset{0.0f, 0.0f, 0.0f};
    float previewDelay = 0.0f;
    // The player prefab a run spawns.
    ZorvaEngine::GameObject* asset = nullptr;
    float spawnDelay = 0.0f;
    // The preview stays when the player appears.
    bool keepPreview = false;
    // The attachments the character brings itself (a gift of such a name is not attached); null: none.
    scripthost::ArrayOf<scripthost::ManagedString*>* attachmentNames = nullptr;
    scripthost::ArrayOf<Bundle*>* assets = nullptr;

    // Applies the character's Bundles before a run.
    void ReloadAsset();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CharacterItem>& c);

  protected:
    scripthost::ArrayOf<Bundle*>* BundleAssets() override { return assets; }
};

class AttachmentItem : public Item
{
    ZORVA_SCRIPT_CLASS(AttachmentItem, Item, "", "AttachmentItem")
  public:
    ZorvaEngine::GameObject* attachmentPrefab = nullptr;
    // Seconds after the run starts.
    float delay = 0.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AttachmentItem>& c);
};

class RespawnItem : public Item
{
    ZORVA_SCRIPT_CLASS(RespawnItem, Item, "", "RespawnItem")
  public:
    // The price of the first, second, ... use in a run (the last entry for every later one).
    scripthost::ArrayOf<int32_t>* prices = nullptr;
    // The new player comes from the first prefab, from the second under a theme of kind 1.
    ZorvaEngine::GameObject* playerPrefab = nullptr;
    ZorvaEngine::GameObject* alternatePlayerPrefab = nullptr;

    // Runtime: the hold of the pursuing hazard, in real seconds.
    float holdStart = 0.0f;
    float holdLastStep = 0.0f;
    float holdEnd = 0.0f;
    // Raised once a use is over (the hazard released again).
    GameEvent<> Used;

    // The uses in the current run (a player preference).
    static int32_t GetUseCount();
    static void ResetUseCount();

    void Activate(ZorvaEngine::GameObject* owner) override;
    // The price-list entry at the use count; the base price without a list.
    void RefreshPrice() override;
    // The end of a use: the hazard back on and Used raised.
    void FinishUse();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RespawnItem>& c);
};

// The hold of the pursuing hazard after a respawn, in real time (so neither pause nor time scale stretch it).
class RespawnItemHoldHazard : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(RespawnItemHoldHazard, GameEnumerator, "", "RespawnItem/<HoldHazard>c__Iterator0")
  public:
    RespawnItem* owner = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<RespawnItemHoldHazard>& c);

  protected:
    int32_t Step(int32_t from) override;
};

class MultiplierItem : public Item
{
    ZORVA_SCRIPT_CLASS(MultiplierItem, Item, "", "MultiplierItem")
  public:
    float firstMultiplier = 1.0f;
    float secondMultiplier = 1.0f;

    void Activate(ZorvaEngine::GameObject* owner) override;
    void Deactivate(ZorvaEngine::GameObject* owner) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MultiplierItem>& c);
};

class PoolSwapItem : public Item
{
    ZORVA_SCRIPT_CLASS(PoolSwapItem, Item, "", "PoolSwapItem")
  public:
    // While active the pool spawns `replacement` wherever `original` is asked for.
    ZorvaEngine::GameObject* original = nullptr;
    ZorvaEngine::GameObject* replacement = nullptr;
    // A renderer slot of the texture-theme switcher that gets the texture named like the replacement; none:
    // no switch.
    scripthost::ManagedString* variantSlot = nullptr;

    void Activate(ZorvaEngine::GameObject* owner) override;
    void Deactivate(ZorvaEngine::GameObject* owner) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PoolSwapItem>& c);
};

class RunBonusItem : public Item
{
    ZORVA_SCRIPT_CLASS(RunBonusItem, Item, "", "RunBonusItem")
  public:
    // How far ahead of the start the object may go; a run picks one of them.
    float distance1 = 50.0f;
    float distance2 = 100.0f;
    float distance3 = 150.0f;
    float distance4 = 100.0f;

    void Activate(ZorvaEngine::GameObject* owner) override;
    void Deactivate(ZorvaEngine::GameObject* owner) override;
    // State 3: the object goes onto the terrain ahead; state 6: back to the store.
    void OnGameStateChanged(int32_t state);
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<RunBonusItem>& c);

  private:
    std::function<void()> stopListening;
};

class GoalSkipItem : public NeverOwned<Item>
{
    ZORVA_SCRIPT_CLASS(GoalSkipItem, Item, "", "GoalSkipItem")
  public:
    // The goal's index in the tracker's active goals.
    int32_t goalIndex = 0;

    // Completes the goal and reports the skip.
    void OnPurchased() override;
    // The item's name with the goal's text in it.
    std::string GetDisplayName() override;
    // Only while the goal exists and is not complete.
    bool IsListed() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoalSkipItem>& c);
};

void DeclarePlayerItemScriptClasses(scripthost::ModuleBuilder& m);
