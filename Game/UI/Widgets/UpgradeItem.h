#pragma once
// UpgradeItem: the levelled upgrade of a player ability. Its level is the int under its object name in the
// game-state store (0 when absent); each purchase raises it by one, never beyond the length of its level
// table, whose price for the current level (the next level's price; 0 once every level is bought) is the
// item's price. It counts as owned once every level is bought. It lives with the level table, above the game
// flow; the player reaches it through PlayerLinks.

#include "Game/Progress/Item.h"

#include <cstdint>

class Player;
class UpgradeLevelTable;

class UpgradeItem : public Item
{
    ZORVA_SCRIPT_CLASS(UpgradeItem, Item, "", "UpgradeItem")
  public:
    UpgradeLevelTable* Levels = nullptr;

    // The stored level.
    int32_t GetLevel();
    // False without a table; else the level has reached the table's length.
    bool IsMaxLevel();
    // The store holds the name.
    bool WasEverBought();
    // When the player's upgrade group is that of the table's player prefab (exact text), the upgrade is bound
    // to the player; whether it was.
    bool ApplyTo(Player* player);

    void ResetPrice() override;
    void RefreshPrice() override;
    // True stores min(level + 1, the table's length) under the name; false deletes it.
    void SetOwned(bool owned) override;
    bool IsOwned() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeItem>& c);
};

// Adds Item.RewardIcon (an ItemDisplay, a record of the widgets) to the item base's serialized fields.
void DeclareItemRewardIconField();
// Adds the rank tracker's ItemDisplay fields (each rank reward's `display`, the tracker's `rankBadge`) to
// their classes' serialized fields.
void DeclareRankDisplayFields();
