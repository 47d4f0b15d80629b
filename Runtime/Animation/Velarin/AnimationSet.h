#pragma once
// The animation set ties a controller's clip list to the evaluation: per clip what the layer evaluation
// needs, and the sizes the evaluation records are built with. It is built once per controller (the clip-set
// builder of the animation clips fills it) and shared by every Animator playing the controller. The clip
// memory set is one Animator's: per clip the sampling cache, and one buffer for the sampled curve values.

#include "Runtime/Animation/Velarin/ClipMuscleConstant.h"
#include "Runtime/Animation/Velarin/ClipSampling.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/ValueArray.h"

#include <cstdint>

namespace velarin
{
// Per value kind a table of 16-bit curve indices, one per value slot of that kind (-1: not animated).
enum ClipValueTable
{
    kClipPositionTable = 0,
    kClipQuaternionTable = 1,
    kClipScaleTable = 2,
    kClipFloatTable = 3,
    kClipIntTable = 4,
    kClipValueTableCount = 5
};

struct AnimationSetClip
{
    const ClipMuscleConstant* m_Clip = nullptr;        // null when the clip has no constant
    int32_t m_ClipIndex = -1;                          // position in the controller's clip list
    uint32_t m_BoundCurveCount = 0;                    // curves the bindings use
    int16_t* m_ValueTables[kClipValueTableCount] = {}; // owned
    // The clip's integer table that int values are read from (not owned). Stored files hold 32 bits here;
    // in memory it is a pointer.
    const void* m_IntegerTable = nullptr;
    uint32_t m_IntegerTableSize = 0; // bytes; int values read outside it are 0
};

struct AnimationSet
{
    uint32_t m_SourceCount = 0; // the most clip sources one layer blends at once
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_ClipArray = nullptr;
    uint32_t m_ParameterCount = 0;
    int32_t* m_ParameterMap = nullptr; // per controller parameter the animated value it mirrors, -1 none
    ValueArrayConstant* m_AnimatedValueConstant = nullptr;
    ValueMask** m_LayerMaskArray = nullptr; // per layer
    int32_t m_GravityWeightIndex = -1;      // the gravity-weight float value, -1 when none is animated
    int32_t m_IntegerStride = -1;           // byte stride of the integer tables' words
};

struct ClipMemorySet
{
    uint32_t m_ClipCount = 0;
    ClipSampleCache** m_Caches = nullptr; // null entry for a clip without constant
    ClipSampleBuffer* m_Buffer = nullptr;
};

// Null when the allocator runs out (nothing is left allocated then).
AnimationSet* CreateAnimationSet(const ControllerConstant& controller, uint32_t clipCount,
                                 memory::Allocator& allocator);
void FreeAnimationSet(AnimationSet* set, memory::Allocator& allocator);

// useBoundCounts: size each clip's cache by the curves its bindings use rather than by all its curves.
ClipMemorySet* CreateClipMemorySet(const AnimationSet& set, bool useBoundCounts, memory::Allocator& allocator);
void FreeClipMemorySet(ClipMemorySet* memorySet, memory::Allocator& allocator);
} // namespace velarin
