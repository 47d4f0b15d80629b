#pragma once
// SerializeTraits<T>: how one C++ type takes part in a transfer. Every serializable class has one template
// transfer function that visits its fields in order:
//
//     template <class TransferFunction>
//     void Transfer(TransferFunction& transfer)
//     {
//         transfer.Transfer(m_LocalPosition, "m_LocalPosition");
//         transfer.Transfer(m_Name, "m_Name");
//     }
//
// and a static `const char* GetTypeString()` giving its serialized type name ("Vector3f", "Transform"). The
// same function runs under every transfer kind: BinaryReadTransfer, BinaryWriteTransfer, PPtrRemapTransfer,
// TypeTreeBuilder and BlobWriteTransfer. Each kind offers:
//     Transfer(data, name, metaFlags = 0)   a named field
//     TransferBasicData(value)              a fixed-size value (the traits below call it)
//     TransferSTLStyleArray(container, metaFlags)
//     TransferPPtr(instanceID)              one persistent pointer, in the kind's own form
//     Align(), SetVersion(version), GetFlags(), IsReading(), IsWriting(), IsRemapPPtrTransfer()
//
// A persistent-pointer class therefore transfers itself with `transfer.TransferPPtr(m_InstanceID);` and names
// its type "PPtr<ClassName>".
//
// Types that are not the project's own (math value types, standard containers) get specialisations here or
// in SerializeTraitsMath.h, so they need no transfer members.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

template <class T, class Enable = void> struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    // Fixed-size plain value whose stream form is its bytes (arrays of them move in one block).
    static constexpr bool kIsBasicType = false;
    // Stream form equals the bytes in memory (no padding, no pointers): arrays of it move in one block.
    static constexpr bool kIsBlockCopyable = false;
    // Whether the reference-remapping transfer has to visit the value.
    static constexpr bool kMightContainPPtr = true;
    // Fewest stream bytes one value takes; bounds element counts read from a stream before anything is
    // allocated. A class whose data can be empty still counts 1 here.
    static constexpr size_t kMinimumSerializedSize = 1;

    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Fixed-size values, named as the engine stores them.
#define ZORVA_BASIC_SERIALIZE_TRAITS(CppType, TypeName)                                                                \
    template <> struct SerializeTraits<CppType>                                                                        \
    {                                                                                                                  \
        static const char* GetTypeString() { return TypeName; }                                                        \
        static constexpr bool kIsBasicType = true;                                                                     \
        static constexpr bool kIsBlockCopyable = !std::is_same_v<CppType, bool>;                                       \
        static constexpr bool kMightContainPPtr = false;                                                               \
        static constexpr size_t kMinimumSerializedSize = sizeof(CppType);                                              \
        template <class TransferFunction> static void Transfer(CppType& data, TransferFunction& transfer)              \
        {                                                                                                              \
            transfer.TransferBasicData(data);                                                                          \
        }                                                                                                              \
    };

ZORVA_BASIC_SERIALIZE_TRAITS(bool, "bool")
ZORVA_BASIC_SERIALIZE_TRAITS(char, "char")
ZORVA_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
ZORVA_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
ZORVA_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
ZORVA_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
ZORVA_BASIC_SERIALIZE_TRAITS(int32_t, "int")
ZORVA_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
ZORVA_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
ZORVA_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
ZORVA_BASIC_SERIALIZE_TRAITS(float, "float")
ZORVA_BASIC_SERIALIZE_TRAITS(double, "double")

#undef ZORVA_BASIC_SERIALIZE_TRAITS

// Byte size of a fixed-size value in a type tree (1 for "bool", "UInt8", "char"; 4 for "int", "float"...).
template <class T> constexpr int32_t kSerializedByteSize = static_cast<int32_t>(sizeof(T));

// Strings: uint32 length, the bytes without terminator, then alignment to 4. Type "string" over an "Array"
// of "char".
template <class Traits, class Allocator> struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    using value_type = char;
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsBlockCopyable = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = 4;

    template <class TransferFunction>
    static void Transfer(std::basic_string<char, Traits, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, 0);
        transfer.Align();
    }
};

// Growable lists: uint32 count, then the elements. Type "vector" over an "Array" of "data". Byte vectors are
// aligned to 4 after their data, like strings.
template <class T, class Allocator> struct SerializeTraits<std::vector<T, Allocator>>
{
    using value_type = T;
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsBlockCopyable = false;
    static constexpr bool kMightContainPPtr = SerializeTraits<T>::kMightContainPPtr;
    static constexpr size_t kMinimumSerializedSize = 4;

    template <class TransferFunction> static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, 0);
        if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t> || std::is_same_v<T, char>)
            transfer.Align();
    }
};

// Convenience for transfer functions whose C++ member name is the serialized field name.
#define TRANSFER(x) transfer.Transfer(x, #x)
