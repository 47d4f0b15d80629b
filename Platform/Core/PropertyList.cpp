/*
 * Turns the XML text of a property list into a tree of values, answers typed look-ups in its top
 * dictionary, and writes such a tree back as XML. Reading is one forward pass by recursive
 * descent: a single cursor moves over the text, and a helper that succeeds leaves it just past
 * what it accepted. A failure inside a value passes up through all the containers open at that
 * point, so only the top-level entries finished before it are kept. The look-ups compare the
 * stored kind and never convert one kind to another.
 */
#include "Platform/Core/PropertyList.h"

#include "Platform/Core/Utf8Append.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Depth counts from 0 at the top dictionary, so a value at depth 64 is still read and one at 65 is
// refused. This bounds the recursion of ReadValue, and with it the stack, on deeply nested input.
constexpr int kMaxPropertyListDepth = 64;

// Made for one ReadTopDictionary call, as the cursor is not reset between calls. It holds a
// reference to the text, so the string must outlive the reader.
class PropertyListReader
{
  public:
    explicit PropertyListReader(const std::string& xml) : m_Text(xml) {}

    // Moves to the first <dict> that is not inside another element than <plist>, and reads it.
    bool ReadTopDictionary(std::map<std::string, PropertyListValue>& out)
    {
        while (SkipMarkup())
        {
            std::string name;
            bool empty = false;
            const size_t tagStart = m_At;
            if (!ReadOpenTag(name, empty))
                return false;
            // An opened <plist> is stepped into and the next tag examined; an empty <plist/> falls
            // through to the test below and is refused.
            if (name == "plist" && !empty)
                continue;
            if (name != "dict")
                return false;
            // ReadValue expects the cursor in front of a tag, so the tag just examined is given
            // back to it.
            m_At = tagStart;
            PropertyListValue value;
            // The result is not looked at, which is what keeps a partial dictionary: with keys a,
            // b and c, where b holds an unknown element, out receives a alone and the call still
            // answers true.
            ReadValue(value, 0);
            out = std::move(value.dictionary);
            return true;
        }
        return false;
    }

  private:
    bool AtEnd() const { return m_At >= m_Text.size(); }

    void SkipSpace()
    {
        while (!AtEnd() &&
               (m_Text[m_At] == ' ' || m_Text[m_At] == '\t' || m_Text[m_At] == '\r' || m_Text[m_At] == '\n'))
            ++m_At;
    }

    // Skips white space, the XML declaration, the document type and comments; true when a tag follows.
    bool SkipMarkup()
    {
        // Several pieces of markup may follow one another, so each round removes one. After true,
        // m_At lies inside the text and on a '<', which the compare calls of the callers build on.
        for (;;)
        {
            SkipSpace();
            if (AtEnd() || m_Text[m_At] != '<')
                return false;
            // Comments are tested before the general "<!" case because a comment may contain '>',
            // which would end it too early there.
            if (m_Text.compare(m_At, 4, "<!--") == 0)
            {
                // The search starts behind the four opening characters, so their dashes cannot
                // serve as part of the end mark: "<!-->" does not count as a finished comment.
                const size_t end = m_Text.find("-->", m_At + 4);
                if (end == std::string::npos)
                    return false;
                m_At = end + 3;
            }
            else if (m_Text.compare(m_At, 2, "<?") == 0 || m_Text.compare(m_At, 2, "<!") == 0)
            {
                const size_t end = m_Text.find('>', m_At + 2);
                if (end == std::string::npos)
                    return false;
                m_At = end + 1;
            }
            else
                return true;
        }
    }

    // "<name attributes>" or "<name/>"; the cursor moves past it.
    bool ReadOpenTag(std::string& name, bool& empty)
    {
        if (AtEnd() || m_Text[m_At] != '<' || m_At + 1 >= m_Text.size() || m_Text[m_At + 1] == '/')
            return false;
        const size_t end = m_Text.find('>', m_At + 1);
        if (end == std::string::npos)
            return false;
        // In <plist version="1.0"> the name stops at the blank and gives "plist"; in <true/> it
        // stops at the slash, and the slash before '>' marks the element as empty. Attributes are
        // passed over unread.
        size_t nameEnd = m_At + 1;
        while (nameEnd < end && m_Text[nameEnd] != ' ' && m_Text[nameEnd] != '/' && m_Text[nameEnd] != '\t' &&
               m_Text[nameEnd] != '\r' && m_Text[nameEnd] != '\n')
            ++nameEnd;
        name = m_Text.substr(m_At + 1, nameEnd - m_At - 1);
        empty = m_Text[end - 1] == '/';
        m_At = end + 1;
        return !name.empty();
    }

    // Skips markup, then "</name>".
    bool ReadCloseTag(const std::string& name)
    {
        if (!SkipMarkup())
            return false;
        // The '>' is searched for separately, so white space before it is accepted, as in "</dict
        // >".
        const std::string tag = "</" + name;
        if (m_Text.compare(m_At, tag.size(), tag) != 0)
            return false;
        const size_t end = m_Text.find('>', m_At + tag.size());
        if (end == std::string::npos)
            return false;
        m_At = end + 1;
        return true;
    }

    // The character data up to "</name>", entities decoded; the cursor moves past the closing tag.
    bool ReadText(const std::string& name, std::string& out)
    {
        // White space at the cursor is not skipped, as it belongs to the value. The first matching
        // closing tag ends the text; any tag in between stays in raw and makes DecodeEntities
        // refuse it.
        const std::string tag = "</" + name + ">";
        const size_t end = m_Text.find(tag, m_At);
        if (end == std::string::npos)
            return false;
        const std::string raw = m_Text.substr(m_At, end - m_At);
        m_At = end + tag.size();
        return DecodeEntities(raw, out);
    }

    // Copies raw to out with each entity replaced by its character. On false, out may hold the
    // part decoded so far. Example: for "a&#x41;b" the '&' is at 1 and the ';' at 6, the digits
    // "41" in base 16 give 'A', i becomes 6, and the loop goes on with 'b', giving "aAb".
    static bool DecodeEntities(const std::string& raw, std::string& out)
    {
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i)
        {
            if (raw[i] == '<')
                return false; // markup inside a text value
            if (raw[i] != '&')
            {
                out += raw[i];
                continue;
            }
            const size_t end = raw.find(';', i + 1);
            // At most 11 characters may stand between '&' and ';'. The highest code point, written
            // "#x10FFFF", needs 8.
            if (end == std::string::npos || end - i > 12)
                return false;
            const std::string entity = raw.substr(i + 1, end - i - 1);
            if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "amp")
                out += '&';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.size() > 1 && entity[0] == '#')
            {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                const std::string digits = entity.substr(hex ? 2 : 1);
                if (digits.empty())
                    return false;
                char* stop = nullptr;
                const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
                // AppendUtf8CodePoint does no checks of its own, so zero, surrogates and values
                // past the last code point must stop here. A number too large for strtoul comes
                // back as its maximum and is refused by the same range test.
                if (*stop != '\0' || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    return false;
                AppendUtf8CodePoint(out, static_cast<uint32_t>(code));
            }
            else
                return false;
            i = end;
        }
        return true;
    }

    // Trims white space at both ends, then requires the whole rest to be one decimal number: " 42
    // " gives 42, while "4 2", "42x" and blank text fail.
    static bool ParseInteger(const std::string& text, int64_t& out)
    {
        size_t begin = text.find_first_not_of(" \t\r\n");
        size_t end = text.find_last_not_of(" \t\r\n");
        if (begin == std::string::npos)
            return false;
        const std::string digits = text.substr(begin, end - begin + 1);
        // strtoll reports a value out of range only through errno and never clears it, so an old
        // error would otherwise look like a failure.
        errno = 0;
        char* stop = nullptr;
        const long long value = std::strtoll(digits.c_str(), &stop, 10);
        if (errno != 0 || stop == digits.c_str() || *stop != '\0')
            return false;
        out = value;
        return true;
    }

    // One value element at the cursor (after markup); false when none can be read.
    bool ReadValue(PropertyListValue& out, int depth)
    {
        // The kind is set before the content is read, so after false out may be half filled.
        // Nested calls drop such a value; only ReadTopDictionary uses what is there.
        if (depth > kMaxPropertyListDepth || !SkipMarkup())
            return false;
        std::string name;
        bool empty = false;
        if (!ReadOpenTag(name, empty))
            return false;
        if (name == "true" || name == "false")
        {
            out.kind = PropertyListValue::Kind::kBoolean;
            out.boolean = name == "true";
            // Both <true/> and <true></true> are accepted.
            return empty || ReadCloseTag(name);
        }
        // All four share the string kind, and their text is neither trimmed nor checked for its
        // format.
        if (name == "string" || name == "real" || name == "date" || name == "data")
        {
            out.kind = PropertyListValue::Kind::kString;
            if (empty)
                return true;
            return ReadText(name, out.text);
        }
        if (name == "integer")
        {
            out.kind = PropertyListValue::Kind::kInteger;
            std::string text;
            // An empty <integer/> has no number and fails, unlike <string/>, which is an empty
            // string.
            return !empty && ReadText(name, text) && ParseInteger(text, out.integer);
        }
        if (name == "array")
        {
            out.kind = PropertyListValue::Kind::kArray;
            if (empty)
                return true;
            for (;;)
            {
                if (!SkipMarkup())
                    return false;
                if (m_Text.compare(m_At, 2, "</") == 0)
                    return ReadCloseTag("array");
                // An element joins the array only once it is complete. If one fails, the whole
                // array fails and its earlier elements are lost with it.
                PropertyListValue element;
                if (!ReadValue(element, depth + 1))
                    return false;
                out.array.push_back(std::move(element));
            }
        }
        if (name == "dict")
        {
            out.kind = PropertyListValue::Kind::kDictionary;
            if (empty)
                return true;
            for (;;)
            {
                if (!SkipMarkup())
                    return false;
                if (m_Text.compare(m_At, 2, "</") == 0)
                    return ReadCloseTag("dict");
                std::string keyTag;
                bool keyEmpty = false;
                std::string key;
                // Entries must come as a <key> followed by one value. An empty <key/> is accepted
                // and stands for the empty key.
                if (!ReadOpenTag(keyTag, keyEmpty) || keyTag != "key" || (!keyEmpty && !ReadText("key", key)))
                    return false;
                PropertyListValue value;
                if (!ReadValue(value, depth + 1))
                    return false;
                // When a key occurs twice, the later value replaces the earlier one.
                out.dictionary[key] = std::move(value);
            }
        }
        // An unknown element is not skipped but fails, which ends the reading of all containers
        // around it.
        return false;
    }

    const std::string& m_Text;
    size_t m_At = 0;
};

// Works character by character, so the '&' of an entity just written is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Quotes stay as they are, because the text is placed only between tags,
// not in attributes.
std::string EscapeText(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends one value to out, a line per tag, and calls itself with one more tab for the content of
// containers.
void WriteValue(const PropertyListValue& value, const std::string& indent, std::string& out)
{
    switch (value.kind)
    {
    case PropertyListValue::Kind::kString:
        // Reals, dates and data that were read earlier come out as <string> too, since their kind
        // does not tell them apart.
        out += indent + "<string>" + EscapeText(value.text) + "</string>\n";
        break;
    case PropertyListValue::Kind::kInteger:
        out += indent + "<integer>" + std::to_string(value.integer) + "</integer>\n";
        break;
    case PropertyListValue::Kind::kBoolean:
        out += indent + (value.boolean ? "<true/>\n" : "<false/>\n");
        break;
    case PropertyListValue::Kind::kArray:
        out += indent + "<array>\n";
        for (const PropertyListValue& element : value.array)
            WriteValue(element, indent + "\t", out);
        out += indent + "</array>\n";
        break;
    case PropertyListValue::Kind::kDictionary:
        out += indent + "<dict>\n";
        // The map is sorted by key, so equal dictionaries give identical text whatever order they
        // were filled in.
        for (const auto& [key, element] : value.dictionary)
        {
            out += indent + "\t<key>" + EscapeText(key) + "</key>\n";
            WriteValue(element, indent + "\t", out);
        }
        out += indent + "</dict>\n";
        break;
    }
}
} // namespace

PropertyList PropertyList::Parse(const std::string& xml)
{
    PropertyList list;
    PropertyListReader reader(xml);
    // The answer is not needed: without a top dictionary the entries simply stay empty.
    reader.ReadTopDictionary(list.m_Entries);
    return list;
}

PropertyList PropertyList::ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return PropertyList();
    std::stringstream text;
    // For an empty file this copies nothing, and Parse then gets an empty text and returns an
    // empty list.
    text << file.rdbuf();
    return Parse(text.str());
}

// The pointer leads into this list's own map, so it is valid only while the list exists and is not
// assigned to.
const PropertyListValue* PropertyList::Find(const std::string& key) const
{
    const auto found = m_Entries.find(key);
    return found != m_Entries.end() ? &found->second : nullptr;
}

// An empty string that is present gives a value, so callers can tell it from an absent key.
std::optional<std::string> PropertyList::GetString(const std::string& key) const
{
    const PropertyListValue* value = Find(key);
    if (value == nullptr || value->kind != PropertyListValue::Kind::kString)
        return std::nullopt;
    return value->text;
}

std::optional<int64_t> PropertyList::GetInteger(const std::string& key) const
{
    const PropertyListValue* value = Find(key);
    if (value == nullptr || value->kind != PropertyListValue::Kind::kInteger)
        return std::nullopt;
    return value->integer;
}

std::optional<bool> PropertyList::GetBoolean(const std::string& key) const
{
    const PropertyListValue* value = Find(key);
    if (value == nullptr || value->kind != PropertyListValue::Kind::kBoolean)
        return std::nullopt;
    return value->boolean;
}

// An array without any strings gives an empty vector, not none. As other elements are left out,
// positions in the result can differ from those in the array.
std::optional<std::vector<std::string>> PropertyList::GetStringArray(const std::string& key) const
{
    const PropertyListValue* value = Find(key);
    if (value == nullptr || value->kind != PropertyListValue::Kind::kArray)
        return std::nullopt;
    std::vector<std::string> strings;
    for (const PropertyListValue& element : value->array)
        if (element.kind == PropertyListValue::Kind::kString)
            strings.push_back(element.text);
    return strings;
}

std::string WritePropertyList(const std::map<std::string, PropertyListValue>& entries)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    // The entries are copied into a dictionary value so that WriteValue can write the top level
    // like any nested one.
    PropertyListValue top;
    top.kind = PropertyListValue::Kind::kDictionary;
    top.dictionary = entries;
    WriteValue(top, "", out);
    out += "</plist>\n";
    return out;
}
