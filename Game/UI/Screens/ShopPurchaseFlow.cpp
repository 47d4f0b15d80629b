// The action of the shop's item panel: take off, equip, the prerequisite dialog, the purchase in game
// currency (with the prize reveal of a prize pack and the goal sequence of a goal-skip item) and the shortfall
// dialog.

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/AnalyticsService.h"
#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopText.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/World/PrizeItems.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <memory>
#include <string>

using flowtext::Str;
using flowtext::Utf8;
using screens::Present;

namespace
{
void ShopActionClicked(scripthost::ManagedObject* target)
{
    static_cast<ShopItemPanel*>(target)->OnActionClicked();
}

std::string PurchaseText(const std::string& key)
{
    return LanguageManager::Text(key);
}

std::string PurchaseShortName(Item* item)
{
    return Present(item) ? PurchaseText(Utf8(item->ShortNameKey)) : std::string();
}

// The count picks the form of the name: the shortfall dialog passes 2 for its title and the
// missing amount for its message, so a shortfall of 1 asks for the name that goes with one.
std::string PurchaseCurrencyName(int32_t kind, int32_t count)
{
    return PurchaseText(Tumblecrest::CurrencyLabels::LabelKey(static_cast<Tumblecrest::CurrencyKind>(kind), count));
}

// A strong handle on what a dialog's action names, for as long as the dialog holds the action (a plain
// function the collector cannot see).
class PurchaseHeldObjects
{
  public:
    // Each handle is freed once, in the destructor. Copying is deleted because a copy would free
    // the same two handles again; the dialog's action shares one instance through a shared_ptr
    // instead, which also keeps the lambda copyable, as std::function requires.
    PurchaseHeldObjects(scripthost::ManagedObject* a, scripthost::ManagedObject* b)
        : m_A(scripthost::Heap::NewHandle(a)), m_B(scripthost::Heap::NewHandle(b))
    {
    }
    ~PurchaseHeldObjects()
    {
        scripthost::Heap::FreeHandle(m_A);
        scripthost::Heap::FreeHandle(m_B);
    }
    PurchaseHeldObjects(const PurchaseHeldObjects&) = delete;
    PurchaseHeldObjects& operator=(const PurchaseHeldObjects&) = delete;

  private:
    scripthost::GCHandle m_A;
    scripthost::GCHandle m_B;
};

void PlayShopSounds(scripthost::ArrayOf<Sound*>* sounds)
{
    if (SoundManager* manager = SoundManager::Live())
        manager->PlayRandom(sounds);
}
} // namespace

std::string ShopItemPanel::TopUpMarkerKey(int32_t kind)
{
    return Tumblecrest::CurrencyKindName(static_cast<Tumblecrest::CurrencyKind>(kind)) + kTopUpMarkerSuffix;
}

void ShopItemPanel::Start()
{
    if (Present(actionButton))
        Toolkit::UICallback::AddFunction(
            actionButton->GetClickCallbacks(),
            Toolkit::UICallbackFunction::Create(&ShopActionClicked, this, "OnActionClicked"));
}

void ShopItemPanel::OnActionClicked()
{
    OnAction(&ShopItemPanel::PresentOnOverlay);
}

bool ShopItemPanel::PresentOnOverlay(MessageDialog* dialog)
{
    MenuManager* manager = MenuManager::Live();
    return manager != nullptr && manager->PushOverlay(dialog);
}

// ShowEntry is given the tile it already holds, so a refresh makes no select sound. The tile then
// gets its own item once more, to bring it in line with the changed selection or ownership.
void ShopItemPanel::Refresh(ItemTile* entry)
{
    ShowEntry(entry);
    if (Present(entry))
        entry->SetItem(entry->GetItem());
}

// For an item named Hat, the equip prefix, 12 items bought and rank 7, the event is ShopEquip_Hat
// with the values 12 and 7. A missing store or tracker counts as 0, so the event is still sent.
void ShopItemPanel::LogShopEvent(const char* prefix, Item* item)
{
    ItemStore* store = ItemStore::Live();
    const int32_t bought = store != nullptr ? store->CountBoughtItems() : 0;
    const int32_t rank = flowtext::IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 0;
    const std::string name = prefix + Utf8(item->get_name());
    AnalyticsService::Get()->LogEvent(name.c_str(), bought, static_cast<char16_t>(rank), kEventCategory, kEventLabel);
}

// Handles the first case that fits and returns; what is left at the end is the shortfall. The
// prerequisite is tested before the price, so a player who lacks both hears of the prerequisite
// first. Only the shortfall dialog goes through the presenter; the prerequisite dialog is pushed
// straight to the menu manager.
void ShopItemPanel::OnAction(const DialogPresenter& presenter)
{
    ItemTile* entry = currentEntry;
    Item* item = Present(entry) ? entry->GetItem() : nullptr;
    if (!Present(item))
        return;
    ItemGroup* slot = entry->GetSlot();

    // 1. Take off: back to the group's default.
    if (slot != nullptr && slot->Selected == item && entry->GetSlotIndex() != slot->DefaultIndex)
    {
        // A selected default item doesn't come here, as it has nothing to fall back to: with
        // DefaultIndex 0, index 3 is taken off, while index 0 goes on to the ownership test.
        slot->Select(slot->DefaultIndex, true);
        LogShopEvent(kTakeOffEventPrefix, item);
        Refresh(entry);
        return;
    }
    // 2. Owned: equip.
    if (item->IsOwned())
    {
        if (item->CanSelect())
        {
            if (slot != nullptr)
                slot->Select(entry->GetSlotIndex(), true);
            LogShopEvent(kEquipEventPrefix, item);
            PlayShopSounds(equipSounds);
        }
        Refresh(entry);
        return;
    }
    // 3. A missing prerequisite.
    if (Present(item->Prerequisite) && !item->Prerequisite->IsOwned())
    {
        OpenPrerequisiteDialog(item);
        return;
    }
    // 4. The purchase.
    ItemCost* price = item->GetCost();
    // Having exactly the price is enough: 50 against a balance of 50 buys.
    if (price->Amount <= GameStateStore::GetCurrency(price->Kind))
    {
        item->OnPurchased();
        price = item->GetCost();
        GameStateStore::AddCurrency(price->Kind, -price->Amount);
        item->RefreshPrice();
        if (slot != nullptr)
            slot->Select(entry->GetSlotIndex(), true);
        PlayShopSounds(equipSounds);
        PlayShopSounds(purchaseSounds);
        // A marker of 1 makes this a purchase after a top-up. It is reset to 0 at once, so later
        // purchases in the same currency log the ordinary event until the marker is set again.
        const std::string marker = TopUpMarkerKey(price->Kind);
        if (ZorvaEngine::PlayerPrefs::GetInt(Str(marker), 0) == 1)
        {
            LogShopEvent(kPurchaseAfterTopUpEventPrefix, item);
            ZorvaEngine::PlayerPrefs::SetInt(Str(marker), 0);
        }
        else
            LogShopEvent(kPurchaseEventPrefix, item);
        // The callback runs after the charge and the selection but before the save, so profile
        // changes it makes are in place when the profile is saved.
        if (purchased)
            purchased(item, true);
        GameStateStore::SaveProfile();
        // Has to come before the hiding, locking and reveal below. ShowEntry sets the button,
        // shows the hint of a prize pack and ends with a Reset of the prize reveal, so a refresh
        // any later would undo the lock and the reveal just started.
        Refresh(entry);
        if (Present(prizeGroupHint))
            prizeGroupHint->Hide();
        if (dynamic_cast<PrizePackItem*>(item) != nullptr)
        {
            SetBusy(true);
            if (Present(prizeReveal))
            {
                prizeReveal->Play();
                // The flag keeps a second purchase from adding a second handler while the first is
                // still on the event. The lambda holds a bare pointer, so it tests the panel
                // before using it.
                if (!revealHandlerAdded)
                {
                    ShopItemPanel* self = this;
                    revealToken = prizeReveal->finished.Add(
                        [self]
                        {
                            if (Present(self))
                                self->OnPrizeRevealFinished();
                        });
                    revealHandlerAdded = true;
                }
            }
            if (Present(detailsGroup))
                detailsGroup->Hide();
        }
        if (dynamic_cast<GoalSkipItem*>(item) != nullptr)
        {
            // The sequencer moves the goal the purchase completed into the rank bar (and may rank up).
            if (Present(goals))
            {
                ShopItemPanel* self = this;
                // The switch and the callback are in place before Begin, so the end of the
                // sequence can't be missed. OnGoalSequenceFinished turns the switch off, which
                // makes a repeated call of the same callback do nothing.
                goalHandlerAdded = true;
                goals->onFinished = [self]
                {
                    if (Present(self) && self->goalHandlerAdded)
                        self->OnGoalSequenceFinished();
                };
                goals->Begin();
            }
            SetBusy(true);
            for (int32_t i = 0; hiddenDuringGoals != nullptr && i < hiddenDuringGoals->GetLength(); ++i)
                if (TransitionGroup* group = (*hiddenDuringGoals)[i]; Present(group))
                    group->Hide();
        }
        return;
    }
    // 5. The shortfall.
    OpenShortfallDialog(item, price->Kind, price->Amount, presenter);
}

void ShopItemPanel::OpenPrerequisiteDialog(Item* item)
{
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr)
        return;
    MessageDialog* dialog = screens::NewDialogCopy(*manager, manager->ConfirmDialogPrefab(), kPrerequisiteDialogName);
    if (dialog != nullptr)
    {
        ShopScreen* shop = owner;
        Item* prerequisite = item->Prerequisite;
        // The handles keep the shop and the prerequisite from being collected while the dialog can
        // still be answered. They don't stop the shop from being destroyed as an engine object,
        // hence the Present test inside the action.
        auto held = std::make_shared<PurchaseHeldObjects>(shop, prerequisite);
        dialog->Setup(
            Str(shoptext::Format(PurchaseText(kPrerequisiteTitleKey), {PurchaseShortName(item)})),
            Str(shoptext::Format(PurchaseText(kPrerequisiteMessageKey),
                                 {PurchaseShortName(prerequisite), PurchaseShortName(item)})),
            Str(PurchaseText(kGoCaptionKey)),
            [shop, prerequisite, held]
            {
                if (Present(shop))
                    shop->SelectItem(prerequisite, false);
                if (MenuManager* live = MenuManager::Live())
                    live->PopOverlay();
            },
            Str(PurchaseText(kCancelCaptionKey)), nullptr);
        if (!manager->PushOverlay(dialog))
            ZorvaEngine::Object::Destroy(dialog->get_gameObject());
    }
    PlayShopSounds(dialogSounds);
}

void ShopItemPanel::OpenShortfallDialog(Item* item, int32_t kind, int32_t amount, const DialogPresenter& presenter)
{
    // Logged before the manager is checked, so a shortfall is counted even when no dialog can be
    // shown.
    LogShopEvent(kShortfallEventPrefix, item);
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr || manager->IsTransitioning())
        return;
    // Positive here, since OnAction gets this far only when the balance is below the price: 50
    // against 30 gives 20.
    const int32_t missing = amount - GameStateStore::GetCurrency(kind);
    PlayShopSounds(dialogSounds);
    MessageDialog* dialog = screens::NewDialogCopy(
        *manager, manager->NoticeDialogPrefab(),
        kShortfallDialogPrefix + Tumblecrest::CurrencyKindName(static_cast<Tumblecrest::CurrencyKind>(kind)));
    if (dialog == nullptr)
        return;
    // The title names the currency in its plural; the message names the missing amount.
    dialog->Setup(Str(shoptext::Format(PurchaseText(kShortfallTitleKey), {PurchaseCurrencyName(kind, 2)})),
                  Str(shoptext::Format(PurchaseText(kShortfallMessageKey),
                                       {std::to_string(missing), PurchaseCurrencyName(kind, missing)})),
                  Str(PurchaseText(kOkCaptionKey)), nullptr, nullptr, nullptr);
    if (!presenter || !presenter(dialog))
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
}

// Undoes what the purchase of a prize pack did: the lock, the hidden details and the hidden hint.
// The handler comes off before RefreshPanel, so nothing the refresh sets off can return here
// through the event, and the cleared flag lets the next purchase add a new one.
void ShopItemPanel::OnPrizeRevealFinished()
{
    SetBusy(false);
    if (Present(detailsGroup))
        detailsGroup->Show();
    if (revealHandlerAdded && Present(prizeReveal))
        prizeReveal->finished.Remove(revealToken);
    revealHandlerAdded = false;
    if (Present(prizeGroupHint))
        prizeGroupHint->Show();
    if (Present(owner))
        owner->RefreshPanel();
}

// Shows the same groups the purchase of a goal-skip item hid and releases its lock. The switch is
// cleared before RefreshPanel, so IsWaitingForGoals already answers false while the shop
// refreshes.
void ShopItemPanel::OnGoalSequenceFinished()
{
    SetBusy(false);
    for (int32_t i = 0; hiddenDuringGoals != nullptr && i < hiddenDuringGoals->GetLength(); ++i)
        if (TransitionGroup* group = (*hiddenDuringGoals)[i]; Present(group))
            group->Show();
    if (Present(goals))
    {
        goals->End();
        if (Present(goals->goalList))
            goals->goalList->Show();
        if (Present(goals->barGroup))
            goals->barGroup->Show();
    }
    // The handler is taken off by its switch: the sequencer is running the callback that holds it now.
    goalHandlerAdded = false;
    if (Present(currentEntry))
        currentEntry->SetItem(currentEntry->GetItem());
    if (Present(owner))
        owner->RefreshPanel();
}

// Takes the reveal handler off the event, which may outlive this panel, and gives back the picture
// the panel loaded. The goal callback needs no removal to stay harmless, as it tests the panel
// before calling it.
void ShopItemPanel::OnDestroy()
{
    if (revealHandlerAdded && Present(prizeReveal))
        prizeReveal->finished.Remove(revealToken);
    revealHandlerAdded = false;
    loadedPicture.Release(icon, true);
}
