/*
 * Decodes UTF-8 into UTF-16 units in three layers. The innermost loop converts one character at a
 * time and moves the caller's pointers along; the middle layer runs it over a whole buffer and
 * turns the pointers into a count; the outer one measures a C string and sizes the array. Length
 * and legality are checked before a character's bytes are accumulated, so a failure leaves both
 * pointers at a character boundary.
 */
#include "Runtime/Core/Utilities/ConvertUTF.h"

#include <cstring>

namespace
{
// Trailing bytes by lead byte: 0 for 0x00-0xBF, 1 for 0xC0-0xDF, 2 for 0xE0-0xEF, 3 for 0xF0-0xF7, 4 for
// 0xF8-0xFB, 5 for 0xFC-0xFF.
int TrailingBytesForUTF8(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What the accumulated bytes of a sequence of 1 to 6 bytes carry beyond the value.
constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

bool IsLegalUTF8(const uint8_t* source, int length)
{
    // Five and six byte forms are counted by TrailingBytesForUTF8 but refused here.
    if (length < 1 || length > 4)
        return false;
    const uint8_t lead = source[0];
    for (int i = length - 1; i >= 1; --i)
    {
        const uint8_t trail = source[i];
        if (trail < 0x80 || trail > 0xBF)
            return false;
    }
    if (length > 1)
    {
        // The second byte's range narrows for four leads: after 0xE0 and 0xF0 a low one would be
        // an overlong form, after 0xED a high one a surrogate, and after 0xF4 a high one a value
        // above 0x10FFFF.
        const uint8_t first = source[1];
        switch (lead)
        {
        case 0xE0:
            if (first < 0xA0)
                return false;
            break;
        case 0xED:
            if (first > 0x9F)
                return false;
            break;
        case 0xF0:
            if (first < 0x90)
                return false;
            break;
        case 0xF4:
            if (first > 0x8F)
                return false;
            break;
        default:
            break;
        }
    }
    // Leads 0x80 to 0xBF are stray trailing bytes, and 0xC0 and 0xC1 could only begin overlong
    // forms.
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}

constexpr uint32_t kReplacementCharacter = 0xFFFD;
} // namespace

int32_t GetRuntimePlatform()
{
    return 8;
}

UTF8ConversionResult ConvertUTF8ToUTF16Units(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target,
                                             uint16_t* targetEnd, bool lenient)
{
    while (source < sourceEnd)
    {
        const int extra = TrailingBytesForUTF8(*source);
        if (extra >= sourceEnd - source)
            return kUTF8SourceExhausted;
        if (!IsLegalUTF8(source, extra + 1))
            return kUTF8SourceIllegal;
        const uint8_t* lead = source;
        uint32_t value = 0;
        for (int i = 0; i < extra; ++i)
            value = (value + *source++) << 6;
        value += *source++;
        // The marker bits were summed in with the value and come off in one subtraction: C3 A9
        // gives 0x30C0 + 0xA9 = 0x3169, less 0x3080 is 0xE9.
        value -= kOffsetsFromUTF8[extra];
        if (value <= 0xFFFF || value >= 0x110000)
        {
            const bool unencodable = value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF);
            if (unencodable)
            {
                if (!lenient)
                {
                    source = lead;
                    return kUTF8SourceIllegal;
                }
                *target++ = uint16_t(kReplacementCharacter);
            }
            else
                *target++ = uint16_t(value);
            continue;
        }
        if (targetEnd - target < 2)
        {
            source = lead;
            return kUTF8TargetExhausted;
        }
        // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give the pair D83D
        // DE00.
        value -= 0x10000;
        *target++ = uint16_t(0xD800 + (value >> 10));
        *target++ = uint16_t(0xDC00 + (value & 0x3FF));
    }
    return kUTF8ConversionOK;
}

bool ConvertUTF8ToUTF16(const char* utf8, size_t length, uint16_t* target, size_t& count)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(utf8);
    uint16_t* out = target;
    // The target cannot run out here: a pair takes four source bytes and there is room for one
    // unit per byte.
    const UTF8ConversionResult result = ConvertUTF8ToUTF16Units(source, source + length, out, target + length, true);
    if (result == kUTF8SourceIllegal)
    {
        count = 0;
        return false;
    }
    count = size_t(out - target);
    return true;
}

bool ConvertUTF8StringToUTF16Array(const char* utf8, core::vector<uint16_t>& units)
{
    const size_t length = utf8 != nullptr ? std::strlen(utf8) : 0;
    units.resize(length);
    size_t count = 0;
    const bool converted = ConvertUTF8ToUTF16(utf8, length, units.data(), count);
    // A failed conversion set count to 0, so the array ends empty; a null text also ends empty but
    // returns true.
    units.resize(count);
    return converted;
}
