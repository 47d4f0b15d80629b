/*
 * Compares, lower-cases, joins, formats and parses text byte by byte, with letters folded by ASCII
 * rules and other bytes left as they are. The core::string overloads of StrICmp and StrCmp, and
 * FormatString, are thin layers over the C-string and va_list versions. CFStringToString and
 * VersionStringToNumber test their text pointer for null; the other functions use theirs directly.
 */
#include "Runtime/Core/Utilities/Word.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
inline char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

bool StartsWith(const char* text, const char* prefix)
{
    // An empty prefix matches any text, and a text shorter than the prefix differs at its NUL.
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool StartsWith(const core::string& text, const core::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Bytes compare as signed values, so those from 0x80 up sort before ASCII, the reverse of strcmp:
// 0xE9 against 'a' gives -23 - 97 = -120. The result is the byte difference, not just -1, 0 or 1.
int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const signed char ca = static_cast<signed char>(FoldAscii(*a));
        const signed char cb = static_cast<signed char>(FoldAscii(*b));
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
}

int StrICmp(const core::string& a, const core::string& b)
{
    // Through c_str the comparison ends at the first NUL, so text after an embedded one is
    // ignored.
    return StrICmp(a.c_str(), b.c_str());
}

int StrCmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const signed char ca = static_cast<signed char>(*a);
        const signed char cb = static_cast<signed char>(*b);
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
}

int StrCmp(const core::string& a, const core::string& b)
{
    return StrCmp(a.c_str(), b.c_str());
}

core::string ToLower(const core::string& text)
{
    core::string lowered(text);
    ToLowerInPlace(lowered);
    return lowered;
}

void ToLowerInPlace(core::string& text)
{
    for (char& c : text)
        c = FoldAscii(c);
}

core::string ConcatCStrings(const char* a, const char* b)
{
    const size_t lengthA = strlen(a);
    const size_t lengthB = strlen(b);
    core::string result;
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA);
    result.append(b, lengthB);
    return result;
}

core::string ConcatStrings(const core::string& a, const char* b)
{
    const size_t lengthB = strlen(b);
    core::string result;
    result.reserve(a.size() + lengthB);
    result.append(a);
    result.append(b, lengthB);
    return result;
}

core::string CFStringToString(const std::string* platformString)
{
    if (platformString == nullptr)
        return core::string();
    return core::string(platformString->data(), platformString->size());
}

core::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

core::string FormatStringV(const char* format, va_list args)
{
    char buffer[kFormatStringBufferSize];
    va_list copy;
    // vsnprintf uses up the list it is given; working on a copy leaves the caller's args usable.
    va_copy(copy, args);
    const int needed = vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (needed < 0)
        return core::string();
    // needed is the full length even when the text was cut. A text of exactly sizeof(buffer)
    // characters yields sizeof(buffer) - 1, the last place holding the NUL.
    const size_t length =
        static_cast<size_t>(needed) < sizeof(buffer) ? static_cast<size_t>(needed) : sizeof(buffer) - 1;
    return core::string(buffer, length);
}

int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    // A result of size or more means the text was cut; it is not the count written.
    return vsnprintf(buffer, size, format, args);
}

// Leading white space and a sign are accepted, parsing stops at the first non-digit, and a text
// without digits gives 0. 3000000000 comes back as INT_MAX.
int StringToInt(const char* text)
{
    // strtol is atol with defined overflow; the clamp keeps the device's 32-bit range on this 64-bit host.
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

core::string IntToString(int value)
{
    // The longest value, -2147483648, takes 11 characters and a NUL.
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return core::string(buffer);
}

// Reads a sign, digits and an optional fraction by hand, without the locale, white space or
// exponents that strtod handles. "-12.5x" gives -12.5 with 5 consumed; "1e5" stops at the e and
// gives 1. Without digits the value is 0, though a sign or point still counts as consumed.
float StringToFloat(const char* text, int* consumed)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-')
    {
        if (*p == '-')
            sign = -1.0;
        ++p;
    }
    double value = 0.0;
    while (IsDigit(*p))
    {
        value = value * 10.0 + static_cast<double>(*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (IsDigit(*p))
        {
            value += static_cast<double>(*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }
    if (consumed)
        *consumed = static_cast<int>(p - text);
    return static_cast<float>(sign * value);
}

// Packs the version into hexadecimal digits from the top: two for major, one each for minor, patch
// and kind, three for build. 4.3.2b12 becomes 0x04326012. The results therefore compare as plain
// integers, with kinds ordered d, a, b, f or r, p. Null or empty text gives 0.
uint32_t VersionStringToNumber(const char* text)
{
    if (text == nullptr || *text == 0)
        return 0;
    const char* p = text;
    auto digit = [](char c) -> uint32_t { return IsDigit(c) ? static_cast<uint32_t>(c - '0') : 0u; };

    uint32_t majorTens = 0;
    uint32_t majorUnits = digit(*p);
    if (*p)
        ++p;
    // A second major digit counts only when it is 0 to 8; a 9 there is not read as part of the major version.
    if (*p >= '0' && *p <= '8')
    {
        // The first digit turns out to be the tens: 10 gives tens 1 and units 0.
        majorTens = majorUnits;
        majorUnits = digit(*p);
        ++p;
    }

    uint32_t minor = 0;
    uint32_t patch = 0;
    uint32_t kind = 8; // a text that ends after a '.', the minor or the patch part is a release
    uint32_t build = 0;
    bool ended = false;
    if (*p == '.')
    {
        ++p;
        if (*p == 0)
            ended = true;
        else
        {
            minor = digit(*p);
            ++p;
            if (*p == '.')
            {
                ++p;
                if (*p == 0)
                    ended = true;
                else
                {
                    patch = digit(*p);
                    ++p;
                }
            }
        }
    }
    if (!ended && *p != 0)
    {
        switch (*p)
        {
        case 'd':
        case 'D':
            kind = 2;
            break;
        case 'a':
        case 'A':
            kind = 4;
            break;
        case 'b':
        case 'B':
            kind = 6;
            break;
        case 'f':
        case 'F':
        case 'r':
        case 'R':
            kind = 8;
            break;
        case 'p':
        case 'P':
            kind = 10;
            break;
        default:
            kind = 0;
            break;
        }
        ++p;
        // Three digits at most, so build stays within its three hexadecimal digits: 123 is packed
        // as 0x123.
        for (int i = 0; i < 3 && IsDigit(*p); ++i, ++p)
            build = build * 10 + digit(*p);
    }
    return (majorTens << 28) | (majorUnits << 24) | ((minor & 0xF) << 20) | ((patch & 0xF) << 16) | (kind << 12) |
           ((build / 100) << 8) | (((build / 10) % 10) << 4) | (build % 10);
}

core::string BytesToHex(const void* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    core::string text;
    text.resize(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        // The high half comes first, so 0x3C is written 3c; GUIDToString uses the opposite order.
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 0xF];
    }
    return text;
}

// Reads 2 * count digits of either case and ignores text beyond them. On failure the bytes before
// the bad pair have already been written.
bool HexToBytes(core::string_view text, size_t count, uint8_t* bytes)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (2 * i + 1 >= text.size())
            return false;
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<uint8_t>((high << 4) | low);
    }
    return true;
}
