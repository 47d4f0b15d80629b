#pragma once
// An append-only list of 32-bit values in a chain of blocks (4096 bytes first, each further block twice the
// one before), so growing never copies what is stored; Collapse copies everything once into one flat
// buffer when the values are wanted together. Storage is under the label TempAlloc.

#include <cstddef>
#include <cstdint>

class ChunkedIntArray
{
  public:
    static constexpr size_t kFirstBlockBytes = 4096;

    ChunkedIntArray() = default;
    ~ChunkedIntArray();
    ChunkedIntArray(const ChunkedIntArray&) = delete;
    ChunkedIntArray& operator=(const ChunkedIntArray&) = delete;

    void Store(uint32_t value);
    size_t GetCount() const { return m_Count; }

    // All values in storage order, in one buffer owned by the array (valid until the next Collapse or the
    // array's end); null for an empty array. A previous collapse buffer is released first.
    const uint32_t* Collapse();

  private:
    struct Block
    {
        Block* next;
        size_t capacityBytes;
        size_t usedBytes;
        uint32_t* Data() { return reinterpret_cast<uint32_t*>(this + 1); }
    };

    void AddBlock();

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    size_t m_Count = 0;
    uint32_t* m_Collapsed = nullptr;
};
