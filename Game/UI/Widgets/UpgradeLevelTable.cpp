/*
 * Writes upgrade values into component fields that are known only by name at run time. Apply and
 * ApplyToParent ask the item for its purchased level, turn it into a row, and let each modifier of
 * that row resolve its path to a FieldPath and store its number there. A FieldPath holds a raw
 * address inside a host object, so it is resolved anew for each write and not kept. Failures along
 * the way end in a warning and skip that change, and the remaining modifiers still run.
 * GetLevelPrice reads the same rows without touching any target.
 */
#include "Game/UI/Widgets/UpgradeLevelTable.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Player/Player.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/World/FlamePowerup.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostTypes.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using scripthost::HostClass;
using scripthost::HostField;
using scripthost::ManagedObject;

namespace
{
constexpr char kPathSeparator = '.';
constexpr const char* kLevelMethod = "GetLevel";

// The public instance field of that name on the class or a base (the nearest declaration), or null.
const HostField* FindPublicField(const HostClass* klass, const std::string& name)
{
    // The nearest declaration settles the search: a private or static field in a derived class
    // hides a public one of the same name in a base, and the result is null.
    for (const HostClass* k = klass; k != nullptr; k = k->parent)
        if (const HostField* field = k->FindField(name.c_str()))
            return !field->IsStatic() && (field->flags & scripthost::kFieldAccessMask) == scripthost::kFieldPublic
                       ? field
                       : nullptr;
    return nullptr;
}

// The list is never empty, which ResolvePath relies on to have a field at its end. "a.b" gives "a"
// and "b"; an empty path gives one empty name, and "a." gives "a" and an empty name.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (;;)
    {
        const size_t separator = path.find(kPathSeparator, start);
        names.push_back(path.substr(start, separator == std::string::npos ? std::string::npos : separator - start));
        if (separator == std::string::npos)
            return names;
        start = separator + 1;
    }
}

void Skip(const std::string& path, const std::string& reason)
{
    ZorvaEngine::Debug::LogWarning("The upgrade change of '" + path + "' is skipped: " + reason);
}

// Init-only and literal fields can be read through a path but not stored to.
bool IsWritableField(const HostField& field)
{
    return (field.flags & (scripthost::kFieldInitOnly | scripthost::kFieldLiteral)) == 0;
}
} // namespace

// ---- FieldPath ---------------------------------------------------------------------------------------------------

std::optional<double> FieldPath::GetValue() const
{
    if (!IsResolved())
        return std::nullopt;
    // The type code decides how many bytes are read. They are copied with memcpy because the
    // address is untyped storage inside a host object; a field of another type gives no value.
    switch (field->type.code)
    {
    case scripthost::kTypeR4:
    {
        float v = 0.0f;
        std::memcpy(&v, storage, sizeof(v));
        return v;
    }
    case scripthost::kTypeR8:
    {
        double v = 0.0;
        std::memcpy(&v, storage, sizeof(v));
        return v;
    }
    case scripthost::kTypeI4:
    {
        int32_t v = 0;
        std::memcpy(&v, storage, sizeof(v));
        return v;
    }
    case scripthost::kTypeBoolean:
    {
        bool v = false;
        std::memcpy(&v, storage, sizeof(v));
        return v ? 1.0 : 0.0;
    }
    default:
        return std::nullopt;
    }
}

bool FieldPath::SetValue(double value) const
{
    if (!IsResolved() || !IsWritableField(*field))
        return false;
    switch (field->type.code)
    {
    case scripthost::kTypeR4:
    {
        const float v = static_cast<float>(value);
        std::memcpy(storage, &v, sizeof(v));
        return true;
    }
    case scripthost::kTypeR8:
        std::memcpy(storage, &value, sizeof(value));
        return true;
    case scripthost::kTypeI4:
    {
        // The default rounding mode rounds to the nearest integer, ties to even.
        const double rounded = std::nearbyint(value);
        // Checked before the cast, since converting a double outside the int range is undefined.
        // The condition is written as a negated range so that NaN, which fails both comparisons,
        // is refused too. Rounding comes first: 2.5 stores 2, 3.5 stores 4, and 2147483647.4 still
        // fits.
        if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
            return false;
        const int32_t v = static_cast<int32_t>(rounded);
        std::memcpy(storage, &v, sizeof(v));
        return true;
    }
    case scripthost::kTypeBoolean:
    {
        // Any nonzero number is true, including 0.25 and negative ones; nothing is rounded first.
        const bool v = value != 0.0;
        std::memcpy(storage, &v, sizeof(v));
        return true;
    }
    default:
        return false;
    }
}

// ---- FieldModifier -----------------------------------------------------------------------------------------------

FieldModifier* FieldModifier::Create(const std::string& componentName, const std::string& fieldPath, float value)
{
    auto* modifier = scripthost::Heap::New<FieldModifier>(&scripthost::ClassOf<FieldModifier>());
    modifier->componentName = flowtext::Str(componentName);
    modifier->fieldPath = flowtext::Str(fieldPath);
    modifier->value = value;
    return modifier;
}

// Walks the path one name at a time. Each pass first steps into the value of the field found
// before, then looks the new name up there. The last field is therefore found but never entered,
// and its own address is the result. For "a.b", the first pass finds a on the start object; the
// second enters a's value and finds b in it.
FieldPath FieldModifier::ResolvePath(const std::string& path, ManagedObject* start)
{
    if (start == nullptr)
    {
        Skip(path, "there is no object to start from");
        return FieldPath();
    }
    ManagedObject* holder = start;
    const HostClass* klass = start->GetClass();
    auto* base = reinterpret_cast<unsigned char*>(start);
    const HostField* field = nullptr;
    for (const std::string& name : SplitPath(path))
    {
        // Skipped on the first pass, where the start object itself is searched.
        if (field != nullptr)
        {
            unsigned char* address = base + field->offset;
            if (scripthost::IsReferenceTypeCode(field->type.code))
            {
                ManagedObject* value = nullptr;
                std::memcpy(&value, address, sizeof(value));
                if (value == nullptr)
                {
                    Skip(path, "'" + field->name + "' holds no object");
                    return FieldPath();
                }
                holder = value;
                // The class comes from the object actually stored, not from the field's declared
                // type, so fields added by a derived class can be reached.
                klass = value->GetClass();
                base = reinterpret_cast<unsigned char*>(value);
                // A boxed structure keeps its data behind the object header. Unboxing moves the
                // base to the data, so member offsets count from the same point as for a structure
                // held inline.
                if (klass->IsValueType())
                    base = static_cast<unsigned char*>(scripthost::Unbox(value));
            }
            else if (field->type.code == scripthost::kTypeValueType && field->type.klass != nullptr &&
                     !field->type.klass->IsEnum())
            {
                // A structure held by value: the path goes on inside the stored structure itself.
                klass = field->type.klass;
                // Only the base and class move; the holder stays the enclosing object, because an
                // inline structure is no object of its own. A structure at offset 24 with a member
                // at offset 8 puts the value 32 bytes from the old base.
                base = address;
            }
            else
            {
                Skip(path, "'" + field->name + "' holds no object or structure");
                return FieldPath();
            }
        }
        // Searches what the path has reached so far, so the same name may mean different fields at
        // different depths.
        field = FindPublicField(klass, name);
        if (field == nullptr)
        {
            Skip(path, "'" + name + "' is no public field of " + klass->GetFullName());
            return FieldPath();
        }
    }
    return FieldPath(field, holder, base + field->offset);
}

FieldPath FieldModifier::Resolve(ZorvaEngine::GameObject* target)
{
    const std::string path = flowtext::Utf8(fieldPath);
    if (!flowtext::IsLive(target))
    {
        Skip(path, "there is no target object");
        return FieldPath();
    }
    // An empty component name is not looked up and falls into the warning below.
    ZorvaEngine::Component* component =
        flowtext::IsNullOrEmpty(componentName) ? nullptr : target->GetComponent(componentName);
    if (!flowtext::IsLive(component))
    {
        Skip(path,
             "the object " + flowtext::Utf8(target->get_name()) + " has no component " + flowtext::Utf8(componentName));
        return FieldPath();
    }
    return ResolvePath(path, component);
}

void FieldModifier::Apply(ZorvaEngine::GameObject* target)
{
    // Nothing has been written when the path does not resolve, so the refreshes below are left out
    // as well.
    const FieldPath path = Resolve(target);
    if (!path.IsResolved())
        return;
    // A refused write only warns; the refreshes below still run.
    if (!path.SetValue(value))
        Skip(flowtext::Utf8(fieldPath), "only float, double, int and bool fields are written");
    // The player's power-up copied its rates from its configuration (a component of the player's object) when
    // it was set up; the change may have altered them, so it copies them again. (Resolve found the component
    // on the target, so the target is live here.)
    auto* player = target->GetComponent<Player>();
    // On a target without a player component the write is the whole job.
    if (!flowtext::IsLive(player))
        return;
    // The cast gives null for any other kind of power-up, which then keeps its state.
    auto* powerUp = dynamic_cast<FlamePowerup*>(player->powerUp);
    if (flowtext::IsLive(powerUp))
    {
        ZorvaEngine::MonoBehaviour* config = powerUp->GetConfig();
        // Only a configuration on this very target can have been changed by this modifier; one on
        // another object is left alone. Setting the same configuration again is what makes the
        // power-up copy its rates.
        if (flowtext::IsLive(config) && config->get_gameObject() == target)
            powerUp->SetConfig(config);
    }
    // The player takes over its changed values: a skiing form starts its form state again (its timed form's
    // countdown from the changed delay, its hits from none); other forms have nothing to take over.
    if (auto* skier = dynamic_cast<PlayerSkier*>(player))
        skier->ResetFormState();
}

void FieldModifier::Reapply(ZorvaEngine::GameObject* target)
{
    // Unlike Apply, this refreshes neither the power-up nor the skier's form state.
    const FieldPath path = Resolve(target);
    if (!path.IsResolved())
        return;
    const std::optional<double> current = path.GetValue();
    // Float, int and bool values all fit exactly in a double, so the field gets back the number it
    // had. A read-only field is readable but fails the store and so warns.
    if (!current.has_value() || !path.SetValue(*current))
        Skip(flowtext::Utf8(fieldPath), "only float, double, int and bool fields are written");
}

void FieldModifier::DeclareScriptMembers(scripthost::ClassBuilder<FieldModifier>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&FieldModifier::fieldPath>("fieldPath")
        .Field<&FieldModifier::componentName>("componentName")
        .Field<&FieldModifier::value>("value")
        .Method<&FieldModifier::Apply>("Apply")
        .Method<&FieldModifier::Reapply>("Reapply");
}

// ---- UpgradeLevel ------------------------------------------------------------------------------------------------

UpgradeLevel* UpgradeLevel::Create(int32_t price)
{
    auto* level = scripthost::Heap::New<UpgradeLevel>(&scripthost::ClassOf<UpgradeLevel>());
    level->price = price;
    return level;
}

void UpgradeLevel::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevel>& c)
{
    c.Flags(kSerializableClassFlag).Field<&UpgradeLevel::modifiers>("modifiers").Field<&UpgradeLevel::price>("price");
}

// ---- UpgradeLevelTable -------------------------------------------------------------------------------------------

int32_t UpgradeLevelTable::GetPurchasedLevel()
{
    // The item may be any behaviour, so its level is fetched by calling a method found by name in
    // the registered classes, starting at the run-time class and going up through its bases.
    if (!flowtext::IsLive(item))
        return 0;
    for (const HostClass* k = item->GetClass(); k != nullptr; k = k->parent)
        if (const scripthost::HostMethod* method = k->FindMethod(kLevelMethod, 0))
        {
            // The nearest parameterless GetLevel decides. If it is static, has no thunk or returns
            // another type, the search stops and no base is tried; control goes to the warning.
            if (method->thunk == nullptr || method->isStatic || method->returnType.code != scripthost::kTypeI4)
                break;
            ManagedObject* result = method->thunk(*method, item, nullptr);
            // The thunk returns its int as a boxed object, so the number is copied out of the
            // unboxed storage.
            const void* level = scripthost::Unbox(result);
            if (level == nullptr)
                break;
            int32_t value = 0;
            std::memcpy(&value, level, sizeof(value));
            return value;
        }
    ZorvaEngine::Debug::LogWarning("The upgrade item " + flowtext::Utf8(item->get_name()) +
                                   " has no int GetLevel(); no level is applied");
    return 0;
}

void UpgradeLevelTable::ApplyRow(ZorvaEngine::GameObject* target, int32_t row)
{
    // This one test covers a level of 0 (row -1), a missing table (count 0) and a stored level
    // above the table's length; each leaves the target unchanged.
    if (row < 0 || row >= GetLevelCount())
        return;
    UpgradeLevel* level = (*levels)[row];
    if (level == nullptr || level->modifiers == nullptr)
        return;
    // Modifiers run in array order, so when two write the same field the later one wins. Each does
    // its own refresh of the player, and empty slots are skipped.
    for (int32_t i = 0; i < level->modifiers->GetLength(); ++i)
        if (FieldModifier* modifier = (*level->modifiers)[i])
            modifier->Apply(target);
}

void UpgradeLevelTable::Apply(ZorvaEngine::GameObject* target)
{
    if (!flowtext::IsLive(item))
        return;
    // Levels count from 1 and rows from 0: level 3 applies row 2, and level 0 gives -1, which
    // ApplyRow ignores. Lower rows are not applied first.
    ApplyRow(target, GetPurchasedLevel() - 1);
}

ZorvaEngine::GameObject* UpgradeLevelTable::GetParentObject()
{
    ZorvaEngine::Transform* parent = get_transform()->get_parent();
    // At the top of the hierarchy there is no parent; the null target then makes each modifier
    // warn and write nothing.
    return flowtext::IsLive(parent) ? parent->get_gameObject() : nullptr;
}

void UpgradeLevelTable::ApplyToParent()
{
    if (!flowtext::IsLive(item))
        return;
    // The row is kept in a variable so that the one logged is the one applied; before any purchase
    // it logs -1.
    const int32_t row = GetPurchasedLevel() - 1;
    ZorvaEngine::Debug::Log(std::to_string(row));
    ZorvaEngine::Debug::Log(std::to_string(GetLevelCount()));
    ApplyRow(GetParentObject(), row);
}

int32_t UpgradeLevelTable::GetLevelPrice(int32_t index)
{
    // The range tests must come before the indexing, and they also cover a missing table, whose
    // count is 0. UpgradeItem passes its current level as the index: with three levels, level 1
    // asks for index 1, the second level's price, and level 3 gets 0.
    if (index < 0 || index >= GetLevelCount() || (*levels)[index] == nullptr)
        return 0;
    return (*levels)[index]->price;
}

void UpgradeLevelTable::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevelTable>& c)
{
    c.Field<&UpgradeLevelTable::forPlayer>("forPlayer")
        .Field<&UpgradeLevelTable::levels>("levels")
        .Field<&UpgradeLevelTable::item>("item")
        .Field<&UpgradeLevelTable::playerFlag>("playerFlag")
        .Field<&UpgradeLevelTable::columnIndex>("columnIndex")
        .Field<&UpgradeLevelTable::defaultValue>("defaultValue")
        .Method<&UpgradeLevelTable::Apply>("Apply")
        .Method<&UpgradeLevelTable::ApplyToParent>("ApplyToParent")
        .Method<&UpgradeLevelTable::GetLevelPrice>("GetLevelPrice");
}

void DeclareUpgradeLevelTableScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<FieldModifier>();
    m.Class<UpgradeLevel>();
    m.Class<UpgradeLevelTable>();
}
