#pragma once
// Two more transition elements. ViewportSlideTransition slides its object between two places given as
// fractions of the view of the camera that draws it (x and y from 0 at the left and bottom edge to 1 at the
// right and top edge), keeping the object's distance from the camera, so a place three quarters across and
// just below the bottom edge holds on every screen size. SoundTransition changes nothing on screen: it plays
// one of its show sounds when its group shows and one of its hide sounds when it hides, and never makes a
// group wait. Main thread only.

#include "Game/UI/Screens/Transitions.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"

class Sound;

class ViewportSlideTransition : public TransitionElement
{
    ZORVA_SCRIPT_CLASS(ViewportSlideTransition, TransitionElement, "", "ViewportSlideTransition")
  public:
    static constexpr float kDuration = 0.3f;
    static constexpr int32_t kEase = 14;

    ZorvaEngine::Camera* camera = nullptr;
    AbstractGoTween* tween = nullptr;
    float delay = 0.0f;
    ZorvaEngine::Vector3 shownViewportPosition{0.0f, 0.0f, 0.0f};  // only x and y are used
    ZorvaEngine::Vector3 hiddenViewportPosition{0.0f, 0.0f, 0.0f}; // only x and y are used

    ZorvaEngine::Camera* GetCamera() const { return camera; }
    void SetCamera(ZorvaEngine::Camera* value) { camera = value; }
    ZorvaEngine::Vector3 GetShownViewportPosition() const { return shownViewportPosition; }
    void SetShownViewportPosition(ZorvaEngine::Vector3 value) { shownViewportPosition = value; }
    ZorvaEngine::Vector3 GetHiddenViewportPosition() const { return hiddenViewportPosition; }
    void SetHiddenViewportPosition(ZorvaEngine::Vector3 value) { hiddenViewportPosition = value; }

    void Start() { FindCamera(); }
    // Takes the first camera drawing the object's layer when none is set (or the set one was destroyed).
    void FindCamera();
    // The world point at the viewport point's x and y and the object's present distance from the camera.
    // Without a camera: the object's own position (it stays where it is).
    ZorvaEngine::Vector3 ViewportToWorld(ZorvaEngine::Vector3 viewportPoint);

    AbstractGoTween* GetTween() override { return tween; }
    void SnapHidden() override;
    void SnapShown() override;
    float PlayHide() override;
    float PlayShow() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ViewportSlideTransition>& c);

  private:
    float SlideTo(ZorvaEngine::Vector3 viewportPoint);
};

class SoundTransition : public TransitionElement
{
    ZORVA_SCRIPT_CLASS(SoundTransition, TransitionElement, "", "SoundTransition")
  public:
    scripthost::ArrayOf<Sound*>* showSounds = nullptr;
    scripthost::ArrayOf<Sound*>* hideSounds = nullptr;

    AbstractGoTween* GetTween() override { return nullptr; }
    void SnapHidden() override {}
    void SnapShown() override {}
    float PlayHide() override;
    float PlayShow() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SoundTransition>& c);
};

void DeclareViewportTransitionScriptClasses(scripthost::ModuleBuilder& m);
