#pragma once
// SampleAnimationStandIn: GameObject.SampleAnimation (one clip sampled onto a game object at a time, outside any
// Animation component) until the animator's clip sampling lands. It records every call in the clip's sample log
// ("sample <object> <time> <wrap mode>"), which goes with the clip.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class GameObject;

void SampleAnimationStandIn(GameObject& target, AnimationClip& clip, float time, int32_t wrapMode);
const core::vector<core::string>& GetAnimationSampleLog(const AnimationClip& clip);
