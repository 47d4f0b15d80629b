#pragma once
// CachedStreamWriter: the write cursor of the binary write transfer. Values that fit strictly before the
// block end are stored on the inline fast path; others are written in pieces of at most one block.

#include "Runtime/Serialize/Transfer/CacheWriterBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CachedStreamWriter
{
  public:
    // Locks block 0; the cursor is its start.
    void Init(CacheWriterBase* writer);

    void Write(const void* source, size_t size)
    {
        if (m_BlockEnd - m_Cursor > static_cast<ptrdiff_t>(size))
        {
            std::memcpy(m_Cursor, source, size);
            m_Cursor += size;
            return;
        }
        WriteLarge(source, size);
    }
    void WriteSlow(const void* source, size_t size);
    void SetPosition(size_t position);
    size_t GetPosition() const
    {
        if (m_Block < 0)
            return 0;
        return static_cast<size_t>(m_Cursor - m_BlockStart) + static_cast<size_t>(m_Block) * m_BlockSize;
    }
    // Writes zero bytes until the position is a multiple of 4.
    void Align();
    // Releases the current block and fixes the content's length at the final position.
    bool CompleteWriting();

    template <class T> void WriteValue(const T& value)
    {
        if (m_BlockEnd - m_Cursor > static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
            return;
        }
        WriteSlow(&value, sizeof(T));
    }
    void Write8(uint8_t value) { WriteValue(value); }
    void Write16A(uint16_t value) { WriteValue(value); }
    void Write16B(int16_t value) { WriteValue(value); }
    void Write32(int32_t value) { WriteValue(value); }
    void WriteUInt32(uint32_t value) { WriteValue(value); }
    void WriteFloat(float value) { WriteValue(value); }

    CacheWriterBase* GetCacheWriter() const { return m_CacheWriter; }

  private:
    void WriteLarge(const void* source, size_t size);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int m_Block = -1;
    size_t m_BlockSize = 0;
    CacheWriterBase* m_CacheWriter = nullptr;
};
