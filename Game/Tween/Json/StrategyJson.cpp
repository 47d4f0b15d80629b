/*
 * Reads JSON text into JsonValue trees, writes such trees back as text, and turns read values into
 * typed script objects. Reading takes one forward pass, with one index and one string builder
 * shared by the recursive methods. Writing recurses through WriteValue, which asks the active
 * mapper for a simpler replacement whenever it meets a value with no JSON form, then writes that
 * replacement. Typed reading first builds the plain tree, then ReadTypedValue walks it beside the
 * target type. CacheResolver keeps each class's member accessors and instance factory, so a class
 * is normally inspected once.
 */
#include "Game/Tween/Json/StrategyJson.h"

#include "Game/Tween/Json/JsonNumberText.h"
#include "Game/Tween/Json/JsonToken.h"
#include "Game/Tween/Json/KitLog.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
using scripthost::HostClass;
using scripthost::HostType;
using scripthost::ManagedObject;
using Tumblecrest::DateTime;

// Peeking, consuming and skipping must all use the same setting. ReadString and ReadNumber skip
// whitespace again after a peek that did not consume it, and they count on landing on the
// character the peek had seen.
constexpr JsonWhitespace kStrategyWhitespace = JsonWhitespace::Extended;
// Both builders start this large: most payloads fit without growing.
constexpr size_t kBuilderCapacity = 2000;

// ---- Reading -------------------------------------------------------------------------------------------

class StrategyReader
{
  public:
    // The reader holds only a view, so the text must outlive it. The values it returns own their
    // strings and do not depend on the text afterwards.
    explicit StrategyReader(std::u16string_view json) : m_Json(json) { m_Builder.reserve(kBuilderCapacity); }

    // Chooses the reader from a peeked token without consuming it, so each branch has to consume
    // its own token. Clearing success is final: no method here sets it again, and the callers
    // unwind as soon as they see it. The value returned with a cleared flag has no meaning.
    JsonValue ReadValue(bool& success, int depth)
    {
        switch (PeekJsonToken(m_Json, m_Index, kStrategyWhitespace))
        {
        case JsonToken::String:
        {
            std::optional<std::u16string> text = ReadString(success);
            return text.has_value() ? JsonValue(std::move(*text)) : JsonValue();
        }
        case JsonToken::Number:
            return ReadNumber(success);
        case JsonToken::ObjectStart:
            // Only containers add to the depth. The outermost object or array is at depth 1, so
            // exactly kJsonMaxDepth nested containers are accepted and the next one fails the
            // read.
            return ReadObject(success, depth + 1);
        case JsonToken::ArrayStart:
            return ReadArray(success, depth + 1);
        case JsonToken::True:
            NextJsonToken(m_Json, m_Index, kStrategyWhitespace);
            return true;
        case JsonToken::False:
            NextJsonToken(m_Json, m_Index, kStrategyWhitespace);
            return false;
        case JsonToken::Null:
            NextJsonToken(m_Json, m_Index, kStrategyWhitespace);
            return {};
        default:
            success = false;
            return {};
        }
    }

  private:
    // Expects the opening brace to be the next token. Commas are skipped wherever a member could
    // start, so they are optional and may repeat: {"a":1 "b":2} and {"a":1,,"b":2,} both read as
    // two members. The closing brace and the colon after each name are required.
    JsonValue ReadObject(bool& success, int depth)
    {
        // Bounds the recursion through ReadValue, so deeply nested text ends as a failed read
        // before it can exhaust the stack.
        if (depth > kJsonMaxDepth)
        {
            success = false;
            return {};
        }
        auto dictionary = std::make_shared<JsonDictionary>();
        NextJsonToken(m_Json, m_Index, kStrategyWhitespace); // {
        while (true)
        {
            const JsonToken token = PeekJsonToken(m_Json, m_Index, kStrategyWhitespace);
            if (token == JsonToken::None)
            {
                success = false;
                return {};
            }
            if (token == JsonToken::Comma)
            {
                NextJsonToken(m_Json, m_Index, kStrategyWhitespace);
                continue;
            }
            if (token == JsonToken::ObjectEnd)
            {
                NextJsonToken(m_Json, m_Index, kStrategyWhitespace);
                return dictionary;
            }
            // The name has to be a string of its own, because reading the member's value may run
            // ReadString again and that clears the shared builder.
            std::optional<std::u16string> name = ReadString(success);
            if (!success || !name.has_value())
            {
                success = false;
                return {};
            }
            if (NextJsonToken(m_Json, m_Index, kStrategyWhitespace) != JsonToken::Colon)
            {
                success = false;
                return {};
            }
            JsonValue value = ReadValue(success, depth);
            if (!success)
                return {};
            dictionary->Set(std::move(*name), std::move(value));
        }
    }

    // Follows the same comma rule as ReadObject: [1 2], [1,,2] and [1,2,] all give two items, and
    // no null is added for an empty place. A stray closing brace or colon reaches the default
    // branch of ReadValue and fails the whole read.
    JsonValue ReadArray(bool& success, int depth)
    {
        if (depth > kJsonMaxDepth)
        {
            success = false;
            return {};
        }
        auto list = std::make_shared<JsonList>();
        NextJsonToken(m_Json, m_Index, kStrategyWhitespace); // [
        while (true)
        {
            const JsonToken token = PeekJsonToken(m_Json, m_Index, kStrategyWhitespace);
            if (token == JsonToken::None)
            {
                success = false;
                return {};
            }
            if (token == JsonToken::Comma)
            {
                NextJsonToken(m_Json, m_Index, kStrategyWhitespace);
                continue;
            }
            if (token == JsonToken::ArrayEnd)
            {
                NextJsonToken(m_Json, m_Index, kStrategyWhitespace);
                return list;
            }
            JsonValue value = ReadValue(success, depth);
            if (!success)
                return {};
            list->push_back(std::move(value));
        }
    }

    // Null for a string without its closing quote; an empty text (with the flag cleared) for a bad \u escape.
    std::optional<std::u16string> ReadString(bool& success)
    {
        // One builder for every string of the read: the strings themselves take only what they hold, so a
        // payload of many short strings costs no more than its text.
        std::u16string& text = m_Builder;
        text.clear();
        SkipJsonWhitespace(m_Json, m_Index, kStrategyWhitespace);
        ++m_Index; // the opening quote, whatever it is
        // The callback is given the index of the first hexadecimal digit and must move it past
        // whatever it accepts. The escape rules are strict here: one bad or unpaired escape
        // refuses the string and, through the cleared flag, the whole text.
        const JsonStringEnd end =
            ReadJsonStringBody(m_Json, m_Index, text,
                               [this](size_t& index, std::u16string& out)
                               {
                                   const int code = ParseJsonHexUnits(m_Json.substr(index, 4));
                                   if (code < 0)
                                       return JsonUnicodeEscape::Refused;
                                   if (code >= 0xD800 && code <= 0xDBFF)
                                   {
                                       // A high surrogate stands only as the first half of an escaped pair.
                                       const size_t low = index + 4;
                                       // The size test comes first so that the two characters
                                       // after the first four digits can be looked at. Anything
                                       // other than a second escape gives -1, which the range test
                                       // below then refuses.
                                       const int lowCode =
                                           m_Json.size() - low >= 6 && m_Json[low] == u'\\' && m_Json[low + 1] == u'u'
                                               ? ParseJsonHexUnits(m_Json.substr(low + 2, 4))
                                               : -1;
                                       if (lowCode < 0xDC00 || lowCode > 0xDFFF)
                                           return JsonUnicodeEscape::Refused;
                                       out += static_cast<char16_t>(code);
                                       out += static_cast<char16_t>(lowCode);
                                       index += 10;
                                       return JsonUnicodeEscape::Taken;
                                   }
                                   // A lone low surrogate names no character.
                                   if (code >= 0xDC00 && code <= 0xDFFF)
                                       return JsonUnicodeEscape::Refused;
                                   out += static_cast<char16_t>(code);
                                   index += 4;
                                   return JsonUnicodeEscape::Taken;
                               });
        // The builder is a reference, so this returns a copy and the builder keeps its capacity
        // for the next string.
        if (end == JsonStringEnd::Closed)
            return text;
        success = false;
        // A refused escape gives the empty string, an unterminated string null.
        if (end == JsonStringEnd::Refused)
            return std::u16string();
        return std::nullopt;
    }

    // The spelling decides the type, not the value: 12 becomes a 64-bit integer, while 12.0 and
    // 12e0 become doubles. Typed reading depends on this, because only an Int64 value is taken as
    // a date in milliseconds.
    JsonValue ReadNumber(bool& success)
    {
        SkipJsonWhitespace(m_Json, m_Index, kStrategyWhitespace);
        const size_t end = EndOfJsonNumberRun(m_Json, m_Index);
        const std::u16string_view run = m_Json.substr(m_Index, end - m_Index);
        // The index moves past the run before it is parsed, so both branches below leave it at the
        // same place.
        m_Index = end;
        if (run.find_first_of(u".eE") != std::u16string_view::npos)
        {
            double value = 0.0;
            if (!JsonNumberText::ParseDouble(run, value, true))
            {
                success = false;
                return 0.0;
            }
            return value;
        }
        int64_t value = 0;
        if (!JsonNumberText::ParsePermissiveInt64(run, value))
        {
            success = false;
            return int64_t{0};
        }
        return value;
    }

    std::u16string_view m_Json;
    size_t m_Index = 0;
    std::u16string m_Builder;
};

// ---- Writing -------------------------------------------------------------------------------------------

void WriteNumber(const JsonValue& value, std::u16string& builder)
{
    // The float case must come before the general one. Widened to double, 0.1f would be written
    // with its extra digits, as 0.10000000149011612. NaN and the infinities have no JSON spelling
    // and are written as null.
    std::visit(
        [&](const auto& number)
        {
            using T = std::decay_t<decltype(number)>;
            if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, int64_t> ||
                          std::is_same_v<T, uint64_t>)
                AppendJsonAscii(builder, std::to_string(number));
            else if constexpr (std::is_same_v<T, float>)
                AppendJsonAscii(builder, std::isfinite(number) ? JsonNumberText::Single(number) : "null");
            else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char16_t>)
            {
                // The narrow integers and doubles go through one double format.
                const double asDouble = static_cast<double>(number);
                AppendJsonAscii(builder, std::isfinite(asDouble) ? JsonNumberText::RoundTrip(asDouble) : "null");
            }
        },
        value.GetStorage());
}

// Exactly one of keyed and named must be set: named wins when it is not null, otherwise keyed is
// dereferenced unchecked. On false the builder is left with a half-written object, so the caller
// has to drop the text.
bool WriteObject(IJsonValueMapper& strategy, const std::vector<std::pair<JsonValue, JsonValue>>* keyed,
                 const JsonDictionary* named, std::u16string& builder, int depth)
{
    builder += u'{';
    bool first = true;
    // Writes one member with its separator. Exactly one of key and name is set, matching the
    // container being walked, and the comma is placed before every entry but the first so that
    // none trails.
    const auto entry = [&](const JsonValue* key, const std::u16string* name, const JsonValue& value)
    {
        if (!first)
            builder += u',';
        first = false;
        if (name != nullptr)
            StrategyJson::WriteString(*name, builder);
        else if (const std::u16string* text = key->GetString())
            StrategyJson::WriteString(*text, builder);
        else if (!StrategyJson::WriteValue(strategy, *key, builder, depth))
            return false;
        builder += u':';
        return StrategyJson::WriteValue(strategy, value, builder, depth);
    };
    if (named != nullptr)
    {
        for (const JsonDictionary::Entry& item : *named)
            if (!entry(nullptr, &item.first, item.second))
                return false;
    }
    else
    {
        for (const auto& [key, value] : *keyed)
            if (!entry(&key, nullptr, value))
                return false;
    }
    builder += u'}';
    return true;
}

// Stops at the first item that cannot be written and leaves the opened bracket in the builder.
// WriteValue passes the false on up to Serialize, which discards the text.
bool WriteArray(IJsonValueMapper& strategy, const JsonList& list, std::u16string& builder, int depth)
{
    builder += u'[';
    bool first = true;
    for (const JsonValue& item : list)
    {
        if (!first)
            builder += u',';
        first = false;
        if (!StrategyJson::WriteValue(strategy, item, builder, depth))
            return false;
    }
    builder += u']';
    return true;
}

// Null means that no mapper has been chosen, and ActiveMapper then falls back to the default one.
// The slot does not own the mapper, so whoever sets one must keep it alive while it is active.
IJsonValueMapper*& ActiveMapperSlot()
{
    static IJsonValueMapper* active = nullptr;
    return active;
}

// ---- Typed reading -------------------------------------------------------------------------------------

bool IsIntegerCode(scripthost::TypeCode code)
{
    // Relies on the integer type codes being consecutive. Char lies outside this range for its
    // user, ConvertNumber, which tests for it separately.
    return code >= scripthost::kTypeI1 && code <= scripthost::kTypeU8;
}

// The general conversion of a number to a primitive target (doubles round half to even into integers); false
// when the target takes no number or the value is out of its range.
bool ConvertNumber(const JsonValue& value, scripthost::TypeCode target, JsonValue& result)
{
    // The number is held in two forms: real for the floating targets and integer for the rest.
    // Call this only for a value whose IsNumber is true; a kind the visitor does not handle would
    // pass as a real zero.
    bool isInteger = false;
    int64_t integer = 0;
    double real = 0.0;
    bool unsignedLarge = false;
    std::visit(
        [&](const auto& number)
        {
            using T = std::decay_t<decltype(number)>;
            if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                real = number;
            else if constexpr (std::is_same_v<T, uint64_t>)
            {
                isInteger = true;
                // An unsigned value above the signed maximum keeps its bits in integer but reads
                // as negative there: 2^63 becomes the smallest int64_t. The flag makes every
                // signed range test refuse it, and the kTypeU8 case casts the same bits back to
                // 2^63.
                unsignedLarge = number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
                integer = static_cast<int64_t>(number);
                real = static_cast<double>(number);
            }
            else if constexpr (std::is_integral_v<T>)
            {
                isInteger = true;
                integer = static_cast<int64_t>(number);
                real = static_cast<double>(number);
            }
        },
        value.GetStorage());
    if (target == scripthost::kTypeR8)
    {
        result = real;
        return true;
    }
    if (target == scripthost::kTypeR4)
    {
        result = static_cast<float>(real);
        return true;
    }
    if (target == scripthost::kTypeBoolean)
    {
        // Nothing is rounded here, so 0.5 gives true although it would become 0 for an integer
        // target.
        result = isInteger ? integer != 0 : real != 0.0;
        return true;
    }
    if (!IsIntegerCode(target) && target != scripthost::kTypeChar)
        return false;
    if (!isInteger)
    {
        // A real number never becomes a character, while a whole one may. NaN and the infinities
        // must be turned away before the cast to an integer below, which is undefined for them.
        if (target == scripthost::kTypeChar || !std::isfinite(real))
            return false;
        // 2.5 gives 2 and 3.5 gives 4. The range is tested after rounding, so 255.4 still fits an
        // unsigned byte, while 255.5 rounds to 256 and does not.
        const double rounded = std::nearbyint(real); // the default rounding is half to even
        // The limits are -2^63, which int64_t can hold, and 2^63, which it cannot, hence the
        // different comparisons. A value from 2^63 up to but not including 2^64 can go only to
        // kTypeU8 and is stored directly, without passing through integer.
        if (rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18)
            return target == scripthost::kTypeU8 && rounded >= 0 && rounded < 1.8446744073709552e19
                       ? (result = static_cast<uint64_t>(rounded), true)
                       : false;
        integer = static_cast<int64_t>(rounded);
    }
    // In the cases below the assignment stands to the right of &&, so result is written only after
    // the range test passes and stays untouched on false.
    const auto fits = [&](int64_t low, int64_t high) { return !unsignedLarge && integer >= low && integer <= high; };
    switch (target)
    {
    case scripthost::kTypeChar:
        return fits(0, 0xFFFF) && (result = static_cast<char16_t>(integer), true);
    case scripthost::kTypeI1:
        return fits(-128, 127) && (result = static_cast<int8_t>(integer), true);
    case scripthost::kTypeU1:
        return fits(0, 255) && (result = static_cast<uint8_t>(integer), true);
    case scripthost::kTypeI2:
        return fits(-32768, 32767) && (result = static_cast<int16_t>(integer), true);
    case scripthost::kTypeU2:
        return fits(0, 65535) && (result = static_cast<uint16_t>(integer), true);
    case scripthost::kTypeI4:
        return fits(INT32_MIN, INT32_MAX) && (result = static_cast<int32_t>(integer), true);
    case scripthost::kTypeU4:
        return fits(0, UINT32_MAX) && (result = static_cast<uint32_t>(integer), true);
    case scripthost::kTypeI8:
        return !unsignedLarge && (result = integer, true);
    case scripthost::kTypeU8:
        if (unsignedLarge)
            return (result = static_cast<uint64_t>(integer), true);
        return integer >= 0 && (result = static_cast<uint64_t>(integer), true);
    default:
        return false;
    }
}

// The primitive code a target takes values of, looking through enumerations to nothing (they are not numbers).
scripthost::TypeCode PrimitiveTargetCode(const HostType& target)
{
    // Looks through a class that stands for a primitive to that primitive's code. An enumeration
    // keeps its own code, ConvertNumber then refuses it, and ReadTypedValue passes the number on
    // unchanged.
    if (target.code == scripthost::kTypeValueType || target.code == scripthost::kTypeClass)
    {
        if (target.klass != nullptr && !target.klass->IsEnum() &&
            target.klass->primitiveCode != scripthost::kTypeClass &&
            target.klass->primitiveCode != scripthost::kTypeValueType)
            return target.klass->primitiveCode;
    }
    return target.code;
}

// ---- Dates ---------------------------------------------------------------------------------------------

struct DateParts
{
    int64_t year, month, day, hour, minute, second;
};

// Splits the ticks into whole days and a second of the day. Second 45296, for example, gives hour
// 12 (45296 / 3600), minute 34 (754 % 60) and second 56. Ticks must not be negative, since
// division and remainder round toward zero.
DateParts PartsOf(DateTime time)
{
    const int64_t days = time.ticks / DateTime::kTicksPerDay;
    const int64_t secondOfDay = (time.ticks % DateTime::kTicksPerDay) / DateTime::kTicksPerSecond;
    // The calendar day comes from the host's own date type (its day count inverts DaysFromCivil).
    const DateTime midnight{days * DateTime::kTicksPerDay, time.kind};
    return {midnight.GetYear(), midnight.GetMonth(),   midnight.GetDay(),
            secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60};
}

// Reads exactly count decimal digits, with no sign or space allowed: "2024" builds up as 2, 20,
// 202, 2024. After a false the value may hold part of a number and must not be used. There is no
// overflow check; the callers here ask for seven digits at most.
bool DigitsAt(std::u16string_view text, size_t at, size_t count, int64_t& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + (text[i] - u'0');
    }
    return true;
}

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
} // namespace

// ---- StrategyJson --------------------------------------------------------------------------------------

std::optional<std::u16string> StrategyJson::Serialize(const JsonValue& value)
{
    // The text is returned only when the whole tree was written. An empty result means that the
    // nesting went past the limit or that the mapper could not replace a value.
    std::u16string builder;
    builder.reserve(kBuilderCapacity);
    if (!WriteValue(ActiveMapper(), value, builder))
        return std::nullopt;
    return builder;
}

// Reads a single value and does not look at what follows it. A failure resets value to null, so a
// partly read tree never reaches the caller. The returned flag is what tells a failed read from
// the valid text null.
bool StrategyJson::TryDeserialize(std::u16string_view json, JsonValue& value)
{
    bool success = true;
    StrategyReader reader(json);
    value = reader.ReadValue(success, 0);
    if (!success)
        value = JsonValue();
    return success;
}

bool StrategyJson::TryDeserialize(const std::u16string* json, JsonValue& value)
{
    // A missing string counts as a successful read of null, unlike an empty one, which goes
    // through the reader.
    if (json == nullptr)
    {
        value = JsonValue();
        return true;
    }
    return TryDeserialize(std::u16string_view(*json), value);
}

// Failure is logged and gives null, the same result as the text null. A caller that has to tell
// them apart needs TryDeserialize.
JsonValue StrategyJson::Deserialize(std::u16string_view json)
{
    JsonValue value;
    if (!TryDeserialize(json, value))
    {
        KitLog::LogObject(u"JSON: the text could not be read: " + std::u16string(json));
        return {};
    }
    return value;
}

// Decodes first and converts afterwards, so a text that cannot be read reaches the mapper as null
// and comes back as null. Without a target the plain tree is returned and the key is not used.
JsonValue StrategyJson::Deserialize(std::u16string_view json, const HostType* target, const char* key)
{
    JsonValue value = Deserialize(json);
    if (target == nullptr)
        return value;
    // A decoded value whose own kind the target takes is returned as it is.
    if (target->code == scripthost::kTypeObject)
        return value;
    if (key != nullptr)
    {
        if (const JsonDictionary* dictionary = value.GetDictionary())
        {
            if (const JsonValue* member = dictionary->Find(std::string_view(key)))
                value = *member;
            else
                KitLog::LogObject(JsonValue("JSON: the decoded object has no member named " + std::string(key)));
        }
        else
            KitLog::LogObject(JsonValue("JSON: no object to take the member " + std::string(key) + " from, but " +
                                        JsonMembers::TypeNameOf(value)));
    }
    return ActiveMapper().ReadTypedValue(value, *target);
}

IJsonValueMapper& StrategyJson::ActiveMapper()
{
    IJsonValueMapper* active = ActiveMapperSlot();
    return active != nullptr ? *active : DefaultMapper();
}

MemberMapValueMapper& StrategyJson::DefaultMapper()
{
    // Created on first use and never destroyed, so its cached member maps stay valid until the
    // process ends, even while other statics are being torn down.
    static MemberMapValueMapper* const mapper = new MemberMapValueMapper();
    return *mapper;
}

void StrategyJson::SetActiveMapper(IJsonValueMapper* mapper)
{
    ActiveMapperSlot() = mapper;
}

// Writes plain kinds directly and sends the rest through the mapper. A script object uses two
// levels of depth: one for its replacement and one for the dictionary that the replacement is. The
// limit also ends the recursion for objects that refer to each other in a circle, which makes the
// write fail instead of running on.
bool StrategyJson::WriteValue(IJsonValueMapper& strategy, const JsonValue& value, std::u16string& builder, int depth)
{
    if (depth > kJsonMaxDepth)
        return false;
    switch (value.GetKind())
    {
    case JsonValueKind::String:
        WriteString(*value.GetString(), builder);
        return true;
    case JsonValueKind::Dictionary:
        return WriteObject(strategy, nullptr, value.GetDictionary(), builder, depth + 1);
    case JsonValueKind::KeyedMap:
        return WriteObject(strategy, value.Get<std::shared_ptr<JsonKeyedMap>>()->get(), nullptr, builder, depth + 1);
    case JsonValueKind::List:
        return WriteArray(strategy, *value.GetList(), builder, depth + 1);
    case JsonValueKind::Boolean:
        AppendJsonAscii(builder, *value.Get<bool>() ? "true" : "false");
        return true;
    case JsonValueKind::Null:
        AppendJsonAscii(builder, "null");
        return true;
    default:
        break;
    }
    if (value.IsNumber())
    {
        WriteNumber(value, builder);
        return true;
    }
    if (ManagedObject* object = value.GetObject())
    {
        // Script strings and arrays are written as the string and the array they are.
        if (auto* string = dynamic_cast<scripthost::ManagedString*>(object))
        {
            WriteString(string->text, builder);
            return true;
        }
        if (dynamic_cast<scripthost::ManagedArray*>(object) != nullptr)
            return WriteArray(strategy, *JsonMembers::ArrayToList(object), builder, depth + 1);
    }
    JsonValue replacement;
    // The replacement need not be final. It goes through WriteValue again, so it may hold further
    // objects, and those are replaced in turn when they are reached.
    if (!strategy.TryWriteComplexValue(value, replacement))
        return false;
    return WriteValue(strategy, replacement, builder, depth + 1);
}

// Characters from 0x20 up with no named escape are copied unchanged, so text outside ASCII stays
// as UTF-16, where the compact writer would escape it.
void StrategyJson::WriteString(std::u16string_view text, std::u16string& builder)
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
        if (c < 0x20)
        {
            // A raw control character is not valid JSON text.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            AppendJsonAscii(builder, escaped);
        }
        else
            builder += c;
    }
    builder += u'"';
}

// ---- CacheResolver -------------------------------------------------------------------------------------

namespace
{
// Shared by every resolver and never freed, so a factory can be looked up at any point of the
// program's life.
SafeDictionary<const HostClass*, CacheResolver::InstanceFactory>& InstanceFactories()
{
    static auto* const factories = new SafeDictionary<const HostClass*, CacheResolver::InstanceFactory>();
    return *factories;
}
} // namespace

// Gives null for a null type, and otherwise whatever the heap returns, which the caller must test
// for null. A new factory is added and then read back, so if another thread added one first, that
// one is used.
ManagedObject* CacheResolver::CreateInstanceOf(const HostClass* type)
{
    if (type == nullptr)
        return nullptr;
    InstanceFactory factory;
    if (!InstanceFactories().TryGetValue(type, factory))
    {
        InstanceFactories().Add(type, [type] { return scripthost::Heap::NewObject(type); });
        InstanceFactories().TryGetValue(type, factory);
    }
    return factory();
}

// Null means that the type has no members to map: there is no type, or it is the base object
// class. Callers must handle it.
std::shared_ptr<CacheResolver::MemberMaps> CacheResolver::MemberMapsOf(const HostClass* type)
{
    if (type == nullptr || type == &scripthost::ClassOf<ManagedObject>())
        return nullptr;
    std::shared_ptr<MemberMaps> maps;
    if (m_MemberMaps.TryGetValue(type, maps))
        return maps;
    auto built = std::make_shared<MemberMaps>();
    // The maps are filled before they are added, so no other thread can see them half built. The
    // loader runs outside the lock, so two threads may both build them; the second Add is refused,
    // and reading back gives both threads the same maps.
    m_Loader(type, *built);
    m_MemberMaps.Add(type, built);
    m_MemberMaps.TryGetValue(type, maps);
    return maps;
}

// An empty accessor marks a member that cannot be read, so test it before the call. The lambda
// holds its own copy of the member, because the list the member came from is gone by the time the
// accessor runs.
CacheResolver::MemberReadAccessor CacheResolver::MakeReadAccessor(const JsonMembers::Member& member)
{
    if (!member.CanRead())
        return {};
    return [member](ManagedObject* target) { return JsonMembers::Read(target, member); };
}

// Like the read accessor, it is empty for a member that cannot be written. A failed write is
// logged and reported as false without throwing, so the other members of the object can still be
// set.
CacheResolver::MemberWriteAccessor CacheResolver::MakeWriteAccessor(const JsonMembers::Member& member)
{
    if (!member.CanWrite())
        return {};
    return [member](ManagedObject* target, const JsonValue& value)
    {
        std::string error;
        if (JsonMembers::Write(target, member, value, error))
            return true;
        KitLog::LogObject(JsonValue("JSON: member " + member.name + " not set: " + error));
        return false;
    };
}

// ---- MemberMapValueMapper ------------------------------------------------------------------------------

MemberMapValueMapper::MemberMapValueMapper()
    : m_Resolver([this](const HostClass* type, CacheResolver::MemberMaps& maps) { FillMemberMaps(type, maps); })
{
}

bool MemberMapValueMapper::TryWriteComplexValue(const JsonValue& value, JsonValue& result)
{
    // The order matters: TryWriteMemberDictionary accepts any value, so a date or an enumeration
    // offered to it first would never reach its own form.
    return TryWriteSpecialValue(value, result) || TryWriteMemberDictionary(value, result);
}

bool MemberMapValueMapper::TryWriteSpecialValue(const JsonValue& value, JsonValue& result)
{
    if (const DateTime* time = value.Get<DateTime>())
    {
        // This host keeps no time zone: every date already is universal time.
        result = FormatDate(*time);
        return true;
    }
    if (const JsonEnumValue* enumValue = value.Get<JsonEnumValue>())
    {
        result = WriteEnumValue(*enumValue);
        return true;
    }
    return false;
}

JsonValue MemberMapValueMapper::WriteEnumValue(const JsonEnumValue& value)
{
    // An enumeration is written as its number, not its name. As a double it takes the RoundTrip
    // branch of WriteNumber.
    return static_cast<double>(value.value);
}

// Replaces one level only: the getters return member values as they are, and WriteValue deals with
// any objects among them. A value without member maps, such as an instance of the base object
// class, gives an empty dictionary and is written as {}.
bool MemberMapValueMapper::TryWriteMemberDictionary(const JsonValue& value, JsonValue& result)
{
    auto dictionary = std::make_shared<JsonDictionary>();
    ManagedObject* object = value.GetObject();
    const HostClass* type = object != nullptr ? object->GetClass() : nullptr;
    if (value.GetKind() == JsonValueKind::Char)
        type = &scripthost::ClassOf<char16_t>();
    if (std::shared_ptr<CacheResolver::MemberMaps> maps = m_Resolver.MemberMapsOf(type))
    {
        maps->ForEach(
            [&](const std::string& name, const std::shared_ptr<const CacheResolver::MemberMap>& map)
            {
                // Members that cannot be read are left out of the text.
                if (map->getter && object != nullptr)
                    dictionary->Set(std::string_view(name), map->getter(object));
            });
    }
    result = std::move(dictionary);
    return true;
}

// Takes instance members of any visibility; statics are not asked for. It only lists the members
// and does not look into their types, so a class with a member of its own type causes no
// recursion.
void MemberMapValueMapper::FillMemberMaps(const HostClass* type, CacheResolver::MemberMaps& maps)
{
    const unsigned instance = JsonMembers::kInstance | JsonMembers::kPublic | JsonMembers::kNonPublic;
    const auto add = [&](const JsonMembers::Member& member)
    {
        auto map = std::make_shared<CacheResolver::MemberMap>();
        map->member = member;
        map->type = member.type;
        map->getter = CacheResolver::MakeReadAccessor(member);
        map->setter = CacheResolver::MakeWriteAccessor(member);
        maps.Add(member.name, std::move(map));
    };
    // Properties go first because Add keeps the entry already present: where a property and a
    // field share a name, the property is used for both reading and writing.
    for (const JsonMembers::Member& property : JsonMembers::PropertiesOf(type, instance))
        add(property);
    for (const JsonMembers::Member& field : JsonMembers::FieldsOf(type, instance))
        add(field);
}

// Converts by the kind of the decoded value first and the target second. Where no conversion
// applies, the value is returned unchanged, and storing it is left to the accessor or the array
// code, which report a failure. The recursion follows the decoded tree, whose depth the reader has
// already limited.
JsonValue MemberMapValueMapper::ReadTypedValue(const JsonValue& value, const HostType& target)
{
    if (const std::u16string* text = value.GetString())
    {
        // An empty text for a date target is not parsed or logged but returned as the empty string
        // it is.
        if (!text->empty() && JsonMembers::IsDateTime(target))
        {
            DateTime time;
            if (ParseDate(*text, time))
                return time;
            KitLog::LogObject(
                JsonValue("JSON: not a date in any of the known layouts: " + scripthost::Utf16ToUtf8(*text)));
            return {};
        }
        return value;
    }
    if (value.IsNull() || value.GetKind() == JsonValueKind::Boolean)
        return value;
    const scripthost::TypeCode targetCode = PrimitiveTargetCode(target);
    if (value.GetKind() == JsonValueKind::Int64 && targetCode == scripthost::kTypeI8)
        return value;
    if (value.GetKind() == JsonValueKind::Double && targetCode == scripthost::kTypeR8)
        return value;
    // This must come before the general number branch, which would return the integer itself. Only
    // whole numbers count as dates; a double does not.
    if (value.GetKind() == JsonValueKind::Int64 && JsonMembers::IsDateTime(target))
    {
        const int64_t milliseconds = *value.Get<int64_t>();
        // The range is tested in milliseconds, before the multiplication, so a huge input cannot
        // overflow it. A millisecond is 10'000 ticks: 1000 lands exactly one second after the Unix
        // epoch, and negative values reach back to tick zero.
        const int64_t limit = (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / 10'000;
        if (milliseconds > limit || milliseconds < -DateTime::kUnixEpochTicks / 10'000)
        {
            KitLog::LogObject(JsonValue("JSON: a date out of range: " + std::to_string(milliseconds)));
            return {};
        }
        return DateTime{DateTime::kUnixEpochTicks + milliseconds * 10'000, Tumblecrest::DateTimeKind::Utc};
    }
    if (value.IsNumber())
    {
        JsonValue converted;
        // A number that does not fit is passed on as it was read: 300 for an unsigned byte fails
        // the test against 255 and comes back as the Int64 300.
        if (ConvertNumber(value, targetCode, converted))
            return converted;
        return value;
    }
    if (const JsonDictionary* dictionary = value.GetDictionary())
    {
        // Only a class target is filled from an object. For other targets, and for the base object
        // class, the dictionary itself is the result.
        std::shared_ptr<CacheResolver::MemberMaps> maps =
            target.code == scripthost::kTypeClass ? m_Resolver.MemberMapsOf(target.klass) : nullptr;
        if (maps == nullptr)
            return value;
        ManagedObject* instance = CacheResolver::CreateInstanceOf(target.klass);
        if (instance == nullptr)
        {
            KitLog::LogObject(
                JsonValue("JSON: " + JsonMembers::TypeNameOf(target) + " has no parameterless constructor"));
            return {};
        }
        // The loop runs over the type's members, not the decoded ones. Decoded names that the type
        // lacks are therefore ignored, and members that the text lacks keep the value they have in
        // the new instance.
        maps->ForEach(
            [&](const std::string& name, const std::shared_ptr<const CacheResolver::MemberMap>& map)
            {
                if (!map->setter)
                    return;
                if (const JsonValue* member = dictionary->Find(std::string_view(name)))
                    map->setter(instance, ReadTypedValue(*member, map->type));
            });
        return instance;
    }
    if (const JsonList* list = value.GetList())
    {
        // Only a one-dimensional array with a known element class is built; for any other target
        // the list is returned as it is.
        if (target.code != scripthost::kTypeSzArray || target.klass == nullptr || target.klass->elementClass == nullptr)
            return value;
        const HostClass* elementClass = target.klass->elementClass;
        scripthost::ManagedArray* array =
            scripthost::NewArray(elementClass, static_cast<int32_t>(std::min<size_t>(list->size(), INT32_MAX)));
        if (array == nullptr)
            return value;
        // The element code is refined step by step, and the later tests override the earlier ones:
        // class, then value type, then the primitive's own code, and last the object code for the
        // base class. With the object code, elements keep the form they were decoded in.
        HostType elementType{scripthost::kTypeClass, elementClass};
        if (elementClass->IsEnum() || elementClass->IsValueType())
            elementType.code = scripthost::kTypeValueType;
        if (elementClass->primitiveCode != scripthost::kTypeClass &&
            elementClass->primitiveCode != scripthost::kTypeValueType)
            elementType.code = elementClass->primitiveCode;
        if (elementClass == &scripthost::ClassOf<ManagedObject>())
            elementType.code = scripthost::kTypeObject;
        for (int32_t i = 0; i < array->GetLength(); ++i)
        {
            std::string error;
            // An element that cannot be stored is logged and skipped, so the array keeps its
            // length and the remaining elements keep their positions.
            if (!JsonMembers::ToStorage(elementType, ReadTypedValue((*list)[static_cast<size_t>(i)], elementType),
                                        array->ElementAddress(i), error))
                KitLog::LogObject(JsonValue("JSON: array element " + std::to_string(i) + " not set: " + error));
        }
        return JsonValue(static_cast<ManagedObject*>(array));
    }
    return value;
}

// Gives the layout that ParseDate tries first, so a written date reads back to the same tick.
std::u16string MemberMapValueMapper::FormatDate(DateTime time)
{
    const DateParts parts = PartsOf(time);
    char text[48];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(parts.year),
                  static_cast<long long>(parts.month), static_cast<long long>(parts.day),
                  static_cast<long long>(parts.hour), static_cast<long long>(parts.minute),
                  static_cast<long long>(parts.second));
    std::string result = text;
    // ".FFFFFFF": the fraction's digits without trailing zeros, and no point at all for a whole second.
    int64_t fraction = time.ticks % DateTime::kTicksPerSecond;
    if (fraction != 0)
    {
        // Room for any 64-bit value: a fraction is below one second, seven digits, but its type allows more.
        char digits[24];
        // The padding to seven digits gives each digit its place: 1230 ticks become 0001230 and
        // then .000123. Without the leading zeros they would read as .123.
        std::snprintf(digits, sizeof(digits), "%07lld", static_cast<long long>(fraction));
        std::string trimmed = digits;
        while (!trimmed.empty() && trimmed.back() == '0')
            trimmed.pop_back();
        result += "." + trimmed;
    }
    result += "Z";
    // The text is pure ASCII, so widening it character by character is a correct conversion to
    // UTF-16.
    return std::u16string(result.begin(), result.end());
}

// Accepts yyyy-MM-ddTHH:mm:ss followed by nothing, by Z with an optional fraction, or by an
// offset. A fraction together with an offset is refused. The output is written only on success and
// is always universal time.
bool MemberMapValueMapper::ParseDate(std::u16string_view text, DateTime& time)
{
    int64_t year, month, day, hour, minute, second;
    // The length test has to stay first: the positions looked at after it run up to 18 and are not
    // checked one by one.
    if (text.size() < 19 || !DigitsAt(text, 0, 4, year) || text[4] != u'-' || !DigitsAt(text, 5, 2, month) ||
        text[7] != u'-' || !DigitsAt(text, 8, 2, day) || text[10] != u'T' || !DigitsAt(text, 11, 2, hour) ||
        text[13] != u':' || !DigitsAt(text, 14, 2, minute) || text[16] != u':' || !DigitsAt(text, 17, 2, second))
        return false;
    static constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it is used as an index. For 2024-02-30 the limit is 28 + 1, so
    // the date is refused; a leap second, 60, is refused too.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0) || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    const std::u16string_view rest = text.substr(19);
    int64_t fractionTicks = 0;
    int64_t offsetMinutes = 0;
    bool matched = false;
    // The first layout: an optional fraction of up to seven digits, then Z.
    if (!rest.empty() && rest.back() == u'Z')
    {
        // Counts the point but not the Z, so sizes 2 to 8 mean one to seven digits. A point with
        // no digit after it matches no layout.
        const std::u16string_view fraction = rest.substr(0, rest.size() - 1);
        if (fraction.empty())
            matched = true;
        else if (fraction[0] == u'.' && fraction.size() >= 2 && fraction.size() <= 8)
        {
            int64_t digits = 0;
            if (DigitsAt(fraction, 1, fraction.size() - 1, digits))
            {
                // Scales the digits to ticks, seven places in all. For .25 the size is 3 and the
                // digits are 25; five multiplications give 2,500,000 ticks, a quarter of a second.
                for (size_t i = fraction.size() - 1; i < 7; ++i)
                    digits *= 10;
                fractionTicks = digits;
                matched = true;
            }
        }
    }
    // The third: a zone of Z, +hh:mm or -hh:mm, or none (taken as universal time).
    if (!matched)
    {
        int64_t zoneHours = 0;
        int64_t zoneMinutes = 0;
        if (rest.empty())
            matched = true;
        else if (rest.size() == 6 && (rest[0] == u'+' || rest[0] == u'-') && DigitsAt(rest, 1, 2, zoneHours) &&
                 rest[3] == u':' && DigitsAt(rest, 4, 2, zoneMinutes) && zoneHours <= 14 && zoneMinutes <= 59)
        {
            // The sign covers hours and minutes together, so -05:30 gives -330.
            offsetMinutes = (zoneHours * 60 + zoneMinutes) * (rest[0] == u'-' ? -1 : 1);
            matched = true;
        }
    }
    if (!matched)
        return false;
    const DateTime local =
        DateTime::FromParts(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                            static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
    // The offset is subtracted because local time runs ahead of universal time by that much: 01:00
    // at +02:00 is 23:00 of the day before.
    const int64_t ticks = local.ticks + fractionTicks - offsetMinutes * 60 * DateTime::kTicksPerSecond;
    // The shift can carry a valid calendar date out of range. The first midnight of year 1 at
    // +01:00 would fall below tick zero and is refused.
    if (ticks < 0 || ticks > DateTime::kMaxTicks)
        return false;
    time = DateTime{ticks, Tumblecrest::DateTimeKind::Utc};
    return true;
}
