/*
 * Scrolls a clipped panel by moving its transform one way and the centre of its clip rectangle the
 * other, so the visible window stays put while the content slides beneath it. Presses, drags,
 * wheel steps and bar changes either move the content at once or feed a momentum that the
 * per-frame step spends and decays. Content bounds are cached in the transform's own space, and
 * whoever suspects a content change must clear the valid flag before reading them. Awake has to
 * run first, because the moving code uses the cached transform without checking it. A non-zero
 * pull state suspends the frame step and blocks movement until the pull is released.
 */
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"

#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UIPanelSpring.h"
#include "Game/UI/Toolkit/Controls/UIScrollThumbBar.h"
#include "Game/UI/Toolkit/Controls/UISnapToChild.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Mathf;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using ClipMode = UIDrawBatch::ClipMode;

namespace
{
bool AreaPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// A null array is accepted and absent entries are skipped, so the pull object lists may be left
// empty or partly filled.
void SetAllActive(scripthost::ArrayOf<api::GameObject*>* objects, bool state)
{
    if (objects == nullptr)
        return;
    for (int32_t i = 0; i < objects->GetLength(); ++i)
        if (api::GameObject* object = (*objects)[i]; AreaPresent(object))
            object->SetActive(state);
}

// Plain-function form of the member handler, as the callback type needs. The cast is unchecked, so
// the target must be the UIScrollArea that Start passes when it registers this.
void HorizontalBarChanged(scripthost::ManagedObject* target)
{
    static_cast<UIScrollArea*>(target)->OnHorizontalBarChanged();
}

void VerticalBarChanged(scripthost::ManagedObject* target)
{
    static_cast<UIScrollArea*>(target)->OnVerticalBarChanged();
}
} // namespace

// ---- Queries ----

bool UIScrollArea::IsLive()
{
    return get_enabled() && UIToolkitTools::IsObjectActive(get_gameObject());
}

// Measured relative to the transform itself, so scrolling does not make the cached value stale:
// MoveBy and ScrollToFraction leave the flag set. Only a change in the content calls for clearing
// boundsValid.
api::Bounds UIScrollArea::GetContentBounds()
{
    if (!boundsValid)
    {
        if (!AreaPresent(cachedTransform))
            cachedTransform = get_transform();
        cachedBounds = UIToolkitMath::LocalWidgetBounds(cachedTransform, cachedTransform);
        boundsValid = true;
    }
    return cachedBounds;
}

// Soft edges take up room on both sides, so the feather counts twice: content 190 wide with a
// feather of 10 needs 210 and exceeds a clip width of 200. Without a panel nothing exceeds.
bool UIScrollArea::ExceedsWidth()
{
    if (!AreaPresent(panel))
        return false;
    float width = GetContentBounds().get_size().x;
    if (panel->GetClipMode() == ClipMode::SoftEdge)
        width += panel->GetClipFeather().x * 2.0f;
    return width > panel->GetClipRect().z;
}

bool UIScrollArea::ExceedsHeight()
{
    if (!AreaPresent(panel))
        return false;
    float height = GetContentBounds().get_size().y;
    if (panel->GetClipMode() == ClipMode::SoftEdge)
        height += panel->GetClipFeather().y * 2.0f;
    return height > panel->GetClipRect().w;
}

// Decides whether input may scroll at all. With lockWhenFitting off, or with no panel to fit into,
// the answer is yes unless a pull is in progress. Otherwise the content must stick out of the clip
// rectangle on an axis whose scale is not zero.
bool UIScrollArea::ComputeCanMove()
{
    if (pullState != 0)
        return false;
    if (!lockWhenFitting)
        return true;
    if (!AreaPresent(panel))
        panel = GetComponent<UIPanel>();
    if (!AreaPresent(panel))
        return true;
    const api::Bounds b = GetContentBounds();
    const Vector4 c = panel->GetClipRect();
    // The clip rectangle holds its centre in x and y and its full size in z and w. With centre 0
    // and width 200 the half width is 100, so content starting at -120 can move. A zero size falls
    // back to the screen's.
    const float hw = c.z == 0.0f ? static_cast<float>(api::Screen::get_width()) : c.z * 0.5f;
    const float hh = c.w == 0.0f ? static_cast<float>(api::Screen::get_height()) : c.w * 0.5f;
    if (!Mathf::Approximately(axisScale.x, 0.0f) && (b.get_min().x < c.x - hw || b.get_max().x > c.x + hw))
        return true;
    if (Mathf::Approximately(axisScale.y, 0.0f))
        return false;
    return b.get_min().y < c.y - hh || b.get_max().y > c.y + hh;
}

// Grows as the content is dragged down, since the local y is subtracted. With the content top at
// 50, a clip height of 300 and no feather, the first part is |50 - 150| = 100; a local y of -60
// then gives 160, which KeepContentInView compares with pullThreshold.
float UIScrollArea::GetPullDistance()
{
    if (!AreaPresent(panel))
        return 0.0f;
    float v = GetContentBounds().get_max().y - panel->GetClipRect().w * 0.5f;
    if (panel->GetClipMode() == ClipMode::SoftEdge)
        v += panel->GetClipFeather().y;
    return Mathf::Abs(v) - cachedTransform->get_localPosition().y;
}

// ---- Pulled state ----

void UIScrollArea::SetPullState(int32_t value)
{
    // Setting the same state again does nothing, so pullTriggered fires once per pull and not on
    // each later call.
    if (pullState == value)
        return;
    // Stored before the handler runs, so a pullTriggered handler that calls ReleasePull at once
    // finds state 1 and can return it to 0.
    pullState = value;
    if (value == 1)
        EnterPulledState();
}

void UIScrollArea::EnterPulledState()
{
    // With no delegate set, the shown and hidden objects are not switched either.
    if (pullTriggered == nullptr)
        return;
    SetAllActive(pullShownObjects, true);
    SetAllActive(pullHiddenObjects, false);
    pullTriggered->Invoke();
}

// Undoes EnterPulledState and puts the content back at its start position. The state goes back to
// 0 here, which lets FrameStep and ComputeCanMove work again.
void UIScrollArea::ReleasePull()
{
    SetAllActive(pullShownObjects, false);
    SetAllActive(pullHiddenObjects, true);
    SetPullState(0);
    SnapToStartPosition();
}

// Sets canMove directly, skipping the fitting test, so the next frame step can use the momentum. A
// later press, release or wheel step computes canMove afresh.
void UIScrollArea::SetMomentum(Vector3 value)
{
    momentum = value;
    canMove = true;
}

// ---- Bars ----

void UIScrollArea::RefreshBars(bool recalculate)
{
    if (!AreaPresent(panel))
        return;
    const bool hasH = AreaPresent(horizontalBar);
    const bool hasV = AreaPresent(verticalBar);
    // With no bar to update, a recalculation only drops the cached bounds; they are measured again
    // when next needed.
    if (!hasH && !hasV)
    {
        if (recalculate)
            boundsValid = false;
        return;
    }
    if (recalculate)
    {
        // Must be cleared before ComputeCanMove, which would otherwise judge by the old bounds.
        boundsValid = false;
        canMove = ComputeCanMove();
    }
    const api::Bounds b = GetContentBounds();
    Vector2 contentMin(b.get_min().x, b.get_min().y);
    Vector2 contentMax(b.get_max().x, b.get_max().y);
    if (panel->GetClipMode() == ClipMode::SoftEdge)
    {
        contentMin = contentMin - panel->GetClipFeather();
        contentMax = contentMax + panel->GetClipFeather();
    }
    const Vector4 c = panel->GetClipRect();
    if (hasH && contentMin.x < contentMax.x)
    {
        const float hw = c.z * 0.5f;
        const float size = contentMax.x - contentMin.x;
        // The two fractions are the shares of the content hidden left and right of the window.
        // Without feather, content from -100 to 300 in a 200-wide window centred at 0 gives 0 and
        // 0.5: the bar size is 0.5 and its value 0, the left end.
        const float before = Mathf::Clamp01(((c.x - hw) - b.get_min().x) / size);
        const float after = Mathf::Clamp01(((b.get_max().x - hw) - c.x) / size);
        const float sum = before + after;
        // While this is set OnBarChanged returns at once, so a change callback raised by these
        // setters cannot scroll the content in turn.
        updatingBars = true;
        horizontalBar->SetBarSize(1.0f - sum);
        horizontalBar->SetScrollValue(sum > 0.001f ? before / sum : 0.0f);
        updatingBars = false;
    }
    if (hasV && contentMin.y < contentMax.y)
    {
        const float hh = c.w * 0.5f;
        const float size = contentMax.y - contentMin.y;
        const float below = Mathf::Clamp01(((c.y - hh) - contentMin.y) / size);
        const float above = Mathf::Clamp01(((contentMax.y - hh) - c.y) / size);
        const float sum = below + above;
        updatingBars = true;
        verticalBar->SetBarSize(1.0f - sum);
        // Inverted because value 0 means the top. Content from -300 to 100 in a 200-high window
        // centred at 0 has 0.5 hidden below and 0 above, giving 1 - 0.5 / 0.5 = 0. When almost
        // nothing is hidden the value is 0, which also avoids dividing by zero.
        verticalBar->SetScrollValue(sum > 0.001f ? 1.0f - below / sum : 0.0f);
        updatingBars = false;
    }
}

// Both bars are read whichever one changed, because ScrollToFraction places both axes together. A
// missing bar counts as 0, the left or top end.
void UIScrollArea::OnBarChanged()
{
    if (updatingBars)
        return;
    const float x = AreaPresent(horizontalBar) ? horizontalBar->GetScrollValue() : 0.0f;
    const float y = AreaPresent(verticalBar) ? verticalBar->GetScrollValue() : 0.0f;
    ScrollToFraction(x, y, false);
}

void UIScrollArea::OnHorizontalBarChanged()
{
    OnBarChanged();
}

void UIScrollArea::OnVerticalBarChanged()
{
    OnBarChanged();
}

void UIScrollArea::OnPanelGeometryChanged()
{
    RefreshBars(true);
}

// Installed on the panel by Awake. It refreshes this area first and then passes the event on to
// the handler that was there before, so that one keeps working.
void UIScrollArea::GeometryChanged(scripthost::ManagedObject* target)
{
    auto* area = static_cast<UIScrollArea*>(target);
    area->OnPanelGeometryChanged();
    if (area->chainedGeometryHandler != nullptr)
        area->chainedGeometryHandler->Invoke();
}

// ---- Moving ----

bool UIScrollArea::KeepContentInView(bool instant)
{
    // Returns true if the content was out of place and a correction was started or made. Offsets
    // up to 0.001 count as in place, which keeps rounding errors from restarting the spring.
    if (!AreaPresent(panel))
        return false;
    const api::Bounds b = GetContentBounds();
    const Vector3 offset =
        panel->ComputeKeepInsideOffset(Vector2(b.get_min().x, b.get_min().y), Vector2(b.get_max().x, b.get_max().y));
    if (offset.get_magnitude() <= 0.001f)
        return false;
    if (!instant && dragMode == DragMode::SpringBack)
    {
        Vector3 target = cachedTransform->get_localPosition() + offset;
        if (pullEnabled && GetPullDistance() > pullThreshold)
        {
            // The content comes to rest pullThreshold units below its normal place: with a
            // threshold of 80 and a resting y of 0, the spring aims at -80.
            target = target - Vector3(0.0f, 1.0f, 0.0f) * pullThreshold;
            UIPanelSpring::StartOn(panel->get_gameObject(), target, 13.0f);
            // Comes after the spring is started, so that a handler which releases the pull
            // immediately can still stop that spring through ReleasePull.
            SetPullState(1);
        }
        else
            UIPanelSpring::StartOn(panel->get_gameObject(), target, 13.0f);
    }
    else
    {
        // Snaps in one step and drops all momentum, which would otherwise push the content out
        // again on the next frame.
        MoveBy(offset);
        momentum = Vector3::get_zero();
        wheelMomentum = 0.0f;
    }
    return true;
}

void UIScrollArea::StopSpring()
{
    if (UIPanelSpring* spring = GetComponent<UIPanelSpring>(); AreaPresent(spring))
        spring->set_enabled(false);
}

// Places the window at a fraction of its travel, x from the left and y from the top. With
// refreshBars false the transform moves against the clip centre, so the content scrolls under a
// fixed window; with it true only the clip rectangle is set and the bars are updated from it.
void UIScrollArea::ScrollToFraction(float x, float y, bool refreshBars)
{
    // A running spring would carry on towards its old target and override the new position.
    StopSpring();
    if (!AreaPresent(panel))
        return;
    const api::Bounds b = GetContentBounds();
    if (b.get_min().x == b.get_max().x || b.get_min().y == b.get_max().y)
        return;
    const Vector4 c = panel->GetClipRect();
    const float hw = c.z * 0.5f;
    const float hh = c.w * 0.5f;
    // Range of the clip centre that keeps the window on the content, widened by the feather for
    // soft edges. Content from -100 to 300 with a 200-wide clip gives 0 to 200; x = 0.5 puts the
    // centre at 100, and the transform moves by -100 if the centre was 0.
    float left = b.get_min().x + hw;
    float right = b.get_max().x - hw;
    float bottom = b.get_min().y + hh;
    float top = b.get_max().y - hh;
    if (panel->GetClipMode() == ClipMode::SoftEdge)
    {
        const Vector2 feather = panel->GetClipFeather();
        left -= feather.x;
        right += feather.x;
        bottom -= feather.y;
        top += feather.y;
    }
    const float ox = Mathf::Lerp(left, right, x);
    const float oy = Mathf::Lerp(top, bottom, y);
    if (!refreshBars)
    {
        Vector3 p = cachedTransform->get_localPosition();
        if (axisScale.x != 0.0f)
            p.x += c.x - ox;
        if (axisScale.y != 0.0f)
            p.y += c.y - oy;
        cachedTransform->set_localPosition(p);
    }
    panel->SetClipRect(Vector4(ox, oy, c.z, c.w));
    if (refreshBars)
        RefreshBars(false);
}

// The first call moves content and clip rectangle together. The second finds the clip centre
// already at its target and serves to refresh the bars.
void UIScrollArea::SnapToStartPosition()
{
    boundsValid = false;
    ScrollToFraction(startPosition.x, startPosition.y, false);
    ScrollToFraction(startPosition.x, startPosition.y, true);
}

// The offset is in the units of the local position. The clip centre takes the opposite amount, as
// it moves along with the transform and the window would otherwise travel with the content.
void UIScrollArea::MoveBy(Vector3 offset)
{
    cachedTransform->set_localPosition(cachedTransform->get_localPosition() + offset);
    if (AreaPresent(panel))
    {
        Vector4 clip = panel->GetClipRect();
        clip.x -= offset.x;
        clip.y -= offset.y;
        panel->SetClipRect(clip);
    }
    RefreshBars(false);
}

// Converting the offset and the origin as points and subtracting them cancels the transform's
// position, leaving only its rotation and scale applied to the offset.
void UIScrollArea::MoveByWorld(Vector3 offset)
{
    const Vector3 local =
        cachedTransform->InverseTransformPoint(offset) - cachedTransform->InverseTransformPoint(0.0f, 0.0f, 0.0f);
    MoveBy(local);
}

// ---- Pointer input ----

void UIScrollArea::PointerPressed(bool isPressed)
{
    // Done ahead of the live check, so a new press always starts with a fresh drag offset.
    if (easeDragStart && isPressed)
    {
        dragStarted = false;
        dragStartOffset = Vector2::get_zero();
    }
    if (!IsLive())
        return;
    // Only the pointer being tracked clears the id; the release of another finger leaves the drag
    // with its owner.
    if (!isPressed && pointerId == UICamera::activePointerId)
        pointerId = kNoPointer;
    boundsValid = false;
    canMove = ComputeCanMove();
    if (!canMove)
        return;
    pressed = isPressed;
    if (isPressed)
    {
        momentum = Vector3::get_zero();
        wheelMomentum = 0.0f;
        StopSpring();
        lastHitPoint = UICamera::lastRaycastHit.get_point();
        // Dragging is measured on a plane through the pressed point that follows the content's
        // rotation, so the point stays under the pointer on tilted panels too. lastHitPoint must
        // be set before this.
        dragPlane = api::Plane(cachedTransform->get_rotation() * Vector3(0.0f, 0.0f, -1.0f), lastHitPoint);
        return;
    }
    // In the spring mode the content may be dragged out of view and is brought back on release.
    // The other modes are held in place during the drag, in PointerDragged.
    if (keepInside && AreaPresent(panel) && panel->GetClipMode() != ClipMode::Off && dragMode == DragMode::SpringBack)
        KeepContentInView(false);
    // Raised on release, and again by FrameStep when the remaining momentum has run out, so one
    // gesture can report twice.
    if (dragFinished != nullptr)
        dragFinished->Invoke();
}

void UIScrollArea::PointerDragged()
{
    if (!IsLive() || !canMove)
        return;
    UIPointerState* pointer = UICamera::activePointer;
    if (pointer == nullptr || !AreaPresent(UICamera::eventCamera))
        return;
    if (pointerId == kNoPointer)
        pointerId = UICamera::activePointerId;
    pointer->clickMode = UIPointerState::UnlessMoved;
    // The first drag event records how far the pointer had already travelled, and that is
    // subtracted from then on. A press at 100 whose drag begins at 112 with a travel of 12 starts
    // from 100, so the content does not jump.
    if (easeDragStart && !dragStarted)
    {
        dragStarted = true;
        dragStartOffset = pointer->pressTravel;
    }
    const Vector2 at = easeDragStart ? pointer->position - dragStartOffset : pointer->position;
    const api::Ray ray = UICamera::eventCamera->ScreenPointToRay(Vector3(at.x, at.y, 0.0f));
    float enter = 0.0f;
    if (!dragPlane.Raycast(ray, &enter))
        return;
    const Vector3 hit = ray.GetPoint(enter);
    Vector3 offset = hit - lastHitPoint;
    lastHitPoint = hit;
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        // The axis scale applies to the content's own axes, so the offset is turned into local
        // space, scaled and turned back. An axis with scale 0 cannot be dragged.
        offset = cachedTransform->InverseTransformDirection(offset);
        offset = Vector3::Scale(offset, axisScale);
        offset = cachedTransform->TransformDirection(offset);
    }
    // Adds 67% of the scaled offset to the momentum: with an inertiaGain of 100 the factor is 1,
    // and a movement of 10 adds 6.7.
    momentum = Vector3::Lerp(momentum, momentum + offset * (0.01f * inertiaGain), 0.67f);
    if (!halveOverDrag || !AreaPresent(panel))
        MoveByWorld(offset);
    else
    {
        // Tested before moving: once the content is already out of place, both the step and the
        // momentum are halved, so pulling further feels heavier.
        const api::Bounds b = GetContentBounds();
        const Vector3 inside = panel->ComputeKeepInsideOffset(Vector2(b.get_min().x, b.get_min().y),
                                                              Vector2(b.get_max().x, b.get_max().y));
        if (inside.get_magnitude() <= 0.001f)
            MoveByWorld(offset);
        else
        {
            MoveByWorld(offset * 0.5f);
            momentum = momentum * 0.5f;
        }
    }
    if (keepInside && AreaPresent(panel) && panel->GetClipMode() != ClipMode::Off && dragMode != DragMode::SpringBack)
        KeepContentInView(true);
}

void UIScrollArea::WheelScrolled(float delta)
{
    if (!IsLive() || wheelFactor == 0.0f)
        return;
    StopSpring();
    canMove = ComputeCanMove();
    // Turning the wheel the other way drops what was left of the old direction, so the content
    // reverses at once.
    if (Mathf::Sign(wheelMomentum) != Mathf::Sign(delta))
        wheelMomentum = 0.0f;
    wheelMomentum += delta * wheelFactor;
}

// ---- Frame step ----

void UIScrollArea::FadeBars(float dt)
{
    bool showX = false;
    bool showY = false;
    // Only the WhileMoving mode can be idle; in the other fading mode the bars show whenever the
    // content exceeds the window.
    const bool idle =
        barVisibility == BarVisibility::WhileMoving && pointerId == kNoPointer && momentum.get_magnitude() <= 0.01f;
    if (!idle)
    {
        showY = ExceedsHeight();
        showX = ExceedsWidth();
    }
    const auto fade = [dt](UIScrollThumbBar* bar, bool show)
    {
        if (!AreaPresent(bar))
            return;
        const float alpha = bar->GetAlpha();
        // A bar fades in over about 1/6 second and out over about 1/3.
        const float next = show ? Mathf::Clamp01(alpha + dt * 6.0f) : Mathf::Clamp01(alpha - dt * 3.0f);
        if (next != alpha)
            bar->SetAlpha(next);
    };
    fade(verticalBar, showY);
    fade(horizontalBar, showX);
}

void UIScrollArea::FrameStep()
{
    const float dt = UIRealClock::GetDeltaTime();
    if (pullState != 0)
        return;
    // One-shot request, cleared before it is served. It stands ahead of the play check, so it also
    // works while the application is not playing.
    if (resetPending)
    {
        resetPending = false;
        boundsValid = false;
        ScrollToFraction(startPosition.x, startPosition.y, true);
    }
    if (!api::Application::get_isPlaying())
        return;
    if (barVisibility != BarVisibility::AlwaysShown)
        FadeBars(dt);
    if (canMove && !pressed)
    {
        // The wheel acts through the momentum: each frame takes 5% of it along the scaled axes, so
        // a wheelMomentum of 2 with a y scale of 1 changes momentum.y by -0.1.
        momentum = momentum - axisScale * (wheelMomentum * 0.05f);
        if (momentum.get_magnitude() > 0.0001f)
        {
            wheelMomentum = UIToolkitMath::SpringStep(wheelMomentum, 0.0f, 20.0f, dt);
            // Returns the distance to cover in this frame and reduces the momentum in place.
            const Vector3 offset = UIToolkitMath::DecayVelocity(&momentum, 9.0f, dt);
            MoveByWorld(offset);
            if (keepInside && AreaPresent(panel) && panel->GetClipMode() != ClipMode::Off)
                KeepContentInView(false);
            if (momentum.get_magnitude() < 0.0001f && dragFinished != nullptr)
                dragFinished->Invoke();
            return;
        }
        // Below the threshold both values are set to zero, so small remainders do not build up.
        wheelMomentum = 0.0f;
        momentum = Vector3::get_zero();
    }
    else
        wheelMomentum = 0.0f;
    // Reached while the pointer is held or the content is at rest. The returned offset is ignored;
    // the call lets the momentum die away, so holding still before letting go weakens the throw.
    UIToolkitMath::DecayVelocity(&momentum, 9.0f, dt);
}

// ---- Lifecycle ----

void UIScrollArea::Awake()
{
    cachedTransform = get_transform();
    panel = GetComponent<UIPanel>();
    if (api::Application::get_isPlaying() && AreaPresent(panel))
    {
        // The earlier handler is kept before it is replaced, so GeometryChanged can call it and
        // OnDestroy can put it back.
        chainedGeometryHandler = panel->onGeometryChanged;
        ownGeometryHandler = UIPanelGeometryChangedHandler::Create(&UIScrollArea::GeometryChanged, this);
        panel->onGeometryChanged = ownGeometryHandler;
    }
}

void UIScrollArea::Start()
{
    if (!api::Application::get_isPlaying())
        return;
    // Measures the content and sets the bars before the lambda below chooses each bar's starting
    // alpha from the same bounds.
    RefreshBars(true);
    const auto attach =
        [this](UIScrollThumbBar* bar, UICallbackFunction::Function handler, const char* name, bool exceeds)
    {
        if (!AreaPresent(bar))
            return;
        UICallback::AddFunction(bar->GetChangeCallbacks(), UICallbackFunction::Create(handler, this, name));
        bar->SetAlpha(barVisibility == BarVisibility::AlwaysShown || exceeds ? 1.0f : 0.0f);
    };
    attach(horizontalBar, &HorizontalBarChanged, "OnHorizontalBarChanged", horizontalBar != nullptr && ExceedsWidth());
    attach(verticalBar, &VerticalBarChanged, "OnVerticalBarChanged", verticalBar != nullptr && ExceedsHeight());
}

void UIScrollArea::LateUpdate()
{
    FrameStep();
}

void UIScrollArea::OnDestroy()
{
    if (!api::Application::get_isPlaying() || !AreaPresent(panel))
        return;
    // Put back only if our handler is still the installed one; a handler set later by someone else
    // is not overwritten.
    if (panel->onGeometryChanged == ownGeometryHandler)
        panel->onGeometryChanged = chainedGeometryHandler;
    ownGeometryHandler = nullptr;
    chainedGeometryHandler = nullptr;
}

// The strings are the script-side names. The two bar handlers appear under the same names that
// Start gives to their callbacks, so change them together.
void UIScrollArea::DeclareScriptMembers(scripthost::ClassBuilder<UIScrollArea>& c)
{
    using A = UIScrollArea;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&A::horizontalBar>("horizontalBar")
        .Field<&A::verticalBar>("verticalBar")
        .Field<&A::dragFinished>("dragFinished")
        .Field<&A::pullShownObjects>("pullShownObjects")
        .Field<&A::pullHiddenObjects>("pullHiddenObjects")
        .Field<&A::cachedTransform>("cachedTransform", kPrivate)
        .Field<&A::panel>("panel", kPrivate)
        .Field<&A::pullTriggered>("pullTriggered", kPrivate)
        .Field<&A::dragMode>("dragMode")
        .Field<&A::keepInside>("keepInside")
        .Field<&A::lockWhenFitting>("lockWhenFitting")
        .Field<&A::easeDragStart>("easeDragStart")
        .Field<&A::resetPending>("resetPending")
        .Field<&A::halveOverDrag>("halveOverDrag")
        .Field<&A::wheelFactor>("wheelFactor")
        .Field<&A::inertiaGain>("inertiaGain")
        .Field<&A::barVisibility>("barVisibility")
        .Field<&A::axisScale>("axisScale")
        .Field<&A::startPosition>("startPosition")
        .Field<&A::pullEnabled>("pullEnabled")
        .Field<&A::pullThreshold>("pullThreshold")
        .Field<&A::lastHitPoint>("lastHitPoint", kPrivate)
        .Field<&A::pressed>("pressed", kPrivate)
        .Field<&A::momentum>("momentum", kPrivate)
        .Field<&A::wheelMomentum>("wheelMomentum", kPrivate)
        .Field<&A::cachedBounds>("cachedBounds", kPrivate)
        .Field<&A::boundsValid>("boundsValid", kPrivate)
        .Field<&A::canMove>("canMove", kPrivate)
        .Field<&A::updatingBars>("updatingBars", kPrivate)
        .Field<&A::pointerId>("pointerId", kPrivate)
        .Field<&A::dragStartOffset>("dragStartOffset", kPrivate)
        .Field<&A::dragStarted>("dragStarted", kPrivate)
        .Field<&A::pullState>("pullState", kPrivate)
        .Field<&A::ownGeometryHandler>("ownGeometryHandler", kPrivate)
        .Field<&A::chainedGeometryHandler>("chainedGeometryHandler", kPrivate)
        .Method<&A::OnHorizontalBarChanged>("OnHorizontalBarChanged")
        .Method<&A::OnVerticalBarChanged>("OnVerticalBarChanged")
        .Method<&A::ReleasePull>("ReleasePull")
        .Method<&A::Awake>("Awake")
        .Method<&A::Start>("Start")
        .Method<&A::LateUpdate>("LateUpdate")
        .Method<&A::OnDestroy>("OnDestroy");
}

// Each nested enum is declared just ahead of the class it belongs to.
void DeclareScrollingClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<UIScrollThumbBar::Axis>("Toolkit", "UIScrollThumbBar/Axis", scripthost::GetEnumClass());
    m.Class<UIScrollThumbBar>();
    m.Enum<UIScrollArea::DragMode>("Toolkit", "UIScrollArea/DragMode", scripthost::GetEnumClass());
    m.Enum<UIScrollArea::BarVisibility>("Toolkit", "UIScrollArea/BarVisibility", scripthost::GetEnumClass());
    m.Class<UIScrollArea>();
    m.Class<UIPanelSpring>();
    m.Class<UISnapToChild>();
    m.Enum<UIGridLayout::Arrangement>("Toolkit", "UIGridLayout/Arrangement", scripthost::GetEnumClass());
    m.Enum<UIGridLayout::Centring>("Toolkit", "UIGridLayout/Centring", scripthost::GetEnumClass());
    m.Class<UIGridLayout>();
}
} // namespace Toolkit
