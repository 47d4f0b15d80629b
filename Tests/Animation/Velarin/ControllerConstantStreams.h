/*
 * Each function sets up a transfer over a SerializationBuffer, runs one controller through it and
 * closes the cursor before returning, so the bytes of WriteConstant can go straight into
 * ReadConstant.
 */
#pragma once
// Writing a controller constant into bytes and reading it back from them, through the engine's memory
// stream cursors.

#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

namespace velarin_test
{
// The constant is not const because null pointers in it are replaced by default records from the
// allocator, which should therefore live as long as the constant.
inline SerializationBuffer WriteConstant(velarin::ControllerConstant& constant, velarin::memory::Allocator& allocator,
                                         bool* completed = nullptr)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    velarin::WriteControllerConstant(transfer, constant, allocator);
    const bool done = transfer.GetCachedWriter().CompleteWriting();
    if (completed != nullptr)
        *completed = done;
    return bytes;
}

// The constant is placed in the allocator's memory and is valid only while that memory is.
inline velarin::ControllerConstantReadResult ReadConstant(const SerializationBuffer& bytes,
                                                          velarin::memory::Allocator& allocator,
                                                          velarin::ControllerConstant*& constant)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    const velarin::ControllerConstantReadResult result = velarin::ReadControllerConstant(transfer, allocator, constant);
    transfer.GetCachedReader().End();
    return result;
}
} // namespace velarin_test
