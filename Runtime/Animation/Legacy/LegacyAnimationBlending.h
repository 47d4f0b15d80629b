#pragma once
// The weighting rules of the legacy blending (LegacyAnimationBlending.cpp), open for tests and the benchmark.

#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Containers/CoreContainers.h"

#include <algorithm>
#include <array>

// The blend weight of each of count states (in the component's sorted order) for one target: takesPart(k)
// tells whether state k drives it. A new layer group starts where a state that takes part follows a state of
// another layer (that one taking part or not); the first group takes its weights, normalised only when they
// sum above 1, each later group shares what the groups before left, and the weights are finally divided by
// their sum (all 0 when it is 0.0001 or less).
template <class TakesPart>
void ComputeLayerWeights(AnimationState* const* states, int count, TakesPart takesPart, float* outWeights)
{
    if (count <= 0)
        return;
    // Scratch in place for the usual few states (at most 32 in the masked blending).
    constexpr int kInline = 64;
    std::array<int, kInline> inlineGroups;
    std::array<float, kInline + 1> inlineSums;
    core::vector<int> heapGroups;
    core::vector<float> heapSums;
    int* groupOf = inlineGroups.data();
    float* groupSums = inlineSums.data();
    if (count > kInline)
    {
        heapGroups.resize(static_cast<size_t>(count));
        heapSums.resize(static_cast<size_t>(count) + 1);
        groupOf = heapGroups.data();
        groupSums = heapSums.data();
    }
    int group = 0;
    groupSums[0] = 0.0f;
    int32_t previousLayer = states[0]->m_Layer;
    for (int k = 0; k < count; ++k)
    {
        const AnimationState& state = *states[k];
        if (takesPart(k))
        {
            if (state.m_Layer != previousLayer)
                groupSums[++group] = 0.0f;
            groupSums[group] += state.m_Weight;
            outWeights[k] = state.m_Weight;
            groupOf[k] = group;
        }
        else
        {
            outWeights[k] = 0.0f;
            groupOf[k] = -1;
        }
        previousLayer = state.m_Layer;
    }
    // The scale of each group replaces its sum.
    float remaining = 1.0f;
    for (int g = 0; g <= group; ++g)
    {
        const float sum = groupSums[g];
        groupSums[g] = remaining / std::max(sum, 1.0f);
        remaining = std::max(remaining - remaining * sum, 0.0f);
    }
    float total = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        if (groupOf[k] >= 0)
            outWeights[k] *= groupSums[groupOf[k]];
        total += outWeights[k];
    }
    for (int k = 0; k < count; ++k)
        outWeights[k] = total > kAnimationWeightEpsilon ? outWeights[k] / total : 0.0f;
}

// Sorts states by layer, highest first, and states of one layer by name, greatest first (bytes unsigned).
void SortAnimationStates(core::vector<AnimationState*>& states);
