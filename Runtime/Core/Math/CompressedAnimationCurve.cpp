/*
 * Packs a quaternion curve into bit-packed times, values and slopes, and rebuilds it from them.
 * Packing turns key times into steps of whole hundredths and unpacking sums those steps, so both
 * directions must agree on that unit and on the slope order. No flag records whether out-slopes
 * were stored; the reader infers it from the number of slope floats per key.
 */
#include "Runtime/Core/Math/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSlopeBits = 6;

// Exact comparison: a NaN component makes the slopes unequal, so the curve then stores its
// out-slopes separately.
bool SameQuaternion(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void AppendQuaternion(core::vector<float>& out, const Quaternionf& q)
{
    out.push_back(q.x);
    out.push_back(q.y);
    out.push_back(q.z);
    out.push_back(q.w);
}

// Hundredths of a second, truncated; negative (unsorted keys) and NaN give 0, beyond 32 bits the largest.
uint32_t Hundredths(float seconds)
{
    const float scaled = seconds * 100.0f;
    if (!(scaled > 0.0f))
        return 0;
    // The float literal rounds to 2^32, so whatever passes this test is below 2^32 and fits the
    // cast.
    if (scaled >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(scaled);
}
} // namespace

void PackRotationCurve(CompressedAnimationCurve& compressed, const core::string& path,
                       const AnimationCurveQuaternion& curve)
{
    const AnimationCurveQuaternion::KeyframeArray& keys = curve.GetKeys();
    const size_t n = keys.size();

    // Starting from 0 means only negative times shift the curve: keys at 0.5 and 1 give steps 50
    // and 50, keys at -0.5 and 1 give 0 and 150.
    float firstTime = 0.0f;
    for (const KeyframeTpl<Quaternionf>& key : keys)
        firstTime = std::min(firstTime, key.time);
    core::vector<uint32_t> steps(n);
    uint32_t previous = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t time = Hundredths(keys[i].time - firstTime);
        // Subtracts times already truncated, so rounding does not build up: hundredths 0, 1, 3
        // give steps 0, 1, 2. An out-of-order key gets step 0 and later steps count from the
        // running maximum.
        steps[i] = time >= previous ? time - previous : 0;
        previous = std::max(previous, time);
    }
    compressed.m_Times.PackInts(steps.data(), n);

    core::vector<Quaternionf> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = keys[i].value;
    compressed.m_Values.PackQuats(values.data(), n);

    bool sameSlopes = true;
    for (const KeyframeTpl<Quaternionf>& key : keys)
        sameSlopes = sameSlopes && SameQuaternion(key.inSlope, key.outSlope);
    core::vector<float> slopes;
    slopes.reserve(n * (sameSlopes ? 4 : 8));
    for (const KeyframeTpl<Quaternionf>& key : keys)
        AppendQuaternion(slopes, key.inSlope);
    // The out-slopes form a second block behind all in-slopes, which is where unpacking looks for
    // them.
    if (!sameSlopes)
        for (const KeyframeTpl<Quaternionf>& key : keys)
            AppendQuaternion(slopes, key.outSlope);
    compressed.m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), slopes.size(), kSlopeBits, false);

    compressed.m_PreInfinity = curve.GetPreInfinity();
    compressed.m_PostInfinity = curve.GetPostInfinity();
    compressed.m_Path = path;
}

bool UnpackRotationCurve(const CompressedAnimationCurve& compressed, core::string& path,
                         AnimationCurveQuaternion& curve)
{
    const uint32_t n = compressed.m_Times.m_NumItems;
    const uint64_t slopeCount = compressed.m_Slopes.m_NumItems;
    // Multiplied in 64 bits because a large stored count would wrap in 32 and could match a wrong
    // slope count.
    const bool separateOutSlopes = slopeCount == uint64_t{8} * n;
    core::vector<uint32_t> steps;
    core::vector<Quaternionf> values;
    core::vector<float> slopes;
    bool sound = compressed.m_Values.m_NumItems == n && (separateOutSlopes || slopeCount == uint64_t{4} * n) &&
                 compressed.m_Times.HasConsistentData() && compressed.m_Values.HasConsistentData() &&
                 compressed.m_Slopes.HasConsistentData();
    if (sound)
    {
        steps.resize(n);
        values.resize(n);
        slopes.resize(static_cast<size_t>(slopeCount));
        sound = compressed.m_Times.UnpackInts(steps.data()) && compressed.m_Values.UnpackQuats(values.data()) &&
                compressed.m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, -1);
    }
    if (!sound)
    {
        // Only the keys are dropped; path and the infinity modes keep their former values.
        curve.AssignKeys(nullptr, 0);
        return false;
    }

    core::vector<KeyframeTpl<Quaternionf>> keys(n);
    // Sums whole hundredths and scales per key, so the error of 0.01 does not accumulate.
    double hundredths = 0.0;
    for (uint32_t i = 0; i < n; ++i)
    {
        hundredths += static_cast<double>(steps[i]);
        KeyframeTpl<Quaternionf>& key = keys[i];
        key.time = static_cast<float>(hundredths * 0.01);
        key.value = values[i];
        const float* in = slopes.data() + static_cast<size_t>(i) * 4;
        const float* out = separateOutSlopes ? in + static_cast<size_t>(n) * 4 : in;
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    curve.AssignKeys(keys.data(), keys.size());
    curve.SetPreInfinity(compressed.m_PreInfinity);
    curve.SetPostInfinity(compressed.m_PostInfinity);
    path = compressed.m_Path;
    return true;
}
