#pragma once
// SkinJobRecord: the work record of one skin of one skinned mesh, filled on the main thread by the skinned
// mesh renderer (or a bake) and consumed by processor skinning (DeformSkinnedMesh, Runtime/Mesh) or the
// device's GPU skinning. All fields are zero when created.
//
// The skinned vertex stream is position (3 floats), then normal (3 floats) when present, then tangent
// (4 floats, w the handedness) when present. The influences are the mesh's for the bones-per-vertex value:
// 1 one int32 bone index, 2 two weights then two int32 bone indices, 4 a BoneInfluence (four weights, four
// bone indices).
//
// The storage is one 64-byte-aligned block: boneCount x 64 bytes of skin matrices ("Matrix4x4f",
// column-major) followed by activeBlendShapeCount x 4 bytes of blend weights. The record is copied by value
// into the device's pending list, so exactly one copy releases it (the device, once the skin has run).

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

struct BlendShapeData;
class GPUSkinningInfo;
// A GPU skinning job is the device's skinning record (GPUSkinningInfo.h).
using GpuSkinningJob = GPUSkinningInfo;

struct SkinJobRecord
{
    int32_t bonesPerVertex = 0;       // 1, 2 or 4; 0 without bones
    const void* influences = nullptr; // one record per vertex for that count
    int32_t boneCount = 0;            // skin matrices, the mesh's bind-pose count
    const void* sourceVertices = nullptr;
    void* destinationVertices = nullptr;
    int32_t sourceStride = 0; // bytes per vertex
    int32_t destinationStride = 0;
    int32_t normalOffset = 0; // bytes from a vertex's start
    int32_t tangentOffset = 0;
    bool hasNormals = false; // skin the normals
    bool hasTangents = false;
    int32_t vertexCount = 0;
    void* storage = nullptr;
    Matrix4x4f* skinMatrices = nullptr; // into the storage; null without bones
    float* blendWeights = nullptr;      // into the storage; null without active blend shapes
    int32_t activeBlendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    bool gpu = false;
    GpuSkinningJob* gpuJob = nullptr;
    // The lowest and highest bone index of the influences (Mesh::GetMinBoneIndex, Mesh::GetMaxBoneIndex):
    // a skin whose influences name a matrix outside 0 .. boneCount - 1 is copied unskinned.
    int32_t lowestBoneIndex = 0;
    int32_t highestBoneIndex = 0;

    // Allocates the storage for the current bone and blend-shape counts (nothing when both are 0) and points
    // skinMatrices and blendWeights into it; false when the memory cannot be had (the record then holds none).
    bool Allocate();
    void Release();
};

// The processor skinning the device runs for each CPU skin job (DeformSkinnedMeshJob once the mesh area is
// wired in); the argument is the SkinJobRecord. Without one a job writes nothing.
using CpuSkinningFunction = int (*)(void* skinJobRecord);
void SetCpuSkinningFunction(CpuSkinningFunction function);
CpuSkinningFunction GetCpuSkinningFunction();
