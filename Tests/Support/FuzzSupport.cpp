/*
 * BeginFuzzInput opens each input; the bytes then become file blocks or an object.
 * CheckTransferRoundTrip reads them into a first object and hands it to CheckRewriteRoundTrip,
 * which makes the copy and compares.
 */
#include "Tests/Support/FuzzSupport.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

void BeginFuzzInput(void (*setUp)())
{
    SilenceConsole();
    static bool done = false;
    if (done)
        return;
    // Set before setUp runs, so a nested call from it would return early.
    done = true;
    setUp();
}

SerializedFileBlocks::SerializedFileBlocks(const uint8_t* data, size_t size)
{
    // The at == 0 test gives an empty input its block; a size of exactly one block stops after
    // one.
    for (size_t at = 0; at == 0 || at < size; at += kSerializedFileMemoryBlockSize)
    {
        const size_t end = std::min(size, at + kSerializedFileMemoryBlockSize);
        m_Storage.emplace_back(data + at, data + end);
        m_Storage.back().resize(kSerializedFileMemoryBlockSize);
    }
    // Pointers are taken last, because resize can move a block's bytes.
    for (std::vector<uint8_t>& block : m_Storage)
        m_Blocks.push_back(block.data());
}

void CheckRewriteRoundTrip(Object& object, void (*inspect)(Object&))
{
    SerializationBuffer written;
    WriteObjectToVector(object, written, 0);
    Object* copy = Object::Produce(object.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    ReadObjectFromVector(*copy, written, 0);
    SerializationBuffer rewritten;
    WriteObjectToVector(*copy, rewritten, 0);
    // Compares two writes, never the outside bytes, which may differ from what a write gives.
    if (rewritten != written)
        std::abort();
    if (inspect != nullptr)
        inspect(*copy);
    DestroySingleObject(copy);
}

void CheckTransferRoundTrip(int classID, const uint8_t* data, size_t size, void (*inspect)(Object&))
{
    SerializationBuffer input;
    input.assign(data, data + size);
    Object* first = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    ReadObjectFromVector(*first, input, 0);
    CheckRewriteRoundTrip(*first, inspect);
    DestroySingleObject(first);
}
