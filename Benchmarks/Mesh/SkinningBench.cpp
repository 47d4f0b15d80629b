// Processor skinning of 10,000 vertices with four bones per vertex and all channels (positions, normals and
// tangents): DeformSkinnedMesh against a plain scalar loop of the per-vertex arithmetic on the same arrays
// (the blended matrix of the four influences applied to the position, the normal and the tangent). The
// figure of interest is the ratio of BM_DeformSkinnedMesh to BM_PlainSkinningLoop; the goal is at most 1.1.

#include "Runtime/GfxDevice/SkinJobRecord.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshDeformation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Both benchmarks skin the same source vertices with the same influences and bones, and write to
// the same destination array. The data is built once on first use and the source is never written,
// so neither the order of the runs nor their number changes the input. One benchmark describes the
// arrays in a SkinJobRecord and calls DeformSkinnedMesh; the other does the arithmetic in place.
constexpr int kVertexCount = 10000;
constexpr int kBoneCount = 32;
// Three floats of position, three of normal and four of tangent, interleaved in that order.
constexpr int kFloatsPerVertex = 10;

struct SkinData
{
    std::vector<float> source;
    std::vector<float> destination;
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bones;

    SkinData()
        : source(static_cast<size_t>(kVertexCount) * kFloatsPerVertex),
          destination(static_cast<size_t>(kVertexCount) * kFloatsPerVertex), influences(kVertexCount), bones(kBoneCount)
    {
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = std::sin(static_cast<float>(i) * 0.37f);
        for (int v = 0; v < kVertexCount; ++v)
        {
            // The weights sum to 1, so blending the matrices keeps their overall scale.
            const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            for (int k = 0; k < 4; ++k)
            {
                influences[v].weight[k] = w[k];
                // The steps of 3 keep the four bones of a vertex distinct, and the remainder keeps
                // them in range: vertex 5 uses bones 3, 6, 9 and 12.
                influences[v].boneIndex[k] = (v * 7 + k * 3) % kBoneCount;
            }
        }
        for (int b = 0; b < kBoneCount; ++b)
        {
            // Each bone turns about the Y axis by 0.1 radian times its index and shifts along Y by
            // the index, so bone 10 turns by 1 radian and moves up 10 units.
            const float a = 0.1f * static_cast<float>(b);
            bones[b].Get(0, 0) = std::cos(a);
            bones[b].Get(0, 2) = std::sin(a);
            bones[b].Get(2, 0) = -std::sin(a);
            bones[b].Get(2, 2) = std::cos(a);
            bones[b].Get(1, 3) = static_cast<float>(b);
        }
    }
};

SkinData& Data()
{
    static SkinData s_Data;
    return s_Data;
}

void BM_DeformSkinnedMesh(benchmark::State& state)
{
    SkinData& d = Data();
    SkinJobRecord record;
    record.bonesPerVertex = 4;
    record.influences = d.influences.data();
    record.boneCount = kBoneCount;
    record.sourceVertices = d.source.data();
    record.destinationVertices = d.destination.data();
    // Strides and offsets are in bytes: 10 floats make 40, the normal starts after 3 floats at 12
    // and the tangent after 6 at 24.
    record.sourceStride = record.destinationStride = kFloatsPerVertex * 4;
    record.normalOffset = 12;
    record.tangentOffset = 24;
    record.hasNormals = record.hasTangents = true;
    record.vertexCount = kVertexCount;
    record.lowestBoneIndex = 0;
    record.highestBoneIndex = kBoneCount - 1;
    record.Allocate();
    // The matrices go into storage the record holds, so Allocate has to run first, with boneCount
    // already set.
    std::memcpy(static_cast<void*>(record.skinMatrices), d.bones.data(), sizeof(Matrix4x4f) * kBoneCount);
    for (auto _ : state)
    {
        DeformSkinnedMesh(record);
        benchmark::DoNotOptimize(d.destination.data());
        benchmark::ClobberMemory();
    }
    record.Release();
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_DeformSkinnedMesh);

void BM_PlainSkinningLoop(benchmark::State& state)
{
    SkinData& d = Data();
    for (auto _ : state)
    {
        const float* in = d.source.data();
        float* out = d.destination.data();
        for (int v = 0; v < kVertexCount; ++v, in += kFloatsPerVertex, out += kFloatsPerVertex)
        {
            const BoneInfluence& influence = d.influences[v];
            float m[16];
            // The four matrices are blended once per vertex, and the result serves all three
            // channels.
            for (int i = 0; i < 16; ++i)
                m[i] = d.bones[influence.boneIndex[0]].m_Data[i] * influence.weight[0] +
                       d.bones[influence.boneIndex[1]].m_Data[i] * influence.weight[1] +
                       d.bones[influence.boneIndex[2]].m_Data[i] * influence.weight[2] +
                       d.bones[influence.boneIndex[3]].m_Data[i] * influence.weight[3];
            // The matrix is stored by columns, so elements 12 to 14 are the translation. Only the
            // position adds it; normals and tangents are directions, and are not normalised again
            // here.
            for (int r = 0; r < 3; ++r)
            {
                out[r] = m[r] * in[0] + m[r + 4] * in[1] + m[r + 8] * in[2] + m[r + 12];
                out[3 + r] = m[r] * in[3] + m[r + 4] * in[4] + m[r + 8] * in[5];
                out[6 + r] = m[r] * in[6] + m[r + 4] * in[7] + m[r + 8] * in[8];
            }
            // The tangent's fourth component is not part of the direction and passes through
            // unchanged.
            out[9] = in[9];
        }
        benchmark::DoNotOptimize(d.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_PlainSkinningLoop);
} // namespace
