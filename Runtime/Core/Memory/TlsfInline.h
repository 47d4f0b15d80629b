#pragma once
// The TLSF pool's block layout and its allocate / free fast paths, inline so that the dynamic heap can run
// them without a call. Tlsf.cpp builds the rest of the pool (creation, resizing, walking, checking) on the
// same definitions. The layout is described in Tlsf.h.
//
// The fast paths are written for the processor: the size-to-list mapping has no branches (one bit scan for
// an insert, two for a search), a block taken for an allocation is the head of its list so it comes off
// without the general unlink, a split writes the remainder's header once and re-points the following block's
// previous-address word (its "previous free" bit is already set), and a free computes the merged block first
// and writes its header, the following block's link and the list entry once each.

#include "Runtime/Core/Memory/Tlsf.h"

#include <cstddef>
#include <cstdint>

namespace TlsfDetail
{
constexpr int kAlignLog2 = 3;
constexpr int kSlLog2 = 5;
constexpr int kSlCount = 1 << kSlLog2;
constexpr int kFlShift = kSlLog2 + kAlignLog2; // sizes below 2^8 share class 0
constexpr size_t kSmallBlockSize = size_t(1) << kFlShift;
constexpr int kFlMaxLog2 = 30;
constexpr int kFlCount = kFlMaxLog2 - kFlShift + 1;

constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kFlagBits = kFreeBit | kPrevFreeBit;

struct Block
{
    Block* prevPhysical; // valid only while the previous block is free; overlaps that block's last word
    size_t size;         // with the two flag bits
    Block* nextFree;     // only while free
    Block* prevFree;
};
static_assert(sizeof(Block) == 32);
static_assert(kTlsfBlockSizeMin == sizeof(Block) - sizeof(Block*));
static_assert(offsetof(Block, size) + sizeof(size_t) == 16);

// User memory starts right after the size word.
constexpr size_t kUserOffset = offsetof(Block, size) + sizeof(size_t);
} // namespace TlsfDetail

struct TlsfControl
{
    TlsfDetail::Block sentinel; // next/prev free of every empty list point here
    uint32_t firstLevelMap;
    uint32_t secondLevelMap[TlsfDetail::kFlCount];
    TlsfDetail::Block* lists[TlsfDetail::kFlCount][TlsfDetail::kSlCount];
};
static_assert(sizeof(TlsfControl) == 6016);

namespace TlsfDetail
{
inline size_t SizeOf(const Block* b)
{
    return b->size & ~kFlagBits;
}
inline bool IsFree(const Block* b)
{
    return (b->size & kFreeBit) != 0;
}
inline bool IsPrevFree(const Block* b)
{
    return (b->size & kPrevFreeBit) != 0;
}
inline void* ToUser(Block* b)
{
    return reinterpret_cast<char*>(b) + kUserOffset;
}
inline Block* FromUser(const void* ptr)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(ptr)) - kUserOffset);
}
inline Block* At(void* base, ptrdiff_t offset)
{
    return reinterpret_cast<Block*>(static_cast<char*>(base) + offset);
}
// The block that follows one of `size` bytes at b: its body ends where the next block's previous-address
// word lies.
inline Block* After(Block* b, size_t size)
{
    return At(b, static_cast<ptrdiff_t>(size + kTlsfBlockOverhead));
}
inline Block* NextPhysical(Block* b)
{
    return After(b, SizeOf(b));
}

inline int FloorLog2(size_t v)
{
    return 63 - __builtin_clzll(v);
}

// List of a block size. Class 0 holds every size below 256 in steps of 8; above, the first level is
// floor(log2 s) - 7 and the second the five bits below the top one. OR-ing in 256 makes class 0 use the
// same shift (3) as sizes 256..511, and the mask drops the top bit of the larger sizes.
inline void MapInsert(size_t size, int* fl, int* sl)
{
    const int t = FloorLog2(size | kSmallBlockSize);
    *sl = static_cast<int>(size >> (t - kSlLog2)) & (kSlCount - 1);
    *fl = t - (kFlShift - 1) - (size < kSmallBlockSize ? 1 : 0);
}

// List to search for a block of at least `size` bytes (`size` a multiple of 8): the size is rounded up to
// the next list boundary so that every block of the list found is large enough. Below 256 the boundary step
// is 8 and the rounding changes nothing.
inline void MapSearch(size_t size, int* fl, int* sl)
{
    const int t = FloorLog2(size | kSmallBlockSize);
    MapInsert(size + (size_t(1) << (t - kSlLog2)) - 1, fl, sl);
}

// 0 for a request the pool never serves (0 bytes, or 2^30 or more).
inline size_t AdjustRequest(size_t size)
{
    if (size - 1 >= kTlsfBlockSizeMax - 1)
        return 0;
    const size_t aligned = (size + kTlsfAlignment - 1) & ~(kTlsfAlignment - 1);
    return aligned < kTlsfBlockSizeMin ? kTlsfBlockSizeMin : aligned;
}

inline void InsertFree(TlsfControl* c, Block* b, int fl, int sl)
{
    Block* head = c->lists[fl][sl];
    b->nextFree = head;
    b->prevFree = &c->sentinel;
    head->prevFree = b;
    c->lists[fl][sl] = b;
    c->firstLevelMap |= 1u << fl;
    c->secondLevelMap[fl] |= 1u << sl;
}

inline void Insert(TlsfControl* c, Block* b, size_t size)
{
    int fl, sl;
    MapInsert(size, &fl, &sl);
    InsertFree(c, b, fl, sl);
}

inline void ClearListBit(TlsfControl* c, int fl, int sl)
{
    const uint32_t slMap = c->secondLevelMap[fl] & ~(1u << sl);
    c->secondLevelMap[fl] = slMap;
    if (slMap == 0)
        c->firstLevelMap &= ~(1u << fl);
}

inline void RemoveFree(TlsfControl* c, Block* b, int fl, int sl)
{
    Block* prev = b->prevFree;
    Block* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (c->lists[fl][sl] == b)
    {
        c->lists[fl][sl] = next;
        if (next == &c->sentinel)
            ClearListBit(c, fl, sl);
    }
}

inline void Remove(TlsfControl* c, Block* b, size_t size)
{
    int fl, sl;
    MapInsert(size, &fl, &sl);
    RemoveFree(c, b, fl, sl);
}

// Larger sizes round up past the last first-level class.
constexpr size_t kLargestSearch = kTlsfBlockSizeMax - (kTlsfBlockSizeMax >> kSlLog2);

// Takes a free block from list (fl, sl) or, when it is empty, from the next non-empty list above it, off the
// head of that list; null when the pool has none.
inline Block* TakeFromList(TlsfControl* c, int fl, int sl)
{
    uint32_t slMap = c->secondLevelMap[fl] & (~0u << sl);
    if (__builtin_expect(slMap == 0, 0))
    {
        const uint32_t flMap = c->firstLevelMap & (~0u << (fl + 1));
        if (flMap == 0)
            return nullptr;
        fl = __builtin_ctz(flMap);
        slMap = c->secondLevelMap[fl];
    }
    sl = __builtin_ctz(slMap);
    Block* b = c->lists[fl][sl];
    Block* next = b->nextFree;
    next->prevFree = &c->sentinel;
    c->lists[fl][sl] = next;
    // Whether the list just became empty is as good as random, so its bits are cleared without a branch.
    const uint32_t emptied = static_cast<uint32_t>(next == &c->sentinel) << sl;
    const uint32_t remaining = c->secondLevelMap[fl] & ~emptied;
    c->secondLevelMap[fl] = remaining;
    c->firstLevelMap &= ~(static_cast<uint32_t>(remaining == 0) << fl);
    return b;
}

// Takes a free block of at least `size` (already adjusted) off the head of its list; null when the pool
// has none.
inline Block* TakeSuitable(TlsfControl* c, size_t size)
{
    // Tested on the size, not on the class, so the compiler keeps the class arithmetic free of branches.
    if (size > kLargestSearch)
        return nullptr;
    int fl, sl;
    MapSearch(size, &fl, &sl);
    return TakeFromList(c, fl, sl);
}

// Hands out a taken free block as a used block of `size` bytes, returning a surplus of at least a whole
// free-block record to the pool. A free block's previous neighbour is always used, so the used block's
// flags are both clear; the following block already has its "previous free" bit set.
inline void* Prepare(TlsfControl* c, Block* b, size_t size)
{
    const size_t blockSize = SizeOf(b);
    if (blockSize >= size + sizeof(Block))
    {
        const size_t restSize = blockSize - size - kTlsfBlockOverhead;
        Block* rest = After(b, size);
        rest->size = restSize | kFreeBit;
        After(rest, restSize)->prevPhysical = rest;
        b->size = size;
        Insert(c, rest, restSize);
    }
    else
    {
        b->size = blockSize;
        After(b, blockSize)->size &= ~kPrevFreeBit;
    }
    return ToUser(b);
}

[[gnu::always_inline]] inline void* Malloc(TlsfControl* c, size_t size)
{
    const size_t adjusted = AdjustRequest(size);
    if (adjusted == 0)
        return nullptr;
    Block* b = TakeSuitable(c, adjusted);
    return b != nullptr ? Prepare(c, b, adjusted) : nullptr;
}

// Malloc for a request that already lies on a list boundary once rounded up to 8 bytes: at most
// kLargestSearch bytes, with at most six significant bits when 256 or more (the dynamic heap rounds its
// requests so). Every block of the request's own list is then large enough, so the search needs no rounding
// and the request no range checks beyond the smallest block.
[[gnu::always_inline]] inline void* MallocListBoundary(TlsfControl* c, size_t size)
{
    size_t adjusted = (size + kTlsfAlignment - 1) & ~(kTlsfAlignment - 1);
    adjusted = adjusted < kTlsfBlockSizeMin ? kTlsfBlockSizeMin : adjusted;
    int fl, sl;
    MapInsert(adjusted, &fl, &sl);
    Block* b = TakeFromList(c, fl, sl);
    return b != nullptr ? Prepare(c, b, adjusted) : nullptr;
}

// Frees a used block, merging it with free neighbours on both sides.
[[gnu::always_inline]] inline void Free(TlsfControl* c, void* ptr)
{
    Block* b = FromUser(ptr);
    const size_t word = b->size;
    size_t size = word & ~kFlagBits;
    Block* next = After(b, size);
    const size_t nextWord = next->size;
    if (word & kPrevFreeBit)
    {
        Block* prev = b->prevPhysical;
        const size_t prevSize = SizeOf(prev);
        Remove(c, prev, prevSize);
        size += prevSize + kTlsfBlockOverhead;
        b = prev;
    }
    if (nextWord & kFreeBit)
    {
        const size_t nextSize = nextWord & ~kFlagBits;
        Remove(c, next, nextSize);
        size += nextSize + kTlsfBlockOverhead;
        next = After(next, nextSize);
    }
    // The merged block's previous neighbour is used (free neighbours never sit side by side).
    b->size = size | kFreeBit;
    next->prevPhysical = b;
    next->size |= kPrevFreeBit;
    Insert(c, b, size);
}
} // namespace TlsfDetail
