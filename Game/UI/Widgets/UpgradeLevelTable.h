#pragma once
// UpgradeLevelTable: the levels of a shop upgrade. Each level has its price and a set of field changes, each
// naming a component type of the upgraded object, a field of it (or a dotted path through nested fields)
// and the value to store there. Applying the table writes the changes of the purchased level; the upgrade
// item asks it for the price of the next level.
//
// Fields are found by name among the fields the script host registered for the run-time class of the
// object reached (public instance fields only), and only float, double, int and bool fields are written. A
// path through a field that holds a structure by value goes on inside the stored structure, so the change
// reaches the real storage. A component or field name that does not resolve, or a field of another type,
// skips the change with a warning. After a change on a player whose power-up takes its rates from a
// configuration component of the player's object, the power-up copies them again, and a skiing form takes
// over its changed values (its form state starts again).

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <optional>
#include <string>

class Player;

namespace scripthost
{
class HostField;
}

// Where a path ends: the last field and the storage of the object or structure holding it.
class FieldPath
{
  public:
    FieldPath() = default;
    FieldPath(const scripthost::HostField* field, scripthost::ManagedObject* holder, void* storage)
        : field(field), holder(holder), storage(storage)
    {
    }

    const scripthost::HostField* field = nullptr;
    // The object that holds the field, or that holds the structure holding it.
    scripthost::ManagedObject* holder = nullptr;

    bool IsResolved() const { return field != nullptr && storage != nullptr; }
    // The field's value as a number (bool 0 or 1); none for a field of another type.
    std::optional<double> GetValue() const;
    // Converts to the field's type and stores: unchanged into float and double, the nearest integer (ties to
    // even) into int, false for 0 and true otherwise into bool. False for a field of another type (or a value
    // no int holds).
    bool SetValue(double value) const;

  private:
    // The address of the field's value.
    void* storage = nullptr;
};

class FieldModifier : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(FieldModifier, scripthost::ManagedObject, "", "FieldModifier")
  public:
    // A field name or names joined by '.'.
    scripthost::ManagedString* fieldPath = nullptr;
    // The type name of the component on the target that holds the first field.
    scripthost::ManagedString* componentName = nullptr;
    float value = 0.0f;

    static FieldModifier* Create(const std::string& componentName, const std::string& fieldPath, float value);

    void Apply(ZorvaEngine::GameObject* target);
    // Writes the field with its own value.
    void Reapply(ZorvaEngine::GameObject* target);
    // The field the path names, starting at the object; unresolved (with a warning) when a name is no public
    // field of what the path has reached, or a name before the last holds no object or structure.
    static FieldPath ResolvePath(const std::string& path, scripthost::ManagedObject* start);

    static void DeclareScriptMembers(scripthost::ClassBuilder<FieldModifier>& c);

  private:
    // The path on the named component of the target; unresolved (with a warning) without one.
    FieldPath Resolve(ZorvaEngine::GameObject* target);
};

class UpgradeLevel : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UpgradeLevel, scripthost::ManagedObject, "", "UpgradeLevel")
  public:
    scripthost::ArrayOf<FieldModifier*>* modifiers = nullptr;
    // The price of buying this level, in the item's currency.
    int32_t price = 0;

    static UpgradeLevel* Create(int32_t price);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevel>& c);
};

class UpgradeLevelTable : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeLevelTable, ZorvaEngine::MonoBehaviour, "", "UpgradeLevelTable")
  public:
    // The player prefab whose character the upgrade improves.
    Player* forPlayer = nullptr;
    // Index 0 is the first purchasable level; the length is the item's top level.
    scripthost::ArrayOf<UpgradeLevel*>* levels = nullptr;
    // The upgrade item whose purchased level selects the row, set before the table is applied: any behaviour
    // whose class has an int GetLevel() (the purchased level, 0 before any purchase).
    ZorvaEngine::MonoBehaviour* item = nullptr;
    // Read by the player for the upgrade it carries.
    bool playerFlag = false;
    // The column of a row whose value the player reads, and the value outside the table.
    int32_t columnIndex = 0;
    float defaultValue = 0.0f;

    // Writes the changes of the purchased level into the target's components: nothing without an item or
    // before the first purchase. Each row lists the complete values of its level.
    void Apply(ZorvaEngine::GameObject* target);
    // The same on the parent's object, logging the row and the number of levels first.
    void ApplyToParent();
    ZorvaEngine::GameObject* GetParentObject();
    // The price of the level at the index; 0 outside the table.
    int32_t GetLevelPrice(int32_t index);
    int32_t GetLevelCount() const { return levels != nullptr ? levels->GetLength() : 0; }
    // The item's purchased level; 0 without an item (or one without GetLevel, with a warning).
    int32_t GetPurchasedLevel();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevelTable>& c);

  private:
    void ApplyRow(ZorvaEngine::GameObject* target, int32_t row);
};

void DeclareUpgradeLevelTableScriptClasses(scripthost::ModuleBuilder& m);
