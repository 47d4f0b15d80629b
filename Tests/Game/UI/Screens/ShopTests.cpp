// The shop on level 0 as built, through the real player loop on the manual clock: the shop screen with its
// tabs, list, item panel and purchase flow over an item store with six currencies; the panel's captions,
// buttons and shortfall badge; the list centring; the tabs' looks and one-time notice; and the navigation and
// run buttons.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Progress/CurrencyKind.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemKinds.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/NavigationButtons.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/ShopTab.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Controls/UIPanelSpring.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/ListCentering.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/World/Consumables.h"
#include "Game/World/MenuWidgets.h"
#include "Game/World/PrizeItems.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/UI/Screens/LevelShop.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Toolkit::UIToolkitTools;
using ZorvaEngine::Vector3;

// A missing label and a label without text both read as an empty string, so a transcript line can
// be built from a half-filled dialog. A one-button notice prints as "[OK|]" for that reason.
std::string ShopTextOf(Toolkit::UITextWidget* label)
{
    return label != nullptr && label->text != nullptr ? flowtext::Utf8(label->text) : "";
}

// Depth first, in child order: a child's name is compared before its own subtree is entered, and
// the first match wins. The root's own name is not compared. Where two descendants share a name,
// the one earlier in the hierarchy is returned; null means no match, or a null root.
ZorvaEngine::Transform* ShopDescendant(ZorvaEngine::Transform* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        ZorvaEngine::Transform* child = root->GetChild(i);
        if (flowtext::Utf8(child->get_gameObject()->get_name()) == name)
            return child;
        if (ZorvaEngine::Transform* found = ShopDescendant(child, name))
            return found;
    }
    return nullptr;
}

// Colours are compared as text so that a failure prints its four channels. %g keeps six
// significant digits, so differences smaller than that count as equal.
std::string ShopColourText(const ZorvaEngine::Color& c)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g %g %g %g", c.r, c.g, c.b, c.a);
    return text;
}

// False covers two cases, no collider at all and a collider that is switched off. The component
// itself must not be null.
bool ShopColliderOn(ZorvaEngine::Component* component)
{
    auto* collider = dynamic_cast<ZorvaEngine::Collider*>(component->get_collider());
    return collider != nullptr && collider->get_enabled();
}
} // namespace

// The shop screen of level 0 reached from the main menu, with the game's run and a profile.
class ShopTest : public LevelShopTest
{
  protected:
    // Binds the level's shop, panel, list and tabs to the fields below before a test body runs. A
    // failed ASSERT in the base SetUp returns from that function alone, so HasFatalFailure is
    // asked before m_Shop is used.
    void SetUp() override
    {
        LevelShopTest::SetUp();
        if (HasFatalFailure())
            return;
        // The tabs are taken by position below (gear, upgrades, packs), so both the count and the
        // order of the shop's tab array matter here.
        ASSERT_TRUE(m_Shop->tabs != nullptr && m_Shop->tabs->GetLength() == 3);
        m_Panel = m_Shop->panel;
        m_List = m_Shop->list;
        ASSERT_TRUE(IsLive(m_Panel) && IsLive(m_List) && IsLive(m_Shop->backButton));
        m_Gear = (*m_Shop->tabs)[0];
        m_Upgrades = (*m_Shop->tabs)[1];
        m_Packs = (*m_Shop->tabs)[2];
        // The game's packs tab opens at once; here it stands for a tab that asks first.
        m_Packs->showNotice = true;
        // The tests put their own groups on the gear tab and expect to see them when the shop
        // opens, which holds because this tab is the default one.
        EXPECT_EQ(m_Gear, m_Shop->defaultTab);
        // Calls logged during start-up are dropped, so that the first step or count in a test sees
        // its own events alone.
        StandInCallLog::Clear();
    }

    // Searches the loaded behaviours of one type by object name and returns the first match, or
    // null. Callers assert on the result, as the objects belong to the level and not to the test.
    template <class T> static T* FindBehaviourNamed(const char* name)
    {
        for (T* found : UIToolkitTools::CollectLoaded<T>())
            if (NameOf(found->get_gameObject()) == name)
                return found;
        return nullptr;
    }

    // The main menu's shop button pushes the shop.
    void OpenShop()
    {
        // The shop is opened by the level's own button and not by a direct push, so the button's
        // wiring is exercised too. Half a second lets the change of screens go through before the
        // current screen is compared.
        ZorvaEngine::Transform* main = dynamic_cast<MenuScreen*>(m_Manager->mainScreen)->get_transform();
        ZorvaEngine::Transform* button = ShopDescendant(main, "Shop Button");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetComponent<ScreenButton>(), nullptr);
        PressActivated(button);
        RunFor(0.5);
        ASSERT_EQ(m_Shop, Menu()->GetCurrentScreen()) << TopScreen();
    }

    // Base and current price start equal, so nothing is discounted. Both name keys are the plain
    // object name, which the panel prints in square brackets, as in "[Race Skis]". Ownership, rank
    // and prerequisite are left for the caller to set.
    Item* NewItem(const char* name, int32_t price, int32_t kind)
    {
        auto* item = NewBehaviour<Item>(name);
        item->NameKey = flowtext::Str(name);
        item->ShortNameKey = flowtext::Str(name);
        item->BasePrice = price;
        item->CurrentPrice = price;
        item->CurrencyKind = kind;
        return item;
    }

    // A group of the store that remembers its choice, the first item its default, chosen at once.
    ItemGroup* NewGroup(const char* id, std::vector<Item*> items)
    {
        // Refresh comes last because it works from the two fields before it: with no current
        // choice (-1) it falls back to the default at index 0. The first transcript step shows
        // this as "skis=Wood Skis", although the race skis are owned as well.
        ItemGroup* group = SetGroupItems(id, items);
        group->DefaultIndex = 0;
        group->Current = -1;
        group->Refresh();
        return group;
    }

    // The position in the list is the currency kind, and the numbers are balances to reach, not
    // amounts to add. A shorter list leaves the later kinds as they were.
    static void SetBalances(std::initializer_list<int32_t> balances)
    {
        int32_t kind = 0;
        for (int32_t balance : balances)
        {
            // The store takes a change and not a total, so the difference is added. With 200 coins
            // held and 600 wanted, 400 is added; with 10 gems and 0 wanted, the change is -10.
            GameStateStore::AddCurrency(kind, balance - GameStateStore::GetCurrency(kind));
            ++kind;
        }
    }

    // Prints the balance of each kind and not just the one a step spends, so a purchase that
    // touched a second currency would show up in the transcript.
    static std::string Balances()
    {
        std::string line = "balances";
        for (int32_t kind = 0; kind < Tumblecrest::kCurrencyKindCount; ++kind)
            line += " " + Tumblecrest::CurrencyKindName(static_cast<Tumblecrest::CurrencyKind>(kind)) + " " +
                    std::to_string(GameStateStore::GetCurrency(kind));
        return line;
    }

    // A group the store doesn't know and a group with nothing selected both print as "-".
    std::string Selections(std::initializer_list<const char*> ids)
    {
        std::string line = "selected";
        for (const char* id : ids)
        {
            ItemGroup* group = m_Store->FindGroup(id);
            line += std::string(" ") + id + "=" +
                    (group != nullptr && IsLive(group->Selected) ? NameOf(group->Selected) : std::string("-"));
        }
        return line;
    }

    // Puts the panel's visible state on one line: the shown item, the action caption, whether the
    // button takes clicks, the info text and the shortfall badge. The caption is printed even when
    // the button is off, since both are expected together, as in "Equipped | button off".
    std::string PanelLine()
    {
        ItemTile* entry = m_Panel->CurrentEntry();
        std::string line = "panel " + (IsLive(entry) ? NameOf(entry->GetItem()) : std::string("-"));
        line += " | " + ShopTextOf(m_Panel->actionLabel);
        line += std::string(" | button ") + (m_Panel->actionButton->get_isClickable() ? "on" : "off");
        // Off and hidden are separate states: a button can refuse clicks and still be seen. Both
        // words appear while the goal sequence runs, when the line reads "button off hidden".
        if (!m_Panel->actionButton->get_gameObject()->get_activeSelf())
            line += " hidden";
        // The info label is hidden by disabling its component, while the badge is hidden by
        // deactivating its object, so the two are read through different flags.
        line +=
            " | info " + (m_Panel->infoLabel->get_enabled() ? ShopTextOf(m_Panel->infoLabel) : std::string("hidden"));
        line += std::string(" | badge ") + (m_Panel->shortfallBadge->get_gameObject()->get_activeSelf() ? "on" : "off");
        return line;
    }

    // Names the open dialog's object as well as its texts, which tells the shortfall, prerequisite
    // and tab notice dialogs apart even if their wording changes.
    std::string OverlayLine()
    {
        MessageDialog* dialog = Menu()->GetOpenDialog();
        if (dialog == nullptr)
            return "overlay none";
        return "overlay " + NameOf(dialog->get_gameObject()) + ": " + ShopTextOf(dialog->titleLabel) + " / " +
               ShopTextOf(dialog->messageLabel) + " [" + ShopTextOf(dialog->firstCaption) + "|" +
               ShopTextOf(dialog->secondCaption) + "]";
    }

    // The shop's analytics events since the last step.
    static std::vector<std::string> ShopEvents()
    {
        // Keeps the log lines that start with "Analytics.Report Shop" and cuts the first word off,
        // so "Analytics.Report ShopEquip_Race Skis 1 1 Shop GameCurrency" becomes "ShopEquip_Race
        // Skis 1 1 Shop GameCurrency".
        std::vector<std::string> lines;
        for (const std::string& line : StandInCallLog::StartingWith("Analytics.Report Shop"))
            lines.push_back(line.substr(std::string("Analytics.Report ").size()));
        // Clears the whole log, not just the shop lines. A test that wants another kind of call
        // must read it before the next step is written.
        StandInCallLog::Clear();
        return lines;
    }

    // One step of the transcript: its title, then balances, selections, the panel, the overlay and the events.
    void Step(const std::string& title, std::initializer_list<const char*> groups)
    {
        // The centred row and the panel's item are read from different objects, so a panel that
        // lags behind the list shows as two different names. Row names carry their position
        // counted with the headers: "002 Race Skis" follows header 0 and row 1.
        auto* centring = m_List->GetComponent<ListCentering>();
        m_Transcript += "== " + title + "\n" + Balances() + "\n" + Selections(groups) + "\n" + "list centred " +
                        (IsLive(centring->GetCenteredObject()) ? NameOf(centring->GetCenteredObject()) : "-") + "\n" +
                        PanelLine() + "\n" + OverlayLine() + "\n";
        // Reading the events also empties the log, so an event belongs to the step that first
        // follows it. A step without events adds no line.
        for (const std::string& event : ShopEvents())
            m_Transcript += "event " + event + "\n";
    }

    // The row of the list that shows the item.
    ItemTile* RowOf(Item* item)
    {
        // Rows are matched by the item's identity, not its name. The list holds rows for the
        // groups of the open tab, so an item of another tab gives null.
        for (ItemTile* row : m_List->Rows())
            if (IsLive(row) && row->GetItem() == item)
                return row;
        return nullptr;
    }

    // A tap on the row centres the list on it; the panel shows it once the spring comes to rest.
    void CentreOn(Item* item)
    {
        // An ASSERT here ends this helper and not the test that called it; the test goes on and
        // its later checks fail too. Look at the first failure.
        ItemTile* row = RowOf(item);
        ASSERT_NE(row, nullptr) << NameOf(item);
        PressActivated(row);
        // Three seconds is ample time for the spring to come to rest. The current tile is compared
        // after that, because the panel follows the list once it has settled.
        RunFor(3.0);
        ASSERT_EQ(row, m_List->CurrentTile()) << NameOf(item);
    }

    // The action button's click (its toolkit callbacks).
    // The action button's click (its toolkit callbacks); a dialog it opens has come in after a second.
    void PressAction()
    {
        PressActivated(m_Panel->actionButton);
        RunFor(1.0);
    }

    // These pointers refer to objects of the level, found in SetUp. The fixture neither makes nor
    // destroys them.
    ShopItemPanel* m_Panel = nullptr;
    ShopItemList* m_List = nullptr;
    ShopTab* m_Gear = nullptr;
    ShopTab* m_Upgrades = nullptr;
    ShopTab* m_Packs = nullptr;
    // Grows by one block for each step and is compared as a whole at the end, so the order of the
    // steps counts as much as their content.
    std::string m_Transcript;
};

// ---- The scenario

TEST_F(ShopTest, AShopVisitOpensATabCentresRowsAndEquipsTakesOffBuysAndExplains)
{
    // Six currencies, two gear groups and the level's packs.
    SetBalances({1000, 10, 5, 3, 0, 2});
    // Prices are chosen against the balances above: 800 of 1000 coins leaves 200, 10 of 10 gems
    // leaves none, 3 stars against 2 is one short, and 6 keys against 5 is one short in a currency
    // that uses the badge.
    Item* wood = NewItem("Wood Skis", 0, 0);
    Item* race = NewItem("Race Skis", 300, 0);
    Item* gold = NewItem("Gold Skis", 800, 0);
    Item* plain = NewItem("Plain Board", 0, 0);
    Item* carbon = NewItem("Carbon Board", 10, 1);
    Item* star = NewItem("Star Board", 3, 5);
    Item* rocket = NewItem("Rocket Board", 6, 2);
    Item* jet = NewItem("Jet Board", 1, 3);
    // The jet board costs 1 ticket and 3 are held, so money can't be what stops it. The rocket
    // board it depends on stays unowned throughout, as a key is missing.
    jet->Prerequisite = rocket;
    race->SetOwned(true);
    // The order of the items fixes the row numbers in the transcript. The skis header is 0 and its
    // rows 1 to 3; the boards header is 4 and its rows 5 to 9, which makes the jet board "009".
    NewGroup("skis", {wood, race, gold});
    NewGroup("boards", {plain, carbon, star, rocket, jet});
    for (ItemGroup* group : {m_Store->FindGroup("skis"), m_Store->FindGroup("boards")})
        group->TitleKey =
            flowtext::Str(flowtext::Utf8(group->Id) == "skis" ? "SHOP_GROUP_CHARACTERS" : "SHOP_GROUP_THEMES");
    // The tab lists the groups named here, in this order. It is filled before the shop opens,
    // since the list is built from it then.
    m_Gear->slotIds =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 2);
    (*m_Gear->slotIds)[0] = flowtext::Str("skis");
    (*m_Gear->slotIds)[1] = flowtext::Str("boards");
    // The level's prize box gives 50 coins, so the reveal is the same on every run.
    auto* box = FindBehaviourNamed<MysteryContainer>("Mystery Box");
    ASSERT_NE(box, nullptr);
    auto* coins = NewBehaviour<CurrencyPackItem>("Box Coins");
    coins->currencyKind = 0;
    coins->amount = 50;
    auto* entry = NewBehaviour<MysteryItem>("Box Coins Entry");
    entry->reward = coins;
    // With a single entry of weight 1, any draw from the box must give these coins. That is what
    // lets the transcript state the balance after the reveal, 100 + 50 = 150.
    entry->baseWeight = 1;
    box->items = scripthost::NewArrayOf<MysteryItem*>(&scripthost::ClassOf<MysteryItem>(), 1);
    (*box->items)[0] = entry;
    box->SetQuantity(0);
    // Two goals of the tracker, and a goal-skip item for the first, listed on the packs tab.
    AchievementTracker* tracker = AchievementTracker::Live();
    ASSERT_NE(tracker, nullptr);
    ZorvaEngine::GameObject* goalPrefabs = NewObject("Goal Prefabs");
    // The holder is switched off before the goals are hung under it, so they serve as the
    // tracker's source objects without being active in the scene themselves.
    goalPrefabs->SetActive(false);
    std::vector<Achievement*> goals;
    for (const char* name : {"Goal Jump", "Goal Spin"})
    {
        // The second argument is the goal's text. It returns on the panel when the goal-skip item
        // is centred, as "[Goal Skip] Goal Jump text".
        goals.push_back(goaltest::NewGoal(name, std::string(name) + " text"));
        goals.back()->get_transform()->set_parent(goalPrefabs->get_transform());
    }
    tracker->ownGoals = scripthost::NewArrayOf<Achievement*>(&scripthost::ClassOf<Achievement>(), 2);
    (*tracker->ownGoals)[0] = goals[0];
    (*tracker->ownGoals)[1] = goals[1];
    // The goals are the test's own: no item brings any.
    for (int32_t g = 0; m_Store->Groups != nullptr && g < m_Store->Groups->GetLength(); ++g)
        for (int32_t i = 0; i < (*m_Store->Groups)[g]->Count(); ++i)
            if (Item* item = (*m_Store->Groups)[g]->At(i))
                item->News = nullptr;
    // The count goes back to zero before the rank is recomputed and the goals are rebuilt, so both
    // start from the same state. The later "slots 0/3" and "collected 1" are measured from this
    // zero.
    tracker->CollectedCount = 0;
    RankTracker::Instance->Recompute();
    tracker->RebuildGoals();
    // The names are gathered for the failure message alone, so that a wrong count also tells which
    // goals were picked.
    std::string active;
    for (Achievement* goal : tracker->ActiveGoals)
        active += NameOf(goal) + " ";
    ASSERT_EQ(2u, tracker->ActiveGoals.size()) << active;
    auto* skip = NewBehaviour<GoalSkipItem>("Goal Skip");
    skip->NameKey = flowtext::Str("Goal Skip");
    // Index 0 is Goal Jump, the first of the two goals. The price of 2 tickets out of 3 leaves 1,
    // so after one purchase the item can't be afforded again and the badge comes on.
    skip->goalIndex = 0;
    skip->BasePrice = 2;
    skip->CurrentPrice = 2;
    skip->CurrencyKind = 3;
    ItemGroup* skips = SetGroupItems("skips", {skip});
    // These items are used up and not worn, so the group has no default and remembers no choice.
    skips->DefaultIndex = -1;
    skips->RemembersChoice = false;
    skips->TitleKey = flowtext::Str("SHOP_GROUP_PACKS");
    m_Packs->slotIds =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 3);
    (*m_Packs->slotIds)[0] = flowtext::Str("consumables");
    (*m_Packs->slotIds)[1] = flowtext::Str("skips");
    (*m_Packs->slotIds)[2] = flowtext::Str("currency");
    // The same two groups are printed in each step, also on the packs tab, to show that buying
    // packs leaves the equipped skis and board alone.
    const std::initializer_list<const char*> gear = {"skis", "boards"};

    // The first visit opens the default tab on the row at position 2 (after the header and the first skis).
    OpenShop();
    // Three skis and five boards make eight rows. Headers are kept in a list of their own, though
    // the numbers in the row names count both.
    ASSERT_EQ(8u, m_List->Rows().size());
    ASSERT_EQ(2u, m_List->Headers().size());
    EXPECT_TRUE(m_Gear->IsSelected());
    EXPECT_FALSE(m_Upgrades->IsSelected());
    RunFor(3.0);
    // Opening centres the race skis while the wood skis stay selected: bringing a row to the
    // centre shows an item but doesn't equip it.
    Step("open", gear);

    // Centring on the default skis: equipped, the button off.
    CentreOn(wood);
    Step("centre on the default skis", gear);
    // The header of the boards centres their first row.
    PressActivated(m_List->Headers()[1]);
    RunFor(3.0);
    Step("tap the boards header", gear);

    // Equip the owned race skis, then take them off again.
    CentreOn(race);
    Step("centre on the race skis", gear);
    // The item is owned, so this press changes the selection and no balance. The caption turns
    // from "Equip" to "Take off".
    PressAction();
    Step("equip", gear);
    // The same button now undoes the choice, and the group returns to its default, the wood skis,
    // instead of having nothing selected.
    PressAction();
    Step("take off", gear);

    // Buy with enough, with exactly enough, and one short.
    CentreOn(gold);
    // A purchase also equips: the coins drop from 1000 to 200 and the gold skis become the
    // selected ones in the same step, with one purchase event.
    PressAction();
    Step("buy the gold skis for 800 of 1000 coins", gear);
    CentreOn(carbon);
    // The edge of the price check: 10 gems held against a price of 10 still buys, and the balance
    // ends at 0.
    PressAction();
    Step("buy the carbon board with exactly 10 gems", gear);
    CentreOn(star);
    // Stars are a currency without a badge, so the button stays on and the press opens a dialog.
    // It names the gap, 3 - 2 = 1 star, and a shortfall event is reported while the balances stay
    // put.
    PressAction();
    Step("one star short", gear);
    PressActivated(Menu()->GetOpenDialog()->firstButton);
    RunFor(0.5);
    Step("ok", gear);
    CentreOn(rocket);
    // No press here. Keys use the badge, so the button is already off and the info label gives way
    // to the badge.
    Step("rocket board: one key short", gear);

    // A missing prerequisite: the dialog's go action brings up the prerequisite.
    CentreOn(jet);
    PressAction();
    Step("jet board without the rocket board", gear);
    PressActivated(Menu()->GetOpenDialog()->firstButton);
    // The go action closes the dialog and sends the list from row 9 back to row 8, which needs the
    // spring's full time and not just the dialog's fade.
    RunFor(3.0);
    Step("go", gear);

    // The packs tab shows its notice first; confirming opens it.
    PressActivated(m_Packs);
    RunFor(1.0);
    Step("packs tab", gear);
    PressActivated(Menu()->GetOpenDialog()->firstButton);
    RunFor(3.0);
    // Opening the tab rebuilds the list and centres position 2 again, which is the mystery box
    // pack on this tab.
    EXPECT_TRUE(m_Packs->IsSelected());
    Step("open the packs", gear);

    // The prize pack, bought after a top-up of coins: the reveal plays and the shop is locked until it ends.
    SetBalances({600, 0, 5, 3, 0, 2});
    // Marks coins as topped up. The next coin purchase is then reported as ShopPurchaseAfterTopUp
    // and not as ShopPurchase, as the event line of the step shows.
    ZorvaEngine::PlayerPrefs::SetInt(flowtext::Str(ShopItemPanel::TopUpMarkerKey(0)), 1);
    auto* pack = FindBehaviourNamed<PrizePackItem>("Mystery Box Pack");
    ASSERT_NE(pack, nullptr);
    CentreOn(pack);
    PressAction();
    // Taken one second after the press, while the reveal is on screen. The alpha is cut to three
    // characters, so 0.500000 prints as "0.5". The same readings follow after the reveal with the
    // opposite values.
    m_Transcript += std::string("busy: tabs ") + (m_Gear->IsLocked() ? "locked" : "free") + ", back button " +
                    (ShopColliderOn(m_Shop->backButton) ? "on" : "off") + ", list alpha " +
                    std::to_string(m_List->scrollArea->GetComponent<Toolkit::UIPanel>()->GetAlpha()).substr(0, 3) +
                    ", reveal " + (m_Panel->prizeReveal->get_gameObject()->get_activeSelf() ? "on" : "off") + "\n";
    // The price is gone (600 to 100) but the prize isn't counted yet; the 50 coins appear in the
    // step after the reveal. The action button is off, so the pack can't be bought twice
    // meanwhile.
    Step("buy the mystery box", gear);
    PressBackKey();
    EXPECT_EQ(m_Shop, Menu()->GetCurrentScreen()) << "the back key is swallowed while busy";
    PrizeReveal* reveal = m_Panel->prizeReveal;
    RunFor(1.5);
    // Taps move the reveal along, with two seconds for the result of each. The loop stops as soon
    // as the reveal closes, and the cap of three makes a stuck reveal fail at the check below
    // instead of looping for ever.
    for (int tap = 0; tap < 3 && reveal->get_gameObject()->get_activeSelf(); ++tap)
    {
        reveal->OnActivated();
        RunFor(2.0);
    }
    EXPECT_FALSE(reveal->get_gameObject()->get_activeSelf());
    m_Transcript += std::string("after the reveal: tabs ") + (m_Gear->IsLocked() ? "locked" : "free") +
                    ", back button " + (ShopColliderOn(m_Shop->backButton) ? "on" : "off") + ", list alpha " +
                    std::to_string(m_List->scrollArea->GetComponent<Toolkit::UIPanel>()->GetAlpha()).substr(0, 3) +
                    "\n";
    Step("the reveal ended", gear);

    // The goal-skip item: its goal shows on the panel; the purchase completes the goal and the goal sequence
    // moves it into the rank bar while the shop is locked.
    CentreOn(skip);
    GoalProgressSequencer* sequence = m_Panel->goals;
    ASSERT_NE(sequence, nullptr);
    // Reads the sequence afresh on each call, so one helper describes it before, during and after
    // the purchase. It captures by reference and must not outlive the test body.
    const auto goalLine = [&]
    {
        std::string line = "goals";
        // Dead rows are skipped, so a goal whose row has been removed drops out of the line: "Goal
        // Jump Goal Spin" becomes "Goal Spin".
        for (GoalRow* row : sequence->goalList->rows)
            if (IsLive(row))
                line += " " + flowtext::Utf8(row->GetGoalName());
        line += std::string(" | list ") + (sequence->goalList->group->IsShown() ? "shown" : "hidden");
        line += std::string(" | bar ") + (sequence->barGroup->IsShown() ? "shown" : "hidden");
        // Counts the slots of the rank bar that are switched on, over the number of slots. One
        // completed goal moves it from 0/3 to 1/3.
        int filled = 0;
        for (StateToggle* slot : sequence->GetSlots())
            filled += IsLive(slot) && slot->GetState() ? 1 : 0;
        line += " | slots " + std::to_string(filled) + "/" + std::to_string(sequence->GetSlots().size());
        line += std::string(" | details ") + (m_Panel->detailsGroup->IsShown() ? "shown" : "hidden");
        line += std::string(" | phase ") + GoalProgressSequencer::PhaseName(sequence->GetPhase()) + "\n";
        return line;
    };
    m_Transcript += goalLine();
    Step("centre on the goal skip", gear);
    PressAction();
    // The first group hidden during goals stands for the tabs. A missing array prints as "hidden"
    // as well.
    m_Transcript +=
        std::string("busy: tabs ") + (m_Gear->IsLocked() ? "locked" : "free") + ", back button " +
        (ShopColliderOn(m_Shop->backButton) ? "on" : "off") + ", tabs group " +
        (m_Shop->tabs != nullptr && m_Panel->hiddenDuringGoals != nullptr && (*m_Panel->hiddenDuringGoals)[0]->IsShown()
             ? "shown"
             : "hidden") +
        "\n";
    m_Transcript += goalLine();
    // The tickets are already paid (3 - 2 = 1) while both goals are still listed and the phase is
    // Waiting: payment comes first, and the goal display catches up afterwards.
    Step("buy the goal skip", gear);
    // Steps frame by frame, so the state is read as soon as the wait ends. The limit of 100 frames
    // turns a sequence that doesn't finish into a failure at the next line.
    for (int i = 0; i < 100 && m_Panel->IsWaitingForGoals(); ++i)
        Frame();
    EXPECT_FALSE(m_Panel->IsWaitingForGoals());
    m_Transcript += std::string("after the goal sequence: tabs ") + (m_Gear->IsLocked() ? "locked" : "free") +
                    ", back button " + (ShopColliderOn(m_Shop->backButton) ? "on" : "off") + ", collected " +
                    std::to_string(tracker->CollectedCount) + "\n";
    m_Transcript += goalLine();
    // The button is visible again but still off, because 1 ticket doesn't cover the price of 2.
    // The lock has ended; the shortfall has not.
    Step("the goal sequence ended", gear);

    // The raw string begins right after its opening bracket and ends with a newline, as the steps
    // write it. A change to the wording or order in any of the line helpers has to be made here
    // too. On a mismatch the full transcript is printed for copying or comparing.
    EXPECT_EQ(m_Transcript, R"(== open
balances Coin 1000 Gem 10 Key 5 Ticket 3 Token 0 Star 2
selected skis=Wood Skis boards=Plain Board
list centred 002 Race Skis
panel Race Skis | Equip | button on | info [Race Skis] | badge off
overlay none
== centre on the default skis
balances Coin 1000 Gem 10 Key 5 Ticket 3 Token 0 Star 2
selected skis=Wood Skis boards=Plain Board
list centred 001 Wood Skis
panel Wood Skis | Equipped | button off | info [Wood Skis] | badge off
overlay none
== tap the boards header
balances Coin 1000 Gem 10 Key 5 Ticket 3 Token 0 Star 2
selected skis=Wood Skis boards=Plain Board
list centred 005 Plain Board
panel Plain Board | Equipped | button off | info [Plain Board] | badge off
overlay none
== centre on the race skis
balances Coin 1000 Gem 10 Key 5 Ticket 3 Token 0 Star 2
selected skis=Wood Skis boards=Plain Board
list centred 002 Race Skis
panel Race Skis | Equip | button on | info [Race Skis] | badge off
overlay none
== equip
balances Coin 1000 Gem 10 Key 5 Ticket 3 Token 0 Star 2
selected skis=Race Skis boards=Plain Board
list centred 002 Race Skis
panel Race Skis | Take off | button on | info [Race Skis] | badge off
overlay none
event ShopEquip_Race Skis 1 1 Shop GameCurrency
== take off
balances Coin 1000 Gem 10 Key 5 Ticket 3 Token 0 Star 2
selected skis=Wood Skis boards=Plain Board
list centred 002 Race Skis
panel Race Skis | Equip | button on | info [Race Skis] | badge off
overlay none
event ShopTakeOff_Race Skis 1 1 Shop GameCurrency
== buy the gold skis for 800 of 1000 coins
balances Coin 200 Gem 10 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Plain Board
list centred 003 Gold Skis
panel Gold Skis | Take off | button on | info [Gold Skis] | badge off
overlay none
event ShopPurchase_Gold Skis 2 1 Shop GameCurrency
== buy the carbon board with exactly 10 gems
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 006 Carbon Board
panel Carbon Board | Take off | button on | info [Carbon Board] | badge off
overlay none
event ShopPurchase_Carbon Board 3 1 Shop GameCurrency
== one star short
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 007 Star Board
panel Star Board | Buy | button on | info [Star Board] | badge off
overlay Shortfall Dialog Star: Not enough Stars / You need 1 more Star. [OK|]
event ShopShortfall_Star Board 3 1 Shop GameCurrency
== ok
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 007 Star Board
panel Star Board | Buy | button on | info [Star Board] | badge off
overlay none
== rocket board: one key short
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 008 Rocket Board
panel Rocket Board | Buy | button off | info hidden | badge on
overlay none
== jet board without the rocket board
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 009 Jet Board
panel Jet Board | Buy | button on | info Needs [Rocket Board] | badge off
overlay Prerequisite Dialog: [Jet Board] is locked / Get [Rocket Board] first to unlock [Jet Board]. [Go|Cancel]
== go
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 008 Rocket Board
panel Rocket Board | Buy | button off | info hidden | badge on
overlay none
== packs tab
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 008 Rocket Board
panel Rocket Board | Buy | button off | info hidden | badge on
overlay Shop Tab Notice: Packs / Packs are used up as you play. Open the packs? [Open|Not now]
== open the packs
balances Coin 200 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 002 Mystery Box Pack
panel Mystery Box Pack | Buy | button on | info Mystery Box | badge off
overlay none
busy: tabs locked, back button off, list alpha 0.5, reveal on
== buy the mystery box
balances Coin 100 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 002 Mystery Box Pack
panel Mystery Box Pack | Buy | button off | info Mystery Box | badge off
overlay none
event ShopPurchaseAfterTopUp_Mystery Box Pack 3 1 Shop GameCurrency
after the reveal: tabs free, back button on, list alpha 1.0
== the reveal ended
balances Coin 150 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 002 Mystery Box Pack
panel Mystery Box Pack | Buy | button on | info Mystery Box | badge off
overlay none
goals Goal Jump Goal Spin | list shown | bar shown | slots 0/3 | details hidden | phase Idle
== centre on the goal skip
balances Coin 150 Gem 0 Key 5 Ticket 3 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 004 Goal Skip
panel Goal Skip | Buy | button on | info [Goal Skip] Goal Jump text | badge off
overlay none
busy: tabs locked, back button off, tabs group hidden
goals Goal Jump Goal Spin | list shown | bar shown | slots 0/3 | details hidden | phase Waiting
== buy the goal skip
balances Coin 150 Gem 0 Key 5 Ticket 1 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 004 Goal Skip
panel Goal Skip | Buy | button off hidden | info hidden | badge on
overlay none
event ShopPurchase_Goal Skip 3 1 Shop GameCurrency
after the goal sequence: tabs free, back button on, collected 1
goals Goal Spin | list shown | bar shown | slots 1/3 | details hidden | phase Idle
== the goal sequence ended
balances Coin 150 Gem 0 Key 5 Ticket 1 Token 0 Star 2
selected skis=Gold Skis boards=Carbon Board
list centred 004 Goal Skip
panel Goal Skip | Buy | button off | info hidden | badge on
overlay none
)") << m_Transcript;
}

// ---- The panel's captions, buttons and badge

TEST_F(ShopTest, ThePanelShowsTheBadgeOnlyForCurrenciesOneToFourAndKeepsLockedItemsOff)
{
    // The balances put each case on a known side: 5 keys against 6 and 3 tickets against 4 give
    // the badge, while 1000 coins against 2000 and 2 stars against 9 leave the button on to
    // explain the shortfall.
    SetBalances({1000, 10, 5, 3, 0, 2});
    RankTracker* ranks = RankTracker::Instance;
    ASSERT_TRUE(IsLive(ranks) && ranks->GetStepCount() >= 3);
    // The cases rely on this rank: at 1 a requirement of 3 locks the item, and at least three
    // steps must exist for rank 3 to have a name to show.
    ASSERT_EQ(1, ranks->Level);
    struct Case
    {
        const char* name;
        int32_t price;
        int32_t kind;
        // Zero means no requirement at the starting rank. The locked cases cost 10 coins of the
        // 1000 held, so the rank alone locks them.
        int32_t requiredRank;
        const char* caption;
        bool button;
        const char* info; // nullptr: hidden
        bool badge;
    };
    const Case cases[] = {
        {"Key Board", 6, 2, 0, "Buy", false, nullptr, true},
        {"Ticket Board", 4, 3, 0, "Buy", false, nullptr, true},
        {"Coin Board", 2000, 0, 0, "Buy", true, "[Coin Board]", false},
        {"Star Board", 9, 5, 0, "Buy", true, "[Star Board]", false},
        {"Ranked Board", 10, 0, 3, "Locked", false, "Reach rank 3 (Slope Rider)", false},
        // A required rank without a rank record shows the locked caption without a rank name.
        {"Summit Board", 10, 0, 99, "Locked", false, "Reach rank 99 ()", false},
    };
    // Two ordinary items come first, the default and an owned one, so case i is found at items[i +
    // 2]. Adding another item in front would shift that offset.
    std::vector<Item*> items = {NewItem("Plain Board", 0, 0), NewItem("Owned Board", 50, 0)};
    items[1]->SetOwned(true);
    for (const Case& c : cases)
    {
        items.push_back(NewItem(c.name, c.price, c.kind));
        items.back()->RequiredRank = c.requiredRank;
    }
    ItemGroup* group = NewGroup("boards", items);
    m_Gear->slotIds =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*m_Gear->slotIds)[0] = flowtext::Str("boards");
    OpenShop();

    // Checks the panel as it stands, so ShowEntry must come just before. The trace adds the case's
    // name to a failure inside the helper. The info text is compared when one is expected;
    // otherwise the label just has to be disabled.
    const auto expect = [&](const char* what, const char* caption, bool button, const char* info, bool badge)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(caption, ShopTextOf(m_Panel->actionLabel));
        EXPECT_EQ(button, m_Panel->actionButton->get_isClickable());
        EXPECT_EQ(info != nullptr, m_Panel->infoLabel->get_enabled());
        if (info != nullptr)
        {
            EXPECT_EQ(info, ShopTextOf(m_Panel->infoLabel));
        }
        EXPECT_EQ(badge, m_Panel->shortfallBadge->get_gameObject()->get_activeSelf());
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // The entry is handed to the panel directly, without moving the list, so no spring has to
        // settle between the cases.
        m_Panel->ShowEntry(RowOf(items[i + 2]));
        expect(cases[i].name, cases[i].caption, cases[i].button, cases[i].info, cases[i].badge);
    }
    // The badge shows the icon of the lacking currency.
    m_Panel->ShowEntry(RowOf(items[2]));
    EXPECT_EQ(ItemTile::GetCurrencySpriteName(2),
              flowtext::Utf8((*m_Panel->shortfallBadge->currencySprites)[0]->spriteName));

    // A rank below 1 has no record either.
    const int32_t level = ranks->Level;
    // items[2 + 4] is the ranked board. With its requirement at 0 it would be open at rank 1, but
    // -2 is still below 0, so it locks, and the missing record gives an empty name in the
    // brackets.
    ranks->Level = -2;
    items[2 + 4]->RequiredRank = 0;
    m_Panel->ShowEntry(RowOf(items[2 + 4]));
    expect("rank below 1", "Locked", false, "Reach rank 0 ()", false);
    // The rank is put back so that the checks below run at the rank asserted at the start.
    ranks->Level = level;

    // The selected default shows equipped with the button off; another selected item take off with it on.
    m_Panel->ShowEntry(RowOf(items[0]));
    expect("selected default", "Equipped", false, "[Plain Board]", false);
    m_Panel->ShowEntry(RowOf(items[1]));
    expect("owned", "Equip", true, "[Owned Board]", false);
    // Index 1 is the owned board. The panel is shown the row again afterwards, so that the new
    // selection is what it reads.
    group->Select(1, false);
    m_Panel->ShowEntry(RowOf(items[1]));
    expect("selected other", "Take off", true, "[Owned Board]", false);
}

// Two items are enough to see the history at work: going from a to b leaves one entry. The first
// back key uses it up and stays in the shop, and the second finds nothing to return to and leaves.
TEST_F(ShopTest, TheBackKeyWalksTheShopsHistoryBeforeItLeavesAndAPresenterThatRefusesLeavesNoDialog)
{
    // With no coins at all, board B at 5 is out of reach, which the refused dialog below needs.
    SetBalances({0, 0, 0, 0, 0, 0});
    Item* a = NewItem("Board A", 0, 0);
    Item* b = NewItem("Board B", 5, 0);
    NewGroup("boards", {a, b});
    m_Gear->slotIds =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*m_Gear->slotIds)[0] = flowtext::Str("boards");
    // Selected before the shop is open, and the opening honours it. The usual first row, position
    // 2 after the header and a, would have been b.
    m_Shop->SelectItem(a, false);
    OpenShop();
    EXPECT_EQ(a, m_Panel->CurrentEntry()->GetItem());
    m_Shop->SelectItem(b, false);
    RunFor(3.0);
    EXPECT_EQ(b, m_Panel->CurrentEntry()->GetItem());
    EXPECT_EQ(1, m_Shop->HistoryCount());
    m_Shop->SelectItem(b, false);
    EXPECT_EQ(1, m_Shop->HistoryCount()) << "the current item is not pushed";

    // An unaffordable item through a presenter that refuses the dialog: no dialog object is left.
    const size_t dialogs = UIToolkitTools::CollectLoaded<MessageDialog>().size();
    // The presenter stands in for the menu's overlay, and false tells the panel that the dialog
    // wasn't taken. The panel has already made the dialog by then, so it has to remove it itself.
    m_Panel->OnAction([](MessageDialog*) { return false; });
    // One frame passes before the count is taken again, so an object marked for destruction has
    // time to go.
    Frame();
    EXPECT_EQ(dialogs, UIToolkitTools::CollectLoaded<MessageDialog>().size());
    EXPECT_EQ(nullptr, Menu()->GetOpenDialog());

    // The item changes back to a while the shop stays the current screen; that is the difference
    // between a step in the history and leaving.
    PressBackKey();
    RunFor(3.0);
    EXPECT_EQ(a, m_Panel->CurrentEntry()->GetItem());
    EXPECT_EQ(m_Shop, Menu()->GetCurrentScreen());
    PressBackKey();
    RunFor(1.0);
    EXPECT_NE(m_Shop, Menu()->GetCurrentScreen()) << TopScreen();
}

// ---- The tabs

TEST_F(ShopTest, ALockedTabShowsOnlyItsLockedLookInTheNormalColourAndIgnoresPresses)
{
    OpenShop();
    ShopTab* tab = m_Upgrades;
    // The looks the shop gives its tabs (a look it leaves out has nothing to show).
    const auto enabled = [](ZorvaEngine::Behaviour* look, bool expected)
    { return look == nullptr || look->get_enabled() == expected; };
    const auto colour = [](ZorvaEngine::Color32 c) { return ShopColourText(ZorvaEngine::Color(c)); };
    // The helper above accepts a look that isn't set, so these two are required to exist. Without
    // that the checks on them could pass with nothing to check.
    ASSERT_NE(tab->lockedLook, nullptr);
    ASSERT_NE(tab->selectedLook, nullptr);
    // Selected first and locked second, to show that the lock overrides the selection: the
    // selected look goes out and the tint returns to the normal colour, although the tab is still
    // marked as selected.
    tab->SetSelected(true);
    tab->SetLocked(true);
    EXPECT_TRUE(enabled(tab->selectedLook, false));
    EXPECT_TRUE(enabled(tab->normalLook, false));
    EXPECT_TRUE(enabled(tab->lockedLook, true));
    EXPECT_TRUE(enabled(tab->unlockedLook, false));
    EXPECT_EQ(colour(tab->normalColour), ShopColourText(tab->tint->GetColor()));
    // Deselected before the press, so that a press which got through would show, both in
    // IsSelected and in the shop's current tab.
    tab->SetSelected(false);
    PressActivated(tab);
    Frame();
    EXPECT_EQ(m_Gear, m_Shop->currentTab);
    EXPECT_FALSE(tab->IsSelected());

    // Unlocked and selected again: the selected look and the selected colour.
    tab->SetLocked(false);
    // Both flags are set back to the opposite of the locked case, and the looks and the tint
    // follow without a frame in between.
    tab->SetSelected(true);
    EXPECT_TRUE(enabled(tab->selectedLook, true));
    EXPECT_TRUE(enabled(tab->normalLook, false));
    EXPECT_TRUE(enabled(tab->lockedLook, false));
    EXPECT_TRUE(enabled(tab->unlockedLook, true));
    EXPECT_EQ(colour(tab->selectedColour), ShopColourText(tab->tint->GetColor()));
}

// Goes through the notice twice, confirming once by the button and once by the back key. On this
// dialog Escape counts as a yes, unlike on a plain screen, where it goes back.
TEST_F(ShopTest, TheNoticeTabAsksOnceAndItsConfirmSelectsTheTabAndStoresTheKey)
{
    OpenShop();
    for (const char* confirm : {"button", "Escape"})
    {
        SCOPED_TRACE(confirm);
        // The key stored by the first pass would suppress the notice in the second, so each pass
        // forgets it first.
        GameStateStore::DeleteKey(ShopTab::kNoticeSeenKey);
        // The first pass ends on the packs tab. Going back to the gear tab gives the second the
        // same starting point.
        PressActivated(m_Gear);
        RunFor(1.0);
        ASSERT_EQ(m_Gear, m_Shop->currentTab);
        // Cancelled: the tab stays unselected and the notice comes again.
        PressActivated(m_Packs);
        RunFor(1.0);
        ASSERT_NE(nullptr, Menu()->GetOpenDialog());
        EXPECT_EQ(ShopTab::kNoticeDialogName, NameOf(Menu()->GetOpenDialog()->get_gameObject()));
        PressActivated(Menu()->GetOpenDialog()->secondButton);
        RunFor(1.0);
        EXPECT_EQ(nullptr, Menu()->GetOpenDialog());
        EXPECT_FALSE(m_Packs->IsSelected());
        // Cancelling stores nothing, which is why the second press below brings the notice up
        // again.
        EXPECT_FALSE(GameStateStore::HasKey(ShopTab::kNoticeSeenKey));
        PressActivated(m_Packs);
        RunFor(1.0);
        ASSERT_NE(nullptr, Menu()->GetOpenDialog());
        if (std::string(confirm) == "button")
            PressActivated(Menu()->GetOpenDialog()->firstButton);
        else
            PressBackKey();
        RunFor(1.0);
        EXPECT_EQ(nullptr, Menu()->GetOpenDialog());
        EXPECT_TRUE(m_Packs->IsSelected());
        EXPECT_EQ(m_Packs, m_Shop->currentTab);
        EXPECT_EQ(1, GameStateStore::GetIntOrDefault(ShopTab::kNoticeSeenKey, 0));
        // Matters for the Escape pass: the dialog uses the key up, so the same press doesn't also
        // close the shop behind it.
        EXPECT_EQ(m_Shop, Menu()->GetCurrentScreen());
    }
    // Seen: a later press selects at once.
    PressActivated(m_Gear);
    RunFor(1.0);
    PressActivated(m_Packs);
    // One frame is enough here. The key left by the last pass makes the tab open directly, so
    // there is no dialog to wait for.
    Frame();
    EXPECT_EQ(nullptr, Menu()->GetOpenDialog());
    EXPECT_EQ(m_Packs, m_Shop->currentTab);
}

// ---- The navigation and run buttons

TEST_F(ShopTest, TheCloseAndPauseButtonsActByTheGameStateAndLeaveRunDefaultsToPlayingAgain)
{
    auto* runMenu = dynamic_cast<MenuScreen*>(m_Manager->runMenuScreen);
    ASSERT_NE(runMenu, nullptr);
    ZorvaEngine::Transform* resume = ShopDescendant(runMenu->get_transform(), "Resume Button");
    ZorvaEngine::Transform* again = ShopDescendant(runMenu->get_transform(), "Play Again Button");
    ZorvaEngine::Transform* hudPause =
        ShopDescendant(dynamic_cast<MenuScreen*>(m_Manager->hudScreen)->get_transform(), "Pause Button");
    ASSERT_TRUE(resume != nullptr && again != nullptr && hudPause != nullptr);
    ASSERT_NE(resume->GetComponent<BackButton>(), nullptr);
    // A leave button that nobody configured carries option 2, which is to play again. The fresh
    // object shows the default itself and not a value set in the level.
    EXPECT_EQ(2, NewBehaviour<LeaveRunButton>("Unconfigured Leave")->option);
    // Buttons on an object of their own, which stays active whichever screen shows.
    auto* close = NewBehaviour<CloseButton>("Close");
    auto* pause = NewBehaviour<PauseButton>("Pause");
    close->group = NewBehaviour<TransitionGroup>("Closed Group");
    TransitionGroup* group = close->group;
    // Shown at the outset, so that staying shown in the front end and being hidden during the run
    // are both real results.
    group->Show();

    // In the front end: close goes back one screen, pause does nothing.
    OpenShop();
    PressActivated(pause);
    RunFor(0.5);
    EXPECT_EQ(m_Shop, Menu()->GetCurrentScreen());
    PressActivated(close);
    RunFor(0.5);
    EXPECT_NE(m_Shop, Menu()->GetCurrentScreen());
    EXPECT_TRUE(group->IsShown());

    // Running: close hides its group and leaves the screen layer; the run's pause button pushes the run menu.
    StartRun();
    // The top screen is kept as text, and the later comparisons only need to see that the layer
    // returned to the same screen.
    const std::string running = TopScreen();
    PressActivated(close);
    Frame();
    // In a run the close button touches its group and not the screen stack; in the front end above
    // it was the other way round.
    EXPECT_FALSE(group->IsShown());
    EXPECT_EQ(running, TopScreen());
    PressActivated(hudPause);
    RunFor(0.5);
    EXPECT_EQ(runMenu, Menu()->GetCurrentScreen()) << TopScreen();
    // Paused: pause goes back; and close goes back too.
    m_Manager->SetPaused(true);
    // The same pause button that did nothing in the front end now takes the run menu off again.
    // The paused state is set by hand before the press and cleared after it, so the next part
    // starts from a running game.
    PressActivated(pause);
    RunFor(0.5);
    EXPECT_EQ(running, TopScreen());
    m_Manager->SetPaused(false);

    // Play again from the run menu: the run is left with option 2, reported as the run menu is current.
    PressActivated(hudPause);
    RunFor(0.5);
    ASSERT_EQ(runMenu, Menu()->GetCurrentScreen());
    // Emptied right before the press, so that the count of one below belongs to this press alone.
    StandInCallLog::Clear();
    PressActivated(again);
    // Read straight after the press with no frame between: the state and the restart flag are set
    // within the click itself.
    EXPECT_EQ(State::Leaving, m_Manager->state);
    EXPECT_TRUE(m_Manager->restartImmediately);
    EXPECT_EQ(1u,
              StandInCallLog::StartingWith(std::string("Analytics.Report ") + GameConstants::kRunRestartEvent).size());
}

// Selecting the item and pushing the screen are two separate effects of the link. The first part
// blocks the push to show that the selection happens regardless; the second lets both through.
TEST_F(ShopTest, TheShopLinkSelectsItsItemEvenWhenAnOverlayRefusesThePushAndTheSlotButtonListsOneGroup)
{
    ZorvaEngine::Transform* main = dynamic_cast<MenuScreen*>(m_Manager->mainScreen)->get_transform();
    auto* link = ShopDescendant(main, "Upgrade Link")->GetComponent<ShopLinkButton>();
    ASSERT_TRUE(link != nullptr && IsLive(link->item));
    // A dialog on the overlay refuses the push; the item is selected all the same.
    MessageDialog* dialog =
        HierarchyUtils::InstantiateAttached(Menu()->NoticeDialogPrefab(), Menu()->DialogRoot(), true);
    // With no second caption and no actions this is a plain notice, there just to occupy the
    // overlay.
    dialog->Setup(flowtext::Str("T"), flowtext::Str("M"), flowtext::Str("OK"), nullptr, nullptr, nullptr);
    ASSERT_TRUE(Menu()->PushOverlay(dialog));
    RunFor(1.0);
    PressActivated(link);
    RunFor(0.5);
    EXPECT_NE(m_Shop, Menu()->GetCurrentScreen());
    // The shop isn't on screen, yet its history has grown by one: the selection reached it
    // although the push was refused.
    EXPECT_EQ(1, m_Shop->HistoryCount());
    Menu()->PopOverlay();
    RunFor(1.0);
    PressActivated(link);
    RunFor(3.0);
    ASSERT_EQ(m_Shop, Menu()->GetCurrentScreen());
    EXPECT_EQ(link->item, m_Panel->CurrentEntry()->GetItem());
    // The linked item belongs to the upgrades, so the shop opens on that tab and not on its
    // default one.
    EXPECT_EQ(m_Upgrades, m_Shop->currentTab);

    auto* slotButton = NewBehaviour<ShopSlotButton>("Theme Slot Button");
    slotButton->shop = m_Shop;
    slotButton->slotId = flowtext::Str(GameConstants::kThemeGroupId);
    // Pressed while the shop is open. The list is then rebuilt from one group: as many rows as the
    // group has items, and no row from another group.
    PressActivated(slotButton);
    Frame();
    ItemGroup* themes = m_Store->FindGroup(GameConstants::kThemeGroupId);
    ASSERT_EQ(static_cast<size_t>(themes->Count()), m_List->Rows().size());
    for (ItemTile* row : m_List->Rows())
        EXPECT_EQ(themes, row->GetSlot());
}

// ---- List centring

class ListCentringTest : public ScreenTest::Started
{
  protected:
    // A scroll area with a 400 by 200 clip window and its rows at the local positions, under a centring.
    ListCentering* MakeList(std::initializer_list<Vector3> rows, Vector3 axisScale = Vector3(1.0f, 0.0f, 0.0f))
    {
        // Builds the area from nothing, with the window centred on the origin. A row's distance
        // from the centre is then simply its own position as long as the area hasn't moved, which
        // keeps the expected numbers easy to derive.
        ZorvaEngine::GameObject* object = NewObject("Centred Area");
        auto* panel = object->AddComponent<Toolkit::UIPanel>();
        panel->SetClipMode(Toolkit::UIPanel::ClipMode::HardEdge);
        panel->SetClipRect(ZorvaEngine::Vector4(0.0f, 0.0f, 400.0f, 200.0f));
        m_Area = object->AddComponent<Toolkit::UIScrollArea>();
        m_Area->axisScale = axisScale;
        ZorvaEngine::GameObject* list = UIToolkitTools::CreateChildObject(object);
        int index = 0;
        for (const Vector3& at : rows)
        {
            ZorvaEngine::GameObject* row = UIToolkitTools::CreateChildObject(list);
            // Rows are named by their index, which is also their child index, so "Row 2" and
            // Row(centring, 2) are the same object.
            row->set_name(flowtext::Str("Row " + std::to_string(index++)));
            row->get_transform()->set_localPosition(at);
            row->AddComponent<CenterOnClick>();
        }
        auto* centring = list->AddComponent<ListCentering>();
        // The callbacks write into the fixture, so a list must not run on after its test. They are
        // set before the first frame, so nothing reported from then on is missed.
        centring->onCentered = [this](ZorvaEngine::GameObject* g) { m_Centred.push_back(NameOf(g)); };
        centring->onFinished = [this](ZorvaEngine::GameObject*) { ++m_Finished; };
        Frame();
        return centring;
    }
    ZorvaEngine::GameObject* Row(ListCentering* centring, int index)
    {
        return centring->get_transform()->GetChild(index)->get_gameObject();
    }
    // The area moves and the rows keep their local positions, so the expected value is the row's
    // position with its sign turned: a row at -50 is centred with the area at +50.
    Vector3 AreaPosition() { return m_Area->get_transform()->get_localPosition(); }
    void Settle() { RunFor(3.0); }

    // Refers to the area of the latest MakeList call. A test that builds two lists reads the
    // second one's position from then on.
    Toolkit::UIScrollArea* m_Area = nullptr;
    // Gains a name when a different row becomes the centred one, while m_Finished counts springs
    // that came to rest. The two can differ, as recentring on the same row shows.
    std::vector<std::string> m_Centred;
    int m_Finished = 0;
};

TEST_F(ListCentringTest, OfTwoEquallyNearRowsTheEarlierWinsAndInactiveRowsAreNeverChosen)
{
    // Rows 0 and 1 are both 50 from the centre. Row 2, at 10, would win if it were active, so the
    // result shows the tie rule and the skipping of inactive rows together.
    ListCentering* centring = MakeList({Vector3(-50, 0, 0), Vector3(50, 0, 0), Vector3(10, 0, 0), Vector3(120, 0, 0)});
    Row(centring, 2)->SetActive(false);
    centring->Recenter(nullptr);
    // Checked before the spring has moved: the centred object changes at once, and the position
    // follows.
    EXPECT_EQ(Row(centring, 0), centring->GetCenteredObject());
    Settle();
    EXPECT_NEAR(50.0f, AreaPosition().x, 1e-3f);
    EXPECT_EQ(std::vector<std::string>{"Row 0"}, m_Centred);
    EXPECT_EQ(1, m_Finished);

    // Only inactive rows near the centre: the nearest active one.
    for (int i : {0, 1})
        Row(centring, i)->SetActive(false);
    // The area goes from 50 to -10. Row 3 now lies at 120 - 10 = 110, farther out than the three
    // inactive rows at -60, 40 and 0, and is still the one chosen.
    m_Area->MoveBy(Vector3(-60.0f, 0.0f, 0.0f));
    centring->Recenter(nullptr);
    EXPECT_EQ(Row(centring, 3), centring->GetCenteredObject());
    // No active row: nothing is centred and neither callback runs.
    Row(centring, 3)->SetActive(false);
    centring->Recenter(nullptr);
    EXPECT_EQ(nullptr, centring->GetCenteredObject());
    // Two names after three calls: finding no active row clears the centred object without
    // reporting it.
    EXPECT_EQ((std::vector<std::string>{"Row 0", "Row 3"}), m_Centred);
}

TEST_F(ListCentringTest, AHeaderRedirectCentresTheFirstItemOfItsSection)
{
    ListCentering* centring = MakeList({Vector3(0, 0, 0), Vector3(200, 0, 0), Vector3(400, 0, 0)});
    // Row 0 plays the header. It lies exactly at the centre and is the nearest row, but its target
    // sends the list on to row 1 at 200, hence the area at -200.
    Row(centring, 0)->GetComponent<CenterOnClick>()->target = Row(centring, 1)->get_transform();
    centring->Recenter(nullptr);
    EXPECT_EQ(Row(centring, 1), centring->GetCenteredObject());
    Settle();
    EXPECT_NEAR(-200.0f, AreaPosition().x, 1e-3f);
    // A click on the header goes the same way.
    m_Centred.clear();
    // Row 2 is centred first so that the header's click has somewhere to go. Row 1 was the centred
    // row already, and centring it again wouldn't be reported.
    PressActivated(Row(centring, 2)->get_transform());
    Settle();
    PressActivated(Row(centring, 0)->get_transform());
    Settle();
    EXPECT_EQ((std::vector<std::string>{"Row 2", "Row 1"}), m_Centred);
    EXPECT_NEAR(-200.0f, AreaPosition().x, 1e-3f);
}

TEST_F(ListCentringTest, AVerticalScaleOfZeroMovesTheSpringOnlyAlongX)
{
    // The row is off the centre on both axes, so a y that stays at exactly 0 comes from the axis
    // scale and not from the row's position.
    ListCentering* centring = MakeList({Vector3(100, 60, 0)});
    centring->Recenter(nullptr);
    Settle();
    EXPECT_NEAR(-100.0f, AreaPosition().x, 1e-3f);
    EXPECT_EQ(0.0f, AreaPosition().y);
    // Both axes free: the spring moves along both.
    ListCentering* both = MakeList({Vector3(100, 60, 0)}, Vector3(1.0f, 1.0f, 0.0f));
    both->Recenter(nullptr);
    Settle();
    EXPECT_NEAR(-100.0f, AreaPosition().x, 1e-3f);
    EXPECT_NEAR(-60.0f, AreaPosition().y, 1e-3f);
}

TEST_F(ListCentringTest, RecentringOnTheCentredRowStartsASpringWithoutOnCentered)
{
    ListCentering* centring = MakeList({Vector3(30, 0, 0), Vector3(300, 0, 0)});
    centring->Recenter(nullptr);
    Settle();
    ASSERT_EQ(1u, m_Centred.size());
    ASSERT_EQ(1, m_Finished);
    // Moves the settled area from -30 to -20. Row 0 is 10 off the centre and row 1 is 280 off, so
    // the nearest row is still the one already centred.
    m_Area->MoveBy(Vector3(10.0f, 0.0f, 0.0f));
    centring->Recenter(nullptr);
    auto* spring = m_Area->GetComponent<Toolkit::UIPanelSpring>();
    ASSERT_NE(spring, nullptr);
    // Asked before settling, while the spring still has 10 units to go.
    EXPECT_TRUE(spring->get_enabled());
    Settle();
    EXPECT_EQ(1u, m_Centred.size());
    // The second rest is counted although no new row was reported, so code waiting for the list to
    // stop should rely on onFinished and not on onCentered.
    EXPECT_EQ(2, m_Finished);
    EXPECT_NEAR(-30.0f, AreaPosition().x, 1e-3f);

    // Disabled: a click does nothing, a direct recentring still works.
    centring->set_enabled(false);
    PressActivated(Row(centring, 1)->get_transform());
    // Leaves time for a late effect, so that an unchanged centred row means the click was ignored
    // and not just slow.
    Settle();
    EXPECT_EQ(Row(centring, 0), centring->GetCenteredObject());
    // Disabling the component cuts off the rows' clicks; code that calls Recenter with a row still
    // gets its way, and at once.
    centring->Recenter(Row(centring, 1)->get_transform());
    EXPECT_EQ(Row(centring, 1), centring->GetCenteredObject());
}
