/*
 * Decodes an LZMA archive body as its pieces arrive and keeps the result in memory blocks. Process
 * takes the header from the first piece, then alternates between filling the decode buffer and
 * handing it to StoreDecoded; the processed size grows only after that hand-over. Finish lets the
 * derived reader read the directory and check the CRC, then frees the decoder. Once an error is
 * set, further pieces are ignored.
 */
#include "Runtime/Serialize/Bundles/CompressedFileStream.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

// Runs from Finish and again from the destructor; the nulled pointer keeps the buffer from being
// freed twice.
void CompressedFileStream::ReleaseDecoder()
{
    m_Decoder.Release();
    if (m_DecodeBuffer != nullptr)
    {
        ZORVA_FREE(kMemFile, m_DecodeBuffer);
        m_DecodeBuffer = nullptr;
    }
}

void CompressedFileStream::Process(const uint8_t* bytes, uint32_t length)
{
    if (HasError())
        return;
    if (!m_Started)
    {
        // The header is not gathered across pieces: the first one must hold all 13 bytes.
        if (length < kLzmaHeaderSize)
        {
            SetError(FormatString("Invalid Zorva Web File (LZMA header to short, got %d, needed %d).", int(length),
                                  int(kLzmaHeaderSize)));
            return;
        }
        const int code = m_Decoder.AllocateFromProperties(bytes);
        if (code != kLzmaOk)
        {
            SetError(FormatString("Invalid Zorva Web File (Couldn't Decode LZMA Header, Error %d, props: "
                                  "%02x%02x%02x%02x%02x)",
                                  code, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]));
            return;
        }
        // Lowest byte first: 00 00 10 00 gives 0x100000, a body of 1048576 bytes.
        const uint32_t bodySize =
            uint32_t(bytes[5]) | (uint32_t(bytes[6]) << 8) | (uint32_t(bytes[7]) << 16) | (uint32_t(bytes[8]) << 24);
        if (m_Decoder.Initialise(bodySize) != kLzmaOk)
        {
            SetError("Invalid Zorva Web File (Decompression Failure).");
            return;
        }
        m_BodySize.store(bodySize, std::memory_order_release);
        m_Processed.store(0, std::memory_order_release);
        m_DecodeBuffer = static_cast<uint8_t*>(ZORVA_MALLOC(kMemFile, kWebArchiveDecodeBufferSize));
        if (m_DecodeBuffer == nullptr)
            return;
        m_Started = true;
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }

    for (;;)
    {
        const uint32_t processed = GetProcessedSize();
        const uint32_t bodySize = GetTotalSize();
        size_t room = kWebArchiveDecodeBufferSize;
        bool finishing = false;
        // A body of 300000 bytes gets one pass with room 262144, then one with room 37856 and
        // finishing set. The 64-bit sum cannot wrap, and room cannot underflow as long as a pass
        // produces at most room bytes.
        if (uint64_t(bodySize) < uint64_t(processed) + kWebArchiveDecodeBufferSize)
        {
            room = bodySize - processed;
            finishing = true;
        }
        size_t consumed = length;
        size_t produced = room;
        if (m_Decoder.Decode(m_DecodeBuffer, produced, bytes, consumed, finishing) != kLzmaOk)
        {
            SetError("Invalid Zorva Web File (Decompression Failure).");
            return;
        }
        if (produced == 0)
            return;
        StoreDecoded(uint32_t(produced));
        if (HasError())
            return;
        m_Processed.store(processed + uint32_t(produced), std::memory_order_release);
        bytes += consumed;
        length -= uint32_t(consumed);
    }
}

void CompressedFileStream::Finish()
{
    FinishStored();
    ReleaseDecoder();
}

// A file whose end is not decoded yet is left out until a later directory read. The entry points
// into m_Blocks, so it is valid only while this stream lives.
void CompressedFileStreamMemory::AddFile(const core::string& name, uint32_t start, uint32_t end)
{
    if (end <= GetProcessedSize())
        m_Entries.push_back(WebArchiveFileEntry{name, end, m_Blocks.GetBlocks(), start});
}

void CompressedFileStreamMemory::StoreDecoded(uint32_t length)
{
    Mutex::AutoLock lock(m_EntryMutex);
    m_Blocks.Store(GetProcessedSize(), m_DecodeBuffer, length, GetTotalSize());
}

bool CompressedFileStreamMemory::ReadDirectoryFromFirstBlock(bool clearError)
{
    // The worker adds blocks under the entry mutex.
    Mutex::AutoLock lock(m_EntryMutex);
    return ReadDirectoryFromBlocks(m_Blocks.GetBlocks(), GetProcessedSize(), GetTotalSize(), clearError);
}

void CompressedFileStreamMemory::FinishStored()
{
    // Read again before the check, so that files left out of an earlier read count in the CRC.
    ReadDirectoryFromFirstBlock(false);
    CheckCrc();
}
