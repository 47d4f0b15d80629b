/*
 * Turns UTF-16 JSON text into token codes, beside small helpers for numbers, escapes and
 * hexadecimal units. Nothing is stored here: the caller owns the text and the index, which
 * NextJsonToken moves as it consumes. For a string or a number it consumes the first character
 * only, so PlainReader peeks at the kind and then scans the body itself.
 */
#include "Game/Tween/Json/JsonToken.h"

bool IsJsonWhitespace(char16_t c, JsonWhitespace whitespace)
{
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
        return true;
    return whitespace == JsonWhitespace::Extended && (c == u'\b' || c == u'\f');
}

void SkipJsonWhitespace(std::u16string_view json, size_t& index, JsonWhitespace whitespace)
{
    while (index < json.size() && IsJsonWhitespace(json[index], whitespace))
        ++index;
}

JsonToken NextJsonToken(std::u16string_view json, size_t& index, JsonWhitespace whitespace)
{
    SkipJsonWhitespace(json, index, whitespace);
    if (index == json.size())
        return JsonToken::None;
    const char16_t c = json[index];
    ++index;
    switch (c)
    {
    case u'{':
        return JsonToken::ObjectStart;
    case u'}':
        return JsonToken::ObjectEnd;
    case u'[':
        return JsonToken::ArrayStart;
    case u']':
        return JsonToken::ArrayEnd;
    case u',':
        return JsonToken::Comma;
    case u'"':
        return JsonToken::String;
    case u':':
        return JsonToken::Colon;
    case u'-':
    case u'0':
    case u'1':
    case u'2':
    case u'3':
    case u'4':
    case u'5':
    case u'6':
    case u'7':
    case u'8':
    case u'9':
        return JsonToken::Number;
    default:
        break;
    }
    // The step past c is undone so that the literals are compared from their first letter.
    --index;
    const std::u16string_view rest = json.substr(index);
    // The literals are matched as prefixes: nullx gives Null and leaves the index on the x, on
    // which the next call gives None.
    if (rest.size() >= 5 && rest.substr(0, 5) == u"false")
    {
        index += 5;
        return JsonToken::False;
    }
    if (rest.size() >= 4 && rest.substr(0, 4) == u"true")
    {
        index += 4;
        return JsonToken::True;
    }
    if (rest.size() >= 4 && rest.substr(0, 4) == u"null")
    {
        index += 4;
        return JsonToken::Null;
    }
    return JsonToken::None;
}

JsonToken PeekJsonToken(std::u16string_view json, size_t index, JsonWhitespace whitespace)
{
    return NextJsonToken(json, index, whitespace);
}

size_t EndOfJsonNumberRun(std::u16string_view json, size_t index)
{
    while (index < json.size())
    {
        const char16_t c = json[index];
        // Only membership in the set counts, not the order. In -1.5e+3, the run ends at the comma;
        // 1-2 is one run, its form left to the caller to judge.
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E'))
            break;
        ++index;
    }
    return index;
}

char16_t JsonEscapedCharacter(char16_t letter)
{
    switch (letter)
    {
    case u'"':
    case u'\\':
    case u'/':
        return letter;
    case u'b':
        return u'\b';
    case u'f':
        return u'\f';
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    default:
        return 0;
    }
}

char16_t JsonEscapeLetter(char16_t c)
{
    switch (c)
    {
    case u'"':
    case u'\\':
        return c;
    case u'\b':
        return u'b';
    case u'\f':
        return u'f';
    case u'\n':
        return u'n';
    case u'\r':
        return u'r';
    case u'\t':
        return u't';
    default:
        return 0;
    }
}

// The hexadecimal value of four units, with white space allowed around the digits; -1 when they are none.
int ParseJsonHexUnits(std::u16string_view units)
{
    size_t begin = 0;
    size_t end = units.size();
    const auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (begin < end && isSpace(units[begin]))
        ++begin;
    // Blanks go at the ends only: 41 with a space on each side gives 4 * 16 + 1 = 65, while a
    // space between digits gives -1 below.
    while (end > begin && isSpace(units[end - 1]))
        --end;
    if (begin == end)
        return -1;
    int code = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const char16_t c = units[i];
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return -1;
        // Four digits reach at most 0xFFFF, so a value never meets the -1. For 00e9 the steps give
        // 0, 0, 14 and 14 * 16 + 9 = 233.
        code = code * 16 + digit;
    }
    return code;
}
