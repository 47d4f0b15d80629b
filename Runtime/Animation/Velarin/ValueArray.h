#pragma once
// Value arrays: the typed values an evaluation animates or reads as parameters. A ValueArrayConstant says
// what each value is (name hash, kind, slot); a ValueArray holds one evaluation's values grouped by kind so
// every kernel runs one tight loop per kind; a ValueMask marks a subset with one byte per value.

#include "Runtime/Animation/Velarin/Memory.h"

#include <cstdint>

namespace velarin
{
// Value kinds (ValueConstant::m_Type); any other kind has no slot and is ignored.
enum ValueKind : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9, // shares the bool slots
    kLastType = 10    // the default kind of a stored value
};

struct ValueConstant
{
    static constexpr const char* kTypeName = "ValueConstant";
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    static constexpr const char* kTypeName = "ValueArrayConstant";
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

struct ValueArray
{
    static constexpr const char* kTypeName = "ValueArray";
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;
};

// One byte per value (1 = selected); the bool array stays empty, no operation masks bools.
struct ValueMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// Constants.
ValueArrayConstant* MakeValueArrayConstant(uint32_t count, uint32_t kind, memory::Allocator& allocator);
ValueArrayConstant* MakeValueArrayConstantForKinds(const uint32_t* kinds, uint32_t count, memory::Allocator& allocator);
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, memory::Allocator& allocator);
void FreeValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// Position of the first value whose m_ID is id; -1 when none or without a constant.
int32_t LookupValueIndex(const ValueArrayConstant* constant, uint32_t id);

// Value arrays.
ValueArray* MakeValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void FreeValueArray(ValueArray* values, memory::Allocator& allocator);
void CopyValueArray(const ValueArray& source, ValueArray& destination);
void PullValuesThroughMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
void PushValuesThroughMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
void CopyValuesUnderMask(const ValueArray& source, ValueArray& destination, const ValueMask& mask);

// Masks.
ValueMask* MakeValueMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void FreeValueMask(ValueMask* mask, memory::Allocator& allocator);
void SetValueMask(ValueMask& mask, uint8_t value);
void CopyValueMask(ValueMask& destination, const ValueMask& source);
void UniteValueMask(ValueMask& destination, const ValueMask& source);
void IntersectValueMask(ValueMask& destination, const ValueMask& source);
void InvertValueMask(ValueMask& mask);
// Destination becomes source inverted (each byte x-ored with 1).
void CopyInvertedValueMask(ValueMask& destination, const ValueMask& source);

// Blend kernels; all run only over slots whose mask byte is 1, never over bools.
void WeightedSumOfValueArrays(const ValueArray* defaults, ValueArray& destination, const ValueArray* const* sources,
                              const float* weights, uint32_t count, const ValueMask& mask);
void LayerValueArray(const ValueArray& defaults, const ValueArray& source, const ValueMask& mask, float weight,
                     bool additive, ValueArray& destination, ValueMask& unwritten);
void RelativeToValueArray(const ValueArray& start, ValueArray& destination, const ValueMask& mask);
void AddScaledValueDifference(const ValueArray& a, const ValueArray& b, ValueArray& destination, float c,
                              const ValueMask& mask);
} // namespace velarin
