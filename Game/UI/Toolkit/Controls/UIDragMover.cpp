/*
 * Drags a target across a plane fixed at the moment of the press, then lets it glide, optionally
 * kept inside a clipping panel. OnPressChanged records the pointer, the content bounds and the
 * plane; OnDragDelta casts the pointer's ray on that plane and moves the target by the distance
 * between two hits. OnWheelScrolled only stores speed, which Update feeds into the glide. The
 * pressed flag decides who moves the target: the pointer while it is set, Update's glide
 * afterwards.
 */
#include "Game/UI/Toolkit/Controls/UIDragMover.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Ray.h"

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::Vector3;

bool MoverHas(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}
} // namespace

bool UIDragMover::IsLive()
{
    return get_enabled() && UIToolkitTools::IsObjectActive(get_gameObject());
}

// Reads moveTarget without a test, so callers must have checked it first, as OnPressChanged and
// Update do.
void UIDragMover::StopTargetSpring()
{
    if (SpringPosition* spring = moveTarget->GetComponent<SpringPosition>(); MoverHas(spring))
        spring->set_enabled(false);
}

// A failed search also turns keepInPanel off, so callers have to read that flag again after
// calling this.
void UIDragMover::FindPanel()
{
    clipPanel = MoverHas(moveTarget) ? UIPanel::LocateFor(moveTarget, false) : nullptr;
    if (!MoverHas(clipPanel))
    {
        clipPanel = nullptr;
        keepInPanel = false;
    }
}

void UIDragMover::OnPressChanged(bool isPressed)
{
    if (!IsLive() || !MoverHas(moveTarget))
        return;
    if (isPressed)
    {
        // A second press while one is held is ignored, so another pointer can't take over the drag
        // or reset its plane.
        if (pressed)
            return;
        pressPointerId = UICamera::activePointerId;
        glide = Vector3::get_zero();
        pressed = true;
        moved = false;
        wheelGlide = 0.0f;
        if (keepInPanel)
        {
            if (!MoverHas(clipPanel))
                FindPanel();
            // Tested again because FindPanel may just have cleared the flag, in which case there
            // is no panel to measure against.
            if (keepInPanel)
                contentBounds = UIToolkitMath::LocalWidgetBounds(clipPanel->GetOwnTransform(), moveTarget);
        }
        StopTargetSpring();
        // The plane faces along the panel if there is one, else along the event camera, else along
        // the world axes. It passes through the point that was hit, so the grabbed spot stays
        // under the pointer at a dragScale of 1.
        api::Quaternion facing = api::Quaternion::get_identity();
        if (MoverHas(clipPanel))
            facing = clipPanel->GetOwnTransform()->get_rotation();
        else if (MoverHas(UICamera::eventCamera))
            facing = UICamera::eventCamera->get_transform()->get_rotation();
        dragPlane = api::Plane(facing * Vector3(0.0f, 0.0f, -1.0f), UICamera::lastRaycastHit.get_point());
        return;
    }
    // Only the pointer that began the press may end it.
    if (!pressed || pressPointerId != UICamera::activePointerId)
        return;
    pressed = false;
    // Only this release mode lets a drag leave the panel, so only it needs bringing back here.
    if (keepInPanel && MoverHas(clipPanel) && clipPanel->GetClipMode() != UIPanel::ClipMode::Off &&
        release == Release::GlideAndSpring)
        clipPanel->KeepInside(moveTarget, &contentBounds, false);
}

// The delta argument is unused: the movement comes from the pointer's position on the plane, which
// also holds for a tilted panel or a perspective camera.
void UIDragMover::OnDragDelta(api::Vector2)
{
    if (!IsLive() || !MoverHas(moveTarget))
        return;
    if (!pressed || pressPointerId != UICamera::activePointerId)
        return;
    UIPointerState* pointer = UICamera::activePointer;
    if (pointer == nullptr || !MoverHas(UICamera::eventCamera))
        return;
    pointer->clickMode = UIPointerState::UnlessMoved;
    const api::Ray ray =
        UICamera::eventCamera->ScreenPointToRay(Vector3(pointer->position.x, pointer->position.y, 0.0f));
    float enter = 0.0f;
    // A ray that misses the plane drops this step but leaves lastPoint alone, so the next hit
    // covers the whole distance since the last good one.
    if (!dragPlane.Raycast(ray, &enter))
        return;
    const Vector3 point = ray.GetPoint(enter);
    Vector3 offset = point - lastPoint;
    lastPoint = point;
    if (!moved)
    {
        // The first step only takes the starting point, so the press itself never jumps the target.
        moved = true;
        offset = Vector3::get_zero();
    }
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        // dragScale works along the target's own axes, hence the trip to local space and back. For
        // a target turned 90 degrees about z with a dragScale of (1, 0, 0), a world y drag lies
        // along local x and is kept, while a world x drag is cancelled.
        offset = moveTarget->InverseTransformDirection(offset);
        offset = Vector3::Scale(offset, dragScale);
        offset = moveTarget->TransformDirection(offset);
    }
    // Each step adds glideAmount percent times 0.67 to the glide: at 50 percent, a step of 3 adds
    // about 1. With Release::Stop nothing builds up.
    if (release != Release::Stop)
        glide = Vector3::Lerp(glide, glide + offset * (0.01f * glideAmount), 0.67f);
    if (!keepInPanel || !MoverHas(clipPanel))
    {
        moveTarget->set_position(moveTarget->get_position() + offset);
        return;
    }
    const Vector3 before = moveTarget->get_localPosition();
    moveTarget->set_position(moveTarget->get_position() + offset);
    // The bounds are shifted along with the target instead of measuring the widgets again at each
    // step. A local move from x 100 to 110 moves the centre by 10, and KeepInside then judges the
    // new place.
    contentBounds.set_center(contentBounds.get_center() + (moveTarget->get_localPosition() - before));
    if (release != Release::GlideAndSpring && clipPanel->GetClipMode() != UIPanel::ClipMode::Off &&
        clipPanel->KeepInside(moveTarget, &contentBounds, true))
    {
        // Once pushed back at the edge, the target must not carry speed outwards after the
        // release.
        glide = Vector3::get_zero();
        wheelGlide = 0.0f;
    }
}

void UIDragMover::OnWheelScrolled(float delta)
{
    if (!IsLive())
        return;
    // A change of direction discards the old wheel speed rather than subtracting from it.
    if (api::Mathf::Sign(wheelGlide) != api::Mathf::Sign(delta))
        wheelGlide = 0.0f;
    wheelGlide += delta * wheelFactor;
}

void UIDragMover::Update()
{
    const float dt = UIRealClock::GetDeltaTime();
    if (!MoverHas(moveTarget))
        return;
    if (pressed)
    {
        StopTargetSpring();
        wheelGlide = 0.0f;
    }
    else
    {
        // The wheel speed drives the glide with its sign reversed: a wheelGlide of 2 with a
        // dragScale of 1 adds -0.1 in this frame.
        glide = glide + dragScale * (wheelGlide * -0.05f);
        wheelGlide = UIToolkitMath::SpringStep(wheelGlide, 0.0f, 20.0f, dt);
        if (glide.get_magnitude() > 0.0001f)
        {
            if (!MoverHas(clipPanel))
                FindPanel();
            // The glide moves the target only when a panel is found, even if keepInPanel is off;
            // otherwise it just decays below.
            if (MoverHas(clipPanel))
            {
                moveTarget->set_position(moveTarget->get_position() + UIToolkitMath::DecayVelocity(&glide, 9.0f, dt));
                if (keepInPanel && clipPanel->GetClipMode() != UIPanel::ClipMode::Off)
                {
                    contentBounds = UIToolkitMath::LocalWidgetBounds(clipPanel->GetOwnTransform(), moveTarget);
                    // When the target already lies inside, a spring from an earlier frame is
                    // stopped so it can't pull against the glide.
                    if (!clipPanel->KeepInside(moveTarget, &contentBounds, release == Release::Stop))
                        StopTargetSpring();
                }
                // Leaves before the decay at the end, since this frame's decay was done with the
                // move.
                return;
            }
        }
        else
            wheelGlide = 0.0f;
    }
    // Runs during a press too, so a pause before letting go lets the glide die down.
    UIToolkitMath::DecayVelocity(&glide, 9.0f, dt);
}

void UIDragMover::DeclareScriptMembers(scripthost::ClassBuilder<UIDragMover>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using D = UIDragMover;
    c.Field<&D::moveTarget>("moveTarget")
        .Field<&D::clipPanel>("clipPanel")
        .Field<&D::dragScale>("dragScale")
        .Field<&D::wheelFactor>("wheelFactor")
        .Field<&D::keepInPanel>("keepInPanel")
        .Field<&D::release>("release")
        .Field<&D::glideAmount>("glideAmount")
        .Field<&D::lastPoint>("lastPoint", kPrivate)
        .Field<&D::pressed>("pressed", kPrivate)
        .Field<&D::glide>("glide", kPrivate)
        .Field<&D::wheelGlide>("wheelGlide", kPrivate)
        .Field<&D::contentBounds>("contentBounds", kPrivate)
        .Field<&D::pressPointerId>("pressPointerId", kPrivate)
        .Field<&D::moved>("moved", kPrivate)
        .Method<&D::FindPanel>("FindPanel")
        .Method<&D::OnPressChanged>("OnPressChanged")
        .Method<&D::OnDragDelta>("OnDragDelta")
        .Method<&D::OnWheelScrolled>("OnWheelScrolled")
        .Method<&D::Update>("Update");
}
} // namespace Toolkit
