// The vector kernels against plain scalar loops of the same formulas in the same run: 20,000 vertices
// skinned with four bones each (position, normal, tangent; BM_SkinKernelPNT4 against
// BM_SkinScalarLoopPNT4), and the same vertices through the position-normal stream kernel
// (BM_StreamKernelPN against BM_StreamScalarLoopPN). The figure of interest is each kernel's time over its
// loop's; the goal is at most 1.1.

#include "Runtime/Core/Math/VectorKernels.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// At 40 bytes a vertex the source array takes 800,000 bytes, and the influences take another
// 640,000.
constexpr int kVertexCount = 20000;
constexpr int kBoneCount = 64;

// The kernels receive these vertices as raw bytes, so field order and size matter: position at
// byte 0, normal at 12, tangent at 24.
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};
// Padding or an added field would change the stride handed to the stream kernel and the layout
// both kernels read through byte pointers, so the build stops instead.
static_assert(sizeof(SkinVertex) == 40);

// Four weights followed by the four bone indices they belong to, matched by position: weight[2]
// scales the bone at boneIndex[2].
struct FourBoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};
static_assert(sizeof(FourBoneInfluence) == 32);

struct SkinData
{
    std::vector<Matrix4x4f> bones;
    std::vector<SkinVertex> source;
    std::vector<FourBoneInfluence> influences;
    std::vector<SkinVertex> destination;

    // Sizes every array up front and fills the inputs from one fixed seed, so the data is the same
    // on every run. The order of the draws is part of that: adding or moving one changes all later
    // values.
    SkinData() : bones(kBoneCount), source(kVertexCount), influences(kVertexCount), destination(kVertexCount)
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        for (Matrix4x4f& m : bones)
            for (float& e : m.m_Data)
                e = dist(rng);
        for (int v = 0; v < kVertexCount; ++v)
        {
            SkinVertex& s = source[v];
            for (int k = 0; k < 3; ++k)
            {
                s.position[k] = dist(rng) * 10.0f;
                s.normal[k] = dist(rng);
                s.tangent[k] = dist(rng);
            }
            // The tangent's fourth component alternates between 1 and -1; skinning copies it and
            // does not transform it.
            s.tangent[3] = v % 2 == 0 ? 1.0f : -1.0f;
            FourBoneInfluence& influence = influences[v];
            float total = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                // Shifting the draw from [-1, 1) to [0, 2) keeps weights non-negative. Dividing by
                // the total then makes them sum to 1: 0.5, 1.0, 1.5, 1.0 total 4 and become 0.125,
                // 0.25, 0.375, 0.25.
                influence.weight[k] = dist(rng) + 1.0f;
                total += influence.weight[k];
                // The remainder keeps the index within 0 to 63, inside the bones array. One vertex
                // may draw the same bone twice, and its weights then simply add up.
                influence.boneIndex[k] = static_cast<int32_t>(rng() % kBoneCount);
            }
            for (float& w : influence.weight)
                w /= total;
        }
    }
};

// Built on the first call and shared by the benchmarks, which call it before their timed loops so
// that construction is not measured. They write only to destination, so the inputs stay equal for
// each of them.
SkinData& Data()
{
    static SkinData s_Data;
    return s_Data;
}

void BM_SkinKernelPNT4(benchmark::State& state)
{
    SkinData& d = Data();
    // The source range is given as byte pointers, with the end one past the last vertex: 20,000 *
    // 40 = 800,000 bytes after begin.
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(d.source.data());
    for (auto _ : state)
    {
        SkinKernelPNT4(d.bones.data(), begin, begin + d.source.size() * sizeof(SkinVertex), d.influences.data(),
                       reinterpret_cast<uint8_t*>(d.destination.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_SkinKernelPNT4);

void BM_SkinScalarLoopPNT4(benchmark::State& state)
{
    SkinData& d = Data();
    for (auto _ : state)
    {
        for (int v = 0; v < kVertexCount; ++v)
        {
            const FourBoneInfluence& in = d.influences[v];
            const float* b0 = d.bones[in.boneIndex[0]].m_Data;
            const float* b1 = d.bones[in.boneIndex[1]].m_Data;
            const float* b2 = d.bones[in.boneIndex[2]].m_Data;
            const float* b3 = d.bones[in.boneIndex[3]].m_Data;
            float m[16];
            // Blends the four bone matrices into one first, so position, normal and tangent share
            // a single matrix per vertex.
            for (int j = 0; j < 16; ++j)
                m[j] = in.weight[0] * b0[j] + in.weight[1] * b1[j] + in.weight[2] * b2[j] + in.weight[3] * b3[j];
            const SkinVertex& s = d.source[v];
            SkinVertex& o = d.destination[v];
            for (int r = 0; r < 3; ++r)
            {
                // Only the position adds the translation in m[12 + r]; normals and tangents are
                // directions, so they use just the 3x3 part and are not renormalised. For r = 1
                // the position reads m[1], m[5], m[9] and m[13].
                o.position[r] = m[r] * s.position[0] + m[4 + r] * s.position[1] + m[8 + r] * s.position[2] + m[12 + r];
                o.normal[r] = m[r] * s.normal[0] + m[4 + r] * s.normal[1] + m[8 + r] * s.normal[2];
                o.tangent[r] = m[r] * s.tangent[0] + m[4 + r] * s.tangent[1] + m[8 + r] * s.tangent[2];
            }
            o.tangent[3] = s.tangent[3];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_SkinScalarLoopPNT4);

// The stream kernels read position and normal of the 40-byte vertices and write packed 24-byte ones.
struct PackedPN
{
    float position[3];
    float normal[3];
};

// Both stream benchmarks write into this one buffer, 20,000 * 24 = 480,000 bytes, so neither gains
// from a different allocation.
std::vector<PackedPN>& StreamOutput()
{
    static std::vector<PackedPN> s_Output(kVertexCount);
    return s_Output;
}

const Matrix4x4f& StreamMatrix()
{
    // A copy of one bone, taken once, which gives the kernel and the loop the same matrix.
    static const Matrix4x4f s_Matrix = Data().bones[3];
    return s_Matrix;
}

void BM_StreamKernelPN(benchmark::State& state)
{
    SkinData& d = Data();
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(d.source.data());
    // Fetched before the loop, so the table lookup is not timed and only the call through the
    // pointer is.
    const TransformStreamKernel kernel = GetStreamKernelTable().positionsNormals[0];
    for (auto _ : state)
    {
        // The last argument is the 40-byte source stride, which lets the kernel step over the
        // tangent it does not use; the output is packed more tightly.
        kernel(begin, begin + d.source.size() * sizeof(SkinVertex), nullptr, StreamMatrix(),
               reinterpret_cast<uint8_t*>(StreamOutput().data()), sizeof(SkinVertex));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_StreamKernelPN);

void BM_StreamScalarLoopPN(benchmark::State& state)
{
    SkinData& d = Data();
    // Matrix and output are resolved before timing, so the loop does not go through the
    // function-local statics for each vertex.
    const float* m = StreamMatrix().m_Data;
    std::vector<PackedPN>& out = StreamOutput();
    for (auto _ : state)
    {
        for (int v = 0; v < kVertexCount; ++v)
        {
            const SkinVertex& s = d.source[v];
            PackedPN& o = out[v];
            for (int r = 0; r < 3; ++r)
            {
                // The same formula as in the skinning loop, but with one fixed matrix and no
                // blending or tangent.
                o.position[r] = m[r] * s.position[0] + m[4 + r] * s.position[1] + m[8 + r] * s.position[2] + m[12 + r];
                o.normal[r] = m[r] * s.normal[0] + m[4 + r] * s.normal[1] + m[8 + r] * s.normal[2];
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_StreamScalarLoopPN);
} // namespace
