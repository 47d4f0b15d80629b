// The offline and the simulated social managers in the player loop with a manual clock.

#include "Tests/Game/Progress/Social/SocialTestSupport.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
std::string Answer(bool ok, const LeaderboardScores* scores)
{
    std::string text = ok ? "ok" : "failed";
    if (scores != nullptr)
        for (const LeaderboardScore& entry : *scores)
            text += " " + entry.playerName + "=" + std::to_string(entry.value);
    return text;
}

TEST_F(SocialTest, TheOfflineManagerIsNeverAvailableAndFailsEveryRequestAtOnce)
{
    auto* social = StartManager<OfflineSocialManager>();
    EXPECT_FALSE(social->IsAvailable());
    EXPECT_FALSE(social->IsSignedIn());
    EXPECT_FALSE(social->IsSigningIn()) << "the silent sign-in at start failed at once";
    std::vector<std::string> answers;
    social->SignInCompleted.Add([&](bool ok) { answers.push_back(ok ? "signed in" : "not signed in"); });
    social->RequestSignIn(true);
    social->ReportScore("alpine", 5, [&](bool ok) { answers.push_back(ok ? "reported" : "not reported"); });
    social->LoadScores(
        "alpine", 1, [&](bool ok, const LeaderboardScores* s) { answers.push_back(Answer(ok, s)); }, false);
    social->LoadLocalPlayerPortrait([&](bool ok) { answers.push_back(ok ? "photo" : "no photo"); });
    EXPECT_THAT(answers, ElementsAre("not signed in", "not reported", "failed", "no photo"));
    EXPECT_FALSE(social->IsLoadingScores());
    EXPECT_EQ(std::optional<std::string>(""), social->PlayerId());
}

TEST_F(SocialTest, TheSimulatedManagerSignsInAfterItsDelayAndAnswersLoadsWithFixedLists)
{
    auto* social = StartManager<SimulatedSocialManager>();
    EXPECT_TRUE(social->IsSigningIn());
    RunFor(1.8);
    EXPECT_FALSE(social->IsSignedIn());
    RunFor(0.4);
    EXPECT_TRUE(social->IsSignedIn());
    EXPECT_FALSE(social->IsSigningIn());
    EXPECT_EQ(Tumblecrest::ProgressTexts::kSimulatedPlayerAlias,
              GameStateStore::GetString(Tumblecrest::ProgressTexts::kSocialAliasKey));

    // The first sign-in asked for the friends of the three simulated boards: one after another, a second apart.
    const char* first = Tumblecrest::ProgressTexts::kSimulatedLeaderboardIds[0];
    EXPECT_TRUE(social->IsLoadingScores());
    RunFor(3.2);
    EXPECT_FALSE(social->IsLoadingScores());
    ASSERT_NE(nullptr, social->CachedScores(first));
    EXPECT_EQ(Answer(true, social->CachedScores(first)), Answer(true, &social->LeaderboardCache().front().second));
    std::string friends = "ok";
    for (int i = 10; i >= 1; --i)
        friends += std::string(" ") + first + "=" + std::to_string(i * 1000);
    EXPECT_EQ(friends, Answer(true, social->CachedScores(first)));

    std::string global;
    social->LoadScores(
        "any", 2, [&](bool ok, const LeaderboardScores* s) { global = Answer(ok, s); }, false);
    RunFor(0.9);
    EXPECT_EQ("", global);
    RunFor(0.2);
    EXPECT_EQ(0u, global.rfind(std::string("ok ") + Tumblecrest::ProgressTexts::kSimulatedGlobalName + "=10000000", 0));

    // Reports answer at once; signing out tells the listeners.
    std::vector<std::string> answers;
    social->ReportScore("any", 1, [&](bool ok) { answers.push_back(ok ? "reported" : "failed"); });
    social->SignInCompleted.Add([&](bool ok) { answers.push_back(ok ? "in" : "out"); });
    social->SignOut();
    EXPECT_THAT(answers, ElementsAre("reported", "out"));
    EXPECT_FALSE(social->IsSignedIn());
}
} // namespace
