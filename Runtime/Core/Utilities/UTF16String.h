#pragma once
// UTF16String: a small UTF-16 text that owns its heap buffer of code units (not zero-terminated), made from
// UTF-8 by the strict conversion. Audio kit paths and, later, GUI texts use it.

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

    void Assign(const UTF16String& other);

    const uint16_t* text = nullptr;
    int32_t length = 0;
    bool ownsBuffer = false;

  private:
    void FreeOwned();
};
