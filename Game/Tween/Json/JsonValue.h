#pragma once
// The plugin kit's JSON value model: what the readers produce and the writers take.
//
// A JSON object is a JsonDictionary (string keys, enumerated in insertion order), an array a JsonList, and
// the scalars are a string (the host's UTF-16 code units, so indexes and surrogates are exact), a signed
// 64-bit integer (numbers without fraction or exponent), a double, a boolean and null. Objects and arrays are
// shared by reference, as the script side shares them.
//
// The writers take more than the readers give: the other numeric widths and characters (each written by
// its own rule), date-times, enumeration values, dictionaries with keys that are not strings
// (JsonKeyedMap), and any registered script object, whose members the strategy codec writes through its
// member maps.

#include "Platform/ScriptHost/UtcDateTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace scripthost
{
class ManagedObject;
class HostClass;
} // namespace scripthost

class JsonDictionary;
class JsonList;
class JsonKeyedMap;

// The kinds of value, in the order of JsonValue's alternatives.
enum class JsonValueKind : uint8_t
{
    Null,
    Boolean,
    Char,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    String,
    Dictionary,
    List,
    KeyedMap,
    DateTime,
    Enum,
    Object,
};

// An enumeration value: its class and its numeric value (widened to 64 bits).
struct JsonEnumValue
{
    const scripthost::HostClass* enumClass = nullptr;
    int64_t value = 0;
    friend bool operator==(const JsonEnumValue&, const JsonEnumValue&) = default;
};

// A script object written through its members. Equal when it is the same object.
struct JsonObjectRef
{
    scripthost::ManagedObject* object = nullptr;
    friend bool operator==(const JsonObjectRef&, const JsonObjectRef&) = default;
};

class JsonValue
{
  public:
    using Storage = std::variant<std::monostate, bool, char16_t, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t,
                                 int64_t, uint64_t, float, double, std::u16string, std::shared_ptr<JsonDictionary>,
                                 std::shared_ptr<JsonList>, std::shared_ptr<JsonKeyedMap>, Tumblecrest::DateTime,
                                 JsonEnumValue, JsonObjectRef>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    // Exactly the arithmetic types: bool stays bool, char16_t a character, and each integer width its own kind
    // (long long and long of the same width are one kind).
    template <class T>
    requires std::is_arithmetic_v<T> JsonValue(T value) : m_Storage(Normalize(value)) {}
    JsonValue(std::u16string text) : m_Storage(std::move(text)) {}
    JsonValue(const char16_t* text) : m_Storage(std::u16string(text)) {}
    // UTF-8 text (ill-formed bytes become U+FFFD).
    JsonValue(std::string_view utf8);
    JsonValue(const char* utf8) : JsonValue(std::string_view(utf8)) {}
    JsonValue(const std::string& utf8) : JsonValue(std::string_view(utf8)) {}
    JsonValue(std::shared_ptr<JsonDictionary> dictionary);
    JsonValue(std::shared_ptr<JsonList> list);
    JsonValue(std::shared_ptr<JsonKeyedMap> map);
    JsonValue(Tumblecrest::DateTime time) : m_Storage(time) {}
    JsonValue(JsonEnumValue value) : m_Storage(value) {}
    // A script object; null gives the null value.
    JsonValue(scripthost::ManagedObject* object);

    JsonValueKind GetKind() const { return static_cast<JsonValueKind>(m_Storage.index()); }
    bool IsNull() const { return GetKind() == JsonValueKind::Null; }
    bool IsNumber() const;
    const Storage& GetStorage() const { return m_Storage; }

    // The alternative of that type, or null.
    template <class T> const T* Get() const { return std::get_if<T>(&m_Storage); }
    template <class T> T* Get() { return std::get_if<T>(&m_Storage); }
    const std::u16string* GetString() const { return Get<std::u16string>(); }
    JsonDictionary* GetDictionary() const;
    JsonList* GetList() const;
    std::shared_ptr<JsonDictionary> ShareDictionary() const;
    std::shared_ptr<JsonList> ShareList() const;
    scripthost::ManagedObject* GetObject() const;

    // Deep equality: dictionaries and lists compare entry by entry, script objects by identity.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

    // The value's plain text, as the host's string conversion gives it ("True", "5", "2.5", a class's full
    // name for objects, "" for null); never encodes. Used where a value is logged after it failed to encode.
    std::string ToPlainText() const;

  private:
    template <class T> static auto Normalize(T value)
    {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char16_t> || std::is_same_v<T, float> ||
                      std::is_same_v<T, double>)
            return value;
        else if constexpr (std::is_same_v<T, long double>)
            return static_cast<double>(value);
        else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char8_t>)
            return static_cast<char16_t>(static_cast<unsigned char>(value));
        else if constexpr (std::is_same_v<T, char32_t> || std::is_same_v<T, wchar_t>)
            return static_cast<char16_t>(value);
        else if constexpr (std::is_signed_v<T>)
        {
            if constexpr (sizeof(T) == 1)
                return static_cast<int8_t>(value);
            else if constexpr (sizeof(T) == 2)
                return static_cast<int16_t>(value);
            else if constexpr (sizeof(T) == 4)
                return static_cast<int32_t>(value);
            else
                return static_cast<int64_t>(value);
        }
        else
        {
            if constexpr (sizeof(T) == 1)
                return static_cast<uint8_t>(value);
            else if constexpr (sizeof(T) == 2)
                return static_cast<uint16_t>(value);
            else if constexpr (sizeof(T) == 4)
                return static_cast<uint32_t>(value);
            else
                return static_cast<uint64_t>(value);
        }
    }

    Storage m_Storage;
};

// A JSON object: string keys in insertion order. Setting a key that is present replaces its value in place
// (the entry keeps its position).
class JsonDictionary
{
  public:
    using Entry = std::pair<std::u16string, JsonValue>;

    void Set(std::u16string key, JsonValue value);
    void Set(std::string_view utf8Key, JsonValue value);
    const JsonValue* Find(std::u16string_view key) const;
    const JsonValue* Find(std::string_view utf8Key) const;
    bool Contains(std::u16string_view key) const { return Find(key) != nullptr; }
    size_t Count() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return m_Entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_Entries.end(); }

    // The pretty-printed JSON of the dictionary, or "" when it cannot be written.
    std::string ToText() const;

  private:
    std::vector<Entry> m_Entries;
    std::unordered_map<std::u16string, size_t> m_Index;
};

// A JSON array.
class JsonList : public std::vector<JsonValue>
{
  public:
    using std::vector<JsonValue>::vector;
    // The pretty-printed JSON of the list, or "" when it cannot be written.
    std::string ToText() const;
};

// A dictionary whose keys are values of any kind (written by the value writer, not as names).
class JsonKeyedMap : public std::vector<std::pair<JsonValue, JsonValue>>
{
  public:
    using std::vector<std::pair<JsonValue, JsonValue>>::vector;
};
