// The item tile's names, the count format, the currency counter's rate and steps, the prize contents' entry
// collection, the small in-run widgets and the run summary's count, on level 0 as built through the real
// player loop on the manual clock.

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/PrizeContentsPopup.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Game/UI/Screens/RunCoinsLabel.h"
#include "Game/UI/Screens/RunSummaryScreen.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/World/Consumables.h"
#include "Game/World/PrizeItems.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <string>
#include <vector>

// Digits are grouped from the right and the sign is not counted as one: -1200 gives "-1,200",
// while -35 stays without a comma. 999 is the largest value here that needs no separator, and
// 1234567 needs two.
TEST(CountFormatTest, GroupsOfThreeDigitsAreSeparatedByCommas)
{
    struct Case
    {
        int64_t value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{35, "35"}, Case{999, "999"}, Case{1200, "1,200"},
                          Case{1234567, "1,234,567"}, Case{-35, "-35"}, Case{-1200, "-1,200"}})
        EXPECT_EQ(c.text, widgets::FormatCount(c.value)) << c.value;
}

// Pip indexes start at 0 while the sprite names start at 1, so index 2 gives "Pip3" and index 5
// wraps round to "Pip1". A negative index does not wrap; it gives the empty pip.
TEST(ItemTileNamesTest, PipsCycleByFiveAndCurrencyIconsFallBackToCoins)
{
    EXPECT_EQ("Pip1", ItemTile::GetPipSpriteName(0));
    EXPECT_EQ("Pip3", ItemTile::GetPipSpriteName(2));
    EXPECT_EQ("Pip1", ItemTile::GetPipSpriteName(5));
    EXPECT_EQ(ItemTile::kEmptyPipSprite, ItemTile::GetPipSpriteName(-1));
    EXPECT_EQ("IconKey", ItemTile::GetCurrencySpriteName(2));
    // An empty name is a result of its own, distinct from the coin icon that values such as 9 and
    // -3 fall back to.
    EXPECT_EQ("", ItemTile::GetCurrencySpriteName(6));
    EXPECT_EQ("IconCoin", ItemTile::GetCurrencySpriteName(9));
    EXPECT_EQ("IconCoin", ItemTile::GetCurrencySpriteName(-3));
}

// The helpers build prize groups in memory, so each test decides the order, tier and picture of
// its entries and does not rely on the level's own prizes.
class PrizeAndSummaryTest : public ScreenTest::Started
{
  protected:
    // Takes pairs of prize and tier and keeps their order, which the collection test depends on.
    // Weights are all 1, as no test here draws a prize.
    MysteryContainer* Group(const char* name, const std::vector<std::pair<Item*, int32_t>>& prizes)
    {
        auto* group = NewBehaviour<MysteryContainer>(name);
        std::vector<MysteryItem*> items;
        for (const auto& [reward, tier] : prizes)
        {
            auto* item = NewBehaviour<MysteryItem>((NameOf(reward->get_gameObject()) + " Entry").c_str());
            item->reward = reward;
            item->tier = static_cast<PrizeTier>(tier);
            item->baseWeight = 1;
            items.push_back(item);
        }
        // The script array is created at its full length, so the entries are gathered in a vector
        // first and then copied in by index.
        group->items = scripthost::NewArrayOf<MysteryItem*>(&scripthost::ClassOf<MysteryItem>(),
                                                            static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*group->items)[static_cast<int32_t>(i)] = items[i];
        return group;
    }
    Item* Prize(const char* name, const char* picture)
    {
        auto* item = NewBehaviour<CurrencyPackItem>(name);
        item->IconName = flowtext::Str(picture);
        return item;
    }
    // Joins the names of the rewards, not of the entries, with single spaces: no entries give an
    // empty string, and the same reward listed twice gives "B B".
    static std::string Names(const std::vector<MysteryItem*>& entries)
    {
        std::string text;
        for (MysteryItem* entry : entries)
            text += (text.empty() ? "" : " ") + NameOf(entry->reward->get_gameObject());
        return text;
    }
};

TEST_F(PrizeAndSummaryTest, ContentsListSharedPicturesOnceAndBundlesInPlaceExpandedOnce)
{
    Item* a = Prize("A", "PicA");
    Item* a2 = Prize("A2", "PicA");
    Item* b = Prize("B", "PicB");
    // Two entries with one picture name: one row.
    EXPECT_EQ("A", Names(PrizeContentsPopup::CollectEntries(Group("Same", {{a, 0}, {a2, 0}}), 0)));
    // A bundle holding B, listed before a direct B: one row; the direct entry first: two.
    auto* bundle = NewBehaviour<PrizeBundleItem>("Bundle");
    bundle->prizes = Group("Nested", {{b, 1}});
    // Expanding the bundle lists B first, so the direct B after it finds its picture already taken
    // and is skipped.
    EXPECT_EQ("B", Names(PrizeContentsPopup::CollectEntries(Group("BundleFirst", {{bundle, 1}, {b, 1}}), 1)));
    // In this order the direct B is listed first, and the bundle's expansion adds its own B
    // without checking for the picture.
    EXPECT_EQ("B B", Names(PrizeContentsPopup::CollectEntries(Group("DirectFirst", {{b, 1}, {bundle, 1}}), 1)));
    // Other tiers are not listed.
    EXPECT_EQ("", Names(PrizeContentsPopup::CollectEntries(Group("OtherTier", {{b, 2}}), 1)));
    // A bundle whose nested group holds the bundle itself is expanded once.
    auto* loop = NewBehaviour<PrizeBundleItem>("Loop");
    loop->prizes = Group("Looped", {{a, 0}});
    (*loop->prizes->items)[0]->reward = a;
    MysteryContainer* outer = Group("Outer", {{loop, 0}});
    // The outer group needs the bundle to exist before it can hold it, so the cycle can be closed
    // only now, by pointing the bundle back at the group.
    loop->prizes = outer;
    // The walk goes from the outer group to the bundle and back to the same group, where the
    // bundle is not expanded again. No other prize is on that path, so the list is empty.
    EXPECT_EQ("", Names(PrizeContentsPopup::CollectEntries(outer, 0)));
}

TEST_F(PrizeAndSummaryTest, TheContentsPopUpPlacesSectionsByTierPositionAndRebuildsForANewPack)
{
    // The reveal is off until played: found under the interface root by name.
    ZorvaEngine::Transform* object = m_Menu->get_transform()->get_parent()->Find(flowtext::Str("Prize Reveal"));
    ASSERT_NE(object, nullptr);
    auto* reveal = object->get_gameObject()->GetComponent<PrizeReveal>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_FALSE(object->get_gameObject()->get_activeSelf());
    PrizeContentsPopup* popup = reveal->contentsPopup;
    ASSERT_NE(popup, nullptr);
    MysteryContainer* group = Group("Gap", {{Prize("Low", "PicLow"), 0}, {Prize("Top", "PicTop"), 2}});
    popup->Show(group);
    ASSERT_EQ(2u, popup->sections.size());
    const float spacing = popup->sectionSpacing;
    EXPECT_FLOAT_EQ(0.0f, popup->sections[0]->get_transform()->get_localPosition().y);
    // The second section holds tier 2 and stands at twice the spacing, leaving room for the absent
    // tier 1. Placing by list index would give one spacing.
    EXPECT_FLOAT_EQ(2.0f * spacing, popup->sections[1]->get_transform()->get_localPosition().y);
    // Each section checked this way is shifted left by half its own width, so the offset depends
    // on the section and not on a fixed margin.
    EXPECT_FLOAT_EQ(-popup->sections[1]->width / 2.0f, popup->sections[1]->get_transform()->get_localPosition().x);
    EXPECT_TRUE(popup->IsShown());
    // The pointer is saved before the next call replaces the list, so the old section can be
    // checked afterwards.
    auto* first = popup->sections[0];
    popup->Show(Group("Other", {{Prize("Mid", "PicMid"), 1}}));
    // The frame lets the removal of the old sections take effect before the saved pointer is
    // tested.
    Frame();
    EXPECT_FALSE(IsLive(first));
    ASSERT_EQ(1u, popup->sections.size());
    // A lone tier 1 section keeps its place one spacing up and does not drop to zero.
    EXPECT_FLOAT_EQ(spacing, popup->sections[0]->get_transform()->get_localPosition().y);
    popup->Hide();
    EXPECT_FALSE(popup->IsShown());
}

// Dividing a difference by its rate gives the seconds the count takes: 500 at 500 a second is 1 s,
// 6000 at 2000 is 3 s and 20000 at 4000 is 5 s. For -700 the rate is negative too, so the duration
// stays positive.
TEST_F(PrizeAndSummaryTest, TheCounterRateGrowsWithTheDifferenceAndEqualBoundsUseTheShortestDuration)
{
    auto* counter = NewBehaviour<CurrencyCounter>("Counter");
    // Seconds a count of each difference takes.
    EXPECT_FLOAT_EQ(1.0f, 500.0f / counter->ComputeRate(500.0f));
    EXPECT_FLOAT_EQ(3.0f, 6000.0f / counter->ComputeRate(6000.0f));
    EXPECT_FLOAT_EQ(5.0f, 20000.0f / counter->ComputeRate(20000.0f));
    EXPECT_FLOAT_EQ(1.0f, -700.0f / counter->ComputeRate(-700.0f));
    // Equal bounds leave a range of zero width between them. The difference of 6000, which took 3
    // s before, then takes 1 s.
    counter->highDifference = counter->lowDifference;
    EXPECT_FLOAT_EQ(1.0f, 6000.0f / counter->ComputeRate(6000.0f));
}

TEST_F(PrizeAndSummaryTest, AFedCounterCountsOnRealTimeAfterItsDelay)
{
    auto* counter = NewBehaviour<CurrencyCounter>("Fed Counter");
    // With this off, the values come from the SetValue calls below and not from the stored
    // balance.
    counter->followStore = false;
    // Passing true shows 170 at once, while passing false leaves 220 as a target to be counted
    // towards.
    counter->SetValue(170, true);
    counter->SetValue(220, false);
    counter->AddDelay(0.5f);
    EXPECT_TRUE(counter->HasPendingTarget());
    std::string shown;
    // Eighteen frames of 0.1 s make 1.8 s, which covers the delay of 0.5 s and the count of 1 s
    // with 0.3 s to spare.
    for (int i = 0; i < 18; ++i)
    {
        Frame(0.1);
        shown += std::to_string(counter->GetDisplayed()) + " ";
    }
    // Waits the delay (0.5 s), then counts 50 in 1 s of real time.
    EXPECT_EQ(220, counter->GetDisplayed()) << shown;
    EXPECT_FALSE(counter->IsCounting());
    // The first recorded value comes 0.1 s in, still within the delay, so it must be the starting
    // 170.
    EXPECT_EQ("170", shown.substr(0, 3)) << shown;
}

TEST_F(PrizeAndSummaryTest, TheRunSummaryCountReachesTheScoreAtASlowSpeed)
{
    // A step below one unit per frame still arrives: the progress is kept in a float.
    float counted = 0.0f;
    // The limit of 200 frames turns a count that stalls below 3 into a failed expectation instead
    // of an endless loop.
    for (int i = 0; i < 200 && counted < 3.0f; ++i)
    {
        Frame(0.1);
        counted = RunSummaryScreen::CountUp(counted, 3, 2.0f);
    }
    EXPECT_FLOAT_EQ(3.0f, counted);
    // Calling again at the target returns the target, so a screen that keeps updating after the
    // count has finished does not run past the score.
    EXPECT_FLOAT_EQ(3.0f, RunSummaryScreen::CountUp(3.0f, 3, 2.0f));
}
