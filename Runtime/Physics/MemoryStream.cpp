/*
 * Reads from and appends to one byte buffer, either borrowed or owned, as the constructor decides.
 * Stores append after the stored bytes and leave the read position alone, so a freshly written
 * stream reads from its start.
 */
#include "Runtime/Physics/MemoryStream.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

namespace
{
uint8_t* AllocateStreamBuffer(size_t size)
{
    return size > 0 ? static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(kMemPhysics, size, 16)) : nullptr;
}
} // namespace

MemoryStream::MemoryStream(const void* data, size_t length)
{
    if (data != nullptr)
    {
        // Outside data: read only (the buffer pointer is never written through).
        m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
        m_Capacity = length;
        m_Size = length;
        return;
    }
    m_OwnsBuffer = true;
    m_Buffer = AllocateStreamBuffer(length);
    m_Capacity = m_Buffer != nullptr ? length : 0;
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        ZORVA_FREE(kMemPhysics, m_Buffer);
}

// The size is compared first so that the subtraction cannot wrap. With 10 bytes stored and the
// position at 8, a read of 4 fails because 8 > 6.
bool MemoryStream::ReadBuffer(void* destination, size_t size)
{
    // Bytes an owning stream has not stored yet are not read (its capacity runs ahead of its size).
    if (size > m_Size || m_Position > m_Size - size)
        return false;
    if (size > 0)
        std::memcpy(destination, m_Buffer + m_Position, size);
    m_Position += size;
    return true;
}

void MemoryStream::StoreBuffer(const void* source, size_t size)
{
    if (!m_OwnsBuffer || size == 0)
        return;
    // An exact fit grows too. With 100 bytes stored in 4096, a store of 5000 grows the capacity by
    // 10000 to 14096.
    if (m_Size + size >= m_Capacity)
    {
        const size_t grow = size > 4096 ? 2 * size : 4096;
        uint8_t* grown = AllocateStreamBuffer(m_Capacity + grow);
        if (grown == nullptr)
            return;
        if (m_Size > 0)
            std::memcpy(grown, m_Buffer, m_Size);
        if (m_Buffer != nullptr)
            ZORVA_FREE(kMemPhysics, m_Buffer);
        m_Buffer = grown;
        m_Capacity += grow;
    }
    std::memcpy(m_Buffer + m_Size, source, size);
    m_Size += size;
}
