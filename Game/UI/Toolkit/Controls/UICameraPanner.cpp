/*
 * Pans a camera from press, drag and wheel calls and lets it glide on from frame to frame. Press
 * measures the content and stops earlier motion, Drag moves the camera's transform and feeds the
 * glide, Wheel only fills a second speed, and Update turns both speeds into movement. All but
 * Wheel can call Constrain, which compares contentBounds with the camera's view, so the bounds
 * have to be measured before it runs. The forwarders at the end pass one object's notifications on
 * to a panner or scroll area, either set beforehand or searched for upwards.
 */
#include "Game/UI/Toolkit/Controls/UICameraPanner.h"

#include "Game/UI/Toolkit/Controls/DragLiterals.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <string>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;

bool PannerHas(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}
} // namespace

// ---- Camera panner ----

bool UICameraPanner::IsLive()
{
    return get_enabled() && UIToolkitTools::IsObjectActive(get_gameObject());
}

// Constrain starts its spring on this same game object, so looking the component up here finds it.
// The spring is disabled, not removed.
void UICameraPanner::StopSpring()
{
    if (SpringPosition* spring = GetComponent<SpringPosition>(); PannerHas(spring))
        spring->set_enabled(false);
}

void UICameraPanner::Awake()
{
    // The cast gives null when the object has no such camera; ConstrainOffset then reports a zero
    // offset, so the camera moves unconstrained.
    panCamera = dynamic_cast<api::Camera*>(get_camera());
    panTransform = get_transform();
    if (!PannerHas(boundsRoot))
    {
        std::string text = scripthost::StringToUtf8(UIToolkitTools::HierarchyPath(get_gameObject()));
        text += NoBoundsRootError;
        api::Debug::LogError(scripthost::NewStringFromUtf8(text), this);
        set_enabled(false);
    }
}

void UICameraPanner::Start()
{
    // The scaler is optional: without one, Drag uses the pointer delta as it comes.
    rootScaler = UIToolkitTools::FindUpwards<UIRootScaler>(get_gameObject());
}

Vector3 UICameraPanner::ConstrainOffset()
{
    // Zero doubles as the answer for "nothing to bound", which Constrain reads as no correction
    // needed.
    if (!PannerHas(boundsRoot) || boundsRoot->get_childCount() == 0 || !PannerHas(panCamera))
        return Vector3::get_zero();
    const api::Rect r = panCamera->get_rect();
    const float sw = static_cast<float>(api::Screen::get_width());
    const float sh = static_cast<float>(api::Screen::get_height());
    // The camera's rect is in fractions of the screen, so its corners are scaled to pixels before
    // the conversion to world space. With x 0.5, width 0.5 and a screen 800 wide, the view runs
    // from pixel 400 to 800.
    const Vector3 lowerLeft = panCamera->ScreenToWorldPoint(Vector3(r.get_x() * sw, r.get_y() * sh, 0.0f));
    const Vector3 upperRight = panCamera->ScreenToWorldPoint(
        Vector3((r.get_x() + r.get_width()) * sw, (r.get_y() + r.get_height()) * sh, 0.0f));
    // These are the bounds last measured by Press or Update; nothing is measured here, so a direct
    // caller gets an answer for that moment's content.
    const Vector3 min = contentBounds.get_min();
    const Vector3 max = contentBounds.get_max();
    const Vector2 offset =
        UIToolkitMath::ContainOffset(Vector2(min.x, min.y), Vector2(max.x, max.y), Vector2(lowerLeft.x, lowerLeft.y),
                                     Vector2(upperRight.x, upperRight.y));
    return Vector3(offset.x, offset.y, 0.0f);
}

bool UICameraPanner::Constrain(bool immediate)
{
    if (!PannerHas(panTransform) || !PannerHas(boundsRoot))
        return false;
    const Vector3 offset = ConstrainOffset();
    // Written as a negated "greater than" so that a NaN length also counts as no correction.
    if (!(offset.get_magnitude() > 0.0f))
        return false;
    const Vector3 target = panTransform->get_position() - offset;
    if (immediate)
        panTransform->set_position(target);
    else
    {
        // The target was worked out from the world position, so the spring must run in world
        // space; read as a local position it would send the camera elsewhere under a moved or
        // scaled parent.
        SpringPosition* spring = SpringPosition::StartOn(get_gameObject(), target, 13.0f);
        spring->useWorldSpace = true;
        spring->useRealTime = true;
    }
    return true;
}

void UICameraPanner::Press(bool isPressed)
{
    // Reset ahead of the boundsRoot test, so that smoothStart swallows the first step of each
    // press even when the rest is skipped.
    if (isPressed)
        dragStarted = false;
    if (!PannerHas(boundsRoot))
        return;
    pressed = isPressed;
    if (isPressed)
    {
        // A new press takes the camera over: the bounds are measured for the coming drag, and the
        // glide, wheel speed and spring are cleared so none of them pulls against the pointer.
        contentBounds = UIToolkitMath::WorldWidgetBounds(boundsRoot);
        glide = Vector2::get_zero();
        wheelGlide = 0.0f;
        StopSpring();
    }
    else if (release == UIDragMover::Release::GlideAndSpring)
        Constrain(false);
}

void UICameraPanner::Drag(Vector2 delta)
{
    // The swallowed step returns before clickMode is touched, so it affects neither the camera nor
    // the click.
    if (smoothStart && !dragStarted)
    {
        dragStarted = true;
        return;
    }
    if (UICamera::activePointer != nullptr)
        UICamera::activePointer->clickMode = UIPointerState::UnlessMoved;
    if (PannerHas(rootScaler))
        delta = delta * rootScaler->GetPixelAdjustment();
    if (!PannerHas(panTransform))
        return;
    // The minus sign moves the camera against the pointer, which makes the content seem to follow
    // it. A delta of (10, 4) with panScale (1, 0) gives an offset of -10 in x and none in y.
    const Vector2 offset = Vector2::Scale(delta, -panScale);
    panTransform->set_localPosition(panTransform->get_localPosition() + Vector3(offset.x, offset.y, 0.0f));
    // The two factors multiply: at a glideAmount of 35, a step of 10 adds 10 * 0.35 * 0.67, about
    // 2.35, to the glide.
    glide = Vector2::Lerp(glide, glide + offset * (0.01f * glideAmount), 0.67f);
    // Having hit the edge, the camera must also lose its speeds, or Update would push it outwards
    // again after the release.
    if (release != UIDragMover::Release::GlideAndSpring && Constrain(true))
    {
        glide = Vector2::get_zero();
        wheelGlide = 0.0f;
    }
}

void UICameraPanner::Wheel(float delta)
{
    if (!IsLive())
        return;
    // Turning the wheel the other way drops the speed still left, so the new direction takes
    // effect at once instead of first working off the old one.
    if (api::Mathf::Sign(wheelGlide) != api::Mathf::Sign(delta))
        wheelGlide = 0.0f;
    wheelGlide += delta * wheelFactor;
}

void UICameraPanner::Update()
{
    const float dt = UIRealClock::GetDeltaTime();
    if (!PannerHas(panTransform))
        return;
    if (pressed)
    {
        // While held, the pointer alone moves the camera; wheel turns made during a press are
        // discarded.
        StopSpring();
        wheelGlide = 0.0f;
    }
    else
    {
        // The wheel feeds the glide a little each frame while its own speed eases to zero. A
        // wheelGlide of 0.05 with a panScale of 1 adds 1 to the glide in that frame.
        glide = glide + panScale * (wheelGlide * 20.0f);
        wheelGlide = UIToolkitMath::SpringStep(wheelGlide, 0.0f, 20.0f, dt);
        if (glide.get_magnitude() > 0.01f)
        {
            const Vector2 step = UIToolkitMath::DecayVelocity(&glide, 9.0f, dt);
            panTransform->set_localPosition(panTransform->get_localPosition() + Vector3(step.x, step.y, 0.0f));
            // Measured again because the widgets may have changed since the press, and Constrain
            // relies on current bounds.
            contentBounds = UIToolkitMath::WorldWidgetBounds(boundsRoot);
            // If no correction is needed, a spring left from an earlier frame would drag the
            // camera to an outdated target, so it is stopped.
            if (!Constrain(release == UIDragMover::Release::Stop))
                StopSpring();
            // The glide has already decayed in this frame; falling through would decay it twice.
            return;
        }
        wheelGlide = 0.0f;
    }
    // Reached while pressed or nearly at rest. Holding the pointer still therefore drains the
    // glide, and a late release does not fling the camera.
    UIToolkitMath::DecayVelocity(&glide, 9.0f, dt);
}

void UICameraPanner::DeclareScriptMembers(scripthost::ClassBuilder<UICameraPanner>& c)
{
    // The run-time fields are public in C++ but declared private to the script side; the
    // configuration fields carry no such flag.
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using P = UICameraPanner;
    c.Field<&P::boundsRoot>("boundsRoot")
        .Field<&P::panCamera>("panCamera", kPrivate)
        .Field<&P::panTransform>("panTransform", kPrivate)
        .Field<&P::rootScaler>("rootScaler", kPrivate)
        .Field<&P::panScale>("panScale")
        .Field<&P::wheelFactor>("wheelFactor")
        .Field<&P::release>("release")
        .Field<&P::smoothStart>("smoothStart")
        .Field<&P::glideAmount>("glideAmount")
        .Field<&P::pressed>("pressed", kPrivate)
        .Field<&P::glide>("glide", kPrivate)
        .Field<&P::contentBounds>("contentBounds", kPrivate)
        .Field<&P::wheelGlide>("wheelGlide", kPrivate)
        .Field<&P::dragStarted>("dragStarted", kPrivate)
        .Method<&P::get_glideVelocity>("get_glideVelocity")
        .Method<&P::set_glideVelocity>("set_glideVelocity")
        .Method<&P::ConstrainOffset>("ConstrainOffset")
        .Method<&P::Constrain>("Constrain")
        .Method<&P::Press>("Press")
        .Method<&P::Drag>("Drag")
        .Method<&P::Wheel>("Wheel")
        .Method<&P::Awake>("Awake")
        .Method<&P::Start>("Start")
        .Method<&P::Update>("Update");
}

// ---- Forwarders ----

bool UIPanForwarder::CanForward()
{
    // Looks at the forwarder's own enabled flag and object, so one object can stop forwarding
    // while others still drive the same panner.
    return get_enabled() && UIToolkitTools::IsObjectActive(get_gameObject()) && PannerHas(panner);
}

void UIPanForwarder::Start()
{
    // A panner assigned beforehand wins; the upward search only fills a gap.
    if (!PannerHas(panner))
        panner = UIToolkitTools::FindUpwards<UICameraPanner>(get_gameObject());
}

void UIPanForwarder::OnPressChanged(bool isPressed)
{
    if (CanForward())
        panner->Press(isPressed);
}

void UIPanForwarder::OnDragDelta(Vector2 delta)
{
    if (CanForward())
        panner->Drag(delta);
}

void UIPanForwarder::OnWheelScrolled(float delta)
{
    if (CanForward())
        panner->Wheel(delta);
}

void UIPanForwarder::DeclareScriptMembers(scripthost::ClassBuilder<UIPanForwarder>& c)
{
    c.Field<&UIPanForwarder::panner>("panner")
        .Method<&UIPanForwarder::Start>("Start")
        .Method<&UIPanForwarder::OnPressChanged>("OnPressChanged")
        .Method<&UIPanForwarder::OnDragDelta>("OnDragDelta")
        .Method<&UIPanForwarder::OnWheelScrolled>("OnWheelScrolled");
}

bool UIScrollForwarder::CanForward()
{
    return get_enabled() && UIToolkitTools::IsObjectActive(get_gameObject()) && PannerHas(scrollArea);
}

void UIScrollForwarder::Start()
{
    if (!PannerHas(scrollArea))
        scrollArea = UIToolkitTools::FindUpwards<UIScrollArea>(get_gameObject());
}

void UIScrollForwarder::OnPressChanged(bool isPressed)
{
    if (CanForward())
        scrollArea->PointerPressed(isPressed);
}

// The delta is dropped because PointerDragged takes no argument.
void UIScrollForwarder::OnDragDelta(Vector2)
{
    if (CanForward())
        scrollArea->PointerDragged();
}

void UIScrollForwarder::OnWheelScrolled(float delta)
{
    if (CanForward())
        scrollArea->WheelScrolled(delta);
}

void UIScrollForwarder::DeclareScriptMembers(scripthost::ClassBuilder<UIScrollForwarder>& c)
{
    c.Field<&UIScrollForwarder::scrollArea>("scrollArea")
        .Method<&UIScrollForwarder::Start>("Start")
        .Method<&UIScrollForwarder::OnPressChanged>("OnPressChanged")
        .Method<&UIScrollForwarder::OnDragDelta>("OnDragDelta")
        .Method<&UIScrollForwarder::OnWheelScrolled>("OnWheelScrolled");
}
} // namespace Toolkit
