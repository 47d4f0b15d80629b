/*
 * Converts UTF-8 strictly and manages a text pointer whose buffer may or may not belong to the
 * object. ownsBuffer decides whether FreeOwned releases the pointer, so text, length and the flag
 * have to change together. Assign and Borrow release the old buffer before taking the new units,
 * and a copy made by Assign is owned even when its source only borrows.
 */
#include "Runtime/Core/Utilities/UTF16String.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

// Units may already stand in output when this fails; written stays 0 until the whole input has
// been converted. Unlike ConvertUTF8ToUTF16, whose name differs only in one letter's case, this
// treats a cut last character as an error.
bool ConvertUTF8toUTF16(const char* utf8, size_t length, uint16_t* output, size_t capacity, size_t* written)
{
    *written = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8);
    size_t out = 0;
    for (size_t i = 0; i < length;)
    {
        const uint8_t lead = bytes[i];
        uint32_t code = 0;
        int extra = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
            code = lead;
        else if ((lead & 0xE0) == 0xC0)
            code = lead & 0x1F, extra = 1, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            code = lead & 0x0F, extra = 2, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            code = lead & 0x07, extra = 3, minimum = 0x10000;
        else
            return false;
        // The lead and its trailing bytes must all be present: a three-byte lead with two bytes
        // left, itself included, has 2 <= 2 and fails.
        if (length - i <= static_cast<size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte form must
        // reach.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
        if (code >= 0x10000)
        {
            // out never exceeds capacity, so the subtraction cannot wrap.
            if (capacity - out < 2)
                return false;
            code -= 0x10000;
            output[out++] = static_cast<uint16_t>(0xD800 + (code >> 10));
            output[out++] = static_cast<uint16_t>(0xDC00 + (code & 0x3FF));
        }
        else
        {
            if (capacity - out < 1)
                return false;
            output[out++] = static_cast<uint16_t>(code);
        }
    }
    *written = out;
    return true;
}

UTF16String::UTF16String(const char* utf8)
{
    const size_t bytes = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (bytes == 0)
        return;
    // Each UTF-8 byte gives at most one unit (a four-byte character gives two).
    auto* buffer = static_cast<uint16_t*>(AllocateWithLabel(bytes * 2, kMemString, 2, "", 0));
    // Ownership is recorded before the conversion, so the destructor frees the buffer even when
    // the conversion fails.
    ownsBuffer = true;
    text = buffer;
    size_t written = 0;
    if (ConvertUTF8toUTF16(utf8, bytes, buffer, bytes, &written))
        length = static_cast<int32_t>(written);
}

UTF16String::UTF16String(const uint16_t* units, int32_t count)
{
    if (units == nullptr || count <= 0)
        return;
    auto* buffer = static_cast<uint16_t*>(AllocateWithLabel(static_cast<size_t>(count) * 2, kMemString, 2, "", 0));
    std::memcpy(buffer, units, static_cast<size_t>(count) * 2);
    text = buffer;
    length = count;
    ownsBuffer = true;
}

UTF16String::UTF16String(const UTF16String& other)
{
    Assign(other);
}

UTF16String::~UTF16String()
{
    FreeOwned();
}

void UTF16String::FreeOwned()
{
    if (ownsBuffer && text != nullptr)
        FreeWithLabel(const_cast<uint16_t*>(text), kMemString);
    text = nullptr;
    length = 0;
    ownsBuffer = false;
}

void UTF16String::Assign(const UTF16String& other)
{
    // Without this, FreeOwned would destroy the text about to be copied.
    if (&other == this)
        return;
    FreeOwned();
    if (other.length == 0 || other.text == nullptr)
        return;
    auto* buffer =
        static_cast<uint16_t*>(AllocateWithLabel(static_cast<size_t>(other.length) * 2, kMemString, 2, "", 0));
    std::memcpy(buffer, other.text, static_cast<size_t>(other.length) * 2);
    text = buffer;
    length = other.length;
    ownsBuffer = true;
}

void UTF16String::Borrow(const uint16_t* units, int32_t count)
{
    // units must not point into this text's own buffer, which is freed here before they are used.
    FreeOwned();
    if (units == nullptr || count <= 0)
        return;
    text = units;
    length = count;
}
