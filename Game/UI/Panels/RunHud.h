#pragma once
// Small behaviours that sit on the screen during a run and turn game state into interface elements:
// - HazardWarning: an icon that shows, grows and shakes as the pursuing hazard closes in on the player;
// - HintPanel: shows hint entries one at a time, each for displayTime seconds, with an icon, a text and
//   sounds; entries that come while one shows wait their turn;
// - ConsumableButton: the in-run button of one consumable (quantity, readiness gauge, use on press);
// - FrameRateLabel: the smoothed frame rate in the legacy GUI text of its object.
// Their elements are transition groups of the front end: Show and Hide play the group's transitions (their
// lengths are not needed here). Main thread only.

#include "Game/Flow/HintEntry.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class Consumable;
class Sound;
class TransitionGroup;
namespace Toolkit
{
class UISpriteWidget;
class UITextWidget;
} // namespace Toolkit

class HazardWarning : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(HazardWarning, ZorvaEngine::MonoBehaviour, "", "HazardWarning")
  public:
    // ---- Serialized, in order ----
    TransitionGroup* indicator = nullptr;
    ZorvaEngine::Transform* icon = nullptr;
    float hideDistance = 100.0f;
    float showDistance = 75.0f;
    float nearDistance = 25.0f;
    float farScale = 1.5f;
    float closeScale = 3.0f;
    float pulseMinScale = 3.5f;
    float pulseMaxScale = 4.0f;
    float pulseFrequency = 1.0f; // radians per second
    float shakeAngle = 5.0f;     // degrees either way
    float scaleRate = 5.0f;      // per second
    float distanceRate = 2.0f;   // per second
    float showCooldown = 1.0f;   // seconds
    float startCooldown = 5.0f;  // seconds

    // ---- Runtime ----
    float smoothedDistance = 0.0f;
    bool resetPending = false;
    bool shown = false;
    bool nearZone = false;
    float pulseTime = 0.0f;
    float cooldown = 0.0f;
    ZorvaEngine::Vector3 lastPosition{0.0f, 0.0f, 0.0f};

    void Update();
    void Hide();
    void Reset();
    // The reset happens at the start of the next update. Called by name (the run's start sends it).
    void RequestReset();
    // Shows or hides the element again as `shown` says (after a screen change switched it).
    void Refresh();
    // A run's start: the warning starts over.
    void OnEnable() { RequestReset(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<HazardWarning>& c);

  private:
    void ScaleToward(float target, float delta);
};

class HintPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(HintPanel, ZorvaEngine::MonoBehaviour, "", "HintPanel")
  public:
    // The sprite of icon kind n is the prefix joined with the n-th suffix.
    static constexpr const char* kIconPrefix = "hint_icon";
    static constexpr const char* kIconSuffixes[8] = {"_tap",  "_hold",   "_release", "_jump",
                                                     "_flip", "_danger", "_item",    "_info"};
    // The timed call that ends an entry's show.
    static constexpr const char* kShowNextMethod = "ShowNext";

    // ---- Serialized, in order ----
    TransitionGroup* panel = nullptr;
    Toolkit::UISpriteWidget* iconSprite = nullptr;
    Toolkit::UITextWidget* label = nullptr;
    scripthost::ArrayOf<Sound*>* iconSounds = nullptr; // by icon kind
    ZorvaEngine::GameObject* labelObject = nullptr;
    HintEntry* current = nullptr;
    float displayTime = 3.0f; // seconds
    HintIcon currentIcon = HintIconTap;

    // Entries waiting, oldest first.
    std::vector<HintEntry*> queue;

    void Show(HintEntry* entry);
    void SetIcon(HintIcon kind);
    void ShowNext();
    static std::string IconSpriteName(int32_t kind);

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<HintPanel>& c);
};

class ConsumableButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ConsumableButton, ZorvaEngine::MonoBehaviour, "", "ConsumableButton")
  public:
    // ---- Serialized, in order ----
    Consumable* consumable = nullptr;
    TransitionGroup* element = nullptr;
    Toolkit::UISpriteWidget* gauge = nullptr;
    Toolkit::UITextWidget* quantityLabel = nullptr; // may be none
    Consumable* liveCopy = nullptr;
    int32_t visibleState = 3; // the game state in which the button is offered

    void OnEnable();
    void OnDisable();
    void OnStateChanged(int32_t state);
    // The toolkit's click.
    void OnActivated();
    void UseConsumable();
    void RefreshQuantity();
    // Keeps the gauge on the readiness, one step now and one every frame: of the running copy while it
    // exists, then of the consumable until the gauge is full.
    void StartGauge();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<ConsumableButton>& c);

  private:
    void GaugeStep();
    ZorvaEngine::MonoBehaviour* m_Manager = nullptr;
    uint64_t m_Token = 0;
    bool m_GaugeRunning = false;
};

class FrameRateLabel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(FrameRateLabel, ZorvaEngine::MonoBehaviour, "", "FrameRateLabel")
  public:
    // The frame rate's text (one float argument) and the text while the game is paused.
    static constexpr const char* kFormat = "{0} fps"; // the rate with one decimal
    static constexpr const char* kPausedText = "paused";

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<FrameRateLabel>& c);
};

void DeclareRunHudScriptClasses(scripthost::ModuleBuilder& m);
