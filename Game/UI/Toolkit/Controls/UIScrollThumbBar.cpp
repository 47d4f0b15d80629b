/*
 * Converts pointer positions and script calls into a clamped scroll value, and that value back
 * into the size and place of the thumb. The pointer handlers go through ScreenToValue to
 * SetScrollValue, which stores the value, marks the layout stale and tells the listeners at once.
 * The sprites usually follow later, when Update finds needsRefresh set and calls Refresh. Start
 * must run before the pointer can move the bar, since it hooks the handlers onto the sprites. The
 * handlers share cachedCamera, and pressScreenPoint carries a thumb press over into its drag.
 */
#include "Game/UI/Toolkit/Controls/UIScrollThumbBar.h"

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIEventHooks.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Mathf;
using api::Vector2;
using api::Vector3;
using api::Vector4;

UIScrollThumbBar* UIScrollThumbBar::current = nullptr;

namespace
{
bool BarPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// The widget is tested first, so an absent widget is never asked for its game object.
bool HasCollider(UIWidget* widget)
{
    return BarPresent(widget) && BarPresent(widget->get_gameObject()->get_collider());
}
} // namespace

UICallback::List* UIScrollThumbBar::GetChangeCallbacks()
{
    if (changeCallbacks == nullptr)
        changeCallbacks = UICallback::NewList();
    return changeCallbacks;
}

api::Transform* UIScrollThumbBar::OwnTransform()
{
    if (!BarPresent(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void UIScrollThumbBar::NotifyChange()
{
    // A list that was never created means nobody has subscribed, so none is made here.
    if (changeCallbacks == nullptr)
        return;
    current = this;
    UICallback::RunAll(changeCallbacks);
    current = nullptr;
}

void UIScrollThumbBar::SetBackground(UISpriteWidget* value)
{
    if (background == value)
        return;
    background = value;
    needsRefresh = true;
}

void UIScrollThumbBar::SetForeground(UISpriteWidget* value)
{
    if (foreground == value)
        return;
    foreground = value;
    needsRefresh = true;
}

void UIScrollThumbBar::SetDirection(Axis value)
{
    if (direction != value)
    {
        direction = value;
        needsRefresh = true;
    }
    if (!BarPresent(background))
        return;
    const int32_t w = background->GetWidth();
    const int32_t h = background->GetHeight();
    // The longer side must lie along the bar's axis. A 200 by 20 background switched to Vertical
    // becomes 20 by 200; a square one is left alone. The test also runs when the direction is
    // unchanged.
    const bool misfit = (direction == Axis::Vertical && h < w) || (direction == Axis::Horizontal && w < h);
    if (!misfit)
        return;
    background->SetWidth(h);
    background->SetHeight(w);
    // The layout is done now rather than in the next Update, so that the thumb has its new size
    // before the colliders are fitted.
    Refresh();
    if (HasCollider(background))
        UIToolkitTools::EnsureBoxCollider(background->get_gameObject());
    if (HasCollider(foreground))
        UIToolkitTools::EnsureBoxCollider(foreground->get_gameObject());
}

void UIScrollThumbBar::SetInverted(bool value)
{
    if (inverted == value)
        return;
    // Only the thumb's place is mirrored; scrollValue keeps its meaning, so listeners are not
    // called.
    inverted = value;
    needsRefresh = true;
}

void UIScrollThumbBar::SetScrollValue(float value)
{
    const float clamped = Mathf::Clamp01(value);
    // An unchanged value ends here, so a listener that writes the same value back does not start
    // another round of callbacks. The comparison uses the clamped value: setting 1.3 on a bar
    // already at 1 does nothing.
    if (clamped == scrollValue)
        return;
    scrollValue = clamped;
    needsRefresh = true;
    NotifyChange();
}

void UIScrollThumbBar::SetBarSize(float value)
{
    const float clamped = Mathf::Clamp01(value);
    if (clamped == barSize)
        return;
    barSize = clamped;
    needsRefresh = true;
    // The same callbacks serve value and size, so listeners also run when only the size has
    // changed.
    NotifyChange();
}

float UIScrollThumbBar::GetAlpha()
{
    if (BarPresent(foreground))
        return foreground->GetColor().a;
    if (BarPresent(background))
        return background->GetColor().a;
    return 0.0f;
}

void UIScrollThumbBar::SetAlpha(float value)
{
    for (UISpriteWidget* sprite : {foreground, background})
    {
        if (!BarPresent(sprite))
            continue;
        sprite->SetAlpha(value);
        // The collider is switched off once the sprite has faded to the invisible limit, so an
        // unseen bar takes no presses, and on again when the alpha rises above it.
        auto* collider = dynamic_cast<api::Collider*>(sprite->get_gameObject()->get_collider());
        if (BarPresent(collider))
            collider->set_enabled(sprite->GetAlpha() > UIWidget::kInvisibleAlpha);
    }
}

// Casts a ray from the screen point onto the plane of the bar and reads the hit as the wanted
// centre of the thumb. Without a camera, a hit or both sprites, the value stays as it was.
void UIScrollThumbBar::ScreenToValue(Vector2 s)
{
    api::Transform* t = OwnTransform();
    const api::Plane plane(t->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), t->get_position());
    // The pointer handlers normally supply the camera; the layer's camera is looked up only when
    // none is cached.
    if (!BarPresent(cachedCamera))
        cachedCamera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
    if (!BarPresent(cachedCamera))
        return;
    const api::Ray ray = cachedCamera->ScreenPointToRay(Vector3(s.x, s.y, 0.0f));
    float enter = 0.0f;
    if (!plane.Raycast(ray, &enter))
        return;
    const Vector3 p = t->InverseTransformPoint(ray.GetPoint(enter));
    if (!BarPresent(background) || !BarPresent(foreground))
        return;
    const api::Bounds b = UIToolkitMath::LocalSpriteInnerBounds(t, background);
    const api::Bounds f = UIToolkitMath::LocalSpriteInnerBounds(t, foreground);
    float v = 0.0f;
    if (direction == Axis::Vertical)
    {
        // d is the distance the thumb's centre can travel. With a background 100 high centred at y
        // -50 and a thumb 20 high, d is 80 and the centre runs from -10 (value 0) to -90 (value
        // 1), so a hit at -50 gives 0.5. A thumb that fills the background leaves d at 0, which
        // skips the division.
        const float d = b.get_size().y - f.get_size().y;
        if (d > 0.0f)
            v = 1.0f - (p.y - (b.get_center().y - d * 0.5f)) / d;
    }
    else
    {
        const float d = b.get_size().x - f.get_size().x;
        if (d > 0.0f)
            v = (p.x - (b.get_center().x - d * 0.5f)) / d;
    }
    if (inverted)
        v = 1.0f - v;
    SetScrollValue(v);
}

void UIScrollThumbBar::Refresh()
{
    // Cleared even if a sprite is missing, so Update does not retry each frame; assigning a
    // different sprite sets it again.
    needsRefresh = false;
    if (!BarPresent(background) || !BarPresent(foreground))
        return;
    barSize = Mathf::Clamp01(barSize);
    scrollValue = Mathf::Clamp01(scrollValue);
    const Vector4 bb = background->GetInsets();
    const Vector4 fb = foreground->GetInsets();
    // The thumb moves within the background's insets; insets wider than the sprite give a length
    // of 0, not a negative one.
    const float w = std::max(0.0f, background->GetWidth() - bb.x - bb.z);
    const float h = std::max(0.0f, background->GetHeight() - bb.y - bb.w);
    const float t = inverted ? 1.0f - scrollValue : scrollValue;
    float innerW = 0.0f;
    float innerH = 0.0f;
    api::Transform* thumb = foreground->GetOwnTransform();
    if (direction == Axis::Vertical)
    {
        innerW = w;
        innerH = h * barSize;
        background->SetPivot(PivotPoint::UpperCentre);
        foreground->SetPivot(PivotPoint::UpperCentre);
        background->GetOwnTransform()->set_localPosition(Vector3::get_zero());
        // The thumb covers barSize of the free height and the value spreads the rest. With h 200,
        // barSize 0.25, value 0.5 and no insets, the thumb is 50 high and sits at y -75, half of
        // the free 150 below the top.
        const float y = fb.y - bb.y - (h - h * barSize) * t;
        thumb->set_localPosition(Vector3(0.0f, static_cast<float>(Mathf::RoundToInt(y)), 0.0f));
    }
    else
    {
        innerW = w * barSize;
        innerH = h;
        background->SetPivot(PivotPoint::MiddleLeft);
        foreground->SetPivot(PivotPoint::MiddleLeft);
        background->GetOwnTransform()->set_localPosition(Vector3::get_zero());
        // The inset difference lines up the inner edges of both sprites at value 0: a background
        // inset of 4 and a thumb inset of 2 start the thumb at x 2.
        const float x = bb.x - fb.x + (w - w * barSize) * t;
        thumb->set_localPosition(Vector3(static_cast<float>(Mathf::RoundToInt(x)), 0.0f, 0.0f));
    }
    // The thumb's own insets are added back, because innerW and innerH measure only its inner
    // part.
    foreground->SetWidth(Mathf::RoundToInt(innerW + fb.x + fb.z));
    foreground->SetHeight(Mathf::RoundToInt(innerH + fb.y + fb.w));
    if (HasCollider(foreground))
        UIToolkitTools::EnsureBoxCollider(foreground->get_gameObject());
}

// ---- Pointer handlers ----

void UIScrollThumbBar::OnBackgroundPress(scripthost::ManagedObject* target, api::GameObject*, bool pressed)
{
    auto* bar = static_cast<UIScrollThumbBar*>(target);
    bar->cachedCamera = UICamera::eventCamera;
    // Runs on press and on release, so the value is final before the drag-finished handler is
    // invoked.
    bar->ScreenToValue(UICamera::lastPointerPosition);
    if (!pressed && bar->dragFinishedHandler != nullptr)
        bar->dragFinishedHandler->Invoke();
}

void UIScrollThumbBar::OnBackgroundDrag(scripthost::ManagedObject* target, api::GameObject*, Vector2)
{
    auto* bar = static_cast<UIScrollThumbBar*>(target);
    bar->cachedCamera = UICamera::eventCamera;
    bar->ScreenToValue(UICamera::lastPointerPosition);
}

void UIScrollThumbBar::OnThumbPress(scripthost::ManagedObject* target, api::GameObject*, bool pressed)
{
    auto* bar = static_cast<UIScrollThumbBar*>(target);
    if (!pressed)
    {
        if (bar->dragFinishedHandler != nullptr)
            bar->dragFinishedHandler->Invoke();
        return;
    }
    bar->cachedCamera = UICamera::eventCamera;
    if (!BarPresent(bar->cachedCamera) || !BarPresent(bar->foreground))
        return;
    // Stores the thumb's centre on screen, not the pointer's position, so grabbing the thumb off
    // centre does not make it jump.
    const api::Bounds bounds = UIToolkitMath::WorldWidgetBounds(bar->foreground->GetOwnTransform());
    const Vector3 p = bar->cachedCamera->WorldToScreenPoint(bounds.get_center());
    bar->pressScreenPoint = Vector2(p.x, p.y);
}

void UIScrollThumbBar::OnThumbDrag(scripthost::ManagedObject* target, api::GameObject*, Vector2)
{
    auto* bar = static_cast<UIScrollThumbBar*>(target);
    bar->cachedCamera = UICamera::eventCamera;
    if (UICamera::activePointer == nullptr)
        return;
    // The stored point stays fixed during the drag, so the travel has to count from the press. A
    // thumb centred at x 300 and dragged by 40 aims for 340, wherever it was grabbed.
    bar->ScreenToValue(bar->pressScreenPoint + UICamera::activePointer->pressTravel);
}

// ---- Engine messages ----

void UIScrollThumbBar::Start()
{
    const auto attach =
        [this](UISpriteWidget* sprite, UIHookBoolHandler::Function press, UIHookVector2Handler::Function drag)
    {
        // Hooks go only onto sprites that are present and have a collider when Start runs.
        if (!HasCollider(sprite))
            return;
        UIEventHooks* hooks = UIEventHooks::GetOrAdd(sprite->get_gameObject());
        // Combine keeps the handlers that other code has already put on the sprite.
        hooks->pressChangedHandler = static_cast<UIHookBoolHandler*>(
            api::ScriptCallbackList::Combine(hooks->pressChangedHandler, UIHookBoolHandler::Create(press, this)));
        hooks->dragDeltaHandler = static_cast<UIHookVector2Handler*>(
            api::ScriptCallbackList::Combine(hooks->dragDeltaHandler, UIHookVector2Handler::Create(drag, this)));
    };
    attach(background, &OnBackgroundPress, &OnBackgroundDrag);
    attach(foreground, &OnThumbPress, &OnThumbDrag);
    // Listeners hear the initial value first, so a size or value they set in reply is already part
    // of the Refresh that follows.
    NotifyChange();
    Refresh();
}

void UIScrollThumbBar::Update()
{
    // Several changes within a frame cost one layout pass.
    if (needsRefresh)
        Refresh();
}

void UIScrollThumbBar::DeclareScriptMembers(scripthost::ClassBuilder<UIScrollThumbBar>& c)
{
    using B = UIScrollThumbBar;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&B::changeCallbacks>("changeCallbacks")
        .Field<&B::dragFinishedHandler>("dragFinishedHandler", kPrivate)
        .Field<&B::background>("background", kPrivate)
        .Field<&B::foreground>("foreground", kPrivate)
        .Field<&B::cachedTransform>("cachedTransform", kPrivate)
        .Field<&B::cachedCamera>("cachedCamera", kPrivate)
        .Field<&B::direction>("direction", kPrivate)
        .Field<&B::inverted>("inverted", kPrivate)
        .Field<&B::scrollValue>("scrollValue", kPrivate)
        .Field<&B::barSize>("barSize", kPrivate)
        .Field<&B::needsRefresh>("needsRefresh", kPrivate)
        .Field<&B::pressScreenPoint>("pressScreenPoint", kPrivate)
        .Field<&B::current>("current")
        .Method<&B::Start>("Start")
        .Method<&B::Update>("Update");
    // The callback list needs this declaration besides its Field entry.
    UICallback::DeclareListField(c.GetClass(), "changeCallbacks");
}
} // namespace Toolkit
