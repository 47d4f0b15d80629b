/*
 * Reads and writes the compact form of JSON and fills script objects from it. Reading is one
 * recursive pass in which PlainReader's methods share an index and a failure flag; writing walks
 * the value tree and appends to one builder. Mapping takes a decoded value, steps into one member
 * if a key is given, then creates an instance and sets its members through the strategy codec's
 * typed reading. Errors end differently: a failed read gives null, a failed write is logged and
 * the text so far is kept, and a member that cannot be set is logged and skipped.
 */
#include "Game/Tween/Json/PlainJson.h"

#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/Json/JsonMembers.h"
#include "Game/Tween/Json/JsonNumberText.h"
#include "Game/Tween/Json/JsonToken.h"
#include "Game/Tween/Json/KitLog.h"
#include "Game/Tween/Json/StrategyJson.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace
{
using scripthost::HostClass;
using scripthost::HostType;
using scripthost::ManagedObject;

// Every token call of PlainReader must use this one set, since peeking and consuming have to skip
// the same characters to land on the same token.
constexpr JsonWhitespace kPlainWhitespace = JsonWhitespace::Json;

// A single-use reader: the index only moves forward and the failure flag is never cleared. The
// text is a view, so the caller must keep it alive during the read.
class PlainReader
{
  public:
    explicit PlainReader(std::u16string_view json) : m_Json(json) {}

    // Set when the whole read must give null: a malformed number, or nesting beyond the limit.
    bool Failed() const { return m_Failed; }

    // Peeks at the next token and hands over to the method for its kind, which consumes from the
    // token's first character. A token that starts no value, such as a closing bracket, gives null
    // and is left unconsumed for the caller. The depth counts the containers already open around
    // this value.
    JsonValue ReadValue(int depth)
    {
        if (m_Failed)
            return {};
        switch (PeekJsonToken(m_Json, m_Index, kPlainWhitespace))
        {
        case JsonToken::String:
        {
            std::optional<std::u16string> text = ReadString();
            return text.has_value() ? JsonValue(std::move(*text)) : JsonValue();
        }
        case JsonToken::Number:
            return ReadNumber();
        case JsonToken::ObjectStart:
            return ReadObject(depth + 1);
        case JsonToken::ArrayStart:
            return ReadArray(depth + 1);
        case JsonToken::True:
            NextJsonToken(m_Json, m_Index, kPlainWhitespace);
            return true;
        case JsonToken::False:
            NextJsonToken(m_Json, m_Index, kPlainWhitespace);
            return false;
        case JsonToken::Null:
            NextJsonToken(m_Json, m_Index, kPlainWhitespace);
            return {};
        default:
            return {};
        }
    }

  private:
    JsonValue ReadObject(int depth)
    {
        // The outermost container arrives with depth 1, so 512 nested levels are read and the
        // 513th fails the whole read.
        if (depth > kJsonMaxDepth)
        {
            m_Failed = true;
            return {};
        }
        auto dictionary = std::make_shared<JsonDictionary>();
        NextJsonToken(m_Json, m_Index, kPlainWhitespace);
        while (!m_Failed)
        {
            const JsonToken token = PeekJsonToken(m_Json, m_Index, kPlainWhitespace);
            // The flag stays clear here, but the index has not moved, so each enclosing container
            // meets the same None and gives null in turn.
            if (token == JsonToken::None)
                return {};
            // Commas are skipped wherever a member could start, not demanded between members, so
            // leading, doubled and trailing ones change nothing.
            if (token == JsonToken::Comma)
            {
                NextJsonToken(m_Json, m_Index, kPlainWhitespace);
                continue;
            }
            if (token == JsonToken::ObjectEnd)
            {
                NextJsonToken(m_Json, m_Index, kPlainWhitespace);
                return dictionary;
            }
            std::optional<std::u16string> name = ReadString();
            if (!name.has_value())
                return {};
            // By now the name is consumed, and this call also consumes the token it tests;
            // anything but a colon gives up the object.
            if (NextJsonToken(m_Json, m_Index, kPlainWhitespace) != JsonToken::Colon)
                return {};
            // With nothing between the colon and the closing brace, ReadValue gives null without
            // consuming the brace: {"a":} becomes an object whose a is null. For a repeated name
            // Set keeps the last value, so {"a":1,"a":2} gives 2.
            JsonValue value = ReadValue(depth);
            dictionary->Set(std::move(*name), std::move(value));
        }
        return {};
    }

    JsonValue ReadArray(int depth)
    {
        if (depth > kJsonMaxDepth)
        {
            m_Failed = true;
            return {};
        }
        auto list = std::make_shared<JsonList>();
        NextJsonToken(m_Json, m_Index, kPlainWhitespace);
        while (!m_Failed)
        {
            const JsonToken token = PeekJsonToken(m_Json, m_Index, kPlainWhitespace);
            switch (token)
            {
            // None of these can begin or follow an item, so the array is given up as null.
            case JsonToken::None:
            case JsonToken::ObjectEnd:
            case JsonToken::Colon:
                return {};
            case JsonToken::Comma:
                // As in objects, commas are only skipped: [1,,2] and [1 2] both give two items.
                NextJsonToken(m_Json, m_Index, kPlainWhitespace);
                continue;
            case JsonToken::ArrayEnd:
                NextJsonToken(m_Json, m_Index, kPlainWhitespace);
                return list;
            default:
                // Only tokens that start a value get here, and ReadValue consumes at least one
                // character for each of them, so the loop moves on.
                list->push_back(ReadValue(depth));
                break;
            }
        }
        return {};
    }

    // Serves both values and member names. The index must be on the opening quote or on white
    // space before it, which is why callers peek at the token instead of taking it.
    std::optional<std::u16string> ReadString()
    {
        std::u16string text;
        SkipJsonWhitespace(m_Json, m_Index, kPlainWhitespace);
        ++m_Index; // the opening quote, unchecked
        const JsonStringEnd end = ReadJsonStringBody(m_Json, m_Index, text,
                                                     [this](size_t& index, std::u16string& out)
                                                     {
                                                         // Four units that are no hexadecimal number stand for
                                                         // themselves.
                                                         const std::u16string_view units = m_Json.substr(index, 4);
                                                         const int code = ParseJsonHexUnits(units);
                                                         if (code >= 0)
                                                             out += static_cast<char16_t>(code);
                                                         else
                                                             out += units;
                                                         // ReadJsonStringBody leaves it to this callback to
                                                         // pass the units. It has already checked that four
                                                         // are there, so the step stays within the text.
                                                         index += 4;
                                                         return JsonUnicodeEscape::Taken;
                                                     });
        // Text that ends before the closing quote is dropped, not returned in part.
        if (end == JsonStringEnd::Closed)
            return text;
        return std::nullopt;
    }

    // Takes the whole run first and judges it afterwards. A run without a point is tried as a
    // 64-bit integer; one that ParseInt64 refuses falls through to the double, as does each run
    // with a point. So 5 is kept as an Int64, while 5.0 goes straight to ParseDouble and becomes a
    // Double.
    JsonValue ReadNumber()
    {
        SkipJsonWhitespace(m_Json, m_Index, kPlainWhitespace);
        const size_t end = EndOfJsonNumberRun(m_Json, m_Index);
        const std::u16string_view run = m_Json.substr(m_Index, end - m_Index);
        m_Index = end;
        if (run.find(u'.') == std::u16string_view::npos)
        {
            int64_t integer = 0;
            if (JsonNumberText::ParseInt64(run, integer))
                return integer;
        }
        double value = 0.0;
        if (JsonNumberText::ParseDouble(run, value, false))
            return value;
        // Unlike a returned null, which a container would store as an item, the flag stops the
        // loops of all enclosing containers.
        m_Failed = true;
        return {};
    }

    std::u16string_view m_Json;
    size_t m_Index = 0;
    bool m_Failed = false;
};

// Appends to one builder throughout the recursion. Nested values go back through WriteValue, so
// each has its own depth check and error handling.
class PlainWriter
{
  public:
    std::u16string builder;

    // Failures are contained at the nearest enclosing call: a bad item in a list is logged here,
    // and WriteList carries on with the items after it.
    void WriteValue(const JsonValue& value, int depth)
    {
        // The text already written for a failing value stays; the value is named by its plain text, since
        // encoding it again would fail again.
        std::string error;
        try
        {
            // The root has depth 0, so a value inside 512 containers is still written and one
            // inside 513 is not.
            if (depth > kJsonMaxDepth)
                error = "nesting too deep";
            else
                WriteValueUnchecked(value, depth);
        }
        catch (const scripthost::ScriptExceptionThrow& thrown)
        {
            // Both the exception object and its message can be null, and each is tested before
            // use.
            error = thrown.exception != nullptr && thrown.exception->m_Message != nullptr
                        ? scripthost::Utf16ToUtf8(thrown.exception->m_Message->text)
                        : "an exception";
        }
        catch (const std::exception& thrown)
        {
            error = thrown.what();
        }
        if (!error.empty())
            KitLog::LogObject(JsonValue("JSON: a value could not be written: " + value.ToPlainText() + ": " + error));
    }

  private:
    void WriteList(const JsonList& list, int depth)
    {
        builder += u'[';
        bool first = true;
        for (const JsonValue& item : list)
        {
            if (!first)
                builder += PlainJsonWriter::MemberSeparator;
            first = false;
            WriteValue(item, depth + 1);
        }
        builder += u']';
    }

    void WriteValueUnchecked(const JsonValue& value, int depth)
    {
        switch (value.GetKind())
        {
        case JsonValueKind::Null:
            AppendJsonAscii(builder, "null");
            return;
        case JsonValueKind::String:
            PlainJsonWriter::WriteString(*value.GetString(), builder);
            return;
        case JsonValueKind::List:
            WriteList(*value.GetList(), depth);
            return;
        case JsonValueKind::Dictionary:
        {
            builder += u'{';
            bool first = true;
            for (const JsonDictionary::Entry& entry : *value.GetDictionary())
            {
                if (!first)
                    builder += PlainJsonWriter::MemberSeparator;
                first = false;
                PlainJsonWriter::WriteString(entry.first, builder);
                builder += u':';
                WriteValue(entry.second, depth + 1);
            }
            builder += u'}';
            return;
        }
        case JsonValueKind::KeyedMap:
        {
            builder += u'{';
            bool first = true;
            for (const auto& [key, item] : **value.Get<std::shared_ptr<JsonKeyedMap>>())
            {
                if (!first)
                    builder += PlainJsonWriter::MemberSeparator;
                first = false;
                // A JSON name must be a string, so the key's plain text is quoted: the integer 5
                // becomes "5" and the boolean true becomes "True". Keys that differ only in kind,
                // such as 5 and the text 5, give the same name twice.
                PlainJsonWriter::WriteString(scripthost::Utf8ToUtf16(key.ToPlainText()), builder);
                builder += u':';
                WriteValue(item, depth + 1);
            }
            builder += u'}';
            return;
        }
        case JsonValueKind::Boolean:
            AppendJsonAscii(builder, *value.Get<bool>() ? "true" : "false");
            return;
        case JsonValueKind::Char:
            builder += *value.Get<char16_t>();
            return;
        case JsonValueKind::Single:
        {
            const float number = *value.Get<float>();
            // JSON has no notation for infinities and NaN, so they are written as null. The double
            // below follows the same rule.
            AppendJsonAscii(builder, std::isfinite(number) ? JsonNumberText::Single(number) : "null");
            return;
        }
        case JsonValueKind::Double:
        {
            const double number = *value.Get<double>();
            AppendJsonAscii(builder, std::isfinite(number) ? JsonNumberText::General(number) : "null");
            return;
        }
        case JsonValueKind::DateTime:
        {
            const Tumblecrest::DateTime time = *value.Get<Tumblecrest::DateTime>();
            // Seconds since the Unix epoch, negative before it. The ticks are subtracted as
            // integers and only the difference becomes a double, which keeps more of the fraction.
            // A time one and a half seconds after the epoch gives 1.5.
            const double seconds = static_cast<double>(time.ticks - Tumblecrest::DateTime::kUnixEpochTicks) /
                                   static_cast<double>(Tumblecrest::DateTime::kTicksPerSecond);
            const std::string text = JsonNumberText::General(seconds);
            // The number goes out as a quoted string, not as a JSON number.
            PlainJsonWriter::WriteString(std::u16string(text.begin(), text.end()), builder);
            return;
        }
        case JsonValueKind::Enum:
            AppendJsonAscii(builder, std::to_string(value.Get<JsonEnumValue>()->value));
            return;
        case JsonValueKind::Object:
            WriteObject(value.GetObject(), depth);
            return;
        default:
            // The integer widths.
            AppendJsonAscii(builder, value.ToPlainText());
            return;
        }
    }

    // Strings and arrays are script objects as well, so they are singled out before the member
    // walk. Any other object becomes a JSON object with its instance fields first and then its
    // properties, non-public ones included. The object is never null, because JsonValue's pointer
    // constructor turns null into the null value.
    void WriteObject(ManagedObject* object, int depth)
    {
        if (auto* string = dynamic_cast<scripthost::ManagedString*>(object))
        {
            PlainJsonWriter::WriteString(string->text, builder);
            return;
        }
        if (dynamic_cast<scripthost::ManagedArray*>(object) != nullptr)
        {
            // The depth is passed on unchanged: the array takes the place of the object value and
            // adds no level of its own.
            WriteList(*JsonMembers::ArrayToList(object), depth);
            return;
        }
        const HostClass* klass = object->GetClass();
        const unsigned instance = JsonMembers::kInstance | JsonMembers::kPublic | JsonMembers::kNonPublic;
        std::vector<JsonMembers::Member> members = JsonMembers::FieldsOf(klass, instance);
        // The hidden storage of a property is the property's business, not a member of its own.
        std::erase_if(members, [](const JsonMembers::Member& member)
                      { return !member.isPublic && member.name.find("k__BackingField") != std::string::npos; });
        for (JsonMembers::Member& property : JsonMembers::PropertiesOf(klass, instance))
            members.push_back(std::move(property));
        builder += u'{';
        bool first = true;
        for (const JsonMembers::Member& member : members)
        {
            if (!first)
                builder += PlainJsonWriter::MemberSeparator;
            first = false;
            PlainJsonWriter::WriteString(scripthost::Utf8ToUtf16(member.name), builder);
            builder += u':';
            // Members are read one at a time as they are written. An object that refers back to
            // itself is not detected as such; the depth limit is what ends the recursion.
            WriteValue(JsonMembers::Read(object, member), depth + 1);
        }
        builder += u'}';
    }
};

// The class name carries only the number of type parameters, so the element type plays no part in
// the test.
bool IsListTarget(const HostType& target)
{
    return target.klass != nullptr && target.klass->name == "List`1" &&
           target.klass->nameSpace == "System.Collections.Generic";
}

// The compact mapper's setter map: instance fields, then writable instance properties, of types of the base
// library only.
std::vector<JsonMembers::Member> SetterMapOf(const HostClass* klass)
{
    const unsigned instance = JsonMembers::kInstance | JsonMembers::kPublic | JsonMembers::kNonPublic;
    std::vector<JsonMembers::Member> members = JsonMembers::FieldsOf(klass, instance);
    for (JsonMembers::Member& property : JsonMembers::PropertiesOf(klass, instance))
        if (property.CanWrite())
            members.push_back(std::move(property));
    // Properties that cannot be written are gone already, so the CanWrite test matters for the
    // fields here. The type name must begin with System and contain a point: System.String passes,
    // while a game's own class is left out and its member keeps what the constructor gave it.
    std::erase_if(members,
                  [](const JsonMembers::Member& member)
                  {
                      const std::string typeName = JsonMembers::TypeNameOf(member.type);
                      return !member.CanWrite() || typeName.rfind("System", 0) != 0 ||
                             typeName.find('.') == std::string::npos;
                  });
    return members;
}
} // namespace

// Reads the first value and does not look at what follows it, so the text 1 x gives 1. After a
// failure the partly built value is dropped. Null is thus the answer both for the literal null and
// for text that cannot be read.
JsonValue PlainJsonReader::Read(std::u16string_view json)
{
    PlainReader reader(json);
    JsonValue value = reader.ReadValue(0);
    return reader.Failed() ? JsonValue() : value;
}

JsonValue PlainJsonReader::Read(const std::u16string* json)
{
    return json != nullptr ? Read(std::u16string_view(*json)) : JsonValue();
}

std::u16string PlainJsonWriter::Write(const JsonValue& value)
{
    PlainWriter writer;
    writer.WriteValue(value, 0);
    // The builder is a member of a local, which a return statement does not move by itself;
    // without the move the text would be copied.
    return std::move(writer.builder);
}

void PlainJsonWriter::WriteString(std::u16string_view text, std::u16string& builder)
{
    builder += u'"';
    for (const char16_t c : text)
    {
        if (const char16_t letter = JsonEscapeLetter(c))
        {
            builder += u'\\';
            builder += letter;
            continue;
        }
        if (c >= 32 && c <= 126)
            builder += c;
        else
        {
            // The longest result is a backslash, the u, four digits and the terminator, 7 bytes in
            // all, since a char16_t never needs more than four digits.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            AppendJsonAscii(builder, escaped);
        }
    }
    builder += u'"';
}

// Text that decodes to null ends here, before the key is looked at, so no missing member is logged
// for it.
JsonValue PlainJsonMapper::Decode(std::u16string_view json, const HostType& target, const char* key)
{
    const JsonValue decoded = JsonFacade::Decode(json);
    if (decoded.IsNull())
        return {};
    return Convert(decoded, target, key);
}

// Works in up to three steps: a key picks one member, a list target hands the list on, and any
// other target is built as an instance from an object. A null result can mean a missing member, a
// value of the wrong shape or a class that cannot be created.
JsonValue PlainJsonMapper::Convert(const JsonValue& value, const HostType& target, const char* key)
{
    if (key != nullptr)
    {
        const JsonDictionary* dictionary = value.GetDictionary();
        if (dictionary == nullptr)
        {
            KitLog::LogObject(
                JsonValue("JSON: the member " + std::string(key) + " needs an object, not " + value.ToPlainText()));
            return {};
        }
        const JsonValue* member = dictionary->Find(std::string_view(key));
        if (member == nullptr)
        {
            KitLog::LogObject(JsonValue("JSON: the object has no member " + std::string(key)));
            return {};
        }
        // The key is used up by this step: passing null makes the second call convert the member
        // itself, so the recursion is one level deep.
        return Convert(*member, target, nullptr);
    }
    if (IsListTarget(target))
    {
        // The host's generic list keeps no element type of its own, so the items stay values.
        const JsonList* list = value.GetList();
        if (list == nullptr)
        {
            KitLog::LogObject(JsonValue("JSON: a list was expected, not " + value.ToPlainText()));
            return {};
        }
        // The returned value shares the list with the input, so a later change to one shows in the
        // other.
        return value;
    }
    const JsonDictionary* dictionary = value.GetDictionary();
    // A scalar or a list cannot fill an instance. This case gives null without a log line, unlike
    // the failures around it.
    if (dictionary == nullptr || target.klass == nullptr)
        return {};
    ManagedObject* instance = CacheResolver::CreateInstanceOf(target.klass);
    if (instance == nullptr)
    {
        KitLog::LogObject(JsonValue("JSON: " + JsonMembers::TypeNameOf(target) + " has no parameterless constructor"));
        return {};
    }
    // The class decides what is looked up, so JSON names without a matching member are ignored,
    // and members absent from the JSON keep the state they had after construction. Names must
    // match exactly, including case.
    for (const JsonMembers::Member& member : SetterMapOf(target.klass))
    {
        const JsonValue* entry = dictionary->Find(std::string_view(member.name));
        if (entry == nullptr)
            continue;
        // The general conversion is the strategy's typed reading of the value for the member's type.
        std::string error;
        const JsonValue converted = StrategyJson::DefaultMapper().ReadTypedValue(*entry, member.type);
        // A member that cannot be set costs only itself: the reason is logged, the loop goes on
        // and the instance is still returned.
        if (!JsonMembers::Write(instance, member, converted, error))
            KitLog::LogObject(JsonValue("JSON: member " + member.name + " not set: " + error));
    }
    return instance;
}
