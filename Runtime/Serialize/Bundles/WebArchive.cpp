/*
 * Turns the first bytes of a web archive into a WebArchiveHeader and the start of its body into a
 * reader's checked entry list. Both steps read through one bounds-checked cursor, so running out
 * of bytes becomes a return value instead of an overrun. The header parser keeps no position
 * between calls and starts again from the first byte, while the directory is read in one go and
 * must be complete in the bytes given.
 */
#include "Runtime/Serialize/Bundles/WebArchive.h"

#include "Runtime/Core/Utilities/CRC32.h"
#include "Runtime/Serialize/Bundles/FileStream.h"

#include <algorithm>
#include <cstring>

const char* const kWebArchiveCantParseHeader = "Invalid Zorva Web File (Can't parse header).";
const char* const kWebArchiveCantReadDirectory = "Invalid Zorva Web File (Can't read Directory).";
const char* const kWebArchiveBadEntryName = "Invalid Zorva Web File (Bad file name in Directory).";

namespace
{
// Reads big-endian words and zero-ended strings, never past end.
class WebArchiveCursor
{
  public:
    WebArchiveCursor(const uint8_t* bytes, const uint8_t* end) : m_Position(bytes), m_End(end) {}

    bool ReadWord(uint32_t& value)
    {
        // Compares the bytes left, because a pointer moved ahead first could lie past the buffer.
        // A failed read leaves the position and the value unchanged.
        if (m_End - m_Position < 4)
            return false;
        // The casts come before the shifts: a byte would otherwise be promoted to a signed int,
        // which a first byte of 0x80 or more overflows. Bytes 00 01 90 00 give 102400.
        value = (uint32_t(m_Position[0]) << 24) | (uint32_t(m_Position[1]) << 16) | (uint32_t(m_Position[2]) << 8) |
                uint32_t(m_Position[3]);
        m_Position += 4;
        return true;
    }

    bool ReadString(core::string& value)
    {
        const void* zero = std::memchr(m_Position, 0, size_t(m_End - m_Position));
        if (zero == nullptr)
            return false;
        const uint8_t* stop = static_cast<const uint8_t*>(zero);
        value.assign(reinterpret_cast<const char*>(m_Position), size_t(stop - m_Position));
        m_Position = stop + 1;
        return true;
    }

  private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
} // namespace

int ParseWebArchiveHeader(const uint8_t* bytes, const uint8_t* end, WebArchiveHeader& header)
{
    // Cleared first, so a header reused from an earlier call does not look complete when this one
    // fails.
    header.complete = false;
    if (bytes == nullptr || end < bytes)
        return kWebArchiveNeedsMoreData;
    // Bytes that cannot begin a signature (with its NUL) are no archive, however many follow: deciding at once
    // keeps a long download of other data from being searched again at every arrival.
    const size_t available = size_t(end - bytes);
    // Nine is the eight letters plus the zero byte. With only "Zorva" received, five bytes are
    // compared, both signatures match, and the string read below asks for more data.
    const size_t prefix = available < 9 ? available : 9;
    if (std::memcmp(bytes, "ZorvaWeb", prefix) != 0 && std::memcmp(bytes, "ZorvaRaw", prefix) != 0)
        return kWebArchiveInvalid;
    WebArchiveCursor cursor(bytes, end);
    core::string signature;
    if (!cursor.ReadString(signature))
        return kWebArchiveNeedsMoreData;
    if (signature != "ZorvaWeb" && signature != "ZorvaRaw")
        return kWebArchiveInvalid;
    header.compressed = signature == "ZorvaWeb";

    if (!cursor.ReadWord(header.version) || !cursor.ReadString(header.infoText1) ||
        !cursor.ReadString(header.infoText2) || !cursor.ReadWord(header.infoValue) ||
        !cursor.ReadWord(header.headerSize))
        return kWebArchiveNeedsMoreData;
    if (header.headerSize > uint64_t(end - bytes))
        return kWebArchiveNeedsMoreData;

    uint32_t levelCount = 0;
    if (!cursor.ReadWord(header.levelsBeforeReady) || !cursor.ReadWord(levelCount))
        return kWebArchiveNeedsMoreData;
    if (header.levelsBeforeReady > levelCount)
        return kWebArchiveInvalid;
    // Every pair must be present before the vector grows, so the count read never sizes memory by itself.
    if (uint64_t(levelCount) * 8 > uint64_t(end - bytes))
        return kWebArchiveNeedsMoreData;
    // Drops the levels of an earlier attempt that ran out of bytes, which would otherwise be
    // repeated. The size check above multiplies in 64 bits because a count of 0x20000000 times 8
    // is 0 in 32 bits.
    header.levels.clear();
    header.levels.reserve(levelCount);
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        std::pair<uint32_t, uint32_t> level;
        if (!cursor.ReadWord(level.first) || !cursor.ReadWord(level.second))
            return kWebArchiveNeedsMoreData;
        header.levels.push_back(level);
    }

    header.fileSize = 0;
    if (header.version >= 2)
    {
        if (!cursor.ReadWord(header.fileSize))
            return kWebArchiveNeedsMoreData;
        uint32_t ignored = 0;
        // From version 3 on one more word follows. Its value is dropped, but the header is not
        // complete until it has arrived.
        if (header.version >= 3 && !cursor.ReadWord(ignored))
            return kWebArchiveNeedsMoreData;
    }
    // A raw body's size is fileSize - headerSize: without a size, or with one below the header, there is none.
    if (!header.compressed && (header.version < 2 || header.fileSize < header.headerSize))
        return kWebArchiveInvalid;
    header.complete = true;
    return kWebArchiveParsed;
}

bool IsSafeArchiveEntryName(const core::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

bool ReadDirectory(FileStream& reader, const uint8_t* bytes, uint32_t length, uint32_t bodySize)
{
    Mutex::AutoLock lock(reader.GetEntryMutex());
    reader.ClearEntries();
    WebArchiveCursor cursor(bytes, bytes + length);
    uint32_t fileCount = 0;
    bool ok = cursor.ReadWord(fileCount);
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (uint32_t i = 0; ok && i < fileCount; ++i)
    {
        core::string name;
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!cursor.ReadString(name) || !cursor.ReadWord(offset) || !cursor.ReadWord(size))
        {
            ok = false;
            break;
        }
        // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and pass the
        // check. Once it passes, the end fits in 32 bits again.
        const uint64_t end = uint64_t(offset) + size;
        if (end > bodySize)
        {
            ok = false;
            break;
        }
        // Returns at once so that the reader keeps this more exact text instead of the general
        // directory error below.
        if (!IsSafeArchiveEntryName(name))
        {
            reader.ClearEntries();
            reader.SetError(kWebArchiveBadEntryName);
            return false;
        }
        ranges.emplace_back(offset, uint32_t(end));
        reader.AddFile(name, offset, uint32_t(end));
    }
    if (ok)
    {
        // Overlapping entries cannot be written file after file; empty entries overlap nothing.
        std::sort(ranges.begin(), ranges.end());
        // The highest end seen so far. Ranges 100-200 and 200-300 only touch and pass; 100-200 and
        // 150-250 fail because 150 is below 200.
        uint32_t reached = 0;
        for (const auto& range : ranges)
        {
            if (range.first == range.second)
                continue;
            if (range.first < reached)
            {
                ok = false;
                break;
            }
            reached = range.second;
        }
    }
    if (!ok)
    {
        reader.ClearEntries();
        reader.SetError(kWebArchiveCantReadDirectory);
    }
    return ok;
}

uint32_t Crc32Begin()
{
    return CRC32Begin();
}

// Takes the running value from Crc32Begin or the previous call, so a body can be summed piece by
// piece in order. Crc32End is applied once, after the last piece.
uint32_t Crc32Update(uint32_t crc, const uint8_t* bytes, size_t length)
{
    return CRC32Update(crc, bytes, length);
}

uint32_t Crc32End(uint32_t crc)
{
    return CRC32End(crc);
}
