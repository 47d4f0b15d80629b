/*
 * Reads JSON string arrays into UTF-8 strings, and writes JSON string literals and base64, working
 * only on the text passed in with no shared state. ParseStringArray drives the reading: it carries
 * one cursor through the text, and SkipSpace, ReadString and ReadHex4 each move that cursor past
 * what they accept. When a helper refuses the text the whole parse gives up, so a caller gets the
 * full list or none of it. QuoteJson and Base64 go the other way and have no failure result.
 */
#include "Platform/Pellucet/PellucetText.h"

#include "Platform/Core/Utf8Append.h"

#include <cstdint>
#include <cstdio>

namespace pellucet
{
namespace
{
// May stop at the end of the text, so callers check the cursor against the size again before they
// read a character.
void SkipSpace(std::string_view text, size_t& at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
}

// Moves the cursor only when all four digits are valid, so a caller can look ahead with a copy of
// it and drop the attempt. On failure the value may hold a partial number.
bool ReadHex4(std::string_view text, size_t& at, uint32_t& value)
{
    if (at + 4 > text.size())
        return false;
    value = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        const char c = text[at + i];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
    }
    at += 4;
    return true;
}

// Expects the cursor on the opening quote and leaves it just past the closing one. Text is
// appended to out, which may hold a partial string after a failure.
bool ReadString(std::string_view text, size_t& at, std::string& out)
{
    if (at >= text.size() || text[at] != '"')
        return false;
    ++at;
    while (at < text.size())
    {
        const char c = text[at++];
        if (c == '"')
            return true;
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // UTF-8 text would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (at >= text.size())
            return false;
        const char escape = text[at++];
        switch (escape)
        {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
        {
            uint32_t code = 0;
            if (!ReadHex4(text, at, code))
                return false;
            // A high surrogate needs a second escape of six characters. If that one is not a low
            // surrogate the cursor stays put, and the next turn of the loop reads it on its own.
            if (code >= 0xD800 && code < 0xDC00 && at + 6 <= text.size() && text[at] == '\\' && text[at + 1] == 'u')
            {
                size_t next = at + 2;
                uint32_t low = 0;
                if (ReadHex4(text, next, low) && low >= 0xDC00 && low < 0xE000)
                {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    at = next;
                }
            }
            // A lone surrogate has no UTF-8 form: the replacement character stands for it.
            if (code >= 0xD800 && code < 0xE000)
                code = 0xFFFD;
            AppendUtf8CodePoint(out, code);
            break;
        }
        default:
            return false;
        }
    }
    return false;
}
} // namespace

std::optional<std::vector<std::string>> ParseStringArray(std::string_view json)
{
    size_t at = 0;
    SkipSpace(json, at);
    if (at >= json.size() || json[at] != '[')
        return std::nullopt;
    ++at;
    std::vector<std::string> items;
    SkipSpace(json, at);
    // The empty array is handled here because the loop demands a string after each comma or
    // bracket. It gives an empty list, not nullopt, while a trailing comma is refused.
    if (at < json.size() && json[at] == ']')
        ++at;
    else
    {
        for (;;)
        {
            SkipSpace(json, at);
            std::string item;
            if (!ReadString(json, at, item))
                return std::nullopt;
            items.push_back(std::move(item));
            SkipSpace(json, at);
            if (at < json.size() && json[at] == ',')
            {
                ++at;
                continue;
            }
            if (at < json.size() && json[at] == ']')
            {
                ++at;
                break;
            }
            return std::nullopt;
        }
    }
    SkipSpace(json, at);
    // Anything but white space after the closing bracket makes the whole text invalid.
    if (at != json.size())
        return std::nullopt;
    return items;
}

std::string QuoteJson(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            }
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

std::string Base64(std::string_view bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0)
    {
        // One or two bytes left over are padded with zero bits, and '=' fills the group to four
        // characters: "M" gives "TQ==" and "Ma" gives "TWE=".
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (left == 2)
            n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += left == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}
} // namespace pellucet
