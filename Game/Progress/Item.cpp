/*
 * Works out what an item costs, whether the player has it and which of its news were seen.
 * Ownership, news and acknowledgement are not kept in the item: they sit in GameStateStore under
 * keys built from the object's name. The price is a field that RefreshPrice or ResetPrice sets,
 * and IsOwned, GetCost and IsOnSale read it, so one of those two must run first. Rank, text lookup
 * and goal rebuilding come through optional callbacks in one shared ItemLinks.
 */
#include "Game/Progress/Item.h"

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using terraintext::IsLive;
using terraintext::Utf8;
namespace texts = Tumblecrest::ProgressTexts;

ItemLinks& GetItemLinks()
{
    // Built on the first call and shared by reference, so a callback set by one caller is seen by
    // all.
    static ItemLinks links;
    return links;
}

GameEvent<Item*> Item::AnyPurchased;

ItemCost* ItemCost::Create(int32_t kind, int32_t amount)
{
    auto* cost = scripthost::Heap::New<ItemCost>(&scripthost::ClassOf<ItemCost>());
    cost->Kind = kind;
    cost->Amount = amount;
    return cost;
}

void ItemCost::DeclareScriptMembers(scripthost::ClassBuilder<ItemCost>& c)
{
    c.Field<&ItemCost::Kind>("Kind").Field<&ItemCost::Amount>("Amount");
}

// ---- Keys ----

std::string Item::OwnershipKey()
{
    // The object's name is the save key: renaming an item loses its stored ownership, and two
    // items with the same name share it.
    return Utf8(get_name());
}

std::string Item::NewsShownKey()
{
    return OwnershipKey() + texts::kItemNewsShownSuffix;
}

std::string Item::AcknowledgedKey()
{
    return OwnershipKey() + texts::kItemAcknowledgedSuffix;
}

int32_t Item::NewsCount() const
{
    // A null News array counts as no news.
    return News != nullptr ? News->GetLength() : 0;
}

// ---- Virtual operations ----

void Item::OnPurchased()
{
    // Ownership and news are stored before the events are raised, so handlers already find the
    // item owned.
    SetOwned(true);
    MarkNewsShown(false);
    if (Purchased.HasHandlers())
        Purchased.Raise();
    if (AnyPurchased.HasHandlers())
        AnyPurchased.Raise(this);
}

void Item::Deactivate(ZorvaEngine::GameObject*) {}

void Item::Activate(ZorvaEngine::GameObject*) {}

void Item::ResetPrice()
{
    CurrentPrice = BasePrice;
}

void Item::UnloadAssets() {}

void Item::LoadAssets() {}

void Item::LoadAssetsAsync(AssetCallback done)
{
    // There is nothing to load here, so the callback runs with success before this call returns.
    if (done)
        done(true, std::string());
}

void Item::PreloadAssetsAsync(AssetCallback done)
{
    if (done)
        done(true, std::string());
}

void Item::RefreshPrice()
{
    CurrentPrice = BasePrice;
    // A negative sale price means no sale; zero is a real sale price and makes the item free.
    if (SalePrice < 0)
        return;
    const Tumblecrest::Profile* profile = GameStateStore::LocalProfile();
    if (profile == nullptr)
        return;
    // The sale holds for every profile created on or before its last day.
    const Tumblecrest::DateTime created = profile->GetCreatedDate();
    const int year = created.GetYear();
    const int month = created.GetMonth();
    const int day = created.GetDay();
    // The day counts only when year and month are equal. With a sale ending on day 10 of month 5,
    // a profile created on day 30 of month 4 that year still gets the sale price.
    const bool after = year > SaleEndYear || (year == SaleEndYear && month > SaleEndMonth) ||
                       (year == SaleEndYear && month == SaleEndMonth && day > SaleEndDay);
    if (!after)
        CurrentPrice = SalePrice;
}

std::string Item::GetDisplayName()
{
    const std::string key = Utf8(NameKey);
    if (key.empty())
        return key;
    ItemLinks& links = GetItemLinks();
    // Without a lookup callback the raw key is shown.
    return links.lookUpText ? links.lookUpText(key) : key;
}

bool Item::CanSelect()
{
    return true;
}

bool Item::IsListed()
{
    return true;
}

void Item::SetOwned(bool owned)
{
    if (owned)
        GameStateStore::SetInt(OwnershipKey(), 1);
    else
        GameStateStore::DeleteKey(OwnershipKey());
}

bool Item::IsOwned()
{
    // Hidden wins even over a stored purchase.
    if (Hidden)
        return false;
    if (GameStateStore::GetInt(OwnershipKey()) != 0)
        return true;
    // Without a stored purchase, only an item whose current price is zero or less can count as
    // owned, and then rank and prerequisite must also allow it.
    if (CurrentPrice > 0)
        return false;
    ItemLinks& links = GetItemLinks();
    const int32_t rank = links.currentRank ? links.currentRank() : 0;
    if (RequiredRank > rank)
        return false;
    // This recurses, so the whole chain of prerequisites must be owned.
    if (IsLive(Prerequisite) && !Prerequisite->IsOwned())
        return false;
    return true;
}

// ---- Other operations ----

ItemCost* Item::GetCost()
{
    // Each call allocates a new cost object holding the price of that moment; later price changes
    // don't reach it.
    return ItemCost::Create(CurrencyKind, CurrentPrice);
}

bool Item::IsOnSale()
{
    return CurrentPrice == SalePrice;
}

bool Item::IsSpecialType()
{
    // Only a null Kind takes the default text; an empty one is compared as it is.
    const std::string kind = Kind != nullptr ? Utf8(Kind) : std::string(texts::kItemKindText);
    return kind == texts::kSpecialItemKindText;
}

bool Item::HasUnshownNews()
{
    // The default of -1 makes an item without a stored count unshown even when it has no news, as
    // -1 < 0. Once 0 is stored, it stays shown until news are added.
    return GameStateStore::GetIntOrDefault(NewsShownKey(), -1) < NewsCount();
}

void Item::MarkNewsShown(bool clear)
{
    // Clearing removes the count, so the item is unshown again. Otherwise the count is written
    // only when it rises: with 3 stored and 2 news, 3 stays.
    if (clear)
        GameStateStore::DeleteKey(NewsShownKey());
    else if (HasUnshownNews())
        GameStateStore::SetInt(NewsShownKey(), NewsCount());
}

bool Item::IsAcknowledged()
{
    return GameStateStore::HasKey(AcknowledgedKey());
}

void Item::SetAcknowledged(bool acknowledged)
{
    // IsAcknowledged tests only that the key exists, so taking it back must delete the key;
    // storing 0 would still read as acknowledged.
    if (acknowledged)
        GameStateStore::SetInt(AcknowledgedKey(), 1);
    else if (GameStateStore::HasKey(AcknowledgedKey()))
        GameStateStore::DeleteKey(AcknowledgedKey());
}

std::string Item::GetPicturePath()
{
    return Utf8(IconName) + texts::kItemPictureSuffix;
}

void Item::RebuildGoals()
{
    ItemLinks& links = GetItemLinks();
    if (links.rebuildGoals)
        links.rebuildGoals();
}

void Item::DeclareScriptMembers(scripthost::ClassBuilder<Item>& c)
{
    // Methods that return std::string or take a callback are not declared here.
    c.Field<&Item::Prerequisite>("Prerequisite")
        .Field<&Item::NameKey>("NameKey")
        .Field<&Item::ShortNameKey>("ShortNameKey")
        .Field<&Item::DescriptionKey>("DescriptionKey")
        .Field<&Item::Kind>("Kind")
        .Field<&Item::IconName>("IconName")
        .Field<&Item::SelectSound>("SelectSound")
        .Field<&Item::News>("News")
        .Field<&Item::BasePrice>("BasePrice")
        .Field<&Item::CurrencyKind>("CurrencyKind")
        .Field<&Item::SalePrice>("SalePrice")
        .Field<&Item::SaleEndYear>("SaleEndYear")
        .Field<&Item::SaleEndMonth>("SaleEndMonth")
        .Field<&Item::SaleEndDay>("SaleEndDay")
        .Field<&Item::RequiredRank>("RequiredRank")
        .Field<&Item::Hidden>("Hidden")
        .Field<&Item::CurrentPrice>("CurrentPrice")
        .Field<&Item::FeatureFlags>("FeatureFlags")
        .Field<&Item::Colour>("Colour")
        .Method<&Item::OnPurchased>("OnPurchased")
        .Method<&Item::Deactivate>("Deactivate")
        .Method<&Item::Activate>("Activate")
        .Method<&Item::ResetPrice>("ResetPrice")
        .Method<&Item::UnloadAssets>("UnloadAssets")
        .Method<&Item::LoadAssets>("LoadAssets")
        .Method<&Item::RefreshPrice>("RefreshPrice")
        .Method<&Item::CanSelect>("CanSelect")
        .Method<&Item::IsListed>("IsListed")
        .Method<&Item::SetOwned>("SetOwned")
        .Method<&Item::IsOwned>("IsOwned")
        .Method<&Item::GetCost>("GetCost")
        .Method<&Item::IsOnSale>("IsOnSale")
        .Method<&Item::IsSpecialType>("IsSpecialType")
        .Method<&Item::HasUnshownNews>("HasUnshownNews")
        .Method<&Item::MarkNewsShown>("MarkNewsShown")
        .Method<&Item::IsAcknowledged>("IsAcknowledged")
        .Method<&Item::SetAcknowledged>("SetAcknowledged");
}

void DeclareItemScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ItemCost>();
    m.Class<Item>();
}
