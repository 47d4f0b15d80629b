#pragma once
// The block header shared by the general allocators (ZorvaDefaultAllocator, DynamicHeapAllocator).
//
// A block of `size` bytes at alignment `a` is carved from a raw region of size + a + kAllocationHeaderSlack
// bytes. The 64-bit word just before the user pointer holds size * 2, plus 1 when there is padding; with
// padding, the word before it holds the padding. The header words are 8 bytes (not 4) so that any size_t
// size fits and so that regions of the TLSF pools, which are 8-byte granular, keep the words aligned:
//
//   raw ... [pad bytes, the last 8 hold pad] [size*2 | hasPad] user ...
//
// pad = (0 - raw - 8) & (a - 1), so the header word ends exactly at an aligned address. A raw region of
// size + a + 7 bytes always holds the padding, the header word and the block.

#include <cstddef>
#include <cstdint>
#include <cstring>

using AllocationHeaderWord = uint64_t;

constexpr size_t kAllocationHeaderWordSize = sizeof(AllocationHeaderWord);
// Extra bytes of the raw region beyond size + alignment: the header word less one byte.
constexpr size_t kAllocationHeaderSlack = kAllocationHeaderWordSize - 1;
// Bookkeeping a block costs its allocator: the header slack plus the 16-byte alignment every block has.
constexpr size_t kAllocationBookKeeping = kAllocationHeaderSlack + 16;

// Larger requests are refused before any arithmetic: size + alignment + slack must not wrap, and the header
// keeps size * 2.
constexpr size_t kMaxAllocationSize = ~size_t(0) / 4;

namespace AllocationHeader
{
inline size_t RawSize(size_t size, size_t alignment)
{
    return size + alignment + kAllocationHeaderSlack;
}

inline size_t Padding(const void* raw, size_t alignment)
{
    return (0 - reinterpret_cast<uintptr_t>(raw) - kAllocationHeaderWordSize) & (alignment - 1);
}

// Writes the header for a raw region and returns the user pointer. Whether there is padding is as good as
// random for pool blocks, so both words are stored without a branch: without padding the padding word goes
// to the header word's place first and the header word overwrites it.
inline void* Write(void* raw, size_t size, size_t padding)
{
    char* user = static_cast<char*>(raw) + padding + kAllocationHeaderWordSize;
    const AllocationHeaderWord hasPadding = padding != 0 ? 1 : 0;
    const AllocationHeaderWord word = (static_cast<AllocationHeaderWord>(size) << 1) | hasPadding;
    const AllocationHeaderWord pad = padding;
    std::memcpy(user - kAllocationHeaderWordSize - hasPadding * kAllocationHeaderWordSize, &pad, sizeof(pad));
    std::memcpy(user - kAllocationHeaderWordSize, &word, sizeof(word));
    return user;
}

inline AllocationHeaderWord Word(const void* user)
{
    AllocationHeaderWord word;
    std::memcpy(&word, static_cast<const char*>(user) - kAllocationHeaderWordSize, sizeof(word));
    return word;
}

inline size_t Size(const void* user)
{
    return static_cast<size_t>(Word(user) >> 1);
}

inline size_t PaddingOf(const void* user)
{
    if ((Word(user) & 1) == 0)
        return 0;
    AllocationHeaderWord pad;
    std::memcpy(&pad, static_cast<const char*>(user) - 2 * kAllocationHeaderWordSize, sizeof(pad));
    return static_cast<size_t>(pad);
}

// The raw start, without a branch on the padding bit: the word before the header word is read either way.
// Every raw region of the general allocators has 8 readable bytes in front of it (a TLSF block's size word,
// the low-level allocator's prefix), so the read stays inside memory the allocator owns even without padding.
inline void* RawStart(void* user)
{
    AllocationHeaderWord before;
    std::memcpy(&before, static_cast<const char*>(user) - 2 * kAllocationHeaderWordSize, sizeof(before));
    const AllocationHeaderWord padding = before & (0 - (Word(user) & 1));
    return static_cast<char*>(user) - kAllocationHeaderWordSize - padding;
}
} // namespace AllocationHeader
