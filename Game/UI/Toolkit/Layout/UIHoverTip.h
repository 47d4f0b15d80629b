#pragma once
// UIHoverTip: the single on-screen tooltip: a text widget with an optional sliced background that shows up at
// the pointer when a text is given and fades away when an empty one is given; while fading it can scale and
// slide into place. Any code shows or hides it through UIHoverTip::ShowText. One tip is active at a time.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UISpriteWidget;
class UITextWidget;
class UIWidget;

class UIHoverTip : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIHoverTip, ZorvaEngine::MonoBehaviour, "Toolkit", "UIHoverTip")
  public:
    // ---- Configuration ----
    ZorvaEngine::Camera* viewCamera = nullptr; // found by the object's layer at Start when missing
    UITextWidget* tipLabel = nullptr;
    UISpriteWidget* backdrop = nullptr; // optional, sized around the text
    float fadeSpeed = 10.0f;
    bool scaleTransition = true; // scale and slide while fading

    // ---- Run-time ----
    ZorvaEngine::Transform* cachedTransform = nullptr;
    scripthost::ArrayOf<UIWidget*>* widgets = nullptr; // every widget on the object and below
    float targetVisibility = 0.0f;
    float currentVisibility = 0.0f;
    ZorvaEngine::Vector3 restPosition; // local position of the fully shown tip
    ZorvaEngine::Vector3 contentSize;  // the background's size in the tip's units

    static UIHoverTip* current;

    // The active tip shows the text (an empty or missing text hides it); nothing without an active tip.
    static void ShowText(scripthost::ManagedString* text);
    void ShowHere(scripthost::ManagedString* text);
    void SetWidgetAlpha(float alpha);

    void Awake();
    void OnDestroy();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIHoverTip>& c);
};
} // namespace Toolkit
