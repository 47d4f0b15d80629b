/*
 * Declares free functions that share one pattern: target, duration, value and options go in, and
 * the started tween comes back for further control such as pausing or reversing. The tween is a
 * script heap object, so callers must not delete it.
 */
#pragma once
// One-call tweens of a transform (or, for the colours, of any target the material colour property
// accepts): a new configuration with one property, started (To) or started as a from-tween (From).

#include "Game/Tween/GoTween.h"

#include <cstdint>

namespace GoShortcuts
{
// The relative flag is handed unchanged to the property, and it defaults to false throughout this
// group.
GoTween* EulerAnglesTo(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end, bool relative = false);
GoTween* EulerAnglesFrom(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end,
                         bool relative = false);
GoTween* LocalEulerAnglesTo(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end,
                            bool relative = false);
GoTween* LocalEulerAnglesFrom(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end,
                              bool relative = false);
GoTween* PositionTo(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end, bool relative = false);
GoTween* PositionFrom(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end, bool relative = false);
GoTween* LocalPositionTo(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end,
                         bool relative = false);
GoTween* LocalPositionFrom(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end,
                           bool relative = false);
// The single-number form exists for To alone; a uniform ScaleFrom has to be given a vector with
// three equal components.
GoTween* ScaleTo(ZorvaEngine::Transform* target, float duration, float end, bool relative = false);
GoTween* ScaleTo(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end, bool relative = false);
GoTween* ScaleFrom(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 end, bool relative = false);
// The flags have no default and must be given, while the last two arguments may be left out.
GoTween* ShakeTo(ZorvaEngine::Transform* target, float duration, ZorvaEngine::Vector3 magnitude, int32_t shakeFlags,
                 int32_t frameModulus = 1, bool local = false);
// The kind has no default, so the caller must name the material colour to animate.
GoTween* ColorTo(scripthost::ManagedObject* target, float duration, ZorvaEngine::Color end, GoMaterialColorKind kind);
GoTween* ColorFrom(scripthost::ManagedObject* target, float duration, ZorvaEngine::Color end, GoMaterialColorKind kind);
} // namespace GoShortcuts
