/*
 * Turns floats, unsigned integers and quaternions into a gapless bit stream and back. Packing
 * measures the input where the width depends on it, sizes a zeroed m_Data, then feeds BitWriter.
 * Unpacking first checks that m_Data is long enough, then reads through BitReader. The stream
 * carries no markers between values, so both directions must use the same widths in the same
 * order; changing one side alone garbles all that follows.
 */
#include "Runtime/Core/Math/PackedBitVector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends values least significant bit first to a zero-filled byte block.
class BitWriter
{
  public:
    explicit BitWriter(uint8_t* data) : m_Data(data) {}
    // Splits a value at byte borders. Writing 5 in 3 bits at m_Bit 6 puts its low two bits (01)
    // into bits 6 and 7, shifts the value down to 1 and puts that last bit into bit 0 of the next
    // byte.
    void Write(uint32_t value, int bits)
    {
        while (bits > 0)
        {
            const int shift = static_cast<int>(m_Bit & 7);
            const int take = std::min(8 - shift, bits);
            const uint32_t mask = (1u << take) - 1u;
            // The OR keeps neighbours that share the byte, which is why the block has to start out
            // as zeros.
            m_Data[m_Bit >> 3] |= static_cast<uint8_t>((value & mask) << shift);
            value = take < 32 ? value >> take : 0;
            bits -= take;
            m_Bit += static_cast<size_t>(take);
        }
    }

  private:
    uint8_t* m_Data;
    size_t m_Bit = 0;
};

// Reads values in the writer's order; the caller has checked that the block holds every bit it reads.
class BitReader
{
  public:
    BitReader(const uint8_t* data, size_t firstBit) : m_Data(data), m_Bit(firstBit) {}
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        int done = 0;
        // A width of 0 returns 0 without touching m_Data, which may then be empty.
        while (done < bits)
        {
            const int shift = static_cast<int>(m_Bit & 7);
            const int take = std::min(8 - shift, bits - done);
            const uint32_t part = (static_cast<uint32_t>(m_Data[m_Bit >> 3]) >> shift) & ((1u << take) - 1u);
            value |= part << done;
            done += take;
            m_Bit += static_cast<size_t>(take);
        }
        return value;
    }

  private:
    const uint8_t* m_Data;
    size_t m_Bit;
};

// Rounds up to whole bytes: 3 items of 3 bits are 9 bits, so (9 + 7) / 8 = 2 bytes. The product is
// formed in 64 bits, so a huge 32-bit item count cannot wrap to a small size and pass HoldsBits.
uint64_t ByteCountFor(uint64_t items, int bits)
{
    return (items * static_cast<uint64_t>(bits) + 7) / 8;
}

bool HoldsBits(const core::vector<uint8_t>& data, uint32_t items, uint8_t bits)
{
    // The width limit matters because Read assembles its result in a uint32_t, while a stored
    // m_BitSize can be as large as 255.
    return bits <= 32 && data.size() >= ByteCountFor(items, bits);
}

// 2^bits - 1 for 0..32 bits.
uint32_t MaxValueOfBits(int bits)
{
    // Shifting a 32-bit value by 32 is undefined, so the full width has its own case.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// trunc(ratio x (2^bits - 1)) with the ratio clamped to [0, 1] and NaN taken as 0, in float as the
// packing has always computed it; a product rounded up past the largest value stores the largest value.
uint32_t QuantizeRatio(float ratio, int bits)
{
    // Written as a negation because NaN fails every comparison and so lands here too.
    if (!(ratio > 0.0f))
        return 0;
    if (ratio > 1.0f)
        ratio = 1.0f;
    const uint32_t maxValue = MaxValueOfBits(bits);
    const float scaled = ratio * static_cast<float>(maxValue);
    // Above 24 bits maxValue may have no exact float: at 32 bits it rounds up to 4294967296, which
    // no longer fits a uint32_t and would make the cast below undefined. Double holds both sides
    // exactly.
    if (static_cast<double>(scaled) >= static_cast<double>(maxValue))
        return maxValue;
    return static_cast<uint32_t>(scaled);
}

// Two passes: the first finds the width, the second writes. The values 3, 9, 4 need 4 bits each,
// 12 bits in all, so 2 bytes. With count 0 the width is 0 and m_Data ends up empty.
template <class T> void PackIntValues(PackedUIntArray& array, const T* values, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    const int bits = BitsForValue(largest);
    array.m_NumItems = static_cast<uint32_t>(count);
    array.m_BitSize = static_cast<uint8_t>(bits);
    array.m_Data.assign(ByteCountFor(count, bits), 0);
    BitWriter writer(array.m_Data.data());
    for (size_t i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}

template <class T> bool UnpackIntValues(const PackedUIntArray& array, T* out)
{
    if (!array.HasConsistentData())
        return false;
    BitReader reader(array.m_Data.data(), 0);
    // out needs room for m_NumItems values; a uint16_t target keeps the low 16 bits of each.
    for (uint32_t i = 0; i < array.m_NumItems; ++i)
        out[i] = static_cast<T>(reader.Read(array.m_BitSize));
    return true;
}

// Bits of quaternion component k when component largest is left out: 9 for the one after it, else 10.
int RotationComponentBits(int k, int largest)
{
    // The 9-bit slot makes 3 + 9 + 10 + 10 = 32 bits. With w left out (3), the slot wraps round to
    // x: (3 + 1) % 4 = 0.
    return k == (largest + 1) % 4 ? 9 : 10;
}
} // namespace

int BitsForValue(uint32_t value)
{
    return static_cast<int>(std::bit_width(value));
}

// ---- Floats --------------------------------------------------------------------------------------------

void PackedFloatArray::PackFloats(const float* values, int components, size_t itemStride, size_t itemCount, int bits,
                                  bool adjust)
{
    // Clearing first means that null or empty input leaves a valid empty array instead of the old
    // contents.
    Clear();
    if (values == nullptr || components <= 0 || itemCount == 0)
        return;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
    auto valueAt = [&](size_t item, int component)
    {
        float v;
        std::memcpy(&v, bytes + item * itemStride + static_cast<size_t>(component) * sizeof(float), sizeof(float));
        return v;
    };

    float smallest = std::numeric_limits<float>::infinity();
    float largest = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < itemCount; ++i)
        for (int c = 0; c < components; ++c)
        {
            const float v = valueAt(i, c);
            // The running value must stay the first argument: std::min and std::max return it when
            // the comparison with a NaN fails, so NaNs do not disturb the bounds.
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
    if (!(smallest <= largest)) // every value NaN
    {
        smallest = 0.0f;
        largest = 0.0f;
    }
    const float range = largest - smallest;
    // A range of 0 (all values equal) has no logarithm: it adjusts nothing and every value stores 0.
    if (adjust && range > 0.0f && std::isfinite(range))
        bits += static_cast<int>(std::ceil(std::log2(range)));
    // With adjust, 10 bits and a range of 5 give 10 + ceil(2.32) = 13 bits, and a range of 0.1
    // gives 10 - 3 = 7, so the step size stays roughly the same whatever the range.
    bits = std::clamp(bits, 0, 32);

    const size_t total = itemCount * static_cast<size_t>(components);
    m_NumItems = static_cast<uint32_t>(total);
    m_Start = smallest;
    m_Range = range;
    m_BitSize = static_cast<uint8_t>(bits);
    m_Data.assign(ByteCountFor(total, bits), 0);
    // A range of 0 makes this infinite; 0 times infinity is NaN, which QuantizeRatio turns into 0.
    const float scale = 1.0f / range;
    BitWriter writer(m_Data.data());
    for (size_t i = 0; i < itemCount; ++i)
        for (int c = 0; c < components; ++c)
            writer.Write(QuantizeRatio((valueAt(i, c) - smallest) * scale, bits), bits);
}

bool PackedFloatArray::UnpackFloats(float* out, int components, size_t outStride, size_t firstValue,
                                    int itemCount) const
{
    // firstValue counts single floats, not items. It is checked before the unsigned subtraction
    // below, which would otherwise wrap.
    if (!HasConsistentData() || components <= 0 || firstValue > m_NumItems)
        return false;
    // The division drops an incomplete last item: 11 values from index 1 with 3 components leave
    // 10 / 3 = 3 items.
    const size_t available = (m_NumItems - firstValue) / static_cast<size_t>(components);
    const size_t count = itemCount < 0 ? available : static_cast<size_t>(itemCount);
    if (count > available)
        return false;
    const uint32_t maxValue = MaxValueOfBits(m_BitSize);
    const float divisor = static_cast<float>(maxValue);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    BitReader reader(m_Data.data(), firstValue * m_BitSize);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < components; ++c)
        {
            const uint32_t q = reader.Read(m_BitSize);
            // At bit size 0 the divisor is 0, hence the separate case. With start 2, range 4 and 8
            // bits, q = 127 gives 2 + 508 / 255, about 3.992.
            const float v = maxValue == 0 ? m_Start : m_Start + static_cast<float>(q) * m_Range / divisor;
            std::memcpy(bytes + i * outStride + static_cast<size_t>(c) * sizeof(float), &v, sizeof(float));
        }
    return true;
}

bool PackedFloatArray::HasConsistentData() const
{
    return HoldsBits(m_Data, m_NumItems, m_BitSize);
}

void PackedFloatArray::Clear()
{
    // Zero items of zero bits need no bytes, so the cleared array still passes HasConsistentData.
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_Data.clear();
    m_BitSize = 0;
}

// ---- Integers ------------------------------------------------------------------------------------------

void PackedUIntArray::PackInts(const uint16_t* values, size_t count)
{
    // A null pointer counts as no values, and the previous contents are still replaced.
    PackIntValues(*this, values, values != nullptr ? count : 0);
}

void PackedUIntArray::PackInts(const uint32_t* values, size_t count)
{
    PackIntValues(*this, values, values != nullptr ? count : 0);
}

bool PackedUIntArray::UnpackInts(uint16_t* out) const
{
    return UnpackIntValues(*this, out);
}

bool PackedUIntArray::UnpackInts(uint32_t* out) const
{
    return UnpackIntValues(*this, out);
}

bool PackedUIntArray::HasConsistentData() const
{
    return HoldsBits(m_Data, m_NumItems, m_BitSize);
}

void PackedUIntArray::Clear()
{
    m_NumItems = 0;
    m_Data.clear();
    m_BitSize = 0;
}

// ---- Rotations -----------------------------------------------------------------------------------------

void PackedRotationArray::PackQuats(const Quaternionf* values, size_t count)
{
    if (values == nullptr)
        count = 0;
    m_NumItems = static_cast<uint32_t>(count);
    // Each quaternion fills exactly 32 bits, so number n starts at byte 4n.
    m_Data.assign(count * 4, 0);
    BitWriter writer(m_Data.data());
    for (size_t n = 0; n < count; ++n)
    {
        const float q[4] = {values[n].x, values[n].y, values[n].z, values[n].w};
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(q[k]) > std::fabs(q[largest]))
                largest = k;
        // Unpacking gets this component from a square root, which loses the sign, so bit 2 of the
        // head keeps it: a negative w gives 3 | 4 = 7.
        const uint32_t sign = q[largest] < 0.0f ? 4u : 0u;
        writer.Write(static_cast<uint32_t>(largest) | sign, 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = RotationComponentBits(k, largest);
            // Maps -1..1 to 0..1. A component of 0 in 10 bits becomes trunc(511.5) = 511 and
            // unpacks to 511 / 511.5 - 1, about -0.001, so zeros do not come back exactly.
            writer.Write(QuantizeRatio((q[k] + 1.0f) * 0.5f, bits), bits);
        }
    }
}

bool PackedRotationArray::UnpackQuats(Quaternionf* out) const
{
    if (!HasConsistentData())
        return false;
    BitReader reader(m_Data.data(), 0);
    for (uint32_t n = 0; n < m_NumItems; ++n)
    {
        const uint32_t head = reader.Read(3);
        // Two bits give 0 to 3, so whatever the data holds, the index stays inside q.
        const int largest = static_cast<int>(head & 3u);
        float q[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = RotationComponentBits(k, largest);
            q[k] = static_cast<float>(reader.Read(bits)) / (static_cast<float>(MaxValueOfBits(bits)) * 0.5f) - 1.0f;
            // The rebuild relies on x² + y² + z² + w² = 1; input of another length does not come
            // back as it was.
            sum += q[k] * q[k];
        }
        // Quantisation can push the other three just past unit length; the left-out component is then 0
        // rather than the square root of a negative number.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if ((head & 4u) != 0)
            q[largest] = -q[largest];
        out[n] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
    return true;
}

bool PackedRotationArray::HasConsistentData() const
{
    // The 64-bit product keeps a large m_NumItems from wrapping past this check.
    return m_Data.size() >= uint64_t{4} * m_NumItems;
}
