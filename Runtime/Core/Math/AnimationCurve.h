#pragma once
// Keyframed curves with cubic Hermite segments and a one-segment evaluation cache.
//
// One template serves three value types:
//   AnimationCurve            float       particle parameters, audio roll-off, scripted curves, legacy clips
//   AnimationCurveVec3        Vector3f    position and scale tracks of clips
//   AnimationCurveQuaternion  Quaternionf rotation tracks of clips
// The float curve honours its pre- and post-infinity wrap modes; the vector and quaternion curves are always
// evaluated clamped (their Evaluate is the float curve's EvaluateClamp) and a quaternion result is not
// normalised. Members that only the float curve offers carry a `requires` clause.
//
// Evaluation fills a cache holding one segment's cubic in Horner form, so repeated evaluation inside a
// segment costs a range test and three multiply-adds per component. The caches are mutable state changed by
// const evaluation: a curve must not be evaluated from two threads at once.
//
// Nothing here locks or reports; only adding keys allocates (the key array, memory label DynamicArray).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// The components of a curve value type, for code that works on every value type component by component.
template <class T> struct CurveComponents;

template <> struct CurveComponents<float>
{
    static constexpr int kCount = 1;
    static float& At(float& v, int) { return v; }
    static float At(const float& v, int) { return v; }
    static float Zero() { return 0.0f; }
};

template <> struct CurveComponents<Vector3f>
{
    static constexpr int kCount = 3;
    static float& At(Vector3f& v, int i) { return v[i]; }
    static float At(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
};

template <> struct CurveComponents<Quaternionf>
{
    static constexpr int kCount = 4;
    static float& At(Quaternionf& v, int i) { return v[i]; }
    static float At(const Quaternionf& v, int i) { return v[i]; }
    // All components zero (not the identity): slopes and cubic coefficients start from nothing.
    static Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

// One key: time, value and the two tangents (value change per unit of time). An inSlope or outSlope of
// exactly +infinity marks a step: the segment it belongs to holds the value of its left key.
template <class T> struct KeyframeTpl
{
    float time = 0.0f;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl();
    // A key with zero slopes.
    KeyframeTpl(float inTime, const T& inValue);
    KeyframeTpl(float inTime, const T& inValue, const T& inInSlope, const T& inOutSlope)
        : time(inTime), value(inValue), inSlope(inInSlope), outSlope(inOutSlope)
    {
    }
};

using Keyframe = KeyframeTpl<float>;

// The serialized key layout is these floats in this order, without padding.
static_assert(sizeof(KeyframeTpl<float>) == 16, "float key: time, value, inSlope, outSlope");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "Vector3f key: 1 + 3 * 3 floats");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "quaternion key: 1 + 3 * 4 floats");

template <class T> class AnimationCurveTpl
{
  public:
    using KeyframeType = KeyframeTpl<T>;
    // Label 57 "DynamicArray": the key storage of a curve is an ordinary dynamic array.
    using KeyframeArray = core::vector<KeyframeType, kMemDynamicArray>;

    // Internal wrap codes, as stored in "m_PreInfinity" / "m_PostInfinity". Any other stored value is
    // treated as clamp.
    enum WrapCode : int32_t
    {
        kWrapPingPong = 0,
        kWrapRepeat = 1,
        kWrapClamp = 2,
    };

    // Wrap-mode values of the script API. Setting maps loop to repeat, ping-pong to ping-pong and anything
    // else to clamp; reading gives loop, ping-pong or clamp-forever.
    enum ScriptWrapMode : int
    {
        kScriptWrapLoop = 2,
        kScriptWrapPingPong = 4,
        kScriptWrapClampForever = 8,
    };

    // One cached segment: inside [time, timeEnd) the value is ((c0·u + c1)·u + c2)·u + c3 with
    // u = t - time, per component; coeff[0..3] are c0..c3.
    struct Cache
    {
        int32_t index = 0;
        float time = std::numeric_limits<float>::infinity();
        float timeEnd = std::numeric_limits<float>::infinity();
        T coeff[4];

        Cache();
    };

    // No keys, clamp at both ends, both caches empty.
    AnimationCurveTpl() = default;

    // Both segment indices to 0 and both cache start times to +infinity. timeEnd is left alone: with the
    // start at +infinity no lookup can hit whatever it holds.
    void InvalidateCache();

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[index]; }
    const KeyframeArray& GetKeys() const { return m_Curve; }

    // (first key time, last key time); (+infinity, -infinity) for a curve without keys.
    std::pair<float, float> GetRange() const;

    // Inserts the key in time order and returns its index, or -1 (nothing inserted) when a key with exactly
    // that time exists. Invalidates the caches either way.
    int AddKey(const KeyframeType& key);

    // Replaces key index in place (the caller keeps the time order) and invalidates the caches.
    void SetKey(int index, const KeyframeType& key)
    {
        m_Curve[static_cast<size_t>(index)] = key;
        InvalidateCache();
    }

    // Erases the keys [first, last); indices outside the key array are clamped to it.
    void RemoveKeys(int first, int last) requires std::is_same_v<T, float>;

    // Stretches the curve in time: time *= factor, both slopes /= factor.
    void ScaleTime(float factor) requires std::is_same_v<T, float>;

    // Script wrap-mode values (kScriptWrap*), mapped to and from the internal codes.
    void SetPreWrapMode(int scriptMode);
    void SetPostWrapMode(int scriptMode);
    int GetPreWrapMode() const requires std::is_same_v<T, float>;
    int GetPostWrapMode() const requires std::is_same_v<T, float>;

    // Serialized form, type-tree version 2: "m_Curve" (a "vector" of "Keyframe"), "m_PreInfinity" and
    // "m_PostInfinity" (the internal wrap codes), each with meta flag 1. Reading invalidates the caches.
    // The key type's traits live with the serialization layer (SerializeTraitsCurves.h).
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", 1);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
        if (transfer.IsReading())
            InvalidateCache();
    }

    // The internal codes (kWrap*), for the holder's serialization.
    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    // Stores an internal code as it is (a code other than kWrap* evaluates as clamp) and invalidates the
    // caches.
    void SetPreInfinity(int32_t code)
    {
        m_PreInfinity = code;
        InvalidateCache();
    }
    void SetPostInfinity(int32_t code)
    {
        m_PostInfinity = code;
        InvalidateCache();
    }

    // Replaces the keys by count keys as given, for decoders of stored curves: the keys must be in time
    // order, and equal times are kept (AddKey would drop them). Invalidates the caches.
    void AssignKeys(const KeyframeType* keys, size_t count)
    {
        m_Curve.assign(keys, keys + count);
        InvalidateCache();
    }

    // Float curve: the value at t with the wrap modes outside the keys; 0 without keys, the key's value for
    // one key. Vector and quaternion curves: the clamped value (see EvaluateClamp; all components 0 without
    // keys).
    T Evaluate(float t) const;

    // The value at t held at the first / last key's value outside the keys, through the clamp cache. Needs
    // at least one key; a curve without keys answers 0.
    float EvaluateClamp(float t) const requires std::is_same_v<T, float>;

    // t mapped into [first key time, last key time] by the wrap mode of the side it lies on.
    float WrapTime(float t) const requires std::is_same_v<T, float>;

    // The wrapped Hermite value at t computed directly from the keys; used for ping-pong, which the cache
    // cannot follow. The evaluation cache is only read (its index starts the segment search).
    float EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>;

    // The segment (lhs, rhs = lhs + 1 or the last key) holding t, searched from cache.index: up to three
    // keys forwards or backwards, then a binary search. Needs at least one key. lhs is never below 0, so a t
    // before the first key gives (0, 0).
    void FindIndex(const Cache& cache, float t, int& lhs, int& rhs) const;

    // Fills a cache record for the segment (lhs, rhs) shifted in time by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // Segment index for the curve utilities: -1 without keys or when t <= first or t >= last key time;
    // otherwise (first key with time >= t) - 1, so a t on an inner key selects the segment ending there.
    int FindSegment(float t) const;
    // The same search starting from a hint (a previous answer, or -1 for none).
    int FindSegmentFromHint(int hint, float t) const;

    // Read-only views of the caches, for callers that look at what evaluation left behind.
    const Cache& GetEvaluationCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

  private:
    T EvaluateClampCached(float t) const;
    int FindSegmentBinary(float t) const;

    // Not serialized: rebuilt on demand by evaluation.
    mutable Cache m_Cache;
    mutable Cache m_ClampCache;

    // Serialized as "m_Curve", "m_PreInfinity", "m_PostInfinity".
    KeyframeArray m_Curve;
    int32_t m_PreInfinity = kWrapClamp;
    int32_t m_PostInfinity = kWrapClamp;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuaternion = AnimationCurveTpl<Quaternionf>;

// For callers that evaluate a segment themselves: when lhs.outSlope or rhs.inSlope is +infinity, value
// becomes lhs.value (per component for Vector3f; all four components of a quaternion when any is stepped).
void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value);
void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value);
void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value);

// In the same cases the tangent becomes +infinity (per component for both Vector3f and quaternions).
void HandleSteppedTangent(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& tangent);
void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& tangent);
void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                          Quaternionf& tangent);

extern template struct KeyframeTpl<float>;
extern template struct KeyframeTpl<Vector3f>;
extern template struct KeyframeTpl<Quaternionf>;
extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
