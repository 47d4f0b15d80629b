/*
 * Animates small things frame by frame: transforms that wobble, spin, drift, follow the camera or
 * lean into their travel, textures that scroll or step, and widget colours that blend. Start
 * methods capture a resting pose or look up a widget or material once, and the matching Update
 * works from that, so Start has to come first. MotionTilt instead prepares itself through a
 * coroutine, MotionTiltInitialise, and repeats this when its child count changes. The scrollers
 * and the colour cycler measure elapsed real time through lastTime, while the spinner, mover, tilt
 * and frame stepper use the engine's frame time.
 */
#include "Game/World/SmallAnimators.h"

#include "Game/Flow/FlowText.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/World/AmbientConstants.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <cmath>
#include <cstdlib>

using ZorvaEngine::Color;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Random;
using ZorvaEngine::Time;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
constexpr float kPi = 3.14159274f;

// The remainder after whole turns, with the sign of the dividend.
float Wrap(float value)
{
    // Turns 1.25 into 0.25 and -1.25 into -0.25. Dropping whole turns keeps a long-running offset
    // small, where floats are still precise.
    return std::fmod(value, 1.0f);
}

// A sine between -1 and 1 that repeats every 2 / frequency seconds, because a full turn is 2 * pi:
// frequency 4 repeats every half second. The phase is a shift in seconds, added before scaling.
float Wave(float t, float phase, float frequency)
{
    return Mathf::Sin((t + phase) * kPi * frequency);
}

ZorvaEngine::Material* OwnMaterial(ZorvaEngine::Component& owner)
{
    auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(owner.get_renderer());
    // Null when there is no live renderer of the expected type; the users of this result test it
    // with IsLive before each use.
    return flowtext::IsLive(renderer) ? renderer->get_material() : nullptr;
}

// The angle brought into (-180, 180].
float Signed(float degrees)
{
    // Loops rather than subtracting once, so several whole turns are removed too. 350 becomes -10,
    // and -180 becomes 180 because the lower end is excluded.
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}
} // namespace

// ---- PositionWobble / RotationWobble ----

void PositionWobble::Start()
{
    // The resting position is read once. Update adds its offset to this value and not to the
    // current position, so the wobble cannot drift, but it also overwrites other changes to the
    // local position.
    basePosition = get_transform()->get_localPosition();
    frequencyX = Random::Range(minFrequency, maxFrequency);
    // The range from -1 / frequency to 1 / frequency is exactly one period long, so each instance
    // may start anywhere in its cycle. With frequency 2 the period is 1 second and the phase lies
    // between -0.5 and 0.5. The frequency must be drawn first, and must not be 0.
    phaseX = Random::Range(-1.0f / frequencyX, 1.0f / frequencyX);
    frequencyY = Random::Range(minFrequency, maxFrequency);
    phaseY = Random::Range(-1.0f / frequencyY, 1.0f / frequencyY);
}

void PositionWobble::Update()
{
    if (!(amplitude > 0.0f))
        return;
    const float t = Time::get_realtimeSinceStartup();
    // X and y have their own frequency and phase, so the path is not a plain back-and-forth line.
    // Z stays at its resting value.
    get_transform()->set_localPosition(
        basePosition + Vector3(Wave(t, phaseX, frequencyX) * amplitude, Wave(t, phaseY, frequencyY) * amplitude, 0.0f));
}

void PositionWobble::DeclareScriptMembers(scripthost::ClassBuilder<PositionWobble>& c)
{
    using W = PositionWobble;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&W::amplitude>("amplitude")
        .Field<&W::minFrequency>("minFrequency")
        .Field<&W::maxFrequency>("maxFrequency")
        .Field<&W::basePosition>("basePosition", kPrivate)
        .Field<&W::phaseX>("phaseX", kPrivate)
        .Field<&W::frequencyX>("frequencyX", kPrivate)
        .Field<&W::phaseY>("phaseY", kPrivate)
        .Field<&W::frequencyY>("frequencyY", kPrivate)
        .Method<&W::Start>("Start")
        .Method<&W::Update>("Update");
}

void RotationWobble::Start()
{
    baseRotation = get_transform()->get_localRotation();
    angleFrequency = Random::Range(minAngleFrequency, maxAngleFrequency);
    anglePhase = Random::Range(-1.0f / angleFrequency, 1.0f / angleFrequency);
    // The inherited start is needed as well: it sets the base position and the x and y waves that
    // the Update below relies on.
    PositionWobble::Start();
}

void RotationWobble::Update()
{
    if (angleAmplitude > 0.0f)
    {
        const float t = Time::get_realtimeSinceStartup();
        // The swing is multiplied onto the stored resting rotation, so it turns about axis in the
        // rested object's own frame and never accumulates.
        get_transform()->set_localRotation(
            baseRotation * Quaternion::AngleAxis(Wave(t, anglePhase, angleFrequency) * angleAmplitude, axis));
    }
    // Runs outside the test above, so the position still wobbles when angleAmplitude is 0.
    PositionWobble::Update();
}

void RotationWobble::DeclareScriptMembers(scripthost::ClassBuilder<RotationWobble>& c)
{
    using W = RotationWobble;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&W::angleAmplitude>("angleAmplitude")
        .Field<&W::minAngleFrequency>("minAngleFrequency")
        .Field<&W::maxAngleFrequency>("maxAngleFrequency")
        .Field<&W::axis>("axis")
        .Field<&W::baseRotation>("baseRotation", kPrivate)
        .Field<&W::anglePhase>("anglePhase", kPrivate)
        .Field<&W::angleFrequency>("angleFrequency", kPrivate);
}

// ---- CameraParallax / Spinner / ConstantMover ----

void CameraParallax::Update()
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (!flowtext::IsLive(camera))
        return;
    const Vector3 c = camera->get_transform()->get_position();
    ZorvaEngine::Transform* transform = get_transform();
    // The position is computed afresh from the camera, not added to the old one, so x and y set
    // elsewhere are lost. With factor 0.5 and the camera at x 100 the object sits at 50; factor 1
    // stays with the camera and factor 0 stays at the world origin. The object keeps its own z.
    transform->set_position(Vector3(c.x * factor, c.y * factor, transform->get_position().z));
}

void CameraParallax::DeclareScriptMembers(scripthost::ClassBuilder<CameraParallax>& c)
{
    c.Field<&CameraParallax::factor>("factor").Method<&CameraParallax::Update>("Update");
}

void Spinner::Update()
{
    ZorvaEngine::Transform* transform = get_transform();
    // Multiplying on the right turns about axis in the object's own space, so the axis tilts along
    // with the object. Scaling by the frame time keeps the rate independent of the frame rate.
    transform->set_rotation(transform->get_rotation() * Quaternion::AngleAxis(speed * Time::get_deltaTime(), axis));
}

void Spinner::DeclareScriptMembers(scripthost::ClassBuilder<Spinner>& c)
{
    c.Field<&Spinner::axis>("axis").Field<&Spinner::speed>("speed").Method<&Spinner::Update>("Update");
}

void ConstantMover::Update()
{
    ZorvaEngine::Transform* transform = get_transform();
    transform->set_position(transform->get_position() + velocity * Time::get_deltaTime());
}

void ConstantMover::DeclareScriptMembers(scripthost::ClassBuilder<ConstantMover>& c)
{
    c.Field<&ConstantMover::velocity>("velocity").Method<&ConstantMover::Update>("Update");
}

// ---- MotionTilt ----

void MotionTilt::Awake()
{
    // A curve that is 0 from start to end: without a configured one the target does not sway.
    if (swayCurve == nullptr)
        swayCurve = ZorvaEngine::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 0.0f);
}

void MotionTilt::OnEnable()
{
    BeginInitialise();
}

// Starts or restarts the preparation. ready is cleared first, so Update reads no movement against
// an outdated lastPosition until the coroutine has called FinishInitialise. The child count is
// stored at once; otherwise Update would see the same difference and restart on every frame.
void MotionTilt::BeginInitialise()
{
    ready = false;
    expectedChildCount = get_transform()->get_childCount();
    auto* routine = scripthost::Heap::New<MotionTiltInitialise>(&scripthost::ClassOf<MotionTiltInitialise>());
    // Until StartCoroutine has taken the routine only this local refers to it, so it is rooted
    // against collection.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&routine));
    routine->owner = this;
    StartCoroutine(routine);
}

void MotionTilt::FinishInitialise()
{
    // Starting from the present position keeps a jump made before this moment, such as being
    // placed, from being read as travel.
    lastPosition = get_transform()->get_position();
    currentRotation = Quaternion::get_identity();
    targetRotation = Quaternion::get_identity();
    halted = false;
    // The sway is added to these angles, and ResetSway puts them back.
    if (flowtext::IsLive(target))
        baseAngles = target->get_localEulerAngles();
    ready = true;
}

void MotionTilt::ResetSway()
{
    if (flowtext::IsLive(target))
        target->set_localEulerAngles(baseAngles);
}

void MotionTilt::Update()
{
    if (halted)
        return;
    ZorvaEngine::Transform* transform = get_transform();
    // A child added or removed restarts the preparation, and this frame applies no tilt.
    if (transform->get_childCount() != expectedChildCount)
    {
        BeginInitialise();
        return;
    }
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    if (ready)
    {
        const Vector3 position = transform->get_position();
        const Vector3 delta = position - lastPosition;
        const float d = delta.get_magnitude();
        // Smaller moves leave lastPosition alone, so slow travel adds up over several frames until
        // it reaches minMove. This also keeps tiny jitters from swinging the direction about.
        if (d >= minMove)
        {
            const Vector3 back = -delta / d;
            // Crossing the reversed direction with the z axis gives an up vector at right angles
            // to the travel. Moving right, back is (-1, 0, 0) and up becomes (0, 1, 0), so the
            // object stands upright; moving down and right at 45 degrees gives an up of about
            // (0.7, 0.7, 0), a lean of -45 degrees.
            const Vector3 up = Vector3::Cross(back, forward).get_normalized();
            targetRotation = Quaternion::LookRotation(forward, up);
            lastPosition = position;
        }
    }
    // Limits the lean relative to the parent; a maxTilt of 0 or less switches the limit off. The
    // difference has to be signed: a target of 350 against a parent at 10 is 340, which becomes
    // -20, so with maxTilt 15 the target ends at 10 - 15 = -5.
    if (maxTilt > 0.0f)
    {
        ZorvaEngine::Transform* parent = transform->get_parent();
        const float parentZ = flowtext::IsLive(parent) ? parent->get_eulerAngles().z : 0.0f;
        const float diff = Signed(targetRotation.get_eulerAngles().z - parentZ);
        if (diff > maxTilt)
            targetRotation = Quaternion::Euler(0.0f, 0.0f, parentZ + maxTilt);
        else if (diff < -maxTilt)
            targetRotation = Quaternion::Euler(0.0f, 0.0f, parentZ - maxTilt);
    }
    // Moves only part of the way each frame, so the lean eases towards the target. This also runs
    // before ready is set, using the targetRotation held so far.
    currentRotation = Quaternion::Lerp(currentRotation, targetRotation, turnRate * Time::get_deltaTime());
    transform->set_rotation(currentRotation);
    if (flowtext::IsLive(target))
    {
        float k = 1.0f;
        if (flowtext::IsLive(Player::current))
        {
            CircleCollider* motor = Player::current->GetMotor();
            // The curve is read at a quarter of the time while the player is off the ground or has
            // no live motor: at 8 seconds it is sampled at 2. With no live player the full time is
            // used.
            k = flowtext::IsLive(motor) && motor->IsGrounded() ? 1.0f : 0.25f;
        }
        const float sway = swayCurve != nullptr ? swayCurve->Evaluate(Time::get_time() * k) : 0.0f;
        target->set_localEulerAngles(baseAngles + Vector3(0.0f, 0.0f, sway));
    }
}

void MotionTilt::DeclareScriptMembers(scripthost::ClassBuilder<MotionTilt>& c)
{
    using M = MotionTilt;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&M::target>("target")
        .Field<&M::swayCurve>("swayCurve")
        .Field<&M::minMove>("minMove")
        .Field<&M::maxTilt>("maxTilt")
        .Field<&M::turnRate>("turnRate")
        .Field<&M::lastPosition>("lastPosition", kPrivate)
        .Field<&M::currentRotation>("currentRotation", kPrivate)
        .Field<&M::targetRotation>("targetRotation", kPrivate)
        .Field<&M::halted>("halted", kPrivate)
        .Field<&M::baseAngles>("baseAngles", kPrivate)
        .Field<&M::expectedChildCount>("expectedChildCount", kPrivate)
        .Field<&M::ready>("ready", kPrivate)
        .Method<&M::Awake>("Awake")
        .Method<&M::OnEnable>("OnEnable")
        .Method<&M::OnDisable>("OnDisable")
        .Method<&M::OnDespawned>("OnDespawned")
        .Method<&M::Update>("Update")
        .Method<&M::Halt>("Halt")
        .Method<&M::ResetSway>("ResetSway");
}

// Runs in two steps. The first yields with nothing to wait on and asks to be resumed at 1; the
// second completes the owner's preparation. The owner is checked on both, because it may be
// destroyed in between.
int32_t MotionTiltInitialise::Step(int32_t from)
{
    if (!flowtext::IsLive(owner))
        return kFinished;
    if (from == 0)
    {
        current = nullptr;
        return 1;
    }
    owner->FinishInitialise();
    return kFinished;
}

void MotionTiltInitialise::DeclareScriptMembers(scripthost::ClassBuilder<MotionTiltInitialise>& c)
{
    c.Field<&MotionTiltInitialise::owner>("<>f__this", scripthost::kFieldPrivate);
}

// ---- TimedDespawn ----

void TimedDespawn::OnEnable()
{
    // The call is scheduled by method name, so this constant must be the name under which
    // DespawnNow is registered below.
    Invoke(flowtext::Str(AmbientConstants::kTimedDespawnMethod), delay);
}

void TimedDespawn::OnDisable()
{
    // Drops the pending call, so an object disabled early and enabled again gets its full delay
    // instead of an old, shorter remainder.
    CancelInvoke(flowtext::Str(AmbientConstants::kTimedDespawnMethod));
}

void TimedDespawn::DespawnAfter(float seconds)
{
    // Cancelling first makes the new time replace the pending one, whether it is sooner or later.
    CancelInvoke(flowtext::Str(AmbientConstants::kTimedDespawnMethod));
    Invoke(flowtext::Str(AmbientConstants::kTimedDespawnMethod), seconds);
}

void TimedDespawn::DespawnNow()
{
    ObjectPool::Despawn(get_gameObject());
}

void TimedDespawn::DeclareScriptMembers(scripthost::ClassBuilder<TimedDespawn>& c)
{
    c.Field<&TimedDespawn::delay>("delay")
        .Method<&TimedDespawn::OnEnable>("OnEnable")
        .Method<&TimedDespawn::OnDisable>("OnDisable")
        .Method<&TimedDespawn::DespawnAfter>("DespawnAfter")
        .Method<&TimedDespawn::DespawnNow>(AmbientConstants::kTimedDespawnMethod);
}

// ---- UvRectScroller / TextureScroller / TextureFrameStepper ----

void UvRectScroller::Start()
{
    widget = GetComponent<Toolkit::UITextureWidget>();
    lastTime = Time::get_realtimeSinceStartup();
    speedX = Random::Range(minSpeedX, maxSpeedX);
    speedY = Random::Range(minSpeedY, maxSpeedY);
}

void UvRectScroller::Update()
{
    const float now = Time::get_realtimeSinceStartup();
    if (flowtext::IsLive(widget))
    {
        const float elapsed = now - lastTime;
        ZorvaEngine::Rect rect = widget->GetTextureRegion();
        // The step is speed times elapsed time, wrapped: from 0.9 at speed 0.5 over 0.4 seconds
        // the sum is 1.1, stored as 0.1. Only the rectangle's origin moves; its size is kept.
        rect.set_x(Wrap(rect.get_x() + speedX * elapsed));
        rect.set_y(Wrap(rect.get_y() + speedY * elapsed));
        widget->SetTextureRegion(rect);
    }
    // Updated even without a live widget, so that no large step builds up in the meantime.
    lastTime = now;
}

void UvRectScroller::DeclareScriptMembers(scripthost::ClassBuilder<UvRectScroller>& c)
{
    using U = UvRectScroller;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&U::minSpeedX>("minSpeedX")
        .Field<&U::maxSpeedX>("maxSpeedX")
        .Field<&U::minSpeedY>("minSpeedY")
        .Field<&U::maxSpeedY>("maxSpeedY")
        .Field<&U::widget>("widget", kPrivate)
        .Field<&U::lastTime>("lastTime", kPrivate)
        .Field<&U::speedX>("speedX", kPrivate)
        .Field<&U::speedY>("speedY", kPrivate)
        .Method<&U::Start>("Start")
        .Method<&U::Update>("Update");
}

void TextureScroller::Start()
{
    material = OwnMaterial(*this);
    lastTime = Time::get_realtimeSinceStartup();
}

void TextureScroller::Update()
{
    const float now = Time::get_realtimeSinceStartup();
    if (flowtext::IsLive(material))
    {
        const Vector2 offset = material->get_mainTextureOffset() + scrollSpeed * (now - lastTime);
        // The offset is read back from the material each frame and wrapped per axis, so a change
        // made elsewhere is carried on from, not overwritten.
        material->set_mainTextureOffset(Vector2(Wrap(offset.x), Wrap(offset.y)));
    }
    lastTime = now;
}

void TextureScroller::DeclareScriptMembers(scripthost::ClassBuilder<TextureScroller>& c)
{
    c.Field<&TextureScroller::scrollSpeed>("scrollSpeed")
        .Field<&TextureScroller::material>("material", scripthost::kFieldPrivate)
        .Field<&TextureScroller::lastTime>("lastTime", scripthost::kFieldPrivate)
        .Method<&TextureScroller::Start>("Start")
        .Method<&TextureScroller::Update>("Update");
}

void TextureFrameStepper::Start()
{
    material = OwnMaterial(*this);
}

void TextureFrameStepper::Update()
{
    timer += Time::get_deltaTime();
    // The offset is worked out from the total time, not added up, so a slow frame skips steps
    // instead of falling behind. With frameTime 0.1 and timer 0.25 the floor is 2 and the offset
    // is two frameSteps. frameTime must not be 0.
    if (flowtext::IsLive(material))
        material->set_mainTextureOffset(frameStep * Mathf::Floor(timer / frameTime));
}

void TextureFrameStepper::DeclareScriptMembers(scripthost::ClassBuilder<TextureFrameStepper>& c)
{
    c.Field<&TextureFrameStepper::frameStep>("frameStep")
        .Field<&TextureFrameStepper::frameTime>("frameTime")
        .Field<&TextureFrameStepper::material>("material", scripthost::kFieldPrivate)
        .Field<&TextureFrameStepper::timer>("timer", scripthost::kFieldPrivate)
        .Method<&TextureFrameStepper::Start>("Start")
        .Method<&TextureFrameStepper::OnEnable>("OnEnable")
        .Method<&TextureFrameStepper::Update>("Update");
}

// ---- WidgetColorCycler ----

void WidgetColorCycler::Start()
{
    widget = GetComponent<Toolkit::UIWidget>();
    lastTime = Time::get_realtimeSinceStartup();
    const int32_t count = colors != nullptr ? colors->GetLength() : 0;
    // startIndex is taken unchecked here; Update ignores an index outside the array, so a bad one
    // just leaves the colour as it is.
    index = randomStart ? Random::Range(0, count) : startIndex;
    if (flowtext::IsLive(widget))
        currentColor = widget->GetColor();
}

void WidgetColorCycler::Update()
{
    const float now = Time::get_realtimeSinceStartup();
    const int32_t count = colors != nullptr ? colors->GetLength() : 0;
    if (count > 0 && index >= 0 && index < count)
    {
        // When a blend has run out, the colour at index becomes the one to blend from and index
        // moves to the next, wrapping to 0 after the last. Nothing is drawn in this frame;
        // blending begins on the next.
        if (timeLeft <= 0.0f)
        {
            timeLeft = duration;
            currentColor = (*colors)[index];
            index = index + 1 < count ? index + 1 : 0;
        }
        else
        {
            if (flowtext::IsLive(widget))
                widget->SetColor(Color::Lerp(currentColor, (*colors)[index], 1.0f - timeLeft / duration));
            timeLeft -= now - lastTime;
        }
    }
    lastTime = now;
}

void WidgetColorCycler::DeclareScriptMembers(scripthost::ClassBuilder<WidgetColorCycler>& c)
{
    using W = WidgetColorCycler;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&W::colors>("colors")
        .Field<&W::duration>("duration")
        .Field<&W::startIndex>("startIndex")
        .Field<&W::randomStart>("randomStart")
        .Field<&W::widget>("widget", kPrivate)
        .Field<&W::index>("index", kPrivate)
        .Field<&W::lastTime>("lastTime", kPrivate)
        .Field<&W::timeLeft>("timeLeft", kPrivate)
        .Field<&W::currentColor>("currentColor", kPrivate)
        .Method<&W::Start>("Start")
        .Method<&W::Update>("Update");
}

// ---- NumberLabelSizer ----

int32_t NumberLabelSizer::DigitCount(int32_t value)
{
    // Widened to 64 bits first, because the magnitude of the lowest 32-bit value does not fit in
    // 32 bits.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
    // Zero has no logarithm but is still written with one digit. For 1234 the logarithm is about
    // 3.09, and adding 1 and rounding down gives 4.
    if (magnitude == 0)
        return 1;
    return Mathf::FloorToInt(Mathf::Log10(static_cast<float>(magnitude)) + 1.0f);
}

// Estimates the width from the digit count without measuring text. A digit and a minus sign count
// as w, a group separator as half of w. With character size 1, w is 5, and -1234567 takes 35 for
// seven digits, 5 for two separators and 5 for the sign, 45 in all. Without a live text mesh the
// width is 0.
float NumberLabelSizer::NumberWidth(ZorvaEngine::TextMesh* textMesh, int32_t value)
{
    const float w = flowtext::IsLive(textMesh) ? textMesh->get_characterSize() * 5.0f : 0.0f;
    const int32_t digits = DigitCount(value);
    const int32_t separators = (digits - 1) / 3;
    const float sign = value < 0 ? w : 0.0f;
    return static_cast<float>(digits) * w + static_cast<float>(separators) * (w * 0.5f) + sign;
}

void NumberLabelSizer::DeclareScriptMembers(scripthost::ClassBuilder<NumberLabelSizer>& c)
{
    c.Method<&NumberLabelSizer::Start>("Start").Method<&NumberLabelSizer::NumberWidth>("NumberWidth");
}

void DeclareSmallAnimatorScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PositionWobble>();
    m.Class<RotationWobble>();
    m.Class<CameraParallax>();
    m.Class<Spinner>();
    m.Class<MotionTilt>();
    // The coroutine's class is registered too, since BeginInitialise creates it on the script heap
    // through its class.
    m.Class<MotionTiltInitialise>();
    m.Class<TimedDespawn>();
    m.Class<ConstantMover>();
    m.Class<UvRectScroller>();
    m.Class<TextureScroller>();
    m.Class<TextureFrameStepper>();
    m.Class<WidgetColorCycler>();
    m.Class<NumberLabelSizer>();
}
