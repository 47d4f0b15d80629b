/*
 * Fills a script object's public members from a decoded JSON dictionary and prints them back as
 * text, finding both sets by reflection on the object's runtime class. Filling matches entry keys
 * to member names and leaves conversion to JsonMembers::Write, while printing reads fields and
 * properties through JsonMembers::Read. The list walk decodes an array and hands its items one by
 * one to a callback, which the header's template uses to create and fill instances.
 */
#include "Game/Tween/Json/JsonDataObject.h"

#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/Json/JsonMembers.h"
#include "Game/Tween/Json/KitLog.h"
#include "Platform/ScriptHost/Utf16Text.h"

namespace
{
// Members of types of the base library only ("System..."), and no generic ones.
bool IsFillableType(const scripthost::HostType& type)
{
    // Tested before the name, since the prefix test below says nothing about generic arguments.
    if (type.code == scripthost::kTypeGenericInst ||
        (type.klass != nullptr && (type.klass->flags & scripthost::kClassGeneric) != 0))
        return false;
    const std::string name = JsonMembers::TypeNameOf(type);
    return name.rfind("System.", 0) == 0;
}

// "{0}" in the format replaced by the first argument, "{1}" by the second.
std::string FormatText(std::string_view format, const std::string& first, const std::string& second = {})
{
    std::string text;
    for (size_t i = 0; i < format.size(); ++i)
    {
        // Inserted text is not scanned again, so a value containing "{1}" stays literal. With
        // "price" and "5", kMemberFormat gives "  price=5" and a newline; any other brace is
        // copied as it is.
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
            (format[i + 1] == '0' || format[i + 1] == '1'))
        {
            text += format[i + 1] == '0' ? first : second;
            i += 2;
        }
        else
            text += format[i];
    }
    return text;
}

constexpr std::string_view kHeaderFormat = "[{0}]\n";
constexpr std::string_view kMemberFormat = "  {0}={1}\n";
} // namespace

void JsonDataObject::FillFromDictionary(const JsonDictionary& dictionary)
{
    const unsigned publicMembers = JsonMembers::kInstance | JsonMembers::kStatic | JsonMembers::kPublic;
    // Fields go in first, so a field wins over a property of the same name in the search below.
    std::vector<JsonMembers::Member> members = JsonMembers::FieldsOf(GetClass(), publicMembers);
    for (JsonMembers::Member& property : JsonMembers::PropertiesOf(GetClass(), publicMembers))
        if (property.HasPublicSetter())
            members.push_back(std::move(property));
    std::erase_if(members, [](const JsonMembers::Member& member)
                  { return !member.HasPublicSetter() || !IsFillableType(member.type); });
    for (const JsonDictionary::Entry& entry : dictionary)
    {
        const std::string name = scripthost::Utf16ToUtf8(entry.first);
        for (const JsonMembers::Member& member : members)
        {
            // The match is exact, including case; a key that names no member is skipped without a
            // log.
            if (member.name != name)
                continue;
            std::string error;
            // A failed write does not stop the loop, so the remaining entries are still applied.
            if (!JsonMembers::Write(this, member, entry.second, error))
                KitLog::LogObject(JsonValue(error));
            break;
        }
    }
}

std::string JsonDataObject::ToText() const
{
    const unsigned publicMembers = JsonMembers::kInstance | JsonMembers::kStatic | JsonMembers::kPublic;
    auto* self = const_cast<JsonDataObject*>(this);
    std::string text = FormatText(kHeaderFormat, GetClass() != nullptr ? GetClass()->GetFullName() : "JsonDataObject");
    // The fillable-type filter is not applied here, so members that filling ignores are printed
    // too.
    for (const JsonMembers::Member& field : JsonMembers::FieldsOf(GetClass(), publicMembers))
        text += FormatText(kMemberFormat, field.name, JsonMembers::Read(self, field).ToPlainText());
    for (const JsonMembers::Member& property : JsonMembers::PropertiesOf(GetClass(), publicMembers))
    {
        // A property without a getter has no value to show (it is named all the same).
        const std::string value = property.CanRead() ? JsonMembers::Read(self, property).ToPlainText() : "";
        text += FormatText(kMemberFormat, property.name, value);
    }
    return text;
}

void JsonDataObject::ForEachListItem(std::u16string_view json, void (*visit)(const JsonDictionary*, void*),
                                     void* context)
{
    // Holds the list for the whole loop, because the visitor gets raw pointers to its items'
    // dictionaries.
    const std::shared_ptr<JsonList> list = JsonStringExtensions::ToJsonList(json);
    if (list == nullptr)
        return;
    for (const JsonValue& item : *list)
        visit(item.GetDictionary(), context);
}

void DeclareJsonScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<JsonDataObject>();
}
