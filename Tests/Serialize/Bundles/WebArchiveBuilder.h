#pragma once
// Writes web archives for the tests: a body (directory then files) and a header with its levels, raw or
// LZMA-compressed with liblzma's encoder.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct WebArchiveSourceFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct WebArchiveBuildOptions
{
    bool compressed = false;
    uint32_t version = 3;
    uint32_t levelsBeforeReady = 1;
    // Body offsets at which each level is complete; empty: one level ending at the body's end.
    std::vector<uint32_t> levelEnds;
    uint32_t extraHeaderBytes = 0; // ignored bytes between the last field and the body
};

void AppendBigEndianWord(std::vector<uint8_t>& bytes, uint32_t value);
// The directory followed by the files, each file right after the previous one.
std::vector<uint8_t> BuildWebArchiveBody(const std::vector<WebArchiveSourceFile>& files);
// The LZMA body: 5 property bytes, the 64-bit little-endian size, then the raw LZMA data.
std::vector<uint8_t> CompressWebArchiveBody(const std::vector<uint8_t>& body);
std::vector<uint8_t> BuildWebArchiveHeader(const WebArchiveBuildOptions& options, uint32_t bodyLength);
std::vector<uint8_t> BuildWebArchive(const std::vector<WebArchiveSourceFile>& files,
                                     const WebArchiveBuildOptions& options);
// The body offset at which the named file ends.
uint32_t WebArchiveFileEnd(const std::vector<WebArchiveSourceFile>& files, const std::string& name);
