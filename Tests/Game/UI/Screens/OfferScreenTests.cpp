// Level 0's purchase offer screen and a prize screen, through the real player loop on the manual clock: a
// tapped tile's confirmation, its cancel and confirm, a refused confirmation, and the prize screen's back key.

#include "Game/Flow/HierarchyUtils.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Item.h"
#include "Game/UI/Screens/ContinueOfferScreen.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/ShopItemPanel.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flowtext::IsLive;
using flowtext::Str;
using Toolkit::UIToolkitTools;

namespace
{
// The fixture finds the purchase offer through level 0's continue screen and gives it one
// fabricated tile and item, so the tests do not depend on which goods the level sells. Tests that
// tap the tile set the coin balance first, since the outcome of a confirmation turns on it.
class OfferScreenTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // looked for here before the manager is dereferenced.
        if (HasFatalFailure())
            return;
        // Level 0's purchase offer (the continue offer's shop) with its own panel and offer groups.
        auto* continueOffer = dynamic_cast<ContinueOfferScreen*>(m_Manager->continueScreen);
        ASSERT_NE(continueOffer, nullptr);
        m_Offer = continueOffer->purchaseOfferScreen;
        ASSERT_TRUE(IsLive(m_Offer));
        ASSERT_TRUE(IsLive(m_Offer->panel) && IsLive(m_Offer->offerGroupA) && IsLive(m_Offer->offerGroupB));
        ASSERT_TRUE(m_Offer->offerGroupA->IsShown() && m_Offer->offerGroupB->IsShown());
        m_Item = NewBehaviour<Item>("Race Skis");
        m_Item->NameKey = Str("Race Skis");
        m_Item->BasePrice = 300;
        // The balances in the tests are chosen around this price: 1000 coins leave 700 after
        // buying, and 299 are one short.
        m_Item->CurrentPrice = 300;
        m_Item->CurrencyKind = 0;
        m_Tile = NewBehaviour<ScreenItemTile>("Offer Tile");
        m_Tile->SetOwner(m_Offer);
        m_Tile->item = m_Item;
    }

    bool GroupsShown() const { return m_Offer->offerGroupA->IsShown() && m_Offer->offerGroupB->IsShown(); }
    // This is not the negation of GroupsShown: with one group shown and the other hidden both
    // return false, so a half-switched pair fails either expectation.
    bool GroupsHidden() const { return !m_Offer->offerGroupA->IsShown() && !m_Offer->offerGroupB->IsShown(); }
    // The tile's tap, as the toolkit sends it; the dialog comes in.
    MessageDialog* Tap()
    {
        // The half second gives the dialog time to open. The result is null when none did, so
        // callers assert on it before use.
        m_Tile->OnActivated();
        RunFor(0.5);
        return Menu()->GetOpenDialog();
    }
    // AddCurrency takes a change, not a balance, so the current amount is subtracted first: with
    // 120 held and 1000 wanted it adds 880.
    static void SetCoins(int32_t coins) { GameStateStore::AddCurrency(0, coins - GameStateStore::GetCurrency(0)); }

    PurchaseOfferScreen* m_Offer = nullptr;
    Item* m_Item = nullptr;
    ScreenItemTile* m_Tile = nullptr;
};
} // namespace

TEST_F(OfferScreenTest, ATapThenCancelClosesTheDialogShowsBothGroupsAndTheNextPurchaseLeavesNoHandler)
{
    SetCoins(1000);
    MessageDialog* dialog = Tap();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), PurchaseOfferScreen::kDialogName);
    EXPECT_EQ(m_Offer->panel->CurrentEntry(), m_Tile);
    EXPECT_TRUE(GroupsHidden());
    EXPECT_TRUE(m_Offer->IsListeningForPurchase());
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix "300 " and leaves the rest of the text open.
    EXPECT_EQ(PurchaseOfferScreen::PriceText(m_Item).rfind("300 ", 0), 0u) << PurchaseOfferScreen::PriceText(m_Item);

    dialog->OnSecondButton();
    RunFor(0.5);
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
    EXPECT_TRUE(GroupsShown());
    EXPECT_FALSE(m_Item->IsOwned());

    // A second tap listens no twice; its confirmation buys and the purchase ends the listening.
    dialog = Tap();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(GroupsHidden());
    dialog->OnFirstButton();
    RunFor(0.5);
    EXPECT_TRUE(m_Item->IsOwned());
    // 1000 less one charge of 300. If the two taps had left two purchases behind, the balance
    // would be 400.
    EXPECT_EQ(GameStateStore::GetCurrency(0), 700);
    EXPECT_TRUE(GroupsShown());
    EXPECT_FALSE(m_Offer->IsListeningForPurchase());
    // The pointer is kept past the dialog's closing on purpose: IsLive tells whether the object
    // behind it still exists.
    EXPECT_FALSE(IsLive(dialog));

    // A later purchase on the panel no longer touches the offer's groups.
    m_Offer->offerGroupA->Hide();
    Item* other = NewBehaviour<Item>("Gold Skis");
    other->BasePrice = 100;
    other->CurrentPrice = 100;
    // The purchase goes straight through the panel, because another tap on the tile would make the
    // offer listen again. The remaining 700 coins cover the price of 100.
    m_Tile->item = other;
    m_Offer->panel->ShowEntry(m_Tile);
    m_Offer->panel->OnAction([](MessageDialog*) { return false; });
    EXPECT_TRUE(other->IsOwned());
    // Group A was hidden by hand as a marker. The earlier purchase brought the groups back, so a
    // handler still attached would show this one again.
    EXPECT_FALSE(m_Offer->offerGroupA->IsShown());
}

TEST_F(OfferScreenTest, AConfirmationOneCoinShortReplacesItselfWithTheShortfallAndKeepsListening)
{
    // One coin below the price, the nearest balance that still has to be refused.
    SetCoins(299);
    MessageDialog* dialog = Tap();
    ASSERT_NE(dialog, nullptr);
    dialog->OnFirstButton();
    RunFor(0.5);
    MessageDialog* shortfall = Menu()->GetOpenDialog();
    ASSERT_NE(shortfall, nullptr);
    // Both dialogs are of the same type, so the object's name is what tells the shortfall message
    // from the confirmation it replaced.
    EXPECT_NE(NameOf(shortfall->get_gameObject()), PurchaseOfferScreen::kDialogName);
    EXPECT_FALSE(m_Item->IsOwned());
    EXPECT_TRUE(GroupsHidden());
    // Only a completed purchase or a cancel has brought the groups back so far; here neither
    // happened, so they stay hidden and the offer goes on waiting.
    EXPECT_TRUE(m_Offer->IsListeningForPurchase());
}

TEST_F(OfferScreenTest, ARefusedConfirmationIsDestroyedAndLeavesTheGroupsShown)
{
    SetCoins(1000);
    // The overlay layer is busy bringing in another dialog.
    MessageDialog* other =
        HierarchyUtils::InstantiateAttached(Menu()->ConfirmDialogPrefab(), Menu()->DialogRoot(), true);
    ASSERT_NE(other, nullptr);
    other->Setup(Str("Busy"), nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Menu()->PushOverlay(other));
    // The tile is activated directly, with no frame run since the push. Tap would let half a
    // second pass, enough for the other dialog to finish coming in.
    m_Tile->OnActivated();
    Frame();
    EXPECT_TRUE(GroupsShown());
    int confirmations = 0;
    // All loaded dialogs are searched, not just the open one, because a refused confirmation left
    // behind would not be the open dialog. Matching by name keeps the busy dialog out of the
    // count.
    for (MessageDialog* each : UIToolkitTools::CollectLoaded<MessageDialog>())
        confirmations += NameOf(each->get_gameObject()) == PurchaseOfferScreen::kDialogName ? 1 : 0;
    EXPECT_EQ(confirmations, 0);
}

TEST_F(OfferScreenTest, ThePrizeScreensBackKeyClosesAnOpenContentsPopupAndOtherwiseDoesNothing)
{
    ZorvaEngine::GameObject* revealObject = NewObject("Reveal");
    // The object is switched off before the component is added, so the reveal is never on an
    // active object, as in level 0 before it is played.
    revealObject->SetActive(false);
    auto* reveal = revealObject->AddComponent<PrizeReveal>();
    reveal->contentsPopup = NewObject("Contents")->AddComponent<PrizeContentsPopup>();
    ZorvaEngine::GameObject* screenObject = NewObject("Prize Screen");
    auto* screen = screenObject->AddComponent<PrizeScreen>();
    screen->reveal = reveal;

    // The key returns true with the popup closed as well as open, so the result alone does not say
    // whether anything was closed.
    EXPECT_TRUE(screen->OnBackKey());
    EXPECT_FALSE(reveal->contentsPopup->IsShown());
    // Setting the flag directly puts the popup in its shown state without building a prize group
    // for it.
    reveal->contentsPopup->shown = true;
    EXPECT_TRUE(screen->OnBackKey());
    EXPECT_FALSE(reveal->contentsPopup->IsShown());
}
