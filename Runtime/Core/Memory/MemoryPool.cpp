/*
 * Hands out fixed-size blocks by popping the head of a linked list stored inside the free blocks,
 * and takes them back by pushing. When the list runs dry, Allocate has AllocNewBubble fetch
 * another chunk and thread it; chunks in use go back to the manager only through DeallocateAll,
 * which the destructor runs. With checks on, FindBlock maps a pointer to its bit, which Allocate
 * sets and Deallocate clears. A separate global list owns the registered pools and destroys them
 * in CleanupMemoryPools.
 */
#include "Runtime/Core/Memory/MemoryPool.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/MemoryReporting.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cstdio>
#include <cstring>
#include <new>

// Takes no memory yet; the first Allocate does. The division rounds down and leaves the tail
// unused: 24-byte blocks in a 100-byte bubble give 4 blocks and 4 spare bytes. The divisor is the
// raised size, so a request for 4-byte blocks counts 8-byte ones.
MemoryPool::MemoryPool(bool, const char*, int blockSize, int bubbleSize, MemLabelIdentifier label)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize), m_BubbleSize(bubbleSize),
      m_BlocksPerBubble(bubbleSize / (blockSize < kMinBlockSize ? kMinBlockSize : blockSize)), m_Bubbles(nullptr),
      m_BubbleCount(0), m_BubbleCapacity(0), m_HeadOfFreeList(nullptr), m_AllocateMemoryAutomatically(true),
      m_Label(label)
#if ZORVA_MEMORY_POOL_CHECKS
      ,
      m_UsedBits(nullptr)
#endif
{
}

MemoryPool::~MemoryPool()
{
    // Must come first, as it reads the arrays released below.
    DeallocateAll();
    FreeWithLabel(m_Bubbles, m_Label);
    m_Bubbles = nullptr;
    m_BubbleCapacity = 0;
#if ZORVA_MEMORY_POOL_CHECKS
    FreeWithLabel(m_UsedBits, m_Label);
    m_UsedBits = nullptr;
#endif
}

void MemoryPool::DeallocateAll()
{
    for (size_t i = 0; i < m_BubbleCount; ++i)
    {
        FreeWithLabel(m_Bubbles[i], m_Label);
#if ZORVA_MEMORY_POOL_CHECKS
        FreeWithLabel(m_UsedBits[i], m_Label);
#endif
    }
    // The arrays and their capacity stay, so an emptied pool can fill again without regrowing
    // them.
    m_BubbleCount = 0;
    m_HeadOfFreeList = nullptr;
}

void MemoryPool::AllocNewBubble()
{
    if (m_BlocksPerBubble <= 0)
        return; // a bubble smaller than one block would never yield a block
    char* bubble =
        static_cast<char*>(AllocateAlignedWithOptions(static_cast<size_t>(m_BubbleSize), 16, m_Label, 0, "", 102));
    if (bubble == nullptr)
    {
        MemoryReport("out of memory!", 125, 1);
        return;
    }
    if (m_BubbleCount == m_BubbleCapacity)
    {
        size_t capacity = m_BubbleCapacity == 0 ? 4 : m_BubbleCapacity * 2;
        void** bubbles = static_cast<void**>(ReallocateWithLabel(m_Bubbles, capacity * sizeof(void*), 16, m_Label,
                                                                 kAllocateOptionReturnNullIfOutOfMemory, "", 0));
#if ZORVA_MEMORY_POOL_CHECKS
        unsigned char** bits = bubbles == nullptr ? nullptr
                                                  : static_cast<unsigned char**>(ReallocateWithLabel(
                                                        m_UsedBits, capacity * sizeof(unsigned char*), 16, m_Label,
                                                        kAllocateOptionReturnNullIfOutOfMemory, "", 0));
        // An array that was reallocated is stored even when the other failed, because its old
        // address is gone. The capacity then keeps its old value, so the next attempt grows both
        // again.
        if (bits != nullptr)
            m_UsedBits = bits;
        if (bubbles != nullptr)
            m_Bubbles = bubbles;
        if (bubbles == nullptr || bits == nullptr)
#else
        if (bubbles != nullptr)
            m_Bubbles = bubbles;
        else
#endif
        {
            // The bubble is not in m_Bubbles yet, so DeallocateAll would never find it.
            FreeWithLabel(bubble, m_Label);
            MemoryReport("out of memory!", 125, 1);
            return;
        }
        m_BubbleCapacity = capacity;
    }
#if ZORVA_MEMORY_POOL_CHECKS
    // Rounds up to whole bytes: 10 blocks need (10 + 7) / 8 = 2.
    size_t bitBytes = (static_cast<size_t>(m_BlocksPerBubble) + 7) / 8;
    unsigned char* used = static_cast<unsigned char*>(
        AllocateAlignedWithOptions(bitBytes, 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, "", 0));
    if (used == nullptr)
    {
        FreeWithLabel(bubble, m_Label);
        MemoryReport("out of memory!", 125, 1);
        return;
    }
    std::memset(used, 0, bitBytes);
    m_UsedBits[m_BubbleCount] = used;
#endif
    m_Bubbles[m_BubbleCount++] = bubble;

    // Thread the blocks in address order; the last one continues with the old free list.
    char* block = bubble;
    // Stops one block early: with 3 blocks of 32 bytes it links 0 to 32 and 32 to 64, leaving
    // block at 64 for the final link. The links are copied with memcpy because a block size need
    // not be a multiple of the pointer's alignment.
    for (int i = 0; i < m_BlocksPerBubble - 1; ++i, block += m_BlockSize)
    {
        void* next = block + m_BlockSize;
        std::memcpy(block, &next, sizeof(next));
    }
    std::memcpy(block, &m_HeadOfFreeList, sizeof(void*));
    m_HeadOfFreeList = bubble;
}

void* MemoryPool::Allocate(size_t amount)
{
    if (amount > static_cast<size_t>(m_BlockSize))
    {
        MemoryReport(FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                                  static_cast<int>(amount), m_BlockSize)
                         .c_str(),
                     144, 1);
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr && m_AllocateMemoryAutomatically)
        AllocNewBubble();
    void* block = m_HeadOfFreeList;
    if (block == nullptr)
        return nullptr;
    // The link sits in the block's first bytes, so it is read before the caller can overwrite
    // them.
    std::memcpy(&m_HeadOfFreeList, block, sizeof(void*));
#if ZORVA_MEMORY_POOL_CHECKS
    size_t bubble, index;
    // Block 10 has its bit in byte 1 (10 >> 3) under mask 4 (1 << 2).
    if (FindBlock(block, &bubble, &index))
        m_UsedBits[bubble][index >> 3] |= static_cast<unsigned char>(1u << (index & 7));
#endif
    return block;
}

void MemoryPool::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
#if ZORVA_MEMORY_POOL_CHECKS
    size_t bubble, index;
    if (!FindBlock(ptr, &bubble, &index))
    {
        MemoryReport(FormatString("MemoryPool: %p is not a block of this pool", ptr).c_str(), 0, 1);
        return;
    }
    unsigned char& bits = m_UsedBits[bubble][index >> 3];
    const unsigned char bit = static_cast<unsigned char>(1u << (index & 7));
    // A clear bit means the block is already on the free list; pushing it again would give the
    // same block to two callers.
    if ((bits & bit) == 0)
    {
        MemoryReport(FormatString("MemoryPool: block %p freed twice", ptr).c_str(), 0, 1);
        return;
    }
    bits &= static_cast<unsigned char>(~bit);
#endif
    std::memcpy(ptr, &m_HeadOfFreeList, sizeof(void*));
    m_HeadOfFreeList = ptr;
}

#if ZORVA_MEMORY_POOL_CHECKS
bool MemoryPool::FindBlock(const void* ptr, size_t* bubble, size_t* block) const
{
    const char* p = static_cast<const char*>(ptr);
    const size_t span = static_cast<size_t>(m_BlocksPerBubble) * static_cast<size_t>(m_BlockSize);
    for (size_t i = 0; i < m_BubbleCount; ++i)
    {
        const char* start = static_cast<const char*>(m_Bubbles[i]);
        if (p < start || p >= start + span)
            continue;
        size_t offset = static_cast<size_t>(p - start);
        // Inside a bubble but not at a block's start; bubbles do not overlap, so no later one can
        // match.
        if (offset % static_cast<size_t>(m_BlockSize) != 0)
            return false;
        *bubble = i;
        *block = offset / static_cast<size_t>(m_BlockSize);
        return true;
    }
    return false;
}
#endif

namespace
{
struct RegisteredMemoryPool
{
    MemoryPool* pool;
    MemoryPool** owner;
};
using MemoryPoolList = core::vector<RegisteredMemoryPool, kMemPoolAlloc>;
MemoryPoolList* g_MemoryPools = nullptr;
} // namespace

ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerMemoryPools, &InitializeMemoryPools, &CleanupMemoryPools, 0);

void InitializeMemoryPools()
{
    // An early registration may have made the list already; a new one would lose its entries.
    if (g_MemoryPools != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(MemoryPoolList), kMemPoolAlloc, 16, "", 0);
    if (memory != nullptr)
        g_MemoryPools = new (memory) MemoryPoolList();
}

void CleanupMemoryPools()
{
    if (g_MemoryPools == nullptr)
        return;
    for (const RegisteredMemoryPool& entry : *g_MemoryPools)
    {
        if (entry.owner != nullptr)
            *entry.owner = nullptr;
        // The explicit destructor call and labelled free mean a registered pool must have been
        // built in place in a kMemPoolAlloc block, not with plain new.
        entry.pool->~MemoryPool();
        FreeWithLabel(entry.pool, kMemPoolAlloc);
    }
    g_MemoryPools->~MemoryPoolList();
    FreeWithLabel(g_MemoryPools, kMemPoolAlloc);
    // Lets a later start or registration build a new list.
    g_MemoryPools = nullptr;
}

void RegisterMemoryPool(MemoryPool* pool, MemoryPool** owner)
{
    // Pools registered by static constructors may come before the runtime initialisers have run.
    if (g_MemoryPools == nullptr)
        InitializeMemoryPools();
    if (g_MemoryPools != nullptr)
        g_MemoryPools->push_back({pool, owner});
}
