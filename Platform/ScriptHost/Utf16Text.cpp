/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, replacing malformed input
 * instead of failing.
 */
#include "Platform/ScriptHost/Utf16Text.h"

#include "Platform/ScriptHost/ScriptHostValues.h"

#include <cstdint>

namespace scripthost
{
std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size())
    {
        size_t length = 0;
        AppendUtf16(out, DecodeUtf8At(utf8, at, length));
        // The decoder reports through length how many bytes it used, and only this moves the loop
        // on.
        at += length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t codePoint = text[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        {
            codePoint = 0xFFFD;
        }
        AppendUtf8(out, codePoint);
    }
    return out;
}
} // namespace scripthost
