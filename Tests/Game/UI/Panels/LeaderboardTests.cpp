// The leaderboard panel through the real player loop of level 0, over a social manager of the game network
// whose platform side (the binding's stand-in) the test plays: the rows of a loaded board, the board arrows,
// the friends' tab before and after a sign-in, failures and portraits that come too late.

#include "Game/Progress/ItemKinds.h"
#include "Game/Progress/ItemStore.h"
#include "Game/Progress/ProgressTexts.h"
#include "Game/Progress/Social/SocialManagerImplementations.h"
#include "Game/UI/Panels/Leaderboard.h"
#include "Game/UI/Panels/ModeTab.h"
#include "Game/UI/Screens/PlainScreen.h"
#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Tests/Game/Flow/FlowTestSupport.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Binding = GameCenterScript;
using ZorvaEngine::Color;

// Fixture in which the test answers every platform request by hand, so the panel's state can be
// checked between a request and its answer. SetUp leaves the social manager idle and signed out,
// the call log empty and the panel awake on the friends' tab. The panel asks for scores only after
// the screen's onShown is raised, so a test arranges boards and tab first and raises it
// afterwards.
class LeaderboardTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the rest would run on a level that never loaded.
        if (HasFatalFailure())
            return;
        Binding::Reset();
        // A social manager of the game network of its own, whose silent sign-in at start was refused.
        m_Social = NewBehaviour<GameNetworkSocialManager>("Social Manager");
        // The manager starts in this frame and puts out its silent sign-in; the refusal below
        // needs that request to be waiting.
        Frame();
        ASSERT_EQ(SocialManager::Live(), m_Social);
        Binding::AnswerAuthenticated(false, "refused");
        // The decline count lives in the player prefs and so outlasts a test. It is dropped after
        // the refusal above, so that each test begins with no declines counted.
        ForgetDeclines();
        ASSERT_FALSE(m_Social->IsSigningIn());
        ASSERT_FALSE(m_Social->IsLoadingScores());
        // The tests compare whole lists of calls, so whatever the manager's start has logged must
        // go first.
        Binding::Calls().clear();

        // The panel on a screen of its own, with the level's leaderboard set.
        m_Screen = NewBehaviour<PlainScreen>("Leaderboard Screen");
        // This row is the prefab from which the panel's rows come. Its widgets are parented under
        // it so that the row and its parts form one hierarchy; the colour checks rely on each
        // listed row having a background of its own.
        m_Row = NewBehaviour<LeaderboardRow>("Row");
        m_Row->nameLabel = Child<Toolkit::UITextWidget>(m_Row, "Name");
        m_Row->scoreLabel = Child<Toolkit::UITextWidget>(m_Row, "Score");
        m_Row->background = Child<Toolkit::UISpriteWidget>(m_Row, "Background");
        m_Row->portrait = Child<Toolkit::UITextureWidget>(m_Row, "Portrait");
        m_Row->portraitFrame = Child<Toolkit::UISpriteWidget>(m_Row, "Frame");
        m_Row->portraitPlaceholder = Child<Toolkit::UISpriteWidget>(m_Row, "Placeholder");

        api::GameObject* object = NewObject("Leaderboard");
        object->SetActive(false); // filled in before it wakes
        m_Panel = object->AddComponent<LeaderboardPanel>();
        m_Panel->screen = m_Screen;
        m_Panel->rowPrefab = m_Row;
        m_Panel->boardTitle = Child<Toolkit::UITextWidget>(m_Panel, "Title");
        m_Panel->boardIcon = Child<Toolkit::UITextureWidget>(m_Panel, "Icon");
        m_Panel->tabSprite = Child<Toolkit::UISpriteWidget>(m_Panel, "Tabs");
        m_Panel->grid = Child<Toolkit::UIGridLayout>(m_Panel, "Grid");
        m_Panel->errorMessage = Child<Toolkit::UITextWidget>(m_Panel, "Error");
        m_Panel->signInPrompt = NewObject("Sign In");
        m_Panel->busyIndicator = NewObject("Busy");
        m_Panel->friendsOnly = NewObject("Friends Only");
        // Two colours taken in turn: rows 0, 2 and 4 are white, rows 1 and 3 grey.
        auto* colours = scripthost::NewArrayOf<Color>(&scripthost::ClassOf<Color>(), 2);
        (*colours)[0] = m_White;
        (*colours)[1] = m_Grey;
        m_Panel->rowColours = colours;
        auto* tabs = scripthost::NewArrayOf<ModeTab*>(&scripthost::ClassOf<ModeTab>(), 2);
        // The index doubles as the tab's mode, so entry 0 is the global tab and entry 1 the
        // friends' tab. Both name the panel as owner, which is how a tap finds its way back to it.
        for (int32_t i = 0; i < 2; ++i)
        {
            ModeTab* tab = NewBehaviour<ModeTab>(i == 0 ? "Global Tab" : "Friends Tab");
            tab->tabOwner = m_Panel;
            tab->mode = i;
            tab->selectedLook = NewObject("Selected");
            tab->normalLook = NewObject("Normal");
            (*tabs)[i] = tab;
        }
        m_Panel->tabButtons = tabs;
        object->SetActive(true);
        // The tests of the global board depend on knowing this default: they must write the tab
        // field before the screen shows, or the panel would begin with the friends' tab.
        ASSERT_EQ(m_Panel->tab, 1) << "the panel starts on the friends' tab";
        EXPECT_EQ(flowtext::Utf8(m_Panel->tabSprite->GetSpriteName()), LeaderboardPanel::kTabSpriteName);
    }
    // The prefs and the binding's script are shared by all tests in the process, so both are
    // cleared here as well as in SetUp, keeping a refusal or a waiting request from reaching the
    // next test.
    void TearDown() override
    {
        ForgetDeclines();
        Binding::Reset();
        FlowPlayerTest::TearDown();
    }
    static void ForgetDeclines()
    {
        api::PlayerPrefs::DeleteKey(flowtext::Str(Tumblecrest::ProgressTexts::kSignInDeclineCountKey));
    }
    // Makes the widget on an object of its own and then hangs that object under the parent's
    // transform.
    template <class T> T* Child(api::Component* parent, const char* name)
    {
        T* widget = NewBehaviour<T>(name);
        widget->get_transform()->set_parent(parent->get_transform());
        return widget;
    }
    // Searching backwards from position 0 can only match at the very start, so "retrieveScores"
    // finds "retrieveScores false 2 1 5 board.a" but no entry that merely contains the word later
    // on. The order of the calls is kept.
    static std::vector<std::string> BindingCalls(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : Binding::Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
    // Scores fall by 10 from 1000, so the list is already in rank order: three entries give P0
    // with 1000, P1 with 990 and P2 with 980.
    static std::vector<Binding::GameCenterScore> Scores(int count)
    {
        std::vector<Binding::GameCenterScore> scores;
        for (int i = 0; i < count; ++i)
            scores.push_back({"P" + std::to_string(i), "Player " + std::to_string(i), 1000 - 10 * i});
        return scores;
    }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (LeaderboardRow* row : m_Panel->rows)
            names.push_back(NameOf(row->get_gameObject()));
        return names;
    }
    // Exact comparison is enough here, since 0.5 and 1 are represented exactly as floats.
    static bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
    // The level's leaderboard set with three boards.
    void ThreeBoards()
    {
        // The set is changed in place in the level's item store, so this has to run before the
        // screen shows. Callers wrap it in ASSERT_NO_FATAL_FAILURE because the assertion below
        // would only leave this helper, not the test.
        LeaderboardSetItem* boards = LeaderboardPanel::FindBoardSet();
        ASSERT_NE(boards, nullptr) << "level 0's item store holds the slope's leaderboard set";
        boards->boards = scripthost::NewArrayOf<LeaderboardSetBoard*>(&scripthost::ClassOf<LeaderboardSetBoard>(), 3);
        const char* const ids[3] = {"board.a", "board.b", "board.c"};
        // The id goes into the title key as well, so the first board gets the key BOARD_board.a,
        // which the title label later shows in brackets.
        for (int32_t i = 0; i < 3; ++i)
            (*boards->boards)[i] = LeaderboardSetBoard::Create(std::string("BOARD_") + ids[i], "", ids[i]);
        boards->defaultIndex = 0;
    }

    const Color m_White{1.0f, 1.0f, 1.0f, 1.0f};
    const Color m_Grey{0.5f, 0.5f, 0.5f, 1.0f};
    GameNetworkSocialManager* m_Social = nullptr;
    PlainScreen* m_Screen = nullptr;
    LeaderboardRow* m_Row = nullptr;
    LeaderboardPanel* m_Panel = nullptr;
};

TEST_F(LeaderboardTest, TwelveScoresGiveFiveRowsNamedInOrderAndColouredInTurn)
{
    ASSERT_NO_FATAL_FAILURE(ThreeBoards());
    // Written to the field before the panel is shown, not through SetTab, so that the first load
    // is already the global one and the log holds a single request.
    m_Panel->tab = LeaderboardPanel::kGlobalTab;
    m_Screen->onShown.Raise();
    EXPECT_EQ(m_Panel->GetBoardIndex(), 0);
    EXPECT_EQ(flowtext::Utf8(m_Panel->boardTitle->GetText()), "[BOARD_board.a]");
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateLoading);
    EXPECT_TRUE(m_Panel->busyIndicator->get_activeSelf()) << "busy while loading into an empty list";
    EXPECT_EQ(BindingCalls("retrieveScores"), (std::vector<std::string>{"retrieveScores false 2 1 5 board.a"}))
        << "tab 0 asks for the global scores";

    // Twelve scores come back but only the first five become rows; Player 5 to Player 11 are
    // dropped. Each row object is named by its rank, counted from 1 and padded to two digits,
    // followed by the player's name.
    Binding::AnswerScoresLoaded(Scores(12));
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateIdle);
    EXPECT_EQ(RowNames(),
              (std::vector<std::string>{"01 Player 0", "02 Player 1", "03 Player 2", "04 Player 3", "05 Player 4"}));
    for (size_t i = 0; i < m_Panel->rows.size(); ++i)
    {
        LeaderboardRow* row = m_Panel->rows[i];
        EXPECT_TRUE(Same(row->background->GetColor(), i % 2 == 0 ? m_White : m_Grey)) << i;
        EXPECT_EQ(row->get_transform()->get_parent(), m_Panel->grid->get_transform());
        EXPECT_EQ(row->GetPlayerId(), "P" + std::to_string(i));
        // The global tab has no portraits: neither the frame nor the placeholder shows.
        EXPECT_FALSE(row->portraitPlaceholder->get_enabled());
        EXPECT_FALSE(row->portraitFrame->get_enabled());
        EXPECT_FALSE(row->portrait->get_enabled());
    }
    // The score 1000 is written with a thousands separator.
    EXPECT_EQ(flowtext::Utf8(m_Panel->rows[0]->scoreLabel->GetText()), "1,000");
    EXPECT_FALSE(m_Panel->busyIndicator->get_activeSelf());
    EXPECT_FALSE(m_Panel->friendsOnly->get_activeSelf());
    EXPECT_TRUE((*m_Panel->tabButtons)[0]->selectedLook->get_activeSelf());
    EXPECT_FALSE((*m_Panel->tabButtons)[1]->selectedLook->get_activeSelf());
    EXPECT_TRUE((*m_Panel->tabButtons)[1]->normalLook->get_activeSelf());

    // A reload clears the rows first; an empty answer is a failure.
    m_Panel->Reload();
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateLoading);
    EXPECT_FALSE(m_Panel->busyIndicator->get_activeSelf()) << "the rows stay while the reload loads";
    // The request itself succeeds here, yet a list without scores ends in the same state as an
    // error, with the message enabled.
    Binding::AnswerScoresLoaded({});
    EXPECT_TRUE(m_Panel->rows.empty());
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateFailed);
    EXPECT_TRUE(m_Panel->errorMessage->get_enabled());
    // A failed panel can load again. The reload is needed so that a request is waiting when the
    // failure below is delivered.
    m_Panel->Reload();
    Binding::AnswerScoresFailed("offline");
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateFailed);
}

TEST_F(LeaderboardTest, TheArrowsWrapAroundTheBoardsAndEachChangeReloads)
{
    ASSERT_NO_FATAL_FAILURE(ThreeBoards());
    m_Panel->tab = LeaderboardPanel::kGlobalTab;
    m_Screen->onShown.Raise();
    Binding::AnswerScoresLoaded(Scores(2));
    // With three boards, one step back from index 0 gives index 2, which is board.c.
    m_Panel->PreviousBoard();
    EXPECT_EQ(m_Panel->GetBoardIndex(), 2) << "below the first record comes the last";
    EXPECT_TRUE(m_Panel->rows.empty()) << "a board change clears the rows";
    // Each load is answered before the next arrow, so the steps never overlap and the log shows
    // one request per change.
    Binding::AnswerScoresLoaded(Scores(1));
    m_Panel->NextBoard();
    EXPECT_EQ(m_Panel->GetBoardIndex(), 0) << "past the last record comes the first";
    Binding::AnswerScoresLoaded(Scores(1));
    m_Panel->NextBoard();
    EXPECT_EQ(m_Panel->GetBoardIndex(), 1);
    // The indices run 0, 2, 0, 1, hence the boards a, c, a, b. The last request stays unanswered,
    // as only the log matters here.
    EXPECT_EQ(BindingCalls("retrieveScores"),
              (std::vector<std::string>{"retrieveScores false 2 1 5 board.a", "retrieveScores false 2 1 5 board.c",
                                        "retrieveScores false 2 1 5 board.a", "retrieveScores false 2 1 5 board.b"}));
}

TEST_F(LeaderboardTest, TheFriendsTabSignedOutShowsTheSignInPromptAndLoadsOnlyAfterASuccessfulSignIn)
{
    ASSERT_NO_FATAL_FAILURE(ThreeBoards());
    m_Screen->onShown.Raise();
    EXPECT_EQ(m_Panel->GetTab(), 1);
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateSignInNeeded);
    EXPECT_TRUE(m_Panel->signInPrompt->get_activeSelf());
    // Half a second of frames gives a delayed or polled request time to show up before the log is
    // checked for none.
    RunFor(0.5);
    EXPECT_TRUE(BindingCalls("retrieveScores").empty()) << "nothing loads before the sign-in";
    EXPECT_TRUE(BindingCalls("authenticate").empty()) << "only the prompt's button signs in";

    // A refused sign-in returns to the prompt.
    m_Panel->RequestSignIn();
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateSigningIn);
    EXPECT_TRUE(m_Panel->busyIndicator->get_activeSelf());
    EXPECT_FALSE(m_Panel->signInPrompt->get_activeSelf());
    EXPECT_EQ(BindingCalls("authenticate").size(), 1u);
    // The refusal must not leave the panel stuck in its busy state: the prompt's state returns,
    // which makes the second attempt below possible.
    Binding::AnswerAuthenticated(false, "refused");
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateSignInNeeded);

    // A successful one loads the friends' scores of the board.
    m_Panel->RequestSignIn();
    // The binding has to report a signed-in player before the answer is delivered, because code
    // reacting to the answer may ask for that state at once.
    Binding::SetAuthenticated(true);
    Binding::SetPlayer(std::string("P0"), std::string("Player 0"));
    Binding::AnswerAuthenticated(true);
    // The request for scores may follow the sign-in some frames later, so the loop runs before the
    // log is read.
    RunFor(0.2);
    // The first argument is the friends' filter: true here, false in the requests of the global
    // tab.
    EXPECT_EQ(BindingCalls("retrieveScores"), (std::vector<std::string>{"retrieveScores true 2 1 5 board.a"}));
    Binding::AnswerScoresLoaded(Scores(3));
    ASSERT_EQ(m_Panel->rows.size(), 3u);
    EXPECT_TRUE(m_Panel->friendsOnly->get_activeSelf());
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateIdle);
    // Friends without a cached picture are asked for; the answers come through the panel to their rows.
    Frame();
    // The ids of all three rows go out in one request, joined by commas, instead of one request
    // per row.
    EXPECT_EQ(BindingCalls("loadPlayerData"), (std::vector<std::string>{"loadPlayerData P0,P1,P2 true false"}));
    Binding::AnswerPlayerDataFailed("offline");
    for (LeaderboardRow* row : m_Panel->rows)
    {
        EXPECT_TRUE(row->portraitPlaceholder->get_enabled()) << "a friend without a portrait shows the placeholder";
        EXPECT_FALSE(row->portraitFrame->get_enabled());
        EXPECT_FALSE(row->portrait->get_enabled());
    }
}

TEST_F(LeaderboardTest, ASignInStartedElsewhereIsWaitedForAndAPortraitForAPlayerNoLongerListedChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ThreeBoards());
    // The sign-in starts at the manager, behind the panel's back. A panel shown meanwhile must
    // take up the running attempt and not offer the prompt.
    m_Social->RequestSignIn(false);
    ASSERT_TRUE(m_Social->IsSigningIn());
    m_Screen->onShown.Raise();
    EXPECT_EQ(m_Panel->GetState(), LeaderboardPanel::StateSigningIn);
    EXPECT_FALSE(m_Panel->signInPrompt->get_activeSelf());
    Binding::SetAuthenticated(true);
    Binding::SetPlayer(std::string("P0"), std::string("Player 0"));
    Binding::AnswerAuthenticated(true);
    RunFor(0.2);
    Binding::AnswerScoresLoaded(Scores(2));
    ASSERT_EQ(m_Panel->rows.size(), 2u);

    // The rows go (a tab change); a late answer for one of them finds nobody.
    m_Panel->SetTab(LeaderboardPanel::kGlobalTab);
    EXPECT_TRUE(m_Panel->rows.empty());
    // The list is empty between the tab change and its answer, so the lookup for P1 has no row to
    // find and must cope with that.
    m_Panel->OnPortraitReady("P1", false);
    // This answers the global load that the tab change began. The ids are again P0 and P1, now in
    // rows of the global tab.
    Binding::AnswerScoresLoaded(Scores(2));
    ASSERT_EQ(m_Panel->rows.size(), 2u);
    m_Panel->OnPortraitReady("nobody", false);
    for (LeaderboardRow* row : m_Panel->rows)
        EXPECT_FALSE(row->portraitPlaceholder->get_enabled()) << "a portrait for nobody on the list changes nothing";
    // A listed friend without a picture shows the placeholder.
    m_Panel->rows[1]->OnPortraitRequested("P1", false);
    EXPECT_TRUE(m_Panel->rows[1]->portraitPlaceholder->get_enabled());
    EXPECT_FALSE(m_Panel->rows[1]->portraitFrame->get_enabled());
}

TEST_F(LeaderboardTest, APanelThatIsGoneIgnoresTheAnswersItWasWaitingFor)
{
    ASSERT_NO_FATAL_FAILURE(ThreeBoards());
    m_Panel->tab = LeaderboardPanel::kGlobalTab;
    m_Screen->onShown.Raise();
    // Destroyed at once while its load is still waiting, so the answer arrives with its requester
    // gone.
    api::Object::DestroyImmediate(m_Panel->get_gameObject());
    // Collecting now, before the answer, means a callback still using the panel would touch a dead
    // object instead of one that merely lingers.
    scripthost::Heap::Collect();
    Binding::AnswerScoresLoaded(Scores(3));
    Frame();
    // The manager must finish its own load even though nobody is left to receive the scores;
    // otherwise it would go on counting as busy.
    EXPECT_FALSE(m_Social->IsLoadingScores());
}
} // namespace

namespace
{
TEST_F(LeaderboardTest, ATabsTapSwitchesThePanelToItsModeAlsoWhenSelectedAndTheLooksFollow)
{
    ASSERT_NO_FATAL_FAILURE(ThreeBoards());
    m_Panel->tab = LeaderboardPanel::kGlobalTab;
    m_Screen->onShown.Raise();
    Binding::AnswerScoresLoaded(Scores(2));
    ModeTab* global = (*m_Panel->tabButtons)[0];
    ModeTab* friends = (*m_Panel->tabButtons)[1];
    ASSERT_EQ(global->GetMode(), LeaderboardPanel::kGlobalTab);
    // Drops the request made when the screen was shown, so the count of one below belongs to the
    // tap alone.
    Binding::Calls().clear();
    // The selected tab again: the panel still switches (and reloads).
    global->OnActivated();
    EXPECT_EQ(m_Panel->GetTab(), LeaderboardPanel::kGlobalTab);
    EXPECT_EQ(BindingCalls("retrieveScores").size(), 1u) << "a repeated choice still reaches the panel";
    Binding::AnswerScoresLoaded(Scores(2));
    // This tap comes in through OnClick where the one above used OnActivated; both lead to the
    // panel. The player is signed out here, and the tab and its looks switch all the same.
    friends->OnClick();
    EXPECT_EQ(m_Panel->GetTab(), LeaderboardPanel::kFriendsTab);
    EXPECT_TRUE(friends->selectedLook->get_activeSelf());
    EXPECT_FALSE(friends->normalLook->get_activeSelf());
    EXPECT_FALSE(global->selectedLook->get_activeSelf()) << "false on a selected tab hides its selected look";
    EXPECT_TRUE(global->normalLook->get_activeSelf());
}
} // namespace
