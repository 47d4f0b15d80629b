#pragma once
// The web archive: a header, then a body whose start is a directory of named files followed by their bytes
// (in the compressed kind the body is one LZMA stream). Integers are big-endian u32, strings end with a
// zero byte. This file parses headers and directories incrementally and computes the archive check sum.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class FileStream;

// The size of the storage blocks readers keep bodies in; the directory must lie within the first one.
constexpr uint32_t kWebArchiveBlockSize = 102400;

struct WebArchiveHeader
{
    uint32_t version = 0;
    core::string infoText1;
    core::string infoText2;
    uint32_t infoValue = 0;
    uint32_t headerSize = 0;
    uint32_t fileSize = 0; // 0 below version 2
    uint32_t levelsBeforeReady = 0;
    std::vector<std::pair<uint32_t, uint32_t>> levels; // (levelMark, levelBodyEnd)
    bool complete = false;
    bool compressed = false;
};

// A directory entry as readers hold it. blocks is the in-memory reader's block table, null for entries of
// readers that write to disk.
struct WebArchiveFileEntry
{
    core::string name;
    uint32_t end = 0;
    uint8_t* const* blocks = nullptr;
    uint32_t start = 0;
};

enum WebArchiveParseResult : int
{
    kWebArchiveParsed = 0,
    kWebArchiveNeedsMoreData = 1,
    kWebArchiveInvalid = 2,
};

// Parses the bytes [bytes, end) into header. 0 complete, 1 more bytes needed, 2 no web archive or invalid.
// A raw archive must carry its size (version 2 or more) and that size must cover the header: else 2.
int ParseWebArchiveHeader(const uint8_t* bytes, const uint8_t* end, WebArchiveHeader& header);

// Reads the directory from the first length bytes of the body into the reader's entry list (emptied first),
// under the reader's mutex. False, with the directory text as the reader's error, when the directory is
// incomplete or malformed: entries must lie within the body (start <= end <= bodySize) and must not overlap.
bool ReadDirectory(FileStream& reader, const uint8_t* bytes, uint32_t length, uint32_t bodySize);

// True when an archive entry name may become a file name in a folder: not empty, not absolute, no '/',
// '\\' or NUL, not "." or "..".
bool IsSafeArchiveEntryName(const core::string& name);

// CRC-32 of IEEE 802.3 (zlib's crc32).
uint32_t Crc32Begin();
uint32_t Crc32Update(uint32_t crc, const uint8_t* bytes, size_t length);
uint32_t Crc32End(uint32_t crc);

// Error texts of the format.
extern const char* const kWebArchiveCantParseHeader;
extern const char* const kWebArchiveCantReadDirectory;
extern const char* const kWebArchiveBadEntryName;
