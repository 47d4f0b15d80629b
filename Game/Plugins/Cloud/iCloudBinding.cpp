/*
 * Wraps the shell's "_iCloud" entries as static calls on script strings: preferences by key, the
 * identity token, and documents by file name. Each native call first asks Reachable whether its
 * entry can be used and otherwise returns a fixed default or does nothing, so callers need no
 * platform test of their own. Calls that take a file name then check it before it crosses over.
 * Text goes out through a temporary UTF-8 argument and comes back through the Take helpers, with
 * key lists and dictionaries as JSON text.
 */
#include "Game/Plugins/Cloud/iCloudBinding.h"

#include "Game/Plugins/PluginNativeText.h"
#include "Game/Plugins/PluginPlatform.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <memory>
#include <vector>

namespace
{
using scripthost::InternalCallSite;
using String = scripthost::ManagedString*;

// Entries are looked up by name, so each signature here has to match the shell's function in
// argument types and order. The setters take the value before the key.
const InternalCallSite<bool()> s_Synchronize("_iCloudSynchronize");
const InternalCallSite<char*()> s_IdentityToken("_iCloudUbiquityIdentityToken");
const InternalCallSite<void(const char*)> s_RemoveObject("_iCloudRemoveObjectForKey");
const InternalCallSite<bool(const char*)> s_HasKey("_iCloudHasKey");
const InternalCallSite<char*(const char*)> s_StringForKey("_iCloudStringForKey");
const InternalCallSite<char*()> s_AllKeys("_iCloudAllKeys");
const InternalCallSite<void()> s_RemoveAll("_iCloudRemoveAll");
const InternalCallSite<void(const char*, const char*)> s_SetString("_iCloudSetString");
const InternalCallSite<char*(const char*)> s_DictionaryForKey("_iCloudDictionaryForKey");
const InternalCallSite<void(const char*, const char*)> s_SetDictionary("_iCloudSetDictionary");
const InternalCallSite<double(const char*)> s_DoubleForKey("_iCloudDoubleForKey");
const InternalCallSite<void(double, const char*)> s_SetDouble("_iCloudSetDouble");
const InternalCallSite<int32_t(const char*)> s_IntForKey("_iCloudIntForKey");
const InternalCallSite<void(int32_t, const char*)> s_SetInt("_iCloudSetInt");
const InternalCallSite<bool(const char*)> s_BoolForKey("_iCloudBoolForKey");
const InternalCallSite<void(bool, const char*)> s_SetBool("_iCloudSetBool");
const InternalCallSite<bool()> s_StoreAvailable("_iCloudDocumentStoreAvailable");
const InternalCallSite<char*()> s_DocumentsDirectory("_iCloudDocumentsDirectory");
const InternalCallSite<bool(const char*)> s_IsFileInCloud("_iCloudIsFileInCloud");
const InternalCallSite<bool(const char*)> s_IsFileDownloaded("_iCloudIsFileDownloaded");
const InternalCallSite<bool(const char*)> s_AddFile("_iCloudAddFile");
const InternalCallSite<void(const char*)> s_EvictFile("_iCloudEvictFile");

using plugins::NewStringArray;
using plugins::TakeNativeString;
using plugins::TakeNativeUtf8;
using Utf8Argument = plugins::NativeTextArgument;

String EmptyText()
{
    return scripthost::NewStringFromUtf8("");
}

// Whether the entry can be called: on the device, and with the shell's entry table registered (a player
// started without it, as engine tests and the tools start one, answers as off the device).
template <class Site> bool Reachable(const Site& site)
{
    return plugins::OnDevicePlatform() && scripthost::LookupInternalCall(site.GetName()) != nullptr;
}

// A file name the native side may turn into a path; anything else is logged and refused.
bool CheckName(const char* operation, String name)
{
    if (name != nullptr && iCloudBinding::IsPlainFileName(name->text))
        return true;
    const std::string text = name != nullptr ? scripthost::StringToUtf8(name) : std::string("null");
    ZorvaEngine::Debug::Log(scripthost::NewStringFromUtf8(std::string("iCloudBinding.") + operation +
                                                          ": refused the file name '" + text + "'"));
    return false;
}
} // namespace

// Tells whether a name can stand as one path component. "save.dat" and "..a" pass; "", "..", "a/b"
// and "/a" do not.
bool iCloudBinding::IsPlainFileName(const std::u16string& name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    // The explicit length 3 keeps the zero character in the set; built from the pointer alone, the
    // string would end before it. A zero inside a name matters because the native side gets a C
    // string, which would cut "a\0b" to "a".
    return name.find_first_of(std::u16string(u"/\\\0", 3)) == std::u16string::npos;
}

bool iCloudBinding::synchronize()
{
    return Reachable(s_Synchronize) && s_Synchronize();
}

// Gives the empty text where the entry cannot be reached and null when the shell returns no token,
// so the two cases stay distinct. A token "<0a1b 2c3d>" becomes "0a1b2c3d".
String iCloudBinding::ubiquityIdentityToken()
{
    if (!Reachable(s_IdentityToken))
        return EmptyText();
    const std::optional<std::string> token = TakeNativeUtf8(s_IdentityToken());
    if (!token)
        return nullptr;
    // The platform describes its token as "<0a1b 2c3d ...>": the hex digits alone.
    std::string hex;
    for (const char c : *token)
        if (c != '<' && c != '>' && c != ' ')
            hex += c;
    return scripthost::NewStringFromUtf8(hex);
}

void iCloudBinding::removeObjectForKey(String key)
{
    // The temporary argument lives until the end of the full expression, which covers the native
    // call. Keep its construction and the call in one statement; a get() pointer saved for later
    // would outlive its owner.
    if (Reachable(s_RemoveObject))
        s_RemoveObject(Utf8Argument(key).get());
}

bool iCloudBinding::hasKey(String key)
{
    return Reachable(s_HasKey) && s_HasKey(Utf8Argument(key).get());
}

String iCloudBinding::stringForKey(String key)
{
    if (!Reachable(s_StringForKey))
        return EmptyText();
    return TakeNativeString(s_StringForKey(Utf8Argument(key).get()));
}

// An unreachable entry and a missing answer both give an empty array; null is left for an answer
// that does not decode as a JSON list. An element that is not a string becomes its plain text, so
// the array has one entry per list element.
iCloudBinding::StringArray* iCloudBinding::allKeys()
{
    if (!Reachable(s_AllKeys))
        return NewStringArray({});
    const std::optional<std::string> json = TakeNativeUtf8(s_AllKeys());
    std::vector<std::string> keys;
    if (json)
    {
        const std::shared_ptr<JsonList> list = JsonStringExtensions::ToJsonList(scripthost::Utf8ToUtf16(*json));
        if (list == nullptr)
            return nullptr;
        for (const JsonValue& value : *list)
            keys.push_back(value.GetString() != nullptr ? scripthost::Utf16ToUtf8(*value.GetString())
                                                        : value.ToPlainText());
    }
    return NewStringArray(keys);
}

void iCloudBinding::removeAll()
{
    if (Reachable(s_RemoveAll))
        s_RemoveAll();
}

void iCloudBinding::setString(String value, String key)
{
    if (Reachable(s_SetString))
        s_SetString(Utf8Argument(value).get(), Utf8Argument(key).get());
}

// Off the device the result is an empty map. On it, null means the shell returned no text for the
// key, so callers have to allow for both.
PayloadMap* iCloudBinding::dictionaryForKey(String key)
{
    if (!Reachable(s_DictionaryForKey))
        return PayloadMap::Wrap(std::make_shared<JsonDictionary>());
    const std::optional<std::string> json = TakeNativeUtf8(s_DictionaryForKey(Utf8Argument(key).get()));
    if (!json)
        return nullptr;
    return PayloadMap::FromJson(scripthost::Utf8ToUtf16(*json));
}

void iCloudBinding::setDictionary(String json, String key)
{
    if (Reachable(s_SetDictionary))
        s_SetDictionary(Utf8Argument(json).get(), Utf8Argument(key).get());
}

// The shell answers with a double but the result is a float, so a value stored through setDouble
// with more than about 7 significant digits comes back rounded.
float iCloudBinding::doubleForKey(String key)
{
    if (!Reachable(s_DoubleForKey))
        return 0.0f;
    return static_cast<float>(s_DoubleForKey(Utf8Argument(key).get()));
}

void iCloudBinding::setDouble(double value, String key)
{
    if (Reachable(s_SetDouble))
        s_SetDouble(value, Utf8Argument(key).get());
}

int32_t iCloudBinding::intForKey(String key)
{
    return Reachable(s_IntForKey) ? s_IntForKey(Utf8Argument(key).get()) : 0;
}

void iCloudBinding::setInt(int32_t value, String key)
{
    if (Reachable(s_SetInt))
        s_SetInt(value, Utf8Argument(key).get());
}

bool iCloudBinding::boolForKey(String key)
{
    return Reachable(s_BoolForKey) && s_BoolForKey(Utf8Argument(key).get());
}

void iCloudBinding::setBool(bool value, String key)
{
    if (Reachable(s_SetBool))
        s_SetBool(value, Utf8Argument(key).get());
}

// False off the device, which steers CloudDocumentFiles to the persistent data path.
bool iCloudBinding::documentStoreAvailable()
{
    return Reachable(s_StoreAvailable) && s_StoreAvailable();
}

// Never null: an unreachable entry and a shell that returns no directory both give the empty text,
// since CloudDocumentFiles converts the result straight into a base path.
String iCloudBinding::documentsDirectory()
{
    if (!Reachable(s_DocumentsDirectory))
        return EmptyText();
    String path = TakeNativeString(s_DocumentsDirectory());
    return path != nullptr ? path : EmptyText();
}

bool iCloudBinding::isFileInCloud(String name)
{
    // Reachability is tested first, so off the device a bad name gives false without a log line.
    if (!Reachable(s_IsFileInCloud) || !CheckName("isFileInCloud", name))
        return false;
    return s_IsFileInCloud(Utf8Argument(name).get());
}

bool iCloudBinding::isFileDownloaded(String name)
{
    if (!Reachable(s_IsFileDownloaded) || !CheckName("isFileDownloaded", name))
        return false;
    return s_IsFileDownloaded(Utf8Argument(name).get());
}

// Takes a name, not a path. CloudDocumentStore first writes the file under that name in the
// persistent data path, then passes this result on to its caller.
bool iCloudBinding::addFile(String name)
{
    if (!Reachable(s_AddFile) || !CheckName("addFile", name))
        return false;
    return s_AddFile(Utf8Argument(name).get());
}

void iCloudBinding::evictFile(String name)
{
    if (Reachable(s_EvictFile) && CheckName("evictFile", name))
        s_EvictFile(Utf8Argument(name).get());
}
