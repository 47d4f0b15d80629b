#pragma once
// ZorvaEngine.WWWUrlCodec: the byte codecs of form posts. URL encoding (the URL-encoded form layout and
// query strings): a space becomes "+", bytes below 0x20, above 0x7E and the 25 reserved characters become "%"
// and two lower-case hexadecimal digits. The Q encoding of RFC 2047 encoded words: "_" for the space, "=" and
// two upper-case hexadecimal digits for every byte outside letters, digits and "!*+-/".

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ZorvaEngine
{
// The 25 characters URL encoding escapes among the printable ones: every ASCII symbol except "-._~!*'"
// (the unreserved marks of URLs, parentheses excepted). Both the separators of the form layout ("&", "=",
// "+", "%") and the characters that would end or split a URL ("#", "?", "/", ...) are among them.
inline constexpr std::string_view kURLReservedCharacters = "\"#$%&()+,/:;<=>?@[\\]^`{|}";
static_assert(kURLReservedCharacters.size() == 25);

class WWWUrlCodec
{
  public:
    static std::string URLEncode(std::string_view bytes);
    // "+" becomes a space and "%" with two hexadecimal digits (either case) its byte; a "%" without two
    // digits after it stays as it is.
    static std::string URLDecode(std::string_view bytes);
    static std::string QPEncode(std::string_view bytes);
    // Whether URL encoding escapes the byte.
    static bool IsURLReserved(uint8_t byte);

    // The script forms: a new byte array; null for null.
    static scripthost::ManagedArray* URLEncode(scripthost::ManagedArray* bytes);
    static scripthost::ManagedArray* URLDecode(scripthost::ManagedArray* bytes);
    static scripthost::ManagedArray* QPEncode(scripthost::ManagedArray* bytes);

    static void DeclareScriptMembers(scripthost::ClassBuilder<WWWUrlCodec>& c);
};

// The array's bytes; empty for null.
std::string BytesOfArray(const scripthost::ManagedArray* array);
// A new script byte array holding the bytes.
scripthost::ManagedArray* NewByteArrayOf(std::string_view bytes);
} // namespace ZorvaEngine
