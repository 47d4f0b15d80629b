/*
 * Keeps animated values in one dense array per kind and copies, masks, blends and layers them. A
 * constant describes each value by a kind and an index into that kind's array; the per-kind counts
 * size value arrays and byte masks alike, so mask byte i governs slot i of the same kind. The
 * weighted sum mixes several sources into one destination in a single call, while layering applies
 * one source at a time over earlier results and uses an unwritten mask to know which slots must
 * still start from the defaults. Bools and triggers share one array, which plain copies and mapped
 * copies move and which masks and blends leave alone. The inner kernels work on chunks of slots
 * and store a result where the mask byte is exactly 1.
 */
#include "Runtime/Animation/Velarin/ValueArray.h"

#include "Runtime/Animation/Velarin/QuatLanes.h"
#include "Runtime/Animation/Velarin/VectorMath.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velarin
{
using math::float4;

namespace
{
// The counts of each slot array a constant describes.
struct KindCounts
{
    // Triggers are counted here too, because they occupy bool slots.
    uint32_t bools = 0;
    uint32_t ints = 0;
    uint32_t floats = 0;
    uint32_t positions = 0;
    uint32_t quaternions = 0;
    uint32_t scales = 0;
};

// One pass over the descriptors gives the array sizes. Kinds bool, float, trigger, float give two
// bools and two floats. An unknown kind is counted nowhere and so gets no slot.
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

// The count follows the allocation: if the array cannot be had, the count becomes 0, so loops
// bounded by it never touch the null pointer. A record can therefore have some kinds present and
// others empty.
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

// Copies the slots both arrays have. With 5 source and 3 destination slots the first 3 are copied;
// with 3 and 5 the last 2 destination slots keep their old values.
template <class T>
void CopySlots(const OffsetPtr<T>& source, uint32_t sourceCount, OffsetPtr<T>& destination, uint32_t destinationCount)
{
    const uint32_t n = std::min(sourceCount, destinationCount);
    // An empty kind may have a null array, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (n != 0)
        std::memcpy(destination.Get(), source.Get(), n * sizeof(T));
}

// Mask arrays are short (a few dozen bytes): their per-byte steps go 16 bytes a step in a vector register.
// Each step is a struct giving the result for one byte and, with SSE2, for 16 bytes at once.
struct UniteBytes
{
    // A set destination byte wins and is normalised to 1; otherwise the source byte passes through
    // unchanged.
    uint8_t operator()(uint8_t t, uint8_t f) const { return static_cast<uint8_t>(t != 0 ? 1 : f); }
#if defined(__SSE2__)
    __m128i operator()(__m128i t, __m128i f) const
    {
        // The compare gives 0xFF where t is 0 and 0x00 elsewhere, so it serves as a per-byte
        // selector: the and-not keeps the 1 where t is set, the and keeps f where it is not. For t
        // = 0 and f = 1 the two halves are 0 and 1, which unite to 1.
        const __m128i zero = _mm_cmpeq_epi8(t, _mm_setzero_si128());
        return _mm_or_si128(_mm_andnot_si128(zero, _mm_set1_epi8(1)), _mm_and_si128(zero, f));
    }
#endif
};

struct IntersectBytes
{
    // The source byte survives where the destination byte is set, so the result is 1 just where
    // the destination was nonzero and the source holds 1.
    uint8_t operator()(uint8_t t, uint8_t f) const { return static_cast<uint8_t>(t != 0 ? f : 0); }
#if defined(__SSE2__)
    __m128i operator()(__m128i t, __m128i f) const
    {
        return _mm_andnot_si128(_mm_cmpeq_epi8(t, _mm_setzero_si128()), f);
    }
#endif
};

struct InvertedBytes
{
    // The old destination byte is ignored. Flipping the lowest bit swaps 0 and 1, so this is an
    // inversion for masks that hold nothing but those two values.
    uint8_t operator()(uint8_t, uint8_t f) const { return static_cast<uint8_t>(f ^ 1); }
#if defined(__SSE2__)
    __m128i operator()(__m128i, __m128i f) const
    {
        return _mm_xor_si128(f, _mm_set1_epi8(1));
    }
#endif
};

// to[i] = op(to[i], from[i]) for every byte. Past a multiple of 16 the last 16 bytes go again; their results
// are computed before anything is stored, from the bytes as they were, so the bytes they share with the
// block before get the same results twice.
template <class Op> VELARIN_INLINE void MapMaskBytes(uint8_t* to, const uint8_t* from, uint32_t count, Op op)
{
#if defined(__SSE2__)
    if (count >= 16)
    {
        const auto load = [](const uint8_t* bytes) VELARIN_LAMBDA_INLINE
        { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); };
        // For 20 bytes end is 4: the loop stores bytes 0 to 15, then the result prepared for bytes
        // 4 to 19 is stored over them. For exactly 16 bytes end is 0, the loop does not run and
        // the last block does all the work. The subtraction cannot wrap, since count is at least
        // 16 here.
        const uint32_t end = count - 16;
        const __m128i last = op(load(to + end), load(from + end));
        for (uint32_t i = 0; i < end; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), op(load(to + i), load(from + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + end), last);
        return;
    }
#endif
    // Arrays shorter than 16 bytes, and builds without SSE2, take the one-byte form of the same
    // operation.
    for (uint32_t i = 0; i < count; ++i)
        to[i] = op(to[i], from[i]);
}

// Whether all count bytes equal value: eight bytes a step, the last eight again where count is not a multiple
// of eight, without early exit.
inline bool AllBytesEqual(const uint8_t* bytes, uint32_t count, uint8_t value)
{
    // Short arrays need their own loop, since count - 8 below would wrap. An array of zero bytes
    // gives true for whatever value is asked, and callers rely on that to finish with empty kinds
    // at once.
    if (count < 8)
    {
        uint8_t differing = 0;
        for (uint32_t i = 0; i < count; ++i)
            differing |= static_cast<uint8_t>(bytes[i] ^ value);
        return differing == 0;
    }
    // The product repeats the byte in all eight positions: 1 gives 0x0101010101010101. No carry
    // passes between bytes, as a byte is at most 255.
    const uint64_t pattern = 0x0101010101010101ull * value;
    const auto word = [bytes](uint32_t at) VELARIN_LAMBDA_INLINE
    {
        uint64_t w = 0;
        std::memcpy(&w, bytes + at, sizeof(w));
        return w;
    };
    // Any differing bit stays set in the accumulator. For 20 bytes this word covers bytes 12 to 19
    // and the loop covers 0 to 7 and 8 to 15, so the overlap is merely tested twice.
    uint64_t differing = word(count - 8) ^ pattern;
    for (uint32_t i = 0; i + 8 <= count; i += 8)
        differing |= word(i) ^ pattern;
    return differing == 0;
}

// Takes the destination's slot count for all three arrays, so source and mask must hold at least
// that many entries. A mask byte selects its slot when it is exactly 1; unselected slots keep
// their value.
template <class T>
void CopyMaskedSlots(const OffsetPtr<T>& source, OffsetPtr<T>& destination, uint32_t count,
                     const OffsetPtr<uint8_t>& mask)
{
    const T* from = source.Get();
    T* to = destination.Get();
    const uint8_t* selected = mask.Get();
    // A kind nothing selects (the defaults under the unwritten mask, once every layer wrote its slots) is
    // passed over after one vectorised test.
    if (AllBytesEqual(selected, count, 0))
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (selected[i] == 1)
            to[i] = from[i];
}

// The two indices are checked against their own counts, because source and destination may come
// from different constants or may have lost an array to a failed allocation.
template <class T>
void CopyOneSlot(const OffsetPtr<T>& source, uint32_t sourceCount, uint32_t from, const OffsetPtr<T>& destination,
                 uint32_t destinationCount, uint32_t to)
{
    if (from < sourceCount && to < destinationCount)
        destination[to] = source[from];
}

// Copies the value in slot from of a kind's array of source into slot to of destination; the caller has
// checked that both values are of that kind. Slots past an array's end are skipped.
void CopySlot(uint32_t kind, const ValueArray& s, uint32_t from, ValueArray& d, uint32_t to)
{
    switch (kind)
    {
    case kBoolType:
    case kTriggerType:
        CopyOneSlot(s.m_BoolValues, s.m_BoolCount, from, d.m_BoolValues, d.m_BoolCount, to);
        break;
    case kIntType:
        CopyOneSlot(s.m_IntValues, s.m_IntCount, from, d.m_IntValues, d.m_IntCount, to);
        break;
    case kFloatType:
        CopyOneSlot(s.m_FloatValues, s.m_FloatCount, from, d.m_FloatValues, d.m_FloatCount, to);
        break;
    case kPositionType:
        CopyOneSlot(s.m_PositionValues, s.m_PositionCount, from, d.m_PositionValues, d.m_PositionCount, to);
        break;
    case kQuaternionType:
        CopyOneSlot(s.m_QuaternionValues, s.m_QuaternionCount, from, d.m_QuaternionValues, d.m_QuaternionCount, to);
        break;
    case kScaleType:
        CopyOneSlot(s.m_ScaleValues, s.m_ScaleCount, from, d.m_ScaleValues, d.m_ScaleCount, to);
        break;
    default:
        break;
    }
}

// Bool and trigger share one slot array.
bool SameSlotArray(uint32_t a, uint32_t b)
{
    // Treating a trigger as a bool before comparing lets a map connect the two in either
    // direction, while a float and an int stay incompatible and are skipped by the mapped copies.
    const auto group = [](uint32_t kind) { return kind == kTriggerType ? static_cast<uint32_t>(kBoolType) : kind; };
    return group(a) == group(b);
}

// Visits the five maskable kinds. Bool slots have no mask bytes, so they are not among them. The
// operation also runs for empty kinds and must cope with a count of 0.
template <class Operation> void ForEachMaskArray(ValueMask& mask, Operation operation)
{
    operation(mask.m_IntValues.Get(), mask.m_IntCount);
    operation(mask.m_FloatValues.Get(), mask.m_FloatCount);
    operation(mask.m_PositionValues.Get(), mask.m_PositionCount);
    operation(mask.m_QuaternionValues.Get(), mask.m_QuaternionCount);
    operation(mask.m_ScaleValues.Get(), mask.m_ScaleCount);
}

// The destination's counts bound both sides, so the source mask must have at least as many bytes
// of each kind, as it does when both were made from the same constant.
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
VELARIN_INLINE float4 AccumulateRotation(const float4& sum, const float4& q, float weight)
{
    // A quaternion and its negation are the same rotation, so without the flip two nearly equal
    // rotations could cancel out. With sum (0, 0, 0, 0.5), q (0, 0, 0, -1) and weight 0.5 the dot
    // product is -0.5, q is added with -0.5, and the sum grows to (0, 0, 0, 1) instead of
    // vanishing.
    const float sign = math::Dot4(sum, q) < 0.0f ? -weight : weight;
    return sum + q * sign;
}

// Scales combine as a product of powers, so the weights act on ratios: starting from 1, a scale of
// 4 at weight 0.5 gives 2, and then 9 at 0.5 gives 6. The power works on magnitudes because a
// fractional power of a negative number is not real; the sign comes from the input being added.
VELARIN_INLINE float4 AccumulateScale(const float4& product, const float4& s, float weight)
{
    return math::CopySign(math::Abs(product) * math::PowAbs(s, weight), s);
}

// The int, float, position, rotation and scale slots of a value array or a mask, as many as the constant has.
template <class Record> void AllocateKindSlots(Record& record, const KindCounts& counts, memory::Allocator& allocator)
{
    AllocateSlots(record.m_IntCount, record.m_IntValues, counts.ints, allocator);
    AllocateSlots(record.m_FloatCount, record.m_FloatValues, counts.floats, allocator);
    AllocateSlots(record.m_PositionCount, record.m_PositionValues, counts.positions, allocator);
    AllocateSlots(record.m_QuaternionCount, record.m_QuaternionValues, counts.quaternions, allocator);
    AllocateSlots(record.m_ScaleCount, record.m_ScaleValues, counts.scales, allocator);
}

// Frees a value array's or a mask's slot arrays, then the record itself.
template <class Record> void FreeSlotRecord(Record* record, memory::Allocator& allocator)
{
    // Partly built records go through here as well as whole ones. The slot arrays must be released
    // before the record, since their pointers are stored inside it.
    if (record == nullptr)
        return;
    allocator.Deallocate(record->m_BoolValues.Get());
    allocator.Deallocate(record->m_IntValues.Get());
    allocator.Deallocate(record->m_FloatValues.Get());
    allocator.Deallocate(record->m_PositionValues.Get());
    allocator.Deallocate(record->m_QuaternionValues.Get());
    allocator.Deallocate(record->m_ScaleValues.Get());
    allocator.Deallocate(record);
}
} // namespace

// Builds a table in which all values have the same kind, so position and slot index coincide.
// Returns null if the record cannot be allocated; if just the descriptor array fails, the result
// is a valid constant with a count of 0. The ids are not set here.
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
    // One running slot counter per kind. Kinds float, bool, trigger, float get the indices 0, 0,
    // 1, 1, because the trigger advances the bool counter. This numbering has to agree with
    // CountKinds, which sizes the arrays these indices point into.
    uint32_t next[kLastType + 1] = {};
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const uint32_t kind = kinds[i];
        values[i].m_Type = kind;
        const uint32_t counter = kind == kTriggerType ? static_cast<uint32_t>(kBoolType) : kind;
        // The range test keeps an unknown kind from indexing past the counters; such a value gets
        // index 0 and uses up no slot.
        values[i].m_Index = counter <= kLastType ? next[counter]++ : 0;
    }
    return constant;
}

// The descriptors are copied whole, ids included, into an array the clone owns, so each constant
// is freed on its own. A failed array allocation yields an empty clone, not null.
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

// Returns the position in the descriptor table, not the slot: the caller still has to read the
// kind and index of that entry to reach the value. The search is linear, the first of several
// equal ids wins, and -1 stands for both a null table and an unknown id.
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

// Returns null just when the record itself cannot be allocated. If one of the slot arrays fails,
// that kind has a count of 0 and the others remain usable.
ValueArray* MakeValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* values = memory::New<ValueArray>(allocator);
    if (values == nullptr)
        return nullptr;
    const KindCounts counts = CountKinds(constant);
    AllocateSlots(values->m_BoolCount, values->m_BoolValues, counts.bools, allocator);
    AllocateKindSlots(*values, counts, allocator);
    // Bools, ints, floats and positions are value-initialised to their neutral zero.
    FillFloat4(values->m_QuaternionValues, values->m_QuaternionCount, math::Float4(0.0f, 0.0f, 0.0f, 1.0f));
    // Scales combine by multiplication, so their neutral value is one in all four components; the
    // fourth then stays 1 through the products and powers of the blends.
    FillFloat4(values->m_ScaleValues, values->m_ScaleCount, math::Float4(1.0f, 1.0f, 1.0f, 1.0f));
    return values;
}

void FreeValueArray(ValueArray* values, memory::Allocator& allocator)
{
    FreeSlotRecord(values, allocator);
}

// Copies by slot number within each kind, without looking at ids, so the two arrays should share a
// layout for the values to keep their meaning. Unlike the masked copy it includes the bool slots.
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

// The map has one entry per destination value, holding the position of the source value to read.
// With the map {2, -1} destination value 0 takes source value 2 and destination value 1 keeps what
// it had. One source value may feed several destinations.
void PullValuesThroughMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map)
{
    const ValueConstant* from = sourceConstant.m_ValueArray.Get();
    const ValueConstant* to = destinationConstant.m_ValueArray.Get();
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const int32_t m = map[i];
        // The sign is tested before the cast, which would turn -1 into a huge index. Table
        // positions are then translated to slots through m_Index on each side, as a position and
        // its slot number generally differ.
        if (m < 0 || static_cast<uint32_t>(m) >= sourceConstant.m_Count || !SameSlotArray(to[i].m_Type, from[m].m_Type))
            continue;
        CopySlot(to[i].m_Type, source, from[m].m_Index, destination, to[i].m_Index);
    }
}

// The reverse direction: here the map has one entry per source value and names the destination
// position to write. If two source values name the same destination, the later one in the source
// table wins.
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

// Bools are not copied, as masks have no bytes for them.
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

// The bytes start at 0, so a new mask selects nothing until it is set or united with another. It
// shares CountKinds and AllocateKindSlots with MakeValueArray, which is what makes mask bytes and
// value slots line up.
ValueMask* MakeValueMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueMask* mask = memory::New<ValueMask>(allocator);
    if (mask == nullptr)
        return nullptr;
    const KindCounts counts = CountKinds(constant);
    AllocateKindSlots(*mask, counts, allocator);
    return mask;
}

void FreeValueMask(ValueMask* mask, memory::Allocator& allocator)
{
    FreeSlotRecord(mask, allocator);
}

// Use 1 to select every slot and 0 to select none; the value kernels compare with 1, so any other
// byte counts as not selected.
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
                         { MapMaskBytes(to, from, count, UniteBytes()); });
}

void IntersectValueMask(ValueMask& destination, const ValueMask& source)
{
    ForEachMaskArrayPair(destination, source,
                         [](uint8_t* to, const uint8_t* from, uint32_t count)
                         { MapMaskBytes(to, from, count, IntersectBytes()); });
}

// Flips in place, so a second call restores the mask, provided its bytes are 0 or 1.
void InvertValueMask(ValueMask& mask)
{
    ForEachMaskArray(mask,
                     [](uint8_t* bytes, uint32_t count)
                     {
                         for (uint32_t i = 0; i < count; ++i)
                             bytes[i] ^= 1;
                     });
}

// Gives the same result as CopyValueMask followed by InvertValueMask, in a single pass. What the
// destination held before has no influence.
void CopyInvertedValueMask(ValueMask& destination, const ValueMask& source)
{
    ForEachMaskArrayPair(destination, source,
                         [](uint8_t* to, const uint8_t* from, uint32_t count)
                         { MapMaskBytes(to, from, count, InvertedBytes()); });
}

namespace
{
// The kernels run branch-free inside a chunk of slots: each chunk's results are computed for all its
// slots, source after source (so every slot still sees the sources in order), then stored where the mask
// selects them; the loops vectorise and each source's array is resolved once per chunk.
constexpr uint32_t kChunk = 64;

// Whether all kBlock bytes equal value.
template <uint32_t kBlock> inline bool AllBytesAre(const uint8_t* bytes, uint8_t value)
{
    uint8_t expected[kBlock];
    std::memset(expected, value, kBlock);
    return std::memcmp(bytes, expected, kBlock) == 0;
}

// Computes the slots of each chunk, then stores them where the mask selects them. A chunk selected whole
// is computed straight into the destination when inPlace allows it (no input array is the destination).
template <class T, class Compute>
void StoreSelected(T* to, const uint8_t* selected, uint32_t count, bool inPlace, Compute compute)
{
    // Scratch left uninitialised: compute writes every slot it later reads.
    alignas(T) unsigned char storage[sizeof(T) * kChunk];
    T* chunk = reinterpret_cast<T*>(storage);
    uint32_t first = 0;
    // Full chunks have a constant length, which lets the compiler vectorise them without a remainder loop.
    for (; first + kChunk <= count; first += kChunk)
    {
        // Writing straight into the destination skips the scratch copy, but is right only if no
        // input is the destination array: with several inputs, a result stored early would be read
        // again as an input.
        if (inPlace && AllBytesAre<kChunk>(selected + first, 1))
        {
            compute(first, kChunk, to + first);
            continue;
        }
        compute(first, kChunk, chunk);
        for (uint32_t j = 0; j < kChunk; ++j)
        {
            // The old value is read and written back for unselected slots, which replaces a branch
            // by a selection. Unselected slots are therefore still stored to, with their own
            // value, so two threads must not work on the same chunk even with disjoint masks.
            const T current = to[first + j];
            to[first + j] = selected[first + j] == 1 ? chunk[j] : current;
        }
    }
    const uint32_t rest = count - first;
    if (rest == 0)
        return;
    // With 150 slots the loop above handles 0 to 63 and 64 to 127, and these last 22 go through
    // the scratch chunk even when all are selected.
    compute(first, rest, chunk);
    for (uint32_t j = 0; j < rest; ++j)
    {
        const T current = to[first + j];
        to[first + j] = selected[first + j] == 1 ? chunk[j] : current;
    }
}

// Few inputs (the sources and the defaults, at most kFusedInputs) are summed in one pass per slot with the
// input count fixed at compile time, so the pass vectorises; the additions keep the order of the general
// path below (sources in order, then the defaults), so both give the same results.
constexpr uint32_t kFusedInputs = 4;

template <uint32_t N, class T, class Step, class Finish>
void FusedSum(const T* const* inputs, const float* weights, const T& start, uint32_t first, uint32_t n,
              T* __restrict chunk, Step& step, Finish& finish)
{
    static_assert(N >= 1 && N <= kFusedInputs, "fused sums take one to four inputs");
    // Separate restricted pointers and weights let the loop vectorise without alias checks.
    const T* __restrict p0 = inputs[0] + first;
    // Indices of inputs beyond N fall back to 0, because the caller fills just the entries it
    // uses. These spare pointers and weights are never read in the loop, whose extra steps drop
    // out at compile time.
    const T* __restrict p1 = inputs[N > 1 ? 1 : 0] + first;
    const T* __restrict p2 = inputs[N > 2 ? 2 : 0] + first;
    const T* __restrict p3 = inputs[N > 3 ? 3 : 0] + first;
    const float w0 = weights[0];
    const float w1 = weights[N > 1 ? 1 : 0];
    const float w2 = weights[N > 2 ? 2 : 0];
    const float w3 = weights[N > 3 ? 3 : 0];
    for (uint32_t j = 0; j < n; ++j)
    {
        // Each step feeds the next, so the order of the inputs matters: the hemisphere test for
        // rotations and the sign of scales both depend on what was accumulated before.
        T sum = step(start, p0[j], w0);
        if constexpr (N > 1)
            sum = step(sum, p1[j], w1);
        if constexpr (N > 2)
            sum = step(sum, p2[j], w2);
        if constexpr (N > 3)
            sum = step(sum, p3[j], w3);
        chunk[j] = finish(sum);
    }
}

// Rotations of few inputs, each slot's sum kept in registers; N is the input count when fixed at compile
// time (the loop over inputs unrolls), 0 for any count n.
template <uint32_t N>
void SumRotations(const float4* const* from, const float* w, uint32_t n, uint32_t first, uint32_t slots, float4* chunk)
{
    // The first input meets an empty sum, whose dot product with it is never negative: it is added as it is.
    const uint32_t inputs = N != 0 ? N : n;
    for (uint32_t j = 0; j < slots; ++j)
    {
        float4 sum = inputs == 0 ? math::Float4(0.0f, 0.0f, 0.0f, 0.0f) : from[0][first + j] * w[0];
        for (uint32_t k = 1; k < inputs; ++k)
            sum = AccumulateRotation(sum, from[k][first + j], w[k]);
        // A weighted sum of different unit rotations is shorter than one: identity and a 90 degree
        // turn at 0.5 each sum to a length of about 0.92. Normalising brings it back to a rotation
        // and also evens out weights that do not add up to 1.
        chunk[j] = math::Normalize(sum);
    }
}

// Accumulates each source (then the defaults, when given) into a chunk started at start.
template <class T, class Step, class Finish>
void WeightedSumKind(const ValueArray* defaults, OffsetPtr<T> ValueArray::*member, const T& start, T* to,
                     uint32_t count, const uint8_t* selected, const ValueArray* const* sources, const float* weights,
                     uint32_t sourceCount, float defaultWeight, Step step, Finish finish)
{
    // Writing in place is allowed just when neither the defaults nor any source keeps this kind in
    // the destination's own array; one match sends the whole kind through scratch.
    bool inPlace = defaults == nullptr || (defaults->*member).Get() != to;
    for (uint32_t s = 0; s < sourceCount; ++s)
        inPlace = inPlace && (sources[s]->*member).Get() != to;
    // The defaults count as one more input, so three sources with defaults still fit the fused
    // path and four with defaults do not.
    const uint32_t inputCount = sourceCount + (defaults != nullptr ? 1 : 0);
    if (inputCount != 0 && inputCount <= kFusedInputs)
    {
        const T* inputs[kFusedInputs];
        float w[kFusedInputs];
        for (uint32_t s = 0; s < sourceCount; ++s)
        {
            inputs[s] = (sources[s]->*member).Get();
            w[s] = weights[s];
        }
        if (defaults != nullptr)
        {
            inputs[sourceCount] = (defaults->*member).Get();
            w[sourceCount] = defaultWeight;
        }
        StoreSelected(to, selected, count, inPlace,
                      [&](uint32_t first, uint32_t n, T* chunk) VELARIN_LAMBDA_INLINE
                      {
                          // The input count is the same for the whole call, so this choice costs
                          // one branch per chunk and not one per slot. The default case can only
                          // mean four, as zero and larger counts were excluded above.
                          switch (inputCount)
                          {
                          case 1:
                              FusedSum<1>(inputs, w, start, first, n, chunk, step, finish);
                              break;
                          case 2:
                              FusedSum<2>(inputs, w, start, first, n, chunk, step, finish);
                              break;
                          case 3:
                              FusedSum<3>(inputs, w, start, first, n, chunk, step, finish);
                              break;
                          default:
                              FusedSum<4>(inputs, w, start, first, n, chunk, step, finish);
                              break;
                          }
                      });
        return;
    }
    // Reached with more inputs than the fused path takes, or with none at all. With none, every
    // selected slot gets the finished start value, such as 0 for floats and 1 for scales.
    StoreSelected(to, selected, count, inPlace,
                  [&](uint32_t first, uint32_t n, T* chunk) VELARIN_LAMBDA_INLINE
                  {
                      for (uint32_t j = 0; j < n; ++j)
                          chunk[j] = start;
                      for (uint32_t s = 0; s < sourceCount; ++s)
                      {
                          const T* values = (sources[s]->*member).Get() + first;
                          const float w = weights[s];
                          for (uint32_t j = 0; j < n; ++j)
                              chunk[j] = step(chunk[j], values[j], w);
                      }
                      if (defaults != nullptr)
                      {
                          const T* values = (defaults->*member).Get() + first;
                          for (uint32_t j = 0; j < n; ++j)
                              chunk[j] = step(chunk[j], values[j], defaultWeight);
                      }
                      for (uint32_t j = 0; j < n; ++j)
                          chunk[j] = finish(chunk[j]);
                  });
}
} // namespace

void WeightedSumOfValueArrays(const ValueArray* defaults, ValueArray& destination, const ValueArray* const* sources,
                              const float* weights, uint32_t count, const ValueMask& mask)
{
    float total = 0.0f;
    for (uint32_t n = 0; n < count; ++n)
        total += weights[n];
    const ValueArray* used = defaults != nullptr && total < 1.0f ? defaults : nullptr;
    const float defaultWeight = 1.0f - total;

    WeightedSumKind(
        used, &ValueArray::m_FloatValues, 0.0f, destination.m_FloatValues.Get(), destination.m_FloatCount,
        mask.m_FloatValues.Get(), sources, weights, count, defaultWeight,
        [](float sum, float value, float w) VELARIN_LAMBDA_INLINE { return sum + w * value; },
        [](float sum) VELARIN_LAMBDA_INLINE { return sum; });
    WeightedSumKind(
        used, &ValueArray::m_PositionValues, math::Float4(0.0f, 0.0f, 0.0f, 0.0f), destination.m_PositionValues.Get(),
        destination.m_PositionCount, mask.m_PositionValues.Get(), sources, weights, count, defaultWeight,
        [](const float4& sum, const float4& value, float w) VELARIN_LAMBDA_INLINE { return sum + value * w; },
        [](const float4& sum) VELARIN_LAMBDA_INLINE { return sum; });
    // Rotations of a few sources are summed slot by slot with the running sum kept in registers; many
    // sources go source after source like the other kinds. Both add in the same order.
    constexpr uint32_t kRegisterSources = 8;
    float4* rotations = destination.m_QuaternionValues.Get();
    if (count <= kRegisterSources)
    {
        // One entry more than the source limit leaves room for the defaults, which are appended
        // last as in the other kinds.
        const float4* from[kRegisterSources + 1];
        float w[kRegisterSources + 1];
        uint32_t n = 0;
        bool inPlace = true;
        for (; n < count; ++n)
        {
            from[n] = sources[n]->m_QuaternionValues.Get();
            w[n] = weights[n];
            inPlace = inPlace && from[n] != rotations;
        }
        if (used != nullptr)
        {
            from[n] = used->m_QuaternionValues.Get();
            w[n] = defaultWeight;
            inPlace = inPlace && from[n] != rotations;
            ++n;
        }
        StoreSelected(rotations, mask.m_QuaternionValues.Get(), destination.m_QuaternionCount, inPlace,
                      [&](uint32_t first, uint32_t slots, float4* chunk) VELARIN_LAMBDA_INLINE
                      {
                          // Here n already includes the defaults. One to three inputs get an
                          // unrolled loop; zero and four or more run the loop with the count known
                          // at run time.
                          switch (n)
                          {
                          case 1:
                              SumRotations<1>(from, w, n, first, slots, chunk);
                              break;
                          case 2:
                              SumRotations<2>(from, w, n, first, slots, chunk);
                              break;
                          case 3:
                              SumRotations<3>(from, w, n, first, slots, chunk);
                              break;
                          default:
                              SumRotations<0>(from, w, n, first, slots, chunk);
                              break;
                          }
                      });
    }
    else
    {
        // The sum starts at zero, whose dot product with the first rotation is not negative, so
        // that rotation enters unflipped and sets the hemisphere for the rest.
        WeightedSumKind(
            used, &ValueArray::m_QuaternionValues, math::Float4(0.0f, 0.0f, 0.0f, 0.0f), rotations,
            destination.m_QuaternionCount, mask.m_QuaternionValues.Get(), sources, weights, count, defaultWeight,
            [](const float4& sum, const float4& q, float weight) VELARIN_LAMBDA_INLINE
            { return AccumulateRotation(sum, q, weight); },
            [](const float4& sum) VELARIN_LAMBDA_INLINE { return math::Normalize(sum); });
    }
    // One is the neutral start of a product. A single source of 16 at weight 0.25 with default 1
    // gives 16 to the power 0.25, which is 2, times 1 for the default.
    WeightedSumKind(
        used, &ValueArray::m_ScaleValues, math::Float4(1.0f, 1.0f, 1.0f, 1.0f), destination.m_ScaleValues.Get(),
        destination.m_ScaleCount, mask.m_ScaleValues.Get(), sources, weights, count, defaultWeight,
        [](const float4& product, const float4& v, float w) VELARIN_LAMBDA_INLINE
        { return AccumulateScale(product, v, w); },
        [](const float4& product) VELARIN_LAMBDA_INLINE { return product; });

    // Integers are not averaged; the source with the largest weight supplies them all. The
    // comparison is strict, so weights 0.4, 0.4, 0.2 choose the first source. The defaults do not
    // compete, however large their share, and without sources the destination's ints stay as they
    // are.
    if (count != 0)
    {
        uint32_t heaviest = 0;
        for (uint32_t n = 1; n < count; ++n)
            if (weights[n] > weights[heaviest])
                heaviest = n;
        const int32_t* from = sources[heaviest]->m_IntValues.Get();
        StoreSelected(destination.m_IntValues.Get(), mask.m_IntValues.Get(), destination.m_IntCount,
                      from != destination.m_IntValues.Get(),
                      [&](uint32_t first, uint32_t n, int32_t* chunk) VELARIN_LAMBDA_INLINE
                      {
                          for (uint32_t j = 0; j < n; ++j)
                              chunk[j] = from[first + j];
                      });
    }
}

namespace
{
// One kind's layer step: base is the default where nothing was written yet, else the destination; the
// blend runs over every slot of a chunk and is stored where the mask selects it, clearing the unwritten
// byte there.
template <class T, class Blend>
inline void LayerSlot(const T* neutral, const T* from, const uint8_t* selected, T* to, uint8_t* fresh, uint32_t i,
                      Blend& blend)
{
    if (selected[i] != 1)
        return;
    // The first layer to reach a slot blends from the default, not from whatever the destination
    // happened to hold. Clearing the byte afterwards makes the next layer blend from this result,
    // so base must be read before that.
    const T base = fresh[i] == 1 ? neutral[i] : to[i];
    to[i] = blend(base, from[i]);
    fresh[i] = 0;
}

// to[i] = blend(base[i], from[i]) over n slots (base may be to); a blend with a four-slot form takes them four
// at a time.
template <class T, class Blend>
VELARIN_INLINE void BlendStraight(const T* base, const T* from, T* to, uint32_t n, const Blend& blend)
{
    uint32_t i = 0;
    // Chosen at compile time by whether the blend offers a Four member. For 10 slots it runs twice
    // and the plain loop does the last 2. As base may be the destination, Four has to load its
    // inputs before it stores.
    if constexpr (requires { blend.Four(base, from, to); })
        for (; i + 4 <= n; i += 4)
            blend.Four(base + i, from + i, to + i);
    for (; i < n; ++i)
        to[i] = blend(base[i], from[i]);
}

// The restrict qualifiers promise that no array written here overlaps another argument: the
// destination must not also be the source or the defaults, and the unwritten bytes must not be the
// selection mask.
template <class T, class Blend>
void LayerKind(const T* __restrict neutral, const T* __restrict from, const uint8_t* __restrict selected,
               T* __restrict to, uint8_t* __restrict fresh, uint32_t count, Blend blend)
{
    // Masks are mostly whole: when every slot is selected and all were written before (or none was), the
    // kind blends in one straight loop; otherwise a block of slots like that blends straight, in a loop of
    // constant length that vectorises, and other blocks go slot by slot.
    if (AllBytesEqual(selected, count, 1))
    {
        // An empty kind ends here too, since the byte test holds for zero bytes and the blend loop
        // then does nothing.
        if (AllBytesEqual(fresh, count, 0))
        {
            BlendStraight(to, from, to, count, blend);
            return;
        }
        if (AllBytesEqual(fresh, count, 1))
        {
            BlendStraight(neutral, from, to, count, blend);
            std::memset(fresh, 0, count);
            return;
        }
    }
    constexpr uint32_t kBlock = 16;
    uint32_t first = 0;
    for (; first + kBlock <= count; first += kBlock)
    {
        // With 40 slots the blocks start at 0 and 16, and the last 8 slots go one by one. A block
        // qualifies if it is fully selected and its unwritten bytes are all alike, since then one
        // base array serves all of it.
        const bool whole = AllBytesAre<kBlock>(selected + first, 1);
        if (whole && AllBytesAre<kBlock>(fresh + first, 0))
        {
            BlendStraight(to + first, from + first, to + first, kBlock, blend);
        }
        else if (whole && AllBytesAre<kBlock>(fresh + first, 1))
        {
            BlendStraight(neutral + first, from + first, to + first, kBlock, blend);
            std::memset(fresh + first, 0, kBlock);
        }
        else
        {
            for (uint32_t j = 0; j < kBlock; ++j)
                LayerSlot(neutral, from, selected, to, fresh, first + j, blend);
        }
    }
    for (; first < count; ++first)
        LayerSlot(neutral, from, selected, to, fresh, first, blend);
}
} // namespace

// Puts one layer over the result of the layers before it. Calls for successive layers share the
// destination and the unwritten mask, and their order decides the outcome. The mask should be all
// 1 before the first layer; the bytes still 1 afterwards mark slots no layer has written.
void LayerValueArray(const ValueArray& defaults, const ValueArray& source, const ValueMask& mask, float weight,
                     bool additive, ValueArray& destination, ValueMask& unwritten)
{
    const float w = weight;
    // At a weight of 1 or more an overriding layer replaces the slot, so a plain copy avoids the
    // powers and normalisation. An additive layer never takes this path, as it still needs the
    // base under it.
    const bool full = !additive && !(weight < 1.0f);
    const auto copy = [](const auto&, const auto& s) VELARIN_LAMBDA_INLINE { return s; };

    // The blend is a generic parameter, so each mode gets its own LayerKind loop and no slot has
    // to test the mode.
    const auto floats = [&](auto blend)
    {
        LayerKind(defaults.m_FloatValues.Get(), source.m_FloatValues.Get(), mask.m_FloatValues.Get(),
                  destination.m_FloatValues.Get(), unwritten.m_FloatValues.Get(), destination.m_FloatCount, blend);
    };
    const auto positions = [&](auto blend)
    {
        LayerKind(defaults.m_PositionValues.Get(), source.m_PositionValues.Get(), mask.m_PositionValues.Get(),
                  destination.m_PositionValues.Get(), unwritten.m_PositionValues.Get(), destination.m_PositionCount,
                  blend);
    };
    const auto rotations = [&](auto blend)
    {
        LayerKind(defaults.m_QuaternionValues.Get(), source.m_QuaternionValues.Get(), mask.m_QuaternionValues.Get(),
                  destination.m_QuaternionValues.Get(), unwritten.m_QuaternionValues.Get(),
                  destination.m_QuaternionCount, blend);
    };
    const auto scales = [&](auto blend)
    {
        LayerKind(defaults.m_ScaleValues.Get(), source.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
                  destination.m_ScaleValues.Get(), unwritten.m_ScaleValues.Get(), destination.m_ScaleCount, blend);
    };

    if (full)
    {
        floats(copy);
        positions(copy);
        rotations(copy);
        scales(copy);
    }
    else if (additive)
    {
        // In additive mode the source holds a difference, not a value: base 2 with difference 0.5
        // at weight 0.5 gives 2.25.
        floats([w](float base, float s) VELARIN_LAMBDA_INLINE { return base + w * s; });
        positions([w](const float4& base, const float4& s) VELARIN_LAMBDA_INLINE { return base + s * w; });
        rotations(math::lanes::QuatAddWeighted{w});
        // The additive difference of a scale is a ratio: base 2 with ratio 4 at weight 0.5 gives 2
        // times 2, so 4. The sign follows the product, so a negative ratio mirrors the base.
        scales([w](const float4& base, const float4& s) VELARIN_LAMBDA_INLINE
               { return math::CopySign(math::Abs(base) * math::PowAbs(s, w), base * s); });
    }
    else
    {
        floats([w](float base, float s) VELARIN_LAMBDA_INLINE { return base + w * (s - base); });
        positions([w](const float4& base, const float4& s) VELARIN_LAMBDA_INLINE { return base + (s - base) * w; });
        rotations(
            [w](const float4& base, const float4& s) VELARIN_LAMBDA_INLINE
            {
                // The source is flipped into the base's hemisphere first, so the straight
                // interpolation below takes the shorter way round; normalising then restores unit
                // length.
                const float k = std::signbit(math::Dot4(base, s)) ? -1.0f : 1.0f;
                return math::Normalize(base + (s * k - base) * w);
            });
        // Magnitudes blend as powers, so base 1 and source 4 at weight 0.5 meet at 2 and not at
        // 2.5. A sign has no midpoint and switches as a whole: above 0.5 the source's sign is
        // taken, at 0.5 or below the base's.
        const bool sourceSign = w > 0.5f;
        scales([w, sourceSign](const float4& base, const float4& s) VELARIN_LAMBDA_INLINE
               { return math::CopySign(math::PowAbs(base, 1.0f - w) * math::PowAbs(s, w), sourceSign ? s : base); });
    }

    // Integers switch over instead of blending, in additive mode as well. A slot that keeps its
    // base still counts as written: at weight 0.3 a new slot receives the default and its
    // unwritten byte is cleared.
    const bool takeSource = weight > 0.5f;
    LayerKind(defaults.m_IntValues.Get(), source.m_IntValues.Get(), mask.m_IntValues.Get(),
              destination.m_IntValues.Get(), unwritten.m_IntValues.Get(), destination.m_IntCount,
              [takeSource](int32_t base, int32_t s) VELARIN_LAMBDA_INLINE { return takeSource ? s : base; });
}

// Turns the selected values into differences from start, in the form additive layering expects: a
// float of 5 with start 3 becomes 2, and a scale of 3 with start 2 becomes the ratio 1.5. The
// result replaces the destination, so a second call would subtract start again. Ints are left
// alone.
void RelativeToValueArray(const ValueArray& start, ValueArray& destination, const ValueMask& mask)
{
    // Each kind's arrays resolved once: a store into the values cannot move them.
    const auto kind = [](const auto& from, const auto& to, const uint8_t* selected, uint32_t count, auto relative)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (selected[i] == 1)
                to[i] = relative(from[i], to[i]);
    };
    kind(start.m_FloatValues.Get(), destination.m_FloatValues.Get(), mask.m_FloatValues.Get(), destination.m_FloatCount,
         [](float s, float d) VELARIN_LAMBDA_INLINE { return d - s; });
    kind(start.m_PositionValues.Get(), destination.m_PositionValues.Get(), mask.m_PositionValues.Get(),
         destination.m_PositionCount, [](const float4& s, const float4& d) VELARIN_LAMBDA_INLINE { return d - s; });
    math::lanes::RelativeSelected(start.m_QuaternionValues.Get(), destination.m_QuaternionValues.Get(),
                                  mask.m_QuaternionValues.Get(), destination.m_QuaternionCount);
    kind(start.m_ScaleValues.Get(), destination.m_ScaleValues.Get(), mask.m_ScaleValues.Get(), destination.m_ScaleCount,
         [](const float4& s, const float4& d) VELARIN_LAMBDA_INLINE { return d * math::Reciprocal(s); });
}

// Adds c times the difference between a and b to the selected slots: a float of 10 with a = 4, b =
// 1 and c = 2 becomes 16. Ints and bools are not changed. a, b and the mask must have at least the
// destination's slot counts.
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
        // For unit quaternions the conjugate is the inverse, so this is the turn that leads from b
        // to a, expressed in b's frame. That is why it is applied on the right of the
        // destination's rotation below.
        const float4 difference = math::QuatMul(math::QuatConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
        destination.m_QuaternionValues[i] =
            math::Normalize(math::QuatMul(destination.m_QuaternionValues[i], math::QuatWeight(difference, c)));
    }
    for (uint32_t i = 0; i < destination.m_ScaleCount; ++i)
    {
        if (mask.m_ScaleValues[i] != 1)
            continue;
        // The difference of two scales is their ratio, and c becomes its exponent: a = 9, b = 1
        // and c = 0.5 give a factor of 3, so a destination of 2 becomes 6. The sign is handled
        // apart, since the power sees just the magnitude.
        const float4 r = a.m_ScaleValues[i] * math::Reciprocal(b.m_ScaleValues[i]);
        const float4 magnitude = math::Abs(destination.m_ScaleValues[i]) * math::PowAbs(r, c);
        destination.m_ScaleValues[i] = math::CopySign(magnitude, destination.m_ScaleValues[i] * r);
    }
}
} // namespace velarin
