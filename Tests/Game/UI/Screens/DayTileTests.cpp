// The collection screen's day tiles through the real player loop over level 0's daily reward and string
// table: the day label and the last day's suffix, the reward tile's markers and amount, the spinning tile's
// spin at any frame rate and its current-day pulse.

#include "Game/Flow/DailyReward.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
#include "Game/Tween/GoTweenCollections.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/DayTiles.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Builds day tiles by hand, runs them through Setup and engine frames, and reads back their texts,
// active flags, rotation, scale, colour and tweens. SetUp stores the live daily reward and makes
// the panel that the tile builders parent to, so those builders depend on it having finished.
// Tests either use the live reward's own array or put a new one in its place before calling Setup
// on a tile.
class DayTileTest : public ScreenTest::Started
{
  protected:
    void SetUp() override
    {
        // A fatal assertion in the base returns only from the base's own SetUp, so the check after
        // this call is what stops the rest from running.
        ScreenTest::Started::SetUp();
        if (HasFatalFailure())
            return;
        m_Reward = DailyReward::Live();
        ASSERT_NE(m_Reward, nullptr);
        // Tests pair GetReward() with day 1 and expect that tile to be current, which relies on
        // the index being 0 here.
        ASSERT_EQ(0, DailyReward::GetDayIndex());
        m_Panel = NewObject("Tiles");
        m_Panel->AddComponent<Toolkit::UIPanel>();
    }

    ZorvaEngine::GameObject* Child(ZorvaEngine::GameObject* parent, const char* name)
    {
        ZorvaEngine::GameObject* child = NewObject(name);
        child->get_transform()->set_parent(parent->get_transform());
        return child;
    }
    Toolkit::UITextWidget* Label(ZorvaEngine::GameObject* parent, const char* name)
    {
        return Child(parent, name)->AddComponent<Toolkit::UITextWidget>();
    }
    template <class T> T* Tile(const char* name)
    {
        ZorvaEngine::GameObject* object = Child(m_Panel, name);
        auto* tile = object->AddComponent<T>();
        tile->dayLabel = Label(object, "Day Label");
        return tile;
    }
    RewardDayTile* RewardTile()
    {
        auto* tile = Tile<RewardDayTile>("Reward Tile");
        ZorvaEngine::GameObject* object = tile->get_gameObject();
        tile->nextMarker = Child(object, "Next");
        tile->doneMarker = Child(object, "Done");
        // The amount label hangs below this group, so switching the group off hides the number
        // with it.
        tile->amountGroup = Child(object, "Amount");
        tile->amountLabel = Label(tile->amountGroup, "Amount Label");
        return tile;
    }
    SpinningDayTile* SpinningTile()
    {
        auto* tile = Tile<SpinningDayTile>("Spinning Tile");
        ZorvaEngine::GameObject* object = tile->get_gameObject();
        tile->nameLabel = Label(object, "Name");
        tile->spinner = Child(object, "Spinner")->get_transform();
        tile->pulseTarget = Child(object, "Pulse")->get_transform();
        tile->tint = Child(object, "Tint")->AddComponent<Toolkit::UISpriteWidget>();
        // The two speeds differ by a factor of four, so a measured turn shows which one the tile
        // is using.
        tile->spinSpeed = 90.0f;
        tile->currentSpinSpeed = 360.0f;
        return tile;
    }
    static std::string Text(Toolkit::UITextWidget* label) { return flowtext::Utf8(label->GetText()); }
    // The degrees (below a full turn) the spinner turns in `frames` frames at that rate.
    float Turn(SpinningDayTile* tile, int frames, int framesPerSecond)
    {
        const float before = tile->spinner->get_localEulerAngles().z;
        for (int i = 0; i < frames; ++i)
            Frame(1.0 / framesPerSecond);
        // The angle wraps at 360: going from 350 to 80 gives -270, and adding 360 restores the
        // real turn of 90. Whole turns are lost, so callers must measure less than one.
        float turned = tile->spinner->get_localEulerAngles().z - before;
        return turned < 0.0f ? turned + 360.0f : turned;
    }
    static size_t PulsesOn(ZorvaEngine::Transform* target)
    {
        return TweenRunner::FindTweensByTarget(target, true).size();
    }

    DailyReward* m_Reward = nullptr;
    ZorvaEngine::GameObject* m_Panel = nullptr;
};
} // namespace

TEST_F(DayTileTest, TheLastDayOfTheSequenceShowsItsLabelWithTheSuffix)
{
    auto* reward = NewBehaviour<ItemStandIn>("Reward");
    // Five entries make day 5 the last. They all hold the same reward, so the suffix can't come
    // from which reward is passed.
    m_Reward->rewards = scripthost::NewArrayOf<ItemStandIn*>(&scripthost::ClassOf<ItemStandIn>(), 5);
    for (int32_t i = 0; i < 5; ++i)
        (*m_Reward->rewards)[i] = reward;
    auto* tile = Tile<DayTile>("Tile");
    const char* const expected[] = {"Day 1", "Day 2", "Day 3", "Day 4", "Day 5!"};
    for (int32_t day = 1; day <= 5; ++day)
    {
        tile->Setup(reward, day, false, false);
        EXPECT_EQ(expected[day - 1], Text(tile->dayLabel));
    }
    // A set without a picture leaves the picture empty (no widget configured here either).
    EXPECT_EQ(nullptr, tile->GetLoadedPicture());
}

TEST_F(DayTileTest, TheRewardTileShowsACurrencyPacksAmountAndItsMarkersExactlyAsFlagged)
{
    auto* pack = NewBehaviour<CurrencyPackItemStandIn>("Pack");
    pack->amount = 250;
    auto* plain = NewBehaviour<ItemStandIn>("Plain");
    RewardDayTile* tile = RewardTile();
    tile->Setup(pack, 2, false, false);
    EXPECT_TRUE(tile->amountGroup->get_activeSelf());
    EXPECT_EQ("250", Text(tile->amountLabel));
    // Reusing the tile that has just shown the pack proves that Setup switches the amount off
    // again, not merely that it starts off.
    tile->Setup(plain, 2, false, false);
    EXPECT_FALSE(tile->amountGroup->get_activeSelf());
    struct Flags
    {
        bool isNext;
        bool isDone;
    };
    // Run in this order on one tile, the four pairs turn each marker both on and off, and include
    // both at once.
    for (Flags flags : {Flags{true, false}, Flags{false, true}, Flags{true, true}, Flags{false, false}})
    {
        tile->Setup(pack, 3, flags.isNext, flags.isDone);
        EXPECT_EQ(flags.isNext, tile->nextMarker->get_activeSelf());
        EXPECT_EQ(flags.isDone, tile->doneMarker->get_activeSelf());
        EXPECT_EQ("Day 3", Text(tile->dayLabel));
    }
}

TEST_F(DayTileTest, TheSpinnerTurnsAQuarterTurnPerSecondAtNinetyDegreesPerSecondAtAnyFrameRate)
{
    SpinningDayTile* tile = SpinningTile();
    // One frame passes before the first angle is read, so whatever the new tile does in it stays
    // out of the measurement. Setup has not been called yet, so the normal spin must work without
    // it.
    Frame();
    for (int rate : {30, 60})
    {
        SCOPED_TRACE(rate);
        // Both rates cover one second, 30 steps of 1/30 or 60 of 1/60. A fixed step per frame
        // would turn twice as far at 60.
        EXPECT_NEAR(90.0f, Turn(tile, rate, rate), 0.05f);
    }
    // On the current day at its own speed: 360 degrees per second, a quarter turn in a quarter second.
    tile->Setup(m_Reward->GetReward(), 1, true, false);
    EXPECT_TRUE(tile->isCurrent);
    EXPECT_NEAR(90.0f, Turn(tile, 15, 60), 0.05f);
}

TEST_F(DayTileTest, ACurrentTilePulsesEveryTwoSecondsAndANonCurrentSetupStopsThePulse)
{
    SpinningDayTile* tile = SpinningTile();
    ItemStandIn* today = m_Reward->GetReward();
    // The array counts from zero, so index 3 is the reward for day 4, the day passed with it
    // further down.
    ItemStandIn* other = (*m_Reward->rewards)[3];
    tile->Setup(today, 1, true, false);
    EXPECT_TRUE(tile->isCurrent);
    EXPECT_EQ(tile->nextColour.g, tile->tint->GetColor().g);
    EXPECT_EQ("Coins", Text(tile->nameLabel));
    EXPECT_EQ(1u, PulsesOn(tile->pulseTarget));
    // Sampled on 0.05 s frames over two cycles: the scale punches out by up to 0.1 in the first second of each
    // cycle and rests at one in the second.
    float largestInPulse[2] = {0.0f, 0.0f};
    float largestAtRest = 0.0f;
    // 80 frames of 0.05 s make 4 s, two full cycles of two seconds.
    for (int frame = 1; frame <= 80; ++frame)
    {
        Frame(0.05);
        // The absolute value counts a scale below one as well as above it.
        const float offset = std::fabs(tile->pulseTarget->get_localScale().x - 1.0f);
        const double t = frame * 0.05;
        // Frame 50 is t = 2.5, so 0.5 into its cycle, and counts for the second pulse. Frame 30 is
        // t = 1.5 and counts as rest.
        const double inCycle = std::fmod(t, 2.0);
        // Samples at the edges of each half are left out, such as frame 20 at exactly 1.0, where
        // rounding could put them on either side.
        if (inCycle > 1.05 && inCycle < 1.95)
            largestAtRest = std::max(largestAtRest, offset);
        else if (inCycle > 0.05 && inCycle < 0.95)
            largestInPulse[t < 2.0 ? 0 : 1] = std::max(largestInPulse[t < 2.0 ? 0 : 1], offset);
    }
    for (float largest : largestInPulse)
    {
        // Each cycle has its own maximum, so a pulse that ran once and never repeated would fail
        // here on the second.
        EXPECT_GT(largest, 0.02f);
        EXPECT_LE(largest, 0.1001f);
    }
    EXPECT_LT(largestAtRest, 1e-4f);
    // Set up for another day: no pulse, the normal tint, the normal spin.
    tile->Setup(other, 4, false, false);
    EXPECT_FALSE(tile->isCurrent);
    // No frame has run since Setup, so the pulse must be gone by the time that call returns.
    EXPECT_EQ(0u, PulsesOn(tile->pulseTarget));
    EXPECT_EQ(tile->normalColour.g, tile->tint->GetColor().g);
    // One second at the normal speed gives 90. At the current-day speed it would be a full turn,
    // which Turn reads as about zero.
    EXPECT_NEAR(90.0f, Turn(tile, 30, 30), 0.05f);
}

TEST_F(DayTileTest, ACurrentSetupStopsTheRunningPulseFirstAndATileThatGoesStopsItsPulse)
{
    SpinningDayTile* tile = SpinningTile();
    tile->Setup(m_Reward->GetReward(), 1, true, false);
    GoTweenChain* first = tile->pulse;
    ASSERT_NE(first, nullptr);
    // Half a second lands inside the first pulse, so the next Setup replaces a chain that is still
    // moving the scale.
    RunFor(0.5);
    tile->Setup(m_Reward->GetReward(), 1, true, false);
    EXPECT_EQ(GoTweenStatus::Destroyed, first->GetState());
    EXPECT_EQ(1u, PulsesOn(tile->pulseTarget));
    // The chain is fetched before the tile is destroyed, because afterwards the tile's field
    // should no longer be read.
    GoTweenChain* second = tile->pulse;
    ZorvaEngine::Object::Destroy(tile->get_gameObject());
    Frame();
    EXPECT_EQ(GoTweenStatus::Destroyed, second->GetState());
    const std::vector<AbstractGoTween*>& running = TweenRunner::GetTweens();
    // The state alone doesn't show that the runner let go of the chain, so its list is searched
    // for the pointer too.
    EXPECT_EQ(running.end(), std::find(running.begin(), running.end(), second));
}
