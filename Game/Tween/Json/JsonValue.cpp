/*
 * Holds the value model's construction, access, comparison and text conversion. A JsonValue is one
 * variant whose index is its kind; containers sit in it behind shared pointers, so copies of a
 * value see the same dictionary or list. A JsonDictionary keeps its entries in a vector for order
 * and a hash index from key to position for lookup, and the two must change together. The text of
 * a container runs through the strategy writer and then the pretty printer.
 */
#include "Game/Tween/Json/JsonValue.h"

#include "Game/Tween/Json/JsonNumberText.h"
#include "Game/Tween/Json/JsonPrettyPrinter.h"
#include "Game/Tween/Json/StrategyJson.h"
#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/Utf16Text.h"

JsonValue::JsonValue(std::string_view utf8) : m_Storage(scripthost::Utf8ToUtf16(utf8)) {}

// A null pointer leaves the storage at its first alternative, the null value. The code below
// relies on this: equality and ToPlainText dereference a container without testing its pointer.
// The list, map and object constructors keep the same rule.
JsonValue::JsonValue(std::shared_ptr<JsonDictionary> dictionary)
{
    if (dictionary != nullptr)
        m_Storage = std::move(dictionary);
}

JsonValue::JsonValue(std::shared_ptr<JsonList> list)
{
    if (list != nullptr)
        m_Storage = std::move(list);
}

JsonValue::JsonValue(std::shared_ptr<JsonKeyedMap> map)
{
    if (map != nullptr)
        m_Storage = std::move(map);
}

JsonValue::JsonValue(scripthost::ManagedObject* object)
{
    if (object != nullptr)
        m_Storage = JsonObjectRef{object};
}

bool JsonValue::IsNumber() const
{
    const JsonValueKind kind = GetKind();
    // A range test on the enumeration's order: the numeric kinds must stay contiguous from Int8 to
    // Double, with Boolean and Char outside.
    return kind >= JsonValueKind::Int8 && kind <= JsonValueKind::Double;
}

// The pointer is borrowed and lasts only while some value or shared pointer holds the dictionary.
// It is mutable even from a const value, and a change shows in every value that shares the
// dictionary.
JsonDictionary* JsonValue::GetDictionary() const
{
    const auto* shared = std::get_if<std::shared_ptr<JsonDictionary>>(&m_Storage);
    return shared != nullptr ? shared->get() : nullptr;
}

JsonList* JsonValue::GetList() const
{
    const auto* shared = std::get_if<std::shared_ptr<JsonList>>(&m_Storage);
    return shared != nullptr ? shared->get() : nullptr;
}

// Returns a further owner, for a caller that must keep the dictionary after this value is gone or
// reassigned.
std::shared_ptr<JsonDictionary> JsonValue::ShareDictionary() const
{
    const auto* shared = std::get_if<std::shared_ptr<JsonDictionary>>(&m_Storage);
    return shared != nullptr ? *shared : nullptr;
}

std::shared_ptr<JsonList> JsonValue::ShareList() const
{
    const auto* shared = std::get_if<std::shared_ptr<JsonList>>(&m_Storage);
    return shared != nullptr ? *shared : nullptr;
}

scripthost::ManagedObject* JsonValue::GetObject() const
{
    const auto* reference = std::get_if<JsonObjectRef>(&m_Storage);
    return reference != nullptr ? reference->object : nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b)
{
    // Kinds are compared before contents, so an Int32 5 and an Int64 5 are not equal.
    if (a.GetKind() != b.GetKind())
        return false;
    switch (a.GetKind())
    {
    case JsonValueKind::Dictionary:
    {
        const JsonDictionary& left = *a.GetDictionary();
        const JsonDictionary& right = *b.GetDictionary();
        if (&left == &right)
            return true;
        // The walk below advances the second iterator without an end test, so the counts must
        // match first.
        if (left.Count() != right.Count())
            return false;
        auto other = right.begin();
        for (const JsonDictionary::Entry& entry : left)
        {
            // Entries are paired by position, so order matters: a, b and b, a with the same values
            // are unequal.
            if (entry.first != other->first || !(entry.second == other->second))
                return false;
            ++other;
        }
        return true;
    }
    case JsonValueKind::List:
        return *a.GetList() == *b.GetList();
    case JsonValueKind::KeyedMap:
        return *a.Get<std::shared_ptr<JsonKeyedMap>>()->get() == *b.Get<std::shared_ptr<JsonKeyedMap>>()->get();
    default:
        return a.m_Storage == b.m_Storage;
    }
}

std::string JsonValue::ToPlainText() const
{
    return std::visit(
        [](const auto& value) -> std::string
        {
            using T = std::decay_t<decltype(value)>;
            // The order of the branches matters: bool and char16_t are integral types too and must
            // be caught before the integral branch, or true would come out as 1. The 8-bit
            // integers are promoted to int there, so 65 gives the text 65 and not a letter.
            if constexpr (std::is_same_v<T, std::monostate>)
                return "";
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "True" : "False";
            else if constexpr (std::is_same_v<T, char16_t>)
                return scripthost::Utf16ToUtf8(std::u16string_view(&value, 1));
            else if constexpr (std::is_same_v<T, float>)
                return JsonNumberText::Single(value);
            else if constexpr (std::is_same_v<T, double>)
                return JsonNumberText::General(value);
            else if constexpr (std::is_integral_v<T>)
                return std::to_string(value);
            else if constexpr (std::is_same_v<T, std::u16string>)
                return scripthost::Utf16ToUtf8(value);
            else if constexpr (std::is_same_v<T, std::shared_ptr<JsonDictionary>>)
                return value->ToText();
            else if constexpr (std::is_same_v<T, std::shared_ptr<JsonList>>)
                return value->ToText();
            else if constexpr (std::is_same_v<T, std::shared_ptr<JsonKeyedMap>>)
                return "System.Collections.Hashtable";
            else if constexpr (std::is_same_v<T, Tumblecrest::DateTime>)
                return value.ToText();
            else if constexpr (std::is_same_v<T, JsonEnumValue>)
                return std::to_string(value.value);
            else
            {
                // Only JsonObjectRef is left for this branch.
                const scripthost::HostClass* klass = value.object->GetClass();
                return klass != nullptr ? klass->GetFullName() : "System.Object";
            }
        },
        m_Storage);
}

void JsonDictionary::Set(std::u16string key, JsonValue value)
{
    const auto found = m_Index.find(key);
    if (found != m_Index.end())
    {
        // Only the value is replaced: setting a, b and then a again keeps the order a, b.
        m_Entries[found->second].second = std::move(value);
        return;
    }
    // The count before the append is the new entry's position. The key is copied into the index
    // first, because the next line moves it away. Nothing removes entries, so stored positions
    // stay right.
    m_Index.emplace(key, m_Entries.size());
    m_Entries.emplace_back(std::move(key), std::move(value));
}

void JsonDictionary::Set(std::string_view utf8Key, JsonValue value)
{
    Set(scripthost::Utf8ToUtf16(utf8Key), std::move(value));
}

// The pointer goes into the entry vector, so a later Set that adds a key can leave it dangling.
const JsonValue* JsonDictionary::Find(std::u16string_view key) const
{
    const auto found = m_Index.find(std::u16string(key));
    return found != m_Index.end() ? &m_Entries[found->second].second : nullptr;
}

const JsonValue* JsonDictionary::Find(std::string_view utf8Key) const
{
    return Find(scripthost::Utf8ToUtf16(utf8Key));
}

namespace
{
// The pretty-printed JSON of a dictionary or list, or "" when it cannot be written or printed.
std::string PrettyText(JsonValue value)
{
    const std::optional<std::u16string> json = StrategyJson::Serialize(value);
    if (!json.has_value())
        return "";
    const std::optional<std::u16string> pretty = JsonPrettyPrinter::Format(*json);
    return pretty.has_value() ? scripthost::Utf16ToUtf8(*pretty) : "";
}
} // namespace

std::string JsonDictionary::ToText() const
{
    // The writer takes values by shared reference; an alias that owns nothing lets it see this one.
    return PrettyText(
        std::shared_ptr<JsonDictionary>(std::shared_ptr<JsonDictionary>(), const_cast<JsonDictionary*>(this)));
}

std::string JsonList::ToText() const
{
    // The JsonValue constructor tests the pointer and not the ownership, so this alias still
    // counts as a list. It must not outlive the call.
    return PrettyText(std::shared_ptr<JsonList>(std::shared_ptr<JsonList>(), const_cast<JsonList*>(this)));
}
