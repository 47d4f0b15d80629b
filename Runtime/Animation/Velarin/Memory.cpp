/*
 * Hands out memory in three ways: from the engine heap under a label, from a chain of blocks, and
 * from a buffer the caller supplies. In the chained case NewBlock obtains a block, Append links it
 * and moves the position to its data, and Allocate cuts from the current block alone. Release
 * walks the chain from its first block, so a block is freed there only if it went through Append.
 */
#include "Runtime/Animation/Velarin/Memory.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>

namespace velarin
{
namespace memory
{
namespace
{
constexpr size_t kBlockAlignment = 16;
constexpr size_t kHeaderBytes = sizeof(ChainedAllocator::Block);

// The mask works only for a power of two: 35 at alignment 16 becomes 50 and then 48, while 32
// stays 32.
uintptr_t AlignUp(uintptr_t value, uintptr_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

void* VelarinAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    return AllocateAlignedWithOptions(size, alignment, m_Label, 0, "", 0);
}

void VelarinAllocator::Deallocate(void* block)
{
    if (block != nullptr)
        FreeWithLabel(block, m_Label);
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(uint32_t capacity)
{
    // Header, capacity and the alignment room that lets data start on a 16-byte boundary past the header.
    const size_t bytes = kHeaderBytes + static_cast<size_t>(capacity) + (kBlockAlignment - 1);
    void* memory = AllocateAlignedWithOptions(bytes, kBlockAlignment, kMemAnimation,
                                              kAllocateOptionReturnNullIfOutOfMemory, "", 0);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->dataStart =
        reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(block) + kHeaderBytes, kBlockAlignment));
    block->capacity = capacity;
    return block;
}

// Expects a block whose next is null, as NewBlock leaves it, because the chain walks stop there.
// The unused tail of the previous block is given up.
void ChainedAllocator::Append(Block* block)
{
    if (m_FirstBlock == nullptr)
        m_FirstBlock = block;
    else
        m_CurrentBlock->next = block;
    m_CurrentBlock = block;
    m_Position = block->dataStart;
}

void* ChainedAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    // With 0, AlignUp's mask would be empty and every address would round to 0.
    if (alignment == 0)
        alignment = 1;
    if (m_FirstBlock == nullptr)
    {
        Block* first = NewBlock(m_BlockSize);
        if (first == nullptr)
            return nullptr;
        Append(first);
    }
    // Room for the request at the worst alignment; the comparison is done in 64 bits so that a request near
    // the 32-bit limit cannot wrap.
    const uintptr_t needed = reinterpret_cast<uintptr_t>(m_Position) + size + alignment - 1;
    // The full alignment - 1 counts even when the position is already aligned: 16 bytes at
    // alignment 16 ask for 31 free bytes.
    if (reinterpret_cast<uintptr_t>(m_CurrentBlock->dataStart) + m_CurrentBlock->capacity < needed)
    {
        Block* block = NewBlock(std::max(m_BlockSize, size));
        if (block == nullptr)
            return nullptr;
        Append(block);
    }
    uint8_t* result = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(m_Position), alignment));
    m_Position = result + size;
    return result;
}

void ChainedAllocator::Reserve(uint32_t size)
{
    if (size == 0)
        return;
    Block* block = NewBlock(m_FirstBlock == nullptr ? size : std::max(m_BlockSize, size));
    if (block != nullptr)
        Append(block);
}

void ChainedAllocator::Release()
{
    Block* block = m_FirstBlock;
    while (block != nullptr)
    {
        // Read before the block is freed, since the link lives inside it.
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    m_FirstBlock = nullptr;
    m_CurrentBlock = nullptr;
    m_Position = nullptr;
}

int ChainedAllocator::GetBlockCount() const
{
    int count = 0;
    for (const Block* block = m_FirstBlock; block != nullptr; block = block->next)
        ++count;
    return count;
}

void* InPlaceAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    // In 64 bits, so that neither the rounding nor the sum can wrap.
    const uintptr_t rounded = AlignUp(reinterpret_cast<uintptr_t>(m_Position), alignment);
    // A request ending exactly at the buffer's end fits: from an aligned start with capacity 64
    // and 20 bytes used, 32 bytes at alignment 16 take 32 to 64.
    if (reinterpret_cast<uintptr_t>(m_Start) + m_Capacity < rounded + size)
        return nullptr;
    m_Position = reinterpret_cast<uint8_t*>(rounded + size);
    return reinterpret_cast<void*>(rounded);
}
} // namespace memory
} // namespace velarin
