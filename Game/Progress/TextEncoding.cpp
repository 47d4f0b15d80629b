/*
 * Walks the bytes once, decoding a sequence at a time and copying longer sequences through
 * untouched.
 */
#include "Game/Progress/TextEncoding.h"

#include "Platform/ScriptHost/ScriptHostValues.h"

namespace Tumblecrest
{
std::string SanitizeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size())
    {
        size_t length = 0;
        const char32_t codePoint = scripthost::DecodeUtf8At(bytes, at, length);
        // A one-byte step is ASCII or an ill-formed byte decoded to U+FFFD.
        if (length == 1)
            scripthost::AppendUtf8(out, codePoint);
        else
            out.append(bytes.substr(at, length));
        at += length;
    }
    return out;
}
} // namespace Tumblecrest
