#pragma once
// The persistent manager's tables between the two ways an object is named:
//   - SerializedObjectKey: (file index, path ID), where the object lives in a serialized file;
//   - instance ID: how the rest of the engine names it (positive and even for persistent objects).
// Remapper keeps both directions, hands out new IDs the first time a key is seen and serves a preallocated
// ID range while a level file is read. FileIDMap maps between a file's local file IDs and global file
// indices.
//
// No lock of its own: everything here is used under the persistent manager's main mutex.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/MemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <utility>

struct SerializedObjectKey
{
    int32_t serializedFileIndex = -1; // -1: no file
    int32_t pathID = 0;

    bool operator<(const SerializedObjectKey& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return pathID < other.pathID;
    }
    bool operator==(const SerializedObjectKey& other) const = default;
};

// Single-node allocations (map and list nodes) come from a fixed-size block pool, so filing every object of
// a file does not reach the general allocator once per object; anything larger than a block, or an array,
// goes to the memory manager under the pool's label. The pool has no lock: its owner's mutex guards it.
template <class T> class PoolNodeAllocator
{
  public:
    using value_type = T;
    template <class U> struct rebind
    {
        using other = PoolNodeAllocator<U>;
    };

    explicit PoolNodeAllocator(MemoryPool* pool) noexcept : m_Pool(pool) {}
    template <class U> PoolNodeAllocator(const PoolNodeAllocator<U>& other) noexcept : m_Pool(other.GetPool()) {}

    T* allocate(size_t count)
    {
        void* memory = UsesPool(count) ? m_Pool->Allocate(sizeof(T))
                                       : AllocateWithLabel(count * sizeof(T), m_Pool->GetLabel(), 16, "", 0);
        // No fallback from a refused pool block to the heap: deallocate tells the two apart by size alone.
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (UsesPool(count))
            m_Pool->Deallocate(pointer);
        else
            FreeWithLabel(pointer, m_Pool->GetLabel());
    }

    MemoryPool* GetPool() const { return m_Pool; }
    template <class U> bool operator==(const PoolNodeAllocator<U>& other) const noexcept
    {
        return m_Pool == other.GetPool();
    }

  private:
    bool UsesPool(size_t count) const
    {
        return count == 1 && sizeof(T) <= static_cast<size_t>(m_Pool->GetBlockSize()) && alignof(T) <= 8;
    }

    MemoryPool* m_Pool;
};

// Block sizes of the node pools on this 64-bit build: an ordered-map node is a colour word and three links
// (32 bytes) before its value, a list node two links (16 bytes). The 32-bit layout had 28 and 24 bytes.
constexpr int kMapNodeHeaderSize = 4 * static_cast<int>(sizeof(void*));
constexpr int kListNodeHeaderSize = 2 * static_cast<int>(sizeof(void*));
constexpr int kNodePoolBubbleSize = 16 * 1024;
constexpr int NodeBlockSize(int header, int valueSize)
{
    return (header + valueSize + 7) / 8 * 8;
}

// A sorted array of (key, value) pairs, searched by binary search and inserted in place. One per file in
// each direction; small (one entry per external reference).
class FileIDMap
{
  public:
    bool Find(int32_t key, int32_t& value) const;
    // Inserts or overwrites.
    void Set(int32_t key, int32_t value);
    void Clear() { m_Pairs.clear(); }
    size_t Size() const { return m_Pairs.size(); }

  private:
    core::vector<std::pair<int32_t, int32_t>, kMemSerialization> m_Pairs;
};

// Mixes a 64-bit word into a table slot number (the finalizer of MurmurHash3).
inline uint64_t MixRemapperWord(uint64_t word)
{
    word ^= word >> 33;
    word *= 0xff51afd7ed558ccdull;
    word ^= word >> 33;
    return word;
}

// A hash table of 64-bit keys stored in one array of slots: open addressing with linear probing, at most half
// full, a removal shifts the entries after it back (no tombstones). Finding, adding or removing an entry
// touches one or two slots and makes no allocation; the array doubles when it fills, and Reserve sizes it
// for a known number of entries at once. The slots live under "Serialization".
template <class Value> class RemapperTable
{
  public:
    RemapperTable() = default;
    ~RemapperTable() { FreeWithLabel(m_Slots, kMemSerialization); }
    RemapperTable(const RemapperTable&) = delete;
    RemapperTable& operator=(const RemapperTable&) = delete;

    size_t Size() const { return m_Count; }

    const Value* Find(uint64_t key) const
    {
        if (m_Count == 0)
            return nullptr;
        for (size_t i = SlotOf(key);; i = (i + 1) & m_Mask)
        {
            const Slot& slot = m_Slots[i];
            if (!slot.used)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }

    // The key's value, entered as a value-initialised one (inserted true) when the key is new.
    std::pair<Value*, bool> FindOrAdd(uint64_t key)
    {
        if ((m_Count + 1) * 2 > Capacity())
            Grow(m_Count + 1);
        for (size_t i = SlotOf(key);; i = (i + 1) & m_Mask)
        {
            Slot& slot = m_Slots[i];
            if (!slot.used)
            {
                slot.used = true;
                slot.key = key;
                slot.value = Value();
                ++m_Count;
                return {&slot.value, true};
            }
            if (slot.key == key)
                return {&slot.value, false};
        }
    }

    // False when the key is absent.
    bool Remove(uint64_t key)
    {
        if (m_Count == 0)
            return false;
        size_t hole = SlotOf(key);
        for (;; hole = (hole + 1) & m_Mask)
        {
            if (!m_Slots[hole].used)
                return false;
            if (m_Slots[hole].key == key)
                break;
        }
        // Every later entry of the run whose home slot does not lie between the hole and itself moves into
        // the hole, so that each entry stays reachable from its home slot without a gap.
        for (size_t next = (hole + 1) & m_Mask; m_Slots[next].used; next = (next + 1) & m_Mask)
        {
            const size_t home = SlotOf(m_Slots[next].key);
            if (((next - home) & m_Mask) >= ((next - hole) & m_Mask))
            {
                m_Slots[hole] = m_Slots[next];
                hole = next;
            }
        }
        m_Slots[hole].used = false;
        --m_Count;
        return true;
    }

    // Room for count entries without growing.
    void Reserve(size_t count)
    {
        if (count * 2 > Capacity())
            Grow(count);
    }

    template <class Visit> void ForEach(Visit visit) const
    {
        for (size_t i = 0; i < Capacity(); ++i)
            if (m_Slots[i].used)
                visit(m_Slots[i].key, m_Slots[i].value);
    }

  private:
    struct Slot
    {
        uint64_t key;
        Value value;
        bool used;
    };

    size_t Capacity() const { return m_Slots != nullptr ? m_Mask + 1 : 0; }
    size_t SlotOf(uint64_t key) const { return static_cast<size_t>(MixRemapperWord(key)) & m_Mask; }

    void Grow(size_t count)
    {
        size_t capacity = Capacity() != 0 ? Capacity() : kFirstCapacity;
        while (count * 2 > capacity)
            capacity *= 2;
        Slot* old = m_Slots;
        const size_t oldCapacity = Capacity();
        m_Slots =
            static_cast<Slot*>(AllocateWithLabel(capacity * sizeof(Slot), kMemSerialization, alignof(Slot), "", 0));
        if (m_Slots == nullptr)
            throw std::bad_alloc();
        for (size_t i = 0; i < capacity; ++i)
            m_Slots[i].used = false;
        m_Mask = capacity - 1;
        m_Count = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].used)
                *FindOrAddUngrown(old[i].key) = old[i].value;
        FreeWithLabel(old, kMemSerialization);
    }
    Value* FindOrAddUngrown(uint64_t key)
    {
        size_t i = SlotOf(key);
        while (m_Slots[i].used)
            i = (i + 1) & m_Mask;
        m_Slots[i].used = true;
        m_Slots[i].key = key;
        ++m_Count;
        return &m_Slots[i].value;
    }

    static constexpr size_t kFirstCapacity = 64;

    Slot* m_Slots = nullptr;
    size_t m_Mask = 0;
    size_t m_Count = 0;
};

class Remapper
{
  public:
    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // File index -1 gives 0; a key of the range file while a range is active gives base + 2 x path ID
    // without a map entry (0 when that lies outside the range); a known key its ID; a new key highest + 2,
    // entered in both maps.
    int32_t GetOrCreateInstanceID(const SerializedObjectKey& key);
    // The range first, then the ID-to-key map; (-1, 0) and false when neither knows the ID.
    bool FindKey(int32_t instanceID, SerializedObjectKey& key) const;
    // Removes every mapping of the file and appends the IDs removed, in ascending path ID.
    void RemoveFile(int32_t fileIndex, core::vector<int32_t>& removedIDs);
    // An unknown ID does nothing.
    void RemoveInstanceID(int32_t instanceID);
    // Adds the IDs of the file's mappings whose objects are live in the instance-ID map.
    void CollectLoadedInstanceIDs(int32_t fileIndex, core::set<int32_t>& output) const;
    bool IsMapped(int32_t instanceID) const { return m_IDToKey.Find(WordOf(instanceID)) != nullptr; }
    size_t GetMappingCount() const { return m_IDToKey.Size(); }
    // Room for count mappings in all without growing the tables (a file's objects, when it opens).
    void Reserve(size_t count);

    int32_t GetHighestID() const { return m_HighestID; }
    void SetHighestID(int32_t highestID) { m_HighestID = highestID; }

    // The preallocated range of one level file: IDs base, base + 2, ... end.
    void SetPreallocatedRange(int32_t base, int32_t end, int32_t fileIndex);
    void ClearPreallocatedRange();
    bool HasPreallocatedRange() const { return m_RangeFile != -1; }
    bool IsInPreallocatedRange(int32_t instanceID) const
    {
        return HasPreallocatedRange() && instanceID >= m_RangeBase && instanceID <= m_RangeEnd;
    }
    int32_t GetRangeBase() const { return m_RangeBase; }
    int32_t GetRangeEnd() const { return m_RangeEnd; }
    int32_t GetRangeFile() const { return m_RangeFile; }

  private:
    // Hash tables: every object of every file passes through both once or twice while it is loaded, and an
    // ordered map's descent costs a cache miss per level at that size. What needs one file's keys (forgetting
    // or listing a file, for bundles) walks the whole table instead, which is rare.
    static uint64_t WordOf(const SerializedObjectKey& key)
    {
        return (uint64_t(uint32_t(key.serializedFileIndex)) << 32) | uint32_t(key.pathID);
    }
    static SerializedObjectKey KeyOf(uint64_t word)
    {
        return SerializedObjectKey{int32_t(uint32_t(word >> 32)), int32_t(uint32_t(word))};
    }
    static uint64_t WordOf(int32_t instanceID) { return uint32_t(instanceID); }

    RemapperTable<int32_t> m_KeyToID;
    RemapperTable<SerializedObjectKey> m_IDToKey;
    int32_t m_HighestID = 0;
    int32_t m_RangeBase = 0;
    int32_t m_RangeEnd = 0;
    int32_t m_RangeFile = -1;
};
