// Vertex data: the layout rule for both stream layouts, resizing that keeps or moves the vertices, format
// widening and refused conversions, the stored form (round trip, rebuilt layouts, damaged records) and the
// vertex transform's fast and generic paths.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/TransformVertex.h"
#include "Runtime/Mesh/VertexData.h"
#include "Tests/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace
{
// Each constant sets the bit at its channel's index, so masks are built with OR. All six together
// give the 0x3F used below.
constexpr uint32_t kPos = 1u << kVertexChannelVertex;
constexpr uint32_t kNormal = 1u << kVertexChannelNormal;
constexpr uint32_t kColor = 1u << kVertexChannelColor;
constexpr uint32_t kUV0 = 1u << kVertexChannelTexCoord0;
constexpr uint32_t kUV1 = 1u << kVertexChannelTexCoord1;
constexpr uint32_t kTangent = 1u << kVertexChannelTangent;

// Each row resizes an empty VertexData and compares the streams and channels with values worked
// out by hand. The static layout interleaves every channel in stream 0. The skinned one keeps
// position, normal and tangent there and puts colour and texture coordinates in stream 1.
TEST(VertexDataLayout, StreamsOffsetsAndStridesFollowTheLayouts)
{
    struct Case
    {
        const char* name;
        uint32_t channels;
        uint32_t count;
        bool skinned;
        // The second stream starts at the first stream's size rounded up to 16. Ten positions of
        // 12 bytes take 120, so stream 1 starts at 128; its own 10 x 12 bytes end at 248, which is
        // the data size, with no rounding at the end.
        uint32_t stride0, stride1, offset1, dataSize;
        uint8_t colorStream, colorOffset, uvOffset;
    };
    // In "skinned all", stream 0 holds 12 + 12 + 16 = 40 bytes per vertex and stream 1 holds 4 + 8
    // + 8 = 20. Three vertices give 120, rounded up to 128, plus 60 = 188.
    const Case cases[] = {
        {"static pos colour uv", kPos | kColor | kUV0, 10, false, 24, 0, 0, 240, 0, 12, 16},
        {"skinned pos colour uv", kPos | kColor | kUV0, 10, true, 12, 12, 128, 248, 1, 0, 4},
        {"skinned all", 0x3F, 3, true, 40, 20, 128, 188, 1, 0, 4},
        {"static all", 0x3F, 1, false, 60, 0, 0, 60, 0, 24, 28},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object per row, so that no vertices or channels carry over from the row before.
        VertexData data;
        data.Resize(c.count, c.channels, c.skinned ? GetSkinnedStreamsLayout() : GetStaticStreamsLayout(),
                    GetDefaultChannelsLayout());
        EXPECT_EQ(data.GetChannelMask(), c.channels);
        EXPECT_EQ(data.GetStream(0).stride, c.stride0);
        EXPECT_EQ(data.GetStream(0).offset, 0u);
        EXPECT_EQ(data.GetStream(1).stride, c.stride1);
        // In the static rows the unused second stream must report zero for both stride and offset.
        EXPECT_EQ(data.GetStream(1).offset, c.offset1);
        EXPECT_EQ(data.GetDataSize(), c.dataSize);
        EXPECT_EQ(data.GetVertexSize(), c.stride0 + c.stride1);
        EXPECT_EQ(data.GetChannel(kVertexChannelColor).stream, c.colorStream);
        EXPECT_EQ(data.GetChannel(kVertexChannelColor).offset, c.colorOffset);
        EXPECT_EQ(data.GetChannel(kVertexChannelTexCoord0).offset, c.uvOffset);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
        EXPECT_EQ(data.GetStream(0).dividerOp, 0);
        EXPECT_EQ(data.GetStream(0).frequency, 0);
        // A channel outside the mask must equal a default-constructed record, with no leftover
        // stream, offset or format.
        for (int ch = 0; ch < kVertexChannelCount; ++ch)
            if ((c.channels & (1u << ch)) == 0)
            {
                EXPECT_EQ(data.GetChannel(ch), ChannelInfo()) << ch;
            }
    }
}

// Writes the vertex index into x on top of the base, so a vertex that lands in the wrong slot
// after a resize shows up as a wrong x.
void FillPositions(VertexData& data, float base)
{
    StrideIterator<Vector3f> p = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        p[v] = Vector3f(base + static_cast<float>(v), 1.0f, 2.0f);
}

// Grows from four to nine vertices under both layouts. With one stream the old vertices can stay
// where they are; with two, a longer stream 0 pushes stream 1 back, and its old contents have to
// move along.
TEST(VertexDataResize, GrowingKeepsVerticesInPlaceOrMovesTheSecondStream)
{
    for (const bool skinned : {false, true})
    {
        SCOPED_TRACE(skinned);
        const VertexStreamsLayout& layout = skinned ? GetSkinnedStreamsLayout() : GetStaticStreamsLayout();
        VertexData data;
        data.Resize(4, kPos | kColor, layout, GetDefaultChannelsLayout());
        FillPositions(data, 10.0f);
        StrideIterator<ColorRGBA32> colors = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        // Red carries the vertex index and alpha a constant, so both the order of the colours and
        // their last byte can be checked after the move.
        for (uint32_t v = 0; v < 4; ++v)
            colors[v] = ColorRGBA32{static_cast<uint8_t>(v), 2, 3, 4};
        // Read before the second Resize, which changes the stream records. Four positions take 4 x
        // 12 = 48 bytes, already a multiple of 16.
        const uint32_t stream1Before = data.GetStream(1).offset;

        data.Resize(9, kPos | kColor, layout, GetDefaultChannelsLayout());
        EXPECT_EQ(data.GetVertexCount(), 9u);
        if (skinned)
        {
            EXPECT_EQ(stream1Before, 48u);
            EXPECT_EQ(data.GetStream(1).offset, 112u); // round-up-16(12 x 9)
        }
        else
        {
            EXPECT_EQ(data.GetStream(1).offset, 0u);
        }
        // The iterators have to be fetched again after the resize, since the earlier ones point at
        // the old layout. The cast to const selects the read-only overload.
        StrideIterator<const Vector3f> p =
            static_cast<const VertexData&>(data).GetChannelIterator<Vector3f>(kVertexChannelVertex);
        StrideIterator<const ColorRGBA32> c =
            static_cast<const VertexData&>(data).GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        // Only the first four vertices are compared; nothing is asserted about the contents of the
        // five new ones.
        for (uint32_t v = 0; v < 4; ++v)
        {
            EXPECT_EQ(p[v].x, 10.0f + static_cast<float>(v));
            EXPECT_EQ(c[v].r, v);
            EXPECT_EQ(c[v].a, 4);
        }
    }
}

// Packs a 16-bit float: 1 sign bit, 5 exponent bits with a bias of 15, and 10 mantissa bits. The
// arguments are not masked, so each must fit its field.
uint16_t HalfBits(int sign, int exponent, int mantissa)
{
    return static_cast<uint16_t>((sign << 15) | (exponent << 10) | mantissa);
}

// Converts halves and bytes by resizing to the same count with a wider channel layout. The halves
// cover normal, subnormal, negative zero, infinite and NaN values.
TEST(VertexDataResize, HalfAndByteStreamsWidenToFloatsExactly)
{
    struct HalfCase
    {
        uint16_t half;
        float expected;
    };
    // For example, exponent 16 with mantissa 0x100 and the sign set is -(1 + 256/1024) x 2^(16 -
    // 15) = -2.5. Exponent 30 with a full mantissa is 65504, the largest finite half.
    const HalfCase halves[] = {
        {HalfBits(0, 15, 0), 1.0f},
        {HalfBits(1, 16, 0x100), -2.5f},
        {HalfBits(0, 30, 0x3FF), 65504.0f},
        {HalfBits(0, 0, 1), std::ldexp(1.0f, -24)},        // smallest subnormal
        {HalfBits(0, 0, 0x3FF), std::ldexp(1023.0f, -24)}, // largest subnormal
        {HalfBits(1, 0, 0), -0.0f},
        {HalfBits(0, 31, 0), std::numeric_limits<float>::infinity()},
    };
    VertexData data;
    const uint32_t count = static_cast<uint32_t>(std::size(halves));
    data.Resize(count, kPos | kNormal | kUV0, GetStaticStreamsLayout(), GetHalfChannelsLayout());
    // The writes below store four halves per normal, so the test stops here if the half layout
    // holds anything else.
    ASSERT_EQ(data.GetChannel(kVertexChannelNormal).format, kChannelFormatFloat16);
    ASSERT_EQ(data.GetChannel(kVertexChannelNormal).dimension, 4);
    StrideIterator<uint16_t> normals = data.GetChannelIterator<uint16_t>(kVertexChannelNormal);
    StrideIterator<uint16_t> uvs = data.GetChannelIterator<uint16_t>(kVertexChannelTexCoord0);
    for (uint32_t v = 0; v < count; ++v)
    {
        uint16_t* n = &normals[v];
        n[0] = n[1] = n[2] = n[3] = halves[v].half;
        uint16_t* uv = &uvs[v];
        uv[0] = halves[v].half;
        // NaN goes into the second coordinate alone, because it needs a different check from the
        // values in the table.
        uv[1] = HalfBits(0, 31, 0x200); // NaN
    }
    // The vertex count and channel mask are unchanged, so the new channel layout alone forces the
    // conversion.
    data.Resize(count, kPos | kNormal | kUV0, GetStaticStreamsLayout(), GetDefaultChannelsLayout());
    StrideIterator<const Vector3f> wideNormals =
        static_cast<const VertexData&>(data).GetChannelIterator<Vector3f>(kVertexChannelNormal);
    StrideIterator<const Vector2f> wideUvs =
        static_cast<const VertexData&>(data).GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
    for (uint32_t v = 0; v < count; ++v)
    {
        SCOPED_TRACE(v);
        // Compares bits instead of values: -0.0f == 0.0f is true, so a lost sign would pass an
        // ordinary float comparison.
        EXPECT_EQ(std::memcmp(&wideNormals[v].x, &halves[v].expected, 4), 0);
        EXPECT_EQ(std::memcmp(&wideNormals[v].z, &halves[v].expected, 4), 0);
        EXPECT_EQ(std::memcmp(&wideUvs[v].x, &halves[v].expected, 4), 0);
        // NaN never equals itself, and its payload bits are not part of the requirement here,
        // hence isnan.
        EXPECT_TRUE(std::isnan(wideUvs[v].y));
    }

    // A compact normal of four bytes becomes three floats; the fourth byte is dropped.
    VertexData compact;
    compact.Resize(1, kPos | kNormal, GetStaticStreamsLayout(), GetCompactChannelsLayout());
    // The address of the first element gives access to all four bytes of the packed normal.
    uint8_t* bytes = &compact.GetChannelIterator<uint8_t>(kVertexChannelNormal)[0];
    bytes[0] = 0;
    bytes[1] = 255;
    bytes[2] = 128;
    bytes[3] = 7;
    compact.Resize(1, kPos | kNormal, GetStaticStreamsLayout(), GetDefaultChannelsLayout());
    const Vector3f n = compact.GetChannelIterator<Vector3f>(kVertexChannelNormal)[0];
    // A byte b maps to b / 255 x 2 - 1, so 0 becomes -1, 255 becomes 1 and 128 becomes about
    // 0.0039. No byte value gives exactly zero.
    EXPECT_EQ(n.x, -1.0f);
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(n.z, 128.0f / 255.0f * 2.0f - 1.0f);
    // The position and the widened normal take 12 bytes each; a fourth float would have made the
    // stride 28.
    EXPECT_EQ(compact.GetStream(0).stride, 24);
}

// Asks for a conversion from floats to halves, which is refused: each affected channel takes the
// new format but reads as zero, while the other channels are copied.
TEST(VertexDataResize, NarrowingIsRefusedPerChannelAndZeroFilled)
{
    VertexData data;
    data.Resize(3, kPos | kNormal | kUV0 | kTangent | kColor, GetStaticStreamsLayout(), GetDefaultChannelsLayout());
    // A non-zero pattern in every byte makes both outcomes visible: refused channels must turn to
    // zero and copied ones must still hold 0x5A.
    std::memset(data.GetDataPtr(), 0x5A, data.GetDataSize());
    CapturedLines lines;
    data.Resize(3, kPos | kNormal | kUV0 | kTangent | kColor, GetStaticStreamsLayout(), GetHalfChannelsLayout());
    // One line per refused channel, not per vertex: three channels with three vertices each would
    // otherwise give nine.
    EXPECT_EQ(lines.Count("Unsupported conversion of vertex formats"), 3); // normal, uv, tangent
    for (int channel : {kVertexChannelNormal, kVertexChannelTexCoord0, kVertexChannelTangent})
    {
        const ChannelInfo& info = data.GetChannel(channel);
        const StreamInfo& stream = data.GetStream(info.stream);
        // Walks the raw bytes through the new stream and channel records. A half takes two bytes,
        // so each vertex has dimension x 2 bytes to check.
        for (uint32_t v = 0; v < 3; ++v)
            for (int b = 0; b < info.dimension * 2; ++b)
                EXPECT_EQ(data.GetDataPtr()[stream.offset + v * stream.stride + info.offset + b], 0)
                    << channel << " " << v;
    }
    // Positions and colours keep their format and their bytes.
    EXPECT_EQ(data.GetChannelIterator<uint8_t>(kVertexChannelColor)[2], 0x5A);
    EXPECT_EQ(data.GetChannelIterator<uint8_t>(kVertexChannelVertex)[1], 0x5A);
}

// ---- Stored form -------------------------------------------------------------------------------------

VertexData& MakeStoredSample(VertexData& data)
{
    // Five vertices in two streams: 60 bytes of positions rounded up to 64, then 5 x 20 bytes, 164
    // in all.
    data.Resize(5, kPos | kColor | kUV0 | kUV1, GetSkinnedStreamsLayout(), GetDefaultChannelsLayout());
    // 13 is odd, so the pattern repeats only after 256 bytes. All 164 bytes differ, and a shifted
    // or swapped range cannot compare equal.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = static_cast<uint8_t>(i * 13 + 1);
    return data;
}

// Byte offsets in the stored form: 8 bytes of counts, the channel array (count + 6 x 4), the stream array
// (count + 4 x 12), then the data size and the bytes.
constexpr size_t kStoredCountOffset = 4;
constexpr size_t kStoredChannelsOffset = 8;
// Each array starts with a 4-byte count: 8 + 4 + 24 = 36 for the streams, and 36 + 4 + 48 = 88 for
// the data size.
constexpr size_t kStoredStreamsOffset = 36;
constexpr size_t kStoredDataSizeOffset = 88;

// Overwrites four bytes in the host's byte order. There is no bounds check, so the offset must
// leave room for all four.
void PutU32(SerializationBuffer& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

TEST(VertexDataStoredForm, RoundTripsByteExact)
{
    VertexData data;
    MakeStoredSample(data);
    SerializationBuffer bytes = WriteValueBytes(data);
    // The data bytes are padded to a multiple of four. For the sample this is 88 + 4 + 164 = 256.
    ASSERT_EQ(bytes.size(), kStoredDataSizeOffset + 4 + ((data.GetDataSize() + 3) & ~3u));
    uint32_t storedSize = 0;
    std::memcpy(&storedSize, bytes.data() + kStoredDataSizeOffset, 4);
    EXPECT_EQ(storedSize, data.GetDataSize());

    VertexData read;
    ReadValueBytes(read, bytes);
    EXPECT_EQ(read.GetChannelMask(), data.GetChannelMask());
    EXPECT_EQ(read.GetVertexCount(), 5u);
    for (int c = 0; c < kVertexChannelCount; ++c)
        EXPECT_EQ(read.GetChannel(c), data.GetChannel(c)) << c;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        EXPECT_EQ(read.GetStream(s), data.GetStream(s)) << s;
    ASSERT_EQ(read.GetDataSize(), data.GetDataSize());
    EXPECT_EQ(std::memcmp(read.GetDataPtr(), data.GetDataPtr(), data.GetDataSize()), 0);
    // Writing the copy again also covers stored fields that have no accessor compared above.
    EXPECT_EQ(WriteValueBytes(read), bytes);
}

// A record whose stream masks are all zero carries no usable layout. The reader then lays out the
// channels named in the record's channel mask by itself.
TEST(VertexDataStoredForm, StreamsWithoutMasksAreRebuiltFromTheCurrentChannels)
{
    VertexData data;
    data.Resize(4, kPos | kNormal | kUV0, GetStaticStreamsLayout(), GetDefaultChannelsLayout());
    SerializationBuffer bytes = WriteValueBytes(data);
    // The mask is the first field of each 12-byte stream record, and the extra 4 skips the array's
    // count.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        PutU32(bytes, kStoredStreamsOffset + 4 + 12 * static_cast<size_t>(s), 0);
    // The channel records are garbage; with no stream masks they are not used.
    for (size_t i = 0; i < 24; ++i)
        bytes[kStoredChannelsOffset + 4 + i] = 0xEE;
    VertexData read;
    CapturedLines lines;
    ReadValueBytes(read, bytes);
    EXPECT_EQ(lines.Size(), 0u);
    EXPECT_EQ(read.GetChannelMask(), kPos | kNormal | kUV0);
    // 12 + 12 + 8 = 32 bytes per vertex, with the texture coordinate after position and normal at
    // 24, and 4 x 32 = 128 bytes in total.
    EXPECT_EQ(read.GetStream(0).stride, 32);
    EXPECT_EQ(read.GetChannel(kVertexChannelTexCoord0).offset, 24);
    EXPECT_EQ(read.GetDataSize(), 128u);
}

// Each row breaks one rule in an otherwise good record. The reader must reject the whole record,
// leave the object empty and log exactly one line.
TEST(VertexDataStoredForm, DamagedRecordsReadAsEmptyWithOneError)
{
    struct Case
    {
        const char* name;
        void (*damage)(SerializationBuffer& bytes);
    };
    // The huge count checks for overflow: 0x40000000 x 12 wraps to 0 in 32 bits, so a size
    // computed that way would seem to fit. Six vertices need 80 + 120 = 200 bytes where 164 are
    // stored.
    const Case cases[] = {
        {"more vertices than the bytes hold", [](SerializationBuffer& b) { PutU32(b, kStoredCountOffset, 6); }},
        {"huge vertex count", [](SerializationBuffer& b) { PutU32(b, kStoredCountOffset, 0x40000000u); }},
        {"more vertices than 16-bit indices reach",
         [](SerializationBuffer& b)
         {
             // 65536 is one more than a 16-bit index can address. Clearing the masks brings the
             // required size to zero, so only the limit on the count can reject the record.
             PutU32(b, kStoredCountOffset, 65536);
             for (int s = 0; s < kMaxVertexStreams; ++s) // no channels: the layout needs no bytes
                 PutU32(b, kStoredStreamsOffset + 4 + 12 * static_cast<size_t>(s), 0);
             PutU32(b, 0, 0);
         }},
        {"unknown format", [](SerializationBuffer& b) { b[kStoredChannelsOffset + 4 + 2] = 9; }},
        {"stride past a byte", [](SerializationBuffer& b) { b[kStoredChannelsOffset + 4 + 3] = 200; }},
        {"a stride off 4-byte boundaries",
         [](SerializationBuffer& b)
         {
             b[kStoredChannelsOffset + 4 + 2] = kChannelFormatByte; // positions of 3 bytes
         }},
        {"stream mask naming an extra channel",
         [](SerializationBuffer& b)
         {
             // Stream 0 now claims all six channels while the record's own mask still names four.
             // The tangent gets a plausible format and dimension, so its record alone does not
             // look wrong.
             PutU32(b, kStoredStreamsOffset + 4, 0x3F);
             b[kStoredChannelsOffset + 4 + 4 * 5 + 3] = 4; // a tangent of four floats
             b[kStoredChannelsOffset + 4 + 4 * 5 + 2] = 0;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        MakeStoredSample(data);
        SerializationBuffer bytes = WriteValueBytes(data);
        c.damage(bytes);
        VertexData read;
        CapturedLines lines;
        ReadValueBytes(read, bytes);
        EXPECT_EQ(lines.Size(), 1u);
        EXPECT_EQ(lines.Count("the vertex data is dropped"), 1);
        EXPECT_EQ(read.GetChannelMask(), 0u);
        EXPECT_EQ(read.GetVertexCount(), 0u);
        // A dropped record leaves no buffer either, so an iterator for any channel has to be null.
        EXPECT_EQ(read.GetDataPtr(), nullptr);
        EXPECT_TRUE(read.GetChannelIterator<Vector3f>(kVertexChannelVertex).IsNull());
    }
}

// ---- Transform ---------------------------------------------------------------------------------------

struct InterleavedVertex
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv0[2];
    float uv1[2];
    float tangent[4];
};

// Describes one member as a strided stream: the first vertex's address plus the member's offset,
// then a step of the whole structure.
VertexStreamSource SourceOf(const InterleavedVertex* v, size_t offset)
{
    return VertexStreamSource{reinterpret_cast<const uint8_t*>(v) + offset, sizeof(InterleavedVertex)};
}

// Sends the same vertices through both paths with a matrix that scales by two, which makes the
// paths tell themselves apart by the length of their normals.
TEST(TransformVertexStreams, FastPathKeepsScaledNormalsTheGenericPathRescalesThem)
{
    InterleavedVertex vertices[2] = {
        {{1, 2, 3}, {0, 0, 1}, {1, 2, 3, 4}, {0.5f, 0.25f}, {7, 8}, {1, 0, 0, -1}},
        {{-1, 0, 0}, {0, 1, 0}, {5, 6, 7, 8}, {1, 1}, {9, 10}, {0, 1, 0, 1}},
    };
    Matrix4x4f m;
    // Every upper column has length 2. The fast path leaves a unit normal at length 2; the generic
    // path divides by that length and gives 1. The first position (1, 2, 3) becomes (12, 4, 6).
    m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 2.0f;
    m.Get(0, 3) = 10.0f;
    // A default source has a null data pointer, which marks the channel as absent.
    const VertexStreamSource none;
    const VertexStreamSource position = SourceOf(vertices, offsetof(InterleavedVertex, position));
    const VertexStreamSource normal = SourceOf(vertices, offsetof(InterleavedVertex, normal));
    const VertexStreamSource color = SourceOf(vertices, offsetof(InterleavedVertex, color));
    const VertexStreamSource uv0 = SourceOf(vertices, offsetof(InterleavedVertex, uv0));
    const VertexStreamSource uv1 = SourceOf(vertices, offsetof(InterleavedVertex, uv1));
    const VertexStreamSource tangent = SourceOf(vertices, offsetof(InterleavedVertex, tangent));

    struct Case
    {
        const char* name;
        VertexStreamSource c, t0, t1, tan;
        bool forceGeneric;
        float normalScale; // 2 fast (unscaled upper 3x3), 1 generic (divided by the column length)
    };
    // The third row does not force anything: that combination of channels must select the generic
    // path by itself.
    const Case cases[] = {
        {"all channels, fast", color, uv0, uv1, tangent, false, 2.0f},
        {"all channels, forced generic", color, uv0, uv1, tangent, true, 1.0f},
        {"colour and uv1 without uv0 is always generic", color, none, uv1, none, false, 1.0f},
        {"no extras, fast", none, none, none, none, false, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint32_t stride = GetTransformedVertexStride(position, normal, c.c, c.t0, c.t1, c.tan);
        // Eight guard bytes follow the two vertices, so a write past the end is caught by the last
        // loop.
        std::vector<uint8_t> out(stride * 2 + 8, 0xCC);
        TransformVertexStreams(position, normal, c.c, c.t0, c.t1, c.tan, out.data(), m, 2, c.forceGeneric);
        for (int v = 0; v < 2; ++v)
        {
            const uint8_t* o = out.data() + static_cast<size_t>(v) * stride;
            float p[3], n[3];
            // The output is a packed byte buffer, so floats are copied out instead of being read
            // through a cast pointer.
            std::memcpy(p, o, 12);
            std::memcpy(n, o + 12, 12);
            EXPECT_EQ(p[0], vertices[v].position[0] * 2 + 10);
            EXPECT_EQ(p[1], vertices[v].position[1] * 2);
            EXPECT_EQ(n[2], vertices[v].normal[2] * c.normalScale);
            EXPECT_EQ(n[1], vertices[v].normal[1] * c.normalScale);
            // Position and normal always come first and take 24 bytes. From here on, the offset
            // grows by each channel present, in the output order.
            size_t at = 24;
            if (c.c.data != nullptr)
            {
                EXPECT_EQ(std::memcmp(o + at, vertices[v].color, 4), 0);
                at += 4;
            }
            if (c.t0.data != nullptr)
            {
                EXPECT_EQ(std::memcmp(o + at, vertices[v].uv0, 8), 0);
                at += 8;
            }
            if (c.t1.data != nullptr)
            {
                EXPECT_EQ(std::memcmp(o + at, vertices[v].uv1, 8), 0);
                at += 8;
            }
            if (c.tan.data != nullptr)
            {
                float t[4];
                std::memcpy(t, o + at, 16);
                EXPECT_EQ(t[0], vertices[v].tangent[0] * c.normalScale);
                // The tangent's w holds a sign, not a direction, so the matrix and the rescaling
                // must leave it alone.
                EXPECT_EQ(t[3], vertices[v].tangent[3]);
                at += 16;
            }
            // The channels checked must add up to the reported stride, which rules out gaps and
            // extra fields.
            EXPECT_EQ(at, stride);
        }
        for (size_t i = stride * 2; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xCC) << "written past the last vertex at " << i;
    }
}
} // namespace

namespace
{
TEST(TransformSpriteVertices, FlatSpritesGetTheMatrixNormalColourAndTangent)
{
    // Five floats per vertex: a position followed by a texture coordinate. The function gets the
    // size in bytes, 40, and returns the number of bytes written.
    const float sprite[2][5] = {{1, 2, 0, 0.25f, 0.5f}, {3, 4, 0, 1, 1}};
    Matrix4x4f m;
    m.Get(0, 3) = 5.0f;
    const uint32_t color = 0x11223344u;
    struct Case
    {
        bool normals, tangents;
        uint32_t stride;
    };
    // A vertex takes 12 + 4 + 8 = 24 bytes, 36 with a normal and 52 with a tangent as well. The
    // last row shows that a tangent requested without a normal is left out.
    for (const Case& c : {Case{false, false, 24}, Case{true, false, 36}, Case{true, true, 52}, Case{false, true, 24}})
    {
        SCOPED_TRACE(c.stride);
        std::vector<uint8_t> out(2 * c.stride + 4, 0xCC);
        EXPECT_EQ(TransformSpriteVertices(out.data(), m, sizeof(sprite), reinterpret_cast<const uint8_t*>(sprite),
                                          color, c.normals, c.tangents),
                  2 * c.stride);
        // Checks the second vertex, which also proves the output stride; its x is 3 + 5 = 8.
        const uint8_t* second = out.data() + c.stride;
        float p[3];
        std::memcpy(p, second, 12);
        EXPECT_EQ(p[0], 8.0f);
        size_t at = 12;
        if (c.normals)
        {
            float n[3];
            std::memcpy(n, second + at, 12);
            EXPECT_EQ(n[2], -1.0f);
            at += 12;
        }
        uint32_t stored;
        std::memcpy(&stored, second + at, 4);
        EXPECT_EQ(stored, color);
        EXPECT_EQ(std::memcmp(second + at + 4, &sprite[1][3], 8), 0);
        // Tests the stride and not the tangent flag, since the flag is also set in the row that
        // writes no tangent.
        if (c.stride == 52)
        {
            float t[4];
            std::memcpy(t, second + at + 12, 16);
            EXPECT_EQ(t[0], 1.0f);
            EXPECT_EQ(t[3], -1.0f);
        }
        EXPECT_EQ(out[2 * c.stride], 0xCC);
    }
}
} // namespace
