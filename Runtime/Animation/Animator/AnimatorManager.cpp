/*
 * Passes from the player loop reach the animation code here: CreateAnimatorManager makes the
 * single manager and installs four free functions in the module hook table, and each of them
 * forwards to one pass of that manager. A pass first checks that its list has entries and that its
 * clock gives it work, then hands the whole list and the time step to EvaluateAnimators. Add and
 * Remove keep each list in step with the index stored in the Animator itself, which makes both
 * constant-time but leaves the lists unordered after a removal.
 */
#include "Runtime/Animation/Animator/AnimatorManager.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorEvaluation.h"
#include "Runtime/Core/Modules/ModuleHookTable.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Input/TimeManager.h"

#include <cmath>

namespace
{
AnimatorManager* g_AnimatorManager = nullptr;

void AnimatorFixedUpdateHook()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->PhysicsFirstPass();
}
void AnimatorAfterFixedPhysicsHook()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->PhysicsSecondPass();
}
void AnimatorFrameUpdateHook()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->ScaledFirstPass();
}
void AnimatorLateFrameUpdateHook()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->ScaledSecondPass();
}

int32_t& IndexIn(Animator& animator, AnimatorManager::List list)
{
    return list == AnimatorManager::kPhysicsList ? animator.m_PhysicsListIndex : animator.m_ScaledListIndex;
}

void RemoveFrom(core::vector<Animator*>& list, int32_t& index, AnimatorManager::List kind)
{
    // An index of -1 means "not in this list", so Remove can run on both lists although an
    // Animator may be in just one or neither.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
    {
        index = -1;
        return;
    }
    Animator* last = list.back();
    list[static_cast<size_t>(index)] = last;
    // With [A, B, C] and A removed, C takes slot 0 and its stored index becomes 0, leaving [C, B].
    // When the removed entry is itself the last, this writes to the same field as index, so the
    // reset to -1 has to come afterwards.
    IndexIn(*last, kind) = index;
    list.pop_back();
    index = -1;
}
} // namespace

void AnimatorManager::Add(Animator& animator, List list)
{
    core::vector<Animator*>& target = list == kPhysicsList ? m_Physics : m_Scaled;
    int32_t& index = IndexIn(animator, list);
    if (index != -1)
        return;
    index = static_cast<int32_t>(target.size());
    target.push_back(&animator);
}

void AnimatorManager::Remove(Animator& animator)
{
    RemoveFrom(m_Scaled, animator.m_ScaledListIndex, kScaledList);
    RemoveFrom(m_Physics, animator.m_PhysicsListIndex, kPhysicsList);
}

bool AnimatorManager::PhysicsPassRuns() const
{
    TimeManager* time = GetTimeManagerIfExists();
    return !m_Physics.empty() && time != nullptr && time->GetFixedDeltaTime() != 0.0f;
}

bool AnimatorManager::ScaledPassRuns() const
{
    TimeManager* time = GetTimeManagerIfExists();
    if (m_Scaled.empty() || time == nullptr)
        return false;
    // With the time scale at zero the scaled delta is 0, yet the pass still runs if real time
    // moved on: EvaluateAnimators then gets 0 as deltaTime and, say, 0.016 as unscaledDeltaTime.
    return time->GetDeltaTime() > 0.0f || (std::fabs(time->GetTimeScale()) < 1e-6f && time->GetRealDeltaTime() > 0.0);
}

void AnimatorManager::PhysicsFirstPass()
{
    if (PhysicsPassRuns())
        EvaluateAnimators(m_Physics.data(), m_Physics.size(), GetTimeManager().GetFixedDeltaTime(), true, false, 0.0f);
}

void AnimatorManager::PhysicsSecondPass()
{
    if (PhysicsPassRuns())
        EvaluateAnimators(m_Physics.data(), m_Physics.size(), GetTimeManager().GetFixedDeltaTime(), false, true, 0.0f);
}

void AnimatorManager::Scaled(bool first, bool second)
{
    if (!ScaledPassRuns())
        return;
    const TimeManager& time = GetTimeManager();
    EvaluateAnimators(m_Scaled.data(), m_Scaled.size(), time.GetDeltaTime(), first, second,
                      static_cast<float>(time.GetRealDeltaTime()));
}

void AnimatorManager::ScaledFirstPass()
{
    Scaled(true, false);
}

void AnimatorManager::ScaledSecondPass()
{
    Scaled(false, true);
}

void CreateAnimatorManager()
{
    if (g_AnimatorManager == nullptr)
        g_AnimatorManager = new AnimatorManager();
    ModuleHookTable& hooks = GetModuleHookTable();
    hooks.animatorFixedUpdate = &AnimatorFixedUpdateHook;
    hooks.animatorAfterFixedPhysics = &AnimatorAfterFixedPhysicsHook;
    hooks.animatorFrameUpdate = &AnimatorFrameUpdateHook;
    hooks.animatorLateFrameUpdate = &AnimatorLateFrameUpdateHook;
    MarkSeamFilledByProduction("ModuleHookTable.animatorFixedUpdate");
    MarkSeamFilledByProduction("ModuleHookTable.animatorAfterFixedPhysics");
    MarkSeamFilledByProduction("ModuleHookTable.animatorFrameUpdate");
    MarkSeamFilledByProduction("ModuleHookTable.animatorLateFrameUpdate");
}

void DestroyAnimatorManager()
{
    // The hooks stay in the table after this; the null pointer is what turns them into no-ops.
    delete g_AnimatorManager;
    g_AnimatorManager = nullptr;
}

AnimatorManager* GetAnimatorManager()
{
    return g_AnimatorManager;
}
