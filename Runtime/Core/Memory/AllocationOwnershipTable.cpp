#include "Runtime/Core/Memory/AllocationOwnershipTable.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

struct AllocationOwnershipTable::Leaf
{
    uint32_t bits[kLeafWords];
    uint32_t count;
};

struct AllocationOwnershipTable::Upper
{
    void* children[kUpperEntries];
    uintptr_t count;
};

namespace
{
constexpr int kLeafShift = AllocationOwnershipTable::kGranuleShift;               // bits 14..4
constexpr int kLevel3Shift = kLeafShift + AllocationOwnershipTable::kLevelBits;   // bits 25..15
constexpr int kLevel2Shift = kLevel3Shift + AllocationOwnershipTable::kLevelBits; // bits 36..26
constexpr int kLevel1Shift = kLevel2Shift + AllocationOwnershipTable::kLevelBits; // bits 47..37
constexpr uintptr_t kLevelMask = AllocationOwnershipTable::kUpperEntries - 1;
static_assert(kLevel1Shift + AllocationOwnershipTable::kLevelBits == AllocationOwnershipTable::kAddressBits);

inline size_t Index(uintptr_t address, int shift)
{
    return (address >> shift) & kLevelMask;
}

// Addresses above 48 bits cannot come from the system allocator on x86-64; they are never owned.
inline bool InRange(uintptr_t address)
{
    return (address >> AllocationOwnershipTable::kAddressBits) == 0;
}
} // namespace

static_assert(sizeof(AllocationOwnershipTable::Leaf) == AllocationOwnershipTable::kLeafNodeBytes);
static_assert(sizeof(AllocationOwnershipTable::Upper) == AllocationOwnershipTable::kUpperNodeBytes);

AllocationOwnershipTable::~AllocationOwnershipTable()
{
    if (m_Root == nullptr)
        return;
    for (void* c1 : m_Root->children)
    {
        Upper* level2 = static_cast<Upper*>(c1);
        if (level2 == nullptr)
            continue;
        for (void* c2 : level2->children)
        {
            Upper* level3 = static_cast<Upper*>(c2);
            if (level3 == nullptr)
                continue;
            for (void* leaf : level3->children)
                LowLevelAllocator::Free(leaf);
            LowLevelAllocator::Free(level3);
        }
        LowLevelAllocator::Free(level2);
    }
    LowLevelAllocator::Free(m_Root);
    m_Root = nullptr;
}

bool AllocationOwnershipTable::Insert(const void* ptr, size_t* bookKeepingDelta)
{
    *bookKeepingDelta = 0;
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!InRange(address))
        return false;
    if (m_Root == nullptr)
    {
        m_Root = static_cast<Upper*>(LowLevelAllocator::Calloc(1, sizeof(Upper)));
        if (m_Root == nullptr)
            return false;
        *bookKeepingDelta += sizeof(Upper);
    }
    void*& slot2 = m_Root->children[Index(address, kLevel1Shift)];
    if (slot2 == nullptr)
    {
        slot2 = LowLevelAllocator::Calloc(1, sizeof(Upper));
        if (slot2 == nullptr)
            return false;
        m_Root->count++;
        *bookKeepingDelta += sizeof(Upper);
    }
    Upper* level2 = static_cast<Upper*>(slot2);
    void*& slot3 = level2->children[Index(address, kLevel2Shift)];
    if (slot3 == nullptr)
    {
        slot3 = LowLevelAllocator::Calloc(1, sizeof(Upper));
        if (slot3 == nullptr)
            return false;
        level2->count++;
        *bookKeepingDelta += sizeof(Upper);
    }
    Upper* level3 = static_cast<Upper*>(slot3);
    void*& slotLeaf = level3->children[Index(address, kLevel3Shift)];
    if (slotLeaf == nullptr)
    {
        slotLeaf = LowLevelAllocator::Calloc(1, sizeof(Leaf));
        if (slotLeaf == nullptr)
            return false;
        level3->count++;
        *bookKeepingDelta += sizeof(Leaf);
    }
    Leaf* leaf = static_cast<Leaf*>(slotLeaf);
    size_t granule = Index(address, kLeafShift);
    uint32_t bit = 1u << (granule & 31);
    uint32_t& word = leaf->bits[granule >> 5];
    if ((word & bit) == 0)
    {
        word |= bit;
        leaf->count++;
    }
    return true;
}

void AllocationOwnershipTable::Remove(const void* ptr, size_t* bookKeepingDelta)
{
    *bookKeepingDelta = 0;
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (m_Root == nullptr || !InRange(address))
        return;
    Upper* level2 = static_cast<Upper*>(m_Root->children[Index(address, kLevel1Shift)]);
    if (level2 == nullptr)
        return;
    Upper* level3 = static_cast<Upper*>(level2->children[Index(address, kLevel2Shift)]);
    if (level3 == nullptr)
        return;
    void*& slotLeaf = level3->children[Index(address, kLevel3Shift)];
    Leaf* leaf = static_cast<Leaf*>(slotLeaf);
    if (leaf == nullptr)
        return;
    size_t granule = Index(address, kLeafShift);
    uint32_t bit = 1u << (granule & 31);
    uint32_t& word = leaf->bits[granule >> 5];
    if ((word & bit) == 0)
        return;
    word &= ~bit;
    if (--leaf->count == 0)
    {
        LowLevelAllocator::Free(leaf);
        slotLeaf = nullptr;
        level3->count--;
        *bookKeepingDelta += sizeof(Leaf);
    }
}

bool AllocationOwnershipTable::Contains(const void* ptr) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (m_Root == nullptr || !InRange(address) || (address & ((uintptr_t(1) << kGranuleShift) - 1)) != 0)
        return false;
    const Upper* level2 = static_cast<const Upper*>(m_Root->children[Index(address, kLevel1Shift)]);
    if (level2 == nullptr)
        return false;
    const Upper* level3 = static_cast<const Upper*>(level2->children[Index(address, kLevel2Shift)]);
    if (level3 == nullptr)
        return false;
    const Leaf* leaf = static_cast<const Leaf*>(level3->children[Index(address, kLevel3Shift)]);
    if (leaf == nullptr)
        return false;
    size_t granule = Index(address, kLeafShift);
    return (leaf->bits[granule >> 5] & (1u << (granule & 31))) != 0;
}
