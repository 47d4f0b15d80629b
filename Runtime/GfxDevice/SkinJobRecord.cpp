/*
 * Manages the single memory block behind a skin job's matrices and blend weights, and holds the
 * function used for processor skinning. The counts must be set before Allocate, which derives size
 * and pointers from them.
 */
#include "Runtime/GfxDevice/SkinJobRecord.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

#include <cstddef>

namespace
{
const SeamDeclaration kCpuSkinningFunctionSeam("SetCpuSkinningFunction", "GfxDevice");
CpuSkinningFunction g_CpuSkinning = nullptr;
constexpr size_t kSkinStorageAlignment = 64;
} // namespace

bool SkinJobRecord::Allocate()
{
    Release();
    const size_t bones = boneCount > 0 ? static_cast<size_t>(boneCount) : 0;
    const size_t weights = activeBlendShapeCount > 0 ? static_cast<size_t>(activeBlendShapeCount) : 0;
    if (bones == 0 && weights == 0)
        return true;
    // 20 bones and 3 weights take 20 * 64 + 3 * 4 = 1292 bytes, with the weights starting at byte
    // 1280.
    const size_t size = bones * sizeof(Matrix4x4f) + weights * sizeof(float);
    storage = AllocateAlignedWithOptions(size, kSkinStorageAlignment, kMemSkinning,
                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (storage == nullptr)
        return false;
    auto* bytes = static_cast<uint8_t*>(storage);
    skinMatrices = bones > 0 ? reinterpret_cast<Matrix4x4f*>(bytes) : nullptr;
    blendWeights = weights > 0 ? reinterpret_cast<float*>(bytes + bones * sizeof(Matrix4x4f)) : nullptr;
    return true;
}

void SkinJobRecord::Release()
{
    if (storage != nullptr)
        FreeWithLabel(storage, kMemSkinning);
    // Clearing the pointers makes a second Release of this record harmless; copies of the record
    // keep theirs.
    storage = nullptr;
    skinMatrices = nullptr;
    blendWeights = nullptr;
}

void SetCpuSkinningFunction(CpuSkinningFunction function)
{
    g_CpuSkinning = function;
}

CpuSkinningFunction GetCpuSkinningFunction()
{
    return g_CpuSkinning;
}
