/*
 * Fills the player family's link table with lambdas that reach upgrade items and level tables
 * through their reference types. Each lambda first turns the reference into the concrete widget
 * class through AsTable or AsUpgradeItem, and falls back to a neutral result when that gives null.
 * The player code therefore needs neither the concrete types nor its own check for a destroyed
 * object.
 */
#include "Game/UI/Widgets/WidgetLinks.h"

#include "Game/Flow/FlowText.h"
#include "Game/Player/PlayerLinks.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"

namespace
{
// A reference to another kind of object comes out of the cast as null, so callers have one null
// test for wrong kind and destroyed.
UpgradeLevelTable* AsTable(UpgradeTableRef* table)
{
    auto* live = dynamic_cast<UpgradeLevelTable*>(table);
    return flowtext::IsLive(live) ? live : nullptr;
}
UpgradeItem* AsUpgradeItem(UpgradeItemRef* item)
{
    auto* live = dynamic_cast<UpgradeItem*>(item);
    return flowtext::IsLive(live) ? live : nullptr;
}
} // namespace

void FillWidgetLinks()
{
    PlayerLinks& links = GetPlayerLinks();
    links.upgradeTableData = [](UpgradeTableRef* table)
    {
        UpgradeTableData data;
        if (UpgradeLevelTable* live = AsTable(table))
        {
            data.forPlayer = live->forPlayer;
            data.flag = live->playerFlag;
            data.columnIndex = live->columnIndex;
            data.defaultValue = live->defaultValue;
            data.levelCount = live->GetLevelCount();
        }
        return data;
    };
    links.upgradeTableEntry = [](UpgradeTableRef* table, int32_t row, int32_t column, UpgradeTableEntry& entry)
    {
        // Row is the level and column the modifier within it. The entry is written only after
        // every check has passed, so a false result leaves the caller's entry as it was.
        UpgradeLevelTable* live = AsTable(table);
        if (live == nullptr || row < 0 || row >= live->GetLevelCount())
            return false;
        UpgradeLevel* level = (*live->levels)[row];
        if (level == nullptr || level->modifiers == nullptr || column < 0 || column >= level->modifiers->GetLength())
            return false;
        FieldModifier* modifier = (*level->modifiers)[column];
        if (modifier == nullptr)
            return false;
        entry.componentName = modifier->componentName;
        entry.fieldPath = modifier->fieldPath;
        entry.value = modifier->value;
        return true;
    };
    links.upgradeItemApply = [](UpgradeItemRef* item, Player* player)
    {
        UpgradeItem* live = AsUpgradeItem(item);
        return live != nullptr && live->ApplyTo(player);
    };
    links.upgradeItemTable = [](UpgradeItemRef* item) -> UpgradeTableRef*
    {
        UpgradeItem* live = AsUpgradeItem(item);
        return live != nullptr ? live->Levels : nullptr;
    };
    links.upgradeItemLevel = [](UpgradeItemRef* item)
    {
        // A missing item reports level 0, the same as an item whose level is 0.
        UpgradeItem* live = AsUpgradeItem(item);
        return live != nullptr ? live->GetLevel() : 0;
    };
    links.upgradeTableApply =
        [](UpgradeTableRef* table, ZorvaEngine::MonoBehaviour* item, ZorvaEngine::GameObject* target)
    {
        if (UpgradeLevelTable* live = AsTable(table))
        {
            // Stored before the call, so that Apply runs with this call's item in place.
            live->item = item;
            live->Apply(target);
        }
    };
}
