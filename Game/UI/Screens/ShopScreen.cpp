/*
 * Turns requests for an item or a tab into a filled list and a refreshed panel. An item goes
 * through ShowItemNow, which finds its group and a tab listing that group, then through SelectTab,
 * which decides whether the list must be rebuilt and hands it the tab's group ids. The history
 * vector serves two ends: it parks an item requested while the screen is hidden until OnShow, and
 * it holds the items the back key returns to. SetBusy and OnBackKey are tied through the back
 * button's collider, whose disabled state stands for busy.
 */
#include "Game/UI/Screens/ShopScreen.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopTab.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <string>

using flowtext::Str;
using flowtext::Utf8;
using screens::Present;

namespace
{
// The name of the current string table ("" without one).
std::string ShopTableName()
{
    LanguageManager* language = LanguageManager::Instance;
    if (!flowtext::IsLive(language) || !flowtext::IsLive(language->table))
        return std::string();
    return Utf8(language->table->get_name());
}

// A null array lists nothing, null elements are skipped, and the ids must match exactly, case
// included.
bool ShopTabListsId(scripthost::ArrayOf<scripthost::ManagedString*>* ids, const std::string& id)
{
    for (int32_t i = 0; ids != nullptr && i < ids->GetLength(); ++i)
        if ((*ids)[i] != nullptr && Utf8((*ids)[i]) == id)
            return true;
    return false;
}
} // namespace

// The history must not be empty, as back() and pop_back() are undefined on an empty vector; OnShow
// and OnBackKey test for that first.
Item* ShopScreen::PopHistory()
{
    Item* item = history.back();
    history.pop_back();
    return item;
}

void ShopScreen::SelectItem(Item* item, bool clearHistory)
{
    if (clearHistory)
        history.clear();
    // Requests made while hidden stack up: A then B, both without clearing, makes OnShow display B
    // and leaves A for the back key.
    if (!IsShown())
    {
        // Shown by the next OnShow.
        history.push_back(item);
        return;
    }
    // The item being left is pushed, not the new one: with A in the panel, a request for B stores
    // A. Asking again for A stores nothing, so the back key never has to step through the same
    // item twice for it.
    if (!clearHistory && Present(panel))
        if (ItemTile* entry = panel->CurrentEntry(); Present(entry) && entry->GetItem() != item)
            history.push_back(entry->GetItem());
    ShowItemNow(item);
}

// Leaves the screen as it is when the store, the item, its group or a matching tab cannot be
// found. It does not touch the history, which lets the back key use it without pushing the item
// just left.
void ShopScreen::ShowItemNow(Item* item)
{
    ItemStore* store = ItemStore::Live();
    if (store == nullptr || !Present(item))
        return;
    ItemGroup* slot = store->FindGroupOf(item);
    if (slot == nullptr)
        return;
    // The last tab that lists the group.
    const std::string id = Utf8(slot->Id);
    ShopTab* found = nullptr;
    for (int32_t i = 0; tabs != nullptr && i < tabs->GetLength(); ++i)
        if (ShopTab* tab = (*tabs)[i]; Present(tab) && ShopTabListsId(tab->GetSlotIds(), id))
            found = tab;
    if (found != nullptr)
        SelectTab(found, item);
}

void ShopScreen::SelectTab(ShopTab* tab, Item* item)
{
    const std::string tableName = ShopTableName();
    ItemTile* current = Present(list) ? list->CurrentTile() : nullptr;
    // A null item means no particular item is wanted, so it never forces a rebuild by itself.
    const bool otherItem = item != nullptr && (!Present(current) || current->GetItem() != item);
    // Before the first build there is no stored name, which counts as a change and makes that
    // build happen.
    const bool languageChanged = currentTableName == nullptr || Utf8(currentTableName) != tableName;
    if (tab == currentTab && !languageChanged && !otherItem)
        return;
    // Both values are stored before the list is filled, so that a repeated call with the same tab,
    // language and item returns early.
    currentTab = tab;
    currentTableName = Str(tableName);
    for (int32_t i = 0; tabs != nullptr && i < tabs->GetLength(); ++i)
        if (ShopTab* each = (*tabs)[i]; Present(each))
            each->SetSelected(each == currentTab);
    PopulateList(Present(tab) ? tab->GetSlotIds() : nullptr, item);
}

void ShopScreen::PopulateList(scripthost::ArrayOf<scripthost::ManagedString*>* slotIds, Item* item)
{
    if (Present(list))
        list->Populate(slotIds, item);
}

void ShopScreen::ShowEntry(ItemTile* tile)
{
    if (Present(panel))
        panel->ShowEntry(tile);
}

// The list's current tile takes precedence; the panel's own entry is shown again only when the
// list has none.
void ShopScreen::RefreshPanel()
{
    if (Present(list) && Present(list->CurrentTile()))
        ShowEntry(list->CurrentTile());
    else if (Present(panel) && Present(panel->CurrentEntry()))
        ShowEntry(panel->CurrentEntry());
}

void ShopScreen::SetBusy(bool busy)
{
    for (int32_t i = 0; tabs != nullptr && i < tabs->GetLength(); ++i)
        if (ShopTab* tab = (*tabs)[i]; Present(tab))
            tab->SetLocked(busy);
    for (int32_t i = 0; lockColliders != nullptr && i < lockColliders->GetLength(); ++i)
        if (ZorvaEngine::Collider* collider = (*lockColliders)[i]; Present(collider))
            collider->set_enabled(!busy);
    // The button's component and its collider together.
    if (Present(backButton))
        backButton->set_isClickable(!busy);
    if (Present(list))
        list->SetBusy(busy);
}

void ShopScreen::PlayGreeting()
{
    if (greetingSounds == nullptr || greetingSounds->GetLength() == 0)
        return;
    if (SoundManager* sounds = SoundManager::Live())
        sounds->PlayRandom(greetingSounds);
}

void ShopScreen::OnShow()
{
    MenuScreen::OnShow();
    // The call is scheduled by name, so the constant must match the name given to PlayGreeting in
    // DeclareScriptMembers.
    Invoke(Str(kGreetingMethod), kGreetingDelay);
    if (!history.empty())
        ShowItemNow(PopHistory());
    else if (currentTab == nullptr)
    {
        if (Present(defaultTab))
            SelectTab(defaultTab, nullptr);
    }
    else
        // Rebuilds only when the language changed since the last build.
        SelectTab(currentTab, nullptr);
    // SelectTab may have returned early without a rebuild, so the panel is refreshed separately on
    // each show.
    RefreshPanel();
}

void ShopScreen::OnHide()
{
    MenuScreen::OnHide();
    // Leaving within the 1.5 second delay would otherwise let the greeting play after the screen
    // is gone.
    CancelInvoke(Str(kGreetingMethod));
    history.clear();
}

// The key is offered in a fixed order: the panel, the busy check, the history, then the base
// screen. The busy check precedes the history so that no item changes during a locked action.
bool ShopScreen::OnBackKey()
{
    if (Present(panel) && panel->HandleBack())
        return true;
    // Busy: the key is swallowed.
    if (Present(backButton))
        if (auto* collider = dynamic_cast<ZorvaEngine::Collider*>(backButton->get_collider());
            Present(collider) && !collider->get_enabled())
            return true;
    if (!history.empty())
    {
        ShowItemNow(PopHistory());
        return true;
    }
    return MenuScreen::OnBackKey();
}

void ShopScreen::TraceExtraReferences(scripthost::Tracer& tracer)
{
    MenuScreen::TraceExtraReferences(tracer);
    // The history is a plain vector, not a declared script field, so its items are marked here to
    // keep the collector from freeing them.
    for (Item* item : history)
        tracer.Mark(item);
}

void ShopScreen::DeclareScriptMembers(scripthost::ClassBuilder<ShopScreen>& c)
{
    using S = ShopScreen;
    c.Field<&S::tabs>("tabs")
        .Field<&S::defaultTab>("defaultTab")
        .Field<&S::list>("list")
        .Field<&S::panel>("panel")
        .Field<&S::backButton>("backButton")
        .Field<&S::greetingSounds>("greetingSounds")
        .Field<&S::lockColliders>("lockColliders")
        .Field<&S::currentTab>("currentTab", scripthost::kFieldPrivate)
        .Field<&S::currentTableName>("currentTableName", scripthost::kFieldPrivate)
        .Method<&S::SelectItem>("SelectItem")
        .Method<&S::ShowItemNow>("ShowItemNow")
        .Method<&S::SelectTab>("SelectTab")
        .Method<&S::PopulateList>("PopulateList")
        .Method<&S::ShowEntry>("ShowEntry")
        .Method<&S::RefreshPanel>("RefreshPanel")
        .Method<&S::SetBusy>("SetBusy")
        .Method<&S::PlayGreeting>("PlayGreeting");
}

void DeclareShopScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ShopScreen>();
}
