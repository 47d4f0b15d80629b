/*
 * Gives the simple item kinds their effects and registers their fields with the script host. A
 * purchase enters through OnPurchased, which lets the base steps run before the kind's own effect;
 * consumable effects go out through the ItemLinks table, currency goes to GameStateStore. A
 * preference switch acts instead when its group activates or deactivates the live copy. The
 * leaderboard set only holds data and picks its first board.
 */
#include "Game/Progress/ItemKinds.h"

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/SerializableClass.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>

using terraintext::IsLive;
using terraintext::Str;
using terraintext::Utf8;
namespace texts = Tumblecrest::ProgressTexts;

// Reads the quantity and writes the sum back: 3 units held and a count of 5 store 8. It takes both
// links to do that, so with either one empty, or with a dead consumable, the call does nothing.
void AddConsumableUnits(ConsumableRef* consumable, int32_t count)
{
    ItemLinks& links = GetItemLinks();
    if (IsLive(consumable) && links.consumableQuantity && links.setConsumableQuantity)
        links.setConsumableQuantity(consumable, links.consumableQuantity(consumable) + count);
}

namespace
{
// Passes the label on as it stands, without a string-table lookup. Only a null label takes the
// fallback; an empty one stays empty.
std::string LabelOr(const scripthost::ManagedString* label, const char* fallback)
{
    return label != nullptr ? Utf8(label) : std::string(fallback);
}
} // namespace

std::string ConsumablePackItem::GetLabel() const
{
    return LabelOr(label, texts::kConsumablePackLabel);
}

void ConsumablePackItem::DeclareScriptMembers(scripthost::ClassBuilder<ConsumablePackItem>& c)
{
    // consumable and count come from the C++ template AddsConsumableUnits, which is no script
    // class, so the kinds built directly on it register them themselves.
    c.Field<&ConsumablePackItem::consumable>("consumable")
        .Field<&ConsumablePackItem::label>("label")
        .Field<&ConsumablePackItem::count>("count");
}

void ConsumableBundleItem::DeclareScriptMembers(scripthost::ClassBuilder<ConsumableBundleItem>& c)
{
    c.Field<&ConsumableBundleItem::consumable>("consumable").Field<&ConsumableBundleItem::count>("count");
}

std::string LabelledConsumablePackItem::GetLabel() const
{
    return LabelOr(label, texts::kLabelledConsumablePackLabel);
}

void LabelledConsumablePackItem::DeclareScriptMembers(scripthost::ClassBuilder<LabelledConsumablePackItem>& c)
{
    c.Field<&LabelledConsumablePackItem::consumable>("consumable")
        .Field<&LabelledConsumablePackItem::label>("label")
        .Field<&LabelledConsumablePackItem::count>("count");
}

void ConsumableRefillItem::DeclareScriptMembers(scripthost::ClassBuilder<ConsumableRefillItem>& c)
{
    c.Field<&ConsumableRefillItem::consumable>("consumable").Field<&ConsumableRefillItem::count>("count");
}

void ConsumableUseItem::OnPurchased()
{
    // The base steps come first, so purchase handlers run before the unit is used.
    Item::OnPurchased();
    ItemLinks& links = GetItemLinks();
    if (IsLive(consumable) && links.useConsumable)
        links.useConsumable(consumable);
}

void ConsumableUseItem::DeclareScriptMembers(scripthost::ClassBuilder<ConsumableUseItem>& c)
{
    c.Field<&ConsumableUseItem::consumable>("consumable");
}

void CurrencyPackItem::OnPurchased()
{
    Item::OnPurchased();
    // currencyKind is what the pack gives; the inherited CurrencyKind, spelled with a capital, is
    // what it costs. The two may differ.
    GameStateStore::AddCurrency(currencyKind, amount);
}

void CurrencyPackItem::DeclareScriptMembers(scripthost::ClassBuilder<CurrencyPackItem>& c)
{
    c.Field<&CurrencyPackItem::currencyKind>("currencyKind").Field<&CurrencyPackItem::amount>("amount");
}

void PreferenceSwitchItem::Activate(ZorvaEngine::GameObject*)
{
    if (preferenceKey != nullptr)
        ZorvaEngine::PlayerPrefs::SetInt(preferenceKey, 1);
}

void PreferenceSwitchItem::Deactivate(ZorvaEngine::GameObject*)
{
    // Deletes the key instead of storing 0, so a later read gets the reader's default. ItemGroup
    // deactivates the old live copy before activating the new one, so two switches sharing a key
    // still end with 1.
    if (preferenceKey != nullptr)
        ZorvaEngine::PlayerPrefs::DeleteKey(preferenceKey);
}

void PreferenceSwitchItem::DeclareScriptMembers(scripthost::ClassBuilder<PreferenceSwitchItem>& c)
{
    c.Field<&PreferenceSwitchItem::preferenceKey>("preferenceKey");
}

LeaderboardSetBoard* LeaderboardSetBoard::Create(const std::string& titleKey, const std::string& picturePath,
                                                 const std::string& boardId)
{
    auto* board = scripthost::Heap::New<LeaderboardSetBoard>(&scripthost::ClassOf<LeaderboardSetBoard>());
    board->titleKey = Str(titleKey);
    board->picturePath = Str(picturePath);
    board->boardId = Str(boardId);
    return board;
}

void LeaderboardSetBoard::DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardSetBoard>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&LeaderboardSetBoard::titleKey>("titleKey")
        .Field<&LeaderboardSetBoard::picturePath>("picturePath")
        .Field<&LeaderboardSetBoard::boardId>("boardId");
}

LeaderboardSetBoard* LeaderboardSetItem::GetDefaultBoard()
{
    const int32_t count = boards != nullptr ? boards->GetLength() : 0;
    // The count is tested first because std::clamp must not get a high bound of -1 below its low
    // bound of 0. With 3 boards, index 7 gives the board at 2 and -4 the one at 0.
    return count > 0 ? (*boards)[std::clamp(defaultIndex, 0, count - 1)] : nullptr;
}

void LeaderboardSetItem::DeclareScriptMembers(scripthost::ClassBuilder<LeaderboardSetItem>& c)
{
    c.Field<&LeaderboardSetItem::boards>("boards")
        .Field<&LeaderboardSetItem::defaultIndex>("defaultIndex")
        .Method<&LeaderboardSetItem::GetDefaultBoard>("GetDefaultBoard");
}

void DeclareItemKindScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ConsumablePackItem>();
    m.Class<ConsumableBundleItem>();
    m.Class<LabelledConsumablePackItem>();
    m.Class<SpecialConsumablePackItem>();
    m.Class<ConsumableRefillItem>();
    m.Class<ConsumableUseItem>();
    m.Class<CurrencyPackItem>();
    m.Class<PreferenceSwitchItem>();
    m.Class<LeaderboardSetBoard>();
    m.Class<LeaderboardSetItem>();
}
