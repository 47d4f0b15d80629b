// Packed bit vectors in their three forms (the bit stream, bit sizes, quantisation and the decoders'
// refusals of inconsistent data), their stored layout, and compressed rotation curves.

#include "Runtime/Core/Math/CompressedAnimationCurve.h"
#include "Runtime/Core/Math/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MeshTestSupport.h"

// Each row packs, compares width and bytes with hand-worked data, then unpacks, so a mistake
// shared by packer and unpacker would still show against the fixed bytes.
TEST(PackedUIntArray, ValuesGoLeastSignificantBitFirstWithTheBitsOfTheLargest)
{
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
        std::vector<uint8_t> data;
    };
    // Item i starts at bit i x width, with its low bit first. For {5, 1, 7} at 3 bits that is 5 +
    // (1 << 3) + (7 << 6) = 461 = 0x1CD, stored low byte first as CD 01. An empty or all-zero
    // array takes 0 bits and no bytes, so the item count alone has to bring the zeros back.
    const Case cases[] = {
        {{}, 0, {}},
        {{0, 0, 0}, 0, {}},
        {{1, 2, 3}, 2, {0x39}},                              // 01 10 11 from bit 0 up
        {{5, 1, 7}, 3, {0xCD, 0x01}},                        // 101 001 111: 9 bits in 2 bytes, top bits 0
        {{0xFFFF, 1}, 16, {0xFF, 0xFF, 0x01, 0x00}},         //
        {{0xFFFFFFFFu}, 32, {0xFF, 0xFF, 0xFF, 0xFF}},       //
        {{4, 0, 0, 0, 0, 0, 0, 0, 0}, 3, {4, 0, 0, 0}},      // 27 bits
        {{0x80000000u, 3}, 32, {0, 0, 0, 0x80, 3, 0, 0, 0}}, //
    };
    for (const Case& c : cases)
    {
        PackedUIntArray packed;
        packed.PackInts(c.values.data(), c.values.size());
        EXPECT_EQ(packed.m_NumItems, c.values.size());
        EXPECT_EQ(packed.m_BitSize, c.bits);
        EXPECT_EQ(std::vector<uint8_t>(packed.m_Data.begin(), packed.m_Data.end()), c.data);
        std::vector<uint32_t> back(c.values.size());
        // Unpacking nothing counts as success: the empty row passes a zero-length buffer and still
        // expects true.
        EXPECT_TRUE(packed.UnpackInts(back.data()));
        EXPECT_EQ(back, c.values);
    }
    // The width is the position of the highest set bit, so it steps up at powers of two: 4 is 100
    // in binary and needs 3 bits. Zero needs none.
    EXPECT_EQ(BitsForValue(0), 0);
    EXPECT_EQ(BitsForValue(1), 1);
    EXPECT_EQ(BitsForValue(4), 3);
    EXPECT_EQ(BitsForValue(65535), 16);
    EXPECT_EQ(BitsForValue(0xFFFFFFFFu), 32);

    // The 16-bit overloads share the format. The largest value, 65535, sets 16 bits for all three
    // items, including the 0.
    const uint16_t shorts[3] = {300, 0, 65535};
    PackedUIntArray packed;
    packed.PackInts(shorts, 3);
    uint16_t back[3];
    EXPECT_TRUE(packed.UnpackInts(back));
    EXPECT_EQ(back[0], 300);
    EXPECT_EQ(back[2], 65535);
}

// Fixes the quantiser from both ends: the stored integers are read through a PackedUIntArray laid
// over the same bytes, and the decoded floats are checked against those integers.
TEST(PackedFloatArray, QuantisesOverTheRangeAndDecodesWithinOneStep)
{
    // Level-2 positions spanning 0 to 10: q = trunc(p / 10 x 65535), decoded as q x 10 / 65535.
    const float positions[6] = {0.0f, 10.0f, 2.5f, 7.3f, 9.99f, 0.001f};
    PackedFloatArray packed;
    // Two vertices of 3 floats, 12 bytes apart, at 16 bits without range adjustment. Every float
    // is an item of its own, so there are 6 items and 6 x 16 / 8 = 12 bytes.
    packed.PackFloats(positions, 3, 12, 2, 16, false);
    EXPECT_EQ(packed.m_NumItems, 6u);
    EXPECT_EQ(packed.m_Start, 0.0f);
    EXPECT_EQ(packed.m_Range, 10.0f);
    EXPECT_EQ(packed.m_BitSize, 16);
    EXPECT_EQ(packed.m_Data.size(), 12u);
    // Only count, width and bytes are needed to read the integers; start and range matter just for
    // turning them back into floats.
    PackedUIntArray raw;
    raw.m_NumItems = 6;
    raw.m_BitSize = 16;
    raw.m_Data = packed.m_Data;
    uint32_t q[6];
    ASSERT_TRUE(raw.UnpackInts(q));
    float back[6];
    // The last two arguments are the first item and the number of groups to read, where -1 takes
    // all that remain.
    ASSERT_TRUE(packed.UnpackFloats(back, 3, 12, 0, -1));
    for (int i = 0; i < 6; ++i)
    {
        // Truncation makes this equality sensitive to rounding, so the expected value multiplies
        // by the reciprocal of the range, then by 65535, in that order. For 2.5 it is 0.25 x 65535
        // = 16383.75, stored as 16383 and decoded as about 2.4999.
        EXPECT_EQ(q[i], static_cast<uint32_t>(positions[i] * (1.0f / 10.0f) * 65535.0f)) << i;
        EXPECT_NEAR(back[i], positions[i], 10.0f / 65535.0f) << i;
        EXPECT_FLOAT_EQ(back[i], static_cast<float>(q[i]) * 10.0f / 65535.0f) << i;
    }
    // Items from a value index on, with a stride of their own.
    float tail[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    // One float per group, 8 bytes between groups, starting at item 4, two groups. The start
    // counts single floats, not vertices. Writes land in tail[0] and tail[2], and the -1 in
    // tail[1] proves the gap is left alone.
    ASSERT_TRUE(packed.UnpackFloats(tail, 1, 8, 4, 2));
    EXPECT_EQ(tail[0], back[4]);
    EXPECT_EQ(tail[1], -1.0f);
    EXPECT_EQ(tail[2], back[5]);
}

// With adjustment on, the width changes by the log2 of the range, which keeps the step size about
// the same whatever the span. The result is held within 0 to 32.
TEST(PackedFloatArray, BitSizesAdjustByTheRangeAndEqualValuesDecodeToTheStart)
{
    struct Case
    {
        std::vector<float> values;
        int bits;
        bool adjust;
        int expectedBits;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked rows: range 4 has log2 2, so 16 becomes 18; range 0.25 has log2 -2, so 8 becomes 6;
    // range 1e-6 has log2 near -20, which would go negative and stops at 0. A requested 40 is cut
    // to 32 even without adjustment.
    const Case cases[] = {
        {{0.0f, 1.0f}, 16, true, 16},       // range 1: log2 0
        {{-2.0f, 2.0f}, 16, true, 18},      // range 4
        {{0.0f, 0.25f}, 8, true, 6},        // range below 1 lowers the count
        {{0.0f, 1e-6f}, 8, true, 0},        // below 2^-8: held at 0 bits
        {{3.0f, 3.0f, 3.0f}, 16, true, 16}, // range 0 adjusts nothing
        {{0.0f, 1e20f}, 20, true, 32},      // held at 32
        {{1.0f, 2.0f}, 40, false, 32},      {{nan, 1.0f, 2.0f}, 8, false, 8},
    };
    for (const Case& c : cases)
    {
        PackedFloatArray packed;
        packed.PackFloats(c.values.data(), 1, 4, c.values.size(), c.bits, c.adjust);
        EXPECT_EQ(packed.m_BitSize, c.expectedBits) << c.values.size() << " values, " << c.bits;
        // Bits are rounded up to whole bytes: two values at 18 bits are 36 bits, so 5 bytes, and a
        // 0-bit array has no bytes.
        EXPECT_EQ(packed.m_Data.size(), (c.values.size() * c.expectedBits + 7) / 8);
        std::vector<float> back(c.values.size());
        EXPECT_TRUE(packed.UnpackFloats(back.data(), 1, 4, 0, -1));
        // At 0 bits the largest code is 2^0 - 1 = 0, and dividing by it would turn every value
        // into NaN. The row with a NaN input also has to decode to numbers, so its start and range
        // must come from the other values.
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_FALSE(std::isnan(back[i])) << i;
    }

    // All equal: range 0, every value stored as 0, decoded as the start.
    const float same[4] = {2.5f, 2.5f, 2.5f, 2.5f};
    PackedFloatArray packed;
    packed.PackFloats(same, 2, 8, 2, 8, false);
    EXPECT_EQ(packed.m_Range, 0.0f);
    EXPECT_EQ(packed.m_Start, 2.5f);
    for (uint8_t byte : packed.m_Data)
        EXPECT_EQ(byte, 0);
    float back[4];
    ASSERT_TRUE(packed.UnpackFloats(back, 2, 8, 0, -1));
    for (float v : back)
        EXPECT_EQ(v, 2.5f);

    // A NaN ratio stores 0.
    const float withNan[3] = {1.0f, nan, 5.0f};
    // The NaN sits in the middle and must not upset the range, which stays 1 to 5: 1 gives 0, 5
    // gives the top code 255, and the NaN itself gives 0.
    packed.PackFloats(withNan, 1, 4, 3, 8, false);
    PackedUIntArray raw;
    raw.m_NumItems = 3;
    raw.m_BitSize = 8;
    raw.m_Data = packed.m_Data;
    uint32_t q[3];
    ASSERT_TRUE(raw.UnpackInts(q));
    EXPECT_EQ(q[0], 0u);
    EXPECT_EQ(q[1], 0u);
    EXPECT_EQ(q[2], 255u);
}

// Each quaternion takes 32 bits: 3 head bits and three components, the fourth being recovered from
// unit length. The inputs therefore have to be normalised.
TEST(PackedRotationArray, LeavesOutTheLargestComponentFirstOnTiesAndRebuildsIt)
{
    const float h = std::sqrt(0.5f);
    const Quaternionf cases[] = {
        Quaternionf(h, 0.0f, 0.0f, h),       // |x| = |w|: x is the largest
        Quaternionf(-h, 0.0f, 0.0f, -h),     // negative largest: sign bit
        Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), //
        Quaternionf(0.1f, -0.7f, 0.1f, 0.7f),
        Quaternionf(0.5f, 0.5f, -0.5f, 0.5f),
        Quaternionf(0.18f, 0.36f, -0.9f, 0.162f),
    };
    for (const Quaternionf& q : cases)
    {
        PackedRotationArray packed;
        packed.PackQuats(&q, 1);
        ASSERT_EQ(packed.m_Data.size(), 4u);
        Quaternionf back;
        ASSERT_TRUE(packed.UnpackQuats(&back));
        // Compared component by component, not as rotations: q and -q turn the same way, but the
        // decoder has to return the sign that was packed. The tolerance covers the coarsest step,
        // 2 / 511 or about 0.0039 for the 9-bit component, and the error it carries into the
        // rebuilt one.
        EXPECT_NEAR(back.x, q.x, 8e-3f);
        EXPECT_NEAR(back.y, q.y, 8e-3f);
        EXPECT_NEAR(back.z, q.z, 8e-3f);
        EXPECT_NEAR(back.w, q.w, 8e-3f);
    }
    // The tie: index 0 in the 3 head bits, then y (9 bits, the one after x), z and w (10 bits each).
    PackedRotationArray tie;
    tie.PackQuats(&cases[0], 1);
    EXPECT_EQ(tie.m_Data[0] & 7, 0);
    PackedRotationArray negative;
    negative.PackQuats(&cases[1], 1);
    // The low two head bits hold the index of the dropped component and the third its sign, so a
    // negative x gives 0 + 4.
    EXPECT_EQ(negative.m_Data[0] & 7, 4);
    uint32_t word;
    std::memcpy(&word, tie.m_Data.data(), 4);
    // Components map from -1..1 onto the full code range before truncation, so 0 falls at 255.5
    // and is stored as 255. It therefore decodes slightly below zero, not exactly to it.
    EXPECT_EQ((word >> 3) & 0x1FF, 255u);                                                // y = 0: trunc(0.5 x 511)
    EXPECT_EQ((word >> 12) & 0x3FF, 511u);                                               // z = 0: trunc(0.5 x 1023)
    EXPECT_EQ((word >> 22) & 0x3FF, static_cast<uint32_t>((h + 1.0f) * 0.5f * 1023.0f)); // w
}

// The fields are set by hand because the packers would not produce such combinations. The decoders
// must compare count, width and requested items with the bytes present before reading.
TEST(PackedBitVectors, DecodersRefuseDataThatLacksItsBits)
{
    float floats[8];
    PackedFloatArray f;
    f.m_NumItems = 4;
    // 4 x 33 bits would fit easily in the 32 bytes given, so the refusal here comes from the width
    // being above 32.
    f.m_BitSize = 33;
    f.m_Data.assign(32, 0);
    EXPECT_FALSE(f.UnpackFloats(floats, 1, 4, 0, -1));
    f.m_BitSize = 9;
    f.m_Data.assign(4, 0); // 36 bits need 5 bytes
    EXPECT_FALSE(f.UnpackFloats(floats, 1, 4, 0, -1));
    f.m_Data.assign(5, 0);
    EXPECT_TRUE(f.UnpackFloats(floats, 1, 4, 0, -1));
    // Three items from index 2 would end at 5 of 4. The next call starts beyond the end, which is
    // refused even when it asks only for whatever remains.
    EXPECT_FALSE(f.UnpackFloats(floats, 1, 4, 2, 3)); // past the last item
    EXPECT_FALSE(f.UnpackFloats(floats, 1, 4, 5, -1));
    EXPECT_TRUE(f.UnpackFloats(floats, 2, 8, 2, -1));

    uint32_t ints[4];
    PackedUIntArray u;
    u.m_NumItems = 4;
    u.m_BitSize = 8;
    u.m_Data.assign(3, 0);
    EXPECT_FALSE(u.UnpackInts(ints));
    // The count would need about 16 GiB of data, and the output holds four integers, so the
    // refusal has to come before anything is written.
    u.m_NumItems = 0xFFFFFFFFu;
    u.m_BitSize = 32;
    EXPECT_FALSE(u.UnpackInts(ints));

    Quaternionf quats[2];
    PackedRotationArray r;
    r.m_NumItems = 2;
    // Two rotations need 4 bytes each; 7 leaves the second one incomplete.
    r.m_Data.assign(7, 0);
    EXPECT_FALSE(r.UnpackQuats(quats));
}

// The size pins the stored layout and the read-back pins the field order: range is 2 and start is
// 1, so swapping them would show.
TEST(PackedBitVectors, StoreTheirFieldsWithAlignment)
{
    PackedFloatArray f;
    const float values[3] = {1.0f, 2.0f, 3.0f};
    f.PackFloats(values, 1, 4, 3, 5, false); // 15 bits: 2 bytes
    SerializationBuffer bytes = WriteValueBytes(f);
    // count, range, start, data count + 2 bytes + 2 pad, bit size + 3 pad
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 4 + 4 + 4);
    PackedFloatArray back;
    ReadValueBytes(back, bytes);
    EXPECT_EQ(back.m_NumItems, 3u);
    EXPECT_EQ(back.m_Range, 2.0f);
    EXPECT_EQ(back.m_Start, 1.0f);
    EXPECT_EQ(back.m_BitSize, 5);
    EXPECT_EQ(back.m_Data, f.m_Data);

    PackedRotationArray r;
    SerializationBuffer empty = WriteValueBytes(r);
    // A rotation array has a fixed width and range, so an item count and a data count, 4 bytes
    // each, are all it stores.
    EXPECT_EQ(empty.size(), 8u);
}

namespace
{
KeyframeTpl<Quaternionf> Key(float time, const Quaternionf& value, const Quaternionf& in, const Quaternionf& out)
{
    return KeyframeTpl<Quaternionf>(time, value, in, out);
}

AnimationCurveQuaternion CurveOf(std::initializer_list<KeyframeTpl<Quaternionf>> keys)
{
    AnimationCurveQuaternion curve;
    for (const KeyframeTpl<Quaternionf>& key : keys)
        curve.AddKey(key);
    return curve;
}
} // namespace

// Times are stored as differences between consecutive truncated hundredths. Since the stored steps
// are unsigned, a curve starting before zero is measured from its first key instead.
TEST(CompressedAnimationCurve, KeyTimesAreTruncatedHundredthsFromTheEarlierOfZeroAndTheFirstKey)
{
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternionf zero(0.0f, 0.0f, 0.0f, 0.0f);
    struct Case
    {
        std::vector<float> times;
        std::vector<uint32_t> steps;
        std::vector<float> back;
    };
    // In the first row 1.5 and 1.9 hundredths both truncate to 1, so the keys meet at 0.01 but
    // neither is dropped. In the second the origin is -0.5, which is not stored, so the whole
    // curve comes back 0.5 later. In the third the origin stays 0 and the first step of 50 keeps
    // the late start.
    const Case cases[] = {
        {{0.015f, 0.019f}, {1, 0}, {0.01f, 0.01f}},
        {{-0.5f, 0.0f, 1.0f}, {0, 50, 100}, {0.0f, 0.5f, 1.5f}},
        {{0.5f, 1.0f, 1.25f}, {50, 50, 25}, {0.5f, 1.0f, 1.25f}},
    };
    for (const Case& c : cases)
    {
        AnimationCurveQuaternion curve;
        for (float t : c.times)
            curve.AddKey(Key(t, identity, zero, zero));
        CompressedAnimationCurve compressed;
        PackRotationCurve(compressed, "Root/Hip", curve);
        std::vector<uint32_t> steps(compressed.m_Times.m_NumItems);
        ASSERT_TRUE(compressed.m_Times.UnpackInts(steps.data()));
        EXPECT_EQ(steps, c.steps);

        core::string path;
        AnimationCurveQuaternion back;
        ASSERT_TRUE(UnpackRotationCurve(compressed, path, back));
        EXPECT_EQ(path, "Root/Hip");
        ASSERT_EQ(back.GetKeyCount(), static_cast<int>(c.back.size()));
        for (size_t i = 0; i < c.back.size(); ++i)
            EXPECT_FLOAT_EQ(back.GetKey(static_cast<int>(i)).time, c.back[i]) << i;
    }
}

// The curve also passes through serialization before unpacking, so the slope layout and infinity
// modes must survive being written and read, not just being packed.
TEST(CompressedAnimationCurve, ValuesSlopesAndInfinityModesComeBack)
{
    const float h = std::sqrt(0.5f);
    const Quaternionf a(0.0f, h, 0.0f, h);
    const Quaternionf b(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternionf slopeA(0.1f, -0.2f, 0.3f, 0.0f);
    const Quaternionf slopeB(-0.4f, 0.5f, 0.0f, 0.6f);

    // Equal in- and out-slopes: 4 floats per key; different ones: 8.
    for (bool separate : {false, true})
    {
        AnimationCurveQuaternion curve =
            CurveOf({Key(0.0f, a, slopeA, separate ? slopeB : slopeA), Key(1.0f, b, slopeB, slopeB)});
        curve.SetPreInfinity(AnimationCurveQuaternion::kWrapPingPong);
        curve.SetPostInfinity(AnimationCurveQuaternion::kWrapRepeat);
        CompressedAnimationCurve compressed;
        PackRotationCurve(compressed, "", curve);
        // The slope count is the only sign of which layout was used: two keys give 8 floats when
        // in- and out-slopes match and 16 when they differ.
        EXPECT_EQ(compressed.m_Slopes.m_NumItems, separate ? 16u : 8u);
        EXPECT_EQ(compressed.m_Slopes.m_BitSize, 6);

        SerializationBuffer bytes = WriteValueBytes(compressed);
        CompressedAnimationCurve read;
        ReadValueBytes(read, bytes);
        core::string path = "old";
        AnimationCurveQuaternion back;
        ASSERT_TRUE(UnpackRotationCurve(read, path, back));
        EXPECT_EQ(path, "");
        EXPECT_EQ(back.GetPreInfinity(), AnimationCurveQuaternion::kWrapPingPong);
        EXPECT_EQ(back.GetPostInfinity(), AnimationCurveQuaternion::kWrapRepeat);
        ASSERT_EQ(back.GetKeyCount(), 2);
        const float step = 1.0f / 63.0f + 1e-6f; // slopes span -0.4..0.6 in 6 bits
        EXPECT_NEAR(back.GetKey(0).value.y, h, 4e-3f);
        EXPECT_NEAR(back.GetKey(0).inSlope.z, 0.3f, step);
        // With a shared layout the out-slope has to be filled from the in-slope, whose w is 0;
        // with separate slopes it is 0.6 from slopeB.
        EXPECT_NEAR(back.GetKey(0).outSlope.w, separate ? 0.6f : 0.0f, step);
        EXPECT_NEAR(back.GetKey(1).outSlope.y, 0.5f, step);
    }
}

// Each record is a valid two-key one with a single field spoiled, so each refusal can be traced to
// that field.
TEST(CompressedAnimationCurve, InconsistentRecordsGiveAnEmptyCurve)
{
    AnimationCurveQuaternion curve = CurveOf({KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)),
                                              KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 0, 1))});
    CompressedAnimationCurve good;
    PackRotationCurve(good, "p", curve);
    CompressedAnimationCurve fewerValues = good;
    fewerValues.m_Values.m_NumItems = 1;
    CompressedAnimationCurve oddSlopes = good;
    // Two keys allow 8 or 16 slope floats; 5 fits neither.
    oddSlopes.m_Slopes.m_NumItems = 5;
    CompressedAnimationCurve shortTimes = good;
    // Times 0 and 100 were packed at 7 bits in 2 bytes. Claiming 32 bits makes the same items need
    // 8 bytes.
    shortTimes.m_Times.m_BitSize = 32;
    CompressedAnimationCurve shortValues = good;
    shortValues.m_Values.m_Data.resize(7);
    for (const CompressedAnimationCurve* bad : {&fewerValues, &oddSlopes, &shortTimes, &shortValues})
    {
        core::string path;
        // Starts with two keys, so a count of 0 afterwards proves that a failed unpack clears the
        // output.
        AnimationCurveQuaternion back = curve;
        EXPECT_FALSE(UnpackRotationCurve(*bad, path, back));
        EXPECT_EQ(back.GetKeyCount(), 0);
    }
}

TEST(CompressedAnimationCurve, AnEmptyRecordIsWrittenIn52Bytes)
{
    CompressedAnimationCurve compressed;
    PackRotationCurve(compressed, "", AnimationCurveQuaternion());
    // path 4, times 9 + 3 padding, values 8, slopes 17 + 3 padding, the two infinity modes 8
    EXPECT_EQ(WriteValueBytes(compressed).size(), 52u);
}
