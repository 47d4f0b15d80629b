// The notification banner, the collection banner with its slots and the goal banner, through the real player
// loop on the manual clock: banners and messages made at run time (the banner stays on, not pushed), with
// per-frame logs of the queue and of each message's group.

#include "Game/Flow/DailyReward.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/UI/Screens/AchievementBanner.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/NotificationBanner.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Tests/Game/Flow/GoalTestSupport.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
class BannerTest : public ScreenTest
{
  protected:
    static constexpr double kStep = 0.125;
    // Three frames.
    static constexpr float kShortDisplay = 0.375f;

    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        ZorvaEngine::GameObject* object = NewObject("Banner");
        m_Banner = object->AddComponent<NotificationBanner>();
        // Not a screen of a layer here: it stays on after its start.
        m_Banner->deactivateWhenHidden = false;
        Frame();
    }

    // A group that is active and hidden: visible once shown.
    static TransitionGroup* ActiveGroup(ZorvaEngine::GameObject* object)
    {
        auto* group = object->AddComponent<TransitionGroup>();
        group->Hide();
        group->Activate();
        return group;
    }
    // A message shown for `seconds` once presented (a collection banner without a set).
    static CollectionBanner* Message(const char* name, float seconds)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        TransitionGroup* group = ActiveGroup(object);
        auto* message = object->AddComponent<CollectionBanner>();
        message->group = group;
        message->displayTime = seconds;
        return message;
    }
    // A goal banner with its label.
    static AchievementBanner* GoalBanner(float seconds)
    {
        ZorvaEngine::GameObject* object = NewObject("Goal Banner");
        object->AddComponent<Toolkit::UIPanel>();
        TransitionGroup* group = ActiveGroup(object);
        auto* banner = object->AddComponent<AchievementBanner>();
        banner->group = group;
        banner->displayTime = seconds;
        ZorvaEngine::GameObject* text = NewObject("Goal Text");
        text->get_transform()->set_parent(object->get_transform());
        banner->label = text->AddComponent<Toolkit::UITextWidget>();
        return banner;
    }
    static Achievement* Goal(const char* name) { return goaltest::NewGoal(name, std::string(name) + " done"); }
    // A gift whose pieces are slot templates of those names, each with its marker (off).
    static DailyGift* Gift(const std::vector<const char*>& names)
    {
        DailyGift* gift = NewBehaviour<DailyGift>("Gift");
        const auto n = static_cast<int32_t>(names.size());
        gift->pieces =
            scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), n);
        for (int32_t i = 0; i < n; ++i)
        {
            ZorvaEngine::GameObject* piece = NewObject(names[static_cast<size_t>(i)]);
            auto* slot = piece->AddComponent<CollectionSlot>();
            ZorvaEngine::GameObject* marker = NewObject("Marker");
            marker->get_transform()->set_parent(piece->get_transform());
            marker->SetActive(false);
            slot->collectedMarker = marker;
            (*gift->pieces)[i] = piece;
        }
        // The entries are made at wake-up, which ran before the pieces were set.
        gift->Awake();
        return gift;
    }

    static std::string Pair(BannerMessage* message)
    {
        return NameOf(message->get_gameObject()) + "(" + (message->group->IsShown() ? "1" : "0") +
               (message->group->IsActive() ? "1" : "0") + ")";
    }
    std::string QueueText() const
    {
        std::string text = "[";
        for (BannerMessage* message : m_Banner->GetQueue())
            text += (text.size() > 1 ? " " : "") + NameOf(message->get_gameObject());
        return text + "]";
    }
    // The state after the frame: queue, presenting, each message's group (shown, active).
    void Log(const std::vector<BannerMessage*>& messages)
    {
        std::string line =
            "frame " + std::to_string(m_Frame++) + " " + QueueText() + (m_Banner->presenting ? " presenting" : " idle");
        for (BannerMessage* message : messages)
            line += " " + Pair(message);
        m_Log += line + "\n";
    }
    // Frames of kStep seconds (a binary fraction, so display times land on frames exactly).
    void LoggedFrames(int count, const std::vector<BannerMessage*>& messages)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame(kStep);
            Log(messages);
        }
    }

    NotificationBanner* m_Banner = nullptr;
    int m_Frame = 0;
    std::string m_Log;
};
} // namespace

TEST_F(BannerTest, ThreeShowsInOneFramePresentTheMessagesInTurnEachAfterThePreviousOneHid)
{
    CollectionBanner* a = Message("A", kShortDisplay);
    CollectionBanner* b = Message("B", kShortDisplay);
    CollectionBanner* c = Message("C", kShortDisplay);
    const std::vector<BannerMessage*> all{a, b, c};
    m_Banner->Show(a);
    m_Banner->Show(b);
    m_Banner->Show(c);
    // The head is presented at once, in the frame of the first show.
    Log(all);
    LoggedFrames(12, all);
    // One at a time, in order: each message stays for its three frames plus at most the frame in which its
    // hide runs; the banner moves on in that frame or the next.
    EXPECT_EQ(R"(frame 0 [A B C] presenting A(11) B(01) C(01)
frame 1 [A B C] presenting A(11) B(01) C(01)
frame 2 [A B C] presenting A(11) B(01) C(01)
frame 3 [A B C] presenting A(11) B(01) C(01)
frame 4 [B C] presenting A(01) B(11) C(01)
frame 5 [B C] presenting A(01) B(11) C(01)
frame 6 [B C] presenting A(01) B(11) C(01)
frame 7 [B C] presenting A(01) B(01) C(01)
frame 8 [C] presenting A(01) B(01) C(11)
frame 9 [C] presenting A(01) B(01) C(11)
frame 10 [C] presenting A(01) B(01) C(11)
frame 11 [C] presenting A(01) B(01) C(01)
frame 12 [] idle A(01) B(01) C(01)
)",
              m_Log);
}

TEST_F(BannerTest, AMessageShownTwiceIsQueuedTwiceAndPresentedTwice)
{
    CollectionBanner* a = Message("A", kShortDisplay);
    m_Banner->Show(a);
    m_Banner->Show(a);
    EXPECT_TRUE(m_Banner->IsQueued(a));
    Log({a});
    LoggedFrames(9, {a});
    // The second presentation follows in the frame the first one hid (the group is shown again at once).
    EXPECT_EQ(R"(frame 0 [A A] presenting A(11)
frame 1 [A A] presenting A(11)
frame 2 [A A] presenting A(11)
frame 3 [A A] presenting A(11)
frame 4 [A] presenting A(11)
frame 5 [A] presenting A(11)
frame 6 [A] presenting A(11)
frame 7 [A] presenting A(01)
frame 8 [] idle A(01)
frame 9 [] idle A(01)
)",
              m_Log);
}

TEST_F(BannerTest, AMessageWhoseGroupNeverShowsIsLeftAtOnceAndAMissingGroupCountsAsHidden)
{
    CollectionBanner* inactive = Message("Inactive", 0.3f);
    inactive->group->Deactivate();
    CollectionBanner* noGroup = Message("No Group", 0.3f);
    noGroup->group = nullptr;
    CollectionBanner* shown = Message("Shown", 0.3f);
    m_Banner->Show(inactive);
    m_Banner->Show(noGroup);
    EXPECT_FALSE(m_Banner->presenting);
    EXPECT_TRUE(m_Banner->GetQueue().empty());
    m_Banner->Show(shown);
    EXPECT_TRUE(m_Banner->presenting);
    EXPECT_TRUE(shown->IsVisible());
}

TEST_F(BannerTest, ABannerSwitchedOffWhilePresentingForgetsItAndPresentsItsQueueAgainOnceOn)
{
    CollectionBanner* a = Message("A", kShortDisplay);
    CollectionBanner* b = Message("B", kShortDisplay);
    CollectionBanner* c = Message("C", kShortDisplay);
    const std::vector<BannerMessage*> all{a, b, c};
    m_Banner->Show(a);
    m_Banner->Show(b);
    LoggedFrames(1, all);
    m_Banner->get_gameObject()->SetActive(false);
    Log(all);
    // Off: A hides itself on its own clock; the queue waits; a new message is only queued, with no report of a
    // coroutine that cannot start.
    LoggedFrames(3, all);
    m_Banner->Show(c);
    Log(all);
    EXPECT_FALSE(ConsoleHas("couldn't be started"));
    m_Banner->get_gameObject()->SetActive(true);
    Log(all);
    LoggedFrames(12, all);
    // Frame 6 is the switch back on: A, which was cut off, is presented again.
    EXPECT_EQ(R"(frame 0 [A B] presenting A(11) B(01) C(01)
frame 1 [A B] idle A(11) B(01) C(01)
frame 2 [A B] idle A(11) B(01) C(01)
frame 3 [A B] idle A(11) B(01) C(01)
frame 4 [A B] idle A(01) B(01) C(01)
frame 5 [A B C] idle A(01) B(01) C(01)
frame 6 [A B C] presenting A(11) B(01) C(01)
frame 7 [A B C] presenting A(11) B(01) C(01)
frame 8 [A B C] presenting A(11) B(01) C(01)
frame 9 [A B C] presenting A(01) B(01) C(01)
frame 10 [B C] presenting A(01) B(11) C(01)
frame 11 [B C] presenting A(01) B(11) C(01)
frame 12 [B C] presenting A(01) B(11) C(01)
frame 13 [B C] presenting A(01) B(01) C(01)
frame 14 [C] presenting A(01) B(01) C(11)
frame 15 [C] presenting A(01) B(01) C(11)
frame 16 [C] presenting A(01) B(01) C(11)
frame 17 [C] presenting A(01) B(01) C(01)
frame 18 [] idle A(01) B(01) C(01)
)",
              m_Log);
}

TEST_F(BannerTest, TheCollectionRowIsCentredOnItsParentAndFollowsTheGiftsOpenPieces)
{
    CollectionBanner* banner = Message("Collection", 3.0f);
    banner->rowParent = NewObject("Row")->get_transform();
    struct Case
    {
        std::vector<const char*> pieces;
        float spacing;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {{"Hat"}, 75.0f, {0.0f}},
        {{"Hat", "Scarf"}, 100.0f, {-50.0f, 50.0f}},
        {{"Hat", "Scarf", "Boots"}, 40.0f, {-40.0f, 0.0f, 40.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pieces.size());
        banner->spacing = c.spacing;
        DailyGift* gift = Gift(c.pieces);
        gift->OpenMatching((*gift->pieces)[0]);
        banner->SetCollection(gift);
        ASSERT_EQ(c.xs.size(), banner->slots.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            CollectionSlot* slot = banner->slots[i];
            ASSERT_TRUE(IsLive(slot));
            EXPECT_EQ(banner->rowParent, slot->get_transform()->get_parent());
            EXPECT_EQ(c.xs[i], slot->get_transform()->get_localPosition().x);
            EXPECT_EQ(1.0f, slot->get_transform()->get_localScale().x);
            // The copy's own marker, on only for the open first piece.
            EXPECT_EQ(slot->get_transform(), slot->collectedMarker->get_transform()->get_parent());
            EXPECT_EQ(i == 0, slot->collectedMarker->get_activeSelf());
        }
        std::vector<CollectionSlot*> before = banner->slots;
        Frame();
        // The next set's row replaces this one: the old slots are gone by the next frame.
        if (&c != &cases[std::size(cases) - 1])
        {
            banner->SetCollection(Gift({"Other"}));
            Frame();
            for (CollectionSlot* slot : before)
                EXPECT_FALSE(IsLive(slot));
        }
    }
    // Marks follow the gift: collecting the last piece marks its slot; a null set empties the row.
    DailyGift* gift = banner->collection;
    gift->OpenMatching((*gift->pieces)[2]);
    EXPECT_FALSE(banner->slots[2]->collectedMarker->get_activeSelf());
    banner->RefreshMarks();
    EXPECT_TRUE(banner->slots[2]->collectedMarker->get_activeSelf());
    EXPECT_FALSE(banner->slots[1]->collectedMarker->get_activeSelf());
    banner->SetCollection(nullptr);
    EXPECT_TRUE(banner->slots.empty());
    banner->RefreshMarks();
}

TEST_F(BannerTest, TheCollectionBannerShowsForItsDisplayTimeAndMeanwhileTheBannerPresentsNothingElse)
{
    CollectionBanner* collection = Message("Collection", 3.0f);
    CollectionBanner* next = Message("Next", 0.3f);
    m_Banner->Show(collection);
    m_Banner->Show(next);
    int shownFrames = 0;
    while (collection->group->IsShown() && shownFrames < 100)
    {
        EXPECT_FALSE(next->group->IsShown());
        Frame(kStep);
        ++shownFrames;
    }
    // 3.0 s of 0.125 s frames, and the frame in which the hide runs.
    EXPECT_EQ(25, shownFrames);
    EXPECT_TRUE(next->group->IsShown());
}

TEST_F(BannerTest, TheGoalBannerShowsEachGoalForItsDisplayTimeAndGoalsAddedMeanwhileInTurn)
{
    AchievementBanner* goals = GoalBanner(2.0f);
    goals->Add(Goal("First"));
    goals->Add(Goal("Second"));
    goals->Add(Goal("Third"));
    m_Banner->Show(goals);
    // The timeline of the label and the group on 0.25 s frames: (seconds since the presentation, change).
    std::vector<std::string> timeline;
    std::string label = flowtext::Utf8(goals->label->GetText());
    bool shown = goals->group->IsShown();
    timeline.push_back("0 " + label);
    for (int frame = 1; frame <= 40; ++frame)
    {
        Frame(0.25);
        if (frame == 12)
            goals->Add(Goal("Late"));
        char at[16];
        std::snprintf(at, sizeof(at), "%g ", frame * 0.25);
        if (const std::string now = flowtext::Utf8(goals->label->GetText()); now != label)
            timeline.push_back(at + (label = now));
        if (goals->group->IsShown() != shown)
            timeline.push_back(at + std::string((shown = goals->group->IsShown()) ? "shown" : "hidden"));
    }
    // Each text stays 2 s plus at most one frame (the label changes in the frame of the advance or the
    // next), the late goal comes after the third in the same presentation, and the group hides in the frame
    // after the last advance.
    EXPECT_EQ((std::vector<std::string>{"0 First done", "2.25 Second done", "4.25 Third done", "6.25 Late done",
                                        "8.5 hidden"}),
              timeline);
    EXPECT_FALSE(goals->running);
    EXPECT_TRUE(m_Banner->GetQueue().empty());
}

TEST_F(BannerTest, TheGoalBannerClearedWhileShowingHidesEndsItsRoutineAndAPresentationWithNoGoalsHidesAtOnce)
{
    AchievementBanner* goals = GoalBanner(2.0f);
    goals->Add(Goal("First"));
    goals->Add(Goal("Second"));
    goals->Present();
    EXPECT_TRUE(goals->running);
    Frame();
    goals->ClearAndHide();
    EXPECT_FALSE(goals->group->IsShown());
    EXPECT_TRUE(goals->running);
    Frame();
    EXPECT_FALSE(goals->running);
    // The delayed advance of the first goal finds nothing to drop.
    RunFor(2.5);
    goals->Add(Goal("Third"));
    goals->Present();
    EXPECT_TRUE(goals->running);
    EXPECT_EQ("Third done", flowtext::Utf8(goals->label->GetText()));
    goals->ClearAndHide();
    Frame();
    // No goals: shown, and hidden again in the same routine.
    goals->Present();
    EXPECT_FALSE(goals->running);
    EXPECT_FALSE(goals->group->IsShown());
}

TEST_F(BannerTest, AGoalBannerSwitchedOffWhileShowingGoesOnWithItsGoalsOnceOn)
{
    AchievementBanner* goals = GoalBanner(1.0f);
    goals->Add(Goal("First"));
    goals->Add(Goal("Second"));
    m_Banner->Show(goals);
    Frame();
    goals->get_gameObject()->SetActive(false);
    EXPECT_FALSE(goals->running);
    // Off for longer than the display time: the first goal keeps its place and its full time.
    RunFor(1.5);
    EXPECT_EQ(2u, goals->queue.size());
    goals->get_gameObject()->SetActive(true);
    EXPECT_TRUE(goals->running);
    EXPECT_EQ("First done", flowtext::Utf8(goals->label->GetText()));
    RunFor(0.9);
    EXPECT_EQ("First done", flowtext::Utf8(goals->label->GetText()));
    RunFor(1.0);
    EXPECT_EQ("Second done", flowtext::Utf8(goals->label->GetText()));
    RunFor(1.2);
    EXPECT_FALSE(goals->group->IsShown());
    EXPECT_FALSE(goals->running);
}

TEST_F(BannerTest, TheTrackerAnnouncesCompletedGoalsOnTheGoalBannerQueuedOnceWhileTheBannerIsOn)
{
    AchievementBanner* goals = GoalBanner(2.0f);
    auto* tracker = NewBehaviour<AchievementTracker>("Tracker");
    tracker->completionNotice = goals;
    tracker->banner = m_Banner;
    tracker->OnGoalCompleted(Goal("First"));
    tracker->OnGoalCompleted(Goal("Second"));
    EXPECT_EQ(2u, goals->queue.size());
    ASSERT_EQ(1u, m_Banner->GetQueue().size());
    EXPECT_EQ(goals, m_Banner->GetQueue().front());
    RunFor(4.5);
    EXPECT_TRUE(m_Banner->GetQueue().empty());
    // With the banner off the goal is kept for the next presentation, and nothing is queued.
    m_Banner->get_gameObject()->SetActive(false);
    tracker->OnGoalCompleted(Goal("Third"));
    EXPECT_EQ(1u, goals->queue.size());
    EXPECT_TRUE(m_Banner->GetQueue().empty());
}
