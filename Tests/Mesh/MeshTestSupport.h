/*
 * Captures console output and moves single values through memory. A CapturedLines object receives
 * lines from its construction to its destruction. WriteValueBytes and ReadValueBytes run the same
 * Transfer method in opposite directions, so bytes made by the first can feed the second.
 */
#pragma once
// Helpers of the mesh tests: console lines captured for the duration of a scope, counted by the text they
// contain, and binary round trips of a value's transfer through memory.

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/Support/ConsoleCapture.h"

#include <string>
#include <vector>

class CapturedLines
{
  public:
    CapturedLines() { CaptureConsoleLines(&m_Lines); }
    // Stops capturing altogether instead of restoring an earlier target, so two of these must not
    // overlap.
    ~CapturedLines() { CaptureConsoleLines(nullptr); }
    // The capture holds the address of m_Lines, which a copy would not share.
    CapturedLines(const CapturedLines&) = delete;
    CapturedLines& operator=(const CapturedLines&) = delete;

    int Count(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : m_Lines)
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }
    size_t Size() const { return m_Lines.size(); }
    void Clear() { m_Lines.clear(); }

  private:
    std::vector<std::string> m_Lines;
};

template <class T> SerializationBuffer WriteValueBytes(T& value)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
    transfer.GetCachedWriter().Init(&writer);
    value.Transfer(transfer);
    // Completes the buffered output; bytes must not be used before this.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template <class T> void ReadValueBytes(T& value, SerializationBuffer& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Init(&reader, 0, bytes.size());
    value.Transfer(transfer);
    transfer.GetCachedReader().End();
}
