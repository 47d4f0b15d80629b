/*
 * Keeps an upgrade's level as a stored integer and derives its price, top-level test and ownership
 * from it. SetOwned changes the stored level but not CurrentPrice, which follows at the next
 * RefreshPrice or ResetPrice. ApplyTo hands the item to a player of the matching group. Two free
 * functions add fields to classes that are declared elsewhere.
 */
#include "Game/UI/Widgets/UpgradeItem.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Player/Player.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"

#include <algorithm>

using flowtext::IsLive;
using flowtext::Utf8;

int32_t UpgradeItem::GetLevel()
{
    return GameStateStore::GetInt(OwnershipKey());
}

bool UpgradeItem::IsMaxLevel()
{
    if (!IsLive(Levels))
        return false;
    // An empty table has length 0, so even level 0 counts as the top there.
    return GetLevel() >= Levels->GetLevelCount();
}

bool UpgradeItem::WasEverBought()
{
    // Tests the key and not the level, so a stored 0 also counts as bought.
    return GameStateStore::HasKey(OwnershipKey());
}

bool UpgradeItem::ApplyTo(Player* player)
{
    if (!IsLive(player) || !IsLive(Levels) || !IsLive(Levels->forPlayer))
        return false;
    if (Utf8(player->upgradeGroup) != Utf8(Levels->forPlayer->upgradeGroup))
        return false;
    player->BindUpgrade(this);
    return true;
}

void UpgradeItem::ResetPrice()
{
    Item::ResetPrice();
    RefreshPrice();
}

void UpgradeItem::RefreshPrice()
{
    // The base runs first because the next line replaces the price it leaves. At level 2 the price
    // is that of index 2, the third level.
    Item::RefreshPrice();
    CurrentPrice = IsLive(Levels) ? Levels->GetLevelPrice(GetLevel()) : BasePrice;
}

void UpgradeItem::SetOwned(bool owned)
{
    if (!owned)
    {
        GameStateStore::DeleteKey(OwnershipKey());
        return;
    }
    // With three levels, 2 becomes 3 and 3 stays 3. Without a table the top is 0, so 0 is stored.
    const int32_t top = IsLive(Levels) ? Levels->GetLevelCount() : 0;
    GameStateStore::SetInt(OwnershipKey(), std::min(GetLevel() + 1, top));
}

bool UpgradeItem::IsOwned()
{
    return IsMaxLevel();
}

void DeclareItemRewardIconField()
{
    scripthost::ClassBuilder<Item>(scripthost::ClassOf<Item>()).Field<&Item::RewardIcon>("RewardIcon");
}

void DeclareRankDisplayFields()
{
    scripthost::ClassBuilder<RankRewardRecord>(scripthost::ClassOf<RankRewardRecord>())
        .Field<&RankRewardRecord::display>("display");
    scripthost::ClassBuilder<RankTracker>(scripthost::ClassOf<RankTracker>())
        .Field<&RankTracker::rankBadge>("rankBadge");
}

void UpgradeItem::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeItem>& c)
{
    c.Field<&UpgradeItem::Levels>("Levels")
        .Method<&UpgradeItem::GetLevel>("GetLevel")
        .Method<&UpgradeItem::IsMaxLevel>("IsMaxLevel")
        .Method<&UpgradeItem::WasEverBought>("WasEverBought")
        .Method<&UpgradeItem::ApplyTo>("ApplyTo");
}
