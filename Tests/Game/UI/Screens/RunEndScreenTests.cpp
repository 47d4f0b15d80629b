// The ends of a run on level 0 as built, through the real player loop on the manual clock: the game manager's
// end screens (the prize screen when the store has news, the goal screen when a goal is done) and the ways
// from each back to the main menu, after a run and in the menus.

#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/UI/Screens/GoalList.h"
#include "Game/UI/Screens/GoalProgress.h"
#include "Game/UI/Screens/NavigationButtons.h"
#include "Game/UI/Screens/OfferScreens.h"
#include "Game/UI/Screens/PrizeReveal.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using flowtext::IsLive;
using flowtext::Str;

namespace
{
class RunEndScreenTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Prize = dynamic_cast<PrizeScreen*>(m_Manager->endScreenA);
        m_Goals = dynamic_cast<GoalScreen*>(m_Manager->endScreenB);
        ASSERT_NE(m_Prize, nullptr) << "end screen A is the prize screen";
        ASSERT_NE(m_Goals, nullptr) << "end screen B is the goal screen";
    }

    // A run that ends: the run's result is showing once the frames have run.
    void EndARun()
    {
        StartRun();
        if (HasFatalFailure())
            return;
        m_Manager->EndRun(Player::current);
        RunFor(1.0, 0.1);
        ASSERT_EQ(m_Manager->state, State::RunOver);
    }
    // The behaviour on the object of that name under the parent (a path of names from the parent).
    template <class T> static T* ButtonUnder(ZorvaEngine::MonoBehaviour* parent, const char* path)
    {
        ZorvaEngine::Transform* found = parent->get_transform()->Find(Str(path));
        return found != nullptr ? found->GetComponent<T>() : nullptr;
    }
    // The goal screen's sequence runs to its end.
    void FinishTheGoalSequence()
    {
        for (int i = 0; i < 200 && m_Goals->sequencer->GetPhase() != GoalProgressSequencer::Phase::Finished; ++i)
            Frame(0.125);
        ASSERT_EQ(m_Goals->sequencer->GetPhase(), GoalProgressSequencer::Phase::Finished);
    }
    void ExpectBackOnTheMainMenu()
    {
        RunFor(1.0, 0.1);
        EXPECT_EQ(Menu()->GetCurrentScreen(), m_Manager->mainScreen) << TopScreen();
        EXPECT_EQ(m_Manager->state, State::Menu);
    }

    PrizeScreen* m_Prize = nullptr;
    GoalScreen* m_Goals = nullptr;
};
} // namespace

TEST_F(RunEndScreenTest, ThePrizeScreenPlaysTheLevelsRevealAndItsMenuButtonLeavesTheRunForTheMainMenu)
{
    EndARun();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(IsLive(m_Prize->reveal));
    EXPECT_EQ(NameOf(m_Prize->reveal->get_gameObject()), "Prize Reveal") << "the level's reveal";
    ASSERT_TRUE(Menu()->Push(m_Prize));
    RunFor(0.5, 0.1);
    ASSERT_EQ(Menu()->GetCurrentScreen(), m_Prize) << TopScreen();
    EXPECT_TRUE(m_Prize->reveal->get_gameObject()->get_activeSelf()) << "showing plays the reveal";
    // The back key stays on the screen.
    EXPECT_TRUE(Menu()->HandleBack());
    Frame(0.1);
    EXPECT_EQ(Menu()->GetCurrentScreen(), m_Prize);

    auto* menu = ButtonUnder<LeaveRunButton>(m_Prize, "Menu Button");
    ASSERT_NE(menu, nullptr);
    menu->OnActivated();
    ExpectBackOnTheMainMenu();
}

TEST_F(RunEndScreenTest, TheGoalScreenLeadsBackToTheMainMenuAfterARunAndInTheMenus)
{
    struct Case
    {
        const char* name;
        bool afterRun;
        const char* button;
    };
    for (const Case& c : {Case{"after a run", true, "After Run Buttons/Menu Button"},
                          Case{"in the menus", false, "Title Buttons/Back Button"}})
    {
        SCOPED_TRACE(c.name);
        if (c.afterRun)
        {
            EndARun();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(Menu()->Push(m_Goals));
        Frame(0.125);
        ASSERT_EQ(Menu()->GetCurrentScreen(), m_Goals) << TopScreen();
        FinishTheGoalSequence();
        if (HasFatalFailure())
            return;
        ZorvaEngine::MonoBehaviour* button = nullptr;
        if (c.afterRun)
        {
            auto* leave = ButtonUnder<LeaveRunButton>(m_Goals, c.button);
            ASSERT_NE(leave, nullptr);
            ASSERT_TRUE(leave->get_gameObject()->get_activeInHierarchy()) << "the after-run group shows";
            leave->OnActivated();
            button = leave;
        }
        else
        {
            auto* back = ButtonUnder<BackButton>(m_Goals, c.button);
            ASSERT_NE(back, nullptr);
            ASSERT_TRUE(back->get_gameObject()->get_activeInHierarchy()) << "the title group shows";
            back->OnActivated();
            button = back;
        }
        ASSERT_NE(button, nullptr);
        ExpectBackOnTheMainMenu();
    }
}

TEST_F(RunEndScreenTest, TheGoalScreensPlayAgainButtonStartsANewRunAfterARun)
{
    EndARun();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Menu()->Push(m_Goals));
    Frame(0.125);
    FinishTheGoalSequence();
    if (HasFatalFailure())
        return;
    auto* again = ButtonUnder<LeaveRunButton>(m_Goals, "After Run Buttons/Play Again Button");
    ASSERT_NE(again, nullptr);
    again->OnActivated();
    RunFor(1.0, 0.1);
    EXPECT_TRUE(m_Manager->state == State::Starting || m_Manager->state == State::Playing)
        << static_cast<int>(m_Manager->state);
    EXPECT_EQ(Menu()->GetCurrentScreen(), m_Manager->hudScreen) << TopScreen();
}

TEST_F(RunEndScreenTest, TheRunSummarysButtonsLeadToTheMainMenuAndIntoANewRun)
{
    auto* summary = dynamic_cast<MenuScreen*>(m_Manager->endScreenC);
    ASSERT_NE(summary, nullptr);
    struct Case
    {
        const char* button;
        bool newRun;
    };
    // The menu first: it leaves the level at the menu for the second run.
    for (const Case& c : {Case{"Menu Button", false}, Case{"Play Again Button", true}})
    {
        SCOPED_TRACE(c.button);
        EndARun();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Menu()->Push(summary));
        RunFor(0.5, 0.1);
        ASSERT_EQ(Menu()->GetCurrentScreen(), summary) << TopScreen();
        auto* leave = ButtonUnder<LeaveRunButton>(summary, c.button);
        ASSERT_NE(leave, nullptr);
        leave->OnActivated();
        if (!c.newRun)
        {
            ExpectBackOnTheMainMenu();
            continue;
        }
        RunFor(1.0, 0.1);
        EXPECT_TRUE(m_Manager->state == State::Starting || m_Manager->state == State::Playing)
            << static_cast<int>(m_Manager->state);
        EXPECT_EQ(Menu()->GetCurrentScreen(), m_Manager->hudScreen) << TopScreen();
    }
}
