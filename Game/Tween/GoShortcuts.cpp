/*
 * Builds single-property tweens through one shared helper, Start. Each shortcut passes Start a
 * small lambda that adds its property to a fresh configuration, together with a flag that picks
 * the To or From call of TweenRunner. The uniform ScaleTo is the exception: it widens its argument
 * and goes through the vector overload.
 */
#include "Game/Tween/GoShortcuts.h"

#include "Game/Tween/TweenRunner.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

using ZorvaEngine::Color;
using ZorvaEngine::Transform;
using ZorvaEngine::Vector3;

namespace
{
// The configuration stays reachable while the tween is made from it.
template <class Build> GoTween* Start(scripthost::ManagedObject* target, float duration, bool from, Build build)
{
    // A new configuration per call means that no settings or properties carry over from one
    // shortcut to the next.
    TweenConfig* config = TweenConfig::Create();
    scripthost::ManagedObject* keep[] = {config};
    scripthost::RootScope scope(keep, 1);
    // The lambda runs here, before Start returns, so the shortcuts can capture their parameters by
    // reference. It also has to run before the tween is started, because the tween takes its
    // properties from the configuration.
    build(config);
    // Both directions use the same property setup; the choice of runner call is all that sets a
    // From shortcut apart from its To twin.
    return from ? TweenRunner::StartFromTween(target, duration, config)
                : TweenRunner::StartTween(target, duration, config);
}
} // namespace

GoTween* GoShortcuts::EulerAnglesTo(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, false, [&](TweenConfig* c) { c->AddEulerAnglesProperty(end, relative); });
}
GoTween* GoShortcuts::EulerAnglesFrom(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, true, [&](TweenConfig* c) { c->AddEulerAnglesProperty(end, relative); });
}
GoTween* GoShortcuts::LocalEulerAnglesTo(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, false, [&](TweenConfig* c) { c->AddLocalEulerAnglesProperty(end, relative); });
}
GoTween* GoShortcuts::LocalEulerAnglesFrom(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, true, [&](TweenConfig* c) { c->AddLocalEulerAnglesProperty(end, relative); });
}
GoTween* GoShortcuts::PositionTo(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, false, [&](TweenConfig* c) { c->AddPositionProperty(end, relative); });
}
GoTween* GoShortcuts::PositionFrom(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, true, [&](TweenConfig* c) { c->AddPositionProperty(end, relative); });
}
GoTween* GoShortcuts::LocalPositionTo(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, false, [&](TweenConfig* c) { c->AddLocalPositionProperty(end, relative); });
}
GoTween* GoShortcuts::LocalPositionFrom(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, true, [&](TweenConfig* c) { c->AddLocalPositionProperty(end, relative); });
}
GoTween* GoShortcuts::ScaleTo(Transform* target, float duration, float end, bool relative)
{
    // One factor serves all three axes: 2 becomes (2, 2, 2).
    return ScaleTo(target, duration, Vector3(end, end, end), relative);
}
GoTween* GoShortcuts::ScaleTo(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, false, [&](TweenConfig* c) { c->AddScaleProperty(end, relative); });
}
GoTween* GoShortcuts::ScaleFrom(Transform* target, float duration, Vector3 end, bool relative)
{
    return Start(target, duration, true, [&](TweenConfig* c) { c->AddScaleProperty(end, relative); });
}
GoTween* GoShortcuts::ShakeTo(Transform* target, float duration, Vector3 magnitude, int32_t shakeFlags,
                              int32_t frameModulus, bool local)
{
    // The magnitude takes the place of an end value, so there is no relative flag to pass on.
    return Start(target, duration, false,
                 [&](TweenConfig* c) { c->AddShakeProperty(magnitude, shakeFlags, frameModulus, local); });
}
GoTween* GoShortcuts::ColorTo(scripthost::ManagedObject* target, float duration, Color end, GoMaterialColorKind kind)
{
    // The last argument is fixed at false, so callers of the colour shortcuts get no switch for
    // it, unlike the relative flag of the transform shortcuts.
    return Start(target, duration, false, [&](TweenConfig* c) { c->AddMaterialColorProperty(end, kind, false); });
}
GoTween* GoShortcuts::ColorFrom(scripthost::ManagedObject* target, float duration, Color end, GoMaterialColorKind kind)
{
    return Start(target, duration, true, [&](TweenConfig* c) { c->AddMaterialColorProperty(end, kind, false); });
}
