#pragma once
// Button feedback: small behaviours that answer hover and press notifications with short tweens of one
// property of a target (tint, offset, rotation, scale), and UIClickButton, a tint that turns clicks into
// callbacks and shows a disabled colour while it cannot be clicked.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace Toolkit
{

class UIFeedbackTint : public UIControlBase
{
    ZORVA_SCRIPT_CLASS(UIFeedbackTint, UIControlBase, "Toolkit", "UIFeedbackTint")
  public:
    ZorvaEngine::GameObject* tintTarget = nullptr;
    ZorvaEngine::Color hoverColor = ZorvaEngine::Color(0.6f, 1.0f, 0.2f, 1.0f);
    ZorvaEngine::Color pressedColor = ZorvaEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    float tweenSeconds = 0.2f;
    ZorvaEngine::Color restColor;
    bool started = false;
    bool hovered = false;

    virtual ~UIFeedbackTint() = default;
    ZorvaEngine::Color get_restTint();
    void set_restTint(ZorvaEngine::Color value);
    // The rest colour from the target's widget, renderer material or light; without any the control warns
    // and disables itself.
    void CaptureRest();
    void Start();

    // Overridable, in this slot order.
    virtual void OnHoverChanged(bool over);
    virtual void OnPressChanged(bool pressed);
    virtual void OnDisable();
    virtual void OnEnable();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackTint>& c);

  protected:
    void TintTowards(ZorvaEngine::Color color);
};

class UIClickButton : public UIFeedbackTint
{
    ZORVA_SCRIPT_CLASS(UIClickButton, UIFeedbackTint, "Toolkit", "UIClickButton")
  public:
    UICallback::List* clickCallbacks = nullptr;
    ZorvaEngine::Color disabledColor = ZorvaEngine::Color(0.5f, 0.5f, 0.5f, 1.0f);

    // The button whose click callbacks are running, else null.
    static UIClickButton* clickingButton;

    UICallback::List* GetClickCallbacks();
    bool get_isClickable();
    void set_isClickable(bool value);
    void ShowState(bool clickable, bool immediate);

    void Awake();
    void OnHoverChanged(bool over) override;
    void OnPressChanged(bool pressed) override;
    void OnDisable() override;
    void OnEnable() override;
    void OnActivated();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIClickButton>& c);
};

// The transform members: the value shown is built from the rest value captured at start and the hover or
// pressed value; the tweens ease in and out.
class UIFeedbackOffset : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIFeedbackOffset, ZorvaEngine::MonoBehaviour, "Toolkit", "UIFeedbackOffset")
  public:
    ZorvaEngine::Transform* moveTarget = nullptr;
    ZorvaEngine::Vector3 hoverValue;
    ZorvaEngine::Vector3 pressedValue = ZorvaEngine::Vector3(2.0f, -2.0f, 0.0f);
    float tweenSeconds = 0.2f;
    ZorvaEngine::Vector3 restValue;
    bool started = false;
    bool hovered = false;

    void Start();
    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnEnable();
    void OnDisable();
    void TweenTowards(ZorvaEngine::Vector3 value);
    void TweenToRest();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackOffset>& c);
};

class UIFeedbackRotation : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIFeedbackRotation, ZorvaEngine::MonoBehaviour, "Toolkit", "UIFeedbackRotation")
  public:
    ZorvaEngine::Transform* moveTarget = nullptr;
    ZorvaEngine::Vector3 hoverValue;
    ZorvaEngine::Vector3 pressedValue;
    float tweenSeconds = 0.2f;
    ZorvaEngine::Quaternion restValue;
    bool started = false;
    bool hovered = false;

    void Start();
    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnEnable();
    void OnDisable();
    void TweenTowards(ZorvaEngine::Vector3 value);
    void TweenToRest();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackRotation>& c);
};

class UIFeedbackScale : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIFeedbackScale, ZorvaEngine::MonoBehaviour, "Toolkit", "UIFeedbackScale")
  public:
    ZorvaEngine::Transform* moveTarget = nullptr;
    ZorvaEngine::Vector3 hoverValue = ZorvaEngine::Vector3(1.1f, 1.1f, 1.1f);
    ZorvaEngine::Vector3 pressedValue = ZorvaEngine::Vector3(1.05f, 1.05f, 1.05f);
    float tweenSeconds = 0.2f;
    ZorvaEngine::Vector3 restValue = ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f);
    bool started = false;
    bool hovered = false;

    void Start();
    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnEnable();
    void OnDisable();
    void TweenTowards(ZorvaEngine::Vector3 value);
    void TweenToRest();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackScale>& c);
};

void DeclareButtonFeedbackClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
