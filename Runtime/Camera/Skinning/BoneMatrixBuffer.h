#pragma once
// BoneMatrixBuffer: the scratch matrices of one bone query (bounds, baking): one 64-byte matrix per bind pose,
// up to kStackMatrixCount on the stack, more from the temporary label (16-byte aligned), freed with the buffer.
// The matrices are not initialised.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>

class BoneMatrixBuffer
{
  public:
    static constexpr int kStackMatrixCount = 31;

    explicit BoneMatrixBuffer(int count)
    {
        if (count > kStackMatrixCount)
            m_Heap = static_cast<Matrix4x4f*>(AllocateWithLabel(static_cast<size_t>(count) * sizeof(Matrix4x4f),
                                                                kMemTempAlloc, 16, __FILE__, __LINE__));
    }
    ~BoneMatrixBuffer()
    {
        if (m_Heap != nullptr)
            FreeWithLabel(m_Heap, kMemTempAlloc);
    }
    BoneMatrixBuffer(const BoneMatrixBuffer&) = delete;
    BoneMatrixBuffer& operator=(const BoneMatrixBuffer&) = delete;

    Matrix4x4f* Get() { return m_Heap != nullptr ? m_Heap : reinterpret_cast<Matrix4x4f*>(m_Stack); }
    bool UsesHeap() const { return m_Heap != nullptr; }

  private:
    alignas(16) unsigned char m_Stack[kStackMatrixCount * sizeof(Matrix4x4f)];
    Matrix4x4f* m_Heap = nullptr;
};
