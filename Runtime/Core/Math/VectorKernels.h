#pragma once
// The vector kernels: stateless routines for the hottest float paths. Matrix copies and products, skin
// matrices, skinning with one, two or four bones per vertex, transforming packed vertex streams by one
// matrix, and transforming sprite vertices for dynamic batching.
//
// Index
//   Matrix routines      CopyMatrix4x4, MatrixProduct4x4Wide, BuildSkinMatricesWide (TransposeMatrix4x4 is
//                        Matrix4x4.h's, which reads all 16 floats before writing, so it works in place)
//   Skinning kernels     SkinKernelP1 .. SkinKernelPNT4
//   Stream kernels       StreamKernelTable, GetStreamKernelTable
//   Sprite kernels       SpriteKernelP, SpriteKernelPN, SpriteKernelPNT
//
// Matrices are Matrix4x4f (column-major; a point p becomes M x (p, 1), a direction d M x (d, 0)).
//
// Layouts (all floats 32-bit, everything packed, no padding):
//   position                     12 bytes   x, y, z
//   position, normal             24 bytes   position, normal x, y, z
//   position, normal, tangent    40 bytes   position, normal, tangent x, y, z, w (w = handedness sign)
//   one-bone influence            4 bytes   int32 bone index
//   two-bone influence           16 bytes   weight0, weight1, bone index 0, bone index 1
//   four-bone influence          32 bytes   weight0..3, bone index 0..3
//   sprite source vertex         20 bytes   position, u, v
//
// Bounds: every kernel reads only whole source vertices below the source end and writes only the packed
// output vertices it produces; a source range shorter than one vertex processes nothing. So callers that
// keep 4 spare bytes after the destination (the rule of the 16-byte-store kernels these replace) stay
// correct, and callers that do not are correct too. Bone indices are not checked here: the mesh checks them
// against its bind poses when it is loaded.
//
// The kernels are written as plain loops over locals, so the compiler keeps each matrix in registers for
// the whole loop; no alignment is required of any argument (the callers' 16-byte-aligned arrays are faster
// only because the loads are).

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

// ---- Matrix routines -----------------------------------------------------------------------------------

// destination = source (64 bytes); destination may be source.
void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// out = a x b. Both inputs are read completely before out is written, so out may be a or b.
void MatrixProduct4x4Wide(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// out[i] = root x bones[i] x bindPoses[i] for i below count (bone x bind pose first, then root x that).
// out may be the bone array (each bone is read before its output is written). count 0 does nothing.
void BuildSkinMatricesWide(const Matrix4x4f& root, const Matrix4x4f* bones, const Matrix4x4f* bindPoses,
                           Matrix4x4f* out, int count);

// ---- Skinning kernels ----------------------------------------------------------------------------------

// (bone matrices, source, source end, influences, destination). Source and destination share the channel
// set's layout (stride 12, 24 or 40); one influence record per vertex. The blended matrix is
// w0 x bones[i0] + w1 x bones[i1] (+ w2 x bones[i2] + w3 x bones[i3]) with the weights as stored (not
// normalised: weights summing to 2 double the result); normals and tangents are not renormalised; tangent
// w is copied.
using SkinKernel = void (*)(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd,
                            const void* influences, uint8_t* destination);

void SkinKernelP1(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                  uint8_t* destination);
void SkinKernelPN1(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                   uint8_t* destination);
void SkinKernelPNT1(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                    uint8_t* destination);
void SkinKernelP2(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                  uint8_t* destination);
void SkinKernelPN2(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                   uint8_t* destination);
void SkinKernelPNT2(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                    uint8_t* destination);
void SkinKernelP4(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                  uint8_t* destination);
void SkinKernelPN4(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                   uint8_t* destination);
void SkinKernelPNT4(const Matrix4x4f* bones, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                    uint8_t* destination);

// The kernel for 1, 2 or 4 bones per vertex and the channel set (normals; tangents, which need normals);
// null for another bone count.
SkinKernel GetSkinKernel(int bonesPerVertex, bool normals, bool tangents);

// ---- Stream kernels ------------------------------------------------------------------------------------

// (source positions, source end, tail source, matrix, destination, source stride): per vertex the position
// as a point, in rows 1 and 2 the normal (the 12 bytes after the position) as a direction, then the tail
// bytes copied unchanged, then in row 2 the tangent (from the seventh argument) as a direction with w
// copied. Every source pointer advances by the one stride; the destination is packed.
using TransformStreamKernel = void (*)(const uint8_t* positionBegin, const uint8_t* positionEnd, const uint8_t* tail,
                                       const Matrix4x4f& matrix, uint8_t* destination, uint32_t stride);
using TransformStreamTangentKernel = void (*)(const uint8_t* positionBegin, const uint8_t* positionEnd,
                                              const uint8_t* tail, const Matrix4x4f& matrix, uint8_t* destination,
                                              uint32_t stride, const uint8_t* tangent);

// Three rows of six. Column k copies a tail of 4 x k bytes (0 nothing, 4 a colour, 8 one texture
// coordinate pair, 12 colour and one pair, 16 two pairs, 20 colour and two pairs), so it is also
// (colour ? 1 : 0) + 2 x (texture coordinate sets). Output strides: row 0 12..32, row 1 24..44, row 2
// 40..60, in steps of 4.
struct StreamKernelTable
{
    static constexpr int kTailCount = 6;
    TransformStreamKernel positions[kTailCount];
    TransformStreamKernel positionsNormals[kTailCount];
    TransformStreamTangentKernel positionsNormalsTangents[kTailCount];
};
const StreamKernelTable& GetStreamKernelTable();

// ---- Sprite kernels ------------------------------------------------------------------------------------

// (source, source end, matrix, destination, colour): packed 20-byte sprite vertices in; per vertex the
// position M x (p, 1), then
//   SpriteKernelP     colour, u, v                                               (24 bytes)
//   SpriteKernelPN    normal -M.col2, colour, u, v                               (36 bytes)
//   SpriteKernelPNT   normal -M.col2, colour, u, v, tangent (M.col0.xyz, -1)     (52 bytes)
// colour is the 32-bit colour value written into every vertex.
using SpriteKernel = void (*)(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                              uint8_t* destination, uint32_t color);
void SpriteKernelP(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                   uint32_t color);
void SpriteKernelPN(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                    uint32_t color);
void SpriteKernelPNT(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                     uint32_t color);

constexpr uint32_t kSpriteSourceVertexSize = 20;
