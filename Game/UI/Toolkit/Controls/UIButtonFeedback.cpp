/*
 * Shows hover, press and disabled states by starting tweens on a target's colour, position,
 * rotation or scale. Each component records the target's rest value once, before its first tween,
 * and works out every later state from that record, so interrupted tweens cannot shift the rest
 * state. Hover and press handlers start tweens, disabling snaps back to rest, and enabling checks
 * the highlight again if the object was hovered. The three transform components share these steps
 * through templates. The click button builds on the tint: it adds a disabled colour, lets notices
 * through only while it is clickable, and runs its callbacks on a click.
 */
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Tweens/TweenLiterals.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Color;
using api::Quaternion;
using api::Vector3;

namespace
{
bool FeedbackPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// The material of the object's renderer, or null.
api::Material* RendererMaterial(api::GameObject* object)
{
    auto* renderer = dynamic_cast<api::Renderer*>(object->get_renderer());
    if (!FeedbackPresent(renderer))
        return nullptr;
    api::Material* material = renderer->get_material();
    return FeedbackPresent(material) ? material : nullptr;
}

// ---- The transform members' shared steps ----

template <class M> void FeedbackHover(M& m, bool over)
{
    if (!m.get_enabled())
        return;
    // A notice can arrive before Start has run. The rest value must be recorded before the first
    // tween moves the target, or a value from the middle of a tween would be taken for it.
    if (!m.started)
        m.Start();
    if (over)
        m.TweenTowards(m.hoverValue);
    else
        m.TweenToRest();
    // Kept for FeedbackEnable, which checks the highlight again only when the last handled notice
    // was a hover-on.
    m.hovered = over;
}

// A release goes back to the hover value while the object is still highlighted and to rest
// otherwise, so letting go outside the object does not leave it in its hover state. The hovered
// flag is not touched here.
template <class M> void FeedbackPress(M& m, bool pressed)
{
    if (!m.get_enabled())
        return;
    if (!m.started)
        m.Start();
    if (pressed)
        m.TweenTowards(m.pressedValue);
    else if (UICamera::HasHighlight(m.get_gameObject()))
        m.TweenTowards(m.hoverValue);
    else
        m.TweenToRest();
}

// Hover notices are ignored while the component is disabled, so the pointer may have left
// unnoticed. The highlight is asked for anew instead of trusting the old flag.
template <class M> void FeedbackEnable(M& m)
{
    if (m.started && m.hovered)
        m.OnHoverChanged(UICamera::HasHighlight(m.get_gameObject()));
}

// The member's tween on the target, when it has one, snaps to the rest value and stops.
template <class Tween, class M, class V> void FeedbackDisable(M& m, V rest)
{
    if (!m.started || !FeedbackPresent(m.moveTarget))
        return;
    // The tween is looked up and not created: if none was ever started, the target is still at
    // rest.
    Tween* tween = m.moveTarget->template GetComponent<Tween>();
    if (!FeedbackPresent(tween))
        return;
    // The rest value is written directly because the tween is switched off on the next line and
    // would not get there by itself.
    tween->set_value(rest);
    tween->set_enabled(false);
}

// Returns true only on the first call, which is the caller's sign to record the rest value. Later
// calls leave both the target and the record alone. Without a target the component moves its own
// object.
template <class M> bool FeedbackTakeTarget(M& m)
{
    if (m.started)
        return false;
    m.started = true;
    if (!FeedbackPresent(m.moveTarget))
        m.moveTarget = m.get_transform();
    return true;
}

template <class Tween> void Eased(Tween* tween)
{
    // StartOn's result is checked for null before the easing is set.
    if (tween != nullptr)
        tween->easing = UITweenBase::Easing::SineInOut;
}
} // namespace

// ---- UIFeedbackTint -------------------------------------------------------------------------------------

Color UIFeedbackTint::get_restTint()
{
    // Start makes sure the colour has been captured before it is read.
    Start();
    return restColor;
}

void UIFeedbackTint::set_restTint(Color value)
{
    // Start has to come first: run later, its capture would overwrite the colour set here.
    Start();
    restColor = value;
}

void UIFeedbackTint::CaptureRest()
{
    // The rest colour comes from the first source found, in the order widget, material, light. An
    // object with both a widget and a renderer is therefore captured by its widget's colour.
    if (!FeedbackPresent(tintTarget))
        tintTarget = get_gameObject();
    if (auto* widget = tintTarget->GetComponent<UIWidget>(); FeedbackPresent(widget))
        restColor = widget->GetColor();
    else if (api::Material* material = RendererMaterial(tintTarget))
        restColor = material->get_color();
    else if (auto* light = dynamic_cast<api::Light*>(tintTarget->get_light()); FeedbackPresent(light))
        restColor = light->get_color();
    else
    {
        // With nothing to tint, the warning names the object by its hierarchy path and the
        // component switches itself off.
        const std::string text =
            scripthost::StringToUtf8(UIToolkitTools::HierarchyPath(get_gameObject())) + NothingToTintWarning;
        api::Debug::LogWarning(scripthost::NewStringFromUtf8(text), this);
        set_enabled(false);
    }
    OnEnable();
}

void UIFeedbackTint::Start()
{
    if (started)
        return;
    CaptureRest();
    // Raised only after the capture, so the tint's own OnEnable, called at the end of CaptureRest,
    // does nothing on this path.
    started = true;
}

void UIFeedbackTint::TintTowards(Color color)
{
    UIColorTween::StartOn(tintTarget, tweenSeconds, color);
}

void UIFeedbackTint::OnHoverChanged(bool over)
{
    if (!get_enabled())
        return;
    if (!started)
        Start();
    TintTowards(over ? hoverColor : restColor);
    hovered = over;
}

void UIFeedbackTint::OnPressChanged(bool pressed)
{
    if (!get_enabled())
        return;
    if (!started)
        Start();
    // The pressed colour wins over the hover colour. On release the input camera is asked for the
    // highlight, not the hovered flag.
    if (pressed)
        TintTowards(pressedColor);
    else
        TintTowards(UICamera::HasHighlight(get_gameObject()) ? hoverColor : restColor);
}

void UIFeedbackTint::OnDisable()
{
    if (!started || !FeedbackPresent(tintTarget))
        return;
    UIColorTween* tween = tintTarget->GetComponent<UIColorTween>();
    if (!FeedbackPresent(tween))
        return;
    // Jumps to the rest colour before the tween is stopped, so the target is not left with a
    // half-mixed colour.
    tween->set_value(restColor);
    tween->set_enabled(false);
}

void UIFeedbackTint::OnEnable()
{
    if (started && hovered)
        OnHoverChanged(UICamera::HasHighlight(get_gameObject()));
}

void UIFeedbackTint::DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackTint>& c)
{
    using T = UIFeedbackTint;
    c.Field<&T::tintTarget>("tintTarget")
        .Field<&T::hoverColor>("hoverColor")
        .Field<&T::pressedColor>("pressedColor")
        .Field<&T::tweenSeconds>("tweenSeconds")
        .Field<&T::restColor>("restColor", scripthost::kFieldPrivate)
        .Field<&T::started>("started", scripthost::kFieldPrivate)
        .Field<&T::hovered>("hovered", scripthost::kFieldPrivate)
        .Property<&T::get_restTint, &T::set_restTint>("restTint")
        .Method<&T::CaptureRest>("CaptureRest")
        .Method<&T::Start>("Start")
        .Method<&T::OnHoverChanged>("OnHoverChanged")
        .Method<&T::OnPressChanged>("OnPressChanged")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::OnEnable>("OnEnable");
}

// ---- UIClickButton --------------------------------------------------------------------------------------

UIClickButton* UIClickButton::clickingButton = nullptr;

UICallback::List* UIClickButton::GetClickCallbacks()
{
    // Created on first use, so callbacks can be added before Awake has run.
    if (clickCallbacks == nullptr)
        clickCallbacks = UICallback::NewList();
    return clickCallbacks;
}

// Both the component and its collider must be enabled. An object without a collider is never
// clickable.
bool UIClickButton::get_isClickable()
{
    if (!get_enabled())
        return false;
    auto* collider = dynamic_cast<api::Collider*>(get_collider());
    return FeedbackPresent(collider) && collider->get_enabled();
}

void UIClickButton::set_isClickable(bool value)
{
    // The collider is switched before the component because enabling the component runs OnEnable,
    // which asks whether the button is clickable. In the other order it would still find the
    // collider off and show the disabled colour.
    if (auto* collider = dynamic_cast<api::Collider*>(get_collider()); FeedbackPresent(collider))
        collider->set_enabled(value);
    set_enabled(value);
}

void UIClickButton::ShowState(bool clickable, bool immediate)
{
    if (!FeedbackPresent(tintTarget))
        return;
    if (!started)
    {
        // Raised before the capture, unlike in Start. CaptureRest ends by calling OnEnable, and if
        // that leads back here the flag prevents a second capture. It also makes the Start call
        // inside get_restTint return at once.
        started = true;
        CaptureRest();
    }
    const Color color = clickable ? get_restTint() : disabledColor;
    UIColorTween* tween = UIColorTween::StartOn(tintTarget, 0.15f, color);
    // For an immediate change, the 0.15 second fade just started is put at its end value and
    // stopped, so the colour is there with no fade.
    if (immediate && tween != nullptr)
    {
        tween->set_value(color);
        tween->set_enabled(false);
    }
}

void UIClickButton::Awake()
{
    // Called for its side effect of creating the list, since OnActivated reads the field directly
    // and not through the getter.
    GetClickCallbacks();
}

void UIClickButton::OnHoverChanged(bool over)
{
    // Stricter than the base handler's test: a button whose collider is off ignores hover even
    // while the component itself is enabled.
    if (get_isClickable())
        UIFeedbackTint::OnHoverChanged(over);
}

void UIClickButton::OnPressChanged(bool pressed)
{
    if (get_isClickable())
        UIFeedbackTint::OnPressChanged(pressed);
}

// Takes the place of the tint's snap to rest. The fade can go on after this component is off
// because the colour tween is a separate component on the target.
void UIClickButton::OnDisable()
{
    // A disabled button fades to its disabled colour.
    if (started)
        ShowState(false, false);
}

void UIClickButton::OnEnable()
{
    // A component that comes on while its collider is off shows the disabled colour without a
    // fade. A clickable button that was hovered checks its highlight again, and one that was not
    // fades back to rest from the disabled colour. On the first enable of a clickable button
    // nothing is played, as no rest colour has been captured yet.
    if (!get_isClickable())
        ShowState(false, true);
    else if (started)
    {
        if (hovered)
            UIFeedbackTint::OnEnable();
        else
            ShowState(true, false);
    }
}

void UIClickButton::OnActivated()
{
    if (!get_isClickable())
        return;
    // Callbacks can read from this static which button is running them. It is set back to null
    // when the list is done.
    clickingButton = this;
    UICallback::RunAll(clickCallbacks);
    clickingButton = nullptr;
}

void UIClickButton::DeclareScriptMembers(scripthost::ClassBuilder<UIClickButton>& c)
{
    using T = UIClickButton;
    c.Field<&T::clickCallbacks>("clickCallbacks")
        .Field<&T::disabledColor>("disabledColor")
        .Field<&T::clickingButton>("clickingButton")
        .Property<&T::get_isClickable, &T::set_isClickable>("isClickable")
        .Method<&T::ShowState>("ShowState")
        .Method<&T::Awake>("Awake")
        .Method<&T::OnActivated>("OnActivated");
    UICallback::DeclareListField(c.GetClass(), "clickCallbacks");
}

// ---- UIFeedbackOffset -----------------------------------------------------------------------------------

void UIFeedbackOffset::Start()
{
    // The rest position is recorded once.
    if (FeedbackTakeTarget(*this))
        restValue = moveTarget->get_localPosition();
}

// The offset is added to the rest position and not to the present one, so repeated hovers do not
// add up. With a rest x of 10 and a hover offset of 2, every hover ends at 12.
void UIFeedbackOffset::TweenTowards(Vector3 value)
{
    Eased(UIPositionTween::StartOn(moveTarget->get_gameObject(), tweenSeconds, restValue + value));
}

void UIFeedbackOffset::TweenToRest()
{
    Eased(UIPositionTween::StartOn(moveTarget->get_gameObject(), tweenSeconds, restValue));
}

void UIFeedbackOffset::OnHoverChanged(bool over)
{
    FeedbackHover(*this, over);
}
void UIFeedbackOffset::OnPressChanged(bool pressed)
{
    FeedbackPress(*this, pressed);
}
void UIFeedbackOffset::OnEnable()
{
    FeedbackEnable(*this);
}
void UIFeedbackOffset::OnDisable()
{
    // Only a position tween is looked up, so other kinds of tween on the same target are left
    // running.
    FeedbackDisable<UIPositionTween>(*this, restValue);
}

// ---- UIFeedbackRotation ---------------------------------------------------------------------------------

void UIFeedbackRotation::Start()
{
    if (FeedbackTakeTarget(*this))
        restValue = moveTarget->get_localRotation();
}

// The value is in Euler angles. Multiplied on the right of the rest rotation, it turns the target
// about its axes as they stand at rest. Swapping the factors would turn it about the parent's
// axes.
void UIFeedbackRotation::TweenTowards(Vector3 value)
{
    Eased(UIRotationTween::StartOn(moveTarget->get_gameObject(), tweenSeconds, restValue * Quaternion::Euler(value)));
}

void UIFeedbackRotation::TweenToRest()
{
    Eased(UIRotationTween::StartOn(moveTarget->get_gameObject(), tweenSeconds, restValue));
}

void UIFeedbackRotation::OnHoverChanged(bool over)
{
    FeedbackHover(*this, over);
}
void UIFeedbackRotation::OnPressChanged(bool pressed)
{
    FeedbackPress(*this, pressed);
}
void UIFeedbackRotation::OnEnable()
{
    FeedbackEnable(*this);
}
void UIFeedbackRotation::OnDisable()
{
    FeedbackDisable<UIRotationTween>(*this, restValue);
}

// ---- UIFeedbackScale ------------------------------------------------------------------------------------

void UIFeedbackScale::Start()
{
    if (FeedbackTakeTarget(*this))
        restValue = moveTarget->get_localScale();
}

// The value is a factor for each axis, so 1 leaves the scale as it is, whereas zero is the neutral
// value for offset and rotation. A rest scale of (2, 2, 1) with a value of (1.1, 1.1, 1.1) gives
// (2.2, 2.2, 1.1).
void UIFeedbackScale::TweenTowards(Vector3 value)
{
    Eased(UIScaleTween::StartOn(moveTarget->get_gameObject(), tweenSeconds, Vector3::Scale(restValue, value)));
}

void UIFeedbackScale::TweenToRest()
{
    Eased(UIScaleTween::StartOn(moveTarget->get_gameObject(), tweenSeconds, restValue));
}

void UIFeedbackScale::OnHoverChanged(bool over)
{
    FeedbackHover(*this, over);
}
void UIFeedbackScale::OnPressChanged(bool pressed)
{
    FeedbackPress(*this, pressed);
}
void UIFeedbackScale::OnEnable()
{
    FeedbackEnable(*this);
}
void UIFeedbackScale::OnDisable()
{
    FeedbackDisable<UIScaleTween>(*this, restValue);
}

namespace
{
// One declaration serves the three transform components because their members have the same names.
// A further component using this template or the Feedback templates above needs the same set.
template <class T> void DeclareMoverMembers(scripthost::ClassBuilder<T>& c)
{
    c.template Field<&T::moveTarget>("moveTarget")
        .template Field<&T::hoverValue>("hoverValue")
        .template Field<&T::pressedValue>("pressedValue")
        .template Field<&T::tweenSeconds>("tweenSeconds")
        .template Field<&T::restValue>("restValue", scripthost::kFieldPrivate)
        .template Field<&T::started>("started", scripthost::kFieldPrivate)
        .template Field<&T::hovered>("hovered", scripthost::kFieldPrivate)
        .template Method<&T::Start>("Start")
        .template Method<&T::OnHoverChanged>("OnHoverChanged")
        .template Method<&T::OnPressChanged>("OnPressChanged")
        .template Method<&T::OnEnable>("OnEnable")
        .template Method<&T::OnDisable>("OnDisable");
}
} // namespace

void UIFeedbackOffset::DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackOffset>& c)
{
    DeclareMoverMembers(c);
}
void UIFeedbackRotation::DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackRotation>& c)
{
    DeclareMoverMembers(c);
}
void UIFeedbackScale::DeclareScriptMembers(scripthost::ClassBuilder<UIFeedbackScale>& c)
{
    DeclareMoverMembers(c);
}

void DeclareButtonFeedbackClasses(scripthost::ModuleBuilder& m)
{
    m.Class<UIFeedbackTint>();
    m.Class<UIClickButton>();
    m.Class<UIFeedbackOffset>();
    m.Class<UIFeedbackRotation>();
    m.Class<UIFeedbackScale>();
}
} // namespace Toolkit
