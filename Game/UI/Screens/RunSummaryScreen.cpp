/*
 * Runs the end-of-run count as a small state machine. OnShow resets the counts and schedules
 * StartCounting by name; StartCounting sets countState to 1, and from then on Update moves the
 * shown score and coins until both match the run's values. Update then sets countState to 2 and
 * schedules AskForRating, which OnHide cancels. The run's own figures are read from the live
 * SlopeGameManager at each use, while the coin label follows whatever coinCounter currently
 * displays.
 */
#include "Game/UI/Screens/RunSummaryScreen.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/Achievements/AchievementTracker.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/Prompts.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/CountFormat.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

using screens::Present;

int32_t RunSummaryScreen::RunCoins() const
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr ? manager->coinsThisRun : 0;
}

int32_t RunSummaryScreen::RunScore() const
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr ? static_cast<int32_t>(manager->score) : 0;
}

void RunSummaryScreen::OnShow()
{
    MenuScreen::OnShow();
    countState = 0;
    shownScore = 0;
    countedScore = 0.0f;
    // The stored total is taken to include this run's coins already, so the start value is found
    // by subtraction: a total of 150 after a run worth 30 gives 120. SetValue(…, true) then puts
    // the counter there before StartCounting sends it on to 150.
    coinsBefore = GameStateStore::GetCurrency(0) - RunCoins();
    if (Present(coinCounter))
        coinCounter->SetValue(coinsBefore, true);
    shownCoins = 0;
    UpdateTexts();
    Invoke(flowtext::Str(kStartCountingMethod), kCountDelay);
}

void RunSummaryScreen::StartCounting()
{
    countState = 1;
    if (Present(coinCounter))
        coinCounter->SetValue(GameStateStore::GetCurrency(0), false);
}

float RunSummaryScreen::CountUp(float current, int32_t target, float speed)
{
    const float goal = static_cast<float>(target);
    // The step is clamped to the distance left, so the float lands exactly on the goal: at speed
    // 1000 a 0.02 s frame adds 20, but from 990 toward 1000 it adds 10. A value already at or past
    // the goal comes back unchanged.
    if (current < goal)
        current += ZorvaEngine::Mathf::Clamp(ZorvaEngine::Time::get_deltaTime() * speed, 0.0f, goal - current);
    return current;
}

void RunSummaryScreen::UpdateTexts()
{
    if (Present(scoreText))
        scoreText->SetText(flowtext::Str(widgets::FormatCount(shownScore)));
    if (Present(coinsText))
        coinsText->SetText(flowtext::Str(widgets::FormatCount(shownCoins)));
}

void RunSummaryScreen::Update()
{
    // Runs in every state and before the step below, so each frame draws the values of the
    // previous one. The final values still appear, because Update keeps drawing after countState
    // becomes 2.
    UpdateTexts();
    if (countState != 1)
        return;
    const int32_t target = RunScore();
    countedScore = CountUp(countedScore, target, countSpeed);
    shownScore = static_cast<int32_t>(countedScore);
    // The coins shown are the counter's progress past its start: 135 displayed with 120 before
    // gives 15. Without a counter the expression gives the whole run's coins at once, so the end
    // test below can still succeed.
    shownCoins = (Present(coinCounter) ? coinCounter->GetDisplayed() : coinsBefore + RunCoins()) - coinsBefore;
    if (shownScore == target && shownCoins == RunCoins())
    {
        // Leaving state 1 here keeps the rating step from being scheduled again on the next frame.
        countState = 2;
        Invoke(flowtext::Str(kAskForRatingMethod), kRatingDelay);
    }
}

void RunSummaryScreen::AskForRating()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    AchievementTracker* tracker = AchievementTracker::Live();
    if (manager == nullptr || !manager->isNewBest || tracker == nullptr || !tracker->RankChanged)
        return;
    if (GameStateStore::GetCounterOrDefault(GameConstants::kRunsCounter, 0) <= kRunsBeforeRating)
        return;
    if (Present(ratePrompt) && RatePrompt::CanAsk())
        ratePrompt->Show();
}

void RunSummaryScreen::OnHide()
{
    MenuScreen::OnHide();
    // Hiding the screen during the rating delay drops the pending question, so the prompt does not
    // open after the player has moved on.
    CancelInvoke(flowtext::Str(kAskForRatingMethod));
}

bool RunSummaryScreen::OnBackKey()
{
    if (SlopeGameManager* manager = SlopeGameManager::Live())
        manager->LeaveRun(0);
    return true;
}

void RunSummaryScreen::DeclareScriptMembers(scripthost::ClassBuilder<RunSummaryScreen>& c)
{
    c.Field<&RunSummaryScreen::scoreText>("scoreText")
        .Field<&RunSummaryScreen::coinCounter>("coinCounter")
        .Field<&RunSummaryScreen::coinsText>("coinsText")
        .Field<&RunSummaryScreen::ratePrompt>("ratePrompt")
        .Field<&RunSummaryScreen::countSpeed>("countSpeed")
        .Field<&RunSummaryScreen::countState>("countState", scripthost::kFieldPrivate)
        .Field<&RunSummaryScreen::shownScore>("shownScore", scripthost::kFieldPrivate)
        .Field<&RunSummaryScreen::coinsBefore>("coinsBefore", scripthost::kFieldPrivate)
        .Field<&RunSummaryScreen::shownCoins>("shownCoins", scripthost::kFieldPrivate)
        .Field<&RunSummaryScreen::countedScore>("countedScore", scripthost::kFieldPrivate)
        .Method<&RunSummaryScreen::Update>("Update")
        .Method<&RunSummaryScreen::StartCounting>(kStartCountingMethod)
        .Method<&RunSummaryScreen::AskForRating>(kAskForRatingMethod);
}

void DeclareRunSummaryScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<RunSummaryScreen>();
}
