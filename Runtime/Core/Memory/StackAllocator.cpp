/*
 * Serves temporary requests by moving a bump pointer through one block, and links entries from
 * newest to oldest so that they can be popped. Allocate places an entry after the end of the top
 * one, or takes memory from the kMemTempOverflow label when the block lacks room. Deallocate pops
 * the top or marks an entry deeper down, and PopTop later sweeps up the marked ones. Reallocate
 * resizes in place, moves an overflow entry, or makes a new entry and copies. They share the chain
 * and its two statistics without a lock.
 */
#include "Runtime/Core/Memory/StackAllocator.h"

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/MemoryReporting.h"

#include <cstring>

namespace
{
// Sizes are stored shifted left by one to leave room for this bit: 40 bytes are held as 80, or as
// 81 once marked.
constexpr uint64_t kFreedBit = 1;

struct EntryHeader
{
    uint64_t sizeAndFreed;
    char* previous;
    char* rawStart;
};
static_assert(sizeof(EntryHeader) == StackAllocator::kHeaderSize);

inline EntryHeader* HeaderOf(const void* user)
{
    return reinterpret_cast<EntryHeader*>(const_cast<char*>(static_cast<const char*>(user)) - sizeof(EntryHeader));
}

inline size_t EntrySize(const void* user)
{
    return static_cast<size_t>(HeaderOf(user)->sizeAndFreed >> 1);
}

// The mask works for powers of two: 100 rounded to 16 is 115 & ~15 = 112.
inline size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

inline uintptr_t RoundUpAddress(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0), m_LastAlloc(nullptr)
{
    // Without its block every entry overflows, which still serves every request.
    m_TotalReservedMemory.Set(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    // Popping reads headers inside m_Block and returns overflow memory to its label, so it has to
    // finish before the block is freed.
    while (m_LastAlloc != nullptr)
        PopTop();
    LowLevelAllocator::Free(m_Block);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    return m_Block != nullptr && p >= m_Block && p < m_Block + m_BlockSize;
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    if (size > kMaxAllocationSize)
        return nullptr;
    const size_t align = static_cast<size_t>(alignment);
    uintptr_t end = m_LastAlloc != nullptr ? reinterpret_cast<uintptr_t>(m_LastAlloc) + EntrySize(m_LastAlloc)
                                           : reinterpret_cast<uintptr_t>(m_Block);
    char* start = reinterpret_cast<char*>(RoundUpAddress(end, align));
    // The entry's three words fill the end of the header area and padding goes in front. With size
    // 40 and alignment 16, header is 32, total is RoundUp(72, 16) = 80, and the words start 8
    // bytes into the entry.
    const size_t header = RoundUp(kHeaderSize, align);
    const size_t total = RoundUp(size + header, align);

    // An entry that would fill the block exactly also overflows. Otherwise a zero-byte entry's
    // user pointer could equal the block's end, where InBlock fails and PopTop would hand it to
    // FreeWithLabel.
    if (!InBlock(start) || total >= static_cast<size_t>(m_Block + m_BlockSize - start))
    {
        start = static_cast<char*>(AllocateAlignedWithOptions(total, align, kMemTempOverflow, 0, "", 61));
        if (start == nullptr)
            return nullptr;
    }
    char* user = start + header;
    EntryHeader* entry = HeaderOf(user);
    entry->sizeAndFreed = static_cast<uint64_t>(size) << 1;
    entry->previous = m_LastAlloc;
    // The label must get back the address it gave out, which differs from the user pointer by a
    // header width that depends on the alignment.
    entry->rawStart = start;
    m_LastAlloc = user;
    m_ChainSize.Add(size);
    m_ChainSizeWithHeaders.Add(size + kHeaderSize);
    return user;
}

// Needs a non-empty stack. With A, B, C allocated in that order, freeing B marks it; freeing C
// then pops C and B and stops at the unmarked A.
void StackAllocator::PopTop()
{
    do
    {
        char* top = m_LastAlloc;
        // Size and link are read first because the header lies in the memory that FreeWithLabel
        // may release below.
        EntryHeader* entry = HeaderOf(top);
        size_t size = EntrySize(top);
        m_LastAlloc = entry->previous;
        m_ChainSize.Sub(size);
        m_ChainSizeWithHeaders.Sub(size + kHeaderSize);
        if (!InBlock(top))
            FreeWithLabel(entry->rawStart, kMemTempOverflow);
    } while (m_LastAlloc != nullptr && (HeaderOf(m_LastAlloc)->sizeAndFreed & kFreedBit) != 0);
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // A marked entry still counts in both statistics until PopTop reaches it.
    if (ptr == m_LastAlloc)
        PopTop();
    else
        HeaderOf(ptr)->sizeAndFreed |= kFreedBit;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize)
        return nullptr;

    const size_t align = static_cast<size_t>(alignment);
    char* user = static_cast<char*>(ptr);
    EntryHeader* entry = HeaderOf(user);
    const size_t oldSize = EntrySize(user);
    const bool isTop = user == m_LastAlloc;
    const bool aligned = (reinterpret_cast<uintptr_t>(user) & (align - 1)) == 0;

    // A shrink works at any depth, but growth needs the top entry, since the bytes after a lower
    // one belong to its neighbour.
    if (InBlock(user) && aligned && (oldSize >= size || isTop))
    {
        // Room past the top's aligned end; only meaningful while the top itself lies in the block (once
        // something has overflowed, nothing in the block may grow).
        bool fits = size <= oldSize;
        if (!fits && InBlock(m_LastAlloc))
        {
            uintptr_t topEnd = RoundUpAddress(reinterpret_cast<uintptr_t>(m_LastAlloc) + EntrySize(m_LastAlloc), align);
            uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block + m_BlockSize);
            // The first test keeps the subtraction from wrapping. With a 1024-byte block and a top
            // ending at offset 132, alignment 16 gives topEnd 144, so growth must stay below 880
            // bytes.
            fits = topEnd < blockEnd && size - oldSize < blockEnd - topEnd;
        }
        if (fits)
        {
            entry->sizeAndFreed = (static_cast<uint64_t>(size) << 1) | (entry->sizeAndFreed & kFreedBit);
            m_ChainSize.Set(m_ChainSize.Get() - oldSize + size);
            m_ChainSizeWithHeaders.Set(m_ChainSizeWithHeaders.Get() - oldSize + size);
            return user;
        }
    }

    if (!InBlock(user))
    {
        // The original alignment is not stored, so the header width is recovered from the entry
        // itself.
        const size_t header = static_cast<size_t>(user - entry->rawStart);
        // Find the entry above this one before moving it: its previous link must follow the move.
        EntryHeader* above = nullptr;
        if (!isTop)
        {
            for (char* walk = m_LastAlloc; walk != nullptr && !InBlock(walk); walk = HeaderOf(walk)->previous)
            {
                if (HeaderOf(walk)->previous == user)
                {
                    above = HeaderOf(walk);
                    break;
                }
            }
            if (above == nullptr)
            {
                MemoryReport("Allocation no found in temp allocation list", 182, 0x8011);
                return nullptr;
            }
        }
        char* raw = static_cast<char*>(
            ReallocateWithLabel(entry->rawStart, RoundUp(size + header, align), align, kMemTempOverflow, 0, "", 102));
        if (raw == nullptr)
            return nullptr;
        // The header moved along with the bytes, so its previous link is still right. The old
        // entry pointer may now dangle and must not be used.
        char* moved = raw + header;
        EntryHeader* movedEntry = HeaderOf(moved);
        movedEntry->sizeAndFreed = (static_cast<uint64_t>(size) << 1) | (movedEntry->sizeAndFreed & kFreedBit);
        movedEntry->rawStart = raw;
        if (isTop)
            m_LastAlloc = moved;
        else
            above->previous = moved;
        m_ChainSize.Set(m_ChainSize.Get() - oldSize + size);
        m_ChainSizeWithHeaders.Set(m_ChainSizeWithHeaders.Get() - oldSize + size);
        return moved;
    }

    // An in-block entry that cannot be resized where it stands. The new entry becomes the top, so
    // the Deallocate below just marks the old one; on failure the old entry stays valid.
    void* fresh = Allocate(size, alignment);
    if (fresh == nullptr)
        return nullptr;
    std::memcpy(fresh, user, oldSize < size ? oldSize : size);
    Deallocate(user);
    return fresh;
}

// Inside the block any address counts as contained, even the middle of an entry, while an overflow
// entry matches by its exact user pointer.
bool StackAllocator::Contains(const void* ptr)
{
    if (ptr == nullptr)
        return false;
    if (ptr == m_LastAlloc || InBlock(ptr))
        return true;
    for (char* walk = m_LastAlloc; walk != nullptr && !InBlock(walk); walk = HeaderOf(walk)->previous)
    {
        if (walk == ptr)
            return true;
    }
    return false;
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    return EntrySize(ptr);
}
