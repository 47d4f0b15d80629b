/*
 * Turns a value from 0 to 1 into a fill size and a thumb position, and turns pointer positions and
 * key presses back into that value. Every input path ends in Set, which clamps the value, compares
 * it after snapping, redraws the fill and thumb, and hands over to Report. Init finds the fill
 * area that both drawing and dragging rely on; Set runs it when needed, and Start runs it again
 * once Awake has looked up the collider. During a report the static current names the slider, and
 * the sound level binding reads it from there.
 */
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"

#include "Game/UI/Toolkit/Controls/ValueControlLiterals.h"
#include "Game/UI/Toolkit/Controls/ValueControlSupport.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIEventHooks.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Mathf;
using api::Vector2;
using api::Vector3;
using ValueControls::Present;

UIValueSlider* UIValueSlider::current = nullptr;

namespace
{
// An exact comparison is enough here, because (0, 0) serves as the mark for a size or offset that
// was not configured.
bool IsZero(Vector2 v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// The midpoint of the widget's local corners 0 and 2 (bottom left and top right).
Vector2 WidgetCentre(UIWidget* widget)
{
    scripthost::ArrayOf<Vector3>* corners = widget->LocalCornerPoints();
    const Vector3 c = Vector3::Lerp((*corners)[0], (*corners)[2], 0.5f);
    return Vector2(c.x, c.y);
}
} // namespace

UICallback::List* UIValueSlider::GetChangeCallbacks()
{
    if (changeCallbacks == nullptr)
        changeCallbacks = UICallback::NewList();
    return changeCallbacks;
}

float UIValueSlider::GetValue() const
{
    // Fewer than two steps means a continuous slider, and returning here also avoids a division by
    // zero for stepCount 1.
    if (stepCount < 2)
        return rawValue;
    // Five steps leave four intervals: a rawValue of 0.6 gives 2.4, rounds to 2 and returns 0.5.
    const float steps = static_cast<float>(stepCount - 1);
    return Mathf::Round(rawValue * steps) / steps;
}

void UIValueSlider::SetFullSize(Vector2 size)
{
    if (size.x == fullSize.x && size.y == fullSize.y)
        return;
    fullSize = size;
    if (Present(foreground))
    {
        auto* widget = foreground->GetComponent<UIWidget>();
        if (Present(widget))
        {
            // The widget is stretched to the full size before its centre is measured, because its
            // current size may show only part of the fill. ForceUpdate below shrinks it back to
            // the current value.
            widget->SetWidth(Mathf::RoundToInt(size.x));
            widget->SetHeight(Mathf::RoundToInt(size.y));
            centerOffset = WidgetCentre(widget);
        }
        else
        {
            const Vector3 p = foreground->get_localPosition();
            // Without a widget, the object's position is taken as the lower left corner of the
            // area, so the centre lies half the size further on.
            centerOffset = Vector2(p.x, p.y) + size / 2.0f;
        }
    }
    ForceUpdate();
}

void UIValueSlider::Init()
{
    // Set before the lookups, so an Init that finds no fill area is not repeated, with its
    // warning, on each Set.
    initialised = true;
    if (Present(foreground))
    {
        foregroundWidget = foreground->GetComponent<UIWidget>();
        if (!Present(foregroundWidget))
            foregroundWidget = nullptr;
        foregroundSprite = dynamic_cast<UISpriteWidget*>(foregroundWidget);
        foregroundTransform = foreground->get_transform();
        const Vector3 scale = foreground->get_localScale();
        // Only zero values are filled in. Configured sizes survive, and so do those found by an
        // earlier Init when Start calls it again.
        if (IsZero(fullSize))
            fullSize = foregroundWidget != nullptr ? Vector2(static_cast<float>(foregroundWidget->GetWidth()),
                                                             static_cast<float>(foregroundWidget->GetHeight()))
                                                   : Vector2(scale.x, scale.y);
        if (IsZero(centerOffset))
        {
            const Vector3 p = foreground->get_localPosition();
            centerOffset = foregroundWidget != nullptr ? WidgetCentre(foregroundWidget)
                                                       : Vector2(p.x, p.y) + Vector2(scale.x, scale.y) / 2.0f;
        }
    }
    else if (Present(boxCollider))
    {
        // The collider supplies the area only when there is no foreground. It is looked up in
        // Awake, so an Init that runs earlier cannot use it.
        const Vector3 size = boxCollider->get_size();
        const Vector3 centre = boxCollider->get_center();
        if (IsZero(fullSize))
            fullSize = Vector2(size.x, size.y);
        if (IsZero(centerOffset))
            centerOffset = Vector2(centre.x, centre.y);
    }
    else
        api::Debug::LogWarning(ValueControls::Text(SliderAreaMissingText), this);
}

void UIValueSlider::Set(float value, bool force)
{
    if (!initialised)
        Init();
    float v = Mathf::Clamp01(value);
    if (v < kEmptyValue)
        v = 0.0f;
    // The comparison uses snapped values, while rawValue keeps the finer position. With five
    // steps, going from 0.5 to 0.6 stores 0.6 but redraws and reports nothing, since both snap to
    // 0.5.
    const float before = GetValue();
    rawValue = v;
    const float after = GetValue();
    if (!force && after == before)
        return;

    const bool vertical = direction == Axis::Vertical;
    // Only the slider's axis is scaled: a horizontal area of 200 by 20 at 0.25 becomes 50 by 20.
    Vector2 s = fullSize;
    if (vertical)
        s.y *= after;
    else
        s.x *= after;

    const bool filled = Present(foregroundSprite) && foregroundSprite->GetMode() == SpriteMode::Filled;
    if (filled)
        foregroundSprite->SetFillFraction(after);
    else if (Present(foregroundWidget))
    {
        // An empty widget is disabled and keeps its last size; the size is written again as soon
        // as the value rises above the limit.
        if (after > kEmptyValue)
        {
            foregroundWidget->SetWidth(Mathf::RoundToInt(s.x));
            foregroundWidget->SetHeight(Mathf::RoundToInt(s.y));
        }
        foregroundWidget->set_enabled(after > kEmptyValue);
    }
    else if (Present(foreground))
        foregroundTransform->set_localScale(Vector3(s.x, s.y, 0.0f));

    if (Present(thumb))
    {
        // The position is read first so that only the coordinate along the fill changes and the
        // thumb keeps its other two.
        Vector3 p = thumb->get_localPosition();
        if (filled)
        {
            const bool reversed = foregroundSprite->GetFillReversed();
            switch (foregroundSprite->GetFillMode())
            {
            case SpriteFillMode::Horizontal:
                // A reversed fill grows from the far end. With a width of 200 and a value of 0.25,
                // s.x is 50 and the thumb goes to 150.
                p.x = reversed ? fullSize.x - s.x : s.x;
                break;
            case SpriteFillMode::Vertical:
                p.y = reversed ? fullSize.y - s.y : s.y;
                break;
            default:
                api::Debug::LogWarning(ValueControls::Text(SliderFillDirectionText), this);
                break;
            }
        }
        else if (vertical)
            p.y = s.y;
        else
            p.x = s.x;
        thumb->set_localPosition(p);
    }
    Report(after);
}

// The value passed on is the snapped one. It travels as an argument only in the message; callbacks
// have to read it from current, which is why current is set before they run.
void UIValueSlider::Report(float value)
{
    current = this;
    if (UICallback::AnyUsable(changeCallbacks))
        UICallback::RunAll(changeCallbacks);
    else
        ValueControls::SendChangeMessage(messageTarget, messageName, ValueControls::Boxed(value));
    current = nullptr;
}

void UIValueSlider::UpdateDrag()
{
    UIPointerState* pointer = UICamera::activePointer;
    api::Camera* camera = UICamera::eventCamera;
    // Dragging needs the box collider even when the fill area came from the foreground.
    if (!Present(boxCollider) || !Present(camera) || pointer == nullptr)
        return;
    // Switched off before the remaining checks, so it stays off even if they end the drag without
    // a new value.
    pointer->clickMode = UIPointerState::Off;
    // A fill area without length on the slider's axis has no position to map the pointer to.
    const float length = direction == Axis::Vertical ? fullSize.y : fullSize.x;
    if (length == 0.0f)
        return;
    // The plane passes through the slider's position and faces along its local z axis, so a
    // rotated slider still maps the pointer correctly.
    const api::Plane plane(cachedTransform->get_rotation() * Vector3(0.0f, 0.0f, -1.0f),
                           cachedTransform->get_position());
    const api::Ray ray = camera->ScreenPointToRay(Vector3(pointer->position.x, pointer->position.y, 0.0f));
    float enter = 0.0f;
    if (!plane.Raycast(ray, &enter))
        return;
    const Vector3 local = cachedTransform->InverseTransformPoint(ray.GetPoint(enter));
    // Shifts the point from the slider's origin to the lower left corner of the fill area. With a
    // width of 200, centerOffset.x of 100 and local.x of 50, q.x is 50 and the value 0.25. Points
    // beyond the area give results outside 0 to 1, which Set clamps.
    const Vector2 q = Vector2(local.x, local.y) - centerOffset + fullSize / 2.0f;
    Set(direction == Axis::Vertical ? q.y / length : q.x / length, false);
}

// ---- Engine messages and handlers ----

void UIValueSlider::Awake()
{
    GetChangeCallbacks();
    if (messageName == nullptr)
        messageName = ValueControls::Text(Notice::SliderChanged);
    cachedTransform = get_transform();
    // A collider of another shape counts as none, which leaves UpdateDrag without effect.
    boxCollider = dynamic_cast<api::BoxCollider*>(get_collider());
    if (!Present(boxCollider))
        boxCollider = nullptr;
}

void UIValueSlider::Start()
{
    Init();
    // Usable callbacks at this point retire the message for good: with target and name cleared,
    // Report has nothing to fall back on if the callbacks are removed later.
    if (UICallback::AnyUsable(changeCallbacks))
    {
        messageTarget = nullptr;
        messageName = nullptr;
    }
    if (api::Application::get_isPlaying() && Present(thumb) && Present(thumb->get_gameObject()->get_collider()))
    {
        UIEventHooks* hooks = UIEventHooks::GetOrAdd(thumb->get_gameObject());
        // Combine adds to the handlers already on the thumb; a plain assignment would drop those
        // of other listeners.
        hooks->pressChangedHandler = static_cast<UIHookBoolHandler*>(api::ScriptCallbackList::Combine(
            hooks->pressChangedHandler, UIHookBoolHandler::Create(&OnThumbPress, this)));
        hooks->dragDeltaHandler = static_cast<UIHookVector2Handler*>(api::ScriptCallbackList::Combine(
            hooks->dragDeltaHandler, UIHookVector2Handler::Create(&OnThumbDrag, this)));
    }
    // The value is unchanged here, so without force Set would return early and the first drawing
    // and report would not happen.
    Set(rawValue, true);
}

void UIValueSlider::OnPressChanged(bool pressed)
{
    // Presses from the key pointer are left out, so they do not move the value to a pointer
    // position; keys act through OnKeyCommand.
    if (get_enabled() && pressed && UICamera::activePointerId != UICamera::kKeyPointerId)
        UpdateDrag();
}

void UIValueSlider::OnDragDelta(Vector2)
{
    if (get_enabled())
        UpdateDrag();
}

// Static because the hook passes its receiver as target. The slider given to Create in Start comes
// back here and is cast to its type.
void UIValueSlider::OnThumbPress(scripthost::ManagedObject* target, api::GameObject*, bool pressed)
{
    auto* slider = static_cast<UIValueSlider*>(target);
    if (slider->get_enabled() && pressed)
        slider->UpdateDrag();
}

void UIValueSlider::OnThumbDrag(scripthost::ManagedObject* target, api::GameObject*, Vector2)
{
    auto* slider = static_cast<UIValueSlider*>(target);
    if (slider->get_enabled())
        slider->UpdateDrag();
}

void UIValueSlider::OnKeyCommand(int32_t key)
{
    if (!get_enabled())
        return;
    // With five steps a key press moves the value by 0.25, the distance between neighbouring
    // steps.
    const float step = stepCount > 1 ? 1.0f / static_cast<float>(stepCount - 1) : kContinuousKeyStep;
    const bool vertical = direction == Axis::Vertical;
    const int32_t lower = vertical ? 274 : 276;
    const int32_t raise = vertical ? 273 : 275;
    // The step is added to rawValue, not to the snapped value: 0.6 shows as 0.5, and raising it
    // gives 0.85, which shows as 0.75. Set clamps a step past either end.
    if (key == lower)
        Set(rawValue - step, false);
    else if (key == raise)
        Set(rawValue + step, false);
}

// Both value and sliderValue lead to the same accessors, so reads through either give the snapped
// value and writes are reported only when that changes.
void UIValueSlider::DeclareScriptMembers(scripthost::ClassBuilder<UIValueSlider>& c)
{
    using T = UIValueSlider;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&T::foreground>("foreground")
        .Field<&T::thumb>("thumb")
        .Field<&T::changeCallbacks>("changeCallbacks")
        .Field<&T::messageTarget>("messageTarget")
        .Field<&T::messageName>("messageName")
        .Field<&T::boxCollider>("boxCollider", kPrivate)
        .Field<&T::cachedTransform>("cachedTransform", kPrivate)
        .Field<&T::foregroundTransform>("foregroundTransform", kPrivate)
        .Field<&T::foregroundWidget>("foregroundWidget", kPrivate)
        .Field<&T::foregroundSprite>("foregroundSprite", kPrivate)
        .Field<&T::direction>("direction")
        .Field<&T::stepCount>("stepCount")
        .Field<&T::rawValue>("rawValue")
        .Field<&T::initialised>("initialised", kPrivate)
        .Field<&T::fullSize>("fullSize")
        .Field<&T::centerOffset>("centerOffset")
        .Field<&T::current>("current")
        .Property<&T::GetValue, &T::SetValue>("value")
        .Property<&T::GetValue, &T::SetValue>("sliderValue")
        .Method<&T::GetFullSize>("GetFullSize")
        .Method<&T::SetFullSize>("SetFullSize")
        .Method<&T::GetValue>("GetValue")
        .Method<&T::SetValue>("SetValue")
        .Method<&T::Set>("Set")
        .Method<&T::ForceUpdate>("ForceUpdate")
        .Method<&T::UpdateDrag>("UpdateDrag")
        .Method<&T::Awake>("Awake")
        .Method<&T::Start>("Start")
        .Method<&T::OnPressChanged>("OnPressChanged")
        .Method<&T::OnDragDelta>("OnDragDelta")
        .Method<&T::OnKeyCommand>("OnKeyCommand");
    UICallback::DeclareListField(c.GetClass(), "changeCallbacks");
}

// ---- UISoundLevelSlider ----------------------------------------------------------------------------------

void UISoundLevelSlider::Awake()
{
    slider = GetComponent<UIValueSlider>();
    if (!Present(slider))
    {
        slider = nullptr;
        return;
    }
    // Applied before the callback is added, so loading the level does not itself store it. This
    // may run before the slider's own Awake, in which case Set calls Init on its own.
    slider->SetValue(UIToolkitTools::GetSoundLevel());
    // A slider that has yet to start reports once more from its Start, and what is stored then is
    // the snapped value: a level of 0.6 on a slider with five steps is stored as 0.5.
    UICallback::AddFunction(slider->GetChangeCallbacks(),
                            UICallbackFunction::Create([](scripthost::ManagedObject* target)
                                                       { static_cast<UISoundLevelSlider*>(target)->OnSliderChange(); },
                                                       this, "OnSliderChange"));
}

void UISoundLevelSlider::OnSliderChange()
{
    // Outside a report current is null, and a direct call then leaves the stored level alone.
    if (UIValueSlider::current != nullptr)
        UIToolkitTools::SetSoundLevel(UIValueSlider::current->GetValue());
}

void UISoundLevelSlider::DeclareScriptMembers(scripthost::ClassBuilder<UISoundLevelSlider>& c)
{
    c.Field<&UISoundLevelSlider::slider>("slider", scripthost::kFieldPrivate)
        .Method<&UISoundLevelSlider::Awake>("Awake")
        .Method<&UISoundLevelSlider::OnSliderChange>("OnSliderChange");
}

void DeclareValueSliderClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<UIValueSlider::Axis>("Toolkit", "UIValueSlider/Axis", scripthost::GetEnumClass());
    m.Class<UIValueSlider>();
    m.Class<UISoundLevelSlider>();
}
} // namespace Toolkit
