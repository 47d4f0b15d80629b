#pragma once
// An allocator for the runtime's creators that counts the blocks it has out and can be told to refuse the nth
// allocation, so a test can check that a create failing anywhere leaves nothing behind.

#include "Runtime/Animation/Velarin/Memory.h"

namespace velarin_test
{
// Counts live blocks; can be told to refuse the nth allocation.
class CountingAllocator final : public velarin::memory::Allocator
{
  public:
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        if (m_FailAt >= 0 && m_Calls++ == m_FailAt)
            return nullptr;
        void* block = m_Heap.Allocate(size, alignment);
        m_Live += block != nullptr ? 1 : 0;
        return block;
    }
    void Deallocate(void* block) override
    {
        m_Live -= block != nullptr ? 1 : 0;
        m_Heap.Deallocate(block);
    }
    void FailAt(int call)
    {
        m_FailAt = call;
        m_Calls = 0;
    }
    int Live() const { return m_Live; }
    int Calls() const { return m_Calls; }

  private:
    velarin::memory::VelarinAllocator m_Heap{kMemAnimation};
    int m_Live = 0;
    int m_FailAt = -1;
    int m_Calls = 0;
};

} // namespace velarin_test
