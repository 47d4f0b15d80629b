#pragma once
// Writing an avatar constant, or any one record of the runtime's constants, into bytes and reading it back
// from them, through the engine's memory stream cursors.

#include "Runtime/Animation/Velarin/AvatarConstantTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

namespace velarin_test
{
// The bytes that write(transfer) produces; completed says whether the writer finished them.
template <class Write> SerializationBuffer WriteStream(Write write, bool* completed = nullptr)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    write(transfer);
    const bool done = transfer.GetCachedWriter().CompleteWriting();
    if (completed != nullptr)
        *completed = done;
    return bytes;
}

// What read(transfer) answers over bytes.
template <class Read> auto ReadStream(const SerializationBuffer& bytes, Read read)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    const auto result = read(transfer);
    transfer.GetCachedReader().End();
    return result;
}

inline SerializationBuffer WriteAvatar(velarin::AvatarConstant& constant, velarin::memory::Allocator& allocator,
                                       bool* completed = nullptr)
{
    return WriteStream([&](BinaryWriteTransfer& t) { velarin::WriteAvatarConstant(t, constant, allocator); },
                       completed);
}

inline velarin::AvatarConstantReadResult
ReadAvatar(const SerializationBuffer& bytes, velarin::memory::Allocator& allocator, velarin::AvatarConstant*& constant)
{
    return ReadStream(bytes,
                      [&](BinaryReadTransfer& t) { return velarin::ReadAvatarConstant(t, allocator, constant); });
}

// One record of any kind through the constant visitors; the read says whether the stream held it.
template <class T> SerializationBuffer WriteRecord(T& record, velarin::memory::Allocator& allocator)
{
    return WriteStream(
        [&](BinaryWriteTransfer& t)
        {
            velarin::transfer::WriteVisitor visitor(t, allocator);
            Visit(record, visitor);
        });
}
template <class T> bool ReadRecord(const SerializationBuffer& bytes, velarin::memory::Allocator& allocator, T& record)
{
    return ReadStream(bytes,
                      [&](BinaryReadTransfer& t)
                      {
                          velarin::transfer::ReadVisitor visitor(t, allocator);
                          Visit(record, visitor);
                          return !visitor.Failed();
                      });
}
} // namespace velarin_test
