// Feeds arbitrary bytes into an in-memory web-archive stream: the first byte picks the stretch size, then the
// whole input goes in and the level step runs until the worker has ended. Entries the reader lists must lie
// within the bytes it produced and carry safe names.

#include "Runtime/Serialize/Bundles/ZorvaWebStream.h"
#include "Tests/Support/FuzzSupport.h"

#include <algorithm>

namespace
{
void SetUpWebStreamFuzz() {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUpWebStreamFuzz);
    if (size < 1)
        return 0;
    const size_t stretch = 1 + size_t(data[0]) * 512;
    ++data;
    --size;
    auto* stream = new ZorvaWebStream("", 0, size > 0 && data[0] != 0 ? 0x1234 : 0);
    stream->Retain();
    size_t at = 0;
    do
    {
        const size_t count = std::min(stretch, size - at);
        stream->Feed(data + at, uint32_t(count), at + count == size);
        at += count;
    } while (at < size);
    UpdateAllWebStreams();
    stream->WaitAndUpdate();
    if (FileStream* reader = stream->GetReader())
    {
        Mutex::AutoLock lock(reader->GetEntryMutex());
        for (const WebArchiveFileEntry& entry : reader->GetEntries())
        {
            if (entry.start > entry.end || entry.end > reader->GetProcessedSize() ||
                !IsSafeArchiveEntryName(entry.name))
                __builtin_trap();
        }
    }
    stream->Release();
    return 0;
}
