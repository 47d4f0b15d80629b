#pragma once
// One thread's private stack of temporary memory: a bump pointer over one block with a small header per
// entry and no lock (only its own thread uses it). Entries are freed in any order; an entry freed out of order
// is only marked, and its space returns when everything above it has gone. A request that does not fit
// overflows into the "TempOverflow" label; once one entry has overflowed every later one does too, until the
// overflow entries are popped, so overflow entries always sit above the in-block ones.
//
// Entry layout: [header area, 24 bytes rounded up to the alignment][user bytes]. The header area's last three
// 8-byte words, just before the user pointer, are: size * 2 | freed bit, the previous top, the raw start of
// the entry (the start of its header area).

#include "Runtime/Core/Memory/BaseAllocator.h"

// Cache-line aligned: each thread updates its stack's statistics on every request, and stacks of different
// threads must not share a line.
class alignas(64) StackAllocator : public BaseAllocator
{
  public:
    static constexpr size_t kHeaderSize = 3 * sizeof(void*);

    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetAllocatedMemorySize() const override { return m_ChainSize.Get(); }
    size_t GetAllocatorSizeTotalUsed() const override { return m_ChainSizeWithHeaders.Get(); }
    size_t GetReservedSizeTotal() const override { return m_BlockSize; }
    size_t GetPtrSize(const void* ptr) const override;

    bool IsTop(const void* ptr) const { return ptr != nullptr && ptr == m_LastAlloc; }

  private:
    bool InBlock(const void* ptr) const;
    // Takes the top entry off the stack (freeing its overflow block), then every marked entry below it.
    void PopTop();

    char* m_Block;
    size_t m_BlockSize;
    char* m_LastAlloc; // user pointer of the top entry, null when empty
    AllocatorStatistic m_ChainSize;
    AllocatorStatistic m_ChainSizeWithHeaders;
};
