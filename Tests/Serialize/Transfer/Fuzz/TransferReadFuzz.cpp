// Reads arbitrary bytes as a record with every kind of field through the binary read transfer, over the
// memory reader and over small memory blocks (so values and arrays cross block ends), with the object's range
// taken from the input. Whatever was read must write and read back to the same value.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/Support/FuzzConsole.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "../SerializeTestTypes.h"

namespace
{
void ReadRecord(CacheReaderBase& reader, size_t position, size_t size, TestRecord& record)
{
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, position, size);
    record.Transfer(transfer);
    transfer.GetCachedReader().End();
}

// Values are compared in their written form: a float read from outside bytes may be NaN.
SerializationBuffer WriteRecord(TestRecord& record)
{
    SerializationBuffer written;
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&writer);
    record.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    if (size < 2)
        return 0;
    // First byte: where the object starts; second: how much shorter than the rest its range is.
    const size_t start = data[0] % 8;
    const size_t shorten = data[1] % 16;
    SerializationBuffer bytes(data + 2, data + size);
    const size_t rangeSize = bytes.size() > start + shorten ? bytes.size() - start - shorten : 0;

    TestRecord fromMemory;
    {
        MemoryCacheReader reader(bytes);
        ReadRecord(reader, start, rangeSize, fromMemory);
    }

    TestRecord fromBlocks;
    {
        constexpr size_t kBlockSize = 16;
        std::vector<std::vector<uint8_t>> storage;
        std::vector<uint8_t*> blocks;
        for (size_t at = 0; at < bytes.size(); at += kBlockSize)
        {
            storage.emplace_back(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + kBlockSize));
            storage.back().resize(kBlockSize);
        }
        for (auto& block : storage)
            blocks.push_back(block.data());
        MemoryCacherReadBlocks reader(blocks.data(), bytes.size(), kBlockSize);
        ReadRecord(reader, start, rangeSize, fromBlocks);
    }
    const SerializationBuffer written = WriteRecord(fromMemory);
    if (WriteRecord(fromBlocks) != written)
        std::abort();

    TestRecord again;
    {
        MemoryCacheReader reader(written);
        ReadRecord(reader, 0, written.size(), again);
    }
    if (WriteRecord(again) != written)
        std::abort();
    return 0;
}
