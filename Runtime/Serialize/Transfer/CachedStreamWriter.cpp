/*
 * Moves a write cursor over a cache writer's blocks, one locked at a time. Writes that reach the
 * block end are split, and SetPosition locks the block where the cursor lands. CompleteWriting
 * must come last, because locking extends memory-backed content by whole blocks and only the final
 * resize gives it the written length.
 */
#include "Runtime/Serialize/Transfer/CachedStreamWriter.h"

void CachedStreamWriter::Init(CacheWriterBase* writer)
{
    m_CacheWriter = writer;
    m_BlockSize = writer->GetCacheBlockSize();
    m_Block = 0;
    writer->LockCacheBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

void CachedStreamWriter::SetPosition(size_t position)
{
    const int block = static_cast<int>(position / m_BlockSize);
    if (block != m_Block)
    {
        if (m_Block >= 0)
            m_CacheWriter->UnlockCacheBlock(m_Block);
        m_Block = block;
        m_CacheWriter->LockCacheBlock(block, &m_BlockStart, &m_BlockEnd);
    }
    m_Cursor = m_BlockStart + (position - static_cast<size_t>(block) * m_BlockSize);
}

// The size may be at most one block, as the remainder goes into a single following block. With
// 256-byte blocks, 10 bytes at 250 put 6 before the boundary and 4 after it, leaving the cursor at
// 260.
void CachedStreamWriter::WriteSlow(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t room = m_BlockEnd > m_Cursor ? static_cast<size_t>(m_BlockEnd - m_Cursor) : 0;
    const size_t first = size < room ? size : room;
    std::memcpy(m_Cursor, in, first);
    const size_t position = GetPosition();
    SetPosition(position + size);
    // The remainder goes to the start of the block that now holds the cursor.
    if (size > first)
        std::memcpy(m_BlockStart, in + first, size - first);
}

void CachedStreamWriter::WriteLarge(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0)
    {
        const size_t piece = size < m_BlockSize ? size : m_BlockSize;
        WriteSlow(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedStreamWriter::Align()
{
    static constexpr uint8_t kZeros[4] = {0, 0, 0, 0};
    const size_t position = GetPosition();
    // Position 5 gives 3 bytes; at position 8 the outer mask turns 4 into 0.
    const size_t padding = (4 - (position & 3)) & 3;
    if (padding)
        Write(kZeros, padding);
}

bool CachedStreamWriter::CompleteWriting()
{
    // Read first, since GetPosition returns 0 once m_Block is -1.
    const size_t position = GetPosition();
    if (m_Block >= 0)
        m_CacheWriter->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    return m_CacheWriter->ResizeFile(position);
}
