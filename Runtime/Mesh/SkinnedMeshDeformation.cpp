/*
 * Deforms the vertices of one mesh on the processor as a SkinJobRecord describes.
 * DeformSkinnedMesh picks the route: active blend shapes are applied first, into a temporary
 * buffer with the source's stride, and that buffer then stands in for the source. This is why Skin
 * and CopyVertices take the source pointer as a parameter instead of reading it from the record.
 * Skin hands tightly packed streams to a vector kernel and other strides to SkinStrided, while a
 * record without usable bones is copied.
 */
#include "Runtime/Mesh/SkinnedMeshDeformation.h"

#include "Runtime/Core/Math/VectorKernels.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/SkinJobRecord.h"
#include "Runtime/Mesh/BlendShapeData.h"
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
constexpr size_t kPrefetchStep = 32;
// A matrix takes 64 bytes, so this covers the first 64 bones; a smaller skeleton lowers the amount
// in Skin.
constexpr size_t kMatrixPrefetchBytes = 4096;
constexpr size_t kVertexPrefetchBytes = 512;
constexpr size_t kScalarPrefetchAhead = 256;

void Prefetch(const void* start, size_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(start);
    for (size_t offset = 0; offset < bytes; offset += kPrefetchStep)
        __builtin_prefetch(p + offset);
}

// Bytes of one packed skinned vertex for the channel set.
size_t PackedStride(bool normals, bool tangents)
{
    // Position and normal take three floats, the tangent four: 12 for positions alone, 24 with
    // normals, 40 with both. Skin has already sent tangents without normals to the scalar path
    // when it asks.
    return 12 + (normals ? 12 : 0) + (tangents ? 16 : 0);
}

// The blended matrix of vertex v's influences, element by element.
void BlendedMatrix(const SkinJobRecord& request, size_t v, float out[16])
{
    const Matrix4x4f* bones = request.skinMatrices;
    switch (request.bonesPerVertex)
    {
    case 1:
    {
        // One-bone influences are bare indices with no weight beside them, so the matrix is taken
        // whole, as if weighted by 1.
        const int32_t bone = static_cast<const int32_t*>(request.influences)[v];
        std::memcpy(out, bones[bone].m_Data, 64);
        return;
    }
    case 2:
    {
        const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(request.influences)[v];
        const float* a = bones[influence.boneIndex[0]].m_Data;
        const float* b = bones[influence.boneIndex[1]].m_Data;
        for (int i = 0; i < 16; ++i)
            out[i] = a[i] * influence.weight[0] + b[i] * influence.weight[1];
        return;
    }
    // Reached with four influences per vertex, since Skin turns away counts other than 1, 2 and 4
    // before this runs.
    default:
    {
        const BoneInfluence& influence = static_cast<const BoneInfluence*>(request.influences)[v];
        const float* m[4];
        for (int k = 0; k < 4; ++k)
            m[k] = bones[influence.boneIndex[k]].m_Data;
        for (int i = 0; i < 16; ++i)
            out[i] = m[0][i] * influence.weight[0] + m[1][i] * influence.weight[1] + m[2][i] * influence.weight[2] +
                     m[3][i] * influence.weight[3];
        return;
    }
    }
}

// Elements are in column order, so m[12] to m[14] hold the translation. They are left out here
// because a direction must not shift with the bone's position. The input is read in full before
// the output is written.
void TransformDirection3(const float m[16], const uint8_t* in, uint8_t* out)
{
    float d[3];
    std::memcpy(d, in, 12);
    const float r[3] = {m[0] * d[0] + m[4] * d[1] + m[8] * d[2], m[1] * d[0] + m[5] * d[1] + m[9] * d[2],
                        m[2] * d[0] + m[6] * d[1] + m[10] * d[2]};
    std::memcpy(out, r, 12);
}

// The scalar path: each vertex read and written at its stride, the channels at the record's offsets.
void SkinStrided(const SkinJobRecord& request, const uint8_t* source, bool normals, bool tangents)
{
    auto* destination = static_cast<uint8_t*>(request.destinationVertices);
    const size_t sourceStride = static_cast<size_t>(request.sourceStride);
    const size_t destinationStride = static_cast<size_t>(request.destinationStride);
    const size_t count = static_cast<size_t>(request.vertexCount);
    for (size_t v = 0; v < count; ++v)
    {
        const uint8_t* in = source + v * sourceStride;
        uint8_t* out = destination + v * destinationStride;
        // The test keeps the prefetched address inside the source. With 100 vertices of 40 bytes
        // (4000 in all), vertex 93 still prefetches at byte 3976, while vertex 94 would land on
        // 4016 and skips it.
        if (v * sourceStride + kScalarPrefetchAhead < count * sourceStride)
            __builtin_prefetch(in + kScalarPrefetchAhead);
        float m[16];
        BlendedMatrix(request, v, m);
        float p[3];
        std::memcpy(p, in, 12);
        const float r[3] = {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                            m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
        std::memcpy(out, r, 12);
        if (normals)
            TransformDirection3(m, in + request.normalOffset, out + request.normalOffset);
        if (tangents)
        {
            // The output uses the same channel offsets as the input, so the record's offsets must
            // hold for both strides. The tangent's fourth float is copied unchanged, as it is no
            // part of the direction.
            TransformDirection3(m, in + request.tangentOffset, out + request.tangentOffset);
            std::memcpy(out + request.tangentOffset + 12, in + request.tangentOffset + 12, 4);
        }
    }
}

// Copies the vertices; strides that differ copy what both hold of each vertex.
void CopyVertices(const SkinJobRecord& request, const uint8_t* source)
{
    auto* destination = static_cast<uint8_t*>(request.destinationVertices);
    const size_t count = static_cast<size_t>(request.vertexCount);
    if (request.sourceStride == request.destinationStride)
    {
        std::memcpy(destination, source, count * static_cast<size_t>(request.sourceStride));
        return;
    }
    // Taking the smaller stride keeps both sides inside their own vertex. When the destination
    // stride is the larger one, the extra bytes at the end of its vertices are left as they were.
    const size_t bytes = static_cast<size_t>(std::min(request.sourceStride, request.destinationStride));
    for (size_t v = 0; v < count; ++v)
        std::memcpy(destination + v * static_cast<size_t>(request.destinationStride),
                    source + v * static_cast<size_t>(request.sourceStride), bytes);
}

// The lowest and highest index stand for the whole influence array, so the per-vertex code can
// index skinMatrices without a test of its own. With 20 bones, a highest index of 19 passes and 20
// fails.
bool HasUsableBones(const SkinJobRecord& request)
{
    return request.boneCount > 0 && request.bonesPerVertex != 0 && request.skinMatrices != nullptr &&
           request.influences != nullptr && request.lowestBoneIndex >= 0 &&
           request.highestBoneIndex < request.boneCount;
}

void Skin(const SkinJobRecord& request, const uint8_t* source)
{
    const bool normals = request.hasNormals;
    const bool tangents = request.hasTangents;
    // No kernel reads another influence layout: such a record writes nothing.
    if (request.bonesPerVertex != 1 && request.bonesPerVertex != 2 && request.bonesPerVertex != 4)
        return;
    if (tangents && !normals)
    {
        // The scalar path: positions only, walking both streams by their strides.
        SkinStrided(request, source, false, false);
        return;
    }
    const size_t packed = PackedStride(normals, tangents);
    const size_t count = static_cast<size_t>(request.vertexCount);
    // The kernel receives no strides, so both streams must match the packed size exactly. A
    // 40-byte vertex stored at a stride of 48, for example, goes through SkinStrided.
    if (static_cast<size_t>(request.sourceStride) != packed || static_cast<size_t>(request.destinationStride) != packed)
    {
        SkinStrided(request, source, normals, tangents);
        return;
    }
    Prefetch(request.skinMatrices,
             std::min(kMatrixPrefetchBytes, static_cast<size_t>(request.boneCount) * sizeof(Matrix4x4f)));
    // Starts at the second vertex, as the kernel touches the first one at once. The length is
    // capped by the bytes that remain, and a single vertex leaves nothing to prefetch.
    if (count > 1)
        Prefetch(source + packed, std::min(kVertexPrefetchBytes, (count - 1) * packed));
    const SkinKernel kernel = GetSkinKernel(request.bonesPerVertex, normals, normals && tangents);
    kernel(request.skinMatrices, source, source + count * packed, request.influences,
           static_cast<uint8_t*>(request.destinationVertices));
}
} // namespace

void DeformSkinnedMesh(SkinJobRecord& request)
{
    // Returning here leaves the destination untouched.
    if (request.vertexCount <= 0 || request.sourceVertices == nullptr || request.destinationVertices == nullptr)
        return;
    const auto* source = static_cast<const uint8_t*>(request.sourceVertices);
    const bool bones = HasUsableBones(request);
    const bool shapes =
        request.activeBlendShapeCount > 0 && request.blendShapes != nullptr && request.blendWeights != nullptr;
    if (!shapes)
    {
        if (bones)
            Skin(request, source);
        else
            CopyVertices(request, source);
        return;
    }

    // The buffer keeps the source stride, so the record's sourceStride and channel offsets remain
    // true for it when it is passed on in place of the source.
    const size_t bytes = static_cast<size_t>(request.vertexCount) * static_cast<size_t>(request.sourceStride);
    auto* shaped = static_cast<uint8_t*>(AllocateWithLabel(bytes, kMemSkinning, 16, __FILE__, __LINE__));
    BlendShapeRequest blend;
    blend.sourceVertices = source;
    blend.stride = static_cast<uint32_t>(request.sourceStride);
    blend.vertexCount = static_cast<uint32_t>(request.vertexCount);
    blend.normalOffset = static_cast<uint32_t>(request.normalOffset);
    blend.tangentOffset = static_cast<uint32_t>(request.tangentOffset);
    blend.hasNormals = request.hasNormals;
    blend.hasTangents = request.hasTangents;
    blend.weights = request.blendWeights;
    blend.weightCount = request.activeBlendShapeCount;
    blend.shapes = request.blendShapes;
    ApplyBlendShapes(blend, shaped);
    if (bones)
        Skin(request, shaped);
    else
        CopyVertices(request, shaped);
    FreeWithLabel(shaped, kMemSkinning);
}

// The argument must point to a SkinJobRecord, which stays the caller's: nothing here frees it.
int DeformSkinnedMeshJob(void* skinJobRecord)
{
    DeformSkinnedMesh(*static_cast<SkinJobRecord*>(skinJobRecord));
    return 0;
}
