/*
 * Turns a tap on an item tile into a confirmation, a purchase and the return of the offer groups,
 * and ties a prize reveal to the visibility of its screen. A tap enters through the tile link
 * installed at registration. OnTileClicked then builds the dialog, whose confirm button runs the
 * shop panel's action, and the panel's purchase callback ends in OnPurchased. The dialog and panel
 * callbacks reach the screen through a held reference, looked up and tested for null on each run.
 */
#include "Game/UI/Screens/OfferScreens.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/Item.h"
#include "Game/UI/Screens/HeldObject.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopText.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using flowtext::Str;
using flowtext::Utf8;
using screens::Present;

namespace
{
// Routes a screen tile's tap to the purchase offer screen that owns it.
class OfferTileLink : public ItemTileOwnerLink
{
  public:
    // The cast gives null for a null owner as well as for another type, so both answer false.
    bool IsPurchaseOfferScreen(ZorvaEngine::MonoBehaviour* owner) override
    {
        return dynamic_cast<PurchaseOfferScreen*>(owner) != nullptr;
    }
    void OnTileTapped(ZorvaEngine::MonoBehaviour* owner, ScreenItemTile* tile) override
    {
        if (auto* screen = dynamic_cast<PurchaseOfferScreen*>(owner); Present(screen))
            screen->OnTileClicked(tile);
    }
};
// Has static storage because InstallLink is given its address.
OfferTileLink g_OfferTileLink;
} // namespace

// ---- PurchaseOfferScreen

std::string PurchaseOfferScreen::PriceText(Item* item)
{
    // The item and its cost must both exist; neither is tested here. The amount also goes into the
    // label lookup, so the currency's name can depend on the count.
    ItemCost* cost = item->GetCost();
    const auto kind = static_cast<Tumblecrest::CurrencyKind>(cost->Kind);
    return widgets::FormatCount(cost->Amount) + kPriceSeparator +
           LanguageManager::Text(Tumblecrest::CurrencyLabels::LabelKey(kind, cost->Amount));
}

void PurchaseOfferScreen::OnTileClicked(ItemTile* tile)
{
    MenuManager* manager = MenuManager::Live();
    // Tested before the dialog is made, so leaving here has nothing to destroy.
    if (manager == nullptr || !Present(tile) || !Present(tile->GetItem()))
        return;
    MessageDialog* dialog = screens::NewDialogCopy(*manager, manager->ConfirmDialogPrefab(), kDialogName);
    if (dialog == nullptr)
        return;

    Item* item = tile->GetItem();
    // An item without a name key is asked about with an empty name; no text is looked up for it.
    const std::string name =
        flowtext::IsNullOrEmpty(item->NameKey) ? std::string() : LanguageManager::Text(Utf8(item->NameKey));
    // The question text receives the name as its first argument and the price as its second.
    const std::string message = shoptext::Format(LanguageManager::Text(kQuestionKey), {name, PriceText(item)});
    // OnAction is passed no item, so the panel has to show the tapped tile's entry before the
    // player can confirm.
    if (Present(panel))
        panel->ShowEntry(tile);
    // Done before the dialog is pushed, so the purchase callback is in place when the confirm
    // button runs.
    ListenForPurchase();

    auto heldScreen = screens::HoldObject(this);
    auto heldDialog = screens::HoldObject(dialog);
    dialog->Setup(
        Str(LanguageManager::Text(kTitleKey)), Str(message), Str(LanguageManager::Text(kConfirmKey)),
        [heldScreen, heldDialog]
        {
            auto* screen = screens::HeldObject<PurchaseOfferScreen>(heldScreen);
            // The panel hands each follow-up dialog to this inner callback, which looks the screen
            // up again because it may run later than the button's own callback. False tells the
            // panel that the dialog was not presented.
            if (screen != nullptr && Present(screen->panel))
                screen->panel->OnAction(
                    [heldScreen](MessageDialog* next)
                    {
                        auto* live = screens::HeldObject<PurchaseOfferScreen>(heldScreen);
                        return live != nullptr && live->PresentReplacing(next);
                    });
            // Comes after the action, so a dialog the panel presents during the action replaces a
            // confirmation that still exists.
            if (auto* confirmation = screens::HeldObject<MessageDialog>(heldDialog))
                ZorvaEngine::Object::Destroy(confirmation->get_gameObject());
        },
        Str(LanguageManager::Text(kCancelKey)),
        [heldScreen]
        {
            if (auto* screen = screens::HeldObject<PurchaseOfferScreen>(heldScreen))
                screen->Cancel();
        });
    // A refused confirmation is destroyed at once and leaves the offer shown.
    if (!manager->PushOverlay(dialog))
    {
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
        return;
    }
    // Hidden only once the push has succeeded.
    if (Present(offerGroupA))
        offerGroupA->Hide();
    if (Present(offerGroupB))
        offerGroupB->Hide();
}

void PurchaseOfferScreen::ListenForPurchase()
{
    // Set before the early return so that each tap arms the screen again. With two taps on one
    // panel, the first installs the callback and the second only sets this flag, so one purchase
    // calls OnPurchased once.
    listening = true;
    if (!Present(panel) || listenedPanel == panel)
        return;
    // The panel has one purchase callback: the screen joins whatever was there once, and its part does
    // nothing while the screen is not listening (a callable cannot remove itself while it runs).
    listenedPanel = panel;
    // Taken before SetPurchased overwrites it; the new callback calls it first, whether or not the
    // screen is listening.
    ShopItemPanel::PurchasedCallback previous = panel->GetPurchased();
    auto held = screens::HoldObject(this);
    panel->SetPurchased(
        [previous, held](Item* item, bool success)
        {
            if (previous)
                previous(item, success);
            if (auto* screen = screens::HeldObject<PurchaseOfferScreen>(held); screen != nullptr && screen->listening)
                screen->OnPurchased(item, success);
        });
}

bool PurchaseOfferScreen::PresentReplacing(MessageDialog* dialog)
{
    // Without a live menu manager the result is false, as for a refused replacement.
    MenuManager* manager = MenuManager::Live();
    return manager != nullptr && manager->ReplaceOverlay(dialog);
}

void PurchaseOfferScreen::ShowOfferGroups()
{
    if (Present(offerGroupB))
        offerGroupB->Show();
    if (Present(offerGroupA))
        offerGroupA->Show();
}

void PurchaseOfferScreen::Cancel()
{
    // The groups come back even when there is no manager to pop the overlay.
    ShowOfferGroups();
    if (MenuManager* manager = MenuManager::Live())
        manager->PopOverlay();
}

void PurchaseOfferScreen::OnPurchased(Item*, bool)
{
    // Both arguments are ignored, so a failed purchase also ends the listening and brings the
    // groups back.
    listening = false;
    ShowOfferGroups();
}

void PurchaseOfferScreen::DeclareScriptMembers(scripthost::ClassBuilder<PurchaseOfferScreen>& c)
{
    c.Field<&PurchaseOfferScreen::offerGroupA>("offerGroupA")
        .Field<&PurchaseOfferScreen::offerGroupB>("offerGroupB")
        .Field<&PurchaseOfferScreen::hintLabel>("hintLabel")
        .Method<&PurchaseOfferScreen::OnTileClicked>("OnTileClicked")
        .Method<&PurchaseOfferScreen::Cancel>("Cancel");
}

// ---- PrizeScreen

void PrizeScreen::OnShow()
{
    MenuScreen::OnShow();
    if (Present(reveal))
        reveal->Play();
}

void PrizeScreen::OnHide()
{
    MenuScreen::OnHide();
    if (Present(reveal))
        reveal->Reset();
}

bool PrizeScreen::OnBackKey()
{
    // The pop-up belongs to the reveal, so both are tested before IsShown. The result is true even
    // when nothing was closed, which keeps the key from leaving the screen.
    if (Present(reveal) && Present(reveal->contentsPopup) && reveal->contentsPopup->IsShown())
        reveal->HideContents();
    return true;
}

void PrizeScreen::DeclareScriptMembers(scripthost::ClassBuilder<PrizeScreen>& c)
{
    c.Field<&PrizeScreen::reveal>("reveal");
}

void DeclareOfferScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PurchaseOfferScreen>();
    m.Class<PrizeScreen>();
    // Connects tile taps to OnTileClicked; the link tells owners apart by type, so one instance
    // serves all purchase offer screens.
    ItemTiles::InstallLink(&g_OfferTileLink);
}
