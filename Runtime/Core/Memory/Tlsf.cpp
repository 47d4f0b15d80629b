#include "Runtime/Core/Memory/Tlsf.h"

#include <cstdio>
#include <cstring>

namespace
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
} // namespace

struct TlsfControl
{
    Block sentinel; // next/prev free of every empty list point here
    uint32_t firstLevelMap;
    uint32_t secondLevelMap[kFlCount];
    Block* lists[kFlCount][kSlCount];
};
static_assert(sizeof(TlsfControl) == 6016);

size_t TlsfControlSize()
{
    return sizeof(TlsfControl);
}
const size_t kTlsfMinPoolBytes = sizeof(TlsfControl) + kTlsfPoolOverhead + kTlsfBlockSizeMin;
const size_t kTlsfMaxPoolBytes = sizeof(TlsfControl) + kTlsfPoolOverhead + kTlsfBlockSizeMax;

namespace
{
inline size_t SizeOf(const Block* b)
{
    return b->size & ~(kFreeBit | kPrevFreeBit);
}
inline void SetSize(Block* b, size_t size)
{
    b->size = size | (b->size & (kFreeBit | kPrevFreeBit));
}
inline bool IsFree(const Block* b)
{
    return (b->size & kFreeBit) != 0;
}
inline bool IsPrevFree(const Block* b)
{
    return (b->size & kPrevFreeBit) != 0;
}
inline bool IsLast(const Block* b)
{
    return SizeOf(b) == 0;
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

// The physically next block begins where this block's body ends, less the previous-address word.
inline Block* NextPhysical(Block* b)
{
    return At(ToUser(b), static_cast<ptrdiff_t>(SizeOf(b) - kTlsfBlockOverhead));
}

inline Block* LinkNext(Block* b)
{
    Block* next = NextPhysical(b);
    next->prevPhysical = b;
    return next;
}

inline void MarkFree(Block* b)
{
    Block* next = LinkNext(b);
    next->size |= kPrevFreeBit;
    b->size |= kFreeBit;
}

inline void MarkUsed(Block* b)
{
    Block* next = NextPhysical(b);
    next->size &= ~kPrevFreeBit;
    b->size &= ~kFreeBit;
}

inline int FloorLog2(size_t v)
{
    return 63 - __builtin_clzll(v);
}

inline void MapInsert(size_t size, int* fl, int* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = static_cast<int>(size >> kAlignLog2);
    }
    else
    {
        int t = FloorLog2(size);
        *sl = static_cast<int>(size >> (t - kSlLog2)) ^ kSlCount;
        *fl = t - (kFlShift - 1);
    }
}

inline void MapSearch(size_t size, int* fl, int* sl)
{
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (FloorLog2(size) - kSlLog2)) - 1;
    MapInsert(size, fl, sl);
}

inline size_t AdjustRequest(size_t size)
{
    if (size == 0 || size >= kTlsfBlockSizeMax)
        return 0;
    size_t aligned = (size + kTlsfAlignment - 1) & ~(kTlsfAlignment - 1);
    return aligned < kTlsfBlockSizeMin ? kTlsfBlockSizeMin : aligned;
}

void RemoveFree(TlsfControl* c, Block* b, int fl, int sl)
{
    Block* prev = b->prevFree;
    Block* next = b->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (c->lists[fl][sl] == b)
    {
        c->lists[fl][sl] = next;
        if (next == &c->sentinel)
        {
            c->secondLevelMap[fl] &= ~(1u << sl);
            if (c->secondLevelMap[fl] == 0)
                c->firstLevelMap &= ~(1u << fl);
        }
    }
}

void InsertFree(TlsfControl* c, Block* b, int fl, int sl)
{
    Block* head = c->lists[fl][sl];
    b->nextFree = head;
    b->prevFree = &c->sentinel;
    head->prevFree = b;
    c->lists[fl][sl] = b;
    c->firstLevelMap |= 1u << fl;
    c->secondLevelMap[fl] |= 1u << sl;
}

inline void Remove(TlsfControl* c, Block* b)
{
    int fl, sl;
    MapInsert(SizeOf(b), &fl, &sl);
    RemoveFree(c, b, fl, sl);
}

inline void Insert(TlsfControl* c, Block* b)
{
    int fl, sl;
    MapInsert(SizeOf(b), &fl, &sl);
    InsertFree(c, b, fl, sl);
}

// Finds a free block of at least `size` (already adjusted), taking it off its list.
Block* TakeSuitable(TlsfControl* c, size_t size)
{
    int fl, sl;
    MapSearch(size, &fl, &sl);
    if (fl >= kFlCount)
        return nullptr;
    uint32_t slMap = c->secondLevelMap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        uint32_t flMap = fl + 1 < 32 ? c->firstLevelMap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = __builtin_ctz(flMap);
        slMap = c->secondLevelMap[fl];
    }
    sl = __builtin_ctz(slMap);
    Block* b = c->lists[fl][sl];
    RemoveFree(c, b, fl, sl);
    return b;
}

inline bool CanSplit(const Block* b, size_t size)
{
    return SizeOf(b) >= sizeof(Block) + size;
}

// Cuts the tail off a block, leaving it `size` bytes; returns the tail (free-marked, not listed).
Block* Split(Block* b, size_t size)
{
    Block* rest = At(ToUser(b), static_cast<ptrdiff_t>(size - kTlsfBlockOverhead));
    size_t restSize = SizeOf(b) - (size + kTlsfBlockOverhead);
    rest->size = restSize;
    SetSize(b, size);
    MarkFree(rest);
    return rest;
}

// prev absorbs b (b's body and its size word).
inline Block* Absorb(Block* prev, Block* b)
{
    SetSize(prev, SizeOf(prev) + SizeOf(b) + kTlsfBlockOverhead);
    LinkNext(prev);
    return prev;
}

Block* MergePrevious(TlsfControl* c, Block* b)
{
    if (IsPrevFree(b))
    {
        Block* prev = b->prevPhysical;
        Remove(c, prev);
        b = Absorb(prev, b);
    }
    return b;
}

Block* MergeNext(TlsfControl* c, Block* b)
{
    Block* next = NextPhysical(b);
    if (IsFree(next))
    {
        Remove(c, next);
        b = Absorb(b, next);
    }
    return b;
}

// Hands out a (taken) free block, returning its surplus to the pool.
void* Prepare(TlsfControl* c, Block* b, size_t size)
{
    if (CanSplit(b, size))
    {
        Block* rest = Split(b, size);
        LinkNext(b);
        rest->size |= kPrevFreeBit;
        Insert(c, rest);
    }
    MarkUsed(b);
    return ToUser(b);
}

Block* FirstBlock(TlsfControl* c)
{
    return At(reinterpret_cast<char*>(c) + sizeof(TlsfControl), -static_cast<ptrdiff_t>(kTlsfBlockOverhead));
}
} // namespace

TlsfControl* TlsfCreate(void* memory, size_t bytes)
{
    const size_t poolBytes = bytes < sizeof(TlsfControl) + kTlsfPoolOverhead
                                 ? 0
                                 : (bytes - sizeof(TlsfControl) - kTlsfPoolOverhead) & ~(kTlsfAlignment - 1);
    if ((reinterpret_cast<uintptr_t>(memory) & (kTlsfAlignment - 1)) != 0 || poolBytes < kTlsfBlockSizeMin ||
        poolBytes > kTlsfBlockSizeMax)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n",
                    static_cast<unsigned>(kTlsfMinPoolBytes), static_cast<unsigned>(kTlsfMaxPoolBytes));
        return nullptr;
    }

    TlsfControl* c = static_cast<TlsfControl*>(memory);
    c->sentinel.nextFree = &c->sentinel;
    c->sentinel.prevFree = &c->sentinel;
    c->firstLevelMap = 0;
    for (int fl = 0; fl < kFlCount; ++fl)
    {
        c->secondLevelMap[fl] = 0;
        for (int sl = 0; sl < kSlCount; ++sl)
            c->lists[fl][sl] = &c->sentinel;
    }

    // The first block's previous-address word lies in the control structure's last word; it is never read
    // because the first block's "previous free" bit stays clear.
    Block* b = FirstBlock(c);
    b->size = poolBytes | kFreeBit;
    Insert(c, b);
    Block* end = LinkNext(b);
    end->size = kPrevFreeBit; // zero-sized, used
    return c;
}

void TlsfDestroy(TlsfControl*) {}

void* TlsfMalloc(TlsfControl* c, size_t size)
{
    size_t adjusted = AdjustRequest(size);
    if (adjusted == 0)
        return nullptr;
    Block* b = TakeSuitable(c, adjusted);
    return b != nullptr ? Prepare(c, b, adjusted) : nullptr;
}

void TlsfFree(TlsfControl* c, void* ptr)
{
    if (ptr == nullptr)
        return;
    Block* b = FromUser(ptr);
    MarkFree(b);
    b = MergePrevious(c, b);
    b = MergeNext(c, b);
    Insert(c, b);
}

void* TlsfRealloc(TlsfControl* c, void* ptr, size_t size)
{
    if (ptr == nullptr)
        return TlsfMalloc(c, size);
    size_t adjusted = AdjustRequest(size);
    if (adjusted == 0)
        return nullptr;

    Block* b = FromUser(ptr);
    Block* next = NextPhysical(b);
    const size_t current = SizeOf(b);
    const size_t combined = current + SizeOf(next) + kTlsfBlockOverhead;

    if (adjusted > current && (!IsFree(next) || adjusted > combined))
    {
        void* fresh = TlsfMalloc(c, size);
        if (fresh != nullptr)
        {
            std::memcpy(fresh, ptr, current < size ? current : size);
            TlsfFree(c, ptr);
        }
        return fresh;
    }

    if (adjusted > current)
    {
        Remove(c, next);
        Absorb(b, next);
        MarkUsed(b);
    }
    if (CanSplit(b, adjusted))
    {
        // b stays used, so the tail's previous-address word (the last word of b's body, still holding the
        // caller's bytes) is left alone.
        Block* rest = Split(b, adjusted);
        rest = MergeNext(c, rest);
        Insert(c, rest);
    }
    return ptr;
}

size_t TlsfBlockSize(const void* ptr)
{
    return ptr != nullptr ? SizeOf(FromUser(ptr)) : 0;
}

void TlsfWalkPool(TlsfControl* c, TlsfWalker walker, void* user)
{
    for (Block* b = FirstBlock(c); b != nullptr && !IsLast(b); b = NextPhysical(b))
    {
        if (walker != nullptr)
            walker(ToUser(b), SizeOf(b), !IsFree(b), user);
        else
            std::printf("\t%p %s size: %x (%p)\n", ToUser(b), IsFree(b) ? "free" : "used",
                        static_cast<unsigned>(SizeOf(b)), static_cast<void*>(b));
    }
}

int TlsfCheck(TlsfControl* c)
{
    int faults = 0;
    auto expect = [&faults](bool ok) { faults -= ok ? 0 : 1; };
    for (int fl = 0; fl < kFlCount; ++fl)
    {
        for (int sl = 0; sl < kSlCount; ++sl)
        {
            const bool flBit = (c->firstLevelMap & (1u << fl)) != 0;
            const bool slBit = (c->secondLevelMap[fl] & (1u << sl)) != 0;
            Block* b = c->lists[fl][sl];
            expect(flBit || c->secondLevelMap[fl] == 0);
            expect(slBit == (b != &c->sentinel));
            for (; b != &c->sentinel; b = b->nextFree)
            {
                int bfl, bsl;
                MapInsert(SizeOf(b), &bfl, &bsl);
                expect(IsFree(b));
                expect(!IsPrevFree(b)); // free neighbours are always merged
                expect(!IsFree(NextPhysical(b)));
                expect(IsPrevFree(NextPhysical(b)));
                expect(SizeOf(b) >= kTlsfBlockSizeMin);
                expect(bfl == fl && bsl == sl);
            }
        }
    }
    // Physical chain: the previous-free bit of each block agrees with its neighbour.
    bool prevFree = false;
    for (Block* b = FirstBlock(c); !IsLast(b); b = NextPhysical(b))
    {
        expect(IsPrevFree(b) == prevFree);
        prevFree = IsFree(b);
    }
    return faults;
}
