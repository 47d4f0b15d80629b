/*
 * Lays out JSON text for reading in one pass, without parsing it: a stack of open brackets gives
 * the indent depth, and two quote flags keep string contents as they are. For {"a":1} the output
 * is a line break, the brace, a line break, the indented pair, then a line break and the closing
 * brace.
 */
#include "Game/Tween/Json/JsonPrettyPrinter.h"

#include <vector>

std::optional<std::u16string> JsonPrettyPrinter::Format(std::u16string_view json)
{
    std::u16string out;
    out.reserve(json.size() * 2);
    std::vector<JsonContext> contexts;
    bool inDoubleQuotes = false;
    bool inSingleQuotes = false;
    bool afterColon = false;
    char16_t previous = 0;
    const auto indent = [&](size_t depth) { out.append(depth, kIndent); };
    // Outside every bracket this is false, so the top level is laid out like an object.
    const auto innermostIsArray = [&] { return !contexts.empty() && contexts.back() == JsonContext::Array; };
    for (const char16_t c : json)
    {
        const bool inString = inDoubleQuotes || inSingleQuotes;
        switch (c)
        {
        case u'{':
            if (!inString)
            {
                // An object that follows a bracket or comma in an array can stay on the current
                // line; elsewhere it opens a new one.
                if (afterColon || !innermostIsArray())
                {
                    out += u'\n';
                    indent(contexts.size());
                }
                out += u'{';
                contexts.push_back(JsonContext::Object);
                out += u'\n';
                indent(contexts.size());
            }
            else
                out += c;
            break;
        case u'}':
            if (!inString)
            {
                // A closing bracket with nothing open ends the whole attempt, and the text
                // gathered so far is dropped.
                if (contexts.empty())
                    return std::nullopt;
                out += u'\n';
                // Popped before indenting, so the closing brace lines up with the depth its
                // opening brace had.
                contexts.pop_back();
                indent(contexts.size());
                out += u'}';
            }
            else
                out += c;
            break;
        case u'[':
            out += c;
            if (!inString)
                contexts.push_back(JsonContext::Array);
            break;
        case u']':
            out += c;
            if (!inString)
            {
                if (contexts.empty())
                    return std::nullopt;
                contexts.pop_back();
            }
            break;
        case u',':
            out += c;
            if (!inString)
            {
                out += kSeparator;
                if (!innermostIsArray())
                {
                    indent(contexts.size());
                    out += u'\n';
                    indent(contexts.size());
                    afterColon = false;
                }
            }
            break;
        case u':':
            out += c;
            if (!inString)
            {
                out += kSeparator;
                afterColon = true;
            }
            break;
        case u'"':
            // Inside a string of the other quote kind this is plain text, as is a quote right
            // after a backslash.
            if (!inSingleQuotes && previous != u'\\')
                inDoubleQuotes = !inDoubleQuotes;
            out += c;
            break;
        case u'\'':
            if (!inDoubleQuotes && previous != u'\\')
                inSingleQuotes = !inSingleQuotes;
            out += c;
            break;
        case u' ':
            // Spaces between tokens are dropped, since the layout adds its own.
            if (inString)
                out += c;
            break;
        default:
            out += c;
            break;
        }
        previous = c;
    }
    return out;
}
