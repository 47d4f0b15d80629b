#pragma once
// Transition groups and their elements: how every animated piece of the front end (a screen's panels, a
// button row, a banner, the overlay backdrop) is shown and hidden.
//
// A TransitionGroup drives the TransitionElement components on its object and below it. It is visible only
// while two switches are both on: `shown`, which game code sets (Show, Hide), and `active`, which the group's
// owner sets when it becomes current (Activate, Deactivate). A switch change plays a transition only when the
// combined state changes; each of the four operations returns the seconds until the change is complete (0
// when nothing plays), and callers that change several groups wait for the largest value.
//
// Elements: AlphaTransition fades its object's panel, FlashTransition flashes it (snaps to the shown alpha and
// fades to the hidden one), SlideTransition slides its local position; the viewport slide and the sound
// element are in ViewportTransitions.h. Played transitions run in the tween runner's frame update.
// Main thread only.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class AbstractGoTween;

// The base of the elements a group drives (abstract: the five operations).
class TransitionElement : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TransitionElement, ZorvaEngine::MonoBehaviour, "", "TransitionElement")
  public:
    // The element's last started tween (also after it finished), or null.
    virtual AbstractGoTween* GetTween() = 0;
    virtual void SnapHidden() = 0;
    virtual void SnapShown() = 0;
    // Start the transition; the result is its length in seconds, delay included.
    virtual float PlayHide() = 0;
    virtual float PlayShow() = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TransitionElement>& c);
};

class TransitionGroup : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TransitionGroup, ZorvaEngine::MonoBehaviour, "", "TransitionGroup")
  public:
    // ---- Serialized, in order ----
    scripthost::ArrayOf<TransitionElement*>* transitions = nullptr; // found at wake-up
    bool shown = true;
    // The group's object is switched on before every show and off when a hide has finished (and at wake-up).
    bool deactivateWhenHidden = false;
    bool active = false;

    float Show();
    float Hide();
    float Activate();
    float Deactivate();
    bool IsShown() const { return shown; }
    bool IsActive() const { return active; }

    float PlayShow();
    float PlayHide();
    void SnapAllShown();
    void SnapAllHidden();
    // A hide's completion: switches the group's object off (the tween is not looked at).
    void OnHideTweenComplete(AbstractGoTween* tween);

    // The wake-up: finds the elements, lets the layout components below learn the shown layout, then snaps
    // hidden. Runs once, from Awake or from the first switch change of a group that never woke.
    void WakeUp();
    void Awake() { WakeUp(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<TransitionGroup>& c);

  private:
    bool woken = false;
};

// Fades the alpha of the UIPanel on its own object.
class AlphaTransition : public TransitionElement
{
    ZORVA_SCRIPT_CLASS(AlphaTransition, TransitionElement, "", "AlphaTransition")
  public:
    AbstractGoTween* tween = nullptr;
    float duration = 0.3f; // seconds
    int32_t easeType = 14; // quintic ease-out
    float delay = 0.0f;    // seconds
    float shownAlpha = 1.0f;
    float hiddenAlpha = 0.0f;

    float get_ShownAlpha() const { return shownAlpha; }
    void set_ShownAlpha(float value) { shownAlpha = value; }
    float get_HiddenAlpha() const { return hiddenAlpha; }
    void set_HiddenAlpha(float value) { hiddenAlpha = value; }

    AbstractGoTween* GetTween() override { return tween; }
    void SnapHidden() override;
    void SnapShown() override;
    float PlayHide() override;
    float PlayShow() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AlphaTransition>& c);

  protected:
    float FadeTo(float alpha);
    void SetPanelAlpha(float alpha);
};

// A full-screen flash: its show snaps to the shown alpha and at once fades to the hidden alpha.
class FlashTransition : public AlphaTransition
{
    ZORVA_SCRIPT_CLASS(FlashTransition, AlphaTransition, "", "FlashTransition")
  public:
    float PlayShow() override;
    // Colours the element's widgets at once, then flashes; returns the flash's length.
    float FlashColor(ZorvaEngine::Color color);
    static void DeclareScriptMembers(scripthost::ClassBuilder<FlashTransition>& c);
};

// Slides its own transform's local position in 0.3 s with ease 14 (neither is configurable).
class SlideTransition : public TransitionElement
{
    ZORVA_SCRIPT_CLASS(SlideTransition, TransitionElement, "", "SlideTransition")
  public:
    static constexpr float kDuration = 0.3f;
    static constexpr int32_t kEase = 14;

    AbstractGoTween* tween = nullptr;
    float delay = 0.0f;
    ZorvaEngine::Vector3 shownPosition{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 hiddenPosition{0.0f, 0.0f, 0.0f};

    ZorvaEngine::Vector3 get_ShownPosition() const { return shownPosition; }
    void set_ShownPosition(ZorvaEngine::Vector3 value) { shownPosition = value; }
    ZorvaEngine::Vector3 get_HiddenPosition() const { return hiddenPosition; }
    void set_HiddenPosition(ZorvaEngine::Vector3 value) { hiddenPosition = value; }

    AbstractGoTween* GetTween() override { return tween; }
    void SnapHidden() override;
    void SnapShown() override;
    float PlayHide() override;
    float PlayShow() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SlideTransition>& c);

  private:
    float SlideTo(ZorvaEngine::Vector3 position);
};

void DeclareTransitionScriptClasses(scripthost::ModuleBuilder& m);
