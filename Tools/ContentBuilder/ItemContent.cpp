/*
 * Builds the store object of level 0, hangs one child object per item on it and sorts the items
 * into groups. AddItemContent drives ItemBuilder in a fixed order: the store first, because items
 * are parented to it and groups are added to its behaviour, then the items, their fields and last
 * the groups. Objects go to level0, while script assets and the content of earlier steps are
 * reached through shared0 and found by name. A missing piece ends the step with false, and what
 * was added up to then stays in the files.
 */
#include "Tools/ContentBuilder/ItemContent.h"

#include "Game/Flow/Bundle.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/TextureTheme.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ShopArtContent.h"

#include <string>
#include <vector>

namespace
{
using terraintext::Str;

// The store and its items, one child object each.
class ItemBuilder
{
  public:
    ItemBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    // Has to succeed before NewItem or Group is called: they use m_Store and m_StoreBehaviour
    // without a null check.
    ItemStore* MakeStore()
    {
        m_Store = m_Assembly.NewObject(itemcontent::kStoreName);
        MonoScript* script = Script("ItemStore");
        m_StoreBehaviour =
            m_Store != nullptr && script != nullptr ? m_Assembly.AddBehaviour<ItemStore>(*m_Store, *script) : nullptr;
        if (m_StoreBehaviour == nullptr)
            return nullptr;
        m_Assembly.Finish(*m_Store, m_Level);
        // Every consumable item object of the world objects' step.
        std::vector<ConsumableRef*> consumables;
        // The shared assets hold objects of many classes. The first cast keeps the behaviours, the
        // second those whose script instance is a Consumable; a behaviour without an instance
        // casts to null and is skipped.
        for (const ContentFile::Entry& entry : m_Shared.GetObjects())
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(entry.object))
                if (auto* consumable = dynamic_cast<Consumable*>(behaviour->GetInstance()))
                    consumables.push_back(consumable);
        // An empty list does not fail here. A missing magnet or mystery box is noticed later, by
        // AddConsumablePacks.
        m_StoreBehaviour->Consumables = ArrayOf<ConsumableRef>(consumables);
        return m_StoreBehaviour;
    }

    // A child of the store with an item of the class; further behaviours go on with AddTo before Finish.
    template <class T> T* NewItem(const char* name, const char* className, GameObject** object = nullptr)
    {
        // T and className have to name the same class: the script asset is chosen by the text, the
        // behaviour's type by T.
        GameObject* child = m_Assembly.NewChild(name, *m_Store);
        MonoScript* script = Script(className);
        T* item = child != nullptr && script != nullptr ? m_Assembly.AddBehaviour<T>(*child, *script) : nullptr;
        if (item == nullptr)
            return nullptr;
        // A caller that passes object gets the child back unfinished and must call Finish itself.
        // The pointer is written only when an item is returned, so after a failure it keeps the
        // caller's value.
        if (object != nullptr)
            *object = child;
        else
            m_Assembly.Finish(*child, m_Level);
        return item;
    }
    // For an object that NewItem handed back unfinished. Null when the script or the behaviour
    // cannot be made.
    template <class T> T* AddTo(GameObject& object, const char* className)
    {
        MonoScript* script = Script(className);
        return script != nullptr ? m_Assembly.AddBehaviour<T>(object, *script) : nullptr;
    }
    void Finish(GameObject& object) { m_Assembly.Finish(object, m_Level); }

    // defaultIndex is a position in items, so {alpine, dark} with 0 starts on the alpine theme,
    // and -1 starts with nothing chosen. Groups whose items are not a lasting choice also pass
    // false for remembersChoice.
    ItemGroup* Group(const char* id, std::vector<Item*> items, int32_t defaultIndex, bool remembersChoice = true)
    {
        ItemGroup* group = ItemGroup::Create(id);
        group->Items = ArrayOf<Item>(items);
        group->DefaultIndex = defaultIndex;
        // Nothing is current until the first refresh reads the remembered choice.
        group->Current = defaultIndex;
        group->RemembersChoice = remembersChoice;
        m_StoreBehaviour->AddGroup(group);
        return group;
    }

    ContentFile& Shared() { return m_Shared; }

  private:
    // The world objects' step has made the scripts of the item kinds its prizes use.
    MonoScript* Script(const char* className) { return SharedScript(m_Session, m_Scripts, m_Shared, className); }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    // Receives the store and item objects; m_Shared is used for script assets and for looking up
    // earlier content.
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
    // Null until MakeStore has run, as is m_StoreBehaviour.
    GameObject* m_Store = nullptr;
    ItemStore* m_StoreBehaviour = nullptr;
};

// Makes both items before checking anything, so a failure can leave theme objects in the level.
// The themes list is written only on success.
bool AddThemes(ItemBuilder& b, std::vector<Item*>& themes)
{
    // These names must equal the ones the earlier steps gave their objects; a renamed object makes
    // the whole step fail.
    TextureTheme* day = FindBehaviourNamed<TextureTheme>(b.Shared(), "Day Theme");
    TextureTheme* night = FindBehaviourNamed<TextureTheme>(b.Shared(), "Night Theme");
    Bundle* aurora = FindBehaviourNamed<Bundle>(b.Shared(), "Aurora");
    SpawnSet* coins = FindBehaviourNamed<SpawnSet>(b.Shared(), "Coin Set");
    ThemeItem* alpine = b.NewItem<ThemeItem>(itemcontent::kAlpineTheme, "ThemeItem");
    ThemeItem* dark = b.NewItem<ThemeItem>(itemcontent::kNightTheme, "ThemeItem");
    if (day == nullptr || night == nullptr || aurora == nullptr || coins == nullptr || alpine == nullptr ||
        dark == nullptr)
        return false;
    alpine->NameKey = Str("THEME_ALPINE");
    alpine->IconName = Str(shopart::kAlpinePicture);
    alpine->themeKind = 0;
    alpine->textureTheme = day;
    alpine->startPosition = ZorvaEngine::Vector3(5.0f, 2.0f, 0.0f);
    alpine->leaderboardId = Str(GameConstants::kScoreBoardKey);
    alpine->spawnSet = coins;
    dark->NameKey = Str("THEME_NIGHT");
    dark->IconName = Str(shopart::kNightPicture);
    dark->themeKind = 1;
    dark->BasePrice = 750;
    dark->CurrentPrice = 750;
    // Kind 0 is the currency the coin pack hands out, so the night theme costs 750 coins. The
    // alpine theme sets no price and keeps its class's defaults.
    dark->CurrencyKind = 0;
    dark->textureTheme = night;
    dark->assets = ArrayOf<Bundle>({aurora});
    dark->startPosition = ZorvaEngine::Vector3(5.0f, 2.0f, 0.0f);
    // Every slope's runs go to the run's one score board (the game-state manager's), so each theme opens it.
    dark->leaderboardId = Str(GameConstants::kScoreBoardKey);
    dark->flashColour = ZorvaEngine::Color{0.6f, 0.7f, 1.0f, 1.0f};
    dark->spawnSet = coins;
    // The order counts: the theme group's default index 0 picks the first entry, the alpine theme.
    themes = {alpine, dark};
    return true;
}

// Returns the upgrade with its level table filled, except for the table's forPlayer, which
// AddItemContent sets once it has found the skier.
UpgradeItem* AddSpeedUpgrade(ItemBuilder& b)
{
    GameObject* object = nullptr;
    auto* upgrade = b.NewItem<UpgradeItem>(itemcontent::kSpeedUpgrade, "UpgradeItem", &object);
    // The object pointer is set whenever upgrade is not null, so it is dereferenced only in that
    // case.
    auto* table = upgrade != nullptr ? b.AddTo<UpgradeLevelTable>(*object, "UpgradeLevelTable") : nullptr;
    if (table == nullptr)
        return nullptr;
    // Waits until both the item and its table are on the object.
    b.Finish(*object);
    upgrade->NameKey = Str("UPGRADE_SPEED");
    upgrade->IconName = Str(shopart::kSpeedPicture);
    upgrade->CurrencyKind = 0;
    // Each level lists the complete value of its level: a higher top speed than the skier's own 55, a few
    // units per level (the pursuing hazard's top speed rises from 40 over a run).
    const int32_t prices[] = {200, 400, 800};
    // Runs parallel to prices and needs at least as many entries, because the loop counts prices.
    // For example, i = 1 makes a level that costs 400 and sets 65, not 60 plus 65.
    const float speeds[] = {60.0f, 65.0f, 70.0f};
    std::vector<UpgradeLevel*> levels;
    for (size_t i = 0; i < std::size(prices); ++i)
    {
        UpgradeLevel* level = UpgradeLevel::Create(prices[i]);
        // The target class and field are plain text, so the compiler does not notice when either
        // is renamed.
        level->modifiers = ArrayOf<FieldModifier>({FieldModifier::Create("CircleCollider", "maxSpeed", speeds[i])});
        levels.push_back(level);
    }
    table->levels = ArrayOf<UpgradeLevel>(levels);
    upgrade->Levels = table;
    // The first purchase is level 0 of the table, so the price shown at the start is 200.
    upgrade->CurrentPrice = prices[0];
    return upgrade;
}

// The shop's packs of the consumables: five magnets, and a mystery box to open.
bool AddConsumablePacks(ItemBuilder& b)
{
    // The lookup needs both the type and the name to fit. The packs point at these existing
    // objects and make no consumables of their own.
    auto* magnet = FindBehaviourNamed<MagnetConsumable>(b.Shared(), "Magnet");
    auto* box = FindBehaviourNamed<MysteryContainer>(b.Shared(), "Mystery Box");
    auto* magnets = b.NewItem<ConsumablePackItem>(itemcontent::kMagnetPack, "ConsumablePackItem");
    auto* boxes = b.NewItem<PrizePackItem>(itemcontent::kMysteryBoxPack, "PrizePackItem");
    if (magnet == nullptr || box == nullptr || magnets == nullptr || boxes == nullptr)
        return false;
    magnets->NameKey = Str("PACK_MAGNETS");
    magnets->IconName = Str(shopart::kMagnetPicture);
    magnets->consumable = magnet;
    magnets->BasePrice = 300;
    magnets->CurrentPrice = 300;
    boxes->NameKey = Str("PACK_MYSTERY_BOX");
    boxes->IconName = Str(shopart::kMysteryBoxPicture);
    boxes->consumable = box;
    // Only the box pack sets a count; the magnet pack keeps its class's default.
    boxes->count = 1;
    boxes->BasePrice = 500;
    boxes->CurrentPrice = 500;
    // Packs are bought, not selected, hence no default and no remembered choice.
    b.Group(itemcontent::kConsumableGroupId, {magnets, boxes}, -1, false);
    return true;
}
} // namespace

// Adds 3 + 10 * 3 + 4 = 37 objects to level 0, the number kLevelZeroItemObjectCount states.
// Whoever adds an item or a behaviour here must change that constant too.
bool AddItemContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
{
    ItemBuilder b(session, scripts, level0, shared0);
    if (b.MakeStore() == nullptr)
        return false;

    auto* skier = b.NewItem<CharacterItem>(itemcontent::kClassicSkier, "CharacterItem");
    std::vector<Item*> themes;
    auto* noGift = b.NewItem<AttachmentItem>(itemcontent::kNoGift, "AttachmentItem");
    auto* continueItem = b.NewItem<RespawnItem>(itemcontent::kContinue, "RespawnItem");
    auto* coinPack = b.NewItem<CurrencyPackItem>(itemcontent::kCoinPack, "CurrencyPackItem");
    auto* gemPack = b.NewItem<CurrencyPackItem>(itemcontent::kGemPack, "CurrencyPackItem");
    auto* boards = b.NewItem<LeaderboardSetItem>(itemcontent::kSlopeBoards, "LeaderboardSetItem");
    // AddThemes runs inside this condition, so the theme objects are created after the leaderboard
    // item and before the speed upgrade. Moving the call changes the order of the objects in the
    // level.
    if (skier == nullptr || !AddThemes(b, themes) || noGift == nullptr || continueItem == nullptr ||
        coinPack == nullptr || gemPack == nullptr || boards == nullptr)
        return false;
    UpgradeItem* speed = AddSpeedUpgrade(b);
    if (speed == nullptr)
        return false;

    // The plain skier of the player content is the character a run spawns, and what a continue puts back.
    GameObject* skierPrefab = FindObjectNamed(shared0, "Skier");
    // Item fields hold the script-side object, so the engine's prefab is converted first. The
    // Player behaviour is looked up separately, under the same name.
    auto* skierAsset = skierPrefab != nullptr
                           ? dynamic_cast<ZorvaEngine::GameObject*>(GetOrCreateScriptingObject(skierPrefab))
                           : nullptr;
    auto* skierForm = FindBehaviourNamed<Player>(shared0, "Skier");
    if (skierAsset == nullptr || skierForm == nullptr)
        return false;
    skier->NameKey = Str("CHARACTER_CLASSIC");
    skier->IconName = Str(shopart::kClassicSkierPicture);
    skier->asset = skierAsset;
    // There is one skier, so both fields take the same prefab.
    continueItem->playerPrefab = skierAsset;
    continueItem->alternatePlayerPrefab = skierAsset;
    // Relies on AddSpeedUpgrade having set Levels, which it does whenever it returns an item.
    speed->Levels->forPlayer = skierForm;
    // The continue costs stars (the kind the game-state manager checks), more with each use in a run.
    continueItem->CurrencyKind = GameConstants::kContinueCurrencyKind;
    continueItem->BasePrice = 1;
    continueItem->CurrentPrice = 1;
    // The length must match continuePrices and the loop below. The first entry repeats the base
    // price: the first continue costs 1, the second 2, the third 3 and the fourth 5.
    continueItem->prices = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), 4);
    const int32_t continuePrices[] = {1, 2, 3, 5};
    for (int32_t i = 0; i < 4; ++i)
        (*continueItem->prices)[i] = continuePrices[i];
    coinPack->NameKey = Str("PACK_COINS");
    coinPack->IconName = Str(shopart::kCoinPackPicture);
    // Two fields differ only in their first letter: currencyKind is what the pack gives,
    // CurrencyKind what the buyer pays. This pack gives 1000 of kind 0 (coins) for 10 of kind 1
    // (gems).
    coinPack->currencyKind = 0;
    coinPack->amount = 1000;
    coinPack->CurrencyKind = 1;
    coinPack->BasePrice = 10;
    coinPack->CurrentPrice = 10;
    // Gems are bought with real money: no game currency is paid.
    gemPack->NameKey = Str("PACK_GEMS");
    gemPack->IconName = Str(shopart::kGemPackPicture);
    gemPack->currencyKind = 1;
    gemPack->amount = 25;
    gemPack->CurrencyKind = ItemCost::kNoGameCurrency;
    gemPack->BasePrice = 99;
    gemPack->CurrentPrice = 99;
    // Uses the same key as the themes' leaderboardId, so the board shown here is the one the
    // themes open.
    boards->boards = ArrayOf<LeaderboardSetBoard>(
        {LeaderboardSetBoard::Create("BOARD_SLOPES", "boards/alpine", GameConstants::kScoreBoardKey)});

    // Character, theme and gift each start on their first item and remember the player's choice,
    // as remembersChoice defaults to true.
    b.Group(GameConstants::kCharacterGroupId, {skier}, 0);
    b.Group(GameConstants::kThemeGroupId, themes, 0);
    b.Group(GameConstants::kAttachmentGroupId, {noGift}, 0);
    // Chosen only by a purchase; the continue screen clears the choice once it has been used.
    b.Group(GameConstants::kContinueGroupId, {continueItem}, -1);
    // Every upgrade is read by the player; none is a choice.
    b.Group(PlayerConstants::kUpgradeCategoryId, {speed}, -1, false);
    b.Group(itemcontent::kCurrencyGroupId, {coinPack, gemPack}, -1, false);
    b.Group(itemcontent::kLeaderboardGroupId, {boards}, 0);
    // Adds the last group, so its result decides the whole step's.
    return AddConsumablePacks(b);
}
