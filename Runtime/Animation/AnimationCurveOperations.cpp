/*
 * Edits animation curves key by key: slopes are estimated from neighbouring keys, keys are
 * inserted, moved or cut out of a segment, and ranges or single components are carried from one
 * curve to another. CutKeyAt is the shared core, used by range copies and component merges
 * wherever no existing key lies at the wanted time. The slope functions read only the times and
 * values of keys, so values and quaternion signs have to be final before slopes are recomputed.
 * CurveComponents lets one template body serve the different value types by looping over their
 * float components.
 */
#include "Runtime/Animation/AnimationCurveOperations.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Arithmetic is per component in float, in the order the comments give, so results match the formulas
// bit for bit (contraction is off for the whole build).

namespace
{
constexpr float kCurveInfinity = std::numeric_limits<float>::infinity();
// Below this time step a difference quotient counts as zero.
constexpr float kQuotientTimeEpsilon = 0.00001f;
// A moved key this close to a neighbour's time keeps its old time.
constexpr float kMoveKeyTimeTolerance = 0.00001f;
// How far outside [0, 1] a cut's segment fraction may lie before the end key's value is taken.
constexpr float kCutFractionEpsilon = 0.00001f;
// Shortest segment whose cut slope is a quotient; shorter ones get a near-vertical slope instead.
constexpr float kCutMinimumSegment = 1.7453293e-7f;
constexpr float kCutVerticalSlope = 5729578.0f;
// Range copies: ends this close to a key take the key; shorter ranges are not copied.
constexpr float kRangeKeyTolerance = 0.001f;
// Component merges: a key this close to an existing key's time is that key.
constexpr float kMergeTimeTolerance = 2e-6f;

// dv / dt per component, with no guard.
template <class T> T PlainQuotient(const T& later, const T& earlier, float dt)
{
    using C = CurveComponents<T>;
    T result = C::Zero();
    for (int c = 0; c < C::kCount; ++c)
        C::At(result, c) = (C::At(later, c) - C::At(earlier, c)) / dt;
    return result;
}

// dv / dt per component, zero when |dt| is not above kQuotientTimeEpsilon.
template <class T> T GuardedQuotient(const T& later, const T& earlier, float dt)
{
    // The absolute value lets a negative step through, which the looping slopes need: across the
    // seam the later key has the smaller time.
    if (std::fabs(dt) > kQuotientTimeEpsilon)
        return PlainQuotient(later, earlier, dt);
    return CurveComponents<T>::Zero();
}

// (1 + bias) / 2 * incoming + (1 - bias) / 2 * outgoing, per component.
template <class T> T BlendSlopes(const T& incoming, const T& outgoing, float bias)
{
    using C = CurveComponents<T>;
    const float inWeight = (1.0f + bias) / 2.0f;
    const float outWeight = (1.0f - bias) / 2.0f;
    T result = C::Zero();
    for (int c = 0; c < C::kCount; ++c)
        C::At(result, c) = inWeight * C::At(incoming, c) + outWeight * C::At(outgoing, c);
    return result;
}

template <class T> void SetBothSlopes(AnimationCurveTpl<T>& curve, int i, const T& slope)
{
    KeyframeTpl<T> key = curve.GetKey(i);
    key.inSlope = slope;
    key.outSlope = slope;
    curve.SetKey(i, key);
}

// q and -q are the same rotation, so a flip changes how the key interpolates with its neighbours
// but not the pose at the key.
Quaternionf Negated(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, -q.w);
}

// The segment whose first key is the answer of the cached search: 0 before the keys, count - 2 after them.
template <class T> int CachedSegment(const AnimationCurveTpl<T>& curve, float t)
{
    return curve.FindSegmentFromHint(curve.GetEvaluationCache().index, t);
}

// The segment of FindSegment, clamped so both of its keys exist (callers know the time lies on the keys).
template <class T> int SegmentOnKeys(const AnimationCurveTpl<T>& curve, float t)
{
    return std::clamp(curve.FindSegment(t), 0, curve.GetKeyCount() - 2);
}

struct ComponentTriple
{
    float value = 0.0f;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
};

ComponentTriple TripleOf(const Keyframe& key)
{
    return {key.value, key.inSlope, key.outSlope};
}

// The float curve's value and slopes at t, as a component merge takes them.
ComponentTriple SampleForMerge(const AnimationCurve& source, float t)
{
    const int count = source.GetKeyCount();
    if (count == 0)
        return {};
    if (count == 1)
        return {source.GetKey(0).value, 0.0f, 0.0f};
    const int g = CachedSegment(source, t);
    // A hit returns the key itself and so keeps different in and out slopes; CutKeyAt would give
    // both the same slope.
    if (std::fabs(t - source.GetKey(g).time) < kMergeTimeTolerance)
        return TripleOf(source.GetKey(g));
    if (std::fabs(t - source.GetKey(g + 1).time) < kMergeTimeTolerance)
        return TripleOf(source.GetKey(g + 1));
    return TripleOf(CutKeyAt(source.GetKey(g), source.GetKey(g + 1), t));
}
} // namespace

template <class T> void ComputeAutoSlope(AnimationCurveTpl<T>& curve, int i, float bias)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || i < 0 || i >= count)
        return;
    const KeyframeTpl<T>& key = curve.GetKey(i);
    T slope;
    if (i == 0)
    {
        const KeyframeTpl<T>& next = curve.GetKey(1);
        slope = PlainQuotient(next.value, key.value, next.time - key.time);
    }
    else if (i == count - 1)
    {
        const KeyframeTpl<T>& previous = curve.GetKey(i - 1);
        slope = PlainQuotient(key.value, previous.value, key.time - previous.time);
    }
    else
    {
        const KeyframeTpl<T>& previous = curve.GetKey(i - 1);
        const KeyframeTpl<T>& next = curve.GetKey(i + 1);
        // Keys (0, 0), (1, 2) and (3, 4) give key 1 an incoming slope of 2 and an outgoing slope
        // of 1, blended to 1.5 at bias 0. A neighbour too close in time contributes 0.
        const T incoming = GuardedQuotient(key.value, previous.value, key.time - previous.time);
        const T outgoing = GuardedQuotient(next.value, key.value, next.time - key.time);
        slope = BlendSlopes(incoming, outgoing, bias);
    }
    SetBothSlopes(curve, i, slope);
}

template <class T> void ComputeAutoSlopeLoop(AnimationCurveTpl<T>& curve, int i, float bias)
{
    const int count = curve.GetKeyCount();
    if (count < 2 || i < 0 || i >= count)
        return;
    // The last key of a closed loop repeats key 0, so the neighbour across the seam is one key
    // further in: with 4 keys, key 0 and key 3 both use key 2 as previous and key 1 as next.
    const int previousIndex = i == 0 ? count - 2 : i - 1;
    const int nextIndex = i == count - 1 ? 1 : i + 1;
    const KeyframeTpl<T>& key = curve.GetKey(i);
    const KeyframeTpl<T>& previous = curve.GetKey(previousIndex);
    const KeyframeTpl<T>& next = curve.GetKey(nextIndex);
    const T incoming = GuardedQuotient(key.value, previous.value, key.time - previous.time);
    const T outgoing = GuardedQuotient(next.value, key.value, next.time - key.time);
    SetBothSlopes(curve, i, BlendSlopes(incoming, outgoing, bias));
}

void MakeQuaternionKeysContinuous(AnimationCurveQuaternion& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    // This is the last key's value as stored before the pass. Key 0 is matched to it, and the last
    // key itself may still be flipped at the end of the loop to match its predecessor.
    Quaternionf previous = curve.GetKey(count - 1).value;
    for (int i = 0; i < count; ++i)
    {
        KeyframeTpl<Quaternionf> key = curve.GetKey(i);
        if (Dot(previous, key.value) < 0.0f)
        {
            key.value = Negated(key.value);
            curve.SetKey(i, key);
        }
        // The possibly flipped value carries on, so one sign runs down the chain: for q, -q, -q
        // key 1 becomes q, and key 2, now compared with q, is flipped as well.
        previous = key.value;
    }
    // This needs a second pass, because a slope also reads the following key, whose sign is
    // settled only when the first pass is over.
    for (int i = 0; i < count; ++i)
        ComputeAutoSlope(curve, i, 0.0f);
}

void CloseQuaternionLoop(AnimationCurveQuaternion& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    const int last = count - 1;
    KeyframeTpl<Quaternionf> key = curve.GetKey(last);
    if (Dot(key.value, curve.GetKey(last - 1).value) < 0.0f)
    {
        key.value = Negated(key.value);
        curve.SetKey(last, key);
    }
    ComputeAutoSlopeLoop(curve, last, 0.0f);
}

int AddKeyWithAutoSlopes(AnimationCurve& curve, float time, float value)
{
    const int index = curve.AddKey(Keyframe(time, value, 0.0f, 0.0f));
    if (index < 0)
        return -1;
    // The neighbours' slopes still describe the segment that the new key has just split, so they
    // are recomputed with it. The order of the three calls is free, since none reads another key's
    // slopes.
    if (index > 0)
        ComputeAutoSlope(curve, index - 1, 0.0f);
    ComputeAutoSlope(curve, index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        ComputeAutoSlope(curve, index + 1, 0.0f);
    return index;
}

int MoveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return -1;
    const Keyframe old = curve.GetKey(index);
    // The key is taken out first, so the search and the closeness test below see only the other
    // keys.
    curve.RemoveKeys(index, index + 1);

    Keyframe moved = key;
    const int s = curve.FindSegment(key.time);
    if (s != -1)
    {
        const int count = curve.GetKeyCount();
        const auto near = [&](int k) { return std::fabs(curve.GetKey(k).time - key.time) < kMoveKeyTimeTolerance; };
        // Only the time falls back; the new value and slopes still apply. Among several keys,
        // moving one from 1.0 to 0.500004 beside a key at 0.5 leaves it at 1.0, as the gap of
        // 0.000004 is under the tolerance.
        if ((s > 0 && near(s - 1)) || near(s) || (s + 1 < count && near(s + 1)) || near(count - 1))
            moved.time = old.time;
    }
    const int result = curve.AddKey(moved);
    if (result < 0)
    {
        // The new time is exactly that of another key: the key goes back as it was rather than being lost.
        curve.AddKey(old);
    }
    return result;
}

template <class T> KeyframeTpl<T> CutKeyAt(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b, float t)
{
    using C = CurveComponents<T>;
    // Precondition: b lies later than a, as the fraction s divides by the segment's length.
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    if (s < -kCutFractionEpsilon)
        return KeyframeTpl<T>(t, a.value, C::Zero(), C::Zero());
    if (s > 1.0f + kCutFractionEpsilon)
        return KeyframeTpl<T>(t, b.value, C::Zero(), C::Zero());

    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite basis and its derivative.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h11 = s3 - s2;
    const float d00 = 6.0f * s2 - 6.0f * s;
    const float d10 = 3.0f * s2 - 4.0f * s + 1.0f;
    const float d01 = 6.0f * s - 6.0f * s2;
    const float d11 = 3.0f * s2 - 2.0f * s;

    T value = C::Zero();
    T slope = C::Zero();
    for (int c = 0; c < C::kCount; ++c)
    {
        const float p0 = C::At(a.value, c);
        const float p1 = C::At(b.value, c);
        // Slopes are per second while the basis works on a segment of length 1, hence the factor
        // dt here and the division by dt for k. With values 0 and 10, zero slopes, dt = 2 and a
        // cut in the middle, s is 0.5, v is 5, derivative is 15 and k is 7.5.
        const float m0 = C::At(a.outSlope, c) * dt;
        const float m1 = C::At(b.inSlope, c) * dt;
        float v = h00 * p0 + h10 * m0 + h01 * p1 + h11 * m1;
        const float derivative = d00 * p0 + d10 * m0 + d01 * p1 + d11 * m1;
        float k = dt > kCutMinimumSegment ? derivative / dt : kCutVerticalSlope;
        // A stepped segment holds a's value and stays stepped on both sides of the cut. Overriding
        // v also discards the NaN that an infinite slope yields where its basis weight is 0. The
        // test runs per component, so one axis can step while another curves.
        if (C::At(a.outSlope, c) == kCurveInfinity || C::At(b.inSlope, c) == kCurveInfinity)
        {
            v = p0;
            k = kCurveInfinity;
        }
        C::At(value, c) = v;
        C::At(slope, c) = k;
    }
    return KeyframeTpl<T>(t, value, slope, slope);
}

template <class T> int FindNearestKey(const AnimationCurveTpl<T>& curve, float t)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return -1;
    const auto& keys = curve.GetKeys();
    // The search needs keys sorted by time: j is the first key at or after t, p the one before it.
    // With keys at 0, 1 and 2, t = 1.5 gives j = 2 and p = 1 at equal distance, and the strict
    // comparison returns 1.
    int j = static_cast<int>(std::lower_bound(keys.begin(), keys.end(), t,
                                              [](const KeyframeTpl<T>& k, float time) { return k.time < time; }) -
                             keys.begin());
    if (j == count)
        j = count - 1;
    const int p = std::max(j - 1, 0);
    return std::fabs(curve.GetKey(j).time - t) < std::fabs(curve.GetKey(p).time - t) ? j : p;
}

template <class T>
bool CopyCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end)
{
    if (source.GetKeyCount() < 2)
        return false;
    const std::pair<float, float> range = source.GetRange();
    const float first = range.first, last = range.second;
    const auto clampToKeys = [&](float t) { return t < first ? first : std::min(t, last); };
    const float s = clampToKeys(start);
    const float e = clampToKeys(end);
    // This also turns away a range wholly outside the keys, since both ends then clamp onto the
    // same end key.
    if (std::fabs(s - e) < kRangeKeyTolerance)
        return false;

    // i0 and i1 are adjusted below into a half-open range of keys copied whole between the two
    // ends. For keys at 0, 1, 2, 3 and a range of 0.4 to 2.3 they start as 0 and 2 and end as 1
    // and 3, giving times 0.4, 1, 2, 2.3, stored as 0, 0.6, 1.6, 1.9.
    int i0 = FindNearestKey(source, s);
    int i1 = FindNearestKey(source, e);
    core::vector<KeyframeTpl<T>, kMemDynamicArray> keys;
    keys.reserve(static_cast<size_t>(std::max(i1 - i0 + 3, 2)));

    if (std::fabs(s - source.GetKey(i0).time) < kRangeKeyTolerance)
    {
        keys.push_back(source.GetKey(i0));
        ++i0;
    }
    else
    {
        const int g = SegmentOnKeys(source, s);
        keys.push_back(CutKeyAt(source.GetKey(g), source.GetKey(g + 1), s));
        // The nearest key may lie on either side of the cut; one before it is outside the range
        // and is skipped.
        if (s > source.GetKey(i0).time)
            ++i0;
    }

    KeyframeTpl<T> endKey;
    if (std::fabs(e - source.GetKey(i1).time) < kRangeKeyTolerance)
    {
        endKey = source.GetKey(i1);
    }
    else
    {
        const int g = SegmentOnKeys(source, e);
        endKey = CutKeyAt(source.GetKey(g), source.GetKey(g + 1), e);
        // When the cut lies after key i1, that key is inside the range, so the exclusive bound
        // moves past it. When the end is key i1 itself, endKey stands for it and the bound stays.
        if (e > source.GetKey(i1).time)
            ++i1;
    }
    for (int i = i0; i < i1; ++i)
        keys.push_back(source.GetKey(i));
    keys.push_back(endKey);

    for (KeyframeTpl<T>& key : keys)
        key.time -= start;
    destination.AssignKeys(keys.data(), keys.size());
    return true;
}

template <class T> void AppendLoopKey(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() < 2)
        return;
    const KeyframeTpl<T> first = curve.GetKey(0);
    curve.AddKey(KeyframeTpl<T>(time, first.value, first.outSlope, first.outSlope));
    ComputeAutoSlopeLoop(curve, 0, 0.0f);
    // The appended key gets these slopes only if time lies after the existing keys, which makes it
    // the last one.
    ComputeAutoSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

template <class T> void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target)
{
    using C = CurveComponents<T>;
    if (component < 0 || component >= C::kCount)
        return;
    if (component == 0)
    {
        target.SetPreWrapMode(source.GetPreWrapMode());
        target.SetPostWrapMode(source.GetPostWrapMode());
    }

    if (target.GetKeyCount() == 0)
    {
        core::vector<KeyframeTpl<T>, kMemDynamicArray> keys(static_cast<size_t>(source.GetKeyCount()));
        for (int i = 0; i < source.GetKeyCount(); ++i)
        {
            const Keyframe& from = source.GetKey(i);
            KeyframeTpl<T>& to = keys[static_cast<size_t>(i)];
            to.time = from.time;
            C::At(to.value, component) = from.value;
            C::At(to.inSlope, component) = from.inSlope;
            C::At(to.outSlope, component) = from.outSlope;
        }
        target.AssignKeys(keys.data(), keys.size());
        return;
    }

    // Every key time of the source becomes a key of the target, cut into the segment it falls on.
    for (int i = 0; i < source.GetKeyCount(); ++i)
    {
        const float t = source.GetKey(i).time;
        // A one-key target is constant, so its key can be repeated at t unchanged; there is no
        // segment to cut yet.
        if (target.GetKeyCount() < 2)
        {
            KeyframeTpl<T> copy = target.GetKey(0);
            copy.time = t;
            target.AddKey(copy);
            continue;
        }
        const int g = CachedSegment(target, t);
        const KeyframeTpl<T>& a = target.GetKey(g);
        const KeyframeTpl<T>& b = target.GetKey(g + 1);
        // CutKeyAt finishes its key before AddKey changes the array that a and b refer to. Value
        // and slope at the cut describe the same cubic on both halves, so components merged
        // earlier keep their shape.
        if (std::fabs(t - a.time) >= kMergeTimeTolerance && std::fabs(t - b.time) >= kMergeTimeTolerance)
            target.AddKey(CutKeyAt(a, b, t));
    }

    // Then every target key takes the component from the source at its time.
    core::vector<KeyframeTpl<T>, kMemDynamicArray> keys(target.GetKeys().begin(), target.GetKeys().end());
    for (KeyframeTpl<T>& key : keys)
    {
        // The sampling tolerance equals the one used for inserting, so a source key that was
        // judged already present is found again here and gives its own value and slopes.
        const ComponentTriple sample = SampleForMerge(source, key.time);
        C::At(key.value, component) = sample.value;
        C::At(key.inSlope, component) = sample.inSlope;
        C::At(key.outSlope, component) = sample.outSlope;
    }
    target.AssignKeys(keys.data(), keys.size());
}

// The templates are defined in a source file, so other files can link against a value type only if
// it is instantiated here; a new curve type needs its own line below.
#define ZORVA_INSTANTIATE_CURVE_OPERATIONS(T)                                                                          \
    template void ComputeAutoSlope<T>(AnimationCurveTpl<T>&, int, float);                                              \
    template void ComputeAutoSlopeLoop<T>(AnimationCurveTpl<T>&, int, float);                                          \
    template KeyframeTpl<T> CutKeyAt<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);                          \
    template int FindNearestKey<T>(const AnimationCurveTpl<T>&, float);                                                \
    template bool CopyCurveRange<T>(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);                 \
    template void AppendLoopKey<T>(AnimationCurveTpl<T>&, float);

ZORVA_INSTANTIATE_CURVE_OPERATIONS(float)
ZORVA_INSTANTIATE_CURVE_OPERATIONS(Vector3f)
ZORVA_INSTANTIATE_CURVE_OPERATIONS(Quaternionf)
#undef ZORVA_INSTANTIATE_CURVE_OPERATIONS

template void MergeComponentCurve<Vector3f>(const AnimationCurve&, int, AnimationCurveVec3&);
template void MergeComponentCurve<Quaternionf>(const AnimationCurve&, int, AnimationCurveQuaternion&);
