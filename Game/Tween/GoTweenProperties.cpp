/*
 * Implements the animated properties that move, turn, scale or shake a Transform, and two helpers
 * that smooth a vector or a rotation over time. Before ticking, PrepareForUse finds the owner
 * tween's Transform and captures the start state; Tick then eases the elapsed time into a fraction
 * and writes the resulting value. The Vector3 properties share the capture, change and easing
 * steps of their base class, while the path properties read their points from a GoPath that may be
 * shared between clones. If no Transform is found, the cached pointer stays null and Tick does
 * nothing.
 */
#include "Game/Tween/GoTweenProperties.h"

#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using ZorvaEngine::Vector3;

namespace
{
template <class T> T* NewProperty()
{
    return scripthost::Heap::New<T>(&scripthost::ClassOf<T>());
}

bool HasShakeFlag(int32_t flags, GoShakeFlags flag)
{
    return (flags & static_cast<int32_t>(flag)) != 0;
}

// Builds the path in the tween's direction: a from-tween runs along the reversed path.
void BuildPathForTween(GoPath& path, bool from)
{
    // The direction is set in both cases because clones share one path object, which an earlier
    // from-tween may have left reversed.
    if (from)
        path.ReverseNodes();
    else
        path.UnreverseNodes();
    // Comes after the direction is chosen, so that the path is built from the nodes in their final
    // order.
    path.BuildPath();
}

// The path's point at the eased fraction, offset by the start value for a relative tween.
Vector3 PathPointForTween(const GoPath& path, float easedFraction, bool relative, const Vector3& start)
{
    Vector3 point = path.GetPointOnPath(easedFraction);
    if (relative)
        point = point + start;
    return point;
}
} // namespace

// ---- the Vector3 base

bool AbstractGoVector3Property::ValidateTarget(scripthost::ManagedObject* target)
{
    return dynamic_cast<ZorvaEngine::Transform*>(target) != nullptr;
}

// Null when the property is not attached or the target is not a Transform. A non-null result
// therefore also proves that owner is set, which the callers rely on when they go on to use it.
ZorvaEngine::Transform* AbstractGoVector3Property::TargetTransform() const
{
    return owner != nullptr ? dynamic_cast<ZorvaEngine::Transform*>(owner->GetTarget()) : nullptr;
}

// Works out startValue and endValue from the configured end and the target's present value, with
// the roles depending on whether this is a from-tween. configuredEndValue is kept apart from
// endValue so that the property can be prepared again.
void AbstractGoVector3Property::CaptureStartAndEnd(const Vector3& current)
{
    GoTweenHelpers::CaptureTweenEnds(owner->IsFrom(), configuredEndValue, current, startValue, endValue);
}

// Needs startValue and endValue already captured, so the derived versions call it last. The change
// is computed once here and Tick only scales it.
void AbstractGoVector3Property::PrepareForUse()
{
    diffValue = GoTweenHelpers::TweenChange(isRelative, owner->IsFrom(), startValue, endValue);
}

// PrepareForUse is virtual, so a derived property also captures its start again: the animation
// continues from the target's present value towards the new end.
void AbstractGoVector3Property::ResetWithEndValue(const Vector3& end)
{
    configuredEndValue = end;
    PrepareForUse();
}

// Runs the curve from 0 with a change of 1, which gives a fraction rather than a value; with a
// linear curve, 0.5 s of a 2 s tween gives 0.25. A curve that overshoots leaves the range 0 to 1,
// so callers use an unclamped interpolation. Both easeFunction and owner must be set.
float AbstractGoVector3Property::EasedFraction(float t) const
{
    return easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration());
}

// The captured start, end and change are not copied; the clone gets its own when it is prepared.
void AbstractGoVector3Property::CopyVector3ConfigurationTo(AbstractGoVector3Property& copy) const
{
    CopyConfigurationTo(copy);
    copy.configuredEndValue = configuredEndValue;
}

void AbstractGoVector3Property::DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoVector3Property>& c)
{
    c.Field<&AbstractGoVector3Property::transform>("transform", scripthost::kFieldPrivate);
}

// ---- position

GoPositionProperty* GoPositionProperty::Create(Vector3 end, bool relative, bool local)
{
    auto* p = NewProperty<GoPositionProperty>();
    p->configuredEndValue = end;
    p->isRelative = relative;
    p->useLocal = local;
    return p;
}

bool GoPositionProperty::Equals(const AbstractGoTweenProperty* other) const
{
    // A straight move and a path move count as the same property when both write the same space,
    // since they would overwrite each other. Local and world positions count as different.
    if (auto* position = dynamic_cast<const GoPositionProperty*>(other))
        return position->useLocal == useLocal;
    if (auto* path = dynamic_cast<const GoPositionPathProperty*>(other))
        return path->useLocal == useLocal;
    return false;
}

void GoPositionProperty::PrepareForUse()
{
    transform = TargetTransform();
    if (transform == nullptr)
        return;
    // The space read here must match the one Tick writes, otherwise the target would jump on the
    // first tick.
    CaptureStartAndEnd(useLocal ? transform->get_localPosition() : transform->get_position());
    AbstractGoVector3Property::PrepareForUse();
}

void GoPositionProperty::Tick(float t)
{
    if (transform == nullptr)
        return;
    // The value is computed from the captured start and not from the present position, so ticks do
    // not accumulate error and can come in any time order.
    const Vector3 value = GoTweenHelpers::UnclampedLerp(startValue, diffValue, EasedFraction(t));
    if (useLocal)
        transform->set_localPosition(value);
    else
        transform->set_position(value);
}

AbstractGoTweenProperty* GoPositionProperty::Clone() const
{
    GoPositionProperty* copy = Create(configuredEndValue, isRelative, useLocal);
    CopyVector3ConfigurationTo(*copy);
    return copy;
}

void GoPositionProperty::DeclareScriptMembers(scripthost::ClassBuilder<GoPositionProperty>& c)
{
    c.Field<&GoPositionProperty::useLocal>("useLocal", scripthost::kFieldPrivate);
}

// ---- Euler angles, component by component

GoEulerAnglesProperty* GoEulerAnglesProperty::Create(Vector3 end, bool relative, bool local)
{
    auto* p = NewProperty<GoEulerAnglesProperty>();
    p->configuredEndValue = end;
    p->isRelative = relative;
    p->useLocal = local;
    return p;
}

bool GoEulerAnglesProperty::Equals(const AbstractGoTweenProperty* other) const
{
    // Euler angles and rotation both set the target's orientation, so they match each other within
    // the same space. GoRotationProperty::Equals mirrors this, which keeps the comparison
    // symmetric.
    if (auto* euler = dynamic_cast<const GoEulerAnglesProperty*>(other))
        return euler->useLocal == useLocal;
    if (auto* rotation = dynamic_cast<const GoRotationProperty*>(other))
        return rotation->useLocal == useLocal;
    return false;
}

void GoEulerAnglesProperty::PrepareForUse()
{
    transform = TargetTransform();
    if (transform == nullptr)
        return;
    CaptureStartAndEnd(useLocal ? transform->get_localEulerAngles() : transform->get_eulerAngles());
    AbstractGoVector3Property::PrepareForUse();
}

void GoEulerAnglesProperty::Tick(float t)
{
    if (transform == nullptr)
        return;
    // The angles are interpolated as plain numbers and written back as angles, with no search for
    // the shorter way round; GoRotationProperty does that.
    const Vector3 value = GoTweenHelpers::UnclampedLerp(startValue, diffValue, EasedFraction(t));
    if (useLocal)
        transform->set_localEulerAngles(value);
    else
        transform->set_eulerAngles(value);
}

AbstractGoTweenProperty* GoEulerAnglesProperty::Clone() const
{
    GoEulerAnglesProperty* copy = Create(configuredEndValue, isRelative, useLocal);
    CopyVector3ConfigurationTo(*copy);
    return copy;
}

void GoEulerAnglesProperty::DeclareScriptMembers(scripthost::ClassBuilder<GoEulerAnglesProperty>& c)
{
    c.Field<&GoEulerAnglesProperty::useLocal>("useLocal", scripthost::kFieldPrivate);
}

// ---- rotation by the shortest angle per axis

GoRotationProperty* GoRotationProperty::Create(Vector3 end, bool relative, bool local)
{
    auto* p = NewProperty<GoRotationProperty>();
    p->configuredEndValue = end;
    p->isRelative = relative;
    p->useLocal = local;
    return p;
}

bool GoRotationProperty::Equals(const AbstractGoTweenProperty* other) const
{
    if (auto* rotation = dynamic_cast<const GoRotationProperty*>(other))
        return rotation->useLocal == useLocal;
    if (auto* euler = dynamic_cast<const GoEulerAnglesProperty*>(other))
        return euler->useLocal == useLocal;
    return false;
}

void GoRotationProperty::PrepareForUse()
{
    transform = TargetTransform();
    if (transform == nullptr)
        return;
    const ZorvaEngine::Quaternion current = useLocal ? transform->get_localRotation() : transform->get_rotation();
    // The quaternion is turned into angles because the start, the end and the change are handled
    // per axis.
    CaptureStartAndEnd(current.get_eulerAngles());
    // Leaves before the DeltaAngle step, which would reduce a relative turn of 720 degrees to 0. A
    // relative from-tween does not take this branch.
    if (isRelative && !owner->IsFrom())
    {
        // A relative turn: the configured angles are added to the start.
        diffValue = endValue;
        return;
    }
    // DeltaAngle gives the shortest signed turn per axis: from 350 to 10 the change is 20 and not
    // -340, so the target passes through 0 instead of going nearly all the way back.
    diffValue = Vector3(ZorvaEngine::Mathf::DeltaAngle(startValue.x, endValue.x),
                        ZorvaEngine::Mathf::DeltaAngle(startValue.y, endValue.y),
                        ZorvaEngine::Mathf::DeltaAngle(startValue.z, endValue.z));
}

void GoRotationProperty::Tick(float t)
{
    if (transform == nullptr)
        return;
    // The angles are interpolated first and then combined into one quaternion. With a start of 350
    // and a change of 20, the halfway value is 360, which is the same orientation as 0.
    const ZorvaEngine::Quaternion value =
        ZorvaEngine::Quaternion::Euler(GoTweenHelpers::UnclampedLerp(startValue, diffValue, EasedFraction(t)));
    if (useLocal)
        transform->set_localRotation(value);
    else
        transform->set_rotation(value);
}

AbstractGoTweenProperty* GoRotationProperty::Clone() const
{
    GoRotationProperty* copy = Create(configuredEndValue, isRelative, useLocal);
    CopyVector3ConfigurationTo(*copy);
    return copy;
}

void GoRotationProperty::DeclareScriptMembers(scripthost::ClassBuilder<GoRotationProperty>& c)
{
    c.Field<&GoRotationProperty::useLocal>("useLocal", scripthost::kFieldPrivate);
}

// ---- local scale

GoScaleProperty* GoScaleProperty::Create(Vector3 end, bool relative)
{
    auto* p = NewProperty<GoScaleProperty>();
    p->configuredEndValue = end;
    p->isRelative = relative;
    return p;
}

bool GoScaleProperty::Equals(const AbstractGoTweenProperty* other) const
{
    // Scale has no world variant here, so the class alone decides, and a scale path counts as the
    // same property.
    return dynamic_cast<const GoScaleProperty*>(other) != nullptr ||
           dynamic_cast<const GoScalePathProperty*>(other) != nullptr;
}

void GoScaleProperty::PrepareForUse()
{
    transform = TargetTransform();
    if (transform == nullptr)
        return;
    CaptureStartAndEnd(transform->get_localScale());
    AbstractGoVector3Property::PrepareForUse();
}

void GoScaleProperty::Tick(float t)
{
    if (transform != nullptr)
        transform->set_localScale(GoTweenHelpers::UnclampedLerp(startValue, diffValue, EasedFraction(t)));
}

AbstractGoTweenProperty* GoScaleProperty::Clone() const
{
    GoScaleProperty* copy = Create(configuredEndValue, isRelative);
    CopyVector3ConfigurationTo(*copy);
    return copy;
}

// ---- position along a path

GoPositionPathProperty* GoPositionPathProperty::Create(std::shared_ptr<GoPath> path, bool relative, bool local,
                                                       GoLookMode lookMode, ZorvaEngine::Transform* lookTarget)
{
    auto* p = NewProperty<GoPositionPathProperty>();
    p->path = std::move(path);
    p->isRelative = relative;
    p->useLocal = local;
    p->lookMode = lookMode;
    p->lookTarget = lookTarget;
    return p;
}

bool GoPositionPathProperty::Equals(const AbstractGoTweenProperty* other) const
{
    if (auto* path = dynamic_cast<const GoPositionPathProperty*>(other))
        return path->useLocal == useLocal;
    if (auto* position = dynamic_cast<const GoPositionProperty*>(other))
        return position->useLocal == useLocal;
    return false;
}

// Without a path there is nothing to follow, so the property is refused even for a proper
// Transform.
bool GoPositionPathProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    return path != nullptr && dynamic_cast<ZorvaEngine::Transform*>(target) != nullptr;
}

void GoPositionPathProperty::PrepareForUse()
{
    transform = owner != nullptr ? dynamic_cast<ZorvaEngine::Transform*>(owner->GetTarget()) : nullptr;
    if (transform == nullptr || path == nullptr)
        return;
    // The path must be given its direction before LastNode is read, because reversing changes
    // which node is last.
    BuildPathForTween(*path, owner->IsFrom());
    // startValue matters only for a relative tween, where Tick adds it to each path point.
    if (owner->IsFrom())
        startValue = path->LastNode();
    else
        startValue = useLocal ? transform->get_localPosition() : transform->get_position();
    // A look target that is already gone turns looking off for good in this property, and later
    // clones inherit that. Tick checks again because the target can also disappear while the tween
    // runs.
    if (lookMode == GoLookMode::LookTarget && GoTweenHelpers::IsTargetGone(lookTarget))
        lookMode = GoLookMode::None;
    // Smoothing begins at the present world rotation, so the first turn towards the path does not
    // snap. Each blend takes 0.2 s.
    smoothedRotation = GoSmoothedQuaternion(transform->get_rotation());
    smoothedRotation.smoothingMode = GoSmoothingMode::Lerp;
    smoothedRotation.duration = 0.2f;
}

void GoPositionPathProperty::Tick(float t)
{
    if (transform == nullptr || path == nullptr)
        return;
    const Vector3 point =
        PathPointForTween(*path, easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration()), isRelative, startValue);
    // Turning comes before moving: the direction is the new point minus the present position, and
    // after the move that difference would be zero.
    if (lookMode == GoLookMode::NextPathPoint)
    {
        const Vector3 current = transform->get_position();
        // Two equal points give no direction to look along, so the identity rotation is used
        // instead.
        const ZorvaEngine::Quaternion wanted = point.Equals(current)
                                                   ? ZorvaEngine::Quaternion::get_identity()
                                                   : ZorvaEngine::Quaternion::LookRotation(point - current);
        // Setting restarts the blend from the rotation reached so far, and the value read straight
        // afterwards is that same rotation, since no frame time has passed. With ticks 0.05 s
        // apart, each one moves a quarter of the way (0.05 / 0.2) towards the direction wanted at
        // the previous tick.
        smoothedRotation.SetSmoothValue(wanted);
        transform->set_rotation(smoothedRotation.GetSmoothValue());
    }
    else if (lookMode == GoLookMode::LookTarget && !GoTweenHelpers::IsTargetGone(lookTarget))
        transform->LookAt(lookTarget, Vector3(0.0f, 1.0f, 0.0f));
    if (useLocal)
        transform->set_localPosition(point);
    else
        transform->set_position(point);
}

AbstractGoTweenProperty* GoPositionPathProperty::Clone() const
{
    // The copy shares the GoPath with this property; nodes are not duplicated.
    GoPositionPathProperty* copy = Create(path, isRelative, useLocal, lookMode, lookTarget);
    CopyConfigurationTo(*copy);
    return copy;
}

void GoPositionPathProperty::DeclareScriptMembers(scripthost::ClassBuilder<GoPositionPathProperty>& c)
{
    c.Field<&GoPositionPathProperty::transform>("transform", scripthost::kFieldPrivate)
        .Field<&GoPositionPathProperty::useLocal>("useLocal", scripthost::kFieldPrivate)
        .Field<&GoPositionPathProperty::lookTarget>("lookTarget", scripthost::kFieldPrivate);
}

// ---- scale along a path

GoScalePathProperty* GoScalePathProperty::Create(std::shared_ptr<GoPath> path, bool relative)
{
    auto* p = NewProperty<GoScalePathProperty>();
    p->path = std::move(path);
    p->isRelative = relative;
    return p;
}

bool GoScalePathProperty::Equals(const AbstractGoTweenProperty* other) const
{
    // The counterpart of GoScaleProperty::Equals, so the comparison gives the same answer from
    // either side.
    return dynamic_cast<const GoScalePathProperty*>(other) != nullptr ||
           dynamic_cast<const GoScaleProperty*>(other) != nullptr;
}

bool GoScalePathProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    return path != nullptr && dynamic_cast<ZorvaEngine::Transform*>(target) != nullptr;
}

void GoScalePathProperty::PrepareForUse()
{
    transform = owner != nullptr ? dynamic_cast<ZorvaEngine::Transform*>(owner->GetTarget()) : nullptr;
    if (transform == nullptr || path == nullptr)
        return;
    BuildPathForTween(*path, owner->IsFrom());
    // For a from-tween LastNode is read after the reversal made on the line above. The start is
    // used only when the property is relative.
    startValue = owner->IsFrom() ? path->LastNode() : transform->get_localScale();
}

void GoScalePathProperty::Tick(float t)
{
    if (transform == nullptr || path == nullptr)
        return;
    // The path decides the scale itself; only the fraction along it is eased.
    const Vector3 point =
        PathPointForTween(*path, easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration()), isRelative, startValue);
    transform->set_localScale(point);
}

AbstractGoTweenProperty* GoScalePathProperty::Clone() const
{
    GoScalePathProperty* copy = Create(path, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

void GoScalePathProperty::DeclareScriptMembers(scripthost::ClassBuilder<GoScalePathProperty>& c)
{
    c.Field<&GoScalePathProperty::transform>("transform", scripthost::kFieldPrivate);
}

// ---- shake

GoShakeProperty* GoShakeProperty::Create(Vector3 magnitude, int32_t flags, int32_t modulus, bool local)
{
    auto* p = NewProperty<GoShakeProperty>();
    // The magnitude takes the place of the end value, and Tick reads it as the largest offset per
    // axis in either direction.
    p->configuredEndValue = magnitude;
    p->isRelative = true;
    p->shakeFlags = flags;
    p->frameModulus = modulus;
    p->useLocal = local;
    return p;
}

bool GoShakeProperty::Equals(const AbstractGoTweenProperty* other) const
{
    auto* shake = dynamic_cast<const GoShakeProperty*>(other);
    // The whole flag mask must match, so a position shake and a shake of position and scale are
    // different properties. useLocal plays no part.
    return shake != nullptr && shake->shakeFlags == shakeFlags;
}

void GoShakeProperty::PrepareForUse()
{
    transform = TargetTransform();
    // Reset before the early return, so the frame skipping starts afresh with every preparation.
    frameCounter = 0;
    if (transform == nullptr)
        return;
    // Only the parts named by the flags are captured; Tick tests the same flags before it uses
    // them.
    if (HasShakeFlag(shakeFlags, GoShakeFlags::Position))
        startPosition = useLocal ? transform->get_localPosition() : transform->get_position();
    if (HasShakeFlag(shakeFlags, GoShakeFlags::EulerAngles))
        startEulers = useLocal ? transform->get_localEulerAngles() : transform->get_eulerAngles();
    if (HasShakeFlag(shakeFlags, GoShakeFlags::Scale))
        startScale = transform->get_localScale();
}

void GoShakeProperty::Tick(float t)
{
    if (transform == nullptr)
        return;
    // The last tick always writes, so that the target settles on its start values.
    if (frameModulus > 1 && t < owner->GetDuration())
    {
        ++frameCounter;
        if (frameCounter % frameModulus != 0)
            return;
    }
    // The shake fades as the eased fraction grows. With a linear curve, a magnitude of 2 allows
    // offsets up to 2 at the start and up to 1 halfway; at a fraction of 1 the offset is zero and
    // the target is back at its start values.
    const float falloff = 1.0f - EasedFraction(t);
    const Vector3& m = configuredEndValue;
    // Draws new random numbers at each call, so position, angles and scale shake independently of
    // one another.
    auto offset = [&]()
    {
        const float x = ZorvaEngine::Random::Range(-m.x, m.x) * falloff;
        const float y = ZorvaEngine::Random::Range(-m.y, m.y) * falloff;
        const float z = ZorvaEngine::Random::Range(-m.z, m.z) * falloff;
        return Vector3(x, y, z);
    };
    if (HasShakeFlag(shakeFlags, GoShakeFlags::Position))
    {
        // Added to the captured start and not to the present position, otherwise the offsets would
        // pile up and the target would drift away.
        const Vector3 value = startPosition + offset();
        if (useLocal)
            transform->set_localPosition(value);
        else
            transform->set_position(value);
    }
    if (HasShakeFlag(shakeFlags, GoShakeFlags::EulerAngles))
    {
        const Vector3 value = startEulers + offset();
        if (useLocal)
            transform->set_localEulerAngles(value);
        else
            transform->set_eulerAngles(value);
    }
    if (HasShakeFlag(shakeFlags, GoShakeFlags::Scale))
        transform->set_localScale(startScale + offset());
}

AbstractGoTweenProperty* GoShakeProperty::Clone() const
{
    GoShakeProperty* copy = Create(configuredEndValue, shakeFlags, frameModulus, useLocal);
    CopyVector3ConfigurationTo(*copy);
    // Set again because the configuration copy above overwrites the flag with this object's
    // current one.
    copy->isRelative = true;
    return copy;
}

void GoShakeProperty::DeclareScriptMembers(scripthost::ClassBuilder<GoShakeProperty>& c)
{
    c.Field<&GoShakeProperty::shakeFlags>("shakeFlags", scripthost::kFieldPrivate)
        .Field<&GoShakeProperty::frameModulus>("frameModulus", scripthost::kFieldPrivate)
        .Field<&GoShakeProperty::frameCounter>("frameCounter", scripthost::kFieldPrivate)
        .Field<&GoShakeProperty::useLocal>("useLocal", scripthost::kFieldPrivate);
}

// ---- smoothed vector

GoSmoothedVector3::GoSmoothedVector3(const Vector3& value)
    : currentValue(value), target(value), start(value), startTime(ZorvaEngine::Time::get_time())
{
}

// Computes the value for the present time, so it has to be read repeatedly to see movement. With a
// duration of 0.2, a read 0.05 s after the last change gives a fraction of 0.25. duration is a
// divisor and must not be zero.
Vector3 GoSmoothedVector3::GetSmoothValue()
{
    const float fraction = (ZorvaEngine::Time::get_time() - startTime) / duration;
    if (smoothingMode == GoSmoothingMode::Lerp)
        currentValue = Vector3::Lerp(start, target, fraction);
    else if (smoothingMode == GoSmoothingMode::Slerp)
        currentValue = Vector3::Slerp(start, target, fraction);
    return currentValue;
}

void GoSmoothedVector3::SetSmoothValue(const Vector3& value)
{
    // The present value must be read while the old start, time and target are still in place.
    // Changing them first would make the motion jump.
    start = GetSmoothValue();
    startTime = ZorvaEngine::Time::get_time();
    target = value;
}

void GoSmoothedVector3::SetX(float value)
{
    // Builds on the target and not on the value shown, so setting X and then Y in the same frame
    // keeps both changes.
    Vector3 next = target;
    next.x = value;
    SetSmoothValue(next);
}

void GoSmoothedVector3::SetY(float value)
{
    Vector3 next = target;
    next.y = value;
    SetSmoothValue(next);
}

void GoSmoothedVector3::SetZ(float value)
{
    Vector3 next = target;
    next.z = value;
    SetSmoothValue(next);
}

// ---- smoothed rotation

GoSmoothedQuaternion::GoSmoothedQuaternion(const ZorvaEngine::Quaternion& value)
    : currentValue(value), target(value), start(value), startTime(ZorvaEngine::Time::get_time())
{
}

// Works like the vector version; with a mode other than Lerp or Slerp the last value is returned
// unchanged.
ZorvaEngine::Quaternion GoSmoothedQuaternion::GetSmoothValue()
{
    const float fraction = (ZorvaEngine::Time::get_time() - startTime) / duration;
    if (smoothingMode == GoSmoothingMode::Lerp)
        currentValue = ZorvaEngine::Quaternion::Lerp(start, target, fraction);
    else if (smoothingMode == GoSmoothingMode::Slerp)
        currentValue = ZorvaEngine::Quaternion::Slerp(start, target, fraction);
    return currentValue;
}

void GoSmoothedQuaternion::SetSmoothValue(const ZorvaEngine::Quaternion& value)
{
    // As with the vector, the rotation reached so far becomes the new start before the clock
    // restarts.
    start = GetSmoothValue();
    startTime = ZorvaEngine::Time::get_time();
    target = value;
}

void GoSmoothedQuaternion::SetX(float value)
{
    // Changes a raw quaternion component, not an angle in degrees. The result is not normalised
    // here, so setting one component alone generally does not give a unit rotation.
    ZorvaEngine::Quaternion next = target;
    next.x = value;
    SetSmoothValue(next);
}

void GoSmoothedQuaternion::SetY(float value)
{
    ZorvaEngine::Quaternion next = target;
    next.y = value;
    SetSmoothValue(next);
}

void GoSmoothedQuaternion::SetZ(float value)
{
    ZorvaEngine::Quaternion next = target;
    next.z = value;
    SetSmoothValue(next);
}

void GoSmoothedQuaternion::SetW(float value)
{
    ZorvaEngine::Quaternion next = target;
    next.w = value;
    SetSmoothValue(next);
}

// The concrete classes registered here are the ones NewProperty allocates through their script
// class.
void DeclareTweenPropertyScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AbstractGoVector3Property>();
    m.Class<GoPositionProperty>();
    m.Class<GoEulerAnglesProperty>();
    m.Class<GoRotationProperty>();
    m.Class<GoScaleProperty>();
    m.Class<GoPositionPathProperty>();
    m.Class<GoScalePathProperty>();
    m.Class<GoShakeProperty>();
}
