/*
 * Packs separate or interleaved vertex channels into tight output vertices while applying a
 * matrix. TransformVertexStreams first tests whether the source layout suits the stream kernels,
 * which take a whole run in one call, and otherwise walks the vertices itself with the small
 * helpers here. TransformSpriteVertices has a fixed input layout and only chooses a kernel. The
 * caller provides a destination large enough for the vertex count times the output stride.
 */
#include "Runtime/GfxDevice/TransformVertex.h"

#include <cmath>
#include <cstring>

namespace
{
void TransformPointOut(const Matrix4x4f& m, const uint8_t* source, uint8_t* dest)
{
    // Copying through a local array lets source and dest have any alignment, and lets them be the
    // same address.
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

const uint8_t* Bytes(const VertexStreamSource& source)
{
    return static_cast<const uint8_t*>(source.data);
}

bool Present(const VertexStreamSource& source)
{
    return source.data != nullptr;
}

} // namespace

uint32_t GetTransformedVertexStride(const VertexStreamSource& position, const VertexStreamSource& normal,
                                    const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                                    const VertexStreamSource& texCoord1, const VertexStreamSource& tangent)
{
    // Position, normal, colour and one texture coordinate give 12 + 12 + 4 + 8 = 36 bytes; all
    // channels give 60.
    return (Present(position) ? 12u : 0u) + (Present(normal) ? 12u : 0u) + (Present(color) ? 4u : 0u) +
           (Present(texCoord0) ? 8u : 0u) + (Present(texCoord1) ? 8u : 0u) + (Present(tangent) ? 16u : 0u);
}

void TransformVertexStreams(const VertexStreamSource& position, const VertexStreamSource& normal,
                            const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                            const VertexStreamSource& texCoord1, const VertexStreamSource& tangent, uint8_t* dest,
                            const Matrix4x4f& matrix, uint32_t vertexCount, bool forceGeneric)
{
    // Positions are mandatory: without them nothing is written, even if other channels are
    // present.
    if (vertexCount == 0 || dest == nullptr || !Present(position))
        return;

    // The extra attributes in output order, with the byte size of each.
    const VertexStreamSource* extraSources[3] = {&color, &texCoord0, &texCoord1};
    const uint32_t extraSizes[3] = {4, 8, 8};
    // The tangent kernels called below also process normals, so tangents alone have no kernel to
    // go to.
    const bool fastShape =
        !(Present(tangent) && !Present(normal)) && !(Present(color) && Present(texCoord1) && !Present(texCoord0));
    bool fast = !forceGeneric && fastShape;
    const uint8_t* firstExtra = nullptr;
    if (fast)
    {
        // The kernels copy the extras as one run at the first one's address, all with the position's stride.
        const uint32_t stride = position.stride;
        // The normal's address is never passed to a kernel, so it has to lie exactly 12 bytes
        // after the position. The tangent's address is passed separately, which is why only its
        // stride is checked.
        if (Present(normal) && (normal.stride != stride || Bytes(normal) != Bytes(position) + 12))
            fast = false;
        if (Present(tangent) && tangent.stride != stride)
            fast = false;
        // Tracks where the next present extra must begin. With colour at byte 24, texture
        // coordinate 0 has to be at 28 and texture coordinate 1 at 36; absent extras are skipped
        // and leave no gap.
        const uint8_t* expected = nullptr;
        for (int i = 0; i < 3 && fast; ++i)
        {
            const VertexStreamSource& extra = *extraSources[i];
            if (!Present(extra))
                continue;
            if (extra.stride != stride || (expected != nullptr && Bytes(extra) != expected))
                fast = false;
            // Stays null when there are no extras, in which case the kernel index below is 0.
            if (firstExtra == nullptr)
                firstExtra = Bytes(extra);
            expected = Bytes(extra) + extraSizes[i];
        }
    }
    if (fast)
    {
        const int texCoordSets = (Present(texCoord0) ? 1 : 0) + (Present(texCoord1) ? 1 : 0);
        // Runs from 0 to 5: colour alone is 1, one texture coordinate without colour is 2, colour
        // with both is 1 + 2 * 2 = 5.
        const int index = (Present(color) ? 1 : 0) + 2 * texCoordSets;
        const StreamKernelTable& kernels = GetStreamKernelTable();
        const uint8_t* begin = Bytes(position);
        // The count is widened before multiplying so that a large run does not wrap at 32 bits
        // where size_t is wider.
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
    // Positions keep using the original matrix; this copy serves directions only. For a uniform
    // scale of 2 the column length is 2, and dividing by it cancels the scale.
    Matrix4x4f rescaled = matrix;
    // A nearly zero column leaves the matrix undivided, which avoids dividing by zero.
    if (columnLength > 1e-6f)
    {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                rescaled.Get(r, c) = matrix.Get(r, c) / columnLength;
    }
    // Each source advances by its own stride while dest advances by the packed sizes, so the
    // channels may come from unrelated buffers.
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        TransformPointOut(matrix, Bytes(position) + static_cast<size_t>(v) * position.stride, dest);
        dest += 12;
        if (Present(normal))
        {
            TransformDirectionOut(rescaled, Bytes(normal) + static_cast<size_t>(v) * normal.stride, dest);
            dest += 12;
        }
        // This order, with the tangent last, must agree with GetTransformedVertexStride and with
        // what the kernels write, because callers cannot tell which path ran.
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
            // The tangent's fourth float is not part of the direction, so it is copied unchanged.
            std::memcpy(dest + 12, source + 12, 4);
            dest += 16;
        }
    }
}

uint32_t TransformSpriteVertices(uint8_t* dest, const Matrix4x4f& matrix, uint32_t sourceByteCount,
                                 const uint8_t* source, uint32_t color, bool normalsWanted, bool tangentsWanted)
{
    if (dest == nullptr || source == nullptr)
        return 0;
    const bool normals = normalsWanted;
    const bool tangents = normalsWanted && tangentsWanted;
    // The division drops an incomplete last vertex, and end is rebuilt from the count so that the
    // kernel does not run into it: 50 bytes give 2 vertices and an end at byte 40.
    const uint32_t vertexCount = sourceByteCount / kSpriteSourceVertexSize;
    const uint8_t* end = source + static_cast<size_t>(vertexCount) * kSpriteSourceVertexSize;
    SpriteKernel kernel = tangents ? &SpriteKernelPNT : normals ? &SpriteKernelPN : &SpriteKernelP;
    kernel(source, end, matrix, dest, color);
    // 24 is position 12, colour 4 and texture coordinate 8; a normal adds 12 and a tangent 16.
    // Three vertices with normals answer 108.
    return vertexCount * (tangents ? 52u : normals ? 36u : 24u);
}
