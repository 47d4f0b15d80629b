#pragma once
// TransformVertexStreams: bakes a matrix into a packed copy of vertices (dynamic batching, canvas batching).
// Each output vertex holds, in this order and only for the channels whose source is present: position
// (3 floats), normal (3 floats), colour (4 bytes), texture coordinate 0 (2 floats), texture coordinate 1
// (2 floats), tangent (4 floats).
//
// The fast path hands whole runs of vertices to the stream kernels (TransformVertexKernelsStandIn until the
// vector kernels replace it): positions by the full matrix, normals and tangent xyz by its upper 3x3 part
// as it is. The generic path walks vertex by vertex and divides the upper 3x3 part by the length of the
// matrix's first column (when above 1e-6), so a uniformly scaled matrix keeps normals at unit length.

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

// One source channel: its first element and the byte step to the next vertex; data null = absent.
struct VertexStreamSource
{
    const void* data = nullptr;
    uint32_t stride = 0;
};

// Kernel arguments: position begin and end (end = begin + count x stride), the first extra attribute
// (colour, texture coordinate 0, texture coordinate 1 as one contiguous run), the matrix, the destination
// and the source stride; the tangent kernels also take the tangent source.
using TransformStreamKernel = void (*)(const uint8_t* positionBegin, const uint8_t* positionEnd, const uint8_t* extra,
                                       const Matrix4x4f& matrix, uint8_t* dest, uint32_t stride);
using TransformStreamTangentKernel = void (*)(const uint8_t* positionBegin, const uint8_t* positionEnd,
                                              const uint8_t* extra, const Matrix4x4f& matrix, uint8_t* dest,
                                              uint32_t stride, const uint8_t* tangent);

// The three tables of six stream kernels (index = colour ? 1 : 0, plus 2 x texture coordinate sets): plain
// code in place of the vector kernels. They write exactly the packed vertices, nothing past the last one.
struct TransformVertexKernelsStandIn
{
    TransformStreamKernel positions[6];
    TransformStreamKernel positionsNormals[6];
    TransformStreamTangentKernel positionsNormalsTangents[6];
};
const TransformVertexKernelsStandIn& GetTransformVertexKernelsStandIn();

// Bytes of one packed output vertex for the channels whose source is present.
uint32_t GetTransformedVertexStride(const VertexStreamSource& position, const VertexStreamSource& normal,
                                    const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                                    const VertexStreamSource& texCoord1, const VertexStreamSource& tangent);

// Writes vertexCount packed vertices to dest. The fast path is taken unless forceGeneric is set, tangents
// come without normals, colour and texture coordinate 1 come without texture coordinate 0, or the sources
// are not one interleaved run (normals right after the positions, the extra attributes contiguous, all with
// the position's stride); the destination keeps 4 spare bytes after the last vertex for the vector kernels.
void TransformVertexStreams(const VertexStreamSource& position, const VertexStreamSource& normal,
                            const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                            const VertexStreamSource& texCoord1, const VertexStreamSource& tangent, uint8_t* dest,
                            const Matrix4x4f& matrix, uint32_t vertexCount, bool forceGeneric);

// Sprite vertices of 20 bytes (position as 3 floats, texture coordinate 0 as 2 floats) for batching. Each
// output vertex holds, packed: the position by the matrix; with normals wanted, the normal -(matrix z axis);
// the colour (4 bytes, the same for every vertex); the texture coordinate; with normals and tangents wanted,
// the tangent (matrix x axis, w = -1). Output strides are 24, 36 or 52 bytes (tangents without normals give
// the 24-byte form). Answers the bytes written.
uint32_t TransformSpriteVertices(uint8_t* dest, const Matrix4x4f& matrix, uint32_t sourceByteCount,
                                 const uint8_t* source, uint32_t color, bool normalsWanted, bool tangentsWanted);
