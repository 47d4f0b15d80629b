/*
 * Decodes the JSON texts posted by the native side and passes the results to script subscribers. A
 * message method takes the raw text, turns it into an array of keys or, through iCloudDocument, of
 * documents, and raises its static event with that array as the single argument; the other two
 * messages carry no argument. Without a subscriber the payload is not decoded at all. The
 * ICLOUD_MANAGER_EVENTS list generates the event definitions, the reset and the script
 * registration, so an event added there reaches all three.
 */
#include "Game/Plugins/Cloud/iCloudManager.h"

#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The view borrows the managed string's characters, so it must not outlive that string. Null reads
// as empty text.
std::u16string_view TextOf(scripthost::ManagedString* text)
{
    return text != nullptr ? std::u16string_view(text->text) : std::u16string_view();
}

// The value's text form, as the document's fields read it.
std::string PlainText(const JsonValue& value)
{
    if (const std::u16string* text = value.GetString())
        return scripthost::Utf16ToUtf8(*text);
    // Booleans come out capitalised, which is why FromDictionary compares without regard to case.
    if (const bool* flag = value.Get<bool>())
        return *flag ? "True" : "False";
    return value.ToPlainText();
}

// Only text is lowered, so word has to be given in lower case.
bool EqualsIgnoringCase(const std::string& text, const char* word)
{
    size_t i = 0;
    // The cast matters for UTF-8 bytes above 127: where char is signed they are negative, and
    // tolower is undefined for such values.
    for (; i < text.size() && word[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    // Both must end together: "tru" and "truex" both fail against "true".
    return i == text.size() && word[i] == '\0';
}

// A null handler means nobody subscribed. A null value is still added as an argument, so the
// handler gets the one parameter it expects.
template <class A> void RaiseWith(PluginEventHandler* handler, A value)
{
    if (handler == nullptr)
        return;
    EventArguments arguments;
    arguments.Add(value);
    RaiseDirect(handler, arguments);
}
} // namespace

// ---- iCloudDocument ------------------------------------------------------------------------------------------

iCloudDocument* iCloudDocument::FromDictionary(const JsonDictionary& dictionary)
{
    auto* document = scripthost::Heap::New<iCloudDocument>(&scripthost::ClassOf<iCloudDocument>());
    if (const JsonValue* name = dictionary.Find("filename"))
        document->filename = scripthost::NewStringFromUtf8(PlainText(*name));
    // Takes a JSON true as well as the string "true" in any case; other text, such as "yes", gives
    // false.
    if (const JsonValue* downloaded = dictionary.Find("isDownloaded"))
    {
        const std::string text = PlainText(*downloaded);
        document->isDownloaded = EqualsIgnoringCase(text, "true");
    }
    // The date comes as seconds since the Unix epoch, as a number or as text: 0 is the epoch
    // itself, and 1.5 adds one and a half times kTicksPerSecond.
    if (const JsonValue* changed = dictionary.Find("contentChangedDate"))
    {
        const std::string text = PlainText(*changed);
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        const double ticks = seconds * static_cast<double>(Tumblecrest::DateTime::kTicksPerSecond);
        // The epoch is subtracted because it is added back below; the sum then stays within
        // kMaxTicks.
        const double limit =
            static_cast<double>(Tumblecrest::DateTime::kMaxTicks - Tumblecrest::DateTime::kUnixEpochTicks);
        // All tests come before llround and the addition, which have no usable result for values
        // outside int64. An end still at the start means no number was read; isfinite stops "inf"
        // and "nan", which strtod accepts. The lower bound admits dates before 1970 down to tick
        // 0. A refused value leaves the default date.
        if (end != text.c_str() && std::isfinite(ticks) && ticks <= limit &&
            ticks >= -static_cast<double>(Tumblecrest::DateTime::kUnixEpochTicks))
            document->contentChangedDate = Tumblecrest::DateTime{Tumblecrest::DateTime::kUnixEpochTicks +
                                                                     static_cast<int64_t>(std::llround(ticks)),
                                                                 Tumblecrest::DateTimeKind::Utc};
    }
    return document;
}

iCloudDocument::DocumentArray* iCloudDocument::fromJSON(scripthost::ManagedString* text)
{
    const std::shared_ptr<JsonList> list = JsonStringExtensions::ToJsonList(TextOf(text));
    if (list == nullptr)
        return nullptr;
    // Collected first because the array's length is known only after the skipping: [{}, 5, {}]
    // gives two documents and no null gap.
    std::vector<iCloudDocument*> documents;
    documents.reserve(list->size());
    for (const JsonValue& element : *list)
        if (const JsonDictionary* dictionary = element.GetDictionary())
            documents.push_back(FromDictionary(*dictionary));
    auto* array = scripthost::NewArrayOf<iCloudDocument*>(&scripthost::ClassOf<iCloudDocument>(),
                                                          static_cast<int32_t>(documents.size()));
    for (size_t i = 0; i < documents.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = documents[i];
    return array;
}

std::string iCloudDocument::ToText() const
{
    return "iCloudDocument " + (filename != nullptr ? scripthost::StringToUtf8(filename) : std::string("(no name)")) +
           (isDownloaded ? ", downloaded" : ", not downloaded") + ", changed " + contentChangedDate.ToText();
}

scripthost::ManagedString* iCloudDocument::ToString()
{
    return scripthost::NewStringFromUtf8(ToText());
}

void iCloudDocument::DeclareScriptMembers(scripthost::ClassBuilder<iCloudDocument>& c)
{
    c.Field<&iCloudDocument::filename>("filename")
        .Field<&iCloudDocument::isDownloaded>("isDownloaded")
        .Method<&iCloudDocument::ToString>("ToString")
        .Method<&iCloudDocument::fromJSON>("fromJSON");
}

// ---- iCloudManager -------------------------------------------------------------------------------------------

#define ICLOUD_DEFINE_EVENT(name) PLUGIN_MANAGER_DEFINE_EVENT(iCloudManager, name)
// Supplies the definitions for what the header declares through the same list.
ICLOUD_MANAGER_EVENTS(ICLOUD_DEFINE_EVENT)
#undef ICLOUD_DEFINE_EVENT

void iCloudManager::keyValueStoreDidChange(scripthost::ManagedString* json)
{
    if (s_keyValueStoreDidChangeEvent == nullptr)
        return;
    scripthost::ArrayOf<scripthost::ManagedString*>* keys = nullptr;
    if (const std::shared_ptr<JsonList> list = JsonStringExtensions::ToJsonList(TextOf(json)))
    {
        keys = scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(),
                                                                  static_cast<int32_t>(list->size()));
        // Elements that are no strings are kept as text, so ["a", true] arrives as "a" and "True"
        // and the positions match the message.
        for (size_t i = 0; i < list->size(); ++i)
            (*keys)[static_cast<int32_t>(i)] = scripthost::NewStringFromUtf8(PlainText((*list)[i]));
    }
    RaiseWith(s_keyValueStoreDidChangeEvent, keys);
}

void iCloudManager::ubiquityIdentityDidChange(scripthost::ManagedString*)
{
    EventInvoker::Invoke(s_ubiquityIdentityDidChangeEvent);
}

void iCloudManager::entitlementsMissing(scripthost::ManagedString*)
{
    if (s_entitlementsMissingEvent != nullptr)
        RaiseDirect(s_entitlementsMissingEvent);
}

void iCloudManager::documentStoreUpdated(scripthost::ManagedString* json)
{
    if (s_documentStoreUpdatedEvent == nullptr)
        return;
    RaiseWith(s_documentStoreUpdatedEvent, iCloudDocument::fromJSON(json));
}

void iCloudManager::EnsureCreated()
{
    InitializeClass<iCloudManager>();
}

void iCloudManager::ResetForTests()
{
// Clears the fields directly and not through the remove methods, which would first make sure the
// callback object exists.
#define ICLOUD_RESET_EVENT(name) s_##name = nullptr;
    ICLOUD_MANAGER_EVENTS(ICLOUD_RESET_EVENT)
#undef ICLOUD_RESET_EVENT
}

void iCloudManager::DeclareScriptMembers(scripthost::ClassBuilder<iCloudManager>& c)
{
    using M = iCloudManager;
// The field is registered under the event's name without "s_" and as private, next to its add_ and
// remove_ methods, so keyValueStoreDidChangeEvent yields three script members.
#define ICLOUD_EVENT_MEMBERS(name)                                                                                     \
    c.Field<&M::s_##name>(#name, scripthost::kFieldPrivate)                                                            \
        .Method<&M::add_##name>("add_" #name)                                                                          \
        .Method<&M::remove_##name>("remove_" #name);
    ICLOUD_MANAGER_EVENTS(ICLOUD_EVENT_MEMBERS)
#undef ICLOUD_EVENT_MEMBERS
    c.Method<&M::keyValueStoreDidChange>("keyValueStoreDidChange")
        .Method<&M::ubiquityIdentityDidChange>("ubiquityIdentityDidChange")
        .Method<&M::entitlementsMissing>("entitlementsMissing")
        .Method<&M::documentStoreUpdated>("documentStoreUpdated");
}

void DeclareCloudManagerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<iCloudDocument>();
    m.Class<iCloudManager>();
}
