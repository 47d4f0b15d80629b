#include "Game/Plugins/Json/JsonCodec.h"

#include "Game/Tween/Json/JsonNumberText.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <utility>

int32_t JsonCodec::s_LastErrorIndex = -1;
std::optional<std::u16string> JsonCodec::s_LastDecodeText = std::u16string();

namespace jsoncodecdetail
{
using Token = JsonCodec::Token;

bool IsWhitespace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsNumberCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// What the hexadecimal number parser of the four characters after \u skips around them.
bool IsHexPadding(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

bool Matches(std::u16string_view text, size_t position, std::u16string_view keyword)
{
    return text.size() - position >= keyword.size() && text.substr(position, keyword.size()) == keyword;
}

// The four characters of a \u escape as a code unit; false when they are no hexadecimal number (padding
// aside) or name a surrogate, which stands for no character alone.
bool ParseEscapeCode(std::u16string_view digits, char16_t& code)
{
    size_t begin = 0;
    size_t end = digits.size();
    while (begin < end && IsHexPadding(digits[begin]))
        ++begin;
    while (end > begin && IsHexPadding(digits[end - 1]))
        --end;
    if (begin == end)
        return false;
    uint32_t value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const char16_t c = digits[i];
        uint32_t digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        value = value * 16 + digit;
    }
    if (value >= 0xD800 && value <= 0xDFFF)
        return false;
    code = static_cast<char16_t>(value);
    return true;
}

// One decode: the text, the reading position and the success flag that any failure clears for good.
class Parser
{
  public:
    explicit Parser(std::u16string_view text) : m_Text(text) {}

    JsonValue ParseValue(int depth)
    {
        switch (JsonCodec::PeekToken(m_Text, m_Position))
        {
        case Token::String:
        {
            std::optional<std::u16string> text = ParseString();
            if (!text)
                return Fail();
            return JsonValue(std::move(*text));
        }
        case Token::Number:
            return ParseNumber();
        case Token::ObjectOpen:
            return ParseObject(depth + 1);
        case Token::ArrayOpen:
            return ParseArray(depth + 1);
        case Token::True:
            JsonCodec::NextToken(m_Text, m_Position);
            return JsonValue(true);
        case Token::False:
            JsonCodec::NextToken(m_Text, m_Position);
            return JsonValue(false);
        case Token::Null:
            JsonCodec::NextToken(m_Text, m_Position);
            return JsonValue();
        default:
            return Fail();
        }
    }

    bool Succeeded() const { return m_Success; }
    size_t Position() const { return m_Position; }

  private:
    JsonValue Fail()
    {
        m_Success = false;
        return JsonValue();
    }

    JsonValue ParseObject(int depth)
    {
        if (depth > JsonCodec::kMaxDepth)
            return Fail();
        auto table = std::make_shared<JsonDictionary>();
        JsonCodec::NextToken(m_Text, m_Position);
        for (;;)
        {
            switch (JsonCodec::PeekToken(m_Text, m_Position))
            {
            case Token::None:
                return Fail();
            case Token::Comma:
                JsonCodec::NextToken(m_Text, m_Position);
                break;
            case Token::ObjectClose:
                JsonCodec::NextToken(m_Text, m_Position);
                return JsonValue(std::move(table));
            default:
            {
                std::optional<std::u16string> name = ParseString();
                if (!name)
                    return Fail();
                if (JsonCodec::NextToken(m_Text, m_Position) != Token::Colon)
                    return Fail();
                JsonValue value = ParseValue(depth);
                if (!m_Success)
                    return JsonValue();
                table->Set(std::move(*name), std::move(value));
                break;
            }
            }
        }
    }

    JsonValue ParseArray(int depth)
    {
        if (depth > JsonCodec::kMaxDepth)
            return Fail();
        auto list = std::make_shared<JsonList>();
        JsonCodec::NextToken(m_Text, m_Position);
        for (;;)
        {
            switch (JsonCodec::PeekToken(m_Text, m_Position))
            {
            case Token::None:
                return Fail();
            case Token::Comma:
                JsonCodec::NextToken(m_Text, m_Position);
                break;
            case Token::ArrayClose:
                JsonCodec::NextToken(m_Text, m_Position);
                return JsonValue(std::move(list));
            default:
            {
                JsonValue value = ParseValue(depth);
                if (!m_Success)
                    return JsonValue();
                list->push_back(std::move(value));
                break;
            }
            }
        }
    }

    // The opening character is taken as the quotation mark unlooked-at: a member name without one loses its
    // first character (and usually runs on to the end of the text).
    std::optional<std::u16string> ParseString()
    {
        SkipWhitespace();
        ++m_Position;
        std::u16string text;
        for (;;)
        {
            if (m_Position >= m_Text.size())
                return std::nullopt;
            const char16_t c = m_Text[m_Position++];
            if (c == u'"')
                return text;
            if (c != u'\\')
            {
                text += c;
                continue;
            }
            if (m_Position == m_Text.size())
                return std::nullopt;
            const char16_t escaped = m_Text[m_Position++];
            switch (escaped)
            {
            case u'"':
            case u'\\':
            case u'/':
                text += escaped;
                break;
            case u'b':
                text += u'\b';
                break;
            case u'f':
                text += u'\f';
                break;
            case u'n':
                text += u'\n';
                break;
            case u'r':
                text += u'\r';
                break;
            case u't':
                text += u'\t';
                break;
            case u'u':
            {
                char16_t code = 0;
                if (m_Text.size() - m_Position < 4 || !ParseEscapeCode(m_Text.substr(m_Position, 4), code))
                    return std::nullopt;
                text += code;
                m_Position += 4;
                break;
            }
            default:
                break;
            }
        }
    }

    JsonValue ParseNumber()
    {
        SkipWhitespace();
        size_t end = m_Position;
        while (end < m_Text.size() && IsNumberCharacter(m_Text[end]))
            ++end;
        double value = 0.0;
        // A run such as 1-2, 1e or -- is no number, and one beyond a double's range does not fit: both fail
        // the decode at the run's start.
        if (!JsonNumberText::ParseDouble(m_Text.substr(m_Position, end - m_Position), value, false))
            return Fail();
        m_Position = end;
        return JsonValue(value);
    }

    void SkipWhitespace()
    {
        while (m_Position < m_Text.size() && IsWhitespace(m_Text[m_Position]))
            ++m_Position;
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

    bool SerializeValue(const JsonValue& value, int depth)
    {
        return std::visit(
            [&](const auto& held) -> bool
            {
                using T = std::decay_t<decltype(held)>;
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

    bool SerializeTable(const JsonDictionary& table, int depth)
    {
        if (depth > JsonCodec::kMaxDepth)
            return false;
        m_Text += '{';
        bool first = true;
        for (const auto& [key, value] : table)
        {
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
            if (key.IsNull())
                return false;
            if (!first)
                m_Text += ", ";
            first = false;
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
            switch (c)
            {
            case u'"':
                m_Text += "\\\"";
                break;
            case u'\\':
                m_Text += "\\\\";
                break;
            case u'\b':
                m_Text += "\\b";
                break;
            case u'\f':
                m_Text += "\\f";
                break;
            case u'\n':
                m_Text += "\\n";
                break;
            case u'\r':
                m_Text += "\\r";
                break;
            case u'\t':
                m_Text += "\\t";
                break;
            default:
                if (c >= 32 && c <= 126)
                    m_Text += static_cast<char>(c);
                else
                {
                    char escape[8];
                    std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
                    m_Text += escape;
                }
                break;
            }
        }
        m_Text += '"';
    }

    void SerializeNumber(double value) { m_Text += JsonNumberText::General(value); }

    std::string Take() { return std::move(m_Text); }

  private:
    std::string m_Text;
};
} // namespace jsoncodecdetail

JsonCodec::Token JsonCodec::NextToken(std::u16string_view text, size_t& position)
{
    while (position < text.size() && jsoncodecdetail::IsWhitespace(text[position]))
        ++position;
    if (position >= text.size())
        return Token::None;
    switch (text[position])
    {
    case u'{':
        ++position;
        return Token::ObjectOpen;
    case u'}':
        ++position;
        return Token::ObjectClose;
    case u'[':
        ++position;
        return Token::ArrayOpen;
    case u']':
        ++position;
        return Token::ArrayClose;
    case u',':
        ++position;
        return Token::Comma;
    case u':':
        ++position;
        return Token::Colon;
    case u'"':
        ++position;
        return Token::String;
    default:
        break;
    }
    if (text[position] == u'-' || (text[position] >= u'0' && text[position] <= u'9'))
    {
        ++position;
        return Token::Number;
    }
    // Keywords are matched as they stand, without looking at what follows (truex is true, then an x).
    if (jsoncodecdetail::Matches(text, position, u"false"))
    {
        position += 5;
        return Token::False;
    }
    if (jsoncodecdetail::Matches(text, position, u"true"))
    {
        position += 4;
        return Token::True;
    }
    if (jsoncodecdetail::Matches(text, position, u"null"))
    {
        position += 4;
        return Token::Null;
    }
    return Token::None;
}

JsonValue JsonCodec::Decode(std::optional<std::u16string_view> text)
{
    if (!text)
    {
        s_LastDecodeText.reset();
        return JsonValue();
    }
    s_LastDecodeText = std::u16string(*text);
    jsoncodecdetail::Parser parser(*s_LastDecodeText);
    JsonValue value = parser.ParseValue(0);
    s_LastErrorIndex = parser.Succeeded() ? -1 : static_cast<int32_t>(parser.Position());
    return parser.Succeeded() ? value : JsonValue();
}

std::optional<std::string> JsonCodec::Encode(const JsonValue& value)
{
    jsoncodecdetail::Writer writer;
    if (!writer.SerializeValue(value, 0))
        return std::nullopt;
    return writer.Take();
}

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
    const int64_t begin = std::max<int64_t>(int64_t{s_LastErrorIndex} - 5, 0);
    const int64_t last = std::min<int64_t>(int64_t{s_LastErrorIndex} + 15, length - 1);
    if (last < begin)
        return std::u16string();
    return s_LastDecodeText->substr(static_cast<size_t>(begin), static_cast<size_t>(last - begin + 1));
}

std::optional<std::string> JsonCodec::ToJson(const JsonDictionary& table)
{
    jsoncodecdetail::Writer writer;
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

std::shared_ptr<JsonList> JsonCodec::ListFromJson(std::optional<std::u16string_view> text)
{
    return Decode(text).ShareList();
}

std::shared_ptr<JsonDictionary> JsonCodec::TableFromJson(std::optional<std::u16string_view> text)
{
    return Decode(text).ShareDictionary();
}

void JsonCodec::ResetForTests()
{
    s_LastErrorIndex = -1;
    s_LastDecodeText = std::u16string();
}
