#pragma once
// Strings, arrays and boxed values: creation and conversion.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace scripthost
{
// UTF-8 to a new string. Invalid UTF-8 (bad lead or continuation bytes, overlong forms, surrogates, code
// points above U+10FFFF) gives null; callers that need "never null" fall back to an empty string.
ManagedString* NewStringFromUtf8(std::string_view utf8);
ManagedString* NewStringFromUtf16(std::u16string_view utf16);
ManagedString* NewEmptyString();
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD. Null gives "".
std::string StringToUtf8(const ManagedString* string);
bool IsValidUtf8(std::string_view utf8);
// The code point that begins at byte `at` of UTF-8 text, with its byte count in `length`; where no well-formed
// sequence begins there (the cases IsValidUtf8 refuses), U+FFFD over one byte. `at` must be inside the text.
char32_t DecodeUtf8At(std::string_view utf8, size_t at, size_t& length);
// Appends the UTF-8 or UTF-16 form of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);
void AppendUtf16(std::u16string& out, char32_t codePoint);

// A zero-filled array of length elements of the element class (value types by value, everything else by
// reference). Negative lengths give null.
ManagedArray* NewArray(const HostClass* elementClass, int32_t length);
const HostClass* ArrayClassOf(const HostClass* elementClass);
// The array class of T[] for the C++ element type T (elementClass is T's class): from then on every array
// of that class (NewArray, the data reader, script code) is made as an ArrayOf<T> object, so C++ code may
// reach it through that type. The first C++ type named for an element class keeps it.
void SetTypedArrayMaker(const HostClass* elementClass, ManagedObject* (*make)(const HostClass* arrayClass));
template <class T> const HostClass* TypedArrayClassOf(const HostClass* elementClass)
{
    static_assert(sizeof(ArrayOf<T>) == sizeof(ManagedArray), "ArrayOf<T> adds no members");
    SetTypedArrayMaker(elementClass,
                       [](const HostClass* arrayClass) -> ManagedObject* { return Heap::New<ArrayOf<T>>(arrayClass); });
    return ArrayClassOf(elementClass);
}
// The same as an ArrayOf<T> object, for arrays that C++ code reaches through that type.
template <class T> ArrayOf<T>* NewArrayOf(const HostClass* elementClass, int32_t length)
{
    if (elementClass == nullptr || length < 0)
        return nullptr;
    ArrayOf<T>* array = Heap::New<ArrayOf<T>>(TypedArrayClassOf<T>(elementClass));
    array->AllocateStorage(elementClass, length);
    return array;
}

// Element size of a class when stored in an array or a field: the value's size for value types and
// primitives, a pointer for everything else.
size_t GetStorageSize(const HostClass* klass);

// Boxes a copy of a value of the value-type (or primitive) class.
ManagedObject* Box(const HostClass* valueClass, const void* value);
// The value's address inside a box, or null when the object is no box.
void* Unbox(ManagedObject* object);
} // namespace scripthost
