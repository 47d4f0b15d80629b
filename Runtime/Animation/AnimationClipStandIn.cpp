/*
 * Keeps a clip's curves and events in plain lists and works out their time range only when asked.
 * Methods that alter curves or events finish in Changed, which empties the cached range and raises
 * the change count; the next GetRange call rebuilds the range, and GetLength reads from it.
 * CopyFrom takes over another clip's settings and lists, after which KeepFrameRange can cut the
 * float curves down to some frames. Sampling only adds a line of text to a log.
 */
#include "Runtime/Animation/AnimationClipStandIn.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The stand-ins of this file in the wiring report, open until their subsystems replace them.
const SeamDeclaration kAnimationClipStandInDeclaration("AnimationClipStandIn", "Animation");
const SeamDeclaration kAnimationEventStandInDeclaration("AnimationEventStandIn", "Animation");
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(AnimationClipStandIn)

AnimationClipStandIn::AnimationClipStandIn(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

AnimationClipStandIn::~AnimationClipStandIn() = default;

// Leaves the cached range and the change count alone, since the bounds play no part in the range.
void AnimationClipStandIn::SetBounds(const Vector3f& center, const Vector3f& extent)
{
    m_BoundsCenter = center;
    m_BoundsExtent = extent;
}

// The inverted range marks the cache as empty: +infinity <= -infinity is false, so GetRange
// computes anew. Call this after altering the lists, not before.
void AnimationClipStandIn::Changed()
{
    m_CachedStart = std::numeric_limits<float>::infinity();
    m_CachedStop = -std::numeric_limits<float>::infinity();
    ++m_ChangeCount;
}

std::pair<float, float> AnimationClipStandIn::GetRange()
{
    if (m_CachedStart <= m_CachedStop)
        return {m_CachedStart, m_CachedStop};
    // Starting inverted lets the first widen set both ends. Keys from 0.5 to 2 and an event at 3
    // give (0.5, 3).
    float start = std::numeric_limits<float>::infinity();
    float stop = -std::numeric_limits<float>::infinity();
    const auto widen = [&](float first, float last)
    {
        start = std::min(start, first);
        stop = std::max(stop, last);
    };
    for (const FloatCurveBinding& binding : m_FloatCurves)
        if (binding.curve.GetKeyCount() > 0)
            widen(binding.curve.GetRange().first, binding.curve.GetRange().second);
    for (const RotationCurveBinding& binding : m_RotationCurves)
        if (binding.curve.GetKeyCount() > 0)
            widen(binding.curve.GetRange().first, binding.curve.GetRange().second);
    for (const AnimationEventStandIn& event : m_Events)
        widen(event.time, event.time);
    // Still inverted means that nothing widened it; the fallback is then cached like a computed
    // range.
    if (!(start <= stop))
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedStart = start;
    m_CachedStop = stop;
    return {start, stop};
}

// Measured from time 0, not from the first key: a range of (2, 5) gives 5, not 3.
float AnimationClipStandIn::GetLength()
{
    return GetRange().second;
}

void AnimationClipStandIn::SetCurve(const core::string& path, int32_t classID, int32_t scriptInstanceID,
                                    const core::string& attribute, const AnimationCurve* curve)
{
    auto same = [&](const FloatCurveBinding& binding)
    {
        return binding.path == path && binding.classID == classID && binding.scriptInstanceID == scriptInstanceID &&
               binding.attribute == attribute;
    };
    auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), same);
    if (curve == nullptr)
    {
        if (found != m_FloatCurves.end())
            m_FloatCurves.erase(found);
    }
    else if (found != m_FloatCurves.end())
    {
        // Only the curve is replaced, so the binding keeps its place in the list.
        found->curve = *curve;
    }
    else
    {
        FloatCurveBinding binding;
        binding.path = path;
        binding.classID = classID;
        binding.scriptInstanceID = scriptInstanceID;
        binding.attribute = attribute;
        binding.curve = *curve;
        m_FloatCurves.push_back(std::move(binding));
    }
    // Reached on every path, even when a null curve found no binding to remove.
    Changed();
}

// Unlike SetCurve, this doesn't search for the path: a second call with the same path adds a
// second entry.
void AnimationClipStandIn::AddRotationCurve(const core::string& path, const AnimationCurveQuaternion& curve)
{
    RotationCurveBinding binding;
    binding.path = path;
    binding.curve = curve;
    m_RotationCurves.push_back(std::move(binding));
    Changed();
}

void AnimationClipStandIn::ClearCurves()
{
    m_FloatCurves.clear();
    m_RotationCurves.clear();
    Changed();
}

void AnimationClipStandIn::EnsureQuaternionContinuity()
{
    for (RotationCurveBinding& binding : m_RotationCurves)
    {
        const int count = binding.curve.GetKeyCount();
        if (count < 2)
            continue;
        core::vector<AnimationCurveQuaternion::KeyframeType> keys(binding.curve.GetKeys().begin(),
                                                                  binding.curve.GetKeys().end());
        for (int i = 1; i < count; ++i)
        {
            // q and -q are the same rotation, so flipping the sign keeps the pose. Each key is
            // compared with its predecessor as already corrected: in q, -q, -q the second becomes
            // q, and the third, now opposed to it, flips too.
            if (Dot(keys[i - 1].value, keys[i].value) < 0.0f)
            {
                Quaternionf& q = keys[i].value;
                q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
            }
        }
        binding.curve.AssignKeys(keys.data(), keys.size());
    }
    Changed();
}

void AnimationClipStandIn::AddEvent(const AnimationEventStandIn& event)
{
    // Relies on the list being sorted by time, which inserting at this place keeps. With events at
    // 1, 2, 2 and 3, a new one at 2 goes just before the 3.
    auto at = std::upper_bound(m_Events.begin(), m_Events.end(), event.time,
                               [](float time, const AnimationEventStandIn& other) { return time < other.time; });
    m_Events.insert(at, event);
    Changed();
}

// The lists are replaced, not merged. This clip keeps its own sample log, and its change count
// rises by one instead of taking the source's.
void AnimationClipStandIn::CopyFrom(const AnimationClipStandIn& source)
{
    m_SampleRate = source.m_SampleRate;
    m_WrapMode = source.m_WrapMode;
    m_Legacy = source.m_Legacy;
    m_BoundsCenter = source.m_BoundsCenter;
    m_BoundsExtent = source.m_BoundsExtent;
    m_FloatCurves = source.m_FloatCurves;
    m_RotationCurves = source.m_RotationCurves;
    m_Events = source.m_Events;
    Changed();
}

void AnimationClipStandIn::KeepFrameRange(int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    // A rate of zero or less counts as one frame per second, which keeps the divisions below
    // valid.
    const float rate = m_SampleRate > 0.0f ? m_SampleRate : 1.0f;
    const float start = static_cast<float>(firstFrame) / rate;
    const float stop = static_cast<float>(lastFrame) / rate;
    for (FloatCurveBinding& binding : m_FloatCurves)
    {
        core::vector<Keyframe> kept;
        for (const Keyframe& key : binding.curve.GetKeys())
        {
            // Both ends are inclusive. At rate 10, frames 5 to 15 give 0.5 to 1.5, so a key at 1.5
            // is kept and moves to 1.0; a loop key would follow at 1.1.
            if (key.time >= start && key.time <= stop)
                kept.emplace_back(key.time - start, key.value, key.inSlope, key.outSlope);
        }
        if (addLoopFrame && !kept.empty())
            kept.emplace_back(stop - start + 1.0f / rate, kept.front().value, kept.front().inSlope,
                              kept.front().outSlope);
        // A curve without keys in the range stays bound with an empty key list, which GetRange
        // passes over.
        binding.curve.AssignKeys(kept.data(), kept.size());
    }
    Changed();
}

void AnimationClipStandIn::RecordSample(const GameObject& target, float time, int32_t wrapMode)
{
    char line[256];
    // A long object name cuts the line off at 255 characters, as snprintf keeps the last byte for
    // the terminator.
    std::snprintf(line, sizeof(line), "sample %s %g %d", target.GetName(), static_cast<double>(time), wrapMode);
    m_SampleLog.emplace_back(line);
}
