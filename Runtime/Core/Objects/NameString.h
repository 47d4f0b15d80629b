#pragma once
// NameString: an interned, reference-counted one-word name (asset names).
//
// The word is either a pointer to an entry of the built-in string table (no ownership), or, with bit 0 set,
// a tagged pointer to the text of a heap block. A heap block is a 32-bit header followed by the text and a
// NUL, aligned to 16: the low 16 bits of the header are the reference count, the high 16 bits the memory
// label the block was allocated with. The original word was 32 bits; here it is pointer-sized.
//
// The count changes only by atomic compare-and-swap with a full barrier, so names may be copied and released
// on any thread. A count that reaches 0xFFFF is pinned there: the block is then never freed (a few bytes
// leaked for a name copied 65535 times), because letting the 16-bit count wrap would free a block that is
// still in use.
//
// The built-in table is a growable array of C strings, "" first and "TextMesh" second; names equal to an
// entry point at it and take no memory.

#include "Runtime/Core/Memory/MemoryLabels.h"

#include <cstdint>

class NameString
{
  public:
    NameString() = default;
    ~NameString() { Release(); }
    NameString(const NameString& other) { Copy(other); }
    NameString& operator=(const NameString& other)
    {
        Copy(other);
        return *this;
    }

    // Releases the old value; then points at an equal built-in entry (first match), or allocates a block
    // of length + 5 bytes under the label with count 1.
    void Assign(const char* text, MemLabelIdentifier label);
    // Releases the old value, then shares the other's (adding 1 to a heap block's count).
    void Copy(const NameString& other);
    // Drops a heap block's reference (freeing it with its own label when the count reaches 0); then 0.
    void Release();
    // Releases, then points at the built-in empty string.
    void Reset();

    // The text (the word with its tag bit cleared); "" for a word that was never set.
    const char* c_str() const;
    bool IsHeapBlock() const { return (m_Word & 1u) != 0; }
    uintptr_t GetWord() const { return m_Word; }
    // Reference count of a heap block; 0 for built-in or unset names.
    int GetReferenceCount() const;

    static constexpr uint32_t kMaxReferenceCount = 0xFFFFu;

  private:
    uintptr_t m_Word = 0;
};

// Appends a copy of the text to the built-in table.
void AddBuiltinString(const char* text);
// The table's entry equal to the text (linear search), or null.
const char* FindBuiltinString(const char* text);
int GetBuiltinStringCount();

// The table is created with its two entries by the unit's static initialiser and freed at runtime clean-up;
// any use before creation creates it.
void CreateBuiltinStringTable();
void DestroyBuiltinStringTable();
