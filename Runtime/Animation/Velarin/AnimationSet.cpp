/*
 * Builds and frees two structures for running a controller: the animation set, with its clip
 * records, parameter map and layer masks, and the clip memory set, with a sample cache per clip
 * and one shared buffer. The memory set is sized from an animation set, so the set must exist and
 * have its clip records filled in first. Both creators return null on failure after releasing what
 * they had made, and both are freed with the allocator that built them.
 */
#include "Runtime/Animation/Velarin/AnimationSet.h"

#include "Runtime/Animation/Velarin/BlendTree.h"

#include <algorithm>

namespace velarin
{
namespace
{
// The most leaves any blend tree of a layer's state machine weights at once.
uint32_t LargestActiveLeafCount(const ControllerConstant& controller)
{
    uint32_t most = 0;
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const LayerConstant* layer = controller.m_LayerArray[l].Get();
        // Layers without a state machine, or with an index outside the controller's array, add
        // nothing.
        if (layer == nullptr || layer->m_StateMachineIndex == kNoStateMachine ||
            layer->m_StateMachineIndex >= controller.m_StateMachineCount)
            continue;
        const StateMachineConstant* machine = controller.m_StateMachineArray[layer->m_StateMachineIndex].Get();
        if (machine == nullptr)
            continue;
        for (uint32_t s = 0; s < machine->m_StateConstantCount; ++s)
        {
            const StateConstant* state = machine->m_StateConstantArray[s].Get();
            if (state == nullptr)
                continue;
            for (uint32_t t = 0; t < state->m_BlendTreeCount; ++t)
            {
                const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get();
                // Keeps the maximum over all trees, not a sum.
                if (tree != nullptr)
                    most = std::max(most, BlendTreeMaxActiveLeaves(*tree));
            }
        }
    }
    return most;
}
} // namespace

AnimationSet* CreateAnimationSet(const ControllerConstant& controller, uint32_t clipCount, memory::Allocator& allocator)
{
    AnimationSet* set = memory::New<AnimationSet>(allocator);
    if (set == nullptr)
        return nullptr;
    // Twice the largest leaf count, but at least 2: a tree with 3 active leaves gives 6, and a
    // controller without blend trees gives 2.
    set->m_SourceCount = std::max(2u * LargestActiveLeafCount(controller), 2u);
    set->m_LayerCount = controller.m_LayerCount;
    set->m_ClipCount = clipCount;
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    set->m_ParameterCount = parameters == nullptr ? 0 : parameters->m_Count;

    set->m_ClipArray = memory::NewArray<AnimationSetClip>(allocator, clipCount);
    set->m_ParameterMap = memory::NewArray<int32_t>(allocator, set->m_ParameterCount);
    set->m_LayerMaskArray = memory::NewArray<ValueMask*>(allocator, set->m_LayerCount);
    // The counts are already stored at this point, so FreeAnimationSet can take a partly built
    // set. A null array is a failure only when its count is above zero.
    if ((clipCount > 0 && set->m_ClipArray == nullptr) ||
        (set->m_ParameterCount > 0 && set->m_ParameterMap == nullptr) ||
        (set->m_LayerCount > 0 && set->m_LayerMaskArray == nullptr))
    {
        FreeAnimationSet(set, allocator);
        return nullptr;
    }
    // Starts at -1 because 0 could be taken for a real index.
    std::fill(set->m_ParameterMap, set->m_ParameterMap + set->m_ParameterCount, -1);
    return set;
}

void FreeAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The array is tested as well as the count, because a set whose creation failed can have a
    // count without its array.
    for (uint32_t l = 0; set->m_LayerMaskArray != nullptr && l < set->m_LayerCount; ++l)
        FreeValueMask(set->m_LayerMaskArray[l], allocator);
    for (uint32_t c = 0; set->m_ClipArray != nullptr && c < set->m_ClipCount; ++c)
    {
        // Each clip record owns its value tables, so they go before the array that holds them.
        for (int16_t* table : set->m_ClipArray[c].m_ValueTables)
            memory::Delete(allocator, table);
    }
    memory::Delete(allocator, set->m_ClipArray);
    memory::Delete(allocator, set->m_ParameterMap);
    memory::Delete(allocator, set->m_LayerMaskArray);
    FreeValueArrayConstant(set->m_AnimatedValueConstant, allocator);
    memory::Delete(allocator, set);
}

ClipMemorySet* CreateClipMemorySet(const AnimationSet& set, bool useBoundCounts, memory::Allocator& allocator)
{
    ClipMemorySet* memorySet = memory::New<ClipMemorySet>(allocator);
    if (memorySet == nullptr)
        return nullptr;
    // Without clip records the count is taken as 0, and the memory set has no caches.
    const uint32_t clipCount = set.m_ClipArray == nullptr ? 0 : set.m_ClipCount;
    memorySet->m_Caches = memory::NewArray<ClipSampleCache*>(allocator, clipCount);
    if (clipCount > 0 && memorySet->m_Caches == nullptr)
    {
        FreeClipMemorySet(memorySet, allocator);
        return nullptr;
    }
    memorySet->m_ClipCount = clipCount;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        const AnimationSetClip& record = set.m_ClipArray[i];
        const Clip* clip = record.m_Clip == nullptr ? nullptr : record.m_Clip->m_Clip.Get();
        // A record without clip data is skipped but keeps its slot, so cache i still belongs to
        // clip i.
        if (clip == nullptr)
            continue;
        // The caller chooses between the curves bound in the record and all curves of the clip;
        // the cache and the shared buffer both follow that choice.
        const uint32_t curveCount = useBoundCounts ? record.m_BoundCurveCount : ClipCurveCount(*record.m_Clip);
        memorySet->m_Caches[i] = CreateClipSampleCache(*clip, curveCount, allocator);
        if (memorySet->m_Caches[i] == nullptr)
        {
            FreeClipMemorySet(memorySet, allocator);
            return nullptr;
        }
        largest = std::max(largest, curveCount);
    }
    // One buffer serves every clip, so it takes the largest count: clips with 40, 12 and 90 curves
    // need room for 90. It is made even when there are no clips.
    memorySet->m_Buffer = CreateClipSampleBuffer(largest, allocator);
    if (memorySet->m_Buffer == nullptr)
    {
        FreeClipMemorySet(memorySet, allocator);
        return nullptr;
    }
    return memorySet;
}

void FreeClipMemorySet(ClipMemorySet* memorySet, memory::Allocator& allocator)
{
    if (memorySet == nullptr)
        return;
    // Also runs on a memory set whose creation stopped halfway, hence the test for the array.
    for (uint32_t i = 0; memorySet->m_Caches != nullptr && i < memorySet->m_ClipCount; ++i)
        DestroyClipSampleCache(memorySet->m_Caches[i], allocator);
    memory::Delete(allocator, memorySet->m_Caches);
    DestroyClipSampleBuffer(memorySet->m_Buffer, allocator);
    memory::Delete(allocator, memorySet);
}
} // namespace velarin
