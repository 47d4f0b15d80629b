// Level 0's continue offer after a lost run, through the real player loop on the manual clock: the countdown's
// ring and hands on real time, accepting with enough and one unit short (to the level's purchase offer on the
// currency slot, whose tiles offer their items, and back to the offer), declining, two taps, the back key,
// the timeout, and a screen without its slot or player.

#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/PlayerItems.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ItemStore.h"
#include "Game/UI/Screens/ContinueOfferScreen.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/NavigationButtons.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/ShopItemList.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using flowtext::IsLive;
using flowtext::Str;
using flowtext::Utf8;

namespace
{
// Each test begins in a running game. `LoseThePlayer` brings up the offer with the exact price in
// hand, the test then acts on the screen, and `RunEnded` tells from the recorded states whether
// the run was ended.
class ContinueOfferTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        // Level 0's continue offer is the manager's, with the level's purchase offer as its shop.
        m_Offer = dynamic_cast<ContinueOfferScreen*>(m_Manager->continueScreen);
        ASSERT_NE(m_Offer, nullptr);
        EXPECT_EQ(NameOf(m_Offer->get_gameObject()), "Continue Screen");
        m_Shop = m_Offer->purchaseOfferScreen;
        ASSERT_TRUE(IsLive(m_Shop));
        EXPECT_EQ(NameOf(m_Shop->get_gameObject()), "Purchase Offer Screen");
        // The helpers and tests use these widgets without further checks, so a missing one stops
        // the set-up here.
        ASSERT_TRUE(IsLive(m_Offer->priceLabel) && IsLive(m_Offer->timerFill) && IsLive(m_Offer->hand) &&
                    IsLive(m_Offer->fastHand) && IsLive(m_Shop->hintLabel));
        ItemGroup* slot = m_Store->FindGroup(std::string(GameConstants::kContinueGroupId));
        ASSERT_NE(slot, nullptr);
        m_Item = dynamic_cast<RespawnItem*>(slot->At(0));
        ASSERT_NE(m_Item, nullptr);
        StartRun();
    }

    // The store is changed through an add, so the difference is passed: with 30 held and 10 wanted
    // it adds -20.
    static void SetBalance(int32_t amount)
    {
        GameStateStore::AddCurrency(GameConstants::kContinueCurrencyKind,
                                    amount - GameStateStore::GetCurrency(GameConstants::kContinueCurrencyKind));
    }
    // The player is lost with enough currency for the continue: the manager brings in the offer.
    void LoseThePlayer()
    {
        // The price is refreshed before it is read, and the balance set to exactly that amount.
        // Paying then leaves 0, and one unit less is too little.
        m_Item->RefreshPrice();
        m_Price = m_Item->GetCost()->Amount;
        SetBalance(m_Price);
        m_Manager->OnPlayerDied(Player::current);
        Frame(0.05);
        // A failed assert returns only from this helper, so callers check `HasFatalFailure` before
        // going on.
        ASSERT_EQ(Menu()->GetCurrentScreen(), m_Offer) << TopScreen();
    }
    // A second and a half into the offer the player accepts one unit short, and the frames run.
    void AcceptOneUnitShort()
    {
        LoseThePlayer();
        if (HasFatalFailure())
            return;
        // The wait passes the first second, in which an accept would be ignored. The balance is
        // lowered only afterwards, so the offer itself came up with enough currency.
        RunFor(1.5, 0.25);
        SetBalance(m_Price - 1);
        m_Offer->OnAccept();
        RunFor(0.5, 0.05);
    }
    // The dial's state as one line. The tests compare the start of this text, so its field order
    // and decimals are part of what they expect.
    std::string Dial() const
    {
        char line[128];
        std::snprintf(line, sizeof(line), "t=%.2f armed=%d fill=%.3f hand=%.1f fast=%.1f", m_Offer->elapsed,
                      m_Offer->armed ? 1 : 0, m_Offer->timerFill->GetFillFraction(),
                      m_Offer->hand->get_transform()->get_localEulerAngles().z,
                      m_Offer->fastHand->get_transform()->get_localEulerAngles().z);
        return line;
    }
    // Searches all recorded states and not just the current one, so a run that ended and then
    // moved on still counts.
    bool RunEnded() const
    {
        for (int s : m_States)
            if (s == static_cast<int>(State::RunOver))
                return true;
        return false;
    }

    ContinueOfferScreen* m_Offer = nullptr;
    PurchaseOfferScreen* m_Shop = nullptr;
    RespawnItem* m_Item = nullptr;
    // Zero until `LoseThePlayer` reads the item's cost.
    int32_t m_Price = 0;
};
} // namespace

TEST_F(ContinueOfferTest, TheRingIsFullForASecondThenEmptiesInThreeAndAcceptingWithEnoughPaysAndGoesBack)
{
    LoseThePlayer();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(Utf8(m_Offer->priceLabel->GetText()).empty());
    std::vector<std::string> log;
    // A tap and an accept in the first second do nothing.
    m_Offer->OnTap();
    m_Offer->OnAccept();
    // Ten frames of 0.25 s follow the 0.05 s frame that brought up the offer, so the time ends at
    // 2.55 s, well inside the draining part.
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.25);
        log.push_back(Dial() + " real=" + std::to_string(ZorvaEngine::Time::get_realtimeSinceStartup()) +
                      " last=" + std::to_string(m_Offer->lastTime));
    }
    for (const std::string& line : log)
        std::printf("%s\n", line.c_str());
    EXPECT_EQ(m_Offer->taps, 0);
    EXPECT_TRUE(m_Offer->armed);
    EXPECT_NEAR(m_Offer->timerFill->GetFillFraction(), 1.0f - (m_Offer->elapsed - 1.0f) / 3.0f, 1e-3f);
    // At 2.55 s this is 1 - 1.55 / 3 = 0.483. The hand stands at 174 degrees, and the fast one at
    // 522, which reads back as 162.
    const float f = 1.0f - (m_Offer->elapsed - 1.0f) / 3.0f;
    EXPECT_NEAR(m_Offer->hand->get_transform()->get_localEulerAngles().z, 360.0f * f, 0.5f);
    EXPECT_NEAR(m_Offer->fastHand->get_transform()->get_localEulerAngles().z, std::fmod(1080.0f * f, 360.0f), 0.5f)
        << "1080 degrees read back modulo 360";
    // The log: full and still for the first second, then draining.
    EXPECT_EQ(log[0].rfind("t=0.30 armed=0 fill=1.000 hand=0.0 fast=0.0", 0), 0u) << log[0];
    // The fifth frame is at 0.05 + 5 * 0.25 = 1.30 s. The ring has drained 0.3 / 3 = 0.1, the hand
    // is at 0.9 * 360 = 324, and the fast hand at 972 - 720 = 252.
    EXPECT_EQ(log[4].rfind("t=1.30 armed=1 fill=0.900 hand=324.0 fast=252.0", 0), 0u) << log[4];

    m_Offer->OnAccept();
    RunFor(0.5, 0.05);
    EXPECT_EQ(GameStateStore::GetCurrency(GameConstants::kContinueCurrencyKind), 0);
    EXPECT_NE(Menu()->GetCurrentScreen(), m_Offer);
    EXPECT_FALSE(RunEnded());
    // The countdown stopped: nothing ends the run later.
    RunFor(5.0, 0.25);
    EXPECT_FALSE(RunEnded());
}

TEST_F(ContinueOfferTest, AcceptingOneUnitShortStopsTheCountdownAndOpensThePurchaseOfferWithItsHint)
{
    AcceptOneUnitShort();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Menu()->GetCurrentScreen(), m_Shop) << TopScreen();
    EXPECT_EQ(Utf8(m_Shop->hintLabel->GetText()), LanguageManager::Text(ContinueOfferScreen::kShopHintKey));
    // Nothing was taken: the player still has the one unit too few.
    EXPECT_EQ(GameStateStore::GetCurrency(GameConstants::kContinueCurrencyKind), m_Price - 1);
    RunFor(5.0, 0.25);
    EXPECT_FALSE(RunEnded()) << "the countdown stopped";
}

TEST_F(ContinueOfferTest, ThePurchaseOfferListsTheCurrencySlotsOfferingTilesAndGoingBackShowsAFreshOffer)
{
    AcceptOneUnitShort();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Menu()->GetCurrentScreen(), m_Shop) << TopScreen();
    ItemGroup* currency = m_Store->FindGroup(std::string(ContinueOfferScreen::kShopSlotId));
    ASSERT_NE(currency, nullptr);
    const std::vector<ItemTile*>& rows = m_Shop->list->Rows();
    // Equal counts here and the membership check below tie the rows to the slot's items. Their
    // order is left open.
    ASSERT_EQ(static_cast<int32_t>(rows.size()), currency->Count());
    for (ItemTile* row : rows)
    {
        EXPECT_NE(dynamic_cast<ScreenItemTile*>(row), nullptr) << "the offer's tiles report their taps";
        bool inSlot = false;
        for (int32_t i = 0; i < currency->Count(); ++i)
            inSlot = inSlot || currency->At(i) == row->GetItem();
        EXPECT_TRUE(inSlot);
    }

    // A tap offers the tile's item; cancelling shows both offer groups again.
    dynamic_cast<ScreenItemTile*>(rows.front())->OnActivated();
    RunFor(0.5, 0.05);
    MessageDialog* dialog = Menu()->GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(NameOf(dialog->get_gameObject()), PurchaseOfferScreen::kDialogName);
    // Both offer groups are hidden while the dialog is up, and must come back once it is
    // cancelled.
    EXPECT_FALSE(m_Shop->offerGroupA->IsShown() || m_Shop->offerGroupB->IsShown());
    dialog->OnSecondButton();
    RunFor(0.5, 0.05);
    EXPECT_EQ(Menu()->GetOpenDialog(), nullptr);
    EXPECT_TRUE(m_Shop->offerGroupA->IsShown() && m_Shop->offerGroupB->IsShown());

    // The back button brings the offer back, from the start of its grace time.
    auto* back = m_Shop->backButton->GetComponent<BackButton>();
    ASSERT_NE(back, nullptr);
    back->OnActivated();
    Frame(0.05);
    ASSERT_EQ(Menu()->GetCurrentScreen(), m_Offer) << TopScreen();
    // The first visit had reached 1.5 s and was armed. Unarmed and below the grace time again, the
    // offer has started over and did not resume.
    EXPECT_FALSE(m_Offer->armed);
    EXPECT_LT(m_Offer->elapsed, m_Offer->graceTime);
    EXPECT_FALSE(RunEnded());
    // Together with the frame above this gives about 4.55 s, just past the four-second countdown.
    RunFor(4.5, 0.25);
    EXPECT_TRUE(RunEnded()) << "the new countdown runs out";
}

TEST_F(ContinueOfferTest, DecliningTwoTapsTheBackKeyAndTheTimeoutEndTheRun)
{
    struct Case
    {
        const char* name;
        double wait;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"decline", 1.5, [this] { m_Offer->OnDecline(); }},
        {"two taps", 1.5,
         [this]
         {
             // The first tap alone must leave the run going, and only the second ends it. The wait
             // of 1.5 s has armed the offer, so both count.
             m_Offer->OnTap();
             EXPECT_FALSE(RunEnded());
             m_Offer->OnTap();
         }},
        {"back key in the grace time", 0.25,
         [this]
         {
             // The key is held for one frame and then released, so it does not reach the next
             // case. At 0.25 s the offer is not armed yet, so unlike a tap, the back key works
             // without waiting.
             GetInputManager().SetKeyState(27, true);
             Frame(0.05);
             GetInputManager().SetKeyState(27, false);
         }},
        {"timeout", 4.5, [] {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case uses the run started in `SetUp`. Each later one finds the run ended by
        // the case before, so it leaves that run and starts a new one.
        if (m_Manager->state != State::Playing)
        {
            m_Manager->LeaveRun(1);
            RunFor(0.5, 0.05);
            StartRun();
            if (HasFatalFailure())
                return;
        }
        // Cleared after the restart and before the loss, so a `RunOver` from the case before
        // cannot satisfy this one's check.
        m_States.clear();
        LoseThePlayer();
        if (HasFatalFailure())
            return;
        // For the timeout case the wait itself does the work: 0.05 + 4.5 = 4.55 s passes the four
        // seconds, and the empty action adds nothing.
        RunFor(c.wait, 0.25);
        c.act();
        Frame(0.05);
        EXPECT_TRUE(RunEnded());
    }
}

TEST_F(ContinueOfferTest, WithoutItsContinueItemOrThePlayerTheScreenLogsAndLeavesThemAlone)
{
    ItemGroup* slot = m_Store->FindGroup(std::string(GameConstants::kContinueGroupId));
    // The original array is kept and swapped for an empty one, and not emptied, so putting the
    // reference back restores the slot whole.
    auto* items = slot->Items;
    slot->Items = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), 0);
    // Called directly and not through the menu, so the offer looks for its item while the slot is
    // empty and must end up with a null one.
    m_Offer->OnShow();
    EXPECT_EQ(m_Offer->offerItem, nullptr);
    EXPECT_NE(ConsoleText().find("ContinueOfferScreen: no continue slot or continue item"), std::string::npos);
    RunFor(1.5, 0.25);
    m_Offer->OnAccept();
    slot->Items = items;

    Player* player = Player::current;
    // `Player::current` is shared by the whole game, so it is null only for the one call and is
    // put back before the checks.
    Player::current = nullptr;
    m_Offer->Decline();
    Player::current = player;
    EXPECT_NE(ConsoleText().find("ContinueOfferScreen: no player to end the run of"), std::string::npos);
    // Covers both halves: neither accepting without an item nor declining without a player may end
    // the run.
    EXPECT_FALSE(RunEnded());
}
