#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"

#include "Runtime/Animation/Legacy/Animation.h"

#include <algorithm>

namespace
{
// The component's states (built first), or null for an object that is no legacy animation component.
Animation* AnimationOf(Object& object)
{
    if (!object.IsDerivedFrom(Animation::kClassID))
        return nullptr;
    auto* animation = static_cast<Animation*>(&object);
    animation->BuildStatesFromClips();
    return animation;
}

// The caller's count, clamped to the states there are: a count above it would reach past the state list.
int32_t ClampedCount(const Animation& animation, int32_t count)
{
    return std::clamp(count, 0, static_cast<int32_t>(animation.GetStates().size()));
}
} // namespace

int32_t AnimationStateNetworkProvider::GetAnimationStateCount(Object& object)
{
    Animation* animation = AnimationOf(object);
    return animation != nullptr ? static_cast<int32_t>(animation->GetStates().size()) : 0;
}

void AnimationStateNetworkProvider::WriteAnimationStates(Object& object, AnimationStateNetworkRecord* records,
                                                         int32_t count)
{
    Animation* animation = AnimationOf(object);
    if (animation == nullptr || records == nullptr)
        return;
    const int32_t n = ClampedCount(*animation, count);
    for (int32_t i = 0; i < n; ++i)
    {
        const AnimationState& state = *animation->GetStates()[static_cast<size_t>(i)];
        records[i].enabled = state.IsEnabled() ? 1 : 0;
        records[i].weight = state.m_Weight;
        records[i].time = static_cast<float>(state.m_Time);
    }
}

void AnimationStateNetworkProvider::ReadAnimationStates(Object& object, const AnimationStateNetworkRecord* records,
                                                        int32_t count)
{
    Animation* animation = AnimationOf(object);
    if (animation == nullptr || records == nullptr)
        return;
    const int32_t n = ClampedCount(*animation, count);
    for (int32_t i = 0; i < n; ++i)
    {
        AnimationState& state = *animation->GetStates()[static_cast<size_t>(i)];
        state.SetEnabled(records[i].enabled != 0);
        // A running fade goes on from the stored weight.
        state.m_Weight = records[i].weight;
        state.SetTime(records[i].time);
    }
}
