/*
 * Decodes JSON text into JsonValue trees and encodes values as ASCII text. Decode copies the text
 * into static state, lets a Parser descend over the copy and records where it stopped, and
 * LastErrorSnippet later cuts the surroundings of that place out of the copy. ListFromJson and
 * TableFromJson go through Decode and so change that state too, while encoding leaves it alone.
 * The Writer appends as it goes, and a false from a nested value travels up to the entry point,
 * which then returns no text.
 */
#include "Game/Plugins/Json/JsonCodec.h"

#include "Game/Tween/Json/JsonNumberText.h"
#include "Game/Tween/Json/JsonToken.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <utility>

// The value -1 stands for no error. This index and the text below are shared by all decodes, so a
// snippet has to be fetched before the next decode overwrites them.
int32_t JsonCodec::s_LastErrorIndex = -1;
std::optional<std::u16string> JsonCodec::s_LastDecodeText = std::u16string();

namespace jsoncodecdetail
{
// One setting for peeking at, taking and skipping towards a token, so that these steps agree on
// where it starts.
constexpr JsonWhitespace kWhitespace = JsonWhitespace::Json;

// One decode: the text, the reading position and the success flag that any failure clears for good.
class Parser
{
  public:
    explicit Parser(std::u16string_view text) : m_Text(text) {}

    // The peek leaves the position in front of the token. Literals are then taken with
    // NextJsonToken, while strings, numbers and containers are stepped over by their own methods.
    // A failure also returns null, so only m_Success tells it from a null in the text.
    JsonValue ParseValue(int depth)
    {
        switch (PeekJsonToken(m_Text, m_Position, kWhitespace))
        {
        case JsonToken::String:
        {
            std::optional<std::u16string> text = ParseString();
            if (!text)
                return Fail();
            return JsonValue(std::move(*text));
        }
        case JsonToken::Number:
            return ParseNumber();
        case JsonToken::ObjectStart:
        {
            // The JsonValue handed to ParseContainer shares this dictionary with the lambda, so
            // the members set there are in the container that comes back. The list below works the
            // same way.
            auto table = std::make_shared<JsonDictionary>();
            return ParseContainer(JsonToken::ObjectEnd, depth + 1, JsonValue(table),
                                  [&]
                                  {
                                      std::optional<std::u16string> name = ParseString();
                                      // The colon is required, unlike the commas: {"a" 1} fails
                                      // the whole decode.
                                      if (!name || NextJsonToken(m_Text, m_Position, kWhitespace) != JsonToken::Colon)
                                          return false;
                                      JsonValue value = ParseValue(depth + 1);
                                      table->Set(std::move(*name), std::move(value));
                                      // The flag is tested and not the value, as null is a proper
                                      // member value.
                                      return m_Success;
                                  });
        }
        case JsonToken::ArrayStart:
        {
            auto list = std::make_shared<JsonList>();
            return ParseContainer(JsonToken::ArrayEnd, depth + 1, JsonValue(list),
                                  [&]
                                  {
                                      list->push_back(ParseValue(depth + 1));
                                      return m_Success;
                                  });
        }
        case JsonToken::True:
            NextJsonToken(m_Text, m_Position, kWhitespace);
            return JsonValue(true);
        case JsonToken::False:
            NextJsonToken(m_Text, m_Position, kWhitespace);
            return JsonValue(false);
        case JsonToken::Null:
            NextJsonToken(m_Text, m_Position, kWhitespace);
            return JsonValue();
        default:
            return Fail();
        }
    }

    bool Succeeded() const { return m_Success; }
    size_t Position() const { return m_Position; }

  private:
    // Leaves the position where it is, since Decode stores it as the error index.
    JsonValue Fail()
    {
        m_Success = false;
        return JsonValue();
    }

    // An object's members or an array's elements up to the closing token: commas anywhere between them are
    // skipped, so none are needed and repeats do no harm. readEntry reads one member or element.
    template <class ReadEntry>
    JsonValue ParseContainer(JsonToken close, int depth, JsonValue container, ReadEntry&& readEntry)
    {
        // The outermost container has depth 1, so kMaxDepth nested levels pass. One more fails
        // before its opening token is taken, and the recursion stays bounded.
        if (depth > JsonCodec::kMaxDepth)
            return Fail();
        // Takes the opening token, which ParseValue has only peeked at.
        NextJsonToken(m_Text, m_Position, kWhitespace);
        for (;;)
        {
            const JsonToken token = PeekJsonToken(m_Text, m_Position, kWhitespace);
            if (token == JsonToken::None)
                return Fail();
            if (token == JsonToken::Comma)
                NextJsonToken(m_Text, m_Position, kWhitespace);
            else if (token == close)
            {
                NextJsonToken(m_Text, m_Position, kWhitespace);
                return container;
            }
            else if (!readEntry())
                return Fail();
        }
    }

    // The opening character is taken as the quotation mark unlooked-at: a member name without one loses its
    // first character (and usually runs on to the end of the text). A \u escape must be four hexadecimal
    // digits (white space around them allowed) naming no lone surrogate: a high surrogate is taken only with
    // the escaped low surrogate right after it, the pair the writer makes of a character beyond 16 bits.
    std::optional<std::u16string> ParseString()
    {
        // The peek did not move past white space. Without this skip the next line would step over
        // a blank instead of the quotation mark.
        SkipJsonWhitespace(m_Text, m_Position, kWhitespace);
        ++m_Position;
        std::u16string text;
        const JsonStringEnd end =
            ReadJsonStringBody(m_Text, m_Position, text,
                               [&](size_t& index, std::u16string& builder)
                               {
                                   const int code = ParseJsonHexUnits(m_Text.substr(index, 4));
                                   if (code >= 0xD800 && code <= 0xDBFF && m_Text.substr(index + 4, 2) == u"\\u")
                                   {
                                       const int low = ParseJsonHexUnits(m_Text.substr(index + 6, 4));
                                       if (low >= 0xDC00 && low <= 0xDFFF)
                                       {
                                           builder += static_cast<char16_t>(code);
                                           builder += static_cast<char16_t>(low);
                                           index += 10;
                                           return JsonUnicodeEscape::Taken;
                                       }
                                   }
                                   // A high surrogate without its partner falls through to this
                                   // test, so it is refused just like a low one on its own. A
                                   // negative code means that the four characters were not a valid
                                   // number.
                                   if (code < 0 || (code >= 0xD800 && code <= 0xDFFF))
                                       return JsonUnicodeEscape::Refused;
                                   builder += static_cast<char16_t>(code);
                                   index += 4;
                                   return JsonUnicodeEscape::Taken;
                               });
        // A refused escape and a missing closing quotation mark both come back as no string, which
        // the callers turn into a failed decode.
        if (end != JsonStringEnd::Closed)
            return std::nullopt;
        return text;
    }

    JsonValue ParseNumber()
    {
        // Done first so that, on a failure, the error index points at the number itself and not at
        // the blanks before it.
        SkipJsonWhitespace(m_Text, m_Position, kWhitespace);
        const size_t end = EndOfJsonNumberRun(m_Text, m_Position);
        double value = 0.0;
        // A run such as 1-2, 1e or -- is no number, and one beyond a double's range does not fit: both fail
        // the decode at the run's start.
        if (!JsonNumberText::ParseDouble(m_Text.substr(m_Position, end - m_Position), value, false))
            return Fail();
        m_Position = end;
        // Whole numbers become doubles too, so 9007199254740993 is rounded to 9007199254740992.
        return JsonValue(value);
    }

    std::u16string_view m_Text;
    size_t m_Position = 0;
    bool m_Success = true;
};

// The writer: appends to the text and answers false on a value it cannot write.
class Writer
{
  public:
    Writer() { m_Text.reserve(JsonCodec::kInitialCapacity); }

    // The depth is the number of containers already open around the value. A container gets depth
    // + 1 as its own level and passes that level on unchanged to its values.
    bool SerializeValue(const JsonValue& value, int depth)
    {
        return std::visit(
            [&](const auto& held) -> bool
            {
                using T = std::decay_t<decltype(held)>;
                // The types char16_t and bool are arithmetic as well, so their branches must stay
                // ahead of is_arithmetic_v, or they would be written as numbers. Integers pass
                // through double, so those beyond 2 to the power of 53 can lose their last digits.
                if constexpr (std::is_same_v<T, std::monostate>)
                    m_Text += "null";
                else if constexpr (std::is_same_v<T, std::u16string>)
                    SerializeString(held);
                else if constexpr (std::is_same_v<T, char16_t>)
                    SerializeString(std::u16string_view(&held, 1));
                else if constexpr (std::is_same_v<T, std::shared_ptr<JsonDictionary>>)
                    return held != nullptr ? SerializeTable(*held, depth + 1) : (m_Text += "null", true);
                else if constexpr (std::is_same_v<T, std::shared_ptr<JsonKeyedMap>>)
                    return held != nullptr ? SerializeKeyedMap(*held, depth + 1) : (m_Text += "null", true);
                else if constexpr (std::is_same_v<T, std::shared_ptr<JsonList>>)
                    return held != nullptr ? SerializeList(*held, depth + 1) : (m_Text += "null", true);
                else if constexpr (std::is_same_v<T, bool>)
                    m_Text += held ? "true" : "false";
                else if constexpr (std::is_arithmetic_v<T>)
                    SerializeNumber(static_cast<double>(held));
                else
                    return false; // dates, enumeration values, script objects
                return true;
            },
            value.GetStorage());
    }

    // On false the text breaks off in the middle of the table, so a caller has to pass the false
    // on and drop the text, not go on writing.
    bool SerializeTable(const JsonDictionary& table, int depth)
    {
        if (depth > JsonCodec::kMaxDepth)
            return false;
        m_Text += '{';
        bool first = true;
        for (const auto& [key, value] : table)
        {
            // A space follows the comma but not the colon: {"a":true, "b":null}.
            if (!first)
                m_Text += ", ";
            first = false;
            SerializeString(key);
            m_Text += ':';
            if (!SerializeValue(value, depth))
                return false;
        }
        m_Text += '}';
        return true;
    }

    // A table whose keys are values of any kind: each key is written as its text form.
    bool SerializeKeyedMap(const JsonKeyedMap& map, int depth)
    {
        if (depth > JsonCodec::kMaxDepth)
            return false;
        m_Text += '{';
        bool first = true;
        for (const auto& [key, value] : map)
        {
            // A null key has no name to be written under and fails the whole encode, while a null
            // value is written as null.
            if (key.IsNull())
                return false;
            if (!first)
                m_Text += ", ";
            first = false;
            // Names are strings in JSON, so a key of another kind goes through its plain text and
            // gets quotation marks like the rest. Keys with equal text are not merged.
            if (const std::u16string* text = key.GetString())
                SerializeString(*text);
            else
                SerializeString(scripthost::Utf8ToUtf16(key.ToPlainText()));
            m_Text += ':';
            if (!SerializeValue(value, depth))
                return false;
        }
        m_Text += '}';
        return true;
    }

    bool SerializeList(const JsonList& list, int depth)
    {
        // This also stops a list that contains itself: the encode then gives no text at all, not a
        // shortened one.
        if (depth > JsonCodec::kMaxDepth)
            return false;
        m_Text += '[';
        bool first = true;
        for (const JsonValue& value : list)
        {
            if (!first)
                m_Text += ", ";
            first = false;
            if (!SerializeValue(value, depth))
                return false;
        }
        m_Text += ']';
        return true;
    }

    // For flat maps from strings to text or numbers. Nothing nests and no value can be refused, so
    // there is neither a depth nor a result to check.
    template <class Map, class WriteValue> void SerializeMap(const Map& map, WriteValue&& writeValue)
    {
        m_Text += '{';
        bool first = true;
        for (const auto& [key, value] : map)
        {
            if (!first)
                m_Text += ", ";
            first = false;
            SerializeString(key);
            m_Text += ':';
            writeValue(value);
        }
        m_Text += '}';
    }

    void SerializeString(std::u16string_view text)
    {
        m_Text += '"';
        for (const char16_t c : text)
        {
            // A result of zero means that the character has no one-letter escape and goes on to
            // the range test.
            if (const char16_t letter = JsonEscapeLetter(c))
            {
                m_Text += '\\';
                m_Text += static_cast<char>(letter);
            }
            else if (c >= 32 && c <= 126)
                m_Text += static_cast<char>(c);
            else
            {
                // Units outside 32 to 126 are escaped, so the byte string stays plain ASCII and
                // needs no conversion from UTF-16. A character beyond 16 bits arrives as two units
                // and gives two escapes in a row, the form that ParseString accepts.
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
                m_Text += escape;
            }
        }
        m_Text += '"';
    }

    void SerializeNumber(double value) { m_Text += JsonNumberText::General(value); }

    // Moves the text out, so it must be the last call on a Writer.
    std::string Take() { return std::move(m_Text); }

  private:
    std::string m_Text;
};
} // namespace jsoncodecdetail

JsonValue JsonCodec::Decode(std::optional<std::u16string_view> text)
{
    if (!text)
    {
        // The error index keeps its old value here, but without a text LastErrorSnippet gives an
        // empty string whatever the index is.
        s_LastDecodeText.reset();
        return JsonValue();
    }
    s_LastDecodeText = std::u16string(*text);
    // The parser views the stored copy and not the caller's text, so the position it reports fits
    // the text that the snippet is cut from.
    jsoncodecdetail::Parser parser(*s_LastDecodeText);
    // Reads one value and does not look at what follows it: the text [] x decodes to an empty list
    // without an error.
    JsonValue value = parser.ParseValue(0);
    s_LastErrorIndex = parser.Succeeded() ? -1 : static_cast<int32_t>(parser.Position());
    return parser.Succeeded() ? value : JsonValue();
}

// Gives no text if a date, an enumeration value or a script object, a null key or too deep a
// nesting turns up anywhere in the tree, however much was written before it.
std::optional<std::string> JsonCodec::Encode(const JsonValue& value)
{
    jsoncodecdetail::Writer writer;
    if (!writer.SerializeValue(value, 0))
        return std::nullopt;
    return writer.Take();
}

// The result always holds a text, as SerializeMap cannot fail. An empty map gives {}.
std::optional<std::string> JsonCodec::Encode(const StringMap& map)
{
    jsoncodecdetail::Writer writer;
    writer.SerializeMap(map, [&](const std::u16string& value) { writer.SerializeString(value); });
    return writer.Take();
}

std::optional<std::string> JsonCodec::Encode(const NumberMap& map)
{
    // Each number as its text in quotation marks: 1.5 is written "1.5".
    jsoncodecdetail::Writer writer;
    writer.SerializeMap(map, [&](double value)
                        { writer.SerializeString(scripthost::Utf8ToUtf16(JsonNumberText::General(value))); });
    return writer.Take();
}

std::u16string JsonCodec::LastErrorSnippet()
{
    if (s_LastErrorIndex == -1 || !s_LastDecodeText)
        return std::u16string();
    const int64_t length = static_cast<int64_t>(s_LastDecodeText->size());
    // The window runs from 5 characters before the error to 15 after it, cut at the ends of the
    // text: an error at 10 in a text of 100 gives positions 5 to 25, which are 21 characters. The
    // sums are made in 64 bits so that they cannot overflow.
    const int64_t begin = std::max<int64_t>(int64_t{s_LastErrorIndex} - 5, 0);
    const int64_t last = std::min<int64_t>(int64_t{s_LastErrorIndex} + 15, length - 1);
    // An empty text gives begin 0 and last -1, so there is nothing to cut out.
    if (last < begin)
        return std::u16string();
    return s_LastDecodeText->substr(static_cast<size_t>(begin), static_cast<size_t>(last - begin + 1));
}

std::optional<std::string> JsonCodec::ToJson(const JsonDictionary& table)
{
    jsoncodecdetail::Writer writer;
    // Level 1 is what Encode, starting from depth 0, gives an outermost container, so both ways
    // allow the same nesting. ToJson for a list does likewise.
    if (!writer.SerializeTable(table, 1))
        return std::nullopt;
    return writer.Take();
}

std::optional<std::string> JsonCodec::ToJson(const JsonList& list)
{
    jsoncodecdetail::Writer writer;
    if (!writer.SerializeList(list, 1))
        return std::nullopt;
    return writer.Take();
}

// A failed decode reaches ShareList as a null value. The error index, set by the same call, tells
// that case from a text that really holds null.
std::shared_ptr<JsonList> JsonCodec::ListFromJson(std::optional<std::u16string_view> text)
{
    return Decode(text).ShareList();
}

std::shared_ptr<JsonDictionary> JsonCodec::TableFromJson(std::optional<std::u16string_view> text)
{
    return Decode(text).ShareDictionary();
}

// Puts both statics back to the values they have at program start, so that one test does not see
// the error of another.
void JsonCodec::ResetForTests()
{
    s_LastErrorIndex = -1;
    s_LastDecodeText = std::u16string();
}
