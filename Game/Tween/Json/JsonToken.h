#pragma once
// The token codes and the tokenizer both JSON readers share. The readers differ only in their whitespace:
// the compact reader skips the four JSON whitespace characters, the strategy reader also backspace and form
// feed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class JsonToken : uint8_t
{
    None = 0, // end of input or no valid token
    ObjectStart = 1,
    ObjectEnd = 2,
    ArrayStart = 3,
    ArrayEnd = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

enum class JsonWhitespace : uint8_t
{
    Json,     // space, tab, line feed, carriage return
    Extended, // the same and backspace, form feed
};

// Nesting deeper than this fails a read (and a write): a payload of nested brackets must not run the
// readers' recursion off the stack.
inline constexpr int kJsonMaxDepth = 512;

bool IsJsonWhitespace(char16_t c, JsonWhitespace whitespace);
void SkipJsonWhitespace(std::u16string_view json, size_t& index, JsonWhitespace whitespace);
// Skips whitespace and takes the next token, advancing past it; at the end, or on a character that starts
// no token, None with the index on that character.
JsonToken NextJsonToken(std::u16string_view json, size_t& index, JsonWhitespace whitespace);
// The next token without moving the index.
JsonToken PeekJsonToken(std::u16string_view json, size_t index, JsonWhitespace whitespace);
// The end of the number run that starts at index (the characters 0-9, '+', '-', '.', 'e', 'E').
size_t EndOfJsonNumberRun(std::u16string_view json, size_t index);

// The character the letter after a backslash stands for in both readers: the double quote, the backslash and
// '/' themselves, b f n r t the five controls; 0 for every other letter.
char16_t JsonEscapedCharacter(char16_t letter);
// The letter after a backslash by which both writers escape a character (the double quote, the backslash and
// the five controls), or 0 for a character they do not escape by name.
char16_t JsonEscapeLetter(char16_t c);

// The value of the four units of a \u escape as a hexadecimal number, white space around the digits allowed
// (as the base library parses hexadecimal text); -1 when they are none.
int ParseJsonHexUnits(std::u16string_view units);

enum class JsonStringEnd : uint8_t
{
    Closed,       // the closing quote was reached
    Unterminated, // the input ended first (also inside an escape)
    Refused,      // the reader's \u rule refused the escape
};
enum class JsonUnicodeEscape : uint8_t
{
    Taken,
    Refused,
};

// The characters of a string from the index (just after its opening quote) to its closing quote, appended to
// text, the index left past the quote. Both readers share everything but the \u escape: with at least four
// units after the "u", unicodeEscape(index, text) appends what they give and moves the index past them, or
// refuses them.
template <class UnicodeEscape>
JsonStringEnd ReadJsonStringBody(std::u16string_view json, size_t& index, std::u16string& text,
                                 UnicodeEscape&& unicodeEscape)
{
    while (index < json.size())
    {
        const char16_t c = json[index++];
        if (c == u'"')
            return JsonStringEnd::Closed;
        if (c != u'\\')
        {
            text += c;
            continue;
        }
        if (index == json.size())
            break;
        const char16_t escaped = json[index++];
        if (escaped != u'u')
        {
            // Any other escaped letter gives nothing.
            if (const char16_t character = JsonEscapedCharacter(escaped))
                text += character;
            continue;
        }
        if (json.size() - index < 4)
            break;
        if (unicodeEscape(index, text) == JsonUnicodeEscape::Refused)
            return JsonStringEnd::Refused;
    }
    return JsonStringEnd::Unterminated;
}

// ASCII text (number forms, literals) appended to a UTF-16 builder.
inline void AppendJsonAscii(std::u16string& builder, std::string_view text)
{
    builder.append(text.begin(), text.end());
}
