#pragma once
// A renderer's reference array stored in the reader's active resource image: the stream holds its count and
// the offset of its elements in the image. Both are checked against the image before anything points into it
// (an array the image does not hold is reported by the resolve and left empty); an aligned array is then used
// in place, without a copy, and an unaligned one is copied. The image stops being active either way.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"

#include <cstdint>
#include <cstring>

// False (nothing read) when the reader has no active resource image.
template <class T> bool ReadArrayFromResourceImage(BinaryReadTransfer& transfer, dynamic_array<T>& array)
{
    CachedStreamReader& reader = transfer.GetCachedReader();
    if (reader.GetActiveResourceImage() == nullptr)
        return false;
    uint32_t count = 0;
    uint32_t offset = 0;
    reader.ReadValue(count);
    reader.ReadValue(offset);
    const size_t bytes = static_cast<size_t>(count) * sizeof(T);
    void* source = reader.ResolveResourceImageData(offset, bytes);
    reader.ClearActiveResourceImage();
    if (source == nullptr)
    {
        array.clear_dealloc();
        return true;
    }
    if (reinterpret_cast<uintptr_t>(source) % alignof(T) != 0)
    {
        array.resize_exact(count);
        if (bytes != 0)
            std::memcpy(static_cast<void*>(array.data()), source, bytes);
        return true;
    }
    array.assign_external(static_cast<T*>(source), count);
    return true;
}
