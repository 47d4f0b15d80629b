#pragma once
// SerializeTraits of dynamic_array: stored like every growable list, type "vector" over an "Array" of "data"
// (a uint32 count, then the elements).

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <class T> struct SerializeTraits<dynamic_array<T>>
{
    using value_type = T;
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsBlockCopyable = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<T>::kMightContainPPtr;
    static constexpr size_t kMinimumSerializedSize = 4;

    template <class TransferFunction> static void Transfer(dynamic_array<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, 0);
    }
};
