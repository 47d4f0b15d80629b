/*
 * Small behaviours that each put one object in motion: trailing or facing another transform,
 * tilting with the pointer or with movement, turning steadily or by dragging, and playing
 * occasional idle animations. Start stores the transform, body or animation that the later calls
 * use without looking it up again, so it must run first. The per-frame methods then work out a
 * position, rotation or clip from the current state and apply it, several of them easing by a
 * share of the frame's time. No demo depends on another.
 */
#include "Game/UI/Toolkit/Examples/MotionDemos.h"

#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::Mathf;
using api::Quaternion;
using api::Vector2;
using api::Vector3;

float MotionDelta(bool realTime)
{
    return realTime ? UIRealClock::GetDeltaTime() : api::Time::get_deltaTime();
}

// Made once and kept, so the list built in Start and the declared breakClips field use the same
// class.
const scripthost::HostClass* ClipListClass()
{
    static const scripthost::HostClass* list = HostLists::MakeListClass(&scripthost::ClassOf<api::AnimationClip>());
    return list;
}

bool StartsWith(const std::u16string& text, const std::u16string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

// ---- DemoTrailPosition -------------------------------------------------------------------------------------

void DemoTrailPosition::Start()
{
    cachedTransform = get_transform();
    offset = cachedTransform->get_localPosition();
    followed = cachedTransform->get_position();
}

void DemoTrailPosition::Update()
{
    api::Transform* parent = cachedTransform->get_parent();
    if (!UIToolkitTools::IsPresent(parent))
        return;
    // Where the child would sit if it were rigidly attached. The offset is turned by the parent's
    // rotation, but the parent's scale has no part in it.
    const Vector3 target = parent->get_position() + parent->get_rotation() * offset;
    const float dt = MotionDelta(realTime);
    // Each axis closes its own share of the gap: speed 10 at a 0.02 s frame covers 20 percent. The
    // clamp stops a long frame from overshooting, as 0.2 s would otherwise give a share of 2.
    followed.x = Mathf::Lerp(followed.x, target.x, Mathf::Clamp01(dt * speed.x));
    followed.y = Mathf::Lerp(followed.y, target.y, Mathf::Clamp01(dt * speed.y));
    followed.z = Mathf::Lerp(followed.z, target.z, Mathf::Clamp01(dt * speed.z));
    // The trail continues from followed, not from the transform: the parent's movement carries the
    // child along, so a position read back would already have lost the lag.
    cachedTransform->set_position(followed);
}

void DemoTrailPosition::DeclareScriptMembers(scripthost::ClassBuilder<DemoTrailPosition>& c)
{
    using D = DemoTrailPosition;
    c.Field<&D::speed>("speed")
        .Field<&D::realTime>("realTime")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&D::offset>("offset", scripthost::kFieldPrivate)
        .Field<&D::followed>("followed", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update");
}

// ---- DemoTrailRotation -------------------------------------------------------------------------------------

void DemoTrailRotation::Start()
{
    cachedTransform = get_transform();
    relative = cachedTransform->get_localRotation();
    followed = cachedTransform->get_rotation();
}

void DemoTrailRotation::Update()
{
    api::Transform* parent = cachedTransform->get_parent();
    if (!UIToolkitTools::IsPresent(parent))
        return;
    followed = Quaternion::Slerp(followed, parent->get_rotation() * relative, MotionDelta(realTime) * speed);
    cachedTransform->set_rotation(followed);
}

void DemoTrailRotation::DeclareScriptMembers(scripthost::ClassBuilder<DemoTrailRotation>& c)
{
    using D = DemoTrailRotation;
    c.Field<&D::speed>("speed")
        .Field<&D::realTime>("realTime")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&D::relative>("relative", scripthost::kFieldPrivate)
        .Field<&D::followed>("followed", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update");
}

// ---- DemoFaceTarget ----------------------------------------------------------------------------------------

void DemoFaceTarget::Start()
{
    cachedTransform = get_transform();
}

void DemoFaceTarget::Update()
{
    if (!UIToolkitTools::IsPresent(target))
        return;
    const Vector3 d = target->get_position() - cachedTransform->get_position();
    // A near-zero vector has no usable direction for LookRotation, so the object keeps its
    // rotation.
    if (d.get_magnitude() <= 0.001f)
        return;
    // Easing starts from the transform's present rotation, so a turn made by other code becomes
    // the new starting point.
    cachedTransform->set_rotation(Quaternion::Slerp(cachedTransform->get_rotation(), Quaternion::LookRotation(d),
                                                    Mathf::Clamp01(turnSpeed * api::Time::get_deltaTime())));
}

void DemoFaceTarget::DeclareScriptMembers(scripthost::ClassBuilder<DemoFaceTarget>& c)
{
    using D = DemoFaceTarget;
    c.Field<&D::target>("target")
        .Field<&D::turnSpeed>("turnSpeed")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update");
}

// ---- DemoPointerTilt ---------------------------------------------------------------------------------------

void DemoPointerTilt::Start()
{
    cachedTransform = get_transform();
    // Tilts are applied to this rotation each frame, not to the last result, so they do not build
    // up.
    startRotation = cachedTransform->get_localRotation();
}

void DemoPointerTilt::Update()
{
    const float dt = UIRealClock::GetDeltaTime();
    // The pointer offset is divided by range below; the floor keeps it from zero and is written
    // back to the field.
    if (range < 0.1f)
        range = 0.1f;
    const Vector3 pointer = api::Input::get_mousePosition();
    const float hw = static_cast<float>(api::Screen::get_width()) * 0.5f;
    const float hh = static_cast<float>(api::Screen::get_height()) * 0.5f;
    // The offset from the screen centre as a share of half the width, divided by range. At width
    // 1000 and range 0.5, x = 750 gives 250 / 500 / 0.5 = 1, so full tilt comes halfway to the
    // edge.
    const float x = Mathf::Clamp((pointer.x - hw) / hw / range, -1.0f, 1.0f);
    const float y = Mathf::Clamp((pointer.y - hh) / hh / range, -1.0f, 1.0f);
    tilt = Vector2::Lerp(tilt, Vector2(x, y), dt * 5.0f);
    // Vertical pointer movement pitches about x and horizontal movement yaws about y, which is why
    // the components cross over. With maxAngles (5, 3), a tilt of (1, 1) gives pitch -3 and yaw 5.
    cachedTransform->set_localRotation(startRotation *
                                       Quaternion::Euler(-tilt.y * maxAngles.y, tilt.x * maxAngles.x, 0.0f));
}

void DemoPointerTilt::DeclareScriptMembers(scripthost::ClassBuilder<DemoPointerTilt>& c)
{
    using D = DemoPointerTilt;
    c.Field<&D::maxAngles>("maxAngles")
        .Field<&D::range>("range")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&D::startRotation>("startRotation", scripthost::kFieldPrivate)
        .Field<&D::tilt>("tilt", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update");
}

// ---- DemoIdleBreaks ----------------------------------------------------------------------------------------

void DemoIdleBreaks::Start()
{
    breakClips = HostLists::New(ClipListClass());
    animation = get_gameObject()->GetComponentInChildren<api::Animation>();
    if (!UIToolkitTools::IsPresent(animation))
    {
        api::Debug::LogWarning(scripthost::StringToUtf8(UIToolkitTools::HierarchyPath(get_gameObject())) +
                               NoAnimationWarningText);
        api::Object::Destroy(this);
        return;
    }
    const std::u16string idleName = scripthost::NewStringFromUtf8(IdleClipNameText)->text;
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i)
    {
        api::AnimationState* state = animation->GetStateAtIndex(i);
        api::AnimationClip* clip = state != nullptr ? state->get_clip() : nullptr;
        if (clip == nullptr)
            continue;
        scripthost::ManagedString* name = clip->get_name();
        if (name == nullptr)
            continue;
        if (name->text == idleName)
        {
            // The idle clip sits on layer 0 and the breaks on layer 1, so fading in a break does
            // not replace the idle clip on its own layer.
            state->set_layer(0);
            idleClip = clip;
            animation->Play(name);
        }
        else if (StartsWith(name->text, idleName))
        {
            state->set_layer(1);
            HostLists::Append(breakClips, clip);
        }
    }
    if (HostLists::Count(breakClips) == 0)
        api::Object::Destroy(this);
}

void DemoIdleBreaks::Update()
{
    const int32_t count = HostLists::Count(breakClips);
    if (count == 0 || !UIToolkitTools::IsPresent(animation))
        return;
    const float now = api::Time::get_time();
    if (now < nextBreakTime)
        return;
    int32_t index = 0;
    float pause = 0.0f;
    if (count == 1)
        pause = api::Random::Range(5.0f, 15.0f);
    else
    {
        // The last clip is never drawn directly: it is reached by moving on from a repeat of the one before.
        index = api::Random::Range(0, count - 1);
        // With three clips the draw is 0 or 1: after a 1, drawing 1 again moves on to 2. With two
        // clips the draw is always 0, so the two alternate.
        if (index == lastBreak)
            index = index + 1 < count ? index + 1 : 0;
        lastBreak = index;
        pause = api::Random::Range(2.0f, 8.0f);
    }
    auto* clip = static_cast<api::AnimationClip*>(HostLists::At(breakClips, index));
    if (!UIToolkitTools::IsPresent(clip))
        return;
    // The pause counts from the clip's end: started at 10 s, a 3 s clip with a 4 s pause allows
    // the next break at 17 s.
    nextBreakTime = now + clip->get_length() + pause;
    animation->CrossFade(clip->get_name());
}

void DemoIdleBreaks::DeclareScriptMembers(scripthost::ClassBuilder<DemoIdleBreaks>& c)
{
    using D = DemoIdleBreaks;
    c.Field<&D::animation>("animation", scripthost::kFieldPrivate)
        .Field<&D::idleClip>("idleClip", scripthost::kFieldPrivate)
        .Field<&D::breakClips>("breakClips", scripthost::kFieldPrivate);
    // The last field must still be breakClips, which is why the chain is cut here; a field
    // declared in between would get the list class instead.
    c.GetClass().fields.back().type.klass = ClipListClass();
    c.Field<&D::nextBreakTime>("nextBreakTime", scripthost::kFieldPrivate)
        .Field<&D::lastBreak>("lastBreak", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update");
}

// ---- DemoRotator -------------------------------------------------------------------------------------------

void DemoRotator::Start()
{
    cachedTransform = get_transform();
    body = get_gameObject()->GetComponent<api::Rigidbody>();
}

void DemoRotator::ApplyStep(float dt)
{
    // Turns become degrees: 0.1 turns a second at 0.02 s is 0.1 * 0.02 * 360 = 0.72 degrees.
    // Multiplying the step on the right turns about the object's own axes.
    const Quaternion step = Quaternion::Euler(turnsPerSecond * (dt * 360.0f));
    if (UIToolkitTools::IsPresent(body))
        body->MoveRotation(body->get_rotation() * step);
    else
        cachedTransform->set_rotation(cachedTransform->get_rotation() * step);
}

void DemoRotator::Update()
{
    // The opposite test to FixedUpdate's, so the two share the work by whether a body is there. It
    // is made on each call, so an object whose body is destroyed goes on turning from here.
    if (!UIToolkitTools::IsPresent(body))
        ApplyStep(api::Time::get_deltaTime());
}

void DemoRotator::FixedUpdate()
{
    if (UIToolkitTools::IsPresent(body))
        ApplyStep(api::Time::get_deltaTime());
}

void DemoRotator::DeclareScriptMembers(scripthost::ClassBuilder<DemoRotator>& c)
{
    using D = DemoRotator;
    c.Field<&D::turnsPerSecond>("turnsPerSecond")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&D::body>("body", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update")
        .Method<&D::FixedUpdate>("FixedUpdate")
        .Method<&D::ApplyStep>("ApplyStep");
}

// ---- DemoDragRotate ----------------------------------------------------------------------------------------

void DemoDragRotate::Start()
{
    cachedTransform = get_transform();
}

void DemoDragRotate::OnDragDelta(Vector2 delta)
{
    if (UICamera::activePointer != nullptr)
        UICamera::activePointer->clickMode = UIPointerState::Off;
    api::Transform* t = UIToolkitTools::IsPresent(target) ? target : cachedTransform;
    if (!UIToolkitTools::IsPresent(t))
        return;
    // The step is on the left, so the yaw is about the parent's vertical axis however the object
    // is tilted. Dragging 10 to the right at speed 1 gives -5 degrees; no frame time enters
    // because the delta is already a distance.
    t->set_localRotation(Quaternion::Euler(0.0f, -0.5f * delta.x * speed, 0.0f) * t->get_localRotation());
}

void DemoDragRotate::DeclareScriptMembers(scripthost::ClassBuilder<DemoDragRotate>& c)
{
    using D = DemoDragRotate;
    c.Field<&D::target>("target")
        .Field<&D::speed>("speed")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::OnDragDelta>("OnDragDelta");
}

// ---- DemoScreenYaw -----------------------------------------------------------------------------------------

void DemoScreenYaw::Start()
{
    if (!UIToolkitTools::IsPresent(uiCamera))
        uiCamera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
    cachedTransform = get_transform();
}

void DemoScreenYaw::Update()
{
    if (!UIToolkitTools::IsPresent(uiCamera))
        return;
    const Vector3 v = uiCamera->WorldToViewportPoint(cachedTransform->get_position());
    // Viewport x runs from 0 at the left edge to 1 at the right: with maxYaw 40, x = 0.75 gives 20
    // degrees and the centre gives 0. Nothing clamps it, so off screen the yaw goes past maxYaw.
    // The whole local rotation is replaced.
    cachedTransform->set_localRotation(Quaternion::Euler(0.0f, (2.0f * v.x - 1.0f) * maxYaw, 0.0f));
}

void DemoScreenYaw::OnDisable()
{
    // The transform is still unset if the object is disabled before Start. The reset goes to
    // identity, not to the rotation the object started with.
    if (UIToolkitTools::IsPresent(cachedTransform))
        cachedTransform->set_localRotation(Quaternion::get_identity());
}

void DemoScreenYaw::DeclareScriptMembers(scripthost::ClassBuilder<DemoScreenYaw>& c)
{
    using D = DemoScreenYaw;
    c.Field<&D::uiCamera>("uiCamera")
        .Field<&D::maxYaw>("maxYaw")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update")
        .Method<&D::OnDisable>("OnDisable");
}

// ---- DemoMotionTilt ----------------------------------------------------------------------------------------

void DemoMotionTilt::Start()
{
    cachedTransform = get_transform();
    // Seeded so the first Update does not take the distance from the origin as movement.
    lastPosition = cachedTransform->get_position();
}

void DemoMotionTilt::Update()
{
    const Vector3 position = cachedTransform->get_position();
    const Vector3 d = position - lastPosition;
    lastPosition = position;
    // Here maxTilt acts as degrees per unit moved along world x, not as a limit: 0.1 units at 30
    // adds 3 degrees. The spring step below draws the sum back toward 0, so the lean fades once
    // movement stops.
    angle += d.x * maxTilt;
    angle = UIToolkitMath::SpringStep(angle, 0.0f, 20.0f, api::Time::get_deltaTime());
    cachedTransform->set_localRotation(Quaternion::Euler(0.0f, 0.0f, -angle));
}

void DemoMotionTilt::DeclareScriptMembers(scripthost::ClassBuilder<DemoMotionTilt>& c)
{
    using D = DemoMotionTilt;
    c.Field<&D::maxTilt>("maxTilt")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&D::lastPosition>("lastPosition", scripthost::kFieldPrivate)
        .Field<&D::angle>("angle", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update");
}

void DeclareMotionDemoClasses(scripthost::ModuleBuilder& m)
{
    m.Class<DemoTrailPosition>();
    m.Class<DemoTrailRotation>();
    m.Class<DemoFaceTarget>();
    m.Class<DemoPointerTilt>();
    m.Class<DemoIdleBreaks>();
    m.Class<DemoRotator>();
    m.Class<DemoDragRotate>();
    m.Class<DemoScreenYaw>();
    m.Class<DemoMotionTilt>();
}
} // namespace Toolkit
