/*
 * Shows one store item on a tile: its picture, name, level pips, price, the player's balance and
 * the amount in a currency pack. SetItem stores the item and redraws everything; RefreshBalance
 * works from the stored item, so it can also be called alone when the balance has changed. Rows
 * that do not apply to an item are hidden, which lets a tile be reused for another one. The tile
 * holds the texture it shows until another replaces it or the tile is destroyed. A tap on a
 * ScreenItemTile goes to its owner through a link that has to be installed first.
 */
#include "Game/UI/Widgets/ItemTile.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/StringTable.h"
#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Tweens/UITweenBase.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using flowtext::Str;
using flowtext::Utf8;
using Toolkit::UIToolkitTools;

namespace
{
bool TilePresent(ZorvaEngine::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

void TileSetActive(ZorvaEngine::GameObject* object, bool on)
{
    if (TilePresent(object))
        object->SetActive(on);
}

void TileSetText(Toolkit::UITextWidget* label, const std::string& text)
{
    if (TilePresent(label))
        label->SetText(Str(text));
}

void TileSetSprite(Toolkit::UISpriteWidget* sprite, const std::string& name)
{
    if (TilePresent(sprite))
        sprite->SetSpriteName(Str(name));
}

// The current string table is the one whose lines run right to left.
bool TileRightToLeft()
{
    LanguageManager* language = LanguageManager::Instance;
    // Each step is checked before the next is read, so a missing manager or table counts as left
    // to right.
    return flowtext::IsLive(language) && flowtext::IsLive(language->table) &&
           Utf8(language->table->get_name()) == GameConstants::kShapedLanguage;
}
} // namespace

void ItemTileBase::SetName(scripthost::ManagedString* name)
{
    if (TilePresent(nameLabel))
        nameLabel->SetText(name);
}

void ItemTileBase::DeclareScriptMembers(scripthost::ClassBuilder<ItemTileBase>& c)
{
    c.Field<&ItemTileBase::nameLabel>("nameLabel").Method<&ItemTileBase::SetName>("SetName");
}

std::string ItemTile::GetPipSpriteName(int32_t i)
{
    // The filled sprites repeat every five pips: pip 7 has remainder 2 and looks like pip 2. In
    // C++ the remainder takes the sign of the dividend, so -1 stays -1 and gets the empty pip
    // instead of indexing before the table.
    const int32_t remainder = i % 5;
    return remainder < 0 ? kEmptyPipSprite : kFilledPipSprites[remainder];
}

std::string ItemTile::GetCurrencySpriteName(int32_t kind)
{
    // Tested before the range check, so that this marker gives no name instead of being mapped to
    // kind 0. Other kinds outside the range do become 0, which keeps the index below
    // kCurrencyKindCount.
    if (kind == ItemCost::kNoGameCurrency)
        return std::string();
    if (kind < 0 || kind >= Tumblecrest::kCurrencyKindCount)
        kind = 0;
    return kCurrencySprites[kind];
}

bool ItemTile::ShowsActionButton(Item* item)
{
    // Only a goal-skip item can answer no, when it is not listed; SetItem then hides the price.
    if (auto* skip = dynamic_cast<GoalSkipItem*>(item))
        return skip->IsListed();
    return true;
}

void ItemTile::SetItem(Item* value)
{
    // Stored before the check, so an absent item replaces the old one too. The tile then keeps its
    // previous look, and RefreshBalance returns early.
    item = value;
    if (!TilePresent(item))
        return;

    // Level pips.
    if (auto* upgrade = dynamic_cast<UpgradeItem*>(item))
    {
        TileSetActive(pipRow, true);
        const int32_t level = upgrade->GetLevel();
        // Pips below the level are filled and the others emptied: level 3 on a row of five fills
        // pips 0, 1 and 2. The loop is bounded by the array, so a level above its length just
        // fills the whole row.
        for (int32_t i = 0; pips != nullptr && i < pips->GetLength(); ++i)
            TileSetSprite((*pips)[i], i < level ? GetPipSpriteName(i) : std::string(kEmptyPipSprite));
    }
    else
        TileSetActive(pipRow, false);

    ShowPicture();
    SetName(Str(LanguageManager::Text(Utf8(item->NameKey))));

    // Price.
    ItemCost* cost = item->GetCost();
    // One reason is enough to hide the price: no action button, already owned, or a cost of zero.
    if (!ShowsActionButton(item) || item->IsOwned() || cost->Amount == 0)
        TileSetActive(priceRow, false);
    else
    {
        TileSetActive(priceRow, true);
        TileSetText(priceLabel, widgets::FormatCount(cost->Amount));
        TileSetSprite(priceIcon, GetCurrencySpriteName(cost->Kind));
        if (TilePresent(priceIcon))
            priceIcon->set_enabled(true);
    }

    RefreshBalance();

    // A currency pack's amount with the currency's name.
    if (auto* pack = dynamic_cast<CurrencyPackItem*>(item))
    {
        if (TilePresent(quantityLabel))
            quantityLabel->set_enabled(true);
        const auto kind = static_cast<Tumblecrest::CurrencyKind>(pack->currencyKind);
        // The label key depends on the amount as well as the kind, so the currency's name can
        // differ between 1 and 2. The number itself is written in plain digits, not through
        // FormatCount.
        TileSetText(quantityLabel,
                    std::to_string(pack->amount) + kAmountSeparator +
                        LanguageManager::Text(Tumblecrest::CurrencyLabels::LabelKey(kind, pack->amount)));
    }
    else if (TilePresent(quantityLabel))
        quantityLabel->set_enabled(false);
}

// Tries the item's own picture, then the fallback, whether the icon name was empty or the load
// failed. A texture that was loaded must end in exactly one of two ways: unloaded here, or adopted
// by loadedPicture for a later release. The item is read without a check, so SetItem calls this
// only after making its own.
void ItemTile::ShowPicture()
{
    ZorvaEngine::Texture* texture = nullptr;
    if (!flowtext::IsNullOrEmpty(item->IconName))
        texture = AssetManager::LoadAsset<ZorvaEngine::Texture>(Str(item->GetPicturePath()));
    if (texture == nullptr)
        texture = AssetManager::LoadAsset<ZorvaEngine::Texture>(Str(kFallbackPicture));
    // Without even the fallback the picture stays as it was.
    if (texture == nullptr)
        return;
    if (!TilePresent(picture))
    {
        // With no picture to show it, nothing would hold this texture, so the use taken by the
        // load is returned at once.
        AssetManager::UnloadAsset(texture);
        return;
    }
    picture->set_enabled(false);
    // The texture shown before is given back first; the new one came with a user of its own.
    loadedPicture.Release(picture, true);
    loadedPicture.Adopt(texture);
    // Must follow the release above, which clears the picture's texture and would otherwise wipe
    // out the new one.
    picture->SetMainTexture(texture);
    picture->set_enabled(true);
}

// Reads the balance from the store at the time of the call, so the row stays as it is until the
// next call even if the balance changes.
void ItemTile::RefreshBalance()
{
    if (!TilePresent(item))
        return;
    ItemCost* cost = item->GetCost();
    const int32_t kind = cost->Kind;
    // Only kinds 1 to 4 show a balance; other kinds hide the row rather than falling back to kind
    // 0 as the sprite name does. The amount is not tested, so an unowned item costing 0 of kind 2
    // keeps this row although SetItem hides its price.
    if (!item->IsOwned() && kind >= 1 && kind <= 4)
    {
        if (TilePresent(balanceRow) && !balanceRow->get_activeSelf())
            balanceRow->SetActive(true);
        TileSetSprite(balanceIcon, GetCurrencySpriteName(kind));
        const std::string price = widgets::FormatCount(cost->Amount);
        const std::string balance = widgets::FormatCount(GameStateStore::GetCurrency(kind));
        // The two parts are swapped in the string for the right-to-left table, where the line is
        // read from the other end.
        TileSetText(balanceLabel,
                    TileRightToLeft() ? price + kBalanceSeparator + balance : balance + kBalanceSeparator + price);
    }
    else if (TilePresent(balanceRow) && balanceRow->get_activeSelf())
        balanceRow->SetActive(false);
}

void ItemTile::SetBadge(bool first)
{
    if (!TilePresent(badge))
        return;
    badge->SetSpriteName(Str(kBadgeSprites[first ? 0 : 1]));
    // Mirrors the badge at random: a draw of 0.7 gives 1 and one of 0.3 gives -1. The scale is
    // overwritten, not multiplied, so repeated calls do not build on each other.
    const float s = ZorvaEngine::Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
    badge->get_transform()->set_localScale(ZorvaEngine::Vector3(s, 1.0f, 1.0f));
}

void ItemTile::PlayHighlight(bool first)
{
    Toolkit::UITweenBase* tween = first ? highlightA : highlightB;
    if (!TilePresent(tween))
        return;
    // Rewinding first makes a highlight that has already run, or is still running, play from its
    // beginning.
    tween->Rewind();
    tween->Run(true);
}

void ItemTile::OnDestroy()
{
    // Gives back the last adopted texture, whose use would otherwise outlast the tile.
    loadedPicture.Release(picture, true);
}

void ItemTile::DeclareScriptMembers(scripthost::ClassBuilder<ItemTile>& c)
{
    c.Field<&ItemTile::priceLabel>("priceLabel")
        .Field<&ItemTile::priceIcon>("priceIcon")
        .Field<&ItemTile::picture>("picture")
        .Field<&ItemTile::priceRow>("priceRow")
        .Field<&ItemTile::pipRow>("pipRow")
        .Field<&ItemTile::pips>("pips")
        .Field<&ItemTile::badge>("badge")
        .Field<&ItemTile::balanceRow>("balanceRow")
        .Field<&ItemTile::balanceIcon>("balanceIcon")
        .Field<&ItemTile::balanceLabel>("balanceLabel")
        .Field<&ItemTile::highlightA>("highlightA")
        .Field<&ItemTile::highlightB>("highlightB")
        .Field<&ItemTile::quantityLabel>("quantityLabel")
        .Field<&ItemTile::item>("item", scripthost::kFieldPrivate)
        .Field<&ItemTile::slot>("slot", scripthost::kFieldPrivate)
        .Field<&ItemTile::owner>("owner", scripthost::kFieldPrivate)
        .Field<&ItemTile::slotIndex>("slotIndex", scripthost::kFieldPrivate)
        .Method<&ItemTile::OnActivated>("OnActivated")
        .Method<&ItemTile::SetItem>("SetItem")
        .Method<&ItemTile::GetItem>("GetItem")
        .Method<&ItemTile::RefreshBalance>("RefreshBalance")
        .Method<&ItemTile::SetBadge>("SetBadge")
        .Method<&ItemTile::PlayHighlight>("PlayHighlight")
        .Method<&ItemTile::OnEnable>("OnEnable")
        .Method<&ItemTile::OnDestroy>("OnDestroy");
}

namespace
{
// One link shared by the screen tiles, null until InstallLink is called. It is not owned here, so
// whoever installs it must keep it alive until it is replaced or set back to null.
ItemTileOwnerLink* g_OwnerLink = nullptr;
} // namespace

ItemTileOwnerLink* ItemTiles::Link()
{
    return g_OwnerLink;
}

void ItemTiles::InstallLink(ItemTileOwnerLink* link)
{
    g_OwnerLink = link;
}

void ScreenItemTile::OnActivated()
{
    ItemTileOwnerLink* link = ItemTiles::Link();
    // The tap is dropped silently unless a link is installed, the owner is alive and the link
    // recognises that owner as a purchase offer screen. The order matters, because the link is
    // asked only about a live owner.
    if (link == nullptr || !flowtext::IsLive(owner) || !link->IsPurchaseOfferScreen(owner))
        return;
    link->OnTileTapped(owner, this);
}

void ScreenItemTile::DeclareScriptMembers(scripthost::ClassBuilder<ScreenItemTile>& c)
{
    c.Method<&ScreenItemTile::OnActivated>("OnActivated");
}

void DeclareItemTileScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ItemTileBase>();
    m.Class<ItemTile>();
    m.Class<ScreenItemTile>();
}
