#pragma once
// An object's bytes as its transfer-write operation stores them, for tests that compare or edit them, and
// the stored values at given offsets; read them back with ReadObjectFromVector, which answers the reader's
// end position.

#include "Runtime/Serialize/ObjectDataCopy.h"

#include <gtest/gtest.h>

#include <cstring>

inline SerializationBuffer WriteObjectBytes(Object& object, int32_t flags = 0)
{
    SerializationBuffer bytes;
    EXPECT_TRUE(WriteObjectToVector(object, bytes, flags));
    return bytes;
}

// The 4-byte float or integer stored at offset (little-endian, as the binary transfers write them).
inline float FloatAt(const SerializationBuffer& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

inline int32_t IntAt(const SerializationBuffer& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
