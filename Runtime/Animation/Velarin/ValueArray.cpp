#include "Runtime/Animation/Velarin/ValueArray.h"

#include "Runtime/Animation/Velarin/VectorMath.h"

#include <algorithm>
#include <cstring>

namespace velarin
{
using math::float4;

namespace
{
// The counts of each slot array a constant describes.
struct KindCounts
{
    uint32_t bools = 0;
    uint32_t ints = 0;
    uint32_t floats = 0;
    uint32_t positions = 0;
    uint32_t quaternions = 0;
    uint32_t scales = 0;
};

KindCounts CountKinds(const ValueArrayConstant& constant)
{
    KindCounts counts;
    const ValueConstant* values = constant.m_ValueArray.Get();
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        switch (values[i].m_Type)
        {
        case kBoolType:
        case kTriggerType:
            ++counts.bools;
            break;
        case kIntType:
            ++counts.ints;
            break;
        case kFloatType:
            ++counts.floats;
            break;
        case kPositionType:
            ++counts.positions;
            break;
        case kQuaternionType:
            ++counts.quaternions;
            break;
        case kScaleType:
            ++counts.scales;
            break;
        default:
            break;
        }
    }
    return counts;
}

template <class T> void AllocateSlots(uint32_t& count, OffsetPtr<T>& data, uint32_t n, memory::Allocator& allocator)
{
    T* slots = memory::NewArray<T>(allocator, n);
    count = slots != nullptr ? n : 0;
    data = slots;
}

void FillFloat4(OffsetPtr<float4>& data, uint32_t count, const float4& value)
{
    float4* slots = data.Get();
    for (uint32_t i = 0; i < count; ++i)
        slots[i] = value;
}

template <class T>
void CopySlots(const OffsetPtr<T>& source, uint32_t sourceCount, OffsetPtr<T>& destination, uint32_t destinationCount)
{
    const uint32_t n = std::min(sourceCount, destinationCount);
    if (n != 0)
        std::memcpy(destination.Get(), source.Get(), n * sizeof(T));
}

template <class T>
void CopyMaskedSlots(const OffsetPtr<T>& source, OffsetPtr<T>& destination, uint32_t count,
                     const OffsetPtr<uint8_t>& mask)
{
    const T* from = source.Get();
    T* to = destination.Get();
    const uint8_t* selected = mask.Get();
    for (uint32_t i = 0; i < count; ++i)
        if (selected[i] == 1)
            to[i] = from[i];
}

// Copies the value in slot from of a kind's array of source into slot to of destination; the caller has
// checked that both values are of that kind. Slots past an array's end are skipped.
void CopySlot(uint32_t kind, const ValueArray& source, uint32_t from, ValueArray& destination, uint32_t to)
{
    switch (kind)
    {
    case kBoolType:
    case kTriggerType:
        if (from < source.m_BoolCount && to < destination.m_BoolCount)
            destination.m_BoolValues[to] = source.m_BoolValues[from];
        break;
    case kIntType:
        if (from < source.m_IntCount && to < destination.m_IntCount)
            destination.m_IntValues[to] = source.m_IntValues[from];
        break;
    case kFloatType:
        if (from < source.m_FloatCount && to < destination.m_FloatCount)
            destination.m_FloatValues[to] = source.m_FloatValues[from];
        break;
    case kPositionType:
        if (from < source.m_PositionCount && to < destination.m_PositionCount)
            destination.m_PositionValues[to] = source.m_PositionValues[from];
        break;
    case kQuaternionType:
        if (from < source.m_QuaternionCount && to < destination.m_QuaternionCount)
            destination.m_QuaternionValues[to] = source.m_QuaternionValues[from];
        break;
    case kScaleType:
        if (from < source.m_ScaleCount && to < destination.m_ScaleCount)
            destination.m_ScaleValues[to] = source.m_ScaleValues[from];
        break;
    default:
        break;
    }
}

// Bool and trigger share one slot array.
bool SameSlotArray(uint32_t a, uint32_t b)
{
    const auto group = [](uint32_t kind) { return kind == kTriggerType ? static_cast<uint32_t>(kBoolType) : kind; };
    return group(a) == group(b);
}

template <class Operation> void ForEachMaskArray(ValueMask& mask, Operation operation)
{
    operation(mask.m_IntValues.Get(), mask.m_IntCount);
    operation(mask.m_FloatValues.Get(), mask.m_FloatCount);
    operation(mask.m_PositionValues.Get(), mask.m_PositionCount);
    operation(mask.m_QuaternionValues.Get(), mask.m_QuaternionCount);
    operation(mask.m_ScaleValues.Get(), mask.m_ScaleCount);
}

template <class Operation>
void ForEachMaskArrayPair(ValueMask& destination, const ValueMask& source, Operation operation)
{
    operation(destination.m_IntValues.Get(), source.m_IntValues.Get(), destination.m_IntCount);
    operation(destination.m_FloatValues.Get(), source.m_FloatValues.Get(), destination.m_FloatCount);
    operation(destination.m_PositionValues.Get(), source.m_PositionValues.Get(), destination.m_PositionCount);
    operation(destination.m_QuaternionValues.Get(), source.m_QuaternionValues.Get(), destination.m_QuaternionCount);
    operation(destination.m_ScaleValues.Get(), source.m_ScaleValues.Get(), destination.m_ScaleCount);
}

// Adds weight times q to the running sum, negated when it points into the other hemisphere.
inline float4 AccumulateRotation(const float4& sum, const float4& q, float weight)
{
    const float sign = math::Dot4(sum, q) < 0.0f ? -weight : weight;
    return sum + q * sign;
}

inline float4 AccumulateScale(const float4& product, const float4& s, float weight)
{
    return math::CopySign(math::Abs(product) * math::PowAbs(s, weight), s);
}
} // namespace

ValueArrayConstant* MakeValueArrayConstant(uint32_t count, uint32_t kind, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = memory::New<ValueArrayConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    ValueConstant* values = memory::NewArray<ValueConstant>(allocator, count);
    constant->m_Count = values != nullptr ? count : 0;
    constant->m_ValueArray = values;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        values[i].m_Type = kind;
        values[i].m_Index = i;
    }
    return constant;
}

ValueArrayConstant* MakeValueArrayConstantForKinds(const uint32_t* kinds, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = memory::New<ValueArrayConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    ValueConstant* values = memory::NewArray<ValueConstant>(allocator, count);
    constant->m_Count = values != nullptr ? count : 0;
    constant->m_ValueArray = values;
    uint32_t next[kLastType + 1] = {};
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const uint32_t kind = kinds[i];
        values[i].m_Type = kind;
        const uint32_t counter = kind == kTriggerType ? static_cast<uint32_t>(kBoolType) : kind;
        values[i].m_Index = counter <= kLastType ? next[counter]++ : 0;
    }
    return constant;
}

ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArrayConstant* clone = memory::New<ValueArrayConstant>(allocator);
    if (clone == nullptr)
        return nullptr;
    ValueConstant* values = memory::NewArray<ValueConstant>(allocator, constant.m_Count);
    clone->m_Count = values != nullptr ? constant.m_Count : 0;
    clone->m_ValueArray = values;
    if (clone->m_Count != 0)
        std::memcpy(values, constant.m_ValueArray.Get(), clone->m_Count * sizeof(ValueConstant));
    return clone;
}

void FreeValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

int32_t LookupValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (values[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

ValueArray* MakeValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = memory::New<ValueArray>(allocator);
    if (values == nullptr)
        return nullptr;
    const KindCounts counts = CountKinds(constant);
    AllocateSlots(values->m_BoolCount, values->m_BoolValues, counts.bools, allocator);
    AllocateSlots(values->m_IntCount, values->m_IntValues, counts.ints, allocator);
    AllocateSlots(values->m_FloatCount, values->m_FloatValues, counts.floats, allocator);
    AllocateSlots(values->m_PositionCount, values->m_PositionValues, counts.positions, allocator);
    AllocateSlots(values->m_QuaternionCount, values->m_QuaternionValues, counts.quaternions, allocator);
    AllocateSlots(values->m_ScaleCount, values->m_ScaleValues, counts.scales, allocator);
    // Bools, ints, floats and positions are value-initialised to their neutral zero.
    FillFloat4(values->m_QuaternionValues, values->m_QuaternionCount, math::Float4(0.0f, 0.0f, 0.0f, 1.0f));
    FillFloat4(values->m_ScaleValues, values->m_ScaleCount, math::Float4(1.0f, 1.0f, 1.0f, 1.0f));
    return values;
}

void FreeValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    allocator.Deallocate(values->m_BoolValues.Get());
    allocator.Deallocate(values->m_IntValues.Get());
    allocator.Deallocate(values->m_FloatValues.Get());
    allocator.Deallocate(values->m_PositionValues.Get());
    allocator.Deallocate(values->m_QuaternionValues.Get());
    allocator.Deallocate(values->m_ScaleValues.Get());
    allocator.Deallocate(values);
}

void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    CopySlots(source.m_BoolValues, source.m_BoolCount, destination.m_BoolValues, destination.m_BoolCount);
    CopySlots(source.m_IntValues, source.m_IntCount, destination.m_IntValues, destination.m_IntCount);
    CopySlots(source.m_FloatValues, source.m_FloatCount, destination.m_FloatValues, destination.m_FloatCount);
    CopySlots(source.m_PositionValues, source.m_PositionCount, destination.m_PositionValues,
              destination.m_PositionCount);
    CopySlots(source.m_QuaternionValues, source.m_QuaternionCount, destination.m_QuaternionValues,
              destination.m_QuaternionCount);
    CopySlots(source.m_ScaleValues, source.m_ScaleCount, destination.m_ScaleValues, destination.m_ScaleCount);
}

void PullValuesThroughMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const int32_t m = map[i];
        if (m < 0 || static_cast<uint32_t>(m) >= sourceConstant.m_Count || !SameSlotArray(to[i].m_Type, from[m].m_Type))
            continue;
        CopySlot(to[i].m_Type, source, from[m].m_Index, destination, to[i].m_Index);
    }
}

void PushValuesThroughMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const int32_t m = map[i];
        if (m < 0 || static_cast<uint32_t>(m) >= destinationConstant.m_Count ||
            !SameSlotArray(from[i].m_Type, to[m].m_Type))
            continue;
        CopySlot(from[i].m_Type, source, from[i].m_Index, destination, to[m].m_Index);
    }
}

void CopyValuesUnderMask(const ValueArray& source, ValueArray& destination, const ValueMask& mask)
{
    CopyMaskedSlots(source.m_IntValues, destination.m_IntValues, destination.m_IntCount, mask.m_IntValues);
    CopyMaskedSlots(source.m_FloatValues, destination.m_FloatValues, destination.m_FloatCount, mask.m_FloatValues);
    CopyMaskedSlots(source.m_PositionValues, destination.m_PositionValues, destination.m_PositionCount,
                    mask.m_PositionValues);
    CopyMaskedSlots(source.m_QuaternionValues, destination.m_QuaternionValues, destination.m_QuaternionCount,
                    mask.m_QuaternionValues);
    CopyMaskedSlots(source.m_ScaleValues, destination.m_ScaleValues, destination.m_ScaleCount, mask.m_ScaleValues);
}

ValueMask* MakeValueMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueMask* mask = memory::New<ValueMask>(allocator);
    if (mask == nullptr)
        return nullptr;
    const KindCounts counts = CountKinds(constant);
    AllocateSlots(mask->m_IntCount, mask->m_IntValues, counts.ints, allocator);
    AllocateSlots(mask->m_FloatCount, mask->m_FloatValues, counts.floats, allocator);
    AllocateSlots(mask->m_PositionCount, mask->m_PositionValues, counts.positions, allocator);
    AllocateSlots(mask->m_QuaternionCount, mask->m_QuaternionValues, counts.quaternions, allocator);
    AllocateSlots(mask->m_ScaleCount, mask->m_ScaleValues, counts.scales, allocator);
    return mask;
}

void FreeValueMask(ValueMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    allocator.Deallocate(mask->m_BoolValues.Get());
    allocator.Deallocate(mask->m_IntValues.Get());
    allocator.Deallocate(mask->m_FloatValues.Get());
    allocator.Deallocate(mask->m_PositionValues.Get());
    allocator.Deallocate(mask->m_QuaternionValues.Get());
    allocator.Deallocate(mask->m_ScaleValues.Get());
    allocator.Deallocate(mask);
}

void SetValueMask(ValueMask& mask, uint8_t value)
{
    ForEachMaskArray(mask,
                     [value](uint8_t* bytes, uint32_t count)
                     {
                         if (count != 0)
                             std::memset(bytes, value, count);
                     });
}

void CopyValueMask(ValueMask& destination, const ValueMask& source)
{
    ForEachMaskArrayPair(destination, source,
                         [](uint8_t* to, const uint8_t* from, uint32_t count)
                         {
                             if (count != 0)
                                 std::memcpy(to, from, count);
                         });
}

void UniteValueMask(ValueMask& destination, const ValueMask& source)
{
    ForEachMaskArrayPair(destination, source,
                         [](uint8_t* to, const uint8_t* from, uint32_t count)
                         {
                             for (uint32_t i = 0; i < count; ++i)
                                 to[i] = to[i] ? 1 : from[i];
                         });
}

void IntersectValueMask(ValueMask& destination, const ValueMask& source)
{
    ForEachMaskArrayPair(destination, source,
                         [](uint8_t* to, const uint8_t* from, uint32_t count)
                         {
                             for (uint32_t i = 0; i < count; ++i)
                                 to[i] = to[i] ? from[i] : 0;
                         });
}

void InvertValueMask(ValueMask& mask)
{
    ForEachMaskArray(mask,
                     [](uint8_t* bytes, uint32_t count)
                     {
                         for (uint32_t i = 0; i < count; ++i)
                             bytes[i] ^= 1;
                     });
}

void WeightedSumOfValueArrays(const ValueArray* defaults, ValueArray& destination, const ValueArray* const* sources,
                              const float* weights, uint32_t count, const ValueMask& mask)
{
    float total = 0.0f;
    for (uint32_t n = 0; n < count; ++n)
        total += weights[n];
    const bool useDefaults = defaults != nullptr && total < 1.0f;
    const float defaultWeight = 1.0f - total;

    const uint8_t* floatMask = mask.m_FloatValues.Get();
    float* floats = destination.m_FloatValues.Get();
    for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
    {
        if (floatMask[i] != 1)
            continue;
        float sum = 0.0f;
        for (uint32_t n = 0; n < count; ++n)
            sum += weights[n] * sources[n]->m_FloatValues[i];
        if (useDefaults)
            sum += defaultWeight * defaults->m_FloatValues[i];
        floats[i] = sum;
    }

    const uint8_t* positionMask = mask.m_PositionValues.Get();
    float4* positions = destination.m_PositionValues.Get();
    for (uint32_t i = 0; i < destination.m_PositionCount; ++i)
    {
        if (positionMask[i] != 1)
            continue;
        float4 sum = math::Float4(0.0f, 0.0f, 0.0f, 0.0f);
        for (uint32_t n = 0; n < count; ++n)
            sum = sum + sources[n]->m_PositionValues[i] * weights[n];
        if (useDefaults)
            sum = sum + defaults->m_PositionValues[i] * defaultWeight;
        positions[i] = sum;
    }

    const uint8_t* rotationMask = mask.m_QuaternionValues.Get();
    float4* rotations = destination.m_QuaternionValues.Get();
    for (uint32_t i = 0; i < destination.m_QuaternionCount; ++i)
    {
        if (rotationMask[i] != 1)
            continue;
        float4 sum = math::Float4(0.0f, 0.0f, 0.0f, 0.0f);
        for (uint32_t n = 0; n < count; ++n)
            sum = AccumulateRotation(sum, sources[n]->m_QuaternionValues[i], weights[n]);
        if (useDefaults)
            sum = AccumulateRotation(sum, defaults->m_QuaternionValues[i], defaultWeight);
        rotations[i] = math::Normalize(sum);
    }

    const uint8_t* scaleMask = mask.m_ScaleValues.Get();
    float4* scales = destination.m_ScaleValues.Get();
    for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
    {
        if (scaleMask[i] != 1)
            continue;
        float4 product = math::Float4(1.0f, 1.0f, 1.0f, 1.0f);
        for (uint32_t n = 0; n < count; ++n)
            product = AccumulateScale(product, sources[n]->m_ScaleValues[i], weights[n]);
        if (useDefaults)
            product = AccumulateScale(product, defaults->m_ScaleValues[i], defaultWeight);
        scales[i] = product;
    }

    const uint8_t* intMask = mask.m_IntValues.Get();
    int32_t* ints = destination.m_IntValues.Get();
    if (count != 0)
    {
        uint32_t heaviest = 0;
        for (uint32_t n = 1; n < count; ++n)
            if (weights[n] > weights[heaviest])
                heaviest = n;
        for (uint32_t i = 0; i < destination.m_IntCount; ++i)
            if (intMask[i] == 1)
                ints[i] = sources[heaviest]->m_IntValues[i];
    }
}

void LayerValueArray(const ValueArray& defaults, const ValueArray& source, const ValueMask& mask, float weight,
                     bool additive, ValueArray& destination, ValueMask& unwritten)
{
    const bool full = !additive && !(weight < 1.0f);

    {
        const uint8_t* selected = mask.m_FloatValues.Get();
        uint8_t* fresh = unwritten.m_FloatValues.Get();
        const float* from = source.m_FloatValues.Get();
        const float* neutral = defaults.m_FloatValues.Get();
        float* to = destination.m_FloatValues.Get();
        for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
        {
            if (selected[i] != 1)
                continue;
            const float base = fresh[i] == 1 ? neutral[i] : to[i];
            if (full)
                to[i] = from[i];
            else if (additive)
                to[i] = base + weight * from[i];
            else
                to[i] = base + weight * (from[i] - base);
            fresh[i] = 0;
        }
    }
    {
        const uint8_t* selected = mask.m_PositionValues.Get();
        uint8_t* fresh = unwritten.m_PositionValues.Get();
        const float4* from = source.m_PositionValues.Get();
        const float4* neutral = defaults.m_PositionValues.Get();
        float4* to = destination.m_PositionValues.Get();
        for (uint32_t i = 0; i < destination.m_PositionCount; ++i)
        {
            if (selected[i] != 1)
                continue;
            const float4 base = fresh[i] == 1 ? neutral[i] : to[i];
            if (full)
                to[i] = from[i];
            else if (additive)
                to[i] = base + from[i] * weight;
            else
                to[i] = base + (from[i] - base) * weight;
            fresh[i] = 0;
        }
    }
    {
        const uint8_t* selected = mask.m_QuaternionValues.Get();
        uint8_t* fresh = unwritten.m_QuaternionValues.Get();
        const float4* from = source.m_QuaternionValues.Get();
        const float4* neutral = defaults.m_QuaternionValues.Get();
        float4* to = destination.m_QuaternionValues.Get();
        for (uint32_t i = 0; i < destination.m_QuaternionCount; ++i)
        {
            if (selected[i] != 1)
                continue;
            const float4 base = fresh[i] == 1 ? neutral[i] : to[i];
            if (full)
            {
                to[i] = from[i];
            }
            else if (additive)
            {
                to[i] = math::QuatMul(base, math::QuatWeight(from[i], weight));
            }
            else
            {
                const float k = std::signbit(math::Dot4(base, from[i])) ? -1.0f : 1.0f;
                to[i] = math::Normalize(base + (from[i] * k - base) * weight);
            }
            fresh[i] = 0;
        }
    }
    {
        const uint8_t* selected = mask.m_ScaleValues.Get();
        uint8_t* fresh = unwritten.m_ScaleValues.Get();
        const float4* from = source.m_ScaleValues.Get();
        const float4* neutral = defaults.m_ScaleValues.Get();
        float4* to = destination.m_ScaleValues.Get();
        for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
        {
            if (selected[i] != 1)
                continue;
            const float4 base = fresh[i] == 1 ? neutral[i] : to[i];
            if (full)
                to[i] = from[i];
            else if (additive)
                to[i] = math::CopySign(math::Abs(base) * math::PowAbs(from[i], weight), base * from[i]);
            else
                to[i] = math::CopySign(math::PowAbs(base, 1.0f - weight) * math::PowAbs(from[i], weight),
                                       weight > 0.5f ? from[i] : base);
            fresh[i] = 0;
        }
    }
    {
        const uint8_t* selected = mask.m_IntValues.Get();
        uint8_t* fresh = unwritten.m_IntValues.Get();
        const int32_t* from = source.m_IntValues.Get();
        const int32_t* neutral = defaults.m_IntValues.Get();
        int32_t* to = destination.m_IntValues.Get();
        for (uint32_t i = 0; i < destination.m_IntCount; ++i)
        {
            if (selected[i] != 1)
                continue;
            const int32_t base = fresh[i] == 1 ? neutral[i] : to[i];
            to[i] = weight > 0.5f ? from[i] : base;
            fresh[i] = 0;
        }
    }
}

void RelativeToValueArray(const ValueArray& start, ValueArray& destination, const ValueMask& mask)
{
    for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
        if (mask.m_FloatValues[i] == 1)
            destination.m_FloatValues[i] -= start.m_FloatValues[i];
    for (uint32_t i = 0; i < destination.m_PositionCount; ++i)
        if (mask.m_PositionValues[i] == 1)
            destination.m_PositionValues[i] = destination.m_PositionValues[i] - start.m_PositionValues[i];
    for (uint32_t i = 0; i < destination.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i] == 1)
            destination.m_QuaternionValues[i] = math::Normalize(
                math::QuatMul(math::QuatConj(start.m_QuaternionValues[i]), destination.m_QuaternionValues[i]));
    for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i] == 1)
            destination.m_ScaleValues[i] = destination.m_ScaleValues[i] * math::Reciprocal(start.m_ScaleValues[i]);
}

void AddScaledValueDifference(const ValueArray& a, const ValueArray& b, ValueArray& destination, float c,
                              const ValueMask& mask)
{
    for (uint32_t i = 0; i < destination.m_FloatCount; ++i)
        if (mask.m_FloatValues[i] == 1)
            destination.m_FloatValues[i] += c * (a.m_FloatValues[i] - b.m_FloatValues[i]);
    for (uint32_t i = 0; i < destination.m_PositionCount; ++i)
        if (mask.m_PositionValues[i] == 1)
            destination.m_PositionValues[i] =
                destination.m_PositionValues[i] + (a.m_PositionValues[i] - b.m_PositionValues[i]) * c;
    for (uint32_t i = 0; i < destination.m_QuaternionCount; ++i)
    {
        if (mask.m_QuaternionValues[i] != 1)
            continue;
        const float4 difference = math::QuatMul(math::QuatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
        destination.m_QuaternionValues[i] =
            math::Normalize(math::QuatMul(destination.m_QuaternionValues[i], math::QuatWeight(difference, c)));
    }
    for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
    {
        if (mask.m_ScaleValues[i] != 1)
            continue;
        const float4 r = a.m_ScaleValues[i] * math::Reciprocal(b.m_ScaleValues[i]);
        const float4 magnitude = math::Abs(destination.m_ScaleValues[i]) * math::PowAbs(r, c);
        destination.m_ScaleValues[i] = math::CopySign(magnitude, destination.m_ScaleValues[i] * r);
    }
}
} // namespace velarin
