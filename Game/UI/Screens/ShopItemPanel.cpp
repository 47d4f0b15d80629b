/*
 * Fills the panel from the tile handed to ShowEntry in numbered steps where a later one may
 * override an earlier one: the name can be replaced by a requirement text, and the button turned
 * on by the caption step can be turned off by the shortfall step. The entry is stored before
 * anything is drawn, so the purchase action and ShowPrizeContents work on the tile last handed in.
 * SetBusy is the shared lock, used here around the prize contents popup and in
 * ShopPurchaseFlow.cpp around the prize reveal and the goal sequence.
 */
#include "Game/UI/Screens/ShopItemPanel.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopText.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <string>

using flowtext::Str;
using flowtext::Utf8;
using screens::Present;

// Sets the text and the button state together, so no caption branch can leave the previous item's
// button state behind.
void ShopItemPanel::ShowCaption(const char* key, bool buttonOn)
{
    if (Present(actionLabel))
        actionLabel->SetText(Str(LanguageManager::Text(key)));
    if (Present(actionButton))
        actionButton->set_isClickable(buttonOn);
}

void ShopItemPanel::ShowEntry(ItemTile* tile)
{
    // 1.
    // Object equality: a destroyed entry counts as missing, and two missing entries as equal.
    const bool wasEmpty = !Present(currentEntry);
    // Both flags have to be read before currentEntry is overwritten. Going from nothing to a live
    // tile makes both true, which step 2 treats as silent; showing the same live tile again makes
    // both false.
    const bool changed = wasEmpty ? Present(tile) : tile != currentEntry;
    currentEntry = tile;
    Item* item = Present(tile) ? tile->GetItem() : nullptr;
    // With no live item the drawing stops here, but currentEntry already holds the new value.
    // OnAction and ShowPrizeContents test the item themselves and then do nothing.
    if (!Present(item))
        return;
    // 2. The first entry and a repeated showing make no sound.
    if (!wasEmpty && changed)
        if (SoundManager* sounds = SoundManager::Live())
            sounds->Play(dynamic_cast<Sound*>(item->SelectSound));
    // 3. A missing picture, or an empty name, leaves the previous picture and name.
    if (!flowtext::IsNullOrEmpty(item->IconName) &&
        (loadedIconName == nullptr || Utf8(loadedIconName) != Utf8(item->IconName)))
    {
        auto* texture = AssetManager::LoadAsset<ZorvaEngine::Texture>(item->IconName);
        if (texture != nullptr)
        {
            // The picture this panel loaded is given back (one the scene put there is not the panel's).
            loadedPicture.Release(icon, false);
            loadedPicture.Adopt(texture);
            if (Present(icon))
                icon->SetMainTexture(texture);
            // Noted only after a successful load, so a name whose picture failed to load is tried
            // again at the next showing.
            loadedIconName = item->IconName;
        }
    }
    // 4.
    if (Present(infoLabel))
        infoLabel->SetText(Str(item->GetDisplayName()));
    // 5.
    item->MarkNewsShown(false);
    // 6.
    RefreshMarkers(item);

    // 7. Caption and button.
    ItemGroup* slot = tile->GetSlot();
    auto* upgrade = dynamic_cast<UpgradeItem*>(item);
    RankTracker* ranks = flowtext::IsLive(RankTracker::Instance) ? RankTracker::Instance : nullptr;
    // Without a live tracker the rank counts as 0, so an item that requires rank 1 or more shows
    // as locked unless an earlier branch applies.
    const int32_t rank = ranks != nullptr ? ranks->Level : 0;
    // The first matching branch wins, so the order matters: selection is tested before ownership,
    // and ownership before the hidden, rank and prerequisite obstacles. With DefaultIndex 0, a
    // selected tile at index 3 can be taken off, while a selected tile at index 0 can't, as taking
    // off means going back to that default.
    if (slot != nullptr && slot->Selected == item)
    {
        if (tile->GetSlotIndex() == slot->DefaultIndex)
            ShowCaption(kEquippedKey, false);
        else
            ShowCaption(kTakeOffKey, true);
    }
    else if (dynamic_cast<ConsumablePackItem*>(item) != nullptr)
        ShowCaption(kBuyKey, true);
    else if (upgrade != nullptr)
    {
        if (upgrade->IsOwned())
            ShowCaption(kMaxKey, false);
        else
            ShowCaption(kUpgradeKey, true);
    }
    else if (item->IsOwned())
        ShowCaption(item->CanSelect() ? kEquipKey : kOwnedKey, true);
    else if (item->Hidden)
        ShowCaption(kUnavailableKey, false);
    else if (item->RequiredRank > rank)
    {
        ShowCaption(kLockedKey, false);
        // A required rank without a rank record shows the caption without a rank name.
        RankStep* step = nullptr;
        // Ranks count from 1 and the steps from 0: a required rank of 5 reads steps[4]. A rank
        // beyond the last step fails the bounds test and leaves the name empty.
        const int32_t index = item->RequiredRank - 1;
        if (ranks != nullptr && index >= 0 && index < ranks->GetStepCount())
            step = (*ranks->steps)[index];
        const std::string rankName = step != nullptr ? LanguageManager::Text(Utf8(step->nameKey)) : std::string();
        if (Present(infoLabel))
            infoLabel->SetText(Str(shoptext::Format(LanguageManager::Text(kRankRequirementKey),
                                                    {std::to_string(item->RequiredRank), rankName})));
    }
    else if (Present(item->Prerequisite) && !item->Prerequisite->IsOwned())
    {
        // The button stays on although the item can't be bought yet, because pressing it leads
        // OnAction to the prerequisite dialog. The requirement text replaces the name written in
        // step 4.
        ShowCaption(kBuyKey, true);
        if (Present(infoLabel))
            infoLabel->SetText(Str(shoptext::Format(LanguageManager::Text(kPrerequisiteRequirementKey),
                                                    {LanguageManager::Text(Utf8(item->Prerequisite->ShortNameKey))})));
    }
    else
        ShowCaption(kBuyKey, true);

    // 8.
    if (Present(actionButton))
        actionButton->get_gameObject()->SetActive(item->IsListed());

    // 9. The units of a consumable pack the player owns (not for prize packs).
    auto* pack = dynamic_cast<ConsumablePackItem*>(item);
    const bool prizePack = dynamic_cast<PrizePackItem*>(item) != nullptr;
    if (Present(quantityLabel))
    {
        auto* consumable = pack != nullptr ? dynamic_cast<Consumable*>(pack->consumable) : nullptr;
        const bool shows = pack != nullptr && !prizePack;
        quantityLabel->set_enabled(shows);
        if (shows)
            quantityLabel->SetText(Str(std::to_string(Present(consumable) ? consumable->GetQuantity() : 0)));
    }

    // 10. A goal-skip item shows its goal instead of the details.
    GoalListPanel* goalList = Present(goals) ? goals->goalList : nullptr;
    TransitionGroup* barGroup = Present(goals) ? goals->barGroup : nullptr;
    if (auto* skip = dynamic_cast<GoalSkipItem*>(item))
    {
        AchievementTracker* tracker = AchievementTracker::Live();
        if (tracker != nullptr && !tracker->ActiveGoals.empty())
        {
            // The slots are built before the bar appears, and only when there are active goals.
            // Without any, or without a tracker, the bar is hidden while the goal list is still
            // shown and highlighted.
            if (Present(goals))
                goals->BuildSlots();
            if (Present(barGroup))
                barGroup->Show();
        }
        else if (Present(barGroup))
            barGroup->Hide();
        if (Present(goalList))
        {
            goalList->Show();
            goalList->Highlight(skip->goalIndex);
        }
        if (Present(detailsGroup))
            detailsGroup->Hide();
    }
    else
    {
        if (Present(barGroup))
            barGroup->Hide();
        if (Present(goalList))
            goalList->Hide();
        if (Present(detailsGroup))
            detailsGroup->Show();
    }

    // 11. The shortfall badge for currencies 1 to 4; kinds 0 and 5 are left to the action's dialog.
    ItemCost* cost = item->GetCost();
    // The comparison is strict, the exact opposite of the purchase test in OnAction: a price of 50
    // against a balance of 30 is a shortfall, against a balance of 50 it isn't. Owned items never
    // count, whatever their price.
    const bool shortfall = !item->IsOwned() && cost->Amount > GameStateStore::GetCurrency(cost->Kind) &&
                           cost->Kind >= 1 && cost->Kind <= 4;
    if (shortfall)
    {
        if (Present(infoLabel))
            infoLabel->set_enabled(false);
        if (Present(shortfallBadge))
        {
            shortfallBadge->Show(item);
            shortfallBadge->get_gameObject()->SetActive(true);
        }
        if (Present(actionButton))
            actionButton->set_isClickable(false);
    }
    else
    {
        if (Present(infoLabel))
            infoLabel->set_enabled(true);
        if (Present(shortfallBadge))
            shortfallBadge->get_gameObject()->SetActive(false);
    }

    // 12.
    if (Present(prizeGroupHint))
    {
        if (prizePack)
            prizeGroupHint->Show();
        else
            prizeGroupHint->Hide();
    }
    // 13. Ends a pending reveal's busy period at once.
    if (Present(prizeReveal))
        prizeReveal->Reset();
}

// Switches off the markers from index NewsCount upwards: a count of 2 with five markers hides
// indices 2, 3 and 4. The grid is then asked to reposition, since its set of active markers may
// have changed. The item must be live, as it is read without a test.
void ShopItemPanel::RefreshMarkers(Item* item)
{
    const int32_t used = item->NewsCount();
    for (int32_t i = used; levelMarkers != nullptr && i < levelMarkers->GetLength(); ++i)
        if (Toolkit::UIWidget* marker = (*levelMarkers)[i]; Present(marker))
            marker->get_gameObject()->SetActive(false);
    if (Present(markerGrid))
        markerGrid->repositionRequested = true;
}

// The platform's value for no reachability.
constexpr int32_t kNotReachable = 0;

bool ShopItemPanel::IsOnline()
{
    return ZorvaEngine::Application::get_internetReachability() != kNotReachable;
}

// ShowEntry sets the button again through ShowCaption, so a caller that both refreshes and locks
// has to lock last, as the purchase does.
void ShopItemPanel::SetBusy(bool busy)
{
    if (Present(owner))
        owner->SetBusy(busy);
    if (Present(actionButton))
        actionButton->set_isClickable(!busy);
}

// An empty panel, an item that isn't a prize pack and a pack without a live prize group all end at
// the same return, before the shop is locked. HidePrizeContents releases the lock.
void ShopItemPanel::ShowPrizeContents()
{
    Item* item = Present(currentEntry) ? currentEntry->GetItem() : nullptr;
    auto* pack = dynamic_cast<PrizePackItem*>(item);
    MysteryContainer* prizes = pack != nullptr ? pack->GetPrizeGroup() : nullptr;
    if (!Present(prizes))
        return;
    SetBusy(true);
    if (Present(prizeContents))
        prizeContents->Show(prizes);
}

void ShopItemPanel::HidePrizeContents()
{
    SetBusy(false);
    if (Present(prizeContents))
        prizeContents->Hide();
}

// Answers true when the back press was used up by closing the popup; false tells the caller that
// the press is still to be handled.
bool ShopItemPanel::HandleBack()
{
    if (Present(prizeContents) && prizeContents->IsShown())
    {
        HidePrizeContents();
        return true;
    }
    return false;
}

// The fields follow the order of the header's serialized block, so a field added there belongs at
// the same place here. The purchased callback, the loaded picture and the handler flags are plain
// C++ state and aren't declared.
void ShopItemPanel::DeclareScriptMembers(scripthost::ClassBuilder<ShopItemPanel>& c)
{
    using P = ShopItemPanel;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&P::owner>("owner")
        .Field<&P::icon>("icon")
        .Field<&P::infoLabel>("infoLabel")
        .Field<&P::quantityLabel>("quantityLabel")
        .Field<&P::markerGrid>("markerGrid")
        .Field<&P::actionButton>("actionButton")
        .Field<&P::actionLabel>("actionLabel")
        .Field<&P::goals>("goals")
        .Field<&P::detailsGroup>("detailsGroup")
        .Field<&P::prizeReveal>("prizeReveal")
        .Field<&P::shortfallBadge>("shortfallBadge")
        .Field<&P::prizeGroupHint>("prizeGroupHint")
        .Field<&P::prizeContents>("prizeContents")
        .Field<&P::hiddenDuringGoals>("hiddenDuringGoals")
        .Field<&P::equipSounds>("equipSounds")
        .Field<&P::purchaseSounds>("purchaseSounds")
        .Field<&P::dialogSounds>("dialogSounds")
        .Field<&P::currentEntry>("currentEntry", kPrivate)
        .Field<&P::loadedIconName>("loadedIconName", kPrivate)
        .Field<&P::levelMarkers>("levelMarkers")
        .Method<&P::ShowEntry>("ShowEntry")
        .Method<&P::CurrentEntry>("CurrentEntry")
        .Method<&P::RefreshMarkers>("RefreshMarkers")
        .Method<&P::IsOnline>("IsOnline")
        .Method<&P::SetBusy>("SetBusy")
        .Method<&P::ShowPrizeContents>("ShowPrizeContents")
        .Method<&P::HidePrizeContents>("HidePrizeContents")
        .Method<&P::HandleBack>("HandleBack")
        .Method<&P::Start>("Start")
        .Method<&P::OnActionClicked>("OnActionClicked")
        .Method<&P::OnPrizeRevealFinished>("OnPrizeRevealFinished")
        .Method<&P::OnGoalSequenceFinished>("OnGoalSequenceFinished")
        .Method<&P::OnDestroy>("OnDestroy");
}

void DeclareShopItemPanelScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ShopItemPanel>();
}
