#pragma once
// The natives of ZorvaEngine.Animation, AnimationState, AnimationClip, AnimationCurve, AnimationEvent,
// AnimationInfo, Animator and GameObject.SampleAnimation. Components resolve as class 111 and clips as class
// 74 (a missing one raises the null-reference error); states and curves read their native record, and a
// missing record raises NullReferenceException "GetRef". The component is the legacy Animation component
// (Runtime/Animation/Legacy); GameObject.SampleAnimation is the animator's clip sampling
// (Runtime/Animation/Animator/AnimatorSampling.h).

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace ZorvaEngine
{
// The name hash of the animation system: CRC-32 of the UTF-8 text (ASCII text is hashed from its characters'
// low bytes without conversion); a null string gives 0.
int32_t AnimatorStringToHash(ScriptingStringPtr name);

void RegisterAnimationInternalCalls();
// AnimationInfo and Animator share a unit of their own.
void RegisterAnimationInfoInternalCalls();
} // namespace ZorvaEngine
