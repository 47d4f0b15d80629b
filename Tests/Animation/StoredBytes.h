#pragma once
// Reading and patching little-endian words of stored objects, for tests that check byte layouts or damage
// streams on purpose.

#include "Runtime/Serialize/Transfer/SerializationBuffer.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace stored_bytes
{
inline uint32_t WordAt(const SerializationBuffer& bytes, size_t offset)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

inline void SetWordAt(SerializationBuffer& bytes, size_t offset, uint32_t word)
{
    std::memcpy(bytes.data() + offset, &word, 4);
}

inline void AppendWord(SerializationBuffer& bytes, uint32_t word)
{
    const size_t at = bytes.size();
    bytes.resize(at + 4);
    SetWordAt(bytes, at, word);
}

// A length, the bytes and zero bytes up to the next multiple of 4.
inline void AppendString(SerializationBuffer& bytes, const std::string& text)
{
    AppendWord(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
} // namespace stored_bytes
