#pragma once
// ShopItemPanel: the panel beside the shop's item list that details the item of the current tile and offers
// one action for it. Showing an entry (ShowEntry) sets the picture, the name, a caption and an enabled state
// for the action button, the quantity of a consumable pack, the goal display of goal-skip items, the shortfall
// badge and the prize-pack hint. The action (OnAction, in ShopPurchaseFlow.cpp) takes a selected item off,
// equips an owned item, explains a missing prerequisite, buys the item with game currency or explains a
// shortfall; buying a prize pack plays the prize reveal, and buying a goal-skip item the goal sequence, while
// the shop is locked.
//
// The shop screen owns the panel; two screens that present one item above the shop show it on this panel and
// run the action with a dialog presenter of their own. Main thread only.

#include "Game/Player/GameEvent.h"
#include "Game/UI/Widgets/WidgetPicture.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <string>

class CurrencyShortfallBadge;
class GoalProgressSequencer;
class Item;
class ItemTile;
class MessageDialog;
class PrizeContentsPopup;
class PrizeReveal;
class ShopScreen;
class Sound;
class TransitionGroup;

namespace Toolkit
{
class UIClickButton;
class UIGridLayout;
class UIWidget;
class UITextWidget;
class UITextureWidget;
} // namespace Toolkit

// Takes a dialog (shows or queues it) and answers true, or answers false when the dialog is not wanted; the
// flow then destroys the dialog's object.
using DialogPresenter = std::function<bool(MessageDialog*)>;

class ShopItemPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ShopItemPanel, ZorvaEngine::MonoBehaviour, "", "ShopItemPanel")
  public:
    using PurchasedCallback = std::function<void(Item*, bool)>;

    // ---- Caption keys and formats ----
    static constexpr const char* kEquippedKey = "SHOP_EQUIPPED";
    static constexpr const char* kTakeOffKey = "SHOP_TAKE_OFF";
    static constexpr const char* kBuyKey = "SHOP_BUY";
    static constexpr const char* kMaxKey = "SHOP_MAX";
    static constexpr const char* kUpgradeKey = "SHOP_UPGRADE";
    static constexpr const char* kEquipKey = "SHOP_EQUIP";
    static constexpr const char* kOwnedKey = "SHOP_OWNED";
    static constexpr const char* kUnavailableKey = "SHOP_UNAVAILABLE";
    static constexpr const char* kLockedKey = "SHOP_LOCKED";
    // {0} the required rank, {1} its localised name.
    static constexpr const char* kRankRequirementKey = "SHOP_NEEDS_RANK";
    // {0} the prerequisite's short name.
    static constexpr const char* kPrerequisiteRequirementKey = "SHOP_NEEDS_ITEM";

    // ---- The purchase flow's literals ----
    // Analytics: every event carries these two texts.
    static constexpr const char* kEventCategory = "Shop";
    static constexpr const char* kEventLabel = "GameCurrency";
    static constexpr const char* kTakeOffEventPrefix = "ShopTakeOff_";
    static constexpr const char* kEquipEventPrefix = "ShopEquip_";
    static constexpr const char* kPurchaseAfterTopUpEventPrefix = "ShopPurchaseAfterTopUp_";
    static constexpr const char* kPurchaseEventPrefix = "ShopPurchase_";
    static constexpr const char* kShortfallEventPrefix = "ShopShortfall_";
    // The top-up marker preference of a kind: the kind's name, then this suffix.
    static constexpr const char* kTopUpMarkerSuffix = "_ToppedUp";
    // Dialog texts: {0} the item's short name; {0} the prerequisite's, {1} the item's; {0} the currency's
    // plural name; {0} the missing amount, {1} the currency's name for that amount.
    static constexpr const char* kPrerequisiteTitleKey = "SHOP_PREREQUISITE_TITLE";
    static constexpr const char* kPrerequisiteMessageKey = "SHOP_PREREQUISITE_MESSAGE";
    static constexpr const char* kGoCaptionKey = "SHOP_GO";
    static constexpr const char* kCancelCaptionKey = "SHOP_CANCEL";
    static constexpr const char* kShortfallTitleKey = "SHOP_SHORTFALL_TITLE";
    static constexpr const char* kShortfallMessageKey = "SHOP_SHORTFALL_MESSAGE";
    static constexpr const char* kOkCaptionKey = "SHOP_OK";
    static constexpr const char* kPrerequisiteDialogName = "Prerequisite Dialog";
    static constexpr const char* kShortfallDialogPrefix = "Shortfall Dialog ";

    // ---- Serialized, in order ----
    ShopScreen* owner = nullptr;
    Toolkit::UITextureWidget* icon = nullptr;
    Toolkit::UITextWidget* infoLabel = nullptr;
    Toolkit::UITextWidget* quantityLabel = nullptr;
    Toolkit::UIGridLayout* markerGrid = nullptr;
    Toolkit::UIClickButton* actionButton = nullptr;
    Toolkit::UITextWidget* actionLabel = nullptr;
    // The shop's goal view: its goal list, its rank bar group and its finished callback.
    GoalProgressSequencer* goals = nullptr;
    TransitionGroup* detailsGroup = nullptr;
    PrizeReveal* prizeReveal = nullptr;
    CurrencyShortfallBadge* shortfallBadge = nullptr;
    TransitionGroup* prizeGroupHint = nullptr;
    PrizeContentsPopup* prizeContents = nullptr;
    scripthost::ArrayOf<TransitionGroup*>* hiddenDuringGoals = nullptr;
    scripthost::ArrayOf<Sound*>* equipSounds = nullptr;
    scripthost::ArrayOf<Sound*>* purchaseSounds = nullptr;
    scripthost::ArrayOf<Sound*>* dialogSounds = nullptr;
    ItemTile* currentEntry = nullptr;
    scripthost::ManagedString* loadedIconName = nullptr;
    // One per goal of an item.
    scripthost::ArrayOf<Toolkit::UIWidget*>* levelMarkers = nullptr;

    // ---- Showing ----
    void ShowEntry(ItemTile* tile);
    ItemTile* CurrentEntry() const { return currentEntry; }
    void RefreshMarkers(Item* item);
    bool IsOnline();
    void SetBusy(bool busy);
    void ShowPrizeContents();
    void HidePrizeContents();
    bool HandleBack();
    const PurchasedCallback& GetPurchased() const { return purchased; }
    void SetPurchased(PurchasedCallback callback) { purchased = std::move(callback); }

    // ---- The action (ShopPurchaseFlow.cpp) ----
    void Start();
    void OnActionClicked();
    static bool PresentOnOverlay(MessageDialog* dialog);
    void OnAction(const DialogPresenter& presenter);
    void OnPrizeRevealFinished();
    void OnGoalSequenceFinished();
    bool IsWaitingForGoals() const { return goalHandlerAdded; }

    // The top-up marker key of a currency kind.
    static std::string TopUpMarkerKey(int32_t kind);

    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShopItemPanel>& c);

  private:
    void ShowCaption(const char* key, bool buttonOn);
    void Refresh(ItemTile* entry);
    void LogShopEvent(const char* prefix, Item* item);
    void OpenPrerequisiteDialog(Item* item);
    void OpenShortfallDialog(Item* item, int32_t kind, int32_t amount, const DialogPresenter& presenter);

    PurchasedCallback purchased;
    WidgetPicture loadedPicture;
    GameEvent<>::Token revealToken = 0;
    bool revealHandlerAdded = false;
    bool goalHandlerAdded = false;
};

void DeclareShopItemPanelScriptClasses(scripthost::ModuleBuilder& m);
