#pragma once
// JsonCodec: the small static JSON reader and writer of the game-services plugins. It reads JSON text into
// the plugin kit's loosely typed values (JsonValue: a JsonDictionary for an object, a JsonList for an array,
// UTF-16 strings, doubles for every number, booleans and null) and writes such a tree back as text.
//
// The reader is lenient where the services' answers may be sloppy: commas between members and elements are
// optional and may repeat ([1 2] and [1,,2,] both hold two numbers), a repeated member keeps its last value,
// an unknown escape is dropped with its backslash, and whatever follows the first complete value is not
// looked at ({} x is an empty table). Any other fault (a token out of place, an unterminated string, a bad
// \u escape, a number run that is no number or does not fit a double, nesting deeper than kMaxDepth) fails
// the whole decode: the result is null and LastErrorIndex tells where the reader stood, for a log snippet.
// Nothing the reader meets raises or throws.
//
// The writer writes every non-ASCII or control code unit as a lower-case \u escape, so its text is ASCII.
// A value of a kind it cannot write (a date, an enumeration value, a script object), or nesting deeper than
// kMaxDepth, makes the whole Encode null.
//
// The tokens, strings, number runs and escapes are read with the plugin kit's shared JSON tokenizer
// (JsonToken.h, the four JSON white space characters); the rules above are this codec's own.
//
// The error state is process-wide and unguarded, like the decode it describes: main thread only.

#include "Game/Tween/Json/JsonToken.h"
#include "Game/Tween/Json/JsonValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class JsonCodec
{
  public:
    // Objects and arrays nested deeper than this fail a decode and an encode (both recurse).
    static constexpr int kMaxDepth = kJsonMaxDepth;
    // What Encode reserves for its text.
    static constexpr size_t kInitialCapacity = 2000;

    // The two maps the writer takes besides a tree: every value written as a string.
    using StringMap = std::map<std::u16string, std::u16string>;
    using NumberMap = std::map<std::u16string, double>;

    // One JSON value from the start of the text; null when it fails (LastDecodeSucceeded tells a decoded null
    // from a failure). A null text (nullopt) gives null and leaves the error index as it was.
    static JsonValue Decode(std::optional<std::u16string_view> text);
    // The text's JSON, or nullopt when some value cannot be written.
    static std::optional<std::string> Encode(const JsonValue& value);
    static std::optional<std::string> Encode(const StringMap& map);
    static std::optional<std::string> Encode(const NumberMap& map);

    static bool LastDecodeSucceeded() { return s_LastErrorIndex == -1; }
    // The code unit index at which the last decode failed; -1 after a success.
    static int32_t LastErrorIndex() { return s_LastErrorIndex; }
    // The last decoded text from 5 code units before the error to 15 after it (clipped to the text); empty
    // after a success or when the last text was null.
    static std::u16string LastErrorSnippet();

    // Encode of a table, a list or any value.
    static std::optional<std::string> ToJson(const JsonDictionary& table);
    static std::optional<std::string> ToJson(const JsonList& list);
    static std::optional<std::string> ToJson(const JsonValue& value) { return Encode(value); }

    // The decoded list (an array) or table (an object); null when the text decodes to anything else.
    static std::shared_ptr<JsonList> ListFromJson(std::optional<std::u16string_view> text);
    static std::shared_ptr<JsonDictionary> TableFromJson(std::optional<std::u16string_view> text);

    // Forgets the last decode (start-up state: index -1, empty text).
    static void ResetForTests();

  private:
    static int32_t s_LastErrorIndex;
    static std::optional<std::u16string> s_LastDecodeText;
};
