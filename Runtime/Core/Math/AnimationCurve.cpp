/*
 * Stores keys in ascending time order and turns the segment around a requested time into a cubic,
 * for float, Vector3f and Quaternionf curves. Evaluate first tries the cached cubic of the
 * previous lookup; on a miss FindIndex locates the two keys, CalculateCacheData derives the
 * coefficients and EvaluateCacheRecord computes the value. Although these lookups are const, they
 * rewrite m_Cache or m_ClampCache, so edits to keys or wrap modes must end with both records
 * invalid. Times outside the keys are repeated, mirrored or clamped for float curves and clamped
 * for the other types. The segment searches and the stepped-key helpers further down leave the
 * caches alone.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

// All arithmetic is done per component in float, in the order written below; with contraction disabled the
// results are bit-exact across builds.

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Shortest segment length used for the cache coefficients, so two keys at (nearly) the same time do not
// divide by zero.
constexpr float kMinSegmentLength = 0.0001f;
// How far before t the clamp cache of a "before the first key" lookup reaches, in seconds.
constexpr float kClampCacheLeadTime = 1000.0f;

// Start of that cache record. For t = -infinity it would be -infinity too, and every later hit would compute
// u = t - (-infinity) and 0 * infinity; the lowest finite float covers the same times without that.
float ClampCacheStart(float t)
{
    // Reaching back past t lets later lookups at earlier times hit the same record: t = 2 gives a
    // record that starts at -998 and runs up to the first key.
    const float start = t - kClampCacheLeadTime;
    return start == -kInfinity ? std::numeric_limits<float>::lowest() : start;
}

template <class T> bool IsComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int i)
{
    using C = CurveComponents<T>;
    // A segment is held, not interpolated, when the slope leaving its left key or the slope
    // entering its right key is positive infinity. Negative infinity does not count as a step.
    return C::At(lhs.outSlope, i) == kInfinity || C::At(rhs.inSlope, i) == kInfinity;
}

template <class T> bool IsAnyComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    for (int i = 0; i < CurveComponents<T>::kCount; ++i)
    {
        if (IsComponentStepped(lhs, rhs, i))
            return true;
    }
    return false;
}

// Evaluates the cubic in nested form, with u measured from the start of the record. A record
// shifted by a repeat period therefore needs no special handling, because its start time has moved
// along with t. Components are computed independently, and a quaternion result is not normalised
// here.
template <class T> T EvaluateCacheRecord(const typename AnimationCurveTpl<T>::Cache& cache, float t)
{
    using C = CurveComponents<T>;
    const float u = t - cache.time;
    T result = C::Zero();
    for (int i = 0; i < C::kCount; ++i)
    {
        const float c0 = C::At(cache.coeff[0], i);
        const float c1 = C::At(cache.coeff[1], i);
        const float c2 = C::At(cache.coeff[2], i);
        const float c3 = C::At(cache.coeff[3], i);
        C::At(result, i) = ((c0 * u + c1) * u + c2) * u + c3;
    }
    return result;
}

// A constant cache record: every lookup in [time, timeEnd) answers value.
template <class T>
void SetConstantCache(typename AnimationCurveTpl<T>::Cache& cache, float time, float timeEnd, const T& value)
{
    using C = CurveComponents<T>;
    // cache.index stays as it was, so the next FindIndex call still starts from the last segment
    // found.
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = C::Zero();
    cache.coeff[1] = C::Zero();
    cache.coeff[2] = C::Zero();
    cache.coeff[3] = value;
}

// Any script mode other than loop and ping-pong becomes clamp, so an unknown value is accepted
// rather than rejected.
int32_t WrapCodeFromScript(int scriptMode)
{
    if (scriptMode == AnimationCurve::kScriptWrapLoop)
        return AnimationCurve::kWrapRepeat;
    if (scriptMode == AnimationCurve::kScriptWrapPingPong)
        return AnimationCurve::kWrapPingPong;
    return AnimationCurve::kWrapClamp;
}

// The way back is not a full inverse: whichever script mode was stored as clamp reads back as
// clamp-forever.
int ScriptWrapModeFromCode(int32_t code)
{
    if (code == AnimationCurve::kWrapRepeat)
        return AnimationCurve::kScriptWrapLoop;
    if (code == AnimationCurve::kWrapPingPong)
        return AnimationCurve::kScriptWrapPingPong;
    return AnimationCurve::kScriptWrapClampForever;
}
} // namespace

template <class T>
KeyframeTpl<T>::KeyframeTpl()
    : value(CurveComponents<T>::Zero()), inSlope(CurveComponents<T>::Zero()), outSlope(CurveComponents<T>::Zero())
{
}

// Zero slopes make the curve flat at the new key until the caller sets tangents.
template <class T>
KeyframeTpl<T>::KeyframeTpl(float inTime, const T& inValue)
    : time(inTime), value(inValue), inSlope(CurveComponents<T>::Zero()), outSlope(CurveComponents<T>::Zero())
{
}

template <class T>
AnimationCurveTpl<T>::Cache::Cache()
    : coeff{CurveComponents<T>::Zero(), CurveComponents<T>::Zero(), CurveComponents<T>::Zero(),
            CurveComponents<T>::Zero()}
{
}

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    // Index 0 is a valid search hint for any curve that has keys, and FindIndex ignores it when
    // there are none. The start time of +infinity makes the range test fail for every t, even
    // +infinity, since t must also be below timeEnd.
    m_Cache.index = 0;
    m_Cache.time = kInfinity;
    m_ClampCache.index = 0;
    m_ClampCache.time = kInfinity;
}

template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The reversed infinite range marks an empty curve and leaves another range unchanged when the
    // two are merged by minimum and maximum.
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

// Inserts at the first key whose time is not below the new one, which keeps the array sorted as
// the binary searches require. With keys at 0, 1 and 3, a key at 2 goes in at index 2 and that
// index is returned. A key at exactly an existing time is refused with -1 and the old key stays.
template <class T> int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    InvalidateCache();
    const auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                     [](const KeyframeType& k, float time) { return k.time < time; });
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    const auto inserted = m_Curve.insert(it, key);
    return static_cast<int>(inserted - m_Curve.begin());
}

// Removes the half-open range [first, last). Both ends are clamped to the key count, so with 4
// keys the range 2 to 10 removes keys 2 and 3, and a reversed range removes nothing.
template <class T> void AnimationCurveTpl<T>::RemoveKeys(int first, int last) requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        const int count = GetKeyCount();
        first = std::clamp(first, 0, count);
        last = std::clamp(last, 0, count);
        if (first < last)
            m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
        InvalidateCache();
    }
}

// Slopes are value per time, so they shrink as times grow and the shape is kept: with factor 2, a
// key at 3 with slope 4 moves to 6 with slope 2. The keys are not sorted again, so the factor must
// be positive for their order to hold.
template <class T> void AnimationCurveTpl<T>::ScaleTime(float factor) requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        for (KeyframeType& key : m_Curve)
        {
            key.time *= factor;
            key.inSlope /= factor;
            key.outSlope /= factor;
        }
        InvalidateCache();
    }
}

template <class T> void AnimationCurveTpl<T>::SetPreWrapMode(int scriptMode)
{
    m_PreInfinity = WrapCodeFromScript(scriptMode);
    // The record in m_Cache may describe a stretch outside the keys that was built under the old
    // mode, so it must not answer another lookup.
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPostWrapMode(int scriptMode)
{
    m_PostInfinity = WrapCodeFromScript(scriptMode);
    InvalidateCache();
}

template <class T> int AnimationCurveTpl<T>::GetPreWrapMode() const requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        return ScriptWrapModeFromCode(m_PreInfinity);
    }
    else
    {
        return 0;
    }
}

template <class T> int AnimationCurveTpl<T>::GetPostWrapMode() const requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        return ScriptWrapModeFromCode(m_PostInfinity);
    }
    else
    {
        return 0;
    }
}

template <class T> void AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    const int h = cache.index;
    // A cache index outside the keys (another curve's cache, or keys removed behind the cache's back) falls
    // back to the binary search rather than reading past the array.
    if (h >= 0 && h < n)
    {
        if (t > m_Curve[h].time)
        {
            for (int i = h + 1; i <= h + 3 && i < n; ++i)
            {
                if (m_Curve[i].time > t)
                {
                    lhs = i - 1;
                    rhs = std::min(lhs + 1, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int i = h; i >= h - 2 && i >= 0; --i)
            {
                if (m_Curve[i].time <= t)
                {
                    lhs = i;
                    rhs = std::min(lhs + 1, n - 1);
                    return;
                }
            }
        }
    }

    const auto upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                                        [](float time, const KeyframeType& k) { return time < k.time; });
    const int u = static_cast<int>(upper - m_Curve.begin());
    // Float rounding in the repeat and ping-pong wrapping can land a hair before the first key; clamping
    // lhs keeps the segment inside the array.
    lhs = std::max(u - 1, 0);
    rhs = std::max(std::min(u, n - 1), 0);
}

// Converts the two keys and their slopes to cubic coefficients in u = t - cache.time. timeOffset
// moves the record's time range without changing the curve shape, which is how one segment serves
// a later or earlier repeat period. The stored lhs becomes the hint for the next search.
template <class T> void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    using C = CurveComponents<T>;
    const KeyframeType& l = m_Curve[lhs];
    const KeyframeType& r = m_Curve[rhs];

    cache.index = lhs;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    const float dx = std::max(r.time - l.time, kMinSegmentLength);
    const float len = 1.0f / (dx * dx);
    for (int i = 0; i < C::kCount; ++i)
    {
        const float dy = C::At(r.value, i) - C::At(l.value, i);
        const float m1 = C::At(l.outSlope, i);
        const float m2 = C::At(r.inSlope, i);
        const float d1 = m1 * dx;
        const float d2 = m2 * dx;
        // Keys (0, 0) and (2, 4) with zero slopes give dx = 2, dy = 4 and len = 0.25, so the
        // coefficients are -1, 3, 0, 0. At u = 1 that yields 2, and at u = 2 it yields 4, the
        // right key's value.
        C::At(cache.coeff[0], i) = (d1 + d2 - dy - dy) * len / dx;
        C::At(cache.coeff[1], i) = (dy + dy + dy - d1 - d1 - d2) * len;
        C::At(cache.coeff[2], i) = m1;
        C::At(cache.coeff[3], i) = C::At(l.value, i);
    }

    // Steps: float and Vector3f per component; a quaternion steps as a whole so a stepped rotation never
    // mixes held and interpolated components.
    const bool wholeValueSteps = std::is_same_v<T, Quaternionf> && IsAnyComponentStepped(l, r);
    // This has to follow the loop above: infinite slopes leave infinities or NaN in the
    // coefficients, and here they are overwritten with a constant.
    for (int i = 0; i < C::kCount; ++i)
    {
        if (wholeValueSteps || IsComponentStepped(l, r, i))
        {
            C::At(cache.coeff[0], i) = 0.0f;
            C::At(cache.coeff[1], i) = 0.0f;
            C::At(cache.coeff[2], i) = 0.0f;
            C::At(cache.coeff[3], i) = C::At(l.value, i);
        }
    }
}

// Vector3f and Quaternionf curves go straight to the clamped lookup, so the wrap modes do not
// affect them here. Float curves apply the wrap modes and keep their result in m_Cache.
template <class T> T AnimationCurveTpl<T>::Evaluate(float t) const
{
    if constexpr (!std::is_same_v<T, float>)
    {
        return EvaluateClampCached(t);
    }
    else
    {
        if (m_Cache.time <= t && t < m_Cache.timeEnd)
            return EvaluateCacheRecord<T>(m_Cache, t);

        const int n = GetKeyCount();
        if (n == 0)
            return 0.0f;
        // A single key has no segment and no period, so its value answers every t.
        if (n == 1)
            return m_Curve[0].value;

        const float begin = m_Curve.front().time;
        const float end = m_Curve.back().time;
        int lhs = 0;
        int rhs = 0;

        int32_t mode;
        // The end time itself already counts as outside. With keys from 0 to 2 and repeat, t = 2
        // wraps to 0 and gives the first key's value.
        if (t >= end)
            mode = m_PostInfinity;
        else if (t < begin)
            mode = m_PreInfinity;
        else
        {
            FindIndex(m_Cache, t, lhs, rhs);
            CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
            return EvaluateCacheRecord<T>(m_Cache, t);
        }

        const float range = end - begin;
        // All keys at one time (possible in loaded data) leave no period to repeat: hold the end value.
        if (mode == kWrapRepeat && range > 0.0f)
        {
            // With keys from 1 to 3 and t = 6, two whole periods are removed and wrapped is 2. The
            // offset t - wrapped is then 4. Because floor rounds down, times before the first key
            // wrap forward into the range as well.
            const float wrapped = begin + ((t - begin) - range * std::floor((t - begin) / range));
            FindIndex(m_Cache, wrapped, lhs, rhs);
            // Shift the cache onto the copy of the segment that t lies in, so the following evaluations of
            // this period keep hitting it.
            CalculateCacheData(m_Cache, lhs, rhs, t - wrapped);
            return EvaluateCacheRecord<T>(m_Cache, t);
        }
        // Every second ping-pong leg runs backwards, which a record that can merely be shifted in
        // time cannot express, so m_Cache is left unchanged.
        if (mode == kWrapPingPong)
            return EvaluateWithoutCache(t);

        // Clamp. The cubic of a constant record is its value for every finite t; answering the value directly
        // also keeps t = +-infinity from producing 0 * infinity.
        if (t >= end)
        {
            SetConstantCache<T>(m_Cache, end, kInfinity, m_Curve.back().value);
            return m_Curve.back().value;
        }
        SetConstantCache<T>(m_Cache, ClampCacheStart(t), begin, m_Curve.front().value);
        return m_Curve.front().value;
    }
}

// Ignores the wrap modes. Its record lives in m_ClampCache, so mixing this call with Evaluate on a
// float curve does not make the two displace each other's cached segment.
template <class T> float AnimationCurveTpl<T>::EvaluateClamp(float t) const requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        return EvaluateClampCached(t);
    }
    else
    {
        return 0.0f;
    }
}

template <class T> T AnimationCurveTpl<T>::EvaluateClampCached(float t) const
{
    if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
        return EvaluateCacheRecord<T>(m_ClampCache, t);

    if (m_Curve.empty())
        return CurveComponents<T>::Zero();

    const float begin = m_Curve.front().time;
    const float end = m_Curve.back().time;
    // The test is strict, so t equal to end falls through to FindIndex, which returns the last key
    // twice. There u is 0 and the result is that key's value; the record it leaves has equal start
    // and end and matches no later lookup.
    if (t > end)
    {
        SetConstantCache<T>(m_ClampCache, end, kInfinity, m_Curve.back().value);
        return m_Curve.back().value;
    }
    if (t < begin)
    {
        SetConstantCache<T>(m_ClampCache, ClampCacheStart(t), begin, m_Curve.front().value);
        return m_Curve.front().value;
    }

    int lhs = 0;
    int rhs = 0;
    FindIndex(m_ClampCache, t, lhs, rhs);
    CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
    return EvaluateCacheRecord<T>(m_ClampCache, t);
}

// Maps t into the key range by the wrap mode of the side it lies on. Times within the range, both
// ends included, come back unchanged, as does any t on an empty curve.
template <class T> float AnimationCurveTpl<T>::WrapTime(float t) const requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        if (m_Curve.empty())
            return t;

        const float begin = m_Curve.front().time;
        const float end = m_Curve.back().time;
        int32_t mode;
        float bound;
        if (t < begin)
        {
            mode = m_PreInfinity;
            bound = begin;
        }
        else if (t > end)
        {
            mode = m_PostInfinity;
            bound = end;
        }
        else
            return t;

        const float r = end - begin;
        // One key, or all keys at one time: there is no period, and dividing by it would give NaN.
        if (r <= 0.0f)
            return bound;
        const float s = t - begin;
        if (mode == kWrapRepeat)
            return begin + s - r * std::floor(s / r);
        // The time folds over a double period. With keys from 0 to 2, t = 3 gives 2 - |3 - 0 - 2|
        // = 1, on the way back; t = -0.5 gives 2 - |-0.5 + 4 - 2| = 0.5, mirrored at the start.
        if (mode == kWrapPingPong)
            return begin + r - std::fabs(s - 2.0f * r * std::floor(s / (2.0f * r)) - r);
        return bound;
    }
    else
    {
        return 0.0f;
    }
}

// Computes the value directly from the two keys with the Hermite basis. m_Cache supplies a search
// hint through its index but is not written.
template <class T> float AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        const int n = GetKeyCount();
        if (n == 0)
            return 0.0f;
        if (n == 1)
            return m_Curve[0].value;

        const float wrapped = WrapTime(t);
        int lhsIndex = 0;
        int rhsIndex = 0;
        FindIndex(m_Cache, wrapped, lhsIndex, rhsIndex);
        const KeyframeType& lhs = m_Curve[lhsIndex];
        const KeyframeType& rhs = m_Curve[rhsIndex];

        // Checked before the slopes are used, since an infinite slope times a zero weight would
        // give NaN.
        if (lhs.outSlope == kInfinity || rhs.inSlope == kInfinity)
            return lhs.value;

        const float dx = rhs.time - lhs.time;
        float x = 0.0f;
        float m1 = 0.0f;
        float m2 = 0.0f;
        // When wrapped lands on the last key, both indexes name it and dx is 0. Leaving x at 0
        // makes h00 equal to 1 and the other weights 0, so the key's own value comes out without a
        // division by zero.
        if (dx != 0.0f)
        {
            x = (wrapped - lhs.time) / dx;
            m1 = lhs.outSlope * dx;
            m2 = rhs.inSlope * dx;
        }
        const float x2 = x * x;
        const float x3 = x2 * x;
        // At x = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125: the values contribute equally and
        // the two tangents pull in opposite directions.
        const float h00 = 2.0f * x3 - 3.0f * x2 + 1.0f;
        const float h10 = x3 - 2.0f * x2 + x;
        const float h01 = 3.0f * x2 - 2.0f * x3;
        const float h11 = x3 - x2;
        return h00 * lhs.value + h10 * m1 + h01 * rhs.value + h11 * m2;
    }
    else
    {
        return 0.0f;
    }
}

// Returns the index of a segment's left key, or -1 with fewer than two keys. A time exactly on an
// inner key belongs to the segment that ends there, unlike in FindIndex: with keys at 0, 1 and 2,
// t = 1 gives 0.
template <class T> int AnimationCurveTpl<T>::FindSegmentBinary(float t) const
{
    const int n = GetKeyCount();
    if (n < 2)
        return -1;
    const auto lower = std::lower_bound(m_Curve.begin(), m_Curve.end(), t,
                                        [](const KeyframeType& k, float time) { return k.time < time; });
    const int index = static_cast<int>(lower - m_Curve.begin()) - 1;
    // Times outside the keys fall to the first or last segment, so index + 1 is a valid key too.
    return std::clamp(index, 0, n - 2);
}

// Accepts times strictly between the first and last key; at or beyond either end the answer is -1.
template <class T> int AnimationCurveTpl<T>::FindSegment(float t) const
{
    if (m_Curve.empty() || t <= m_Curve.front().time || t >= m_Curve.back().time)
        return -1;
    return FindSegmentBinary(t);
}

// Tries up to three segments next to the hint before the full search. The neighbourhood is used
// when three more keys exist on the side of t; near the array ends, or with a hint out of range,
// the binary search decides. Times outside the keys are not refused as in FindSegment but yield
// the first or last segment.
template <class T> int AnimationCurveTpl<T>::FindSegmentFromHint(int hint, float t) const
{
    const int n = GetKeyCount();
    if (hint >= 0 && hint < n)
    {
        if (t > m_Curve[hint].time && hint + 3 < n)
        {
            for (int j = 0; j <= 2; ++j)
            {
                if (t < m_Curve[hint + j + 1].time)
                    return hint + j;
            }
        }
        else if (t <= m_Curve[hint].time && hint - 3 >= 0)
        {
            for (int i = 0; i <= 2; ++i)
            {
                if (t > m_Curve[hint - i - 1].time)
                    return hint - i - 1;
            }
        }
    }
    return FindSegmentBinary(t);
}

// Corrects a value that was already interpolated: a stepped segment replaces it with the left
// key's value, and otherwise it is left as passed in.
void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value)
{
    if (IsComponentStepped(lhs, rhs, 0))
        value = lhs.value;
}

void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value)
{
    // Axes step separately, so x can hold its left value while y and z keep their interpolated
    // ones.
    for (int i = 0; i < 3; ++i)
    {
        if (IsComponentStepped(lhs, rhs, i))
            value[i] = lhs.value[i];
    }
}

void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value)
{
    // One stepped component holds the entire rotation, matching CalculateCacheData.
    if (IsAnyComponentStepped(lhs, rhs))
        value = lhs.value;
}

// Marks the tangent of a stepped segment with the same positive infinity that IsComponentStepped
// looks for, so a key built from it steps again.
void HandleSteppedTangent(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& tangent)
{
    if (IsComponentStepped(lhs, rhs, 0))
        tangent = kInfinity;
}

void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& tangent)
{
    for (int i = 0; i < 3; ++i)
    {
        if (IsComponentStepped(lhs, rhs, i))
            tangent[i] = kInfinity;
    }
}

void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                          Quaternionf& tangent)
{
    // Unlike the quaternion value above, tangents are marked component by component, so the finite
    // ones survive.
    for (int i = 0; i < 4; ++i)
    {
        if (IsComponentStepped(lhs, rhs, i))
            tangent[i] = kInfinity;
    }
}

// The template bodies are defined in this source file, so the types usable elsewhere are those
// instantiated here; a curve of another type needs its own lines.
template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
// Float-only members keep their bodies under `if constexpr`: clang instantiates constrained members in an
// explicit class instantiation, so a bare float-only body would break the Vector3f and quaternion curves.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
