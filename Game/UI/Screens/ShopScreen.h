#pragma once
// ShopScreen: the menu screen of the shop that spends game currency. It shows a row of category tabs
// (ShopTab), one scrolling list of item tiles for the selected category (ShopItemList) and beside it the item
// panel (ShopItemPanel) that details the current tile and runs the purchase. A category is a list of item-group
// ids; every item belongs to exactly one group.
//
// Beyond the screen base it selects a category and an item on request (also from screens that send the player
// to the shop for one item), keeps a history of the items shown on such requests so that the back key returns
// to the previous item before it leaves the shop, and locks its controls while the panel runs a long action.
// The screen keeps its category and list between visits and rebuilds the list only after a language change.
// Main thread only.

#include "Game/UI/Screens/MenuScreen.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cstdint>
#include <vector>

class Item;
class ItemTile;
class ShopItemList;
class ShopItemPanel;
class ShopTab;
class Sound;

namespace Toolkit
{
class UIClickButton;
}

class ShopScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(ShopScreen, MenuScreen, "", "ShopScreen")
  public:
    // The method name under which the greeting is scheduled and cancelled, and its delay in seconds.
    static constexpr const char* kGreetingMethod = "PlayGreeting";
    static constexpr float kGreetingDelay = 1.5f;

    // ---- Serialized, in order (after the base fields) ----
    scripthost::ArrayOf<ShopTab*>* tabs = nullptr;
    ShopTab* defaultTab = nullptr;
    ShopItemList* list = nullptr;
    ShopItemPanel* panel = nullptr;
    Toolkit::UIClickButton* backButton = nullptr;
    scripthost::ArrayOf<Sound*>* greetingSounds = nullptr;
    // Switched off while the screen is busy.
    scripthost::ArrayOf<ZorvaEngine::Collider*>* lockColliders = nullptr;
    ShopTab* currentTab = nullptr;
    // The string table current when the list was last built for `currentTab`.
    scripthost::ManagedString* currentTableName = nullptr;
    // Last in, first out.
    std::vector<Item*> history;

    void SelectItem(Item* item, bool clearHistory);
    void ShowItemNow(Item* item);
    void SelectTab(ShopTab* tab, Item* item);
    void PopulateList(scripthost::ArrayOf<scripthost::ManagedString*>* slotIds, Item* item);
    void ShowEntry(ItemTile* tile);
    void RefreshPanel();
    void SetBusy(bool busy);
    void PlayGreeting();

    void OnShow() override;
    void OnHide() override;
    bool OnBackKey() override;

    int32_t HistoryCount() const { return static_cast<int32_t>(history.size()); }
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShopScreen>& c);

  private:
    Item* PopHistory();
};

void DeclareShopScreenScriptClasses(scripthost::ModuleBuilder& m);
