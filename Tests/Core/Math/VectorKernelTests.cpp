// The vector kernels against a plain scalar reference of their formulas: every skinning, stream and sprite
// kernel on byte-exact layouts, with the source ending exactly at the end of its allocation (so a read past
// it shows under AddressSanitizer) and guard bytes around the output (a write past the last vertex shows
// everywhere). Then the matrix routines with aliased arguments.

#include "Runtime/Core/Math/VectorKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Bytes on each side of the output; a stray write further out than this is not seen by
// GuardsIntact.
constexpr size_t kGuard = 32;
constexpr uint8_t kGuardByte = 0xCD;

// An output block with guard bytes on both sides.
class GuardedOutput
{
  public:
    // The whole block is filled with the guard value, payload included, so output that a kernel
    // fails to write reads as that pattern. A size of 0 is valid and leaves only the two guard
    // areas, side by side.
    explicit GuardedOutput(size_t size) : m_Size(size), m_Bytes(size + 2 * kGuard, kGuardByte) {}
    uint8_t* Data() { return m_Bytes.data() + kGuard; }
    const uint8_t* Data() const { return m_Bytes.data() + kGuard; }
    // Checks both sides in one pass: byte i of the front guard and byte i behind the payload,
    // which starts at kGuard + m_Size.
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (m_Bytes[i] != kGuardByte || m_Bytes[kGuard + m_Size + i] != kGuardByte)
                return false;
        return true;
    }
    // The offset is in bytes from the start of the payload. Copying avoids reading a float through
    // a byte pointer of unknown alignment.
    float FloatAt(size_t offset) const
    {
        float v;
        std::memcpy(&v, Data() + offset, 4);
        return v;
    }

  private:
    size_t m_Size;
    std::vector<uint8_t> m_Bytes;
};

// A source block allocated to exactly its size.
struct ExactSource
{
    // The bytes start uninitialised and must be filled before a kernel or a comparison reads them.
    // There is no padding, so End() is also the end of the allocation.
    explicit ExactSource(size_t size) : bytes(new uint8_t[size]), size(size) {}
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
    uint8_t* Begin() { return bytes.get(); }
    uint8_t* End() { return bytes.get() + size; }
    void PutFloat(size_t offset, float v) { std::memcpy(bytes.get() + offset, &v, 4); }
    float FloatAt(size_t offset) const
    {
        float v;
        std::memcpy(&v, bytes.get() + offset, 4);
        return v;
    }
};

// One generator with a fixed seed serves all tests, so runs repeat. The values a test gets depend
// on how many were drawn before it, so running it alone or in another order gives other numbers.
std::mt19937& Random()
{
    static std::mt19937 s_Random(1234);
    return s_Random;
}

float RandomFloat(float low, float high)
{
    return std::uniform_real_distribution<float>(low, high)(Random());
}

// All 16 elements are random, the bottom row included, so these are general matrices and not just
// rotations with a translation.
Matrix4x4f RandomMatrix()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = RandomFloat(-2.0f, 2.0f);
    return m;
}

// Reference formulas, element by element.
void ReferencePoint(const float* m, const float* p, float* out)
{
    // Matrices are stored by columns: element (r, c) is at r + 4c and the translation is at 12 to
    // 14. The bottom row is not used and there is no division by w.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

// Directions leave out the translation column. Nothing is normalised, so scale in the matrix shows
// in the result.
void ReferenceDirection(const float* m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * d[0] + m[4 + r] * d[1] + m[8 + r] * d[2];
}

void ExpectNear(float expected, float actual, const std::string& where)
{
    // Absolute for small values and relative for large ones: 1e-4 around 0, 0.01 around 99.
    // Kernels may therefore round differently from the reference.
    EXPECT_NEAR(expected, actual, 1e-4f * (1.0f + std::fabs(expected))) << where;
}

struct SkinCase
{
    int bones;
    int channels; // 1 position, 2 with normal, 3 with tangent
    SkinKernel kernel;
};

const SkinCase kSkinCases[] = {
    {1, 1, &SkinKernelP1}, {1, 2, &SkinKernelPN1}, {1, 3, &SkinKernelPNT1},
    {2, 1, &SkinKernelP2}, {2, 2, &SkinKernelPN2}, {2, 3, &SkinKernelPNT2},
    {4, 1, &SkinKernelP4}, {4, 2, &SkinKernelPN4}, {4, 3, &SkinKernelPNT4},
};

size_t SkinStride(int channels)
{
    // Bytes per vertex: 3 floats for the position, 3 more for the normal, and 4 more for the
    // tangent with its w.
    return channels == 1 ? 12 : channels == 2 ? 24 : 40;
}
} // namespace

TEST(SkinKernels, MatchTheBlendedMatrixFormulaAndWriteOnlyTheirVertices)
{
    constexpr int kBoneCount = 5;
    std::vector<Matrix4x4f> bones;
    for (int i = 0; i < kBoneCount; ++i)
        bones.push_back(RandomMatrix());

    // The vertex counts cover a single vertex, a pair and a longer odd run, so both the loop and
    // its last vertex are exercised.
    for (const SkinCase& c : kSkinCases)
        for (int vertexCount : {1, 2, 9})
        {
            const std::string where = std::to_string(c.bones) + " bones, channel set " + std::to_string(c.channels) +
                                      ", " + std::to_string(vertexCount) + " vertices";
            const size_t stride = SkinStride(c.channels);
            ExactSource source(stride * vertexCount);
            for (size_t f = 0; f < source.size / 4; ++f)
                source.PutFloat(f * 4, RandomFloat(-3.0f, 3.0f));
            // Tangent w of both signs, carried unchanged.
            if (c.channels == 3)
                for (int v = 0; v < vertexCount; ++v)
                    source.PutFloat(v * stride + 36, v % 2 == 0 ? -1.0f : 1.0f);

            // Influences: weights that do not sum to 1 on purpose (no normalisation in the kernel).
            const size_t influenceSize = c.bones == 1 ? 4 : c.bones == 2 ? 16 : 32;
            // A single bone is stored as a bare 4-byte index with no weight. Otherwise a record
            // holds all weights and then all indices: 8 + 8 bytes for two bones, 16 + 16 for four.
            ExactSource influences(influenceSize * vertexCount);
            // Keeps the weight and index pairs for each vertex, so the reference does not have to
            // parse the packed records again.
            std::vector<std::vector<std::pair<float, int>>> used(vertexCount);
            for (int v = 0; v < vertexCount; ++v)
            {
                uint8_t* record = influences.Begin() + v * influenceSize;
                if (c.bones == 1)
                {
                    const int32_t index = (v * 3) % kBoneCount;
                    std::memcpy(record, &index, 4);
                    used[v].push_back({1.0f, index});
                    continue;
                }
                for (int k = 0; k < c.bones; ++k)
                {
                    const float weight = RandomFloat(0.0f, 0.8f);
                    // Stepping by 2 modulo 5 gives four different bones per vertex, 0, 2, 4, 1 for
                    // the first, so a mixed-up index changes the result.
                    const int32_t index = (v + 2 * k) % kBoneCount;
                    std::memcpy(record + 4 * k, &weight, 4);
                    std::memcpy(record + 4 * c.bones + 4 * k, &index, 4);
                    used[v].push_back({weight, index});
                }
            }

            GuardedOutput out(stride * vertexCount);
            // No vertex count is passed: the kernel has to derive it from the begin and end of the
            // source, while the influences and the output must be large enough to match.
            c.kernel(bones.data(), source.Begin(), source.End(), influences.Begin(), out.Data());
            EXPECT_TRUE(out.GuardsIntact()) << where;
            for (int v = 0; v < vertexCount; ++v)
            {
                float m[16] = {};
                // The weighted matrices are summed first and the vertex is transformed once by the
                // sum. The weights are not divided by their total.
                for (const auto& [weight, index] : used[v])
                    for (int j = 0; j < 16; ++j)
                        m[j] += weight * bones[index].m_Data[j];
                float in[10];
                // Copies one vertex of 12, 24 or 40 bytes. Floats beyond the stride stay unset and
                // are not read, because the channel checks below skip them.
                std::memcpy(in, source.Begin() + v * stride, stride);
                float expected[10];
                ReferencePoint(m, in, expected);
                if (c.channels >= 2)
                    ReferenceDirection(m, in + 3, expected + 3);
                if (c.channels == 3)
                {
                    ReferenceDirection(m, in + 6, expected + 6);
                    expected[9] = in[9];
                }
                for (size_t f = 0; f < stride / 4; ++f)
                    ExpectNear(expected[f], out.FloatAt(v * stride + f * 4), where + " float " + std::to_string(f));
                if (c.channels == 3)
                {
                    // The loop above allows a small error, but w is only copied, so it must match
                    // exactly.
                    EXPECT_EQ(out.FloatAt(v * stride + 36), in[9]) << where;
                }
            }
        }
}

TEST(SkinKernels, WeightsThatDoNotSumToOneScaleTheResult)
{
    Matrix4x4f bone;
    bone.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    // Both bones are the same matrix, so the result depends only on the weight sum of 0.75 and not
    // on how it is split.
    const Matrix4x4f bones[2] = {bone, bone};
    struct Influence
    {
        float weight[2];
        int32_t index[2];
    } influence = {{0.5f, 0.25f}, {0, 1}};
    // The struct is handed over as a raw influence record, so it must have the packed layout of
    // two weights followed by two indices.
    static_assert(sizeof(Influence) == 16);
    const float source[6] = {4.0f, 0.0f, -8.0f, 0.0f, 1.0f, 0.0f};
    float out[6];
    SkinKernelPN2(bones, reinterpret_cast<const uint8_t*>(source), reinterpret_cast<const uint8_t*>(source + 6),
                  &influence, reinterpret_cast<uint8_t*>(out));
    // 0.75 x (p + t) and 0.75 x n.
    EXPECT_FLOAT_EQ(out[0], 3.75f);
    EXPECT_FLOAT_EQ(out[1], 1.5f);
    EXPECT_FLOAT_EQ(out[2], -3.75f);
    EXPECT_FLOAT_EQ(out[4], 0.75f);
}

TEST(SkinKernels, AreChosenByBonesAndChannelsAndAShortSourceDoesNothing)
{
    for (const SkinCase& c : kSkinCases)
    {
        EXPECT_EQ(GetSkinKernel(c.bones, c.channels >= 2, c.channels == 3), c.kernel);
    }
    // A bone count without a kernel yields null, so a caller has to check before calling through
    // the pointer.
    EXPECT_EQ(GetSkinKernel(3, true, false), nullptr);

    const Matrix4x4f bone;
    const int32_t index = 0;
    ExactSource source(11); // less than one position
    // With an empty payload, any byte written just past the start lands in a guard.
    GuardedOutput out(0);
    // The source is not empty but holds no whole vertex, so a kernel that only tested begin < end
    // would read past its end. The next call passes an empty range.
    SkinKernelP1(&bone, source.Begin(), source.End(), &index, out.Data());
    SkinKernelP1(&bone, source.Begin(), source.Begin(), &index, out.Data());
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(StreamKernels, EveryRowAndTailTransformsCopiesAndPacksExactly)
{
    const Matrix4x4f matrix = RandomMatrix();
    const StreamKernelTable& table = GetStreamKernelTable();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < StreamKernelTable::kTailCount; ++column)
            for (int vertexCount : {1, 5})
            {
                const std::string where = "row " + std::to_string(row) + " column " + std::to_string(column) + ", " +
                                          std::to_string(vertexCount) + " vertices";
                // The column number is the tail length in 4-byte units, so column 0 has no tail.
                const size_t tail = 4 * static_cast<size_t>(column);
                const size_t head = row == 0 ? 12 : 24;
                // Source vertex: position (normal), tail, 4 bytes of something else, then the tangent.
                const size_t tailOffset = head;
                // The 4-byte gap keeps the tangent from directly following the tail, so a kernel
                // must use the pointer it is given. For row 2, column 1 this is 24 + 4 + 4 = 32,
                // with a stride of 48.
                const size_t tangentOffset = head + tail + 4;
                const size_t stride = tangentOffset + (row == 2 ? 16 : 0);
                ExactSource source(stride * vertexCount);
                for (size_t b = 0; b < source.size; b += 4)
                    source.PutFloat(b, RandomFloat(-5.0f, 5.0f));
                // The output is packed without the gap: 44 bytes for the same row 2, column 1
                // vertex that takes 48 in the source.
                const size_t outStride = head + tail + (row == 2 ? 16 : 0);
                GuardedOutput out(outStride * vertexCount);
                const uint8_t* begin = source.Begin();
                // The row selects the kernel family. Only the last family takes a tangent pointer,
                // and the tail and tangent pointers both refer to the first vertex and advance by
                // the stride.
                if (row == 0)
                    table.positions[column](begin, source.End(), begin + tailOffset, matrix, out.Data(),
                                            static_cast<uint32_t>(stride));
                else if (row == 1)
                    table.positionsNormals[column](begin, source.End(), begin + tailOffset, matrix, out.Data(),
                                                   static_cast<uint32_t>(stride));
                else
                    table.positionsNormalsTangents[column](begin, source.End(), begin + tailOffset, matrix, out.Data(),
                                                           static_cast<uint32_t>(stride), begin + tangentOffset);
                EXPECT_TRUE(out.GuardsIntact()) << where;
                for (int v = 0; v < vertexCount; ++v)
                {
                    const uint8_t* in = source.Begin() + v * stride;
                    const size_t at = v * outStride;
                    // Row 0 fills only the first three floats; the normal part is neither
                    // transformed nor compared there.
                    float p[6];
                    std::memcpy(p, in, head);
                    float expected[6];
                    ReferencePoint(matrix.m_Data, p, expected);
                    if (row > 0)
                        ReferenceDirection(matrix.m_Data, p + 3, expected + 3);
                    for (size_t f = 0; f < head / 4; ++f)
                        ExpectNear(expected[f], out.FloatAt(at + f * 4), where);
                    // The tail may hold anything, packed colours for example, so it must arrive
                    // bit for bit. In column 0 the length is 0 and the comparison holds trivially.
                    EXPECT_EQ(std::memcmp(out.Data() + at + head, in + tailOffset, tail), 0) << where;
                    if (row == 2)
                    {
                        float t[4];
                        std::memcpy(t, in + tangentOffset, 16);
                        float tangent[3];
                        ReferenceDirection(matrix.m_Data, t, tangent);
                        for (int f = 0; f < 3; ++f)
                            ExpectNear(tangent[f], out.FloatAt(at + head + tail + 4 * f), where);
                        // Only x, y and z of the tangent are transformed; w is carried over
                        // exactly.
                        EXPECT_EQ(out.FloatAt(at + head + tail + 12), t[3]) << where;
                    }
                }
            }
}

TEST(StreamKernels, ARowTwoKernelWithAColourTailWrites44BytesPerVertex)
{
    // position, normal, colour, tangent: 3 + 3 + 1 + 4 floats per source vertex, as the batching hands them.
    ExactSource source(44 * 2);
    // Every float gets a different value, from 1 to 85, so swapped or shifted fields show up.
    for (size_t b = 0; b < source.size; b += 4)
        source.PutFloat(b, 1.0f + static_cast<float>(b));
    GuardedOutput out(44 * 2);
    // The tail starts after position and normal at byte 24, and the tangent follows the 4-byte
    // colour at 28. With no gap and an identity matrix the output must equal the source byte for
    // byte.
    GetStreamKernelTable().positionsNormalsTangents[1](source.Begin(), source.End(), source.Begin() + 24,
                                                       Matrix4x4f::identity, out.Data(), 44, source.Begin() + 28);
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(std::memcmp(out.Data(), source.Begin(), 88), 0);
}

TEST(SpriteKernels, WritePositionNormalColourTexCoordAndTangentPacked)
{
    const Matrix4x4f matrix = RandomMatrix();
    // Four different bytes, so a changed byte order would be noticed.
    const uint32_t color = 0x11223344u;
    struct Case
    {
        SpriteKernel kernel;
        size_t stride;
        bool normal;
        bool tangent;
    };
    // Position, colour and texture coordinates take 12 + 4 + 8 = 24 bytes. The normal adds 12 and
    // the tangent another 16.
    const Case cases[] = {
        {&SpriteKernelP, 24, false, false}, {&SpriteKernelPN, 36, true, false}, {&SpriteKernelPNT, 52, true, true}};
    for (const Case& c : cases)
        for (int vertexCount : {1, 3})
        {
            ExactSource source(kSpriteSourceVertexSize * vertexCount);
            for (size_t b = 0; b < source.size; b += 4)
                source.PutFloat(b, RandomFloat(-4.0f, 4.0f));
            GuardedOutput out(c.stride * vertexCount);
            c.kernel(source.Begin(), source.End(), matrix, out.Data(), color);
            EXPECT_TRUE(out.GuardsIntact()) << c.stride;
            for (int v = 0; v < vertexCount; ++v)
            {
                const size_t in = v * kSpriteSourceVertexSize;
                // Running position in the output vertex, moved past each field in turn, because
                // the colour sits at 12 without a normal and at 24 with one.
                size_t at = v * c.stride;
                float p[3] = {source.FloatAt(in), source.FloatAt(in + 4), source.FloatAt(in + 8)};
                float expected[3];
                ReferencePoint(matrix.m_Data, p, expected);
                for (int f = 0; f < 3; ++f)
                    ExpectNear(expected[f], out.FloatAt(at + 4 * f), "sprite position");
                at += 12;
                if (c.normal)
                {
                    // Sprites carry no normal of their own: every vertex gets the negated third
                    // column of the matrix, not normalised, so exact equality can be asked for.
                    for (int f = 0; f < 3; ++f)
                        EXPECT_EQ(out.FloatAt(at + 4 * f), -matrix.m_Data[8 + f]);
                    at += 12;
                }
                uint32_t written;
                std::memcpy(&written, out.Data() + at, 4);
                EXPECT_EQ(written, color);
                EXPECT_EQ(out.FloatAt(at + 4), source.FloatAt(in + 12));
                EXPECT_EQ(out.FloatAt(at + 8), source.FloatAt(in + 16));
                at += 12;
                if (c.tangent)
                {
                    // The tangent is the first column of the matrix, again the same for every
                    // vertex and unscaled, with w fixed at -1.
                    for (int f = 0; f < 3; ++f)
                        EXPECT_EQ(out.FloatAt(at + 4 * f), matrix.m_Data[f]);
                    EXPECT_EQ(out.FloatAt(at + 12), -1.0f);
                }
            }
        }
}

TEST(MatrixKernels, ProductsTransposeAndSkinMatricesMayWriteOverTheirInputs)
{
    const Matrix4x4f a = RandomMatrix();
    const Matrix4x4f b = RandomMatrix();
    Matrix4x4f separate;
    // The result in a separate matrix is checked against the formula first and then serves as the
    // reference for the calls that write over their inputs.
    MatrixProduct4x4Wide(a, b, separate);
    float expected[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            expected[r + 4 * c] = a.m_Data[r] * b.m_Data[4 * c] + a.m_Data[4 + r] * b.m_Data[4 * c + 1] +
                                  a.m_Data[8 + r] * b.m_Data[4 * c + 2] + a.m_Data[12 + r] * b.m_Data[4 * c + 3];
    for (int i = 0; i < 16; ++i)
        ExpectNear(expected[i], separate.m_Data[i], "product");

    Matrix4x4f outIsA = a;
    // The output is the left operand. Storing a result column before all of a has been read would
    // spoil the columns computed after it.
    MatrixProduct4x4Wide(outIsA, b, outIsA);
    Matrix4x4f outIsB = b;
    MatrixProduct4x4Wide(a, outIsB, outIsB);
    Matrix4x4f square;
    MatrixProduct4x4Wide(a, a, square);
    Matrix4x4f squareInPlace = a;
    // Both operands and the output are the same matrix, the strictest form of aliasing.
    MatrixProduct4x4Wide(squareInPlace, squareInPlace, squareInPlace);
    // Compared bit for bit over 16 floats: the same routine on the same values must round the same
    // way, whether or not it writes in place.
    EXPECT_EQ(std::memcmp(outIsA.m_Data, separate.m_Data, 64), 0);
    EXPECT_EQ(std::memcmp(outIsB.m_Data, separate.m_Data, 64), 0);
    EXPECT_EQ(std::memcmp(squareInPlace.m_Data, square.m_Data, 64), 0);

    Matrix4x4f transposed = a;
    // In place, each pair of mirrored elements must be read before either is overwritten;
    // otherwise one value would appear twice.
    TransposeMatrix4x4(transposed, transposed);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(transposed.Get(r, c), a.Get(c, r));

    Matrix4x4f copy;
    CopyMatrix4x4(a, copy);
    EXPECT_EQ(std::memcmp(copy.m_Data, a.m_Data, 64), 0);

    // out[i] = root x bone[i] x bindPose[i], written over the bone array.
    const Matrix4x4f root = RandomMatrix();
    Matrix4x4f bones[3] = {RandomMatrix(), RandomMatrix(), RandomMatrix()};
    const Matrix4x4f bindPoses[3] = {RandomMatrix(), RandomMatrix(), RandomMatrix()};
    Matrix4x4f expectedSkin[3];
    // Has to run before the call below, which overwrites the bones these values are computed from.
    for (int i = 0; i < 3; ++i)
    {
        Matrix4x4f boneBind;
        // Bone times bind pose comes first, then the root on the left. Float products are not
        // associative, so grouping them the other way could fail the bitwise comparison.
        MatrixProduct4x4Wide(bones[i], bindPoses[i], boneBind);
        MatrixProduct4x4Wide(root, boneBind, expectedSkin[i]);
    }
    // The bone array is both input and output, so each entry has to be read completely before its
    // result is stored.
    BuildSkinMatricesWide(root, bones, bindPoses, bones, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::memcmp(bones[i].m_Data, expectedSkin[i].m_Data, 64), 0) << i;
    }
}
