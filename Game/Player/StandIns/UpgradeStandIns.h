#pragma once
// The upgrade item and its level table as the player reads them, until the item family and the upgrade
// level table land (the player base sits below both):
// - UpgradeItemStandIn: an upgrade item with its saved level and level table; ApplyTo accepts a player whose
//   upgrade group equals that of the table's player prefab and binds the upgrade to it.
// - UpgradeLevelTableStandIn: the table's player prefab, its levels (rows of field changes: a field path, a
//   component name and a value), the owning item, the flag, the column index and the default value; its
//   ApplyTo only counts its calls (the table's field writing is its own).

#include "Game/Player/Player.h"

#include <cstdint>

class UpgradeItemStandIn;

// FieldModifier: one change of a level row.
class UpgradeFieldModifierStandIn : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UpgradeFieldModifierStandIn, scripthost::ManagedObject, "", "UpgradeFieldModifierStandIn")
  public:
    scripthost::ManagedString* fieldPath = nullptr;
    scripthost::ManagedString* componentName = nullptr;
    float value = 0.0f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeFieldModifierStandIn>& c);
};

// UpgradeLevel: a row.
class UpgradeLevelStandIn : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UpgradeLevelStandIn, scripthost::ManagedObject, "", "UpgradeLevelStandIn")
  public:
    scripthost::ArrayOf<UpgradeFieldModifierStandIn*>* modifiers = nullptr;
    int32_t price = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevelStandIn>& c);
};

class UpgradeLevelTableStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeLevelTableStandIn, ZorvaEngine::MonoBehaviour, "", "UpgradeLevelTableStandIn")
  public:
    Player* forPlayer = nullptr;
    scripthost::ArrayOf<UpgradeLevelStandIn*>* levels = nullptr;
    UpgradeItemStandIn* item = nullptr;
    bool playerFlag = false;
    int32_t columnIndex = 0;
    float defaultValue = 0.0f;
    int32_t applyCount = 0;

    int32_t LevelCount() const { return levels != nullptr ? levels->GetLength() : 0; }
    // The entry at the column of the row; null outside the table.
    UpgradeFieldModifierStandIn* EntryAt(int32_t row, int32_t column) const;
    void ApplyTo(ZorvaEngine::GameObject* target) { ++applyCount; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevelTableStandIn>& c);
};

class UpgradeItemStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeItemStandIn, ZorvaEngine::MonoBehaviour, "", "UpgradeItemStandIn")
  public:
    // The saved level: 0 when never bought.
    int32_t level = 0;
    UpgradeLevelTableStandIn* table = nullptr;

    int32_t GetLevel() { return level; }
    bool ApplyTo(Player* player);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeItemStandIn>& c);
};

void DeclareUpgradeStandInScriptClasses(scripthost::ModuleBuilder& m);
