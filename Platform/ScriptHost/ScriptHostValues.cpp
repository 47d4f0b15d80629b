/*
 * Creates and converts the host's strings, arrays and boxes on the collector's heap. Array classes
 * are made on demand, one per element class, in a process-wide map guarded by a mutex. NewArray
 * takes its class from that map, lets a registered maker choose the C++ object type, and then
 * attaches zeroed element storage. UTF-8 input must pass the strict decoder before it becomes a
 * managed string. Arrays and boxes hold their payload in separate memory, so their trace methods
 * report the references in it to the collector.
 */
#include "Platform/ScriptHost/ScriptHostValues.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace scripthost
{
namespace
{
// Array classes keyed by element class. Entries are never erased, so a class pointer handed out
// stays valid after the lock is released.
struct ArrayClasses
{
    std::mutex mutex;
    std::map<const HostClass*, std::unique_ptr<HostClass>> classes;
};

ArrayClasses& GetArrayClasses()
{
    // Never deleted, so array classes remain usable while other statics are destroyed at exit.
    static ArrayClasses* classes = new ArrayClasses();
    return *classes;
}

void* AllocateZeroed(size_t size)
{
    // Memory from the aligned operator new must be released with the matching aligned operator
    // delete.
    void* memory = ::operator new(size == 0 ? 1 : size, std::align_val_t(16));
    std::memset(memory, 0, size == 0 ? 1 : size);
    return memory;
}

// Reference fields inside a value stored at address (a value type's fields, or array elements of it).
void TraceValue(Tracer& tracer, const HostClass* valueClass, const void* address)
{
    // Offsets count from the first byte of the value itself, so address must point at the payload
    // and not at an object header.
    for (const HostField& field : valueClass->fields)
    {
        if (field.IsStatic())
            continue;
        const char* fieldAddress = static_cast<const char*>(address) + field.offset;
        if (IsReferenceTypeCode(field.type.code))
        {
            ManagedObject* value = nullptr;
            std::memcpy(&value, fieldAddress, sizeof(value));
            tracer.Mark(value);
        }
        else if (field.type.code == kTypeValueType && field.type.klass != nullptr && field.type.klass != valueClass)
        {
            // Nested values lie inline, so their references are reached by recursion. A field of
            // the value's own class is skipped, since following it would recurse without end.
            TraceValue(tracer, field.type.klass, fieldAddress);
        }
    }
}
} // namespace

const HostClass* ArrayClassOf(const HostClass* elementClass)
{
    if (elementClass == nullptr)
        return nullptr;
    ArrayClasses& arrays = GetArrayClasses();
    std::lock_guard<std::mutex> lock(arrays.mutex);
    std::unique_ptr<HostClass>& entry = arrays.classes[elementClass];
    if (!entry)
    {
        // Runs once per element class; later calls return the same pointer, so array classes can
        // be compared by address.
        entry = std::make_unique<HostClass>();
        entry->parent = &ClassOf<ManagedArray>();
        entry->flags = kClassArray | kClassSealed;
        entry->elementClass = elementClass;
        entry->instanceSize = sizeof(ManagedArray);
        entry->primitiveCode = kTypeSzArray;
        entry->registered = true;
    }
    // The element may have been registered after the array class was first asked for.
    entry->nameSpace = elementClass->nameSpace;
    // An element class "Color" gives "Color[]", and asking for the array class of that one gives
    // "Color[][]".
    entry->name = elementClass->name + "[]";
    entry->module = elementClass->module;
    return entry.get();
}

void SetTypedArrayMaker(const HostClass* elementClass, ManagedObject* (*make)(const HostClass* arrayClass))
{
    if (elementClass == nullptr)
        return;
    // Makes sure the entry exists before the lock is taken here. ArrayClassOf locks the same
    // non-recursive mutex, so calling it under the lock would deadlock.
    ArrayClassOf(elementClass);
    ArrayClasses& arrays = GetArrayClasses();
    std::lock_guard<std::mutex> lock(arrays.mutex);
    HostClass& arrayClass = *arrays.classes[elementClass];
    if (arrayClass.newTypedArray == nullptr)
        arrayClass.newTypedArray = make;
}

// Array classes hold copies of their element's names and module, so a later change to the element
// class shows only after this call or the next ArrayClassOf for it.
void RefreshArrayClassNames()
{
    ArrayClasses& arrays = GetArrayClasses();
    std::lock_guard<std::mutex> lock(arrays.mutex);
    for (auto& entry : arrays.classes)
    {
        entry.second->nameSpace = entry.first->nameSpace;
        entry.second->name = entry.first->name + "[]";
        entry.second->module = entry.first->module;
    }
}

char32_t DecodeUtf8At(std::string_view utf8, size_t at, size_t& length)
{
    constexpr char32_t kReplacement = 0xFFFD;
    const unsigned char lead = static_cast<unsigned char>(utf8[at]);
    // Set first so that every refusal below consumes one byte and a scanning caller always
    // advances.
    length = 1;
    if (lead < 0x80)
        return lead;
    size_t extra = 0;
    char32_t codePoint = 0;
    char32_t lowest = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        extra = 1;
        codePoint = lead & 0x1Fu;
        lowest = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        codePoint = lead & 0x0Fu;
        lowest = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        codePoint = lead & 0x07u;
        lowest = 0x10000;
    }
    else
    {
        return kReplacement;
    }
    // The remaining size includes the lead byte: E2 82 at the end of the text leaves 2 bytes with
    // extra 2, and is refused.
    if (utf8.size() - at <= extra)
        return kReplacement;
    for (size_t k = 1; k <= extra; ++k)
    {
        const unsigned char next = static_cast<unsigned char>(utf8[at + k]);
        if ((next & 0xC0u) != 0x80u)
            return kReplacement;
        // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Catches what the lead byte alone cannot: E0 80 80 is overlong, ED A0 80 is the surrogate
    // D800, and F4 90 80 80 is 0x110000.
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return kReplacement;
    length = extra + 1;
    return codePoint;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out.push_back(static_cast<char>(codePoint));
    }
    else if (codePoint < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint >= 0x10000)
    {
        // U+1F600 leaves the offset 0xF600, which splits into 0x3D and 0x200 and gives the pair
        // D83D DE00.
        const char32_t offset = codePoint - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
    else
    {
        out.push_back(static_cast<char16_t>(codePoint));
    }
}

bool IsValidUtf8(std::string_view utf8)
{
    size_t i = 0;
    while (i < utf8.size())
    {
        size_t length = 0;
        // A well-formed U+FFFD takes three bytes; a replacement over one byte marks an ill-formed start.
        if (DecodeUtf8At(utf8, i, length) == 0xFFFD && length == 1)
            return false;
        i += length;
    }
    return true;
}

ManagedString* NewStringFromUtf16(std::u16string_view utf16)
{
    ManagedString* string = Heap::New<ManagedString>(&ClassOf<ManagedString>());
    string->text.assign(utf16.data(), utf16.size());
    return string;
}

ManagedString* NewEmptyString()
{
    return NewStringFromUtf16(std::u16string_view());
}

ManagedString* NewStringFromUtf8(std::string_view utf8)
{
    // Checked before anything is allocated. Empty text is valid and yields an empty string, so
    // null means ill-formed input only.
    if (!IsValidUtf8(utf8))
        return nullptr;
    return NewStringFromUtf16(Utf8ToUtf16(utf8));
}

std::string StringToUtf8(const ManagedString* string)
{
    return string != nullptr ? Utf16ToUtf8(string->text) : std::string();
}

size_t GetStorageSize(const HostClass* klass)
{
    // A null class is sized like a reference.
    if (klass != nullptr && klass->IsValueType())
        return klass->instanceSize;
    return sizeof(void*);
}

const HostClass* ManagedArray::GetElementClass() const
{
    return GetClass() != nullptr ? GetClass()->elementClass : nullptr;
}

ManagedArray* NewArray(const HostClass* elementClass, int32_t length)
{
    if (elementClass == nullptr || length < 0)
        return nullptr;
    const HostClass* arrayClass = ArrayClassOf(elementClass);
    ManagedObject* (*make)(const HostClass* arrayClass) = nullptr;
    {
        ArrayClasses& arrays = GetArrayClasses();
        std::lock_guard<std::mutex> lock(arrays.mutex);
        // Only the pointer is read under the lock. The maker runs after its release, so it may ask
        // for array classes itself without deadlocking.
        make = arrayClass->newTypedArray;
    }
    ManagedArray* array =
        make != nullptr ? static_cast<ManagedArray*>(make(arrayClass)) : Heap::New<ManagedArray>(arrayClass);
    array->AllocateStorage(elementClass, length);
    return array;
}

// Call once per array: existing storage would be overwritten without being freed.
void ManagedArray::AllocateStorage(const HostClass* elementClass, int32_t length)
{
    m_ElementSize = GetStorageSize(elementClass);
    m_Length = length;
    m_Capacity = length;
    // Ten elements of a 16-byte value class take 160 bytes. The zero fill makes reference elements
    // start as null.
    m_Data = AllocateZeroed(m_ElementSize * static_cast<size_t>(length));
}

void ManagedArray::TraceExtraReferences(Tracer& tracer)
{
    const HostClass* element = GetElementClass();
    if (element == nullptr)
        return;
    // Elements hidden by a shorter visible length are still held.
    for (int32_t i = 0; i < m_Capacity; ++i)
    {
        if (element->IsValueType())
        {
            TraceValue(tracer, element, ElementAddress(i));
        }
        else
        {
            ManagedObject* value = nullptr;
            std::memcpy(&value, ElementAddress(i), sizeof(value));
            tracer.Mark(value);
        }
    }
}

// The box carries the value class itself as its class, and value must point to at least
// instanceSize readable bytes.
ManagedObject* Box(const HostClass* valueClass, const void* value)
{
    if (valueClass == nullptr)
        return nullptr;
    ManagedBox* box = Heap::New<ManagedBox>(valueClass);
    box->m_Data = AllocateZeroed(valueClass->instanceSize);
    std::memcpy(box->m_Data, value, valueClass->instanceSize);
    return box;
}

void* Unbox(ManagedObject* object)
{
    // The cast yields null for a null object as well as for one that is no box.
    ManagedBox* box = dynamic_cast<ManagedBox*>(object);
    return box != nullptr ? box->GetValue() : nullptr;
}

void ManagedBox::TraceExtraReferences(Tracer& tracer)
{
    // Works because the box's class is the value's class, whose fields describe the payload.
    TraceValue(tracer, GetClass(), m_Data);
}
} // namespace scripthost
