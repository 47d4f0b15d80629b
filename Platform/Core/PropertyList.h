#pragma once
// The bundle's information file ("Info.plist") in its XML form: the top-level dictionary's keys and their
// values. The value kinds read are strings, integers, booleans (<true/>, <false/>), arrays and nested
// dictionaries; real numbers and dates are kept as their text, data blocks as their base-64 text. Entities
// (&lt; &gt; &amp; &quot; &apos; and numeric character references) are decoded in strings and keys.
//
// Reading never fails as a whole: a value that cannot be read ends the dictionary there, and what was read
// before it stays. Nesting deeper than 64 levels is not read.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PropertyListValue
{
    enum class Kind
    {
        kString,
        kInteger,
        kBoolean,
        kArray,
        kDictionary,
    };
    Kind kind = Kind::kString;
    std::string text;     // strings (and the text of reals, dates and data)
    int64_t integer = 0;  // integers
    bool boolean = false; // booleans
    std::vector<PropertyListValue> array;
    std::map<std::string, PropertyListValue> dictionary;
};

class PropertyList
{
  public:
    // The top-level dictionary of the XML text (empty when there is none).
    static PropertyList Parse(const std::string& xml);
    // The file's top-level dictionary; empty when the file cannot be read.
    static PropertyList ReadFile(const std::string& path);

    const PropertyListValue* Find(const std::string& key) const;
    // The value of the kind asked for; none when the key is absent or holds another kind.
    std::optional<std::string> GetString(const std::string& key) const;
    std::optional<int64_t> GetInteger(const std::string& key) const;
    std::optional<bool> GetBoolean(const std::string& key) const;
    // The string elements of an array (elements of other kinds are left out).
    std::optional<std::vector<std::string>> GetStringArray(const std::string& key) const;

    const std::map<std::string, PropertyListValue>& GetEntries() const { return m_Entries; }

  private:
    std::map<std::string, PropertyListValue> m_Entries;
};

// The XML form of a dictionary of plain values, as the content builder writes the bundle's information file.
std::string WritePropertyList(const std::map<std::string, PropertyListValue>& entries);
