/*
 * Builds a pool inside memory the caller supplies, and resizes, walks and checks its blocks; plain
 * allocation and freeing go to the inline fast paths. TlsfCreate must run first: it sets up the
 * control structure, one large free block and a zero-sized end marker. The other functions step
 * from block to block by size, and changes to a block must keep its flags, its neighbour's flags
 * and the free lists in agreement. Nothing here takes a lock, so callers must serialise access to
 * a pool.
 */
#include "Runtime/Core/Memory/Tlsf.h"

#include "Runtime/Core/Memory/TlsfInline.h"

#include <cstdio>
#include <cstring>

using namespace TlsfDetail;

size_t TlsfControlSize()
{
    return sizeof(TlsfControl);
}
// The 16 bytes of overhead are two size words, that of the first block and that of the end marker:
// 6016 + 16 + 24 = 6056.
const size_t kTlsfMinPoolBytes = sizeof(TlsfControl) + kTlsfPoolOverhead + kTlsfBlockSizeMin;
const size_t kTlsfMaxPoolBytes = sizeof(TlsfControl) + kTlsfPoolOverhead + kTlsfBlockSizeMax;

namespace
{
inline bool IsLast(const Block* b)
{
    return SizeOf(b) == 0;
}

// Starts 8 bytes before the control structure ends, which puts the size word at offset 6016 and
// user memory at 6024.
Block* FirstBlock(TlsfControl* c)
{
    return At(reinterpret_cast<char*>(c) + sizeof(TlsfControl), -static_cast<ptrdiff_t>(kTlsfBlockOverhead));
}
} // namespace

TlsfControl* TlsfCreate(void* memory, size_t bytes)
{
    // Too small a region becomes 0 instead of wrapping, and the minimum test below refuses it. For
    // 10005 bytes, 3973 remain and round down to 3968.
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
    // Empty lists point at the sentinel instead of null, so inserting and unlinking can write
    // through neighbour links without a test.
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
    Insert(c, b, poolBytes);
    // The end marker counts as used, which stops merging at the pool's edge, and its zero size
    // stops the walks.
    Block* end = After(b, poolBytes);
    end->prevPhysical = b;
    end->size = kPrevFreeBit; // zero-sized, used
    return c;
}

void TlsfDestroy(TlsfControl*) {}

void* TlsfMalloc(TlsfControl* c, size_t size)
{
    return Malloc(c, size);
}

void TlsfFree(TlsfControl* c, void* ptr)
{
    if (ptr != nullptr)
        Free(c, ptr);
}

void* TlsfRealloc(TlsfControl* c, void* ptr, size_t size)
{
    if (ptr == nullptr)
        return TlsfMalloc(c, size);
    const size_t adjusted = AdjustRequest(size);
    // A resize to 0 does not free: it returns null and the old block stays allocated.
    if (adjusted == 0)
        return nullptr;

    Block* b = FromUser(ptr);
    size_t current = SizeOf(b);
    if (adjusted > current)
    {
        Block* next = After(b, current);
        const size_t nextSize = SizeOf(next);
        // The absorbed block's size word becomes usable too. A 64-byte block followed by a free
        // 200-byte one gives 64 + 200 + 8 = 272.
        const size_t combined = current + nextSize + kTlsfBlockOverhead;
        if (!IsFree(next) || adjusted > combined)
        {
            void* fresh = TlsfMalloc(c, size);
            if (fresh != nullptr)
            {
                std::memcpy(fresh, ptr, current < size ? current : size);
                TlsfFree(c, ptr);
            }
            return fresh;
        }
        // Grow into the free next block; b stays used and keeps its own "previous free" bit.
        Remove(c, next, nextSize);
        current = combined;
        b->size = current | (b->size & kPrevFreeBit);
        // The following block must stop seeing a free predecessor, or freeing it would follow a
        // stale address out of the caller's data.
        After(b, current)->size &= ~kPrevFreeBit;
    }
    // The surplus must hold a size word and a minimum body, 8 + 24 bytes. Cutting 272 to 152
    // leaves a free block of 272 - 152 - 8 = 112; a smaller surplus stays with the caller.
    if (current >= adjusted + sizeof(Block))
    {
        // Trim: the tail becomes free, merged with a free block after it. b stays used, so the tail's
        // previous-address word (the last word of b's body, still holding the caller's bytes) is left alone.
        size_t restSize = current - adjusted - kTlsfBlockOverhead;
        Block* rest = After(b, adjusted);
        b->size = adjusted | (b->size & kPrevFreeBit);
        Block* after = After(rest, restSize);
        // Without this merge two free blocks would lie side by side, which TlsfCheck counts as a
        // fault.
        if (IsFree(after))
        {
            const size_t afterSize = SizeOf(after);
            Remove(c, after, afterSize);
            restSize += afterSize + kTlsfBlockOverhead;
            after = After(after, afterSize);
        }
        rest->size = restSize | kFreeBit;
        // Both the address and the flag are needed for a later free of this block to find and
        // merge the tail.
        after->prevPhysical = rest;
        after->size |= kPrevFreeBit;
        Insert(c, rest, restSize);
    }
    return ptr;
}

// May exceed the requested size through rounding to 8, the 24-byte minimum, or a surplus too small
// to split off.
size_t TlsfBlockSize(const void* ptr)
{
    return ptr != nullptr ? SizeOf(FromUser(ptr)) : 0;
}

void TlsfWalkPool(TlsfControl* c, TlsfWalker walker, void* user)
{
    // The step to the next block reads this one's size after the walker returns, so the walker
    // must not allocate or free in this pool.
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
                // The list is recomputed from the size, which catches a block whose size changed
                // while it was linked.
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
