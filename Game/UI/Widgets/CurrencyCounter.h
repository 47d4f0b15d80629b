#pragma once
// CurrencyCounter: the label that shows how much of a currency the player holds without jumping: it counts up
// or down to a new amount, faster for larger differences (a difference up to lowDifference takes minDuration,
// one of highDifference or more maxDuration, linearly in between), with a count sound while it counts up and
// a closing sound after a long enough count. By default it follows the game-state store's balance of one
// currency kind; a screen can instead feed it a value (SetValue, optionally at once) and hold the count back
// (AddDelay). It also keeps the label within maxLabelWidth and stretches a frame sprite with the label.
//
// The count runs on the real-time clock, so it goes on while the game is paused, in a coroutine that runs
// while the behaviour is enabled; the label and an audio source are on the counter's own object.
// Main thread only.

#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UISpriteWidget;
class UITextWidget;
} // namespace Toolkit

class CurrencyCounter : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CurrencyCounter, ZorvaEngine::MonoBehaviour, "", "CurrencyCounter")
  public:
    // A count that has played its sound at least this long (seconds) ends with the closing sound.
    static constexpr float kFinishSoundAfter = 1.0f;

    // ---- Serialized, in order ----
    Toolkit::UISpriteWidget* frame = nullptr;
    ZorvaEngine::AudioClip* countClip = nullptr;
    ZorvaEngine::AudioClip* finishClip = nullptr;
    Toolkit::UITextWidget* label = nullptr;
    int32_t currencyKind = 0;
    bool followStore = true;
    bool countingEnabled = true;
    bool instant = false;
    int32_t lowDifference = 2000;
    float minDuration = 1.0f; // seconds
    int32_t highDifference = 10000;
    float maxDuration = 5.0f; // seconds
    int32_t baseLabelWidth = 0;
    int32_t maxLabelWidth = 0;
    float frameStretch = 0.0f;
    int32_t target = -1;
    int32_t displayed = 0;
    float progress = 0.0f;
    int32_t difference = 0;
    float lastRealtime = 0.0f;
    int32_t requestedValue = 0;
    float delay = 0.0f; // seconds

    void SetValue(int32_t value, bool immediate);
    void AddDelay(float seconds) { delay += seconds; }
    void ClearDelay() { delay = 0.0f; }
    bool IsCounting() const { return target != displayed; }
    // A value given by SetValue that the count has not taken as its target yet (it does in its next step).
    bool HasPendingTarget() const { return countingEnabled && !followStore && requestedValue != target; }
    int32_t GetDisplayed() const { return displayed; }
    bool FollowsStore() const { return followStore; }
    // Units per second for a count over `diff`.
    float ComputeRate(float diff) const;
    void PlayClip(ZorvaEngine::AudioClip* clip);
    void StopClip();

    // One frame of the count routine: the count step (while counting is enabled), then the frame's width.
    void CountStep();

    void Awake();
    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<CurrencyCounter>& c);

  private:
    void Count();
    void StretchFrame();
    ZorvaEngine::AudioSource* Source();
};

void DeclareCurrencyCounterScriptClasses(scripthost::ModuleBuilder& m);
