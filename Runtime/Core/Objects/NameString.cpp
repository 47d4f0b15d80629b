/*
 * Stores names as one word that refers either to a shared built-in text or to a counted heap
 * block. Assign looks in the built-in table first and allocates only when nothing matches; Copy
 * and Release adjust the count through Retain and Drop, and only for words with bit 0 set.
 * Built-in words are borrowed pointers, so the table has to outlive every name whose text is still
 * read.
 */
#include "Runtime/Core/Objects/NameString.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Runtime/RuntimeInitializer.h"
#include "Runtime/Core/Threads/AtomicOps.h"

#include <cstring>
#include <new>

namespace
{
// Blocks are aligned to 16, so text placed 4 bytes in has an even address and bit 0 is free for
// the tag.
constexpr size_t kHeaderSize = 4;
constexpr uint32_t kCountMask = 0xFFFFu;
constexpr int kLabelShift = 16;

using BuiltinTable = core::vector<char*, kMemPermanent>;
BuiltinTable* s_BuiltinTable = nullptr;

char* CopyText(const char* text, MemLabelIdentifier label)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(AllocateWithLabel(length + 1, label, 16, "", 0));
    std::memcpy(copy, text, length + 1);
    return copy;
}

BuiltinTable& Table()
{
    if (s_BuiltinTable == nullptr)
        CreateBuiltinStringTable();
    return *s_BuiltinTable;
}

// The block's header word, in front of the text.
volatile int* HeaderOf(uintptr_t word)
{
    // A word of 0x1005 has its text at 0x1004 and its header at 0x1000.
    return reinterpret_cast<volatile int*>((word & ~static_cast<uintptr_t>(1)) - kHeaderSize);
}

// Adds one reference unless the count is pinned at its maximum.
void Retain(uintptr_t word)
{
    volatile int* header = HeaderOf(word);
    for (;;)
    {
        const uint32_t value = static_cast<uint32_t>(AtomicLoad(header));
        // Adding 1 to a count of 0xFFFF would carry into the label in the upper half of the
        // header.
        if ((value & kCountMask) == kCountMask)
            return;
        // A failed exchange means another thread changed the header first, so the loop reads it
        // again and repeats the pinned test.
        if (AtomicCompareExchange(header, static_cast<int>(value + 1), static_cast<int>(value)))
            return;
    }
}

// Drops one reference; frees the block when it was the last. A pinned count never drops.
void Drop(uintptr_t word)
{
    volatile int* header = HeaderOf(word);
    for (;;)
    {
        const uint32_t value = static_cast<uint32_t>(AtomicLoad(header));
        const uint32_t count = value & kCountMask;
        if (count == kCountMask || count == 0)
            return;
        if (!AtomicCompareExchange(header, static_cast<int>(value - 1), static_cast<int>(value)))
            continue;
        // The count is the one from before the exchange, so 1 means this thread removed the last
        // reference and no other may free the block. The label comes from the value already read.
        if (count == 1)
        {
            const MemLabelIdentifier label = static_cast<MemLabelIdentifier>(value >> kLabelShift);
            FreeWithLabel(const_cast<int*>(header), label);
        }
        return;
    }
}
} // namespace

void CreateBuiltinStringTable()
{
    if (s_BuiltinTable != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(BuiltinTable), kMemPermanent, 16, "", 0);
    s_BuiltinTable = new (memory) BuiltinTable();
    // The empty string has to stay at index 0, because Reset points names at that entry.
    s_BuiltinTable->push_back(CopyText("", kMemPermanent));
    s_BuiltinTable->push_back(CopyText("TextMesh", kMemPermanent));
}

void DestroyBuiltinStringTable()
{
    if (s_BuiltinTable == nullptr)
        return;
    // The vector holds raw pointers, so its destructor would not free the texts.
    for (char* entry : *s_BuiltinTable)
        FreeWithLabel(entry, kMemPermanent);
    s_BuiltinTable->~BuiltinTable();
    FreeWithLabel(s_BuiltinTable, kMemPermanent);
    s_BuiltinTable = nullptr;
}

void AddBuiltinString(const char* text)
{
    Table().push_back(CopyText(text != nullptr ? text : "", kMemPermanent));
}

const char* FindBuiltinString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    for (const char* entry : Table())
    {
        // The first bytes tell most names apart without a call.
        if (entry[0] == text[0] && std::strcmp(entry, text) == 0)
            return entry;
    }
    return nullptr;
}

int GetBuiltinStringCount()
{
    return static_cast<int>(Table().size());
}

void NameString::Assign(const char* text, MemLabelIdentifier label)
{
    Release();
    if (text == nullptr)
        text = "";
    // A match leaves bit 0 clear and the label unused; the name then has no count to maintain.
    if (const char* builtin = FindBuiltinString(text))
    {
        m_Word = reinterpret_cast<uintptr_t>(builtin);
        return;
    }
    const size_t length = std::strlen(text);
    uint8_t* block = static_cast<uint8_t*>(AllocateWithLabel(length + kHeaderSize + 1, label, 16, "", 0));
    // The count starts at 1 in the low half. A label with value 5 would give 0x00050001, and Drop
    // gets the 5 back by shifting right 16 bits.
    const uint32_t header = 1u | (static_cast<uint32_t>(label) << kLabelShift);
    std::memcpy(block, &header, kHeaderSize);
    // For "Box" the block is 3 + 4 + 1 = 8 bytes: the header, then four bytes of text including
    // the NUL.
    std::memcpy(block + kHeaderSize, text, length + 1);
    m_Word = reinterpret_cast<uintptr_t>(block + kHeaderSize) | 1u;
}

void NameString::Copy(const NameString& other)
{
    // Take the new reference before dropping the old one, so copying a name onto itself (or onto a name
    // sharing its block) never frees the block in between.
    const uintptr_t word = other.m_Word;
    if ((word & 1u) != 0)
        Retain(word);
    Release();
    m_Word = word;
}

void NameString::Release()
{
    // Built-in and unset words own nothing and are only cleared. The zero stored below makes a
    // second Release, such as the destructor's, harmless.
    if ((m_Word & 1u) != 0)
        Drop(m_Word);
    m_Word = 0;
}

void NameString::Reset()
{
    Release();
    m_Word = reinterpret_cast<uintptr_t>(Table()[0]);
}

const char* NameString::c_str() const
{
    if (m_Word == 0)
        return "";
    return reinterpret_cast<const char*>(m_Word & ~static_cast<uintptr_t>(1));
}

int NameString::GetReferenceCount() const
{
    if ((m_Word & 1u) == 0)
        return 0;
    // Other threads may change the count right after this read, so the result is only a snapshot.
    return static_cast<int>(static_cast<uint32_t>(*HeaderOf(m_Word)) & kCountMask);
}

ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerBuiltinStrings, &CreateBuiltinStringTable,
                                   &DestroyBuiltinStringTable, 0);
