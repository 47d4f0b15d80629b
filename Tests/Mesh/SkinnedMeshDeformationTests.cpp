// Processor skinning: DeformSkinnedMesh for 1, 2 and 4 bones and every channel set against a plain loop of
// the per-vertex arithmetic; copies without bones and shapes; blend shapes with and without bones; weights
// below 1; tangents without normals; influences naming missing bones; strides other than the packed layout;
// and jobs on worker threads writing the bytes an inline run writes.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/GfxDevice/SkinJobRecord.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshDeformation.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Nine vertices over three bones make each bone the first influence of three vertices. Being odd,
// the count also leaves a remainder for any loop that takes vertices in twos or fours.
constexpr int kVertices = 9;
constexpr int kBones = 3;

enum ChannelSet
{
    kP,
    kPN,
    kPNT
};

// Bytes per vertex for tightly packed floats: 3 for the position, 3 more for the normal, 4 more
// for the tangent. Dividing by 4 gives the float count the other helpers take.
int StrideOf(ChannelSet set)
{
    return set == kP ? 12 : set == kPN ? 24 : 40;
}

// A rotation about z with a uniform scale and a translation, different for every bone so that
// mixing up bones changes the result. Bone 1 turns by 1.1 radians, scales by 1.25 and moves by (2,
// -2, 0.5). The scale also means skinned normals change length, which would expose a kernel that
// normalises them.
Matrix4x4f BoneMatrix(int bone)
{
    Matrix4x4f m;
    const float angle = 0.4f + 0.7f * static_cast<float>(bone);
    const float c = std::cos(angle), s = std::sin(angle);
    const float scale = 1.0f + 0.25f * static_cast<float>(bone);
    m.Get(0, 0) = c * scale;
    m.Get(0, 1) = -s * scale;
    m.Get(1, 0) = s * scale;
    m.Get(1, 1) = c * scale;
    m.Get(2, 2) = scale;
    m.Get(0, 3) = 1.0f + bone;
    m.Get(1, 3) = -2.0f * bone;
    m.Get(2, 3) = 0.5f;
    return m;
}

// Per vertex: position, then normal, then tangent, as many floats as the set holds.
std::vector<float> SourceVertices(int floatsPerVertex)
{
    std::vector<float> values(static_cast<size_t>(kVertices) * floatsPerVertex);
    // Repeatable values between -2 and 2. Normals and tangents are not unit length, which the
    // plain arithmetic does not need.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(static_cast<float>(i) * 1.3f) * 2.0f;
    // Only the 10-float layout has a tangent w, at float 9. It alternates between 1 and -1 so that
    // a kernel that transforms it or writes a constant is caught.
    for (int v = 0; v < kVertices && floatsPerVertex == 10; ++v)
        values[static_cast<size_t>(v) * 10 + 9] = v % 2 == 0 ? 1.0f : -1.0f;
    return values;
}

struct Influences
{
    std::vector<int32_t> one;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence> four;
};

// Weights sum to 1 in the two- and four-bone sets. With three bones the fourth influence wraps
// round to the first: vertex 0 names bones 0, 1, 2, 0, so bone 0 counts with 0.4 + 0.1. Kernels
// must add repeated bones, not overwrite them.
Influences MakeInfluences()
{
    Influences in;
    for (int v = 0; v < kVertices; ++v)
    {
        in.one.push_back(v % kBones);
        BoneInfluence2 two;
        two.weight[0] = 0.7f;
        two.weight[1] = 0.3f;
        two.boneIndex[0] = v % kBones;
        two.boneIndex[1] = (v + 1) % kBones;
        in.two.push_back(two);
        BoneInfluence four;
        const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
        for (int k = 0; k < 4; ++k)
        {
            four.weight[k] = w[k];
            four.boneIndex[k] = (v + k) % kBones;
        }
        in.four.push_back(four);
    }
    return in;
}

// The record keeps an untyped pointer, so the array chosen here has to agree with its
// bonesPerVertex. The pointer refers into the given Influences, which must outlive the
// deformation. Any count other than 1 or 2 gets the four-bone array.
const void* InfluencesFor(const Influences& in, int bones)
{
    return bones == 1   ? static_cast<const void*>(in.one.data())
           : bones == 2 ? static_cast<const void*>(in.two.data())
                        : static_cast<const void*>(in.four.data());
}

// The plain form of the per-vertex arithmetic: B = sum of weight x matrix, applied without renormalising.
void ReferenceBlend(const Matrix4x4f* bones, const Influences& in, int bonesPerVertex, int v, float b[16])
{
    for (int i = 0; i < 16; ++i)
        b[i] = 0.0f;
    auto add = [&](int bone, float weight)
    {
        for (int i = 0; i < 16; ++i)
            b[i] += weight * bones[bone].m_Data[i];
    };
    if (bonesPerVertex == 1)
        add(in.one[v], 1.0f);
    else if (bonesPerVertex == 2)
        for (int k = 0; k < 2; ++k)
            add(in.two[v].boneIndex[k], in.two[v].weight[k]);
    else
        for (int k = 0; k < 4; ++k)
            add(in.four[v].boneIndex[k], in.four[v].weight[k]);
}

// Matrices are stored column by column, so row r reads elements r, r + 4 and r + 8, with the
// translation at r + 12. Positions take the translation; normals and tangents do not.
std::vector<float> ReferenceSkin(const Matrix4x4f* bones, const Influences& in, int bonesPerVertex,
                                 const std::vector<float>& source, int floatsPerVertex)
{
    std::vector<float> out(source.size());
    for (int v = 0; v < kVertices; ++v)
    {
        float b[16];
        ReferenceBlend(bones, in, bonesPerVertex, v, b);
        const float* s = &source[static_cast<size_t>(v) * floatsPerVertex];
        float* d = &out[static_cast<size_t>(v) * floatsPerVertex];
        for (int r = 0; r < 3; ++r)
            d[r] = b[r] * s[0] + b[r + 4] * s[1] + b[r + 8] * s[2] + b[r + 12];
        // Base 3 is the normal and base 6 the tangent's xyz: 3 floats run neither, 6 the first, 10
        // both. A 7-float vertex of position and tangent must not be passed whole, as its tangent
        // would be handled as a normal.
        for (int base = 3; base + 3 <= floatsPerVertex && base <= 6; base += 3)
            for (int r = 0; r < 3; ++r)
                d[base + r] = b[r] * s[base] + b[r + 4] * s[base + 1] + b[r + 8] * s[base + 2];
        if (floatsPerVertex == 10)
            d[9] = s[9];
    }
    return out;
}

// Holds the bones, influences and one record. The record points into the fixture's influences and
// the test's own vertex arrays, so these must stay in place until the deformation has run.
class SkinnedMeshDeformationTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (int b = 0; b < kBones; ++b)
            bones.push_back(BoneMatrix(b));
        influences = MakeInfluences();
    }
    // Tests that release inside their loops arrive here with the pointers already null, so a
    // second release has to do nothing.
    void TearDown() override { record.Release(); }

    // Fills the record for equal source and destination strides. Anything Allocate sizes the block
    // by, such as activeBlendShapeCount, must be set before this call; overrides that only affect
    // the run come after it.
    void Prepare(int bonesPerVertex, const void* source, void* destination, int stride, bool normals, bool tangents)
    {
        record.bonesPerVertex = bonesPerVertex;
        record.influences = InfluencesFor(influences, bonesPerVertex);
        record.boneCount = kBones;
        record.sourceVertices = source;
        record.destinationVertices = destination;
        record.sourceStride = stride;
        record.destinationStride = stride;
        record.normalOffset = 12;
        // The tangent follows the normal when there is one, otherwise it directly follows the
        // 12-byte position.
        record.tangentOffset = normals ? 24 : 12;
        record.hasNormals = normals;
        record.hasTangents = tangents;
        record.vertexCount = kVertices;
        record.lowestBoneIndex = 0;
        record.highestBoneIndex = kBones - 1;
        ASSERT_TRUE(record.Allocate());
        // Has to follow Allocate, which provides skinMatrices. It is a copy, so changes to the
        // fixture's bones count only when made before Prepare.
        std::memcpy(static_cast<void*>(record.skinMatrices), bones.data(), bones.size() * sizeof(Matrix4x4f));
    }

    std::vector<Matrix4x4f> bones;
    Influences influences;
    SkinJobRecord record;
};

// The tolerance grows with the expected size, from 1e-4 at 0 to 5e-4 at 4, since a kernel may add
// its products in another order than the reference and round differently.
void ExpectNearFloats(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f * (1.0f + std::fabs(expected[i]))) << "float " << i;
}
} // namespace

TEST_F(SkinnedMeshDeformationTest, EveryBoneCountAndChannelSetMatchesThePlainArithmetic)
{
    for (int bonesPerVertex : {1, 2, 4})
        for (ChannelSet set : {kP, kPN, kPNT})
        {
            SCOPED_TRACE(testing::Message() << bonesPerVertex << " bones, set " << set);
            const int floats = StrideOf(set) / 4;
            const std::vector<float> source = SourceVertices(floats);
            // The fill makes floats that the kernel skips stand out.
            std::vector<float> destination(source.size(), -7.0f);
            // Assigning a fresh record drops the pointers without freeing them, so each pass must
            // release its block before the next one gets here.
            record = SkinJobRecord();
            Prepare(bonesPerVertex, source.data(), destination.data(), StrideOf(set), set != kP, set == kPNT);
            DeformSkinnedMesh(record);
            ExpectNearFloats(destination, ReferenceSkin(bones.data(), influences, bonesPerVertex, source, floats));
            record.Release();
        }
}

TEST_F(SkinnedMeshDeformationTest, WithoutBonesOrShapesTheVerticesAreCopied)
{
    const std::vector<float> source = SourceVertices(10);
    std::vector<float> destination(source.size(), 0.0f);
    Prepare(0, source.data(), destination.data(), 40, true, true);
    record.bonesPerVertex = 0;
    // Prepare always sets three bones, so the zero has to be set afterwards. The copy involves no
    // arithmetic, which is why bytes are compared.
    record.boneCount = 0;
    DeformSkinnedMesh(record);
    EXPECT_EQ(std::memcmp(destination.data(), source.data(), source.size() * 4), 0);
}

// The expected vertices come from ApplyBlendShapes itself, so this test checks the order of the
// stages, not the blend arithmetic. Order matters because the bones rotate and scale: an offset
// added after them would point elsewhere and have another length.
TEST_F(SkinnedMeshDeformationTest, BlendShapesApplyBeforeTheBonesAndAloneWithoutThem)
{
    BlendShapeData shapes;
    // Sparse deltas for vertices 0, 3 and 6; the other six must come through the blend unchanged.
    for (uint32_t i = 0; i < 3; ++i)
    {
        BlendShapeVertex vertex;
        vertex.vertex = Vector3f(1.0f, 0.5f * i, 0.0f);
        vertex.normal = Vector3f(0.0f, 0.25f, 0.0f);
        vertex.index = i * 3;
        shapes.vertices.push_back(vertex);
    }
    shapes.shapes = {MeshBlendShape{0, 3, true, false}};
    shapes.channels = {MeshBlendShapeChannel{"bulge", 1u, 0, 1}};
    shapes.fullWeights = {100.0f};
    const float weight = 60.0f;

    const std::vector<float> source = SourceVertices(6);
    std::vector<float> shaped(source.size());
    BlendShapeRequest blend;
    blend.sourceVertices = reinterpret_cast<const uint8_t*>(source.data());
    blend.stride = 24;
    blend.vertexCount = kVertices;
    blend.normalOffset = 12;
    blend.hasNormals = true;
    blend.weights = &weight;
    blend.weightCount = 1;
    blend.shapes = &shapes;
    ApplyBlendShapes(blend, reinterpret_cast<uint8_t*>(shaped.data()));
    // Guards the comparisons below: if blending changed nothing, a deformation that ignored the
    // shapes would pass too.
    ASSERT_NE(std::memcmp(shaped.data(), source.data(), source.size() * 4), 0);

    for (bool withBones : {false, true})
    {
        SCOPED_TRACE(withBones ? "bones" : "no bones");
        std::vector<float> destination(source.size(), 0.0f);
        record = SkinJobRecord();
        // Set before Prepare so that the block has room for the weight.
        record.activeBlendShapeCount = 1;
        Prepare(4, source.data(), destination.data(), 24, true, false);
        if (!withBones)
        {
            record.bonesPerVertex = 0;
            record.boneCount = 0;
            // Lays the storage out again for the weight alone, now that there are no bones.
            record.Allocate();
        }
        // Written after the last Allocate, because that call decides where blendWeights points.
        record.blendWeights[0] = weight;
        record.blendShapes = &shapes;
        DeformSkinnedMesh(record);
        if (withBones)
            ExpectNearFloats(destination, ReferenceSkin(bones.data(), influences, 4, shaped, 6));
        else
            EXPECT_EQ(std::memcmp(destination.data(), shaped.data(), shaped.size() * 4), 0);
        record.Release();
    }
}

// With identity bones the blended matrix is 4 x 0.125 = 0.5 times identity, translation included,
// so a coordinate of 2 becomes 1. A kernel that rescaled the weights to 1 would return the source
// instead.
TEST_F(SkinnedMeshDeformationTest, WeightsSummingBelowOnePullTowardsTheBoneOrigins)
{
    for (Matrix4x4f& bone : bones)
        bone = Matrix4x4f::identity;
    for (BoneInfluence& influence : influences.four)
        for (float& w : influence.weight)
            w = 0.125f; // the four sum to 0.5
    const std::vector<float> source = SourceVertices(3);
    std::vector<float> destination(source.size());
    Prepare(4, source.data(), destination.data(), 12, false, false);
    DeformSkinnedMesh(record);
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_FLOAT_EQ(destination[i], source[i] * 0.5f);
}

TEST_F(SkinnedMeshDeformationTest, TangentsWithoutNormalsDeformThePositionsOnly)
{
    // Position then tangent: 28 bytes a vertex.
    std::vector<float> source(static_cast<size_t>(kVertices) * 7);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 0.1f * static_cast<float>(i) - 2.0f;
    std::vector<float> destination(source.size(), -9.0f);
    Prepare(2, source.data(), destination.data(), 28, false, true);
    DeformSkinnedMesh(record);
    std::vector<float> positions;
    // The reference runs on positions alone, gathered at 3 floats a vertex, and its results are
    // then compared at the 7-float stride.
    for (int v = 0; v < kVertices; ++v)
        positions.insert(positions.end(), &source[static_cast<size_t>(v) * 7], &source[static_cast<size_t>(v) * 7 + 3]);
    const std::vector<float> expected = ReferenceSkin(bones.data(), influences, 2, positions, 3);
    for (int v = 0; v < kVertices; ++v)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(destination[static_cast<size_t>(v) * 7 + c], expected[static_cast<size_t>(v) * 3 + c], 1e-4f);
        for (int c = 3; c < 7; ++c)
            EXPECT_EQ(destination[static_cast<size_t>(v) * 7 + c], -9.0f); // the tangent is not written
    }
}

// The influences themselves stay valid, naming bones 0 to 2. Only the record's lowest and highest
// index change, which shows that the decision rests on those two fields and not on a scan of the
// vertices.
TEST_F(SkinnedMeshDeformationTest, InfluencesNamingAMissingBoneAreCopiedUnskinned)
{
    struct Case
    {
        const char* name;
        int lowest;
        int highest;
    };
    // Valid indices run from 0 to kBones - 1, so kBones is the first one out of range; -1 tests
    // the lower end.
    const Case cases[] = {{"highest index past the bones", 0, kBones}, {"negative index", -1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float> source = SourceVertices(6);
        std::vector<float> destination(source.size(), 0.0f);
        record = SkinJobRecord();
        Prepare(4, source.data(), destination.data(), 24, true, false);
        record.lowestBoneIndex = c.lowest;
        record.highestBoneIndex = c.highest;
        DeformSkinnedMesh(record);
        EXPECT_EQ(std::memcmp(destination.data(), source.data(), source.size() * 4), 0);
        record.Release();
    }
}

// Unlike an out-of-range bone index, which falls back to a copy, a count of 3 must leave the
// destination as it was. The count is changed after Prepare, so everything else in the record
// still describes four bones.
TEST_F(SkinnedMeshDeformationTest, ABonesPerVertexValueWithoutAKernelWritesNothing)
{
    for (bool normals : {true, false})
    {
        SCOPED_TRACE(normals ? "vector path" : "scalar path");
        std::vector<float> source(static_cast<size_t>(kVertices) * 7, 1.0f);
        std::vector<float> destination(source.size(), -3.0f);
        record = SkinJobRecord();
        Prepare(4, source.data(), destination.data(), 28, normals, true);
        record.bonesPerVertex = 3;
        DeformSkinnedMesh(record);
        for (float value : destination)
            EXPECT_EQ(value, -3.0f);
        record.Release();
    }
}

TEST_F(SkinnedMeshDeformationTest, AStreamWiderThanItsSkinnedChannelsIsSkinnedAtItsStride)
{
    // Positions and normals in a 32-byte stream (8 spare bytes a vertex) stay within the vertices.
    constexpr int kFloats = 8;
    std::vector<float> source(static_cast<size_t>(kVertices) * kFloats);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::cos(static_cast<float>(i));
    // Eight extra floats past the last vertex catch a write that runs off the end.
    std::vector<float> destination(source.size() + 8, -5.0f);
    Prepare(1, source.data(), destination.data(), kFloats * 4, true, false);
    DeformSkinnedMesh(record);
    std::vector<float> packed;
    // Drops the two spare floats of each vertex, since the reference expects tightly packed
    // positions and normals.
    for (int v = 0; v < kVertices; ++v)
        packed.insert(packed.end(), &source[static_cast<size_t>(v) * kFloats],
                      &source[static_cast<size_t>(v) * kFloats + 6]);
    const std::vector<float> expected = ReferenceSkin(bones.data(), influences, 1, packed, 6);
    for (int v = 0; v < kVertices; ++v)
    {
        for (int c = 0; c < 6; ++c)
            EXPECT_NEAR(destination[static_cast<size_t>(v) * kFloats + c], expected[static_cast<size_t>(v) * 6 + c],
                        1e-4f);
        // Float 6 comes straight after the normal at 3 to 5, so a kernel that stores four floats
        // for a three-float normal would overwrite it.
        EXPECT_EQ(destination[static_cast<size_t>(v) * kFloats + 6], -5.0f);
    }
    EXPECT_EQ(destination[source.size()], -5.0f);
}

// Jobs share the source and influences, which are only read, while each has its own matrices and
// destination.
TEST_F(SkinnedMeshDeformationTest, WorkerThreadJobsWriteTheBytesOfAnInlineRun)
{
    constexpr int kJobs = 12;
    const std::vector<float> source = SourceVertices(10);
    std::vector<std::vector<float>> inline_(kJobs, std::vector<float>(source.size())),
        threaded(kJobs, std::vector<float>(source.size()));
    std::vector<SkinJobRecord> records(kJobs);
    for (int j = 0; j < kJobs; ++j)
    {
        record = SkinJobRecord();
        Prepare(j % 2 == 0 ? 4 : 2, source.data(), inline_[static_cast<size_t>(j)].data(), 40, true, true);
        // Shifts the copied matrices, not the fixture's bones, so the offsets do not add up from
        // job to job: job 5 moves by 5 in x. Distinct results reveal a job that used another's
        // matrices.
        for (int b = 0; b < kBones; ++b)
            record.skinMatrices[b].Get(0, 3) += static_cast<float>(j);
        DeformSkinnedMesh(record);
        // Copies the pointers, so the threaded run uses the very matrices of the inline run; only
        // the destination is then replaced.
        records[static_cast<size_t>(j)] = record;
        records[static_cast<size_t>(j)].destinationVertices = threaded[static_cast<size_t>(j)].data();
        record = SkinJobRecord(); // the copy in records owns the storage now
    }
    JobScheduler scheduler(3);
    const int group = scheduler.BeginJobGroup(kJobs);
    ASSERT_GE(group, 0);
    // Starts at -1 so that a 0 shows that the job ran and reported its result.
    std::vector<int> results(kJobs, -1);
    // The scheduler receives addresses of elements in records and results, so neither vector may
    // grow before the wait is over.
    for (int j = 0; j < kJobs; ++j)
        EXPECT_TRUE(scheduler.SubmitJob(group, &DeformSkinnedMeshJob, &records[static_cast<size_t>(j)],
                                        &results[static_cast<size_t>(j)]));
    // Results, destinations and matrix storage belong to the workers until this returns; comparing
    // or releasing earlier would race with them.
    scheduler.WaitForJobGroup(group);
    for (int j = 0; j < kJobs; ++j)
    {
        EXPECT_EQ(results[static_cast<size_t>(j)], 0);
        // Exact bytes can be asked for here, unlike against the reference, because both runs do
        // the same arithmetic on the same input.
        EXPECT_EQ(std::memcmp(threaded[static_cast<size_t>(j)].data(), inline_[static_cast<size_t>(j)].data(),
                              source.size() * 4),
                  0)
            << "job " << j;
        // The fixture's TearDown only knows its own record, so these blocks are freed here.
        records[static_cast<size_t>(j)].Release();
    }
}

// Follows one record through empty, both parts, released and weights only. A part with a count of
// 0 has a null pointer, and an empty record still allocates successfully.
TEST(SkinJobRecord, OneAlignedBlockHoldsTheMatricesThenTheWeights)
{
    SkinJobRecord record;
    EXPECT_TRUE(record.Allocate());
    EXPECT_EQ(record.storage, nullptr); // nothing to hold
    record.boneCount = 3;
    record.activeBlendShapeCount = 2;
    ASSERT_TRUE(record.Allocate());
    ASSERT_NE(record.storage, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record.storage) % 64, 0u);
    EXPECT_EQ(static_cast<void*>(record.skinMatrices), record.storage);
    // A matrix is 16 floats or 64 bytes, so the weights begin at byte 192, right after the three
    // matrices.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(record.blendWeights), static_cast<uint8_t*>(record.storage) + 3 * 64);
    record.Release();
    EXPECT_EQ(record.storage, nullptr);
    EXPECT_EQ(record.skinMatrices, nullptr);
    EXPECT_EQ(record.blendWeights, nullptr);
    // Release leaves the counts alone, so activeBlendShapeCount is still 2 and the new block holds
    // weights only.
    record.boneCount = 0;
    ASSERT_TRUE(record.Allocate());
    EXPECT_EQ(record.skinMatrices, nullptr);
    EXPECT_NE(record.blendWeights, nullptr);
    record.Release();
}
