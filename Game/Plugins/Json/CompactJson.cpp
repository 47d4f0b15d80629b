/*
 * Turns JSON text into a JsonValue tree and a tree back into text. Reading is recursive descent:
 * ReadValue picks a method by the token that NextToken returned, and ReadObject and ReadArray call
 * ReadValue again one level deeper, all moving the same position m_At. A failure that voids the
 * whole decode sets m_Failed and moves m_At to the end of the text, so the loops still running
 * stop and Run gives null. Writing visits the value recursively and appends to m_Out. A Reader or
 * Writer serves a single call.
 */
#include "Game/Plugins/Json/CompactJson.h"

#include "Game/Tween/Json/JsonNumberText.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <variant>

// Named, not anonymous: the names below would meet the other codecs' in a jumbo batch.
namespace compactjson
{
// What NextToken saw. None stands both for the end of the text and for a word other than true,
// false and null, so the callers cannot tell the two apart.
enum class Token : int
{
    None = 0,
    ObjectOpen = 1,
    ObjectClose = 2,
    ArrayOpen = 3,
    ArrayClose = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

// The class library's white-space test: the Unicode space separators, the line and paragraph separators and
// the control characters 9 to 13, 0x85 and 0xA0.
bool IsWhiteSpace(char16_t c)
{
    if (c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0)
        return true;
    // The lowest space still to be tested is 0x1680, so ordinary letters and digits leave here
    // after a few comparisons.
    if (c < 0x1680)
        return false;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Ends a word for ReadWord: the 12 in [12] stops at the bracket. A minus sign or a full stop is no
// break, so 1-2 is one word and reaches the number parser whole.
bool IsWordBreak(char16_t c)
{
    return IsWhiteSpace(c) || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u':' || c == u'"';
}

// The value of a digit in either case, or -1, which ReadString turns into a failed decode.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// One decode over the text: a character stream with one character of look-ahead.
class Reader
{
  public:
    // Keeps a view, not a copy, so the text must outlive the Reader. Decoded names and strings are
    // copies, so the result does not depend on the text.
    explicit Reader(std::u16string_view text) : m_Text(text) {}

    JsonValue Run()
    {
        JsonValue value = ReadValue(NextToken(), 0);
        // The two log flags are set together with m_Failed, so they are reported before that check
        // returns. Each of them also ends the reading, hence a decode logs one line at most.
        if (m_TooDeep)
            ZorvaEngine::Debug::LogWarning(CompactJson::kTooDeepToDecode);
        if (m_ColonInArray)
            ZorvaEngine::Debug::LogWarning(CompactJson::kColonInArray);
        if (m_Failed)
            return JsonValue();
        return value;
    }

  private:
    // The test is >= because m_At can stand one past the end: in the text {true the word is
    // consumed up to the end, and ReadString then steps over one more character.
    bool AtEnd() const { return m_At >= m_Text.size(); }
    char16_t Peek() const { return m_Text[m_At]; }

    std::u16string_view ReadWord()
    {
        const size_t begin = m_At;
        while (!AtEnd() && !IsWordBreak(Peek()))
            ++m_At;
        return m_Text.substr(begin, m_At - begin);
    }

    // Closing brackets, commas and words are consumed here. Opening brackets, colons, quotation
    // marks and the first character of a number stay in place, and the method that handles such a
    // token must step over it, or the reading would stand still.
    Token NextToken()
    {
        while (!AtEnd() && IsWhiteSpace(Peek()))
            ++m_At;
        if (AtEnd())
            return Token::None;
        switch (Peek())
        {
        case u'{':
            return Token::ObjectOpen;
        case u'}':
            ++m_At;
            return Token::ObjectClose;
        case u'[':
            return Token::ArrayOpen;
        case u']':
            ++m_At;
            return Token::ArrayClose;
        case u',':
            ++m_At;
            return Token::Comma;
        case u':':
            return Token::Colon;
        case u'"':
            return Token::String;
        default:
            break;
        }
        if ((Peek() >= u'0' && Peek() <= u'9') || Peek() == u'-')
            return Token::Number;
        // White space and the other word breaks were dealt with above, so the word holds at least
        // one character and the position moves on.
        const std::u16string_view word = ReadWord();
        if (word == u"false")
            return Token::False;
        if (word == u"true")
            return Token::True;
        if (word == u"null")
            return Token::Null;
        return Token::None;
    }

    // Takes a token that NextToken has already returned. A comma, a closing bracket or None in a
    // value's place gives null: in {"a":,"b":1} the comma is used up as the value of a, which
    // becomes null, and b is read as usual.
    JsonValue ReadValue(Token token, int depth)
    {
        switch (token)
        {
        case Token::ObjectOpen:
            // The top value is read at depth 0, so the outermost container has depth 1: 64 nested
            // ones pass and the 65th is refused.
            return ReadObject(depth + 1);
        case Token::ArrayOpen:
            return ReadArray(depth + 1);
        case Token::String:
            return JsonValue(ReadString());
        case Token::Number:
            return ReadNumber();
        case Token::True:
            return JsonValue(true);
        case Token::False:
            return JsonValue(false);
        default:
            return JsonValue();
        }
    }

    // Past the limit nothing more is read: the whole decode gives null.
    bool Refuse(int depth)
    {
        if (depth <= CompactJson::kMaxDepth)
            return false;
        m_TooDeep = true;
        m_Failed = true;
        // With the position at the end, the next token the callers see is None, so they read
        // nothing more on the way out.
        m_At = m_Text.size();
        return true;
    }

    // A missing colon or a None token ends just this object as null, without m_Failed, and an
    // enclosing container reads on from there. So [{"a"},1] gives a list of null and 1: the
    // closing brace was consumed in the search for the colon.
    JsonValue ReadObject(int depth)
    {
        if (Refuse(depth))
            return JsonValue();
        auto map = std::make_shared<JsonDictionary>();
        ++m_At;
        while (!m_Failed)
        {
            switch (NextToken())
            {
            case Token::None:
                return JsonValue();
            case Token::ObjectClose:
                return JsonValue(std::move(map));
            case Token::Comma:
                continue;
            default:
                break;
            }
            std::u16string name = ReadString();
            if (NextToken() != Token::Colon)
                return JsonValue();
            ++m_At;
            JsonValue value = ReadValue(NextToken(), depth);
            // After a failure further down the half-read value is still stored, but the loop test
            // then ends the object and Run drops the whole tree.
            map->Set(std::move(name), std::move(value));
        }
        return JsonValue();
    }

    // A comma merely starts the next round, so [1 2] and [1,,2] both give two elements.
    JsonValue ReadArray(int depth)
    {
        if (Refuse(depth))
            return JsonValue();
        auto list = std::make_shared<JsonList>();
        ++m_At;
        while (!m_Failed)
        {
            const Token token = NextToken();
            switch (token)
            {
            case Token::None:
                return JsonValue();
            case Token::ArrayClose:
                return JsonValue(std::move(list));
            case Token::Comma:
                continue;
            case Token::Colon:
                // Only an object's member takes a colon, and the tokenizer leaves it in place: an array
                // holding one is malformed. The whole decode fails, with a log line: left where it is, the
                // colon would be read by an enclosing object as the quote of a member name, and the text
                // after it could come out as members that were never written.
                m_ColonInArray = true;
                m_Failed = true;
                m_At = m_Text.size();
                return JsonValue();
            default:
                list->push_back(ReadValue(token, depth));
            }
        }
        return JsonValue();
    }

    // Starts at the opening quotation mark and leaves m_At behind the closing one. Unescaped
    // control characters are kept as they are, and a lone backslash at the very end of the text is
    // dropped.
    std::u16string ReadString()
    {
        std::u16string text;
        ++m_At; // the opening quote, whatever it is
        while (!AtEnd())
        {
            const char16_t c = m_Text[m_At++];
            if (c == u'"')
                break;
            if (c != u'\\')
            {
                text += c;
                continue;
            }
            if (AtEnd())
                break;
            const char16_t escaped = m_Text[m_At++];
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
                // Tested before a digit is read, as the loop below indexes the text without a test
                // of its own. The position is at most the size here, so the subtraction cannot
                // wrap.
                if (m_Text.size() - m_At < 4)
                {
                    m_Failed = true;
                    m_At = m_Text.size();
                    return text;
                }
                int unit = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const int digit = HexDigit(m_Text[m_At++]);
                    if (digit < 0)
                    {
                        m_Failed = true;
                        m_At = m_Text.size();
                        return text;
                    }
                    unit = unit * 16 + digit;
                }
                text += static_cast<char16_t>(unit);
                break;
            }
            default:
                break; // an unknown escape drops both characters
            }
        }
        return text;
    }

    // The full stop alone decides the type: 5 becomes a 64-bit integer and 5.0 a double. A word
    // that the parser refuses counts as 0 and does not fail the decode.
    JsonValue ReadNumber()
    {
        const std::u16string_view word = ReadWord();
        if (word.find(u'.') == std::u16string_view::npos)
        {
            int64_t integer = 0;
            if (!JsonNumberText::ParseInt64(word, integer))
                integer = 0;
            return JsonValue(integer);
        }
        double number = 0.0;
        if (!JsonNumberText::ParseDouble(word, number, false))
            number = 0.0;
        return JsonValue(number);
    }

    std::u16string_view m_Text;
    size_t m_At = 0;
    // Voids the whole decode and is never cleared. A container that merely ends early as null
    // leaves it alone.
    bool m_Failed = false;
    bool m_TooDeep = false;
    bool m_ColonInArray = false;
};

// A float's round-trip text: its 7-digit form when that reads back as the same float, else 9 digits.
std::string SingleRoundTrip(float value)
{
    std::string text = JsonNumberText::Single(value);
    // Infinities and NaN have no digits to check, and NaN would fail the comparison even with
    // itself.
    if (!std::isfinite(value))
        return text;
    double back = 0.0;
    if (JsonNumberText::ParseDouble(std::u16string(text.begin(), text.end()), back, false) &&
        static_cast<float>(back) == value)
        return text;
    // Nine significant digits are enough to tell any two floats apart. 16777216 rounded to seven
    // digits is 16777220, which is another float, so it is written with nine digits allowed, as
    // 16777216.
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 9);
    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    text.assign(buffer, result.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

// Widens each char to one UTF-16 unit, which is right for ASCII only. Text that may hold more goes
// through Utf8ToUtf16, as in TextForm.
void AppendAscii(std::u16string& out, const std::string& text)
{
    out.append(text.begin(), text.end());
}

// The value's text without quotation marks or escapes, used for the keys of a keyed map and for
// kinds that have no JSON form of their own. Strings and single characters are UTF-16 already and
// are returned without the detour through UTF-8.
std::u16string TextForm(const JsonValue& value)
{
    if (const std::u16string* text = value.GetString())
        return *text;
    if (const char16_t* c = value.Get<char16_t>())
        return std::u16string(1, *c);
    return scripthost::Utf8ToUtf16(value.ToPlainText());
}

// Unlike the reader, it does not give up the whole result past the nesting limit: the container
// that lies too deep becomes null, and its neighbours are written as usual.
class Writer
{
  public:
    std::u16string Run(const JsonValue& value)
    {
        Write(value, 0);
        if (m_TooDeep)
            ZorvaEngine::Debug::LogWarning(CompactJson::kTooDeepToEncode);
        // Moves the text out and leaves the Writer without it, so Run is meant for one call per
        // object.
        return std::move(m_Out);
    }

  private:
    void WriteString(std::u16string_view text)
    {
        m_Out += u'"';
        for (const char16_t c : text)
        {
            switch (c)
            {
            case u'"':
                m_Out += u"\\\"";
                break;
            case u'\\':
                m_Out += u"\\\\";
                break;
            case u'\b':
                m_Out += u"\\b";
                break;
            case u'\f':
                m_Out += u"\\f";
                break;
            case u'\n':
                m_Out += u"\\n";
                break;
            case u'\r':
                m_Out += u"\\r";
                break;
            case u'\t':
                m_Out += u"\\t";
                break;
            default:
                if (c >= 32 && c <= 126)
                    m_Out += c;
                else
                {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                    AppendAscii(m_Out, escaped);
                }
            }
        }
        m_Out += u'"';
    }

    // A list or a map one level down, or null past the limit.
    bool Enter(int depth)
    {
        // The outermost container has depth 0 here but 1 in the reader, which is why this test is
        // < and the reader's is <=: both let 64 levels through. The limit also ends the walk over
        // a list that contains itself.
        if (depth < CompactJson::kMaxDepth)
            return true;
        m_TooDeep = true;
        m_Out += u"null";
        return false;
    }

    // A map's members, each key written by its text form.
    template <class Map> void WriteMap(const Map* map, int depth)
    {
        if (map == nullptr)
        {
            m_Out += u"null";
            return;
        }
        if (!Enter(depth))
            return;
        m_Out += u'{';
        bool first = true;
        for (const auto& [key, member] : *map)
        {
            if (!first)
                m_Out += u',';
            first = false;
            // Dictionary names are strings already. Keys of a keyed map can be of different kinds,
            // and two that share a text form are written as two members of the same name.
            if constexpr (std::is_same_v<Map, JsonDictionary>)
                WriteString(key);
            else
                WriteString(TextForm(key));
            m_Out += u':';
            Write(member, depth + 1);
        }
        m_Out += u'}';
    }

    void Write(const JsonValue& value, int depth)
    {
        // The order of the tests matters: bool and char16_t are integral types as well, so they
        // must be met before is_integral_v, or true would be written as 1 and a character as its
        // code. Kinds that no branch names end up as their text form in quotation marks.
        std::visit(
            [&](const auto& stored)
            {
                using T = std::decay_t<decltype(stored)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    m_Out += u"null";
                else if constexpr (std::is_same_v<T, std::u16string>)
                    WriteString(stored);
                else if constexpr (std::is_same_v<T, bool>)
                    m_Out += stored ? u"true" : u"false";
                else if constexpr (std::is_same_v<T, std::shared_ptr<JsonList>>)
                {
                    if (stored == nullptr)
                        m_Out += u"null";
                    else if (Enter(depth))
                    {
                        m_Out += u'[';
                        bool first = true;
                        for (const JsonValue& element : *stored)
                        {
                            if (!first)
                                m_Out += u',';
                            first = false;
                            Write(element, depth + 1);
                        }
                        m_Out += u']';
                    }
                }
                else if constexpr (std::is_same_v<T, std::shared_ptr<JsonDictionary>> ||
                                   std::is_same_v<T, std::shared_ptr<JsonKeyedMap>>)
                    WriteMap(stored.get(), depth);
                else if constexpr (std::is_same_v<T, char16_t>)
                    WriteString(std::u16string_view(&stored, 1));
                else if constexpr (std::is_same_v<T, float>)
                    AppendAscii(m_Out, SingleRoundTrip(stored));
                else if constexpr (std::is_same_v<T, double>)
                    AppendAscii(m_Out, JsonNumberText::RoundTrip(stored));
                else if constexpr (std::is_integral_v<T>)
                    AppendAscii(m_Out, std::to_string(stored));
                else
                    WriteString(TextForm(value));
            },
            value.GetStorage());
    }

    std::u16string m_Out;
    bool m_TooDeep = false;
};
} // namespace compactjson

JsonValue CompactJson::Decode(std::u16string_view text)
{
    return compactjson::Reader(text).Run();
}

std::u16string CompactJson::Encode(const JsonValue& value)
{
    return compactjson::Writer().Run(value);
}

JsonValue DecodeJsonText(const std::u16string* text)
{
    if (text == nullptr)
        return JsonValue();
    return CompactJson::Decode(*text);
}

std::u16string EncodeJsonText(const JsonValue& value)
{
    return CompactJson::Encode(value);
}
