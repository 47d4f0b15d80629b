// Parses arbitrary bytes as a web archive header, at every length up to the input's, and reads the bytes after
// the header size as a raw body's directory through an in-memory reader.

#include "Runtime/Serialize/Bundles/FileStream.h"
#include "Runtime/Serialize/Bundles/WebArchive.h"
#include "Tests/Support/FuzzSupport.h"

#include <algorithm>

namespace
{
void SetUpWebArchiveHeaderFuzz() {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUpWebArchiveHeaderFuzz);
    WebArchiveHeader header;
    int result = kWebArchiveNeedsMoreData;
    for (size_t count = std::max<size_t>(size, 64) - 64; count <= size; ++count)
        result = ParseWebArchiveHeader(data, data + count, header);
    if (result != kWebArchiveParsed || header.headerSize > size)
        return 0;
    const uint32_t body = uint32_t(size - header.headerSize);
    UncompressedFileStream reader(body);
    reader.Process(data + header.headerSize, body);
    reader.ReadDirectoryFromFirstBlock(true);
    {
        Mutex::AutoLock lock(reader.GetEntryMutex());
        for (const WebArchiveFileEntry& entry : reader.GetEntries())
        {
            if (entry.start > entry.end || entry.end > reader.GetProcessedSize() || !IsSafeArchiveEntryName(entry.name))
                __builtin_trap();
        }
    }
    reader.Finish();
    return 0;
}
