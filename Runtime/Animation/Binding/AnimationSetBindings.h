#pragma once
// AnimationSetBindings: what every clip of one controller animates, merged into one set. Each property any
// clip animates (a GenericBinding) gets one slot in a common value array; each clip gets, per value type, a
// map from slot to its own curve index; per layer a value mask; Animator curves named after controller
// parameters are linked to those parameters; and transform values that every clip holds constant and equal
// are kept as constants that need no sampling.
//
// Order: transforms first (all positions, then rotations, then scales, each by path hash), then the other
// bindings by class ID, object-reference flag, custom type, path, script and attribute. Every list takes the
// animated bindings in that order and then the constant ones, so among both the animated and the constant
// transforms positions precede rotations, which precede scales.
//
// Built once per controller (again after a clip or the controller changed) with the controller's animation
// runtime allocator; the owner frees it with DestroyAnimationSetBindings. Main thread only.

#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Core/Objects/PPtr.h"

#include <cstddef>
#include <cstdint>

class AnimationClip;

struct TransformBinding
{
    uint32_t path;      // transform path hash
    uint32_t attribute; // 1 local position, 2 local rotation, 3 local scale
};

// 40 bytes on a 32-bit device.
struct AnimationSetBindings
{
    uint32_t floatBindingCount;
    GenericBinding* floatBindings; // floats other than transforms, muscles and object references
    uint32_t pptrBindingCount;
    GenericBinding* pptrBindings;
    uint32_t animatedTransformCount; // leading entries of transformBindings that are animated
    uint32_t transformBindingCount;
    TransformBinding* transformBindings;
    uint32_t constantValueCount;
    float* constantValues; // per constant transform binding 3 floats (position, scale) or 4 (rotation)
    velarin::AnimationSet* animationSet;
};

// Transform attributes of a GenericBinding on class 4.
constexpr uint32_t kBindTransformPosition = 1;
constexpr uint32_t kBindTransformRotation = 2;
constexpr uint32_t kBindTransformScale = 3;

// Null when the constant is null (or the allocator ran out). clips are the controller's clip list as it
// hands it out; a clip that does not resolve or has no compiled constant contributes nothing and gets an
// entry without maps.
AnimationSetBindings* CreateAnimationSetBindings(const velarin::ControllerConstant* controller,
                                                 const PPtr<AnimationClip>* clips, size_t clipCount,
                                                 velarin::memory::Allocator& allocator);
// Frees the lists, the animation set and the record; null is allowed.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, velarin::memory::Allocator& allocator);
