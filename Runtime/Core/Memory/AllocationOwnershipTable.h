#pragma once
// Which user pointers an allocator handed out: a four-level radix tree over the address keeping one bit per
// 16-byte granule, so `Contains` costs four array look-ups and a bit test.
//
// x86-64 user addresses have 48 significant bits; with 16-byte granules that leaves 44 index bits, split
// 11 / 11 / 11 / 11:
//   level 1: 2048 children, address bits 47..37
//   level 2: 2048 children, bits 36..26
//   level 3: 2048 children, bits 25..15
//   leaf:    64 words of 32 bits, the word by bits 14..9, the bit by bits 8..4
// Every node carries one counter word after its entries (upper nodes 2049 eight-byte words = 16392 bytes,
// leaves 65 four-byte words = 260 bytes), zero-filled through LowLevelAllocator::Calloc when first needed.
// A leaf's counter is its number of set bits; a leaf whose counter drops to 0 is freed. Upper nodes are never
// freed (their counter counts live children, for statistics).
//
// Not locked: the owning allocator holds its mutex around every call.

#include <cstddef>
#include <cstdint>

class AllocationOwnershipTable
{
  public:
    static constexpr int kLevelBits = 11;
    static constexpr size_t kUpperEntries = size_t(1) << kLevelBits;
    static constexpr size_t kLeafWords = (size_t(1) << kLevelBits) / 32;
    static constexpr size_t kUpperNodeBytes = (kUpperEntries + 1) * sizeof(void*);
    static constexpr size_t kLeafNodeBytes = (kLeafWords + 1) * sizeof(uint32_t);
    static constexpr int kGranuleShift = 4;
    static constexpr int kAddressBits = 48;

    AllocationOwnershipTable() = default;
    ~AllocationOwnershipTable();
    AllocationOwnershipTable(const AllocationOwnershipTable&) = delete;
    AllocationOwnershipTable& operator=(const AllocationOwnershipTable&) = delete;

    // Marks the pointer's granule. Returns false when a node could not be made (the system refused memory).
    // *bookKeepingDelta receives the bytes of nodes made (to add to the allocator's bookkeeping).
    bool Insert(const void* ptr, size_t* bookKeepingDelta);
    // Clears the pointer's granule; *bookKeepingDelta receives the bytes of nodes freed.
    void Remove(const void* ptr, size_t* bookKeepingDelta);
    bool Contains(const void* ptr) const;

    struct Leaf;
    struct Upper;

  private:
    Upper* m_Root = nullptr;
};
