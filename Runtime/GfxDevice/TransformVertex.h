#pragma once
// TransformVertexStreams: bakes a matrix into a packed copy of vertices (dynamic batching, canvas batching).
// Each output vertex holds, in this order and only for the channels whose source is present: position
// (3 floats), normal (3 floats), colour (4 bytes), texture coordinate 0 (2 floats), texture coordinate 1
// (2 floats), tangent (4 floats).
//
// The fast path hands whole runs of vertices to the stream kernels (StreamKernelTable): positions by the
// full matrix, normals and tangent xyz by its upper 3x3 part as it is. The generic path walks vertex by vertex and
// divides the upper 3x3 part by the length of the matrix's first column (when above 1e-6), so a uniformly scaled matrix
// keeps normals at unit length.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/VectorKernels.h"

#include <cstdint>

// One source channel: its first element and the byte step to the next vertex; data null = absent.
struct VertexStreamSource
{
    const void* data = nullptr;
    uint32_t stride = 0;
};

// Bytes of one packed output vertex for the channels whose source is present.
uint32_t GetTransformedVertexStride(const VertexStreamSource& position, const VertexStreamSource& normal,
                                    const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                                    const VertexStreamSource& texCoord1, const VertexStreamSource& tangent);

// Writes vertexCount packed vertices to dest. The fast path is taken unless forceGeneric is set, tangents
// come without normals, colour and texture coordinate 1 come without texture coordinate 0, or the sources
// are not one interleaved run (normals right after the positions, the extra attributes contiguous, all with
// the position's stride); nothing is written past the last vertex.
void TransformVertexStreams(const VertexStreamSource& position, const VertexStreamSource& normal,
                            const VertexStreamSource& color, const VertexStreamSource& texCoord0,
                            const VertexStreamSource& texCoord1, const VertexStreamSource& tangent, uint8_t* dest,
                            const Matrix4x4f& matrix, uint32_t vertexCount, bool forceGeneric);

// Sprite vertices of 20 bytes (position as 3 floats, texture coordinate 0 as 2 floats) for batching. Each
// output vertex holds, packed: the position by the matrix; with normals wanted, the normal -(matrix z axis);
// the colour (4 bytes, the same for every vertex); the texture coordinate; with normals and tangents wanted,
// the tangent (matrix x axis, w = -1). Output strides are 24, 36 or 52 bytes (tangents without normals give
// the 24-byte form); the sprite kernels (SpriteKernelP, SpriteKernelPN, SpriteKernelPNT) write them. Answers
// the bytes written.
uint32_t TransformSpriteVertices(uint8_t* dest, const Matrix4x4f& matrix, uint32_t sourceByteCount,
                                 const uint8_t* source, uint32_t color, bool normalsWanted, bool tangentsWanted);
