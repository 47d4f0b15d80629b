#pragma once
// Memory of the animation runtime: the allocator interface every runtime record is created through, the
// engine-heap allocator, the chained block allocator, and the in-memory form of offset pointers and the
// runtime's vector types.
//
// Offset pointers take their 64-bit form here: a pointer-sized signed offset (target address minus the
// field's own address, 0 for null) followed by a pointer-sized cache slot. Only the offset is read to
// resolve, so a block holding a record and everything it points at can be moved or copied with memcpy.
// The cache slot is written only where the offset is set; resolving writes nothing, so constants shared by
// several Animators are resolved by concurrent evaluation jobs without locks.

#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace velarin
{
namespace memory
{
class Allocator
{
  public:
    virtual ~Allocator() = default;
    // size bytes aligned to alignment (a power of two), or null.
    virtual void* Allocate(uint32_t size, uint32_t alignment) = 0;
    // null is allowed.
    virtual void Deallocate(void* block) = 0;
};

// Every block comes from the engine heap under one memory label; an exhausted heap is reported by the
// engine as out of memory instead of answering null.
class VelarinAllocator final : public Allocator
{
  public:
    explicit VelarinAllocator(MemLabelIdentifier label) : m_Label(label) {}
    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void* block) override;
    MemLabelIdentifier GetLabel() const { return m_Label; }

  private:
    MemLabelIdentifier m_Label;
};

// Allocation is a pointer bump inside large blocks linked in a chain; Deallocate does nothing and Release
// returns every block at once. One owner uses it from one thread at a time.
class ChainedAllocator final : public Allocator
{
  public:
    // Header at the start of every block; the data starts at the first 16-byte boundary after it.
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        uint32_t capacity;
    };

    explicit ChainedAllocator(uint32_t blockSize) : m_BlockSize(blockSize) {}
    ~ChainedAllocator() override { Release(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void*) override {}
    // Makes the next allocations come from a block of at least size bytes: the first block of exactly size
    // bytes when there is none yet, else a new block of max(block size, size) behind the current one. A
    // size of 0, or a failed block allocation, changes nothing.
    void Reserve(uint32_t size);
    // Frees every block, first to last; the allocator can be used again afterwards.
    void Release();

    const Block* GetFirstBlock() const { return m_FirstBlock; }
    const Block* GetCurrentBlock() const { return m_CurrentBlock; }
    uint32_t GetBlockSize() const { return m_BlockSize; }
    int GetBlockCount() const;

  private:
    static Block* NewBlock(uint32_t capacity);
    void Append(Block* block);

    Block* m_FirstBlock = nullptr;
    Block* m_CurrentBlock = nullptr;
    uint8_t* m_Position = nullptr;
    uint32_t m_BlockSize;
};

// Creates count records of T (value-initialised) from the allocator; null when it has no memory or the
// size does not fit its 32-bit request.
template <class T> T* NewArray(Allocator& allocator, size_t count)
{
    static_assert(std::is_trivially_destructible_v<T>, "runtime records are freed without destructors");
    if (count == 0)
        return nullptr;
    if (count > UINT32_MAX / sizeof(T))
        return nullptr;
    void* bytes = allocator.Allocate(static_cast<uint32_t>(count * sizeof(T)), alignof(T));
    if (bytes == nullptr)
        return nullptr;
    T* records = static_cast<T*>(bytes);
    for (size_t i = 0; i < count; ++i)
        new (records + i) T();
    return records;
}
template <class T> T* New(Allocator& allocator)
{
    return NewArray<T>(allocator, 1);
}
template <class T> void Delete(Allocator& allocator, T* records)
{
    allocator.Deallocate(records);
}
} // namespace memory

// An offset pointer: see the top of this file.
template <class T> class OffsetPtr
{
  public:
    OffsetPtr() = default;
    // A copy points at the same target from its own address.
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }

    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(&m_Offset);
        m_Cached = target;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }
    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(&m_Offset) + m_Offset);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }
    bool IsNull() const { return m_Offset == 0; }
    intptr_t GetOffset() const { return m_Offset; }

  private:
    intptr_t m_Offset = 0;
    T* m_Cached = nullptr; // never read to resolve
};

namespace math
{
struct alignas(16) float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

constexpr float4 Float4(float x, float y, float z, float w)
{
    float4 value;
    value.x = x;
    value.y = y;
    value.z = z;
    value.w = w;
    return value;
}

// The runtime's own transform record (not the engine's Transform component).
struct alignas(16) xform
{
    static constexpr const char* kTypeName = "xform";
    float4 t = Float4(0.0f, 0.0f, 0.0f, 0.0f);
    float4 q = Float4(0.0f, 0.0f, 0.0f, 1.0f);
    float4 s = Float4(1.0f, 1.0f, 1.0f, 1.0f);
};
} // namespace math
} // namespace velarin

namespace velarin
{
namespace memory
{
// Carves blocks one after the other out of a buffer its user gives; a block that does not fit is refused
// (null) and nothing changes. Deallocate does nothing: the buffer's owner frees it.
class InPlaceAllocator final : public Allocator
{
  public:
    InPlaceAllocator(void* buffer, uint32_t capacity)
        : m_Position(static_cast<uint8_t*>(buffer)), m_Start(static_cast<uint8_t*>(buffer)), m_Capacity(capacity)
    {
    }
    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void*) override {}

  private:
    uint8_t* m_Position;
    uint8_t* m_Start;
    uint32_t m_Capacity;
};
} // namespace memory
} // namespace velarin
