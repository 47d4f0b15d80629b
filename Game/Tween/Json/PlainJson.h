#pragma once
// The compact JSON codec: a lenient reader (members need no commas, a bad value inside an object is kept as
// null) and a writer that escapes everything outside printable ASCII, so its text survives any channel.
// JsonFacade takes the strategy codec by default; the compact writer is also called directly
// (JsonFacade::EncodePlain), and the compact mapper fills typed objects from the compact reader's values.

#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/HostClass.h"

#include <string>
#include <string_view>

class PlainJsonReader
{
  public:
    // One value read from the start (characters after it are ignored); null for malformed text, a malformed
    // number included.
    static JsonValue Read(std::u16string_view json);
    static JsonValue Read(const std::u16string* json);
};

class PlainJsonWriter
{
  public:
    // Between the entries of an object and the items of a list.
    static constexpr std::u16string_view MemberSeparator = u", ";

    static std::u16string Write(const JsonValue& value);
    // Printable ASCII as it is, the seven named escapes, every other code unit as \u and four lower-case
    // hexadecimal digits.
    static void WriteString(std::u16string_view text, std::u16string& builder);
};

class PlainJsonMapper
{
  public:
    // The decoded text made into the target type (with a key, the member of that name of the decoded
    // object); null when it does not decode.
    static JsonValue Decode(std::u16string_view json, const scripthost::HostType& target, const char* key);
    static JsonValue Convert(const JsonValue& value, const scripthost::HostType& target, const char* key);
};
