#pragma once
// The two displays of the stunt multiplier (the stunt tracker's, from 1 up to its maximum, the player's rank
// plus 1):
// - MultiplierBadge: prefix + multiplier, a caption when the maximum is reached, a punch of the badge when
//   the multiplier rises and a wobble when it drops to 0; shown from 2 up. In maximum mode (for menus) it
//   shows the tracker's maximum instead of following the live value.
// - MultiplierBar: the same text and badge animations and a bar whose length grows with the maximum
//   (136 units for multiplier 1 and a share of 274 units per further step of `maxSteps`) and whose fill
//   shows the multiplier's place between 1 and the maximum; shown from 1 up.
// Both hear the tracker's MultiplierChanged from their enabling until their disabling, and ignore changes
// while a scripted sequence runs (SequencePlacer.IsActive). A maximum of 1 or `maxSteps` of 1 gives a full
// bar (there is no step to divide by). Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class StuntTracker;
class TransitionGroup;
class TweenConfig;
namespace Toolkit
{
class UITextWidget;
class UIValueSlider;
class UIWidget;
} // namespace Toolkit

namespace multiplierdisplay
{
// The label's prefix and the maximum caption's string-table key.
inline constexpr const char* kPrefix = "x";
inline constexpr const char* kMaximumCaptionKey = "MULTIPLIER_MAX";
inline constexpr float kBaseWidth = 136.0f;  // units of multiplier 1
inline constexpr float kStepsWidth = 274.0f; // units shared by the further steps of maxSteps
inline constexpr float kAnimationSeconds = 0.5f;

// The bar's width for the maximum: kBaseWidth plus kStepsWidth / (maxSteps - 1) per step above 1 (no
// steps for maxSteps 1 or less, none below a maximum of 1).
float BarWidth(int32_t maximum, int32_t maxSteps);
// The slider's value for the multiplier: its place between 1 and the maximum over the part of the bar past
// the first 136 units; 1 (a full bar) for a maximum of 1 or less.
float FillValue(int32_t multiplier, int32_t maximum, int32_t maxSteps);
std::string LabelText(int32_t multiplier);
} // namespace multiplierdisplay

class MultiplierBadge : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MultiplierBadge, ZorvaEngine::MonoBehaviour, "", "MultiplierBadge")
  public:
    // ---- Serialized, in order ----
    ZorvaEngine::GameObject* badge = nullptr;
    Toolkit::UITextWidget* multiplierLabel = nullptr;
    TransitionGroup* group = nullptr;
    Toolkit::UITextWidget* maxLabel = nullptr;
    TweenConfig* punchConfig = nullptr; // built by the constructor
    TweenConfig* shakeConfig = nullptr; // built by the constructor
    bool showMaximum = false;
    int32_t lastValue = 0;
    int32_t expectedMaximum = 0;

    MultiplierBadge();

    void OnMultiplierChanged(int32_t multiplier);
    void ShowMaximum();
    void ShowMaximumText();
    void Clear();
    void OnEnable();
    void OnDisable();
    void Start();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MultiplierBadge>& c);

  private:
    StuntTracker* m_Source = nullptr;
    uint64_t m_Token = 0;
};

class MultiplierBar : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MultiplierBar, ZorvaEngine::MonoBehaviour, "", "MultiplierBar")
  public:
    // ---- Serialized, in order ----
    ZorvaEngine::GameObject* badge = nullptr;
    Toolkit::UITextWidget* multiplierLabel = nullptr;
    Toolkit::UIWidget* barBack = nullptr;
    Toolkit::UIWidget* barFill = nullptr;
    Toolkit::UIValueSlider* slider = nullptr;
    TransitionGroup* group = nullptr;
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* stepMarks = nullptr;
    TweenConfig* punchConfig = nullptr; // built by the constructor
    TweenConfig* shakeConfig = nullptr; // built by the constructor
    int32_t maxSteps = 12;
    int32_t lastValue = 0;
    int32_t expectedMaximum = 0;

    MultiplierBar();

    void OnMultiplierChanged(int32_t multiplier);
    // Sizes the bar for the tracker's maximum, switches the step marks off and empties the label.
    void Rebuild();
    void OnEnable();
    void OnDisable();
    void Start();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MultiplierBar>& c);

  private:
    StuntTracker* m_Source = nullptr;
    uint64_t m_Token = 0;
};

void DeclareMultiplierDisplayScriptClasses(scripthost::ModuleBuilder& m);
