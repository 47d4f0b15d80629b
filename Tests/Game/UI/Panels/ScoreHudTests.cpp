// Level 0's score displays in a run through the real player loop: the stunt tracker's stunts raise the trick,
// score and multiplier events and its loss of the multiplier the chain-ended one; each frame the test logs
// the labels, colours, alphas and the bar's width and fill. Then the switch that hides tricks, a trick that
// comes during the points' fade, the displays' handlers going with their enabling, and the bar's sizes.

#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/UI/Panels/MultiplierDisplays.h"
#include "Game/UI/Panels/TrickScoreHud.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Color;
namespace md = multiplierdisplay;

std::string HudText(Toolkit::UITextWidget* label)
{
    return flowtext::Utf8(label->GetText());
}

bool SameHudColour(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

template <class T> T* HudBehaviour()
{
    std::vector<T*> found = Toolkit::UIToolkitTools::CollectLoaded<T>();
    return found.empty() ? nullptr : found.front();
}

class ScoreHudTest : public MenuRunTest
{
  protected:
    void SetUp() override
    {
        TrickScoreHud::ResetClassState();
        MenuRunTest::SetUp();
        if (HasFatalFailure())
            return;
        StartRun();
        m_Hud = HudBehaviour<TrickScoreHud>();
        m_Bar = HudBehaviour<MultiplierBar>();
        m_Badge = HudBehaviour<MultiplierBadge>();
        m_Tracker = StuntTracker::Live();
        ASSERT_TRUE(m_Hud != nullptr && m_Bar != nullptr && m_Badge != nullptr)
            << "level 0's run screen has the trick display and both multiplier displays";
        ASSERT_NE(m_Tracker, nullptr);
        ASSERT_TRUE(Toolkit::UIToolkitTools::IsBehaviourActive(m_Hud)) << "the run's screen shows during a run";
        m_Tracker->MaxMultiplier = 5;
        m_Tracker->Multiplier = 1;
        // The test scores the stunts itself: the level's detectors (a close call with the pursuer ...) stay out.
        for (StuntDetector* detector : m_Tracker->detectors)
            detector->set_enabled(false);
    }
    void TearDown() override
    {
        GameRunTest::TearDown();
        TrickScoreHud::ResetClassState();
    }
    // One frame of `step` seconds and its log line: the score with its colour, the trick name with its alpha,
    // the points with theirs, the bar's label, width and fill, the badge's label and caption.
    void LoggedFrame(double step)
    {
        Frame(step);
        m_Time += step;
        char line[256];
        const Color score = m_Hud->scoreLabel->GetColor();
        std::snprintf(line, sizeof line,
                      "%.3f score=%s (%.3f,%.3f,%.3f) name=%s a=%.3f points=%s a=%.3f bar=%s w=%d v=%.4f "
                      "badge=%s cap=%s",
                      m_Time, HudText(m_Hud->scoreLabel).c_str(), score.r, score.g, score.b,
                      HudText(m_Hud->trickNameLabel).c_str(), m_Hud->trickNameLabel->GetColor().a,
                      HudText(m_Hud->trickPointsLabel).c_str(), m_Hud->trickPointsLabel->GetColor().a,
                      HudText(m_Bar->multiplierLabel).c_str(), m_Bar->barBack->GetWidth(), m_Bar->slider->GetValue(),
                      HudText(m_Badge->multiplierLabel).c_str(), HudText(m_Badge->maxLabel).c_str());
        m_Log.emplace_back(line);
    }
    std::string Log() const
    {
        std::string all;
        for (const std::string& line : m_Log)
            all += line + "\n";
        return all;
    }
    float NameAlpha() const { return m_Hud->trickNameLabel->GetColor().a; }
    float PointsAlpha() const { return m_Hud->trickPointsLabel->GetColor().a; }

    TrickScoreHud* m_Hud = nullptr;
    MultiplierBar* m_Bar = nullptr;
    MultiplierBadge* m_Badge = nullptr;
    StuntTracker* m_Tracker = nullptr;
    double m_Time = 0.0;
    std::vector<std::string> m_Log;
};

TEST_F(ScoreHudTest, AStuntShowsItsTrickFadesTheNameOverTheSecondHalfAndShowsTheMultipliedPointsAtExpiry)
{
    const Color yellow(1.0f, 0.921568632f, 0.0156862754f, 1.0f);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const float before = m_Manager->score;
    // A stunt: the multiplier rises to 2 and the manager adds 200 x 2.
    m_Tracker->AddStunt(200.0f, flowtext::Str("Backflip"));
    EXPECT_EQ(HudText(m_Hud->trickNameLabel), "Backflip");
    EXPECT_EQ(HudText(m_Hud->trickPointsLabel), "+200");
    EXPECT_EQ(HudText(m_Hud->scoreLabel), TrickScoreHud::ScoreText(before + 400.0f));
    EXPECT_TRUE(SameHudColour(m_Hud->scoreLabel->GetColor(), yellow)) << "the flash is yellow at once";
    EXPECT_EQ(HudText(m_Bar->multiplierLabel), "x2");
    EXPECT_EQ(HudText(m_Badge->multiplierLabel), "x2");
    EXPECT_TRUE(m_Bar->group->IsShown());
    EXPECT_TRUE(m_Badge->group->IsShown()) << "the badge shows from 2 up";
    EXPECT_FALSE(TweenRunner::FindTweensByTarget(m_Badge->badge->get_transform(), false).empty())
        << "a rise punches the badge";

    // Frames of a quarter second: the name stays opaque down to 1.5 s left.
    for (int i = 0; i < 6; ++i)
    {
        LoggedFrame(0.25);
        EXPECT_FLOAT_EQ(NameAlpha(), 1.0f) << Log();
        if (i == 1)
        {
            EXPECT_TRUE(SameHudColour(m_Hud->scoreLabel->GetColor(), white)) << "white again 0.5 s after the flash\n"
                                                                             << Log();
        }
    }
    // A second stunt of the same name but fewer points replaces it (the name is equal); the multiplier is 3.
    m_Tracker->AddStunt(150.0f, flowtext::Str("Backflip"));
    EXPECT_EQ(HudText(m_Hud->trickPointsLabel), "+150");
    EXPECT_EQ(HudText(m_Bar->multiplierLabel), "x3");
    EXPECT_NEAR(m_Bar->slider->GetValue(), 0.7886f, 1e-3f) << "multiplier 3 of 5 on the bar";
    EXPECT_EQ(m_Bar->barBack->GetWidth(), 236);
    EXPECT_FLOAT_EQ(m_Bar->slider->GetFullSize().x, 236.0f) << "the fill's full width; the slider sizes the fill";
    // A different trick worth less is ignored while this one shows.
    m_Tracker->AddStunt(10.0f, flowtext::Str("Spin"));
    EXPECT_EQ(HudText(m_Hud->trickNameLabel), "Backflip");
    EXPECT_EQ(HudText(m_Badge->multiplierLabel), "x4");
    for (int i = 0; i < 6; ++i)
    {
        LoggedFrame(0.25);
        EXPECT_FLOAT_EQ(NameAlpha(), 1.0f) << Log();
    }
    // The second half: the name fades linearly and reaches alpha 0 at expiry.
    for (int i = 1; i <= 5; ++i)
    {
        LoggedFrame(0.25);
        EXPECT_NEAR(NameAlpha(), (1.5f - 0.25f * static_cast<float>(i)) / 1.5f, 1e-5f) << Log();
    }
    LoggedFrame(0.25);
    EXPECT_EQ(HudText(m_Hud->trickNameLabel), "") << Log();
    EXPECT_FLOAT_EQ(NameAlpha(), 0.0f) << Log();
    EXPECT_EQ(HudText(m_Hud->trickPointsLabel), "+450") << "150 x 3, its multiplier, while the chain is open\n"
                                                        << Log();
    LoggedFrame(0.25);
    LoggedFrame(0.25);
    EXPECT_FLOAT_EQ(PointsAlpha(), 0.0f) << "the points faded out\n" << Log();

    // The maximum: the caption shows.
    m_Tracker->AddStunt(20.0f, flowtext::Str("Grab"));
    EXPECT_EQ(HudText(m_Badge->multiplierLabel), "x5");
    EXPECT_EQ(HudText(m_Badge->maxLabel), "MAX!") << "the localised caption of the maximum";
    EXPECT_FLOAT_EQ(m_Bar->slider->GetValue(), 1.0f);
    // The chain ends (a lost multiplier): the points at expiry are not multiplied, the displays go back to 1.
    m_Tracker->ResetMultiplier();
    EXPECT_EQ(HudText(m_Badge->multiplierLabel), "x1");
    EXPECT_TRUE(HudText(m_Badge->maxLabel).empty());
    EXPECT_FALSE(m_Badge->group->IsShown()) << "1 is not above 1";
    EXPECT_TRUE(m_Bar->group->IsShown()) << "the bar shows from 1 up";
    for (int i = 0; i < 13; ++i)
        LoggedFrame(0.25);
    EXPECT_EQ(HudText(m_Hud->trickPointsLabel), "+20") << Log();
    // After the chain ended any trick replaces the display.
    m_Tracker->AddStunt(1.0f, flowtext::Str("Hop"));
    m_Tracker->ResetMultiplier();
    m_Tracker->AddStunt(0.5f, flowtext::Str("Tap"));
    EXPECT_EQ(HudText(m_Hud->trickNameLabel), "Tap");
}

TEST_F(ScoreHudTest, WithHideTricksOnTricksNeverShowAndOneOnDisplayVanishesNextFrameWithoutAFade)
{
    m_Tracker->AddStunt(100.0f, flowtext::Str("Jump"));
    LoggedFrame(0.25);
    ASSERT_EQ(HudText(m_Hud->trickNameLabel), "Jump");
    TrickScoreHud::set_HideTricks(true);
    LoggedFrame(0.25);
    EXPECT_EQ(HudText(m_Hud->trickNameLabel), "");
    EXPECT_EQ(HudText(m_Hud->trickPointsLabel), "");
    EXPECT_TRUE(TweenRunner::FindTweensByTarget(m_Hud->trickPointsLabel, false).empty()) << "no fade";
    EXPECT_FLOAT_EQ(m_Hud->trickTimer, 0.0f);
    m_Tracker->AddStunt(500.0f, flowtext::Str("Loop"));
    LoggedFrame(0.25);
    EXPECT_EQ(HudText(m_Hud->trickNameLabel), "") << "tricks never show";
    EXPECT_NE(HudText(m_Hud->scoreLabel), "") << "the score still does";
    TrickScoreHud::set_HideTricks(false);
    EXPECT_FALSE(TrickScoreHud::get_HideTricks());
}

TEST_F(ScoreHudTest, ATrickDuringThePointsFadeStopsTheFadeAndStaysOpaque)
{
    m_Tracker->AddStunt(100.0f, flowtext::Str("Jump"));
    for (int i = 0; i < 12; ++i)
        LoggedFrame(0.25);
    ASSERT_EQ(HudText(m_Hud->trickNameLabel), "") << Log();
    ASSERT_FALSE(TweenRunner::FindTweensByTarget(m_Hud->trickPointsLabel, false).empty()) << "the fade runs";
    LoggedFrame(0.125);
    m_Tracker->AddStunt(80.0f, flowtext::Str("Slide"));
    EXPECT_TRUE(TweenRunner::FindTweensByTarget(m_Hud->trickPointsLabel, false).empty());
    EXPECT_FLOAT_EQ(PointsAlpha(), 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        LoggedFrame(0.125);
        EXPECT_FLOAT_EQ(PointsAlpha(), 1.0f) << Log();
        EXPECT_EQ(HudText(m_Hud->trickPointsLabel), "+80") << Log();
    }
}

TEST_F(ScoreHudTest, TheScoreIsCutToAMultipleOfTenWithTheRemaindersSign)
{
    struct Case
    {
        float score;
        const char* shown;
    };
    for (const Case& c : {Case{1234.9f, "1,230"}, Case{9.99f, "0"}, Case{-15.0f, "-10"}, Case{12345.0f, "12,340"}})
    {
        m_Hud->OnScoreChanged(c.score, false);
        EXPECT_EQ(HudText(m_Hud->scoreLabel), c.shown) << c.score;
    }
    // A trick worth NaN points is not "less" than the one on display: it replaces it.
    m_Hud->OnTrick(100.0f, 1, flowtext::Str("Big"));
    m_Hud->OnTrick(std::nanf(""), 1, flowtext::Str("Odd"));
    EXPECT_EQ(HudText(m_Hud->trickNameLabel), "Odd");
}

TEST_F(ScoreHudTest, BothMultiplierDisplaysRemoveTheirHandlerWhenDisabledAndAddOneWhenEnabledAgain)
{
    const size_t listening = m_Tracker->MultiplierChanged.HandlerCount();
    m_Bar->set_enabled(false);
    m_Badge->set_enabled(false);
    EXPECT_EQ(m_Tracker->MultiplierChanged.HandlerCount(), listening - 2);
    m_Tracker->AddStunt(10.0f, flowtext::Str("Hop"));
    EXPECT_NE(HudText(m_Bar->multiplierLabel), "x2") << "a disabled bar hears nothing";
    m_Bar->set_enabled(true);
    m_Badge->set_enabled(true);
    EXPECT_EQ(m_Tracker->MultiplierChanged.HandlerCount(), listening);
    m_Bar->set_enabled(true);
    EXPECT_EQ(m_Tracker->MultiplierChanged.HandlerCount(), listening) << "one handler each";
    // A drop to 0 wobbles the badge: a shake on its transform.
    m_Tracker->MultiplierChanged.Raise(0);
    EXPECT_FALSE(TweenRunner::FindTweensByTarget(m_Bar->badge->get_transform(), false).empty());
    EXPECT_FLOAT_EQ(m_Bar->slider->GetValue(), 0.0f);
    EXPECT_FALSE(m_Bar->group->IsShown());
}

TEST_F(ScoreHudTest, AMaximumOfOneOrASingleStepGivesAFullBar)
{
    struct Case
    {
        int32_t maximum, maxSteps, multiplier;
        float width, fill;
    };
    for (const Case& c : {Case{5, 12, 3, 136.0f + 274.0f / 11.0f * 4.0f, -1.0f}, Case{1, 12, 1, 136.0f, 1.0f},
                          Case{5, 1, 3, 136.0f, 1.0f}, Case{0, 12, 1, 136.0f, 1.0f}, Case{5, 12, 1, -1.0f, -1.0f}})
    {
        const std::string trace = std::to_string(c.maximum) + "/" + std::to_string(c.maxSteps);
        const float fill = md::FillValue(c.multiplier, c.maximum, c.maxSteps);
        EXPECT_FALSE(std::isnan(fill)) << trace;
        if (c.width > 0.0f)
        {
            EXPECT_FLOAT_EQ(md::BarWidth(c.maximum, c.maxSteps), c.width) << trace;
        }
        if (c.fill > 0.0f)
        {
            EXPECT_FLOAT_EQ(fill, c.fill) << trace;
        }
    }
    EXPECT_NEAR(md::FillValue(3, 5, 12), 0.5f * (1.0f - 136.0f / 235.636f) + 136.0f / 235.636f, 1e-4f);
    EXPECT_FLOAT_EQ(md::FillValue(1, 5, 12), 136.0f / md::BarWidth(5, 12)) << "multiplier 1 fills the first part";

    // Through the bar itself: a maximum of 1.
    m_Tracker->MaxMultiplier = 1;
    m_Tracker->MultiplierChanged.Raise(1);
    EXPECT_FLOAT_EQ(m_Bar->slider->GetValue(), 1.0f);
    EXPECT_EQ(m_Bar->barBack->GetWidth(), 136);
    EXPECT_FALSE(HudText(m_Badge->maxLabel).empty()) << "1 is the maximum";
    m_Bar->maxSteps = 1;
    m_Tracker->MaxMultiplier = 4;
    m_Tracker->MultiplierChanged.Raise(2);
    EXPECT_FLOAT_EQ(m_Bar->slider->GetValue(), 1.0f);
    EXPECT_EQ(m_Bar->barBack->GetWidth(), 136);
}

TEST_F(ScoreHudTest, ChangesWhileAScriptedSequenceRunsLeaveBothDisplaysAsTheyAre)
{
    m_Tracker->AddStunt(10.0f, flowtext::Str("Hop"));
    ASSERT_EQ(HudText(m_Bar->multiplierLabel), "x2");
    SequencePlacer::SetActive(true);
    m_Tracker->MultiplierChanged.Raise(4);
    EXPECT_EQ(HudText(m_Bar->multiplierLabel), "x2");
    EXPECT_EQ(HudText(m_Badge->multiplierLabel), "x2");
    SequencePlacer::SetActive(false);
    m_Tracker->MultiplierChanged.Raise(4);
    EXPECT_EQ(HudText(m_Bar->multiplierLabel), "x4");
}
} // namespace
