#pragma once
// UTF16String: a small UTF-16 text (code units, not zero-terminated) that either owns its heap buffer, made
// from UTF-8 by the strict conversion or copied, or borrows units that live elsewhere (a script string's
// characters: BorrowScriptString in Runtime/Mono/ScriptingUTF16String.h). Audio kit paths, GUI texts and
// tooltips use it.

#include <cstddef>
#include <cstdint>

// Strict UTF-8 to UTF-16 conversion: overlong forms, surrogate code points, values above U+10FFFF and cut
// sequences are malformed. Writes at most capacity units; false (output count 0) for malformed input or a
// too small output.
bool ConvertUTF8toUTF16(const char* utf8, size_t length, uint16_t* output, size_t capacity, size_t* written);

class UTF16String
{
  public:
    UTF16String() = default;
    // The empty text keeps no buffer; malformed input keeps its owned buffer with length 0.
    explicit UTF16String(const char* utf8);
    // A copy of count UTF-16 units (none for a null text or a count of 0 or less).
    UTF16String(const uint16_t* units, int32_t count);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other)
    {
        Assign(other);
        return *this;
    }
    ~UTF16String();

    // Frees an owned buffer, then copies: an owned buffer of exactly the other's length, none when it is 0.
    void Assign(const UTF16String& other);
    // Frees an owned buffer, then points at count units without owning them (none for null or a count of 0
    // or less). The view is valid only while the units live.
    void Borrow(const uint16_t* units, int32_t count);

    const uint16_t* text = nullptr;
    int32_t length = 0;
    bool ownsBuffer = false;

  private:
    void FreeOwned();
};
