#pragma once
// RunSummaryScreen: the screen shown when a run ends. One second after it shows it counts the run's score up
// from 0 and the run's coins up from 0 while the coin counter counts the player's total up from its value
// before the run; when both counts have arrived, two seconds later, it may ask the player to rate the game
// (after a new best that also raised the rank, from the third run on, while the player has neither rated nor
// declined). The back key leaves the run. The score count keeps its progress in a float, so a slow count
// speed or a fast display still reaches the score. Main thread only.

#include "Game/UI/Screens/MenuScreen.h"

#include <cstdint>

class CurrencyCounter;
class RatePrompt;

namespace Toolkit
{
class UITextWidget;
}

class RunSummaryScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(RunSummaryScreen, MenuScreen, "", "RunSummaryScreen")
  public:
    // The delayed steps, invoked by name, and their delays in seconds.
    static constexpr const char* kStartCountingMethod = "StartCounting";
    static constexpr const char* kAskForRatingMethod = "AskForRating";
    static constexpr float kCountDelay = 1.0f;
    static constexpr float kRatingDelay = 2.0f;
    // Runs played before the rating may be asked (more than this).
    static constexpr int32_t kRunsBeforeRating = 2;

    // ---- Serialized, in order (after the screen's) ----
    Toolkit::UITextWidget* scoreText = nullptr;
    CurrencyCounter* coinCounter = nullptr;
    Toolkit::UITextWidget* coinsText = nullptr;
    RatePrompt* ratePrompt = nullptr;
    float countSpeed = 1000.0f; // score units per second
    int32_t countState = 0;     // 0 waiting, 1 counting, 2 done
    int32_t shownScore = 0;
    int32_t coinsBefore = 0;
    int32_t shownCoins = 0;
    // The score count's progress, of which shownScore is the whole part.
    float countedScore = 0.0f;

    void OnShow() override;
    void OnHide() override;
    bool OnBackKey() override;
    void Update();
    void UpdateTexts();
    void StartCounting();
    void AskForRating();
    // One frame's step from `current` toward `target` at `speed` units per second of game time; never past it.
    static float CountUp(float current, int32_t target, float speed);

    static void DeclareScriptMembers(scripthost::ClassBuilder<RunSummaryScreen>& c);

  private:
    int32_t RunCoins() const;
    int32_t RunScore() const;
};

void DeclareRunSummaryScreenScriptClasses(scripthost::ModuleBuilder& m);
