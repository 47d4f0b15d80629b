#pragma once
// Two small screens on the shop's machinery.
// - PurchaseOfferScreen: a shop screen whose tiles offer their item instead of selecting it. A tap asks in a
//   two-button dialog whether to buy the item for its price; confirming runs the shop panel's action, whose
//   own dialogs then take the confirmation's place on the overlay layer. The two offer groups are hidden
//   while a confirmation is open and shown again when it is cancelled or a purchase completes. The screen
//   listens to the panel's purchases at most once at a time.
// - PrizeScreen: hosts a prize reveal, played when the screen shows and reset when it hides; the back key only
//   closes the reveal's contents pop-up and never leaves the screen.
// Main thread only.

#include "Game/UI/Screens/ShopScreen.h"

class ItemTile;
class MessageDialog;
class PrizeReveal;
class TransitionGroup;

namespace Toolkit
{
class UITextWidget;
}

class PurchaseOfferScreen : public ShopScreen
{
    ZORVA_SCRIPT_CLASS(PurchaseOfferScreen, ShopScreen, "", "PurchaseOfferScreen")
  public:
    static constexpr const char* kDialogName = "Purchase Offer Dialog";
    static constexpr const char* kPriceSeparator = " ";
    static constexpr const char* kTitleKey = "PURCHASE_OFFER_TITLE";
    static constexpr const char* kQuestionKey = "PURCHASE_OFFER_QUESTION";
    static constexpr const char* kConfirmKey = "PURCHASE_OFFER_CONFIRM";
    static constexpr const char* kCancelKey = "PURCHASE_OFFER_CANCEL";

    // ---- Serialized, in order (after the shop's fields) ----
    TransitionGroup* offerGroupA = nullptr;
    TransitionGroup* offerGroupB = nullptr;
    Toolkit::UITextWidget* hintLabel = nullptr;

    void OnTileClicked(ItemTile* tile);
    bool PresentReplacing(MessageDialog* dialog);
    void Cancel();
    void OnPurchased(Item* item, bool success);
    // The screen waits for a purchase on its panel.
    bool IsListeningForPurchase() const { return listening; }
    // The price as the confirmation names it: the amount and the currency's name for it.
    static std::string PriceText(Item* item);

    static void DeclareScriptMembers(scripthost::ClassBuilder<PurchaseOfferScreen>& c);

  private:
    void ListenForPurchase();
    void ShowOfferGroups();
    bool listening = false;
    ShopItemPanel* listenedPanel = nullptr;
};

class PrizeScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(PrizeScreen, MenuScreen, "", "PrizeScreen")
  public:
    // ---- Serialized, in order (after the base fields) ----
    PrizeReveal* reveal = nullptr;

    void OnShow() override;
    void OnHide() override;
    bool OnBackKey() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeScreen>& c);
};

void DeclareOfferScreenScriptClasses(scripthost::ModuleBuilder& m);
