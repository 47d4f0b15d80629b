#include "Runtime/GfxDevice/TransformVertex.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
const SeamDeclaration kTransformVertexKernelsStandInSeam("TransformVertexKernelsStandIn", "GfxDevice");

void TransformPointOut(const Matrix4x4f& m, const uint8_t* source, uint8_t* dest)
{
    float p[3];
    std::memcpy(p, source, sizeof(p));
    float out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = m.Get(r, 0) * p[0] + m.Get(r, 1) * p[1] + m.Get(r, 2) * p[2] + m.Get(r, 3);
    std::memcpy(dest, out, sizeof(out));
}

// Direction by the upper 3x3 part as it is.
void TransformDirectionOut(const Matrix4x4f& m, const uint8_t* source, uint8_t* dest)
{
    float d[3];
    std::memcpy(d, source, sizeof(d));
    float out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = m.Get(r, 0) * d[0] + m.Get(r, 1) * d[1] + m.Get(r, 2) * d[2];
    std::memcpy(dest, out, sizeof(out));
}

template <uint32_t kExtraBytes, bool kNormals, bool kTangents>
void StreamKernel(const uint8_t* position, const uint8_t* end, const uint8_t* extra, const Matrix4x4f& matrix,
                  uint8_t* dest, uint32_t stride, const uint8_t* tangent)
{
    for (; position < end; position += stride)
    {
        TransformPointOut(matrix, position, dest);
        dest += 12;
        if constexpr (kNormals)
        {
            TransformDirectionOut(matrix, position + 12, dest);
            dest += 12;
        }
        if constexpr (kExtraBytes > 0)
        {
            std::memcpy(dest, extra, kExtraBytes);
            extra += stride;
            dest += kExtraBytes;
        }
        if constexpr (kTangents)
        {
            TransformDirectionOut(matrix, tangent, dest);
            std::memcpy(dest + 12, tangent + 12, 4);
            tangent += stride;
            dest += 16;
        }
    }
}

template <uint32_t kExtraBytes, bool kNormals>
void PlainKernel(const uint8_t* position, const uint8_t* end, const uint8_t* extra, const Matrix4x4f& matrix,
                 uint8_t* dest, uint32_t stride)
{
    StreamKernel<kExtraBytes, kNormals, false>(position, end, extra, matrix, dest, stride, nullptr);
}

template <uint32_t kExtraBytes>
void TangentKernel(const uint8_t* position, const uint8_t* end, const uint8_t* extra, const Matrix4x4f& matrix,
                   uint8_t* dest, uint32_t stride, const uint8_t* tangent)
{
    StreamKernel<kExtraBytes, true, true>(position, end, extra, matrix, dest, stride, tangent);
}

template <size_t... Index> TransformVertexKernelsStandIn MakeKernelTables(std::index_sequence<Index...>)
{
    return TransformVertexKernelsStandIn{
        {&PlainKernel<Index * 4, false>...}, {&PlainKernel<Index * 4, true>...}, {&TangentKernel<Index * 4>...}};
}

const uint8_t* Bytes(const VertexStreamSource& source)
{
    return static_cast<const uint8_t*>(source.data);
}

bool Present(const VertexStreamSource& source)
{
    return source.data != nullptr;
}

} // namespace

const TransformVertexKernelsStandIn& GetTransformVertexKernelsStandIn()
{
    static const TransformVertexKernelsStandIn s_Kernels = MakeKernelTables(std::make_index_sequence<6>());
    return s_Kernels;
}

uint32_t GetTransformedVertexStride(const VertexStreamSource& position, const VertexStreamSource& normal,
                                    const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                                    const VertexStreamSource& texCoord1, const VertexStreamSource& tangent)
{
    return (Present(position) ? 12u : 0u) + (Present(normal) ? 12u : 0u) + (Present(color) ? 4u : 0u) +
           (Present(texCoord0) ? 8u : 0u) + (Present(texCoord1) ? 8u : 0u) + (Present(tangent) ? 16u : 0u);
}

void TransformVertexStreams(const VertexStreamSource& position, const VertexStreamSource& normal,
                            const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                            const VertexStreamSource& texCoord1, const VertexStreamSource& tangent, uint8_t* dest,
                            const Matrix4x4f& matrix, uint32_t vertexCount, bool forceGeneric)
{
    if (vertexCount == 0 || dest == nullptr || !Present(position))
        return;

    // The extra attributes in output order, with the byte size of each.
    const VertexStreamSource* extraSources[3] = {&color, &texCoord0, &texCoord1};
    const uint32_t extraSizes[3] = {4, 8, 8};
    const bool fastShape =
        !(Present(tangent) && !Present(normal)) && !(Present(color) && Present(texCoord1) && !Present(texCoord0));
    bool fast = !forceGeneric && fastShape;
    const uint8_t* firstExtra = nullptr;
    if (fast)
    {
        // The kernels copy the extras as one run at the first one's address, all with the position's stride.
        const uint32_t stride = position.stride;
        if (Present(normal) && (normal.stride != stride || Bytes(normal) != Bytes(position) + 12))
            fast = false;
        if (Present(tangent) && tangent.stride != stride)
            fast = false;
        const uint8_t* expected = nullptr;
        for (int i = 0; i < 3 && fast; ++i)
        {
            const VertexStreamSource& extra = *extraSources[i];
            if (!Present(extra))
                continue;
            if (extra.stride != stride || (expected != nullptr && Bytes(extra) != expected))
                fast = false;
            if (firstExtra == nullptr)
                firstExtra = Bytes(extra);
            expected = Bytes(extra) + extraSizes[i];
        }
    }
    if (fast)
    {
        const int texCoordSets = (Present(texCoord0) ? 1 : 0) + (Present(texCoord1) ? 1 : 0);
        const int index = (Present(color) ? 1 : 0) + 2 * texCoordSets;
        const TransformVertexKernelsStandIn& kernels = GetTransformVertexKernelsStandIn();
        const uint8_t* begin = Bytes(position);
        const uint8_t* end = begin + static_cast<size_t>(vertexCount) * position.stride;
        if (Present(tangent))
            kernels.positionsNormalsTangents[index](begin, end, firstExtra, matrix, dest, position.stride,
                                                    Bytes(tangent));
        else if (Present(normal))
            kernels.positionsNormals[index](begin, end, firstExtra, matrix, dest, position.stride);
        else
            kernels.positions[index](begin, end, firstExtra, matrix, dest, position.stride);
        return;
    }

    // Generic path: the 3x3 part rescaled by the length of the first column.
    const float columnLength = std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) +
                                         matrix.Get(2, 0) * matrix.Get(2, 0));
    Matrix4x4f rescaled = matrix;
    if (columnLength > 1e-6f)
    {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                rescaled.Get(r, c) = matrix.Get(r, c) / columnLength;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        TransformPointOut(matrix, Bytes(position) + static_cast<size_t>(v) * position.stride, dest);
        dest += 12;
        if (Present(normal))
        {
            TransformDirectionOut(rescaled, Bytes(normal) + static_cast<size_t>(v) * normal.stride, dest);
            dest += 12;
        }
        for (int i = 0; i < 3; ++i)
        {
            const VertexStreamSource& extra = *extraSources[i];
            if (!Present(extra))
                continue;
            std::memcpy(dest, Bytes(extra) + static_cast<size_t>(v) * extra.stride, extraSizes[i]);
            dest += extraSizes[i];
        }
        if (Present(tangent))
        {
            const uint8_t* source = Bytes(tangent) + static_cast<size_t>(v) * tangent.stride;
            TransformDirectionOut(rescaled, source, dest);
            std::memcpy(dest + 12, source + 12, 4);
            dest += 16;
        }
    }
}

uint32_t TransformSpriteVertices(uint8_t* dest, const Matrix4x4f& matrix, uint32_t sourceByteCount,
                                 const uint8_t* source, uint32_t color, bool normalsWanted, bool tangentsWanted)
{
    constexpr uint32_t kSpriteVertexSize = 20;
    if (dest == nullptr || source == nullptr)
        return 0;
    const bool normals = normalsWanted;
    const bool tangents = normalsWanted && tangentsWanted;
    const float normal[3] = {-matrix.Get(0, 2), -matrix.Get(1, 2), -matrix.Get(2, 2)};
    const float tangent[4] = {matrix.Get(0, 0), matrix.Get(1, 0), matrix.Get(2, 0), -1.0f};
    uint8_t* out = dest;
    for (uint32_t at = 0; at + kSpriteVertexSize <= sourceByteCount; at += kSpriteVertexSize)
    {
        TransformPointOut(matrix, source + at, out);
        out += 12;
        if (normals)
        {
            std::memcpy(out, normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        std::memcpy(out + 4, source + at + 12, 8);
        out += 12;
        if (tangents)
        {
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
    return static_cast<uint32_t>(out - dest);
}
