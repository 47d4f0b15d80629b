// Level 0's next-score target in a run through the real player loop, over the level's social manager of the
// game network with scripted scores and portraits: online mode from the manager's cached board (portraits
// cached or fetched, answers for a replaced target dropped) and local mode from the profile's scores (the
// top three, pictures by rank); the panel switches off when no score is left above the run's. The sign-out
// button on the main menu follows the sign-in results.

#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Game/UI/Panels/NextScoreTarget.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Binding = GameCenterScript;

template <class T> T* TargetBehaviour()
{
    std::vector<T*> found = Toolkit::UIToolkitTools::CollectLoaded<T>();
    return found.empty() ? nullptr : found.front();
}

class NextScoreTargetTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Social = SocialManager::Live();
        m_Target = TargetBehaviour<NextScoreTarget>();
        ASSERT_NE(m_Social, nullptr) << "level 0 has a social manager";
        ASSERT_NE(m_Target, nullptr) << "level 0's run screen has the next-score target";
        ASSERT_NE(m_Target->pictures, nullptr);
        for (api::Texture2D*& picture : m_Pictures)
            picture = api::Texture2D::Create(4, 4);
        m_Target->pictures->pictures =
            scripthost::NewArrayOf<api::Texture2D*>(&scripthost::ClassOf<api::Texture2D>(), 3);
        for (int32_t i = 0; i < 3; ++i)
            (*m_Target->pictures->pictures)[i] = m_Pictures[i];
        Binding::Calls().clear();
    }
    // The board's online scores in the social manager's cache.
    void CacheOnline(const std::vector<Binding::GameCenterScore>& scores)
    {
        m_Social->LoadScores("board", 2, nullptr, false);
        ASSERT_EQ(GameNetworkCallsStartingWith("retrieveScores").size(), 1u);
        Binding::AnswerScoresLoaded(scores);
        ASSERT_NE(m_Social->CachedScores("board"), nullptr);
    }
    // The player's portrait as the cache holds it: the file and the loaded picture.
    void CachePortrait(const std::string& id, api::Texture2D* texture)
    {
        std::ofstream(SocialManager::PortraitFilePath(id)) << "portrait";
        SocialManager::PortraitTextures()[SocialManager::LowerKey(id)] = texture;
    }
    // The player's picture as the network's answer brings it: the downloaded file and the loaded picture.
    static Binding::GameCenterPlayer Downloaded(const std::string& id, api::Texture2D* texture)
    {
        Binding::GameCenterPlayer player{id, id};
        std::ofstream(*player.profilePhotoFilePath()) << "photo";
        SocialManager::PortraitTextures()[SocialManager::LowerKey(id)] = texture;
        return player;
    }
    void RaiseScoreTo(float score)
    {
        m_Manager->AddScore(score - m_Manager->score, 1, nullptr);
        Frame();
    }
    std::string Shown() const { return flowtext::Utf8(m_Target->scoreLabel->GetText()); }
    bool Active() const { return m_Target->get_gameObject()->get_activeSelf(); }
    api::Texture* Portrait() const { return m_Target->portrait->GetMainTexture(); }

    SocialManager* m_Social = nullptr;
    NextScoreTarget* m_Target = nullptr;
    api::Texture2D* m_Pictures[3] = {nullptr, nullptr, nullptr};
};

TEST_F(NextScoreTargetTest, OnlineTheTargetsRiseWithTheRunsScoreWithCachedAndFetchedPortraits)
{
    ASSERT_NO_FATAL_FAILURE(CacheOnline({{"G:1", "Ann", 1000}, {"G:2", "Bob", 600}, {"G:3", "Cy", 300}}));
    api::Texture2D* cy = api::Texture2D::Create(2, 2);
    CachePortrait("G:3", cy);
    Binding::Calls().clear();
    StartRun();
    ASSERT_TRUE(Active());
    EXPECT_EQ(m_Target->mode, NextScoreTarget::kOnlineMode);
    EXPECT_EQ(Shown(), "300") << "the lowest score above the run's";
    EXPECT_EQ(Portrait(), cy);
    EXPECT_TRUE(m_Target->portraitFrame->get_enabled()) << "a picture from the network has its frame";
    EXPECT_FALSE(m_Target->noPortrait->get_enabled());
    Frame();
    EXPECT_TRUE(GameNetworkCallsStartingWith("loadPlayerData").empty()) << "a cached portrait needs no request";

    // Past 300: Bob's 600, whose portrait is fetched.
    RaiseScoreTo(350.0f);
    EXPECT_EQ(Shown(), "600");
    Frame();
    EXPECT_EQ(GameNetworkCallsStartingWith("loadPlayerData"),
              (std::vector<std::string>{"loadPlayerData G:2 true false"}));
    api::Texture2D* bob = api::Texture2D::Create(2, 2);
    Binding::AnswerPlayerData({Downloaded("G:2", bob)});
    EXPECT_EQ(Portrait(), bob);
    EXPECT_TRUE(m_Target->portrait->get_enabled());

    // A score equal to the target is no target yet; above it, Ann's 1000, whose request fails.
    RaiseScoreTo(600.0f);
    EXPECT_EQ(Shown(), "600");
    RaiseScoreTo(650.0f);
    EXPECT_EQ(Shown(), "1,000");
    Frame();
    Binding::AnswerPlayerDataFailed("offline");
    EXPECT_TRUE(m_Target->noPortrait->get_enabled());
    EXPECT_FALSE(m_Target->portrait->get_enabled());
    EXPECT_FALSE(m_Target->portraitFrame->get_enabled());

    // Past the best: no score is left, the panel switches off.
    RaiseScoreTo(1100.0f);
    EXPECT_FALSE(Active());
}

TEST_F(NextScoreTargetTest, APortraitAnswerForAReplacedTargetIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(CacheOnline({{"G:1", "Ann", 1000}, {"G:2", "Bob", 600}}));
    StartRun();
    ASSERT_EQ(Shown(), "600");
    Frame();
    ASSERT_EQ(GameNetworkCallsStartingWith("loadPlayerData"),
              (std::vector<std::string>{"loadPlayerData G:2 true false"}));
    // Bob's picture is on its way when the run passes his score.
    RaiseScoreTo(700.0f);
    ASSERT_EQ(Shown(), "1,000");
    const uint32_t annsTarget = m_Target->TargetNumber();
    Binding::AnswerPlayerData({Downloaded("G:2", api::Texture2D::Create(2, 2))});
    EXPECT_EQ(Portrait(), nullptr) << "Bob's picture never shows over Ann's target";
    EXPECT_EQ(m_Target->TargetNumber(), annsTarget);
    Frame();
    EXPECT_EQ(GameNetworkCallsStartingWith("loadPlayerData").back(), "loadPlayerData G:1 true false");
    api::Texture2D* ann = api::Texture2D::Create(2, 2);
    Binding::AnswerPlayerData({Downloaded("G:1", ann)});
    EXPECT_EQ(Portrait(), ann);
}

TEST_F(NextScoreTargetTest, LocallyOnlyTheTopThreeCountWithPicturesByRank)
{
    for (int i = 0; i < 5; ++i)
        GameStateStore::RecordScore("board", "Local " + std::to_string(i), 900.0f - 100.0f * static_cast<float>(i));
    StartRun();
    ASSERT_TRUE(Active());
    EXPECT_EQ(m_Target->mode, NextScoreTarget::kLocalMode);
    EXPECT_EQ(Shown(), "700") << "the third of five scores above the run's";
    EXPECT_EQ(Portrait(), m_Pictures[2]);
    EXPECT_FALSE(m_Target->portraitFrame->get_enabled());
    EXPECT_FALSE(m_Target->noPortrait->get_enabled());
    RaiseScoreTo(750.0f);
    EXPECT_EQ(Shown(), "800");
    EXPECT_EQ(Portrait(), m_Pictures[1]);
    // A missing picture: portrait, frame and placeholder all off.
    (*m_Target->pictures->pictures)[0] = nullptr;
    RaiseScoreTo(850.0f);
    EXPECT_EQ(Shown(), "900");
    EXPECT_FALSE(m_Target->portrait->get_enabled());
    EXPECT_FALSE(m_Target->portraitFrame->get_enabled());
    EXPECT_FALSE(m_Target->noPortrait->get_enabled());
    RaiseScoreTo(950.0f);
    EXPECT_FALSE(Active());
    EXPECT_TRUE(GameNetworkCallsStartingWith("loadPlayerData").empty()) << "local scores ask the network for nothing";
}

TEST_F(NextScoreTargetTest, TheSignOutButtonShowsAfterASuccessfulSignInAndATapHidesIt)
{
    auto* button = TargetBehaviour<SignOutButton>();
    ASSERT_NE(button, nullptr) << "level 0's main menu has the sign-out button";
    ASSERT_TRUE(Toolkit::UIToolkitTools::IsBehaviourActive(button));
    EXPECT_FALSE(button->group->IsShown()) << "hidden until a sign-in succeeds";
    m_Social->SignInCompleted.Raise(false);
    EXPECT_FALSE(button->group->IsShown());
    m_Social->SignInCompleted.Raise(true);
    EXPECT_TRUE(button->group->IsShown());
    button->OnActivated();
    EXPECT_FALSE(button->group->IsShown());
    // A disabled button hears no more results.
    const size_t listening = m_Social->SignInCompleted.HandlerCount();
    button->set_enabled(false);
    EXPECT_EQ(m_Social->SignInCompleted.HandlerCount(), listening - 1);
    m_Social->SignInCompleted.Raise(true);
    EXPECT_FALSE(button->group->IsShown());
}
} // namespace
