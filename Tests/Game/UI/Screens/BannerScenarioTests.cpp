// The Done-when scenario of the notification banner: a run on level 0 as built, through the real player loop on
// the manual clock. The run's screen is the notification banner; a collected gift piece queues the collection
// banner, and three goals completed through the goal tracker's stand-in (its goal records) queue the goal
// banner once. A per-frame log of the banner's queue and of each message's group (shown, active), the goal
// label and the collection row's marks is compared with the reviewed transcript below. The back key during the
// run opens the run menu; in any other state the banner answers false.

#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Game/UI/Screens/PlainScreen.h"
#include "Game/UI/Screens/SetCompleteBanner.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tests/Game/Flow/GoalTestSupport.h"

#include <string>
#include <vector>

namespace
{
// The reviewed transcript. Each line is one frame (0.25 s) after the actions noted on it: the top screen, the
// banner's queue and whether it presents, the (shown, active) pairs of the collection banner (C), the goal
// banner (G) and the reward message (R), the goal label and the collection row's marks (the scarf is the
// gift's second piece). The collection banner shows for its 3 s (frames 1 to 11; the banner moves on in the
// frame after it hid), then the goal banner shows its three goals for 2 s each, the third one completed while
// the collection banner showed, and hides; one message at a time, in the order queued.
const char* const kBannerTranscript =
    R"(frame 1 | HUD Screen | [Collection Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 | collected Gift Piece Scarf
frame 2 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 | completed Goal A, Goal B
frame 3 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 4 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 5 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 6 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 | completed Goal C
frame 7 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 8 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 9 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 10 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 11 | HUD Screen | [Collection Banner Goal Banner] presenting | C(1,1) G(0,1) R(0,1) | "" | 010 |
frame 12 | HUD Screen | [Collection Banner Goal Banner] presenting | C(0,1) G(0,1) R(0,1) | "" | 010 |
frame 13 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 14 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 15 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 16 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 17 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 18 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 19 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 20 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal A done" | 010 |
frame 21 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 22 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 23 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 24 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 25 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 26 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 27 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 28 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal B done" | 010 |
frame 29 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 30 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 31 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 32 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 33 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 34 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 35 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 36 | HUD Screen | [Goal Banner] presenting | C(0,1) G(1,1) R(0,1) | "Goal C done" | 010 |
frame 37 | HUD Screen | [] idle | C(0,1) G(0,1) R(0,1) | "Goal C done" | 010 |
frame 38 | HUD Screen | [] idle | C(0,1) G(0,1) R(0,1) | "Goal C done" | 010 |
frame 39 | HUD Screen | [] idle | C(0,1) G(0,1) R(0,1) | "Goal C done" | 010 |
frame 40 | HUD Screen | [] idle | C(0,1) G(0,1) R(0,1) | "Goal C done" | 010 |
)";

constexpr double kBannerFrameStep = 0.25;
} // namespace

class BannerScenarioTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Banner = dynamic_cast<NotificationBanner*>(m_Manager->hudScreen);
        ASSERT_NE(m_Banner, nullptr) << "level 0's run screen is the notification banner";
        DailyReward* reward = DailyReward::Live();
        ASSERT_NE(reward, nullptr);
        m_Collection = dynamic_cast<CollectionBanner*>(reward->giftHint);
        m_Reward = dynamic_cast<SetCompleteBanner*>(reward->rewardMessage);
        // The banner is off at the menu: its messages are found among the inactive children too.
        scripthost::ManagedArray* goals = m_Banner->get_gameObject()->GetComponentsInChildren<AchievementBanner>(true);
        m_Goals = goals != nullptr && goals->GetLength() == 1
                      ? Toolkit::UIToolkitTools::ElementOf<AchievementBanner>(goals, 0)
                      : nullptr;
        ASSERT_TRUE(m_Collection != nullptr && m_Reward != nullptr && m_Goals != nullptr);
        ASSERT_EQ(m_Banner, reward->banner);
        m_Tracker = NewBehaviour<AchievementTracker>("Tracker");
        m_Tracker->completionNotice = m_Goals;
        m_Tracker->banner = m_Banner;
    }

    static Achievement* Goal(const char* name) { return goaltest::NewGoal(name, std::string(name) + " done"); }
    void Note(const std::string& text) { m_Notes += (m_Notes.empty() ? " " : "; ") + text; }
    static std::string Pair(const char* label, BannerMessage* message)
    {
        return std::string(label) + "(" + (message->group->IsShown() ? "1" : "0") + "," +
               (message->group->IsActive() ? "1" : "0") + ")";
    }
    void LoggedFrame()
    {
        Frame(kBannerFrameStep);
        std::string queue = "[";
        for (BannerMessage* message : m_Banner->GetQueue())
            queue += (queue.size() > 1 ? " " : "") + NameOf(message->get_gameObject());
        queue += "]";
        std::string marks;
        for (CollectionSlot* slot : m_Collection->slots)
            marks += IsLive(slot) && slot->collectedMarker->get_activeSelf() ? "1" : "0";
        m_Transcript += "frame " + std::to_string(++m_Frame) + " | " + TopScreen() + " | " + queue +
                        (m_Banner->presenting ? " presenting" : " idle") + " | " + Pair("C", m_Collection) + " " +
                        Pair("G", m_Goals) + " " + Pair("R", m_Reward) + " | \"" +
                        flowtext::Utf8(m_Goals->label->GetText()) + "\" | " + marks + " |" + m_Notes + "\n";
        m_Notes.clear();
    }

    NotificationBanner* m_Banner = nullptr;
    CollectionBanner* m_Collection = nullptr;
    SetCompleteBanner* m_Reward = nullptr;
    AchievementBanner* m_Goals = nullptr;
    AchievementTracker* m_Tracker = nullptr;
    int m_Frame = 0;
    std::string m_Notes;
    std::string m_Transcript;
};

TEST_F(BannerScenarioTest, AGiftPieceAndThreeGoalsOfARunShowTheirMessagesOneAtATimeInTheOrderQueued)
{
    // At the menu the banner is off: today's gift is in its row already, nothing is shown.
    ASSERT_EQ(3u, m_Collection->slots.size());
    EXPECT_FALSE(m_Banner->get_gameObject()->get_activeSelf());
    StartRun();
    ASSERT_EQ("HUD Screen", TopScreen());
    ASSERT_TRUE(m_Banner->get_gameObject()->get_activeInHierarchy());
    Frame(kBannerFrameStep);

    DailyReward::Live()->CollectPiece(NewObject("Gift Piece Scarf"));
    Note("collected Gift Piece Scarf");
    LoggedFrame();
    m_Tracker->OnGoalCompleted(Goal("Goal A"));
    m_Tracker->OnGoalCompleted(Goal("Goal B"));
    Note("completed Goal A, Goal B");
    LoggedFrame();
    for (int frame = 3; frame <= 40; ++frame)
    {
        if (frame == 6)
        {
            m_Tracker->OnGoalCompleted(Goal("Goal C"));
            Note("completed Goal C");
        }
        LoggedFrame();
    }
    EXPECT_EQ(kBannerTranscript, m_Transcript);
    EXPECT_EQ(State::Playing, m_Manager->state);
    EXPECT_TRUE(m_Banner->GetQueue().empty());
    EXPECT_FALSE(m_Banner->presenting);
}

TEST_F(BannerScenarioTest, TheBackKeyDuringTheRunOpensTheRunMenuAndInOtherStatesTheBannerAnswersFalse)
{
    StartRun();
    ASSERT_EQ("HUD Screen", TopScreen());
    RunFor(0.5);
    // Any other state: false, and nothing is pushed.
    for (State state : {State::Menu, State::Starting, State::Paused, State::RunOver, State::Leaving})
    {
        m_Manager->state = state;
        EXPECT_FALSE(m_Banner->OnBackKey()) << static_cast<int>(state);
        EXPECT_FALSE(Menu()->HandleBack()) << static_cast<int>(state);
        EXPECT_EQ("HUD Screen", TopScreen());
    }
    m_Manager->state = State::Playing;
    GetInputManager().SetKeyState(GameConstants::kBackKeyCode, true);
    Frame();
    GetInputManager().SetKeyState(GameConstants::kBackKeyCode, false);
    EXPECT_EQ("Run Menu Screen", TopScreen());
}
