#pragma once
// Writing an avatar constant into bytes and reading it back from them, through the engine's memory stream
// cursors.

#include "Runtime/Animation/Velarin/AvatarConstantTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

namespace velarin_test
{
inline SerializationBuffer WriteAvatar(velarin::AvatarConstant& constant, velarin::memory::Allocator& allocator,
                                       bool* completed = nullptr)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    velarin::WriteAvatarConstant(transfer, constant, allocator);
    const bool done = transfer.GetCachedWriter().CompleteWriting();
    if (completed != nullptr)
        *completed = done;
    return bytes;
}

inline velarin::AvatarConstantReadResult
ReadAvatar(const SerializationBuffer& bytes, velarin::memory::Allocator& allocator, velarin::AvatarConstant*& constant)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    const velarin::AvatarConstantReadResult result = velarin::ReadAvatarConstant(transfer, allocator, constant);
    transfer.GetCachedReader().End();
    return result;
}

// Writes or reads one record of any kind with the constant visitors.
template <class T> SerializationBuffer WriteRecord(T& record, velarin::memory::Allocator& allocator)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    velarin::transfer::WriteVisitor visitor(transfer, allocator);
    Visit(record, visitor);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}
template <class T> bool ReadRecord(const SerializationBuffer& bytes, velarin::memory::Allocator& allocator, T& record)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    velarin::transfer::ReadVisitor visitor(transfer, allocator);
    Visit(record, visitor);
    const bool failed = visitor.Failed();
    transfer.GetCachedReader().End();
    return !failed;
}
} // namespace velarin_test
