// The goal screen of level 0 through the real player loop: the goal list panel, the goal progress sequencer
// with its rank bar, the rank-up reward pop-up and the goals-complete pop-up; and the view range test through
// level 0's main camera.

#include "Game/Flow/RankTracker.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Item.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/RankUpPopup.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/World/MenuWidgets.h"
#include "Game/World/Terrain/ViewCheck.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Tests/Game/Flow/GoalTestSupport.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using flowtext::Str;
using flowtext::Utf8;
using Phase = GoalProgressSequencer::Phase;
using State = SlopeGameManager::State;

// Frames of an eighth of a second: the phase lengths are whole eighths, so the timer meets them exactly.
constexpr double kStep = 0.125;

// Colours are compared as text rounded to two decimals, so differences below that rounding don't
// fail a check and a failure prints both colours in readable form.
std::string Colour(ZorvaEngine::Color c)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f, %.2f)", c.r, c.g, c.b, c.a);
    return text;
}

// The precision goes through the `*` in the format, so Fixed(-60, 0) gives "-60" and Fixed(2.0)
// gives "2.000". A tiny negative value rounded to no decimals prints as "-0", which would not
// match a "@0" in an expected row text.
std::string Fixed(double value, int decimals = 3)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// The helpers build on each other in a set order. UseGoals stores the goal prefabs, Collected sets
// the count and rebuilds the active goals from them, CompleteGoal finishes one of those active
// goals, and ShowScreen pushes the screen, which starts the sequence. Watch then runs the frames
// and returns a text log that the tests compare or search.
class GoalScreenTest : public ScreenTest::Started
{
  protected:
    void SetUp() override
    {
        ScreenTest::Started::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lookups below would run on a level that did not start.
        if (HasFatalFailure())
            return;
        m_Tracker = AchievementTracker::Live();
        m_Ranks = RankTracker::Instance;
        m_Manager = SlopeGameManager::Live();
        ASSERT_NE(m_Tracker, nullptr);
        ASSERT_TRUE(IsLive(m_Ranks));
        ASSERT_NE(m_Manager, nullptr);
        m_List = dynamic_cast<GoalListPanel*>(m_Tracker->goalPanel);
        ASSERT_NE(m_List, nullptr) << "the tracker's goal panel is the goal screen's list";
        // The screen is looked for on the object directly above the list, so moving the list
        // deeper in the level's hierarchy makes the next assertion fail.
        m_Screen = m_List->get_transform()->get_parent()->GetComponent<GoalScreen>();
        ASSERT_NE(m_Screen, nullptr);
        m_Sequencer = m_Screen->sequencer;
        ASSERT_NE(m_Sequencer, nullptr);
        // The state decides which group the sequence finishes on and whether the back key leaves
        // the screen; Menu is the starting point that the tests change and put back.
        m_Manager->state = State::Menu;
        // The goals are the test's own: no item brings any.
        if (ItemStore* store = ItemStore::Live())
            for (int32_t g = 0; store->Groups != nullptr && g < store->Groups->GetLength(); ++g)
                for (int32_t i = 0; (*store->Groups)[g]->Items != nullptr && i < (*store->Groups)[g]->Count(); ++i)
                    if (Item* item = (*(*store->Groups)[g]->Items)[i])
                        item->News = nullptr;
        // A child of a switched-off object is inactive in the hierarchy whatever its own flag
        // says, so the prefabs parented here stay inactive while the tracker uses them as its
        // source.
        m_Prefabs = NewObject("Goal Prefabs");
        m_Prefabs->SetActive(false);
    }

    // The tracker's own goals become prefabs of these names (each done after one step), in this order.
    std::vector<CountingGoal*> UseGoals(std::initializer_list<const char*> names)
    {
        // The same goals are kept under two types: the tracker's array needs the base type, while
        // the caller gets the concrete one back to adjust a prefab before the rebuild, as the
        // badge test does with requiredRank.
        std::vector<CountingGoal*> prefabs;
        std::vector<Achievement*> goals;
        for (const char* name : names)
        {
            auto* goal = goaltest::NewGoal(name, std::string(name) + " text");
            goal->get_transform()->set_parent(m_Prefabs->get_transform());
            goals.push_back(goal);
            prefabs.push_back(goal);
        }
        // An empty name list gives an array of length 0 rather than null, which is how the test
        // without goals empties the tracker.
        m_Tracker->ownGoals = scripthost::NewArrayOf<Achievement*>(&scripthost::ClassOf<Achievement>(),
                                                                   static_cast<int32_t>(goals.size()));
        for (size_t i = 0; i < goals.size(); ++i)
            (*m_Tracker->ownGoals)[static_cast<int32_t>(i)] = goals[i];
        return prefabs;
    }
    // The collected count (and the rank that follows from it), then a rebuild of the goals.
    void Collected(int32_t count)
    {
        // The order matters: the rank is recomputed from the new count, and the goals are rebuilt
        // after both are in place. With a count of 2, the rank tracker holds level 1 and 2 points
        // in it.
        m_Tracker->CollectedCount = count;
        m_Ranks->Recompute();
        m_Tracker->RebuildGoals();
    }
    // Searches the tracker's active goals, not the prefabs, so it finds a goal after Collected has
    // rebuilt them. Destroyed entries are skipped, the first match wins, and an unknown name gives
    // null.
    Achievement* Active(const std::string& name)
    {
        for (Achievement* goal : m_Tracker->ActiveGoals)
            if (IsLive(goal) && Utf8(goal->get_name()) == name)
                return goal;
        return nullptr;
    }
    void CompleteGoal(const std::string& name)
    {
        Achievement* goal = Active(name);
        // A failed assertion here ends this helper but not the test that called it; the failure is
        // recorded and the test carries on with its next line.
        ASSERT_NE(goal, nullptr) << name;
        goal->Complete();
        ASSERT_TRUE(goal->IsDone()) << name;
    }
    void ShowScreen()
    {
        ASSERT_TRUE(m_Menu->Push(m_Screen));
        // This frame already counts towards the Waiting phase, which is why Watch starts its clock
        // from the phase time and not from zero.
        Frame(kStep);
    }
    // The rows in order, with their places (or without, while they may slide), switched-off rows marked.
    std::string Rows(bool places = true) const
    {
        // Gives texts such as "[Goal A@0 Goal B@-60 Goal C@-120]", the number being the row's
        // local y, and "[]" when there are no live rows.
        std::string out;
        for (GoalRow* row : m_List->rows)
        {
            if (!IsLive(row))
                continue;
            out += (out.empty() ? "" : " ") + Utf8(row->GetGoalName());
            if (places)
                out += "@" + Fixed(row->get_transform()->get_localPosition().y, 0);
            if (!row->get_gameObject()->get_activeSelf())
                out += "(off)";
        }
        return "[" + out + "]";
    }
    std::string Slots() const
    {
        std::string out;
        // A destroyed or missing slot prints as "_", the same as an empty one; two filled slots of
        // three give "[##_]".
        for (StateToggle* slot : m_Sequencer->GetSlots())
            out += IsLive(slot) && slot->GetState() ? "#" : "_";
        return "[" + out + "]";
    }
    std::string Groups() const
    {
        std::string out;
        // The names come out in the order of this table, not in the order in which the groups were
        // shown, so expected texts must follow it, as in "after-run complete-popup".
        const std::pair<const char*, TransitionGroup*> groups[] = {
            {"after-run", m_Sequencer->finishGroupAfterRun},
            {"title", m_Sequencer->finishGroupTitle},
            {"other", m_Sequencer->finishGroupOther},
            {"complete-popup", m_Sequencer->completePopup->group}};
        for (const auto& [name, group] : groups)
            if (group->IsShown())
                out += (out.empty() ? "" : " ") + std::string(name);
        return out.empty() ? "none" : out;
    }

    // Runs frames until the sequencer has finished (or the time is up), writing every change it sees; the
    // times count from Begin.
    std::string Watch(double seconds)
    {
        std::string log;
        // ShowScreen has run one frame by now, so in Waiting the clock starts at the time that
        // phase has reached. That makes the change to Flying read 2.000 in the log and not 1.875.
        // In another phase the clock starts at zero.
        double t = m_Sequencer->GetPhase() == Phase::Waiting ? m_Sequencer->GetPhaseTime() : 0.0;
        Phase phase = m_Sequencer->GetPhase();
        float phaseTime = m_Sequencer->GetPhaseTime();
        // These first readings are the baseline and are not written to the log. What already shows
        // before the first frame has to be checked by the test itself, as the first test does with
        // Slots and Rows.
        std::string slots = Slots(), rows = Rows(false), groups = Groups();
        RewardCard* card = m_Sequencer->rankUpPopup->card;
        std::string caption = Utf8(card->captionLabel->text), amount = Utf8(card->amountLabel->text);
        bool cardOn = card->get_gameObject()->get_activeInHierarchy();
        int32_t coins = GameStateStore::GetCurrency(0);
        // Running tweens are counted per row transform. A transform that first appears during the
        // watch gets a count of 0 from the map, so its first tween is reported as a slide.
        std::map<ZorvaEngine::Transform*, size_t> tweens;
        for (GoalRow* row : m_List->rows)
            tweens[row->get_transform()] = TweenRunner::FindTweensByTarget(row->get_transform(), false).size();
        // Captures the clock by reference, so each line is stamped with the time of the frame
        // being examined.
        auto line = [&](const std::string& text) { log += Fixed(t) + " " + text + "\n"; };
        // The end is fixed before the first frame, and the small margin keeps a rounding error
        // from adding a frame: 10 seconds are at most 80 frames.
        for (const double end = t + seconds; t < end - 1e-9;)
        {
            Frame(kStep);
            t += kStep;
            // The time the phase had reached in the frame that left it.
            if (m_Sequencer->GetPhase() != phase)
            {
                // The time in brackets of the old phase is last frame's reading plus this frame's
                // step: Waiting last read 1.875, and 1.875 + 0.125 gives "after 2.000". The new
                // phase's own timer can't be used, as it has started over. If two changes fall
                // into one frame, they are written as one line from the first phase to the last.
                line(std::string(GoalProgressSequencer::PhaseName(phase)) + " -> " +
                     GoalProgressSequencer::PhaseName(m_Sequencer->GetPhase()) + " after " + Fixed(phaseTime + kStep));
                phase = m_Sequencer->GetPhase();
            }
            // Read after the comparison above, so that the next frame finds the time this phase
            // had reached before it.
            phaseTime = m_Sequencer->GetPhaseTime();
            // The order of these checks fixes the order of lines with the same time: phase, slots,
            // rows, slides, card, caption, amount, coins, groups. Moving one changes the expected
            // logs.
            if (Slots() != slots)
                line("slots " + (slots = Slots()));
            // Read without places, since a sliding row would otherwise add a line in nearly every
            // frame.
            if (Rows(false) != rows)
                line("rows " + (rows = Rows(false)));
            for (GoalRow* row : m_List->rows)
            {
                ZorvaEngine::Transform* transform = row->get_transform();
                const size_t now = TweenRunner::FindTweensByTarget(transform, false).size();
                // More tweens than a frame ago means that a slide has begun; a fall to none means
                // that it has ended, and the place is written then. One tween replaced by another
                // within a frame leaves the count unchanged and writes nothing.
                if (now > tweens[transform])
                    line("slide " + Utf8(row->GetGoalName()));
                else if (now == 0 && tweens[transform] > 0)
                    line("settled " + Utf8(row->GetGoalName()) + " at " + Fixed(transform->get_localPosition().y, 1));
                tweens[transform] = now;
            }
            // The flag is flipped inside the condition, so the line names the new state.
            if (card->get_gameObject()->get_activeInHierarchy() != cardOn)
                line((cardOn = !cardOn) ? "card shown" : "card hidden");
            if (Utf8(card->captionLabel->text) != caption)
                line("caption \"" + (caption = Utf8(card->captionLabel->text)) + "\"" +
                     (IsLive(card->currentIcon) ? " icon " + Utf8(card->currentIcon->get_name()) : ""));
            // The remembered text is left alone while the amount row is off. A text that changed
            // in the meantime is therefore written once the row comes on.
            if (card->amountRow->get_activeSelf() && Utf8(card->amountLabel->text) != amount)
                line("amount " + (amount = Utf8(card->amountLabel->text)));
            // Read from the stored balance and not from the card, so the log can show that the
            // coins arrive after the count on the label has ended.
            if (GameStateStore::GetCurrency(0) != coins)
                line("coins " + std::to_string(coins = GameStateStore::GetCurrency(0)));
            if (Groups() != groups)
                line("groups " + (groups = Groups()));
            // The leave check comes last, so changes made in the finishing frame, such as the
            // group that appears, are still in the log.
            if (phase == Phase::Finished)
                break;
        }
        return log;
    }

    // These pointers are looked up again for each test, as gtest builds a fresh fixture object for
    // every one. The fixture deletes none of them.
    AchievementTracker* m_Tracker = nullptr;
    RankTracker* m_Ranks = nullptr;
    SlopeGameManager* m_Manager = nullptr;
    GoalListPanel* m_List = nullptr;
    GoalScreen* m_Screen = nullptr;
    GoalProgressSequencer* m_Sequencer = nullptr;
    ZorvaEngine::GameObject* m_Prefabs = nullptr;
};

// The numbers are chosen so that two completed goals straddle a rank. The first rank needs 3 and
// holds 2, so Goal A fills the last slot and brings rank 2, and Goal B becomes the first of the
// five points in the new bar.
TEST_F(GoalScreenTest, APrintedSequenceFillsTheBarRanksUpCarriesOnIntoTheNewBarAndFinishesOnTheStatesGroup)
{
    // Six goals leave enough open ones to fill the three rows again after A and B have gone: the
    // log ends with C, D and E.
    UseGoals({"Goal A", "Goal B", "Goal C", "Goal D", "Goal E", "Goal F"});
    Collected(2);
    ASSERT_EQ(1, m_Ranks->Level);
    ASSERT_EQ(2, m_Ranks->PointsInLevel);
    CompleteGoal("Goal A");
    CompleteGoal("Goal B");
    // Adding the difference brings the balance to exactly 1000 whatever it was before, so the
    // amounts in the log are fixed.
    GameStateStore::AddCurrency(0, 1000 - GameStateStore::GetCurrency(0));
    ShowScreen();
    EXPECT_EQ(Phase::Waiting, m_Sequencer->GetPhase());
    EXPECT_EQ("[##_]", Slots()) << "two of the first rank's three goals are counted";
    EXPECT_EQ("[Goal A@0 Goal B@-60 Goal C@-120]", Rows());

    // The limit is a generous bound; the sequence finishes at 11.250 and Watch returns then.
    std::string log = Watch(30.0);
    // 2 collected plus 2 completed make 4; the first rank takes 3 of them, which leaves level 2
    // with 1 point.
    EXPECT_EQ(2, m_Ranks->Level);
    EXPECT_EQ(1, m_Ranks->PointsInLevel);
    EXPECT_EQ(4, m_Tracker->CollectedCount);
    EXPECT_EQ(1100, GameStateStore::GetCurrency(0)) << "the second rank's 100 coins, once";

    // Finished: the back key goes back to the start screen.
    PressBackKey();
    Frame(kStep);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Menu->startScreen);
    EXPECT_EQ(Phase::Idle, m_Sequencer->GetPhase());

    // After a run, and in another state, the sequence finishes on the other groups.
    for (State state : {State::RunOver, State::Leaving})
    {
        // Set before the screen is pushed, so the whole sequence runs in this state. No completed
        // goals are left by now, so Waiting goes straight to Finished after its two seconds,
        // without a flight or a rank-up.
        m_Manager->state = state;
        log += "-- state " + std::to_string(static_cast<int>(state)) + "\n";
        ShowScreen();
        log += Watch(10.0);
        m_Manager->state = State::Menu;
        ASSERT_TRUE(m_Menu->Back());
        Frame(kStep);
    }
    // In the first part, 100 coins are counted over one second in eighths: 1000 + 12.5 is shown as
    // 1,013, and the eighth step shows 1,100 at 7.375. The balance follows one frame later, at
    // 7.500. The card hides two seconds after that, and the sequencer moves on in the next frame.
    // The five empty slots at 9.625 are the second rank's bar.
    EXPECT_EQ(log, R"(2.000 Waiting -> Flying after 2.000
2.500 Flying -> Filled after 0.500
2.500 slots [###]
2.500 rows [Goal B Goal C]
2.500 slide Goal B
2.500 slide Goal C
3.000 Filled -> RankingUp after 0.500
3.000 rows [Goal B(off) Goal C(off)]
3.375 settled Goal B at 0.0
3.375 settled Goal C at -60.0
4.500 card shown
4.500 caption "Rank up!" icon Item Display(Clone)
6.000 caption "+100 coins" icon Item Display(Clone)
6.500 amount 1,013
6.625 amount 1,025
6.750 amount 1,038
6.875 amount 1,050
7.000 amount 1,063
7.125 amount 1,075
7.250 amount 1,088
7.375 amount 1,100
7.500 coins 1100
9.500 card hidden
9.625 RankingUp -> Flying after 6.625
9.625 slots [_____]
9.625 rows [Goal B Goal C]
10.125 Flying -> Filled after 0.500
10.125 slots [#____]
10.125 rows [Goal C]
10.125 slide Goal C
10.625 Filled -> Settling after 0.500
11.000 settled Goal C at 0.0
11.250 Settling -> Finished after 0.625
11.250 rows [Goal C Goal D Goal E]
11.250 groups title
-- state 5
2.000 Waiting -> Finished after 2.000
2.000 groups after-run
-- state 6
2.000 Waiting -> Finished after 2.000
2.000 groups other
)");
}

TEST_F(GoalScreenTest, AGoalShowsItsNewBadgeOnlyInItsFirstRowAndItsTextTakesTheLockedOrCompleteColour)
{
    std::vector<CountingGoal*> prefabs = UseGoals({"Goal A", "Goal B", "Goal C"});
    // Set on the prefab before Collected, so that the rebuild works from it. With nothing
    // collected the rank is below 3, which leaves Goal C locked.
    prefabs[2]->requiredRank = 3;
    Collected(0);
    CompleteGoal("Goal B");
    m_List->tintComplete = false;
    ShowScreen();
    ASSERT_EQ("[Goal A@0 Goal B@-60 Goal C@-120]", Rows());
    // The prefab's label gives the untinted colour to compare with, so the test does not depend on
    // a fixed colour value.
    const ZorvaEngine::Color plain = m_List->rowPrefab->label->GetColor();
    struct Row
    {
        bool badge;
        bool marker;
        bool locked;
    };
    // In row order: Goal A is open and new, Goal B is complete and so has the marker but no badge
    // even on its first showing, and Goal C is new and locked.
    const Row first[] = {{true, false, false}, {false, true, false}, {true, false, true}};
    for (size_t i = 0; i < 3; ++i)
    {
        GoalRow* row = m_List->rows[i];
        SCOPED_TRACE(Utf8(row->GetGoalName()));
        EXPECT_EQ(first[i].badge, row->newBadge->get_gameObject()->get_activeSelf());
        EXPECT_EQ(first[i].marker, row->completeMarker->get_gameObject()->get_activeSelf());
        EXPECT_EQ(Colour(first[i].locked ? m_List->lockedColour : plain), Colour(row->label->GetColor()))
            << "a complete goal keeps its colour while tintComplete is off";
        EXPECT_EQ(Utf8(row->GetGoal()->GetDescription()), Utf8(row->label->text));
        EXPECT_FALSE(row->rowBehaviour->get_enabled());
    }
    // Goals A and C are still not done, so their badges can disappear here just because an earlier
    // row has shown them.
    m_List->Rebuild();
    Frame(kStep);
    ASSERT_EQ(3u, m_List->rows.size());
    for (GoalRow* row : m_List->rows)
        EXPECT_FALSE(row->newBadge->get_gameObject()->get_activeSelf()) << "seen once: " << Utf8(row->GetGoalName());
    m_List->tintComplete = true;
    // The flag is set while the rows already exist, so they are refreshed in place to take up the
    // colour.
    m_List->RefreshRows();
    EXPECT_EQ(Colour(m_List->completeColour), Colour(m_List->rows[1]->label->GetColor()));
    // The index counts from zero, so 2 is the third row, and the other two must be off.
    m_List->Highlight(2);
    // Each conditional needs its parentheses, as + binds tighter than ?:, and the leading
    // std::string makes the + join text.
    EXPECT_EQ("FFT", std::string(m_List->rows[0]->highlight->GetState() ? "T" : "F") +
                         (m_List->rows[1]->highlight->GetState() ? "T" : "F") +
                         (m_List->rows[2]->highlight->GetState() ? "T" : "F"));
}

// No goal is completed, so the sequence has nothing to count and goes from Waiting to Finished;
// the test can then vary the state alone.
TEST_F(GoalScreenTest, TheScreenHoldsTheBackKeyWhileTheSequenceRunsAndAfterARunAndGoesBackOnceFinished)
{
    UseGoals({"Goal A", "Goal B", "Goal C"});
    Collected(0);
    ShowScreen();
    PressBackKey();
    Frame(kStep);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Screen) << "swallowed while waiting";
    EXPECT_EQ(Phase::Waiting, m_Sequencer->GetPhase());
    Watch(10.0);
    ASSERT_EQ(Phase::Finished, m_Sequencer->GetPhase());
    // Changed after the sequence has finished in Menu, so it is the state at the moment of the key
    // press that holds the screen, not the state in which the sequence ran.
    m_Manager->state = State::RunOver;
    PressBackKey();
    Frame(kStep);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Screen) << "swallowed after a run";
    m_Manager->state = State::Menu;
    PressBackKey();
    Frame(kStep);
    EXPECT_EQ(m_Menu->GetCurrentScreen(), m_Menu->startScreen) << "finished: back";
    // Leaving the screen also resets the sequencer, so a later showing starts from Waiting again.
    EXPECT_EQ(Phase::Idle, m_Sequencer->GetPhase());
}

// The same finish is run in both states, as closing the pop-up leads on to the results after a run
// but leaves the goal screen showing in the menu state.
TEST_F(GoalScreenTest, WithNoGoalsLeftTheCompletePopupShowsAndClosingItAfterARunPushesTheResults)
{
    UseGoals({});
    Collected(0);
    ASSERT_TRUE(m_Tracker->ActiveGoals.empty());
    auto* results = dynamic_cast<MenuScreen*>(m_Manager->resultScreen);
    ASSERT_NE(results, nullptr);
    for (State state : {State::RunOver, State::Menu})
    {
        SCOPED_TRACE(static_cast<int>(state));
        m_Manager->state = state;
        ShowScreen();
        Watch(10.0);
        ASSERT_EQ(Phase::Finished, m_Sequencer->GetPhase());
        EXPECT_EQ(state == State::RunOver ? "after-run complete-popup" : "title complete-popup", Groups());
        EXPECT_TRUE(m_List->emptyMessage->get_activeSelf());
        EXPECT_TRUE(m_Sequencer->completePopup->extraGroup->IsShown());
        m_Sequencer->completePopup->Close();
        // Half a second lets the closing play out before the pop-up's group and the current screen
        // are checked.
        RunFor(0.5, kStep);
        EXPECT_FALSE(m_Sequencer->completePopup->group->IsShown());
        EXPECT_EQ(ScreenName(m_Menu->GetCurrentScreen()),
                  ScreenName(state == State::RunOver ? results : static_cast<MenuScreen*>(m_Screen)));
        m_Manager->state = State::Menu;
        // After a run the results lie on top of the goal screen, in the menu state they don't.
        // Going back to the start screen by name clears either case, so both rounds begin alike.
        ASSERT_TRUE(m_Menu->BackTo(m_Menu->startScreen));
        Frame(kStep);
    }
}

TEST_F(GoalScreenTest, TheBarBuildsOnlyTheSlotsThatHaveAPlaceAndABarWithoutAnEmptySlotCountsAsFull)
{
    UseGoals({"Goal A", "Goal B", "Goal C"});
    Collected(0);
    // The length is checked first, so a tracker without ranks gives 0 and a plain failure rather
    // than a read past the array's end.
    ASSERT_EQ(3, m_Ranks->steps->GetLength() > 0 ? (*m_Ranks->steps)[0]->pointsNeeded : 0);
    // The bar for n goals sits at index n - 1, so three goals use index 2. The level's own bar is
    // kept here and put back before the screen is shown.
    GoalSlotBar* three = (*m_Sequencer->barPrefabs)[2];
    ASSERT_NE(three, nullptr);

    // No bar prefab for three goals: no slots, the bar's group hidden, a warning.
    (*m_Sequencer->barPrefabs)[2] = nullptr;
    // Called directly, with no screen shown, so that just the building of the bar is tested.
    m_Sequencer->BuildSlots();
    EXPECT_TRUE(m_Sequencer->GetSlots().empty());
    EXPECT_FALSE(m_Sequencer->barGroup->IsShown());
    EXPECT_TRUE(ConsoleHas("no bar prefab for 3 goals")) << ConsoleText();

    // A bar of two anchors for three goals: two slots and a warning.
    GoalSlotBar* two = NewBehaviour<GoalSlotBar>("Short Bar");
    two->anchors = scripthost::NewArrayOf<ZorvaEngine::Transform*>(&scripthost::ClassOf<ZorvaEngine::Transform>(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        ZorvaEngine::GameObject* anchor = NewObject("Anchor");
        anchor->get_transform()->set_parent(two->get_transform());
        (*two->anchors)[i] = anchor->get_transform();
    }
    (*m_Sequencer->barPrefabs)[2] = two;
    m_Sequencer->BuildSlots();
    // The bar is cut to the anchors it has and still shows, unlike the case with no prefab at all.
    // The warning counts slots from one: index 2, the first without an anchor, is slot 3.
    EXPECT_EQ(2u, m_Sequencer->GetSlots().size());
    EXPECT_TRUE(m_Sequencer->barGroup->IsShown());
    EXPECT_TRUE(ConsoleHas("has no anchor for slot 3")) << ConsoleText();
    (*m_Sequencer->barPrefabs)[2] = three;

    // Every slot filled and a completed goal: the bar is full, the rank stays, the sequence settles and
    // finishes instead of waiting in Waiting for a slot.
    CompleteGoal("Goal A");
    // Written directly and not through Collected, which would recompute the rank from the count.
    // This gives a full bar at level 1 that still has a completed goal to count.
    m_Ranks->PointsInLevel = 3;
    ShowScreen();
    EXPECT_EQ("[###]", Slots());
    const std::string log = Watch(10.0);
    EXPECT_EQ(Phase::Finished, m_Sequencer->GetPhase()) << log;
    // The direct change to Settling shows that neither a flight nor a rank-up was tried, and the
    // level below confirms it.
    EXPECT_NE(log.find("Waiting -> Settling"), std::string::npos) << log;
    EXPECT_EQ(1, m_Ranks->Level);
}

TEST_F(GoalScreenTest, TheIntroPlaysItsClipAfterTheDelayOnlyWhenTheAnimationsObjectIsActive)
{
    UseGoals({"Goal A"});
    Collected(0);
    for (bool active : {true, false})
    {
        SCOPED_TRACE(active);
        ZorvaEngine::GameObject* object = NewObject("Intro");
        auto* animation = dynamic_cast<ZorvaEngine::Animation*>(object->AddComponent(Str("Animation")));
        ASSERT_NE(animation, nullptr);
        ZorvaEngine::AnimationClip* clip = ZorvaEngine::AnimationClip::Create();
        // The clip is named and added under the one name that IsPlaying is asked for below, so the
        // answer refers to this clip.
        clip->set_name(Str(GoalProgressSequencer::kIntroClipName));
        animation->AddClip(clip, Str(GoalProgressSequencer::kIntroClipName));
        // The flag is set before the screen is shown, so it already holds when the delay runs out.
        object->SetActive(active);
        m_Sequencer->introAnimation = animation;
        ShowScreen();
        // With the frame run by ShowScreen this makes 0.125 + 0.75 = 0.875 seconds, still within
        // the delay. The next 0.25 take it to 1.125, past the delay.
        RunFor(0.75, kStep);
        EXPECT_FALSE(animation->IsPlaying(Str(GoalProgressSequencer::kIntroClipName)));
        RunFor(0.25, kStep);
        // The object is on in both rounds when the question is asked, so a false answer means that
        // the clip was not started, not merely that its object is off.
        object->SetActive(true);
        EXPECT_EQ(active, animation->IsPlaying(Str(GoalProgressSequencer::kIntroClipName)));
        ASSERT_TRUE(m_Menu->Back());
        Frame(kStep);
    }
}

// Drives the pop-up directly, without the sequencer's rank-up phase, on a goal screen whose own
// sequence is over and so does not interfere.
class RankUpPopupTest : public GoalScreenTest
{
  protected:
    // The goal screen shows (its sequence finished on one open goal): the pop-up is switched on.
    void SetUp() override
    {
        GoalScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        UseGoals({"Goal A"});
        Collected(0);
        ShowScreen();
        // No goal is completed, so this run ends without a rank-up and leaves the pop-up unused
        // for the test.
        Watch(10.0);
        ASSERT_EQ(Phase::Finished, m_Sequencer->GetPhase());
    }
    RankUpPopup* Popup() const { return m_Sequencer->rankUpPopup; }
    // Presents the rewards of the rank, writing the card's changes and the coins until the pop-up finishes.
    std::string Present(int32_t rank, double stopAfter = 60.0)
    {
        // The level is written directly and the entries are then built from it, so any rank can be
        // presented without collecting the goals for it.
        m_Ranks->Level = rank;
        EXPECT_TRUE(Popup()->BuildRewards());
        std::string log;
        RewardCard* card = Popup()->card;
        // Starts empty, unlike in Watch, so a text already on the label is written in the first
        // frame too.
        std::string caption, amount;
        bool cardOn = card->get_gameObject()->get_activeInHierarchy();
        Popup()->Show();
        // Read after the entries are built and shown, so coins credited by those calls are part of
        // the baseline and only later credits are logged.
        int32_t coins = GameStateStore::GetCurrency(0);
        // The clock names the end of each frame, starting at 0.125. A limit of 4.0 runs 32 frames,
        // the last of them stamped 4.000, unless the pop-up finishes earlier.
        for (double t = kStep; t < stopAfter + 1e-9 && !Popup()->IsFinished(); t += kStep)
        {
            Frame(kStep);
            auto line = [&](const std::string& text) { log += Fixed(t) + " " + text + "\n"; };
            if (card->get_gameObject()->get_activeInHierarchy() != cardOn)
                line((cardOn = !cardOn) ? "card shown" : "card hidden");
            if (Utf8(card->captionLabel->text) != caption)
                line("caption \"" + (caption = Utf8(card->captionLabel->text)) + "\" body " +
                     Fixed(card->body->get_localPosition().y, 1) + " caption x " +
                     Fixed(card->captionLabel->get_transform()->get_localPosition().x, 1));
            if (card->amountRow->get_activeSelf() && Utf8(card->amountLabel->text) != amount)
                line("amount " + (amount = Utf8(card->amountLabel->text)));
            if (GameStateStore::GetCurrency(0) != coins)
                line("coins " + std::to_string(coins = GameStateStore::GetCurrency(0)));
            if (Popup()->IsFinished())
                line("finished");
        }
        return log;
    }
};

// The label rounds up: the first step is 1031.25 and reads 1,032, the fifth is 1156.25 and reads
// 1,157. The full 1,250 stands for one frame before the balance follows.
TEST_F(RankUpPopupTest, ThePopupPresentsTheBadgeAndCountsTheRanksCoinsUpBeforeCreditingThemOnce)
{
    GameStateStore::AddCurrency(0, 1000 - GameStateStore::GetCurrency(0));
    // The badge after 0.5 + 1.0 s, the coins a further 1.5 s on; the count over one second from the first
    // frame's 1000 + 250 x 0.125, the balance only after it; the pop-up hides 2 s later.
    EXPECT_EQ(Present(3), R"(1.500 card shown
1.500 caption "Rank up!" body 0.0 caption x 2.5
3.000 caption "+250 coins" body -3.0 caption x 2.5
3.500 amount 1,032
3.625 amount 1,063
3.750 amount 1,094
3.875 amount 1,125
4.000 amount 1,157
4.125 amount 1,188
4.250 amount 1,219
4.375 amount 1,250
4.500 coins 1250
6.500 card hidden
6.500 finished
)");
    EXPECT_EQ(1250, GameStateStore::GetCurrency(0));
    // One entry for the badge and one for the coins, both presented on the pop-up's single card.
    ASSERT_EQ(2u, Popup()->rewards.size());
    EXPECT_EQ(4, Popup()->rewards[0]->icon->count) << "the badge shows the rank plus one";
    EXPECT_EQ(Popup()->card, Popup()->rewards[1]->card);
    EXPECT_FALSE(Popup()->group->IsShown());

    // A second showing starts with the card at rest again.
    const std::string again = Present(5);
    // The coin entry left the card's body at -3.0, so 0.0 here shows that it was put back.
    EXPECT_NE(again.find("caption \"Rank up!\" body 0.0 caption x 2.5"), std::string::npos) << again;
    EXPECT_EQ(1250, GameStateStore::GetCurrency(0)) << "the fifth rank brings no coins";
}

// The balance is credited at the end of the count, so an interruption must settle what is still
// owed, and must do so exactly once.
TEST_F(RankUpPopupTest, SwitchedOffWhileCountingThePopupCreditsTheCoinsOnceAndFinishes)
{
    GameStateStore::AddCurrency(0, 1000 - GameStateStore::GetCurrency(0));
    // The badge entry, then the coins: switched off half-way through the count.
    const std::string log = Present(3, 4.0);
    // At 4.0 seconds the count is five eighths through and the label reads 1,157, while the
    // balance below is still untouched.
    ASSERT_TRUE(Popup()->card->amountRow->get_activeSelf()) << log;
    ASSERT_FALSE(Popup()->IsFinished());
    EXPECT_EQ(1000, GameStateStore::GetCurrency(0));
    Popup()->set_enabled(false);
    // Checked with no frame in between, so the credit has to happen while the component is being
    // switched off.
    EXPECT_EQ(1250, GameStateStore::GetCurrency(0));
    EXPECT_TRUE(Popup()->IsFinished());
    Popup()->set_enabled(true);
    // Five seconds are longer than the rest of the count and the two-second hold together, so a
    // second credit would have shown by now.
    RunFor(5.0, kStep);
    EXPECT_EQ(1250, GameStateStore::GetCurrency(0)) << "credited once";
    // Rebuilt before a count was reached: the coins of the entries it replaces are not lost either.
    m_Ranks->Level = 2;
    ASSERT_TRUE(Popup()->BuildRewards());
    // The second build replaces the entries of the first, whose 100 coins are credited at that
    // point: 1250 + 100 = 1350. The new entries' own 100 are still pending and not in the balance.
    ASSERT_TRUE(Popup()->BuildRewards());
    EXPECT_EQ(1350, GameStateStore::GetCurrency(0));
}

TEST_F(RankUpPopupTest, ACardSetUpWithADisplayWithoutAPrefabShowsNoIcon)
{
    RewardCard* card = Popup()->card;
    card->Show();
    ItemDisplay* display = ItemDisplay::Create();
    card->Setup(display, Str("No picture"), 0.0f, 0);
    EXPECT_EQ(card->currentIcon, nullptr);
    EXPECT_EQ("No picture", Utf8(card->captionLabel->text));
    // A missing display is accepted like one without a prefab: the caption is still set, no icon
    // is made, and with an amount of 0 the amount row is off.
    card->Setup(nullptr, Str("Nothing"), 0.0f, 0);
    EXPECT_EQ(card->currentIcon, nullptr);
    EXPECT_FALSE(card->amountRow->get_activeSelf());
}

class ViewRangeTest : public ScreenTest
{
};

// The visible view spans 0 to 1 on each viewport axis, and the range is -1 to 1 on both. It
// reaches one full view past the left and lower edges but not past the right and upper ones, and
// the limits themselves count as inside.
TEST_F(ViewRangeTest, APointIsInRangeWithinOneViewLeftAndBelowThroughTheMainCameraAndNeverWithoutOne)
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    ASSERT_TRUE(IsLive(camera)) << "level 0 has a main camera";
    struct Case
    {
        float x, y;
        bool inRange;
    };
    const Case cases[] = {{0.5f, 0.5f, true},   {-1.0f, -1.0f, true}, {1.0f, 1.0f, true},
                          {-0.99f, 0.5f, true}, {1.01f, 0.5f, false}, {0.5f, -1.5f, false}};
    for (const Case& c : cases)
    {
        // Each case is given in viewport units, 10 units in front of the camera, and turned into a
        // world point. The conversion back checks that the point really stands for the x it was
        // made from.
        const ZorvaEngine::Vector3 point = camera->ViewportToWorldPoint(ZorvaEngine::Vector3(c.x, c.y, 10.0f));
        const ZorvaEngine::Vector3 back = camera->WorldToViewportPoint(point);
        ASSERT_NEAR(c.x, back.x, 1e-3f);
        EXPECT_EQ(c.inRange, ViewCheck::IsWithinViewRange(point)) << c.x << ", " << c.y;
    }
    // Behind the camera only the projected x and y count.
    ZorvaEngine::Transform* view = camera->get_transform();
    // The point lies on the camera's axis, so it projects to the middle of the view although its
    // depth is negative.
    const ZorvaEngine::Vector3 behind = view->get_position() - view->get_forward() * 50.0f;
    const ZorvaEngine::Vector3 projected = camera->WorldToViewportPoint(behind);
    EXPECT_LT(projected.z, 0.0f);
    EXPECT_TRUE(ViewCheck::IsWithinViewRange(behind)) << projected.x << ", " << projected.y;
    const ZorvaEngine::Vector3 far = behind + view->get_right() * 1.0e4f + view->get_up() * 1.0e4f;
    const ZorvaEngine::Vector3 farProjected = camera->WorldToViewportPoint(far);
    // The expected answer is worked out from the projection with the same limits, as where so
    // distant a point lands depends on the level's camera.
    const bool farInRange =
        farProjected.x >= -1.0f && farProjected.x <= 1.0f && farProjected.y >= -1.0f && farProjected.y <= 1.0f;
    EXPECT_EQ(farInRange, ViewCheck::IsWithinViewRange(far));

    camera->get_gameObject()->SetActive(false);
    // The point is straight ahead of the camera, so it would be in range if a main camera were
    // active. The transform can still be read, as the object is switched off and not destroyed.
    EXPECT_FALSE(ViewCheck::IsWithinViewRange(view->get_position() + view->get_forward() * 10.0f));
    camera->get_gameObject()->SetActive(true);
}
} // namespace
