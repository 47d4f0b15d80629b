#include "Game/Progress/TextEncoding.h"

#include <cstdint>

namespace Tumblecrest
{
namespace
{
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at `at`, and the bytes it takes; an ill-formed start gives U+FFFD over 1 byte.
char32_t DecodeCodePoint(std::string_view bytes, size_t at, size_t& length)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    length = 1;
    if (lead < 0x80)
        return lead;
    size_t extra = 0;
    char32_t codePoint = 0;
    char32_t lowest = 0;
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
        return kReplacementCharacter;
    }
    if (bytes.size() - at <= extra)
        return kReplacementCharacter;
    for (size_t i = 1; i <= extra; ++i)
    {
        const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0u) != 0x80u)
            return kReplacementCharacter;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return kReplacementCharacter;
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
} // namespace

std::string SanitizeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size())
    {
        size_t length = 0;
        const char32_t codePoint = DecodeCodePoint(bytes, at, length);
        if (codePoint == kReplacementCharacter && length == 1)
            AppendUtf8(out, codePoint);
        else
            out.append(bytes.substr(at, length));
        at += length;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size())
    {
        size_t length = 0;
        const char32_t codePoint = DecodeCodePoint(bytes, at, length);
        if (codePoint >= 0x10000)
        {
            const char32_t offset = codePoint - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(codePoint));
        }
        at += length;
    }
    return out;
}
} // namespace Tumblecrest
