/*
 * Holds what the archive readers share, namely the first-error text, the directory read and the
 * CRC check, together with the block table that stores a body in memory and the reader for
 * uncompressed bodies. Process copies each piece into the table and then publishes the new
 * processed size; directory reads turn the stored bytes into entries that point at the table.
 * Finish reads the directory once more and runs the CRC over those entries.
 */
#include "Runtime/Serialize/Bundles/FileStream.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cstring>

void FileStream::SetError(const core::string& text)
{
    Mutex::AutoLock lock(m_ErrorMutex);
    if (!m_Error.empty())
        return;
    m_Error = text;
    // An empty text leaves the flag false, so it does not count as an error and a later text can
    // still be set.
    m_HasError.store(!text.empty(), std::memory_order_release);
}

core::string FileStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

void FileStream::ClearError()
{
    Mutex::AutoLock lock(m_ErrorMutex);
    m_Error.clear();
    m_HasError.store(false, std::memory_order_release);
}

bool FileStream::ReadDirectoryFromBlocks(uint8_t* const* blocks, uint32_t processed, uint32_t bodySize, bool clearError)
{
    if (blocks == nullptr)
        return true;
    // Under the entry mutex, so an error the worker sets meanwhile (the CRC check) is never the one cleared.
    Mutex::AutoLock lock(m_EntryMutex);
    // Remembered so that only an error raised by this read is cleared; one that stood before it
    // stays.
    const bool hadError = HasError();
    const bool ok = ReadDirectory(*this, blocks[0], std::min(processed, kWebArchiveBlockSize), bodySize);
    if (clearError && !hadError && !ok)
        ClearError();
    return ok;
}

void FileStream::CheckCrc()
{
    // Zero means that no check was asked for.
    if (m_ExpectedCrc == 0)
        return;
    uint32_t crc = Crc32Begin();
    Mutex::AutoLock lock(m_EntryMutex);
    {
        // One running sum covers the entries in list order, so both their order and their
        // completeness change the result. Body bytes outside the entries are not counted.
        for (const WebArchiveFileEntry& entry : m_Entries)
        {
            if (entry.blocks == nullptr)
                continue;
            uint32_t offset = entry.start;
            while (offset < entry.end)
            {
                const uint32_t inBlock = offset % kWebArchiveBlockSize;
                // An entry from 102000 to 205000 is summed in three steps: 400 bytes from block 0,
                // 102400 from block 1 and 200 from block 2.
                const uint32_t count = std::min(entry.end - offset, kWebArchiveBlockSize - inBlock);
                crc = Crc32Update(crc, entry.blocks[offset / kWebArchiveBlockSize] + inBlock, count);
                offset += count;
            }
        }
    }
    crc = Crc32End(crc);
    if (crc != m_ExpectedCrc)
        SetError(
            FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                         m_ExpectedCrc, crc));
}

WebArchiveBlockTable::~WebArchiveBlockTable()
{
    // Retired tables point at these same blocks, so the blocks are freed once, through the current
    // table, and for the retired ones only the pointer arrays go.
    for (uint32_t i = 0; i < m_Count; ++i)
        ZORVA_FREE(kMemFile, m_Table[i]);
    ZORVA_FREE(kMemFile, m_Table);
    for (uint8_t** table : m_Retired)
        ZORVA_FREE(kMemFile, table);
}

bool WebArchiveBlockTable::Grow(uint32_t maximumSize)
{
    // Capacity doubles from 8 but stops at the blocks the body can need: for 1000000 bytes the
    // limit is 9 + 1 = 10, so the tables hold 8 and then 10 slots.
    const uint32_t limit = maximumSize / kWebArchiveBlockSize + 1;
    const uint32_t capacity = std::min(limit, std::max<uint32_t>(8, m_Capacity * 2));
    if (capacity <= m_Count)
        return false;
    auto** table = static_cast<uint8_t**>(ZORVA_MALLOC(kMemFile, capacity * sizeof(uint8_t*)));
    if (table == nullptr)
    {
        PrintConsoleLine("Could not allocate decompress buffer blocks array (size %d)\n", int(maximumSize));
        return false;
    }
    if (m_Table != nullptr)
    {
        std::memcpy(table, m_Table, m_Count * sizeof(uint8_t*));
        // Entries may still hold the old table, so it is kept rather than freed. If the allocation
        // above fails, the current table stays as it was.
        m_Retired.push_back(m_Table);
    }
    m_Table = table;
    m_Capacity = capacity;
    return true;
}

bool WebArchiveBlockTable::Store(uint32_t offset, const uint8_t* bytes, uint32_t length, uint32_t maximumSize)
{
    // A piece that would pass the maximum is refused whole, before anything is copied; the 64-bit
    // sum keeps a large offset from wrapping.
    if (uint64_t(offset) + length > maximumSize)
        return false;
    while (length > 0)
    {
        const uint32_t index = offset / kWebArchiveBlockSize;
        const uint32_t inBlock = offset % kWebArchiveBlockSize;
        // Blocks are made in order without gaps, so every slot below m_Count is filled.
        while (m_Count <= index)
        {
            if (m_Count == m_Capacity && !Grow(maximumSize))
                return false;
            void* block = ZORVA_MALLOC(kMemFile, kWebArchiveBlockSize);
            if (block == nullptr)
            {
                PrintConsoleLine("Could not allocate small decompress buffer block (size %d)\n",
                                 int(kWebArchiveBlockSize));
                return false;
            }
            m_Table[m_Count++] = static_cast<uint8_t*>(block);
        }
        // 1000 bytes at offset 102000 are split into 400 for the end of block 0 and 600 for the
        // start of block 1.
        const uint32_t count = std::min(length, kWebArchiveBlockSize - inBlock);
        std::memcpy(m_Table[index] + inBlock, bytes, count);
        bytes += count;
        offset += count;
        length -= count;
    }
    return true;
}

// Static, so it works from the table pointer an entry holds. There is no bounds check: the whole
// range must already be stored.
void WebArchiveBlockTable::Read(uint8_t* const* blocks, uint32_t offset, uint8_t* output, uint32_t length)
{
    while (length > 0)
    {
        const uint32_t inBlock = offset % kWebArchiveBlockSize;
        const uint32_t count = std::min(length, kWebArchiveBlockSize - inBlock);
        std::memcpy(output, blocks[offset / kWebArchiveBlockSize] + inBlock, count);
        output += count;
        offset += count;
        length -= count;
    }
}

void UncompressedFileStream::AddFile(const core::string& name, uint32_t start, uint32_t end)
{
    // Only files that have arrived completely are listed, so a reader of an entry does not run
    // into bytes still to come.
    if (end <= GetProcessedSize())
        m_Entries.push_back(WebArchiveFileEntry{name, end, m_Blocks.GetBlocks(), start});
}

void UncompressedFileStream::Process(const uint8_t* bytes, uint32_t length)
{
    const uint32_t processed = GetProcessedSize();
    // Added in 64 bits, since a 32-bit sum could wrap and pass the size test below.
    const uint64_t after = uint64_t(processed) + length;
    if (after > m_BodySize)
    {
        ErrorString(FormatString("Processing more than expected, %d < %d", int(after), int(m_BodySize)).c_str());
        m_Processed.store(uint32_t(std::min<uint64_t>(after, 0xFFFFFFFFu)), std::memory_order_release);
        return;
    }
    // The main thread reads the blocks below the processed size only, so they are complete when it grows.
    Mutex::AutoLock lock(m_EntryMutex);
    if (!m_Blocks.Store(processed, bytes, length, m_BodySize))
        return;
    m_Processed.store(uint32_t(after), std::memory_order_release);
}

bool UncompressedFileStream::ReadDirectoryFromFirstBlock(bool clearError)
{
    // The worker adds blocks under the entry mutex.
    Mutex::AutoLock lock(m_EntryMutex);
    return ReadDirectoryFromBlocks(m_Blocks.GetBlocks(), GetProcessedSize(), m_BodySize, clearError);
}

void UncompressedFileStream::Finish()
{
    // This last read comes before the CRC check because files that were incomplete at an earlier
    // read have no entry yet. Passing false keeps a directory error for the caller to see.
    ReadDirectoryFromFirstBlock(false);
    CheckCrc();
}
