// Legacy animation blending: SampleAll turns the playing states of one Animation component into values on its
// bound targets. Order: the bound objects' existence check, rebind and re-sort on request, the active states
// (at most 32, with a per-target mask of the states that have a curve there), the layer weights, the normal
// blend of positions, rotations, scales and floats, the additive states on top, and the transform
// notifications.
//
// Weights: the highest layer takes its share first (normalised only when its weights sum above 1), lower layers
// share what is left, and the result is normalised to 1, so one playing state of weight 0.3 drives its targets
// fully.

#include "Runtime/Animation/Legacy/LegacyAnimationBlending.h"

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace
{
constexpr float kMinRotationLength = 0.00001f;
// The transform-changed value added by components that animate physics.
constexpr int kAnimatePhysicsChange = 16;

const void* CurveAt(const AnimationState& state, int index)
{
    return index < state.GetCurveCount() ? state.GetCurve(index) : nullptr;
}

Vector3f SampleVector(const void* curve, float time)
{
    return static_cast<const AnimationCurveVec3*>(curve)->Evaluate(time);
}

Quaternionf SampleRotation(const void* curve, float time)
{
    return static_cast<const AnimationCurveQuaternion*>(curve)->Evaluate(time);
}

float SampleFloat(const void* curve, float time)
{
    return static_cast<const AnimationCurve*>(curve)->EvaluateClamp(time);
}

// Inlined: called once per rotation entry, and a call returns the quaternion through memory.
[[gnu::always_inline]] inline Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length < kMinRotationLength ? Quaternionf::identity : q / length;
}

// The objects of float and bool fields are told once per run of consecutive entries that write them.
class FieldOwnerNotifier
{
  public:
    void Wrote(const LegacyBoundCurve& entry)
    {
        const uint32_t kind = entry.GetKind();
        if (kind != kLegacyFloat && kind != kLegacyBool)
            return;
        if (entry.targetObject == m_Candidate)
            return;
        Flush();
        m_Candidate = entry.targetObject;
    }
    void Flush()
    {
        if (m_Candidate != nullptr)
            m_Candidate->AwakeAfterLoad(0);
        m_Candidate = nullptr;
    }

  private:
    Object* m_Candidate = nullptr;
};

// The weighted sum of one entry over the states that drive it; false when none contributed. forEachContributor
// calls its visitor with (curve, time, weight) for each of them, in the states' order.
template <class ForEachContributor>
bool WriteEntry(const LegacyBoundCurve& entry, ForEachContributor forEachContributor, FieldOwnerNotifier& notifier)
{
    const uint32_t kind = entry.GetKind();
    if (kind == kLegacyUnbound)
        return false;
    bool any = false;
    if (kind == kLegacyLocalPosition || kind == kLegacyLocalScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        forEachContributor(
            [&](const void* curve, float time, float weight)
            {
                sum = sum + SampleVector(curve, time) * weight;
                any = true;
            });
        if (!any)
            return false;
        *static_cast<Vector3f*>(entry.target) = sum;
        if (kind == kLegacyLocalScale)
            static_cast<Transform*>(entry.targetObject)->RecomputeScaleKind();
        return true;
    }
    if (kind == kLegacyLocalRotation)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        forEachContributor(
            [&](const void* curve, float time, float weight)
            {
                const Quaternionf value = SampleRotation(curve, time);
                // The same orientation with the other sign: turned to the running sum's side (the weight's sign
                // flips, which is exact), so the two do not cancel.
                sum = sum + (Dot(value, sum) < 0.0f ? -weight : weight) * value;
                any = true;
            });
        if (!any)
            return false;
        *static_cast<Quaternionf*>(entry.target) = NormalizedOrIdentity(sum);
        return true;
    }
    float sum = 0.0f;
    forEachContributor(
        [&](const void* curve, float time, float weight)
        {
            sum += weight * SampleFloat(curve, time);
            any = true;
        });
    if (!any)
        return false;
    WriteBoundFloat(entry, sum);
    notifier.Wrote(entry);
    return true;
}

bool TakesPartNormally(const AnimationState& state)
{
    return state.ShouldBeSampled() && state.m_BlendMode == 0;
}

bool TakesPartAdditively(const AnimationState& state)
{
    return state.ShouldBeSampled() && state.m_BlendMode == 1;
}

// Descending layer, then descending name (bytes compared as unsigned).
bool SortsBefore(const AnimationState* a, const AnimationState* b)
{
    if (a->m_Layer != b->m_Layer)
        return a->m_Layer > b->m_Layer;
    return b->m_Name < a->m_Name;
}
} // namespace

void SortAnimationStates(core::vector<AnimationState*>& states)
{
    std::sort(states.begin(), states.end(), &SortsBefore);
}

void Animation::SampleAll()
{
    // 1. A bound object that was destroyed or replaced since the last binding means a rebind. Each distinct
    // object is looked up once, all under one hold of the map's lock.
    // Only an object leaving the instance-ID map can fail the check, so while the map's removal count is the
    // one of the last passed check (or of the binding), nothing is looked up.
    if (!m_Bindings.boundCurves.empty())
    {
        const uint64_t removals = Object::GetInstanceIDMapRemovals();
        if (removals != m_BoundObjectsLiveAt)
        {
            InstanceIdMapLock lock;
            for (const auto& [instanceID, object] : m_BoundObjects)
                if (Object::FindLiveObject(instanceID) != object)
                {
                    m_Bindings.boundCurves.clear();
                    m_DirtyMask |= kDirtyRebind;
                    break;
                }
            m_BoundObjectsLiveAt = removals;
        }
    }

    // 2.
    if ((m_DirtyMask & kDirtyRebind) != 0)
    {
        // Read first: a removal during the binding fails the next check's shortcut.
        m_BoundObjectsLiveAt = Object::GetInstanceIDMapRemovals();
        if (GameObject* owner = GetGameObjectPtr())
            RebindCurves(*owner, m_States.data(), static_cast<int>(m_States.size()), m_Bindings);
        m_BoundObjects.clear();
        std::unordered_set<const Object*> seen;
        for (const LegacyBoundCurve& entry : m_Bindings.boundCurves)
            if (entry.targetObject != nullptr && seen.insert(entry.targetObject).second)
                m_BoundObjects.emplace_back(entry.instanceID, entry.targetObject);
        m_ActiveStateCount = 0;
        m_DirtyMask &= ~kDirtyRebind;
    }
    if ((m_DirtyMask & kDirtyResort) != 0)
    {
        SortAnimationStates(m_States);
        m_ActiveStateCount = 0;
        m_DirtyMask &= ~kDirtyResort;
    }

    // 3. - 5.
    if (m_Bindings.boundCurves.empty())
        return;
    if (SelectActiveStates())
    {
        if (m_ActiveStateCount != 0)
            BlendMasked();
    }
    else
    {
        BlendUnmasked();
    }
    BlendAdditive();

    // 6.
    const int change = m_Bindings.transformChangeMask | (m_AnimatePhysics ? kAnimatePhysicsChange : 0);
    for (Transform* transform : m_Bindings.affectedTransforms)
        transform->SendTransformChanged(change);
}

bool Animation::SelectActiveStates()
{
    int count = 0;
    bool changed = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        if (!TakesPartNormally(*state))
            continue;
        if (m_ActiveStates[count] != state)
        {
            m_ActiveStates[count] = state;
            changed = true;
        }
        ++count;
        if (count == kMaxActiveAnimationStates && i + 1 < m_States.size())
        {
            // Too many to hold in a mask: the slots no longer describe the masks.
            m_ActiveStateCount = 0;
            return false;
        }
    }
    if (!changed && count == m_ActiveStateCount)
        return true;
    m_ActiveStateCount = count;
    for (size_t j = 0; j < m_Bindings.boundCurves.size(); ++j)
    {
        uint32_t mask = 0;
        for (int k = 0; k < count; ++k)
            if (CurveAt(*m_ActiveStates[k], static_cast<int>(j)) != nullptr)
                mask |= 1u << k;
        m_Bindings.boundCurves[j].stateMask = mask;
    }
    return true;
}

void Animation::BlendMasked()
{
    // Each active state's curve table and time, read once for all entries.
    const void* const* curves[kMaxActiveAnimationStates];
    int curveCounts[kMaxActiveAnimationStates];
    float times[kMaxActiveAnimationStates];
    for (int k = 0; k < m_ActiveStateCount; ++k)
    {
        curves[k] = m_ActiveStates[k]->m_Curves;
        curveCounts[k] = m_ActiveStates[k]->GetCurveCount();
        times[k] = m_ActiveStates[k]->m_WrappedTime;
    }
    float weights[kMaxActiveAnimationStates] = {};
    bool haveWeights = false;
    uint32_t weightsMask = 0;
    FieldOwnerNotifier notifier;
    const int entryCount = static_cast<int>(m_Bindings.boundCurves.size());
    for (int j = 0; j < entryCount; ++j)
    {
        const LegacyBoundCurve& entry = m_Bindings.boundCurves[static_cast<size_t>(j)];
        const uint32_t mask = entry.stateMask;
        if (mask == 0)
            continue;
        if (!haveWeights || mask != weightsMask)
        {
            ComputeLayerWeights(
                m_ActiveStates, m_ActiveStateCount, [mask](int k) { return (mask & (1u << k)) != 0; }, weights);
            weightsMask = mask;
            haveWeights = true;
        }
        // The states of the mask in ascending order (bit k: active state k has a curve here).
        WriteEntry(
            entry,
            [&](auto visit)
            {
                for (uint32_t bits = mask; bits != 0; bits &= bits - 1)
                {
                    const int k = __builtin_ctz(bits);
                    if (j < curveCounts[k])
                        visit(curves[k][j], times[k], weights[k]);
                }
            },
            notifier);
    }
    notifier.Flush();
}

void Animation::BlendUnmasked()
{
    const int count = static_cast<int>(m_States.size());
    core::vector<float> weights(m_States.size(), 0.0f);
    FieldOwnerNotifier notifier;
    for (size_t j = 0; j < m_Bindings.boundCurves.size(); ++j)
    {
        const int index = static_cast<int>(j);
        auto takesPart = [&](int k)
        {
            return TakesPartNormally(*m_States[static_cast<size_t>(k)]) &&
                   CurveAt(*m_States[static_cast<size_t>(k)], index) != nullptr;
        };
        ComputeLayerWeights(m_States.data(), count, takesPart, weights.data());
        WriteEntry(
            m_Bindings.boundCurves[j],
            [&](auto visit)
            {
                for (int k = 0; k < count; ++k)
                    if (takesPart(k) && weights[static_cast<size_t>(k)] > kAnimationWeightEpsilon)
                        visit(CurveAt(*m_States[static_cast<size_t>(k)], index),
                              m_States[static_cast<size_t>(k)]->m_WrappedTime, weights[static_cast<size_t>(k)]);
            },
            notifier);
    }
    notifier.Flush();
}

void Animation::BlendAdditive()
{
    core::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (TakesPartAdditively(*state))
            additive.push_back(state);
    if (additive.empty() || m_Bindings.boundCurves.empty())
        return;
    for (size_t j = 0; j < m_Bindings.boundCurves.size(); ++j)
    {
        const LegacyBoundCurve& entry = m_Bindings.boundCurves[j];
        const int index = static_cast<int>(j);
        const uint32_t kind = entry.GetKind();
        if (kind == kLegacyLocalPosition || kind == kLegacyLocalScale)
        {
            Vector3f value = *static_cast<const Vector3f*>(entry.target);
            bool any = false;
            for (const AnimationState* state : additive)
                if (const void* curve = CurveAt(*state, index))
                {
                    const auto& vectors = *static_cast<const AnimationCurveVec3*>(curve);
                    const float w = std::clamp(state->m_Weight, 0.0f, 1.0f);
                    value = value + (vectors.Evaluate(state->m_WrappedTime) - vectors.GetKey(0).value) * w;
                    any = true;
                }
            if (!any)
                continue;
            *static_cast<Vector3f*>(entry.target) = value;
            if (kind == kLegacyLocalScale)
                static_cast<Transform*>(entry.targetObject)->RecomputeScaleKind();
        }
        else if (kind == kLegacyLocalRotation)
        {
            Quaternionf current = *static_cast<const Quaternionf*>(entry.target);
            bool any = false;
            for (const AnimationState* state : additive)
                if (const void* curve = CurveAt(*state, index))
                {
                    const auto& rotations = *static_cast<const AnimationCurveQuaternion*>(curve);
                    const float w = std::clamp(state->m_Weight, 0.0f, 1.0f);
                    const Quaternionf first = rotations.GetKey(0).value;
                    Quaternionf d = Conjugate(first) * rotations.Evaluate(state->m_WrappedTime);
                    if (d.w < 0.0f)
                        d = -d;
                    const Quaternionf step =
                        NormalizedOrIdentity(Quaternionf(w * d.x, w * d.y, w * d.z, 1.0f + w * (d.w - 1.0f)));
                    current = current * step;
                    any = true;
                }
            if (any)
                *static_cast<Quaternionf*>(entry.target) = NormalizedOrIdentity(current);
        }
    }
}
