/*
 * Stores preferences in the cloud's key-value store with a PlayerPrefs copy, and whole files in
 * either the cloud's container or the persistent data path. Both halves share one cached answer to
 * whether the document store is available: each preference operation takes it first, the file
 * facade when it picks its store. File calls go from the static facade to that one store object,
 * which turns a name into a path before it touches the disk; an empty path marks a refused name.
 * The cloud store inherits paths, reads and deletions and replaces just the writes.
 */
#include "Game/Plugins/Cloud/CloudPrefs.h"

#include "Game/Plugins/Cloud/iCloudBinding.h"
#include "Game/Plugins/PluginNativeText.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/Device/DeviceFiles.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using String = scripthost::ManagedString*;
using StringArray = scripthost::ArrayOf<scripthost::ManagedString*>;

using plugins::NewStringArray;

std::string Utf8Text(String text)
{
    return plugins::Utf8Of(text);
}

scripthost::ArrayOf<uint8_t>* NewByteArray(const std::string& bytes)
{
    auto* array = scripthost::NewArrayOf<uint8_t>(&scripthost::ClassOf<uint8_t>(), static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = static_cast<uint8_t>(bytes[i]);
    return array;
}

// A null array counts as no bytes, so writing one leaves an empty file. The length is explicit, so
// zero bytes inside the data are kept.
std::string BytesOf(const scripthost::ManagedArray* array)
{
    if (array == nullptr)
        return {};
    const auto* data = static_cast<const char*>(array->GetData());
    return std::string(data, data + array->GetLength());
}

[[noreturn]] void RaiseIo(const std::string& message)
{
    scripthost::RaiseCore("System.IO", "IOException", message);
}

// The whole file; nothing when there is none. A file that is there but cannot be read raises.
std::optional<std::string> ReadWhole(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        RaiseIo("Could not open the file " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        RaiseIo("Could not read the file " + path);
    return bytes;
}

std::string PersistentDataPath()
{
    return Utf8Text(ZorvaEngine::Application::get_persistentDataPath());
}
} // namespace

// ---- CloudPrefs ----------------------------------------------------------------------------------------------

bool CloudPrefs::s_Decided = false;
bool CloudPrefs::s_IsCloudAvailable = false;

// Asks the binding once and keeps the reply until ResetForTests. The separate flag is needed
// because false is a valid reply: without it, a device with no document store would be asked again
// on every call. A store that becomes available later in the run is not noticed here.
bool CloudPrefs::get_IsCloudAvailable()
{
    if (!s_Decided)
    {
        s_IsCloudAvailable = iCloudBinding::documentStoreAvailable();
        s_Decided = true;
    }
    return s_IsCloudAvailable;
}

// Flushes the local store first, then returns what the cloud's synchronize says. The result speaks
// for the cloud alone: off the device it is false although PlayerPrefs::Save was called.
bool CloudPrefs::Save()
{
    // Called for its side effect: the first preference operation fixes the answer that
    // CloudDocumentFiles later builds on. The reply does not steer this call, since the binding
    // checks each native entry itself.
    get_IsCloudAvailable();
    ZorvaEngine::PlayerPrefs::Save();
    return iCloudBinding::synchronize();
}

bool CloudPrefs::HasKey(String key)
{
    get_IsCloudAvailable();
    return iCloudBinding::hasKey(key);
}

StringArray* CloudPrefs::AllKeys()
{
    get_IsCloudAvailable();
    return iCloudBinding::allKeys();
}

void CloudPrefs::DeleteKey(String key)
{
    get_IsCloudAvailable();
    iCloudBinding::removeObjectForKey(key);
    ZorvaEngine::PlayerPrefs::DeleteKey(key);
}

void CloudPrefs::DeleteAll()
{
    get_IsCloudAvailable();
    iCloudBinding::removeAll();
    ZorvaEngine::PlayerPrefs::DeleteAll();
}

void CloudPrefs::SetInt(String key, int32_t value)
{
    get_IsCloudAvailable();
    iCloudBinding::setInt(value, key);
    ZorvaEngine::PlayerPrefs::SetInt(key, value);
}

int32_t CloudPrefs::GetInt(String key)
{
    get_IsCloudAvailable();
    return iCloudBinding::intForKey(key);
}

// Widening to double is exact, so nothing is lost on the way out: 0.1f is sent as about
// 0.100000001490116, and narrowing that double again for GetFloat gives the same 0.1f.
void CloudPrefs::SetFloat(String key, float value)
{
    get_IsCloudAvailable();
    iCloudBinding::setDouble(static_cast<double>(value), key);
    ZorvaEngine::PlayerPrefs::SetFloat(key, value);
}

float CloudPrefs::GetFloat(String key)
{
    get_IsCloudAvailable();
    return iCloudBinding::doubleForKey(key);
}

void CloudPrefs::SetString(String key, String value)
{
    get_IsCloudAvailable();
    // The binding takes the value first and the key second, the reverse of PlayerPrefs on the next
    // line. Both are strings here, so a swap would still compile and store the pair the wrong way
    // round.
    iCloudBinding::setString(value, key);
    ZorvaEngine::PlayerPrefs::SetString(key, value);
}

String CloudPrefs::GetString(String key)
{
    get_IsCloudAvailable();
    return iCloudBinding::stringForKey(key);
}

void CloudPrefs::SetBool(String key, bool value)
{
    get_IsCloudAvailable();
    iCloudBinding::setBool(value, key);
    ZorvaEngine::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

bool CloudPrefs::GetBool(String key)
{
    get_IsCloudAvailable();
    return iCloudBinding::boolForKey(key);
}

// A null wrapper, or one that holds no dictionary, is stored as an empty dictionary and does not
// remove the key; DeleteKey does that.
void CloudPrefs::SetDictionary(String key, PayloadMap* dictionary)
{
    get_IsCloudAvailable();
    const JsonValue value = dictionary != nullptr && dictionary->dictionary != nullptr
                                ? JsonValue(dictionary->dictionary)
                                : JsonValue(std::make_shared<JsonDictionary>());
    // Encoded once: the same text goes to both stores.
    const std::optional<std::u16string> encoded = JsonFacade::Encode(value);
    String json = encoded ? scripthost::NewStringFromUtf16(*encoded) : nullptr;
    iCloudBinding::setDictionary(json, key);
    ZorvaEngine::PlayerPrefs::SetString(key, json);
}

PayloadMap* CloudPrefs::GetDictionary(String key)
{
    get_IsCloudAvailable();
    return iCloudBinding::dictionaryForKey(key);
}

void CloudPrefs::ResetForTests()
{
    s_Decided = false;
    s_IsCloudAvailable = false;
}

void CloudPrefs::DeclareScriptMembers(scripthost::ClassBuilder<CloudPrefs>& c)
{
    using P = CloudPrefs;
    c.Method<&P::get_IsCloudAvailable>("get_IsCloudAvailable")
        .Method<&P::Save>("Save")
        .Method<&P::HasKey>("HasKey")
        .Method<&P::AllKeys>("AllKeys")
        .Method<&P::DeleteKey>("DeleteKey")
        .Method<&P::DeleteAll>("DeleteAll")
        .Method<&P::SetInt>("SetInt")
        .Method<&P::GetInt>("GetInt")
        .Method<&P::SetFloat>("SetFloat")
        .Method<&P::GetFloat>("GetFloat")
        .Method<&P::SetString>("SetString")
        .Method<&P::GetString>("GetString")
        .Method<&P::SetBool>("SetBool")
        .Method<&P::GetBool>("GetBool")
        .Method<&P::SetDictionary>("SetDictionary")
        .Method<&P::GetDictionary>("GetDictionary");
}

// ---- LocalDocumentStore --------------------------------------------------------------------------------------

LocalDocumentStore* LocalDocumentStore::Create(const std::string& basePath)
{
    auto* store = scripthost::Heap::New<LocalDocumentStore>(&scripthost::ClassOf<LocalDocumentStore>());
    store->basePath = scripthost::NewStringFromUtf8(basePath);
    return store;
}

// Names pass this gate before they become paths. With the base path "/data", "a.txt" gives
// "/data/a.txt", while "../a.txt" holds a separator and gives the empty string. A plain name has
// at least one character, so an accepted one cannot give an empty path and callers may take empty
// to mean refused.
std::string LocalDocumentStore::PathOf(const char* operation, String name) const
{
    if (name == nullptr || !iCloudBinding::IsPlainFileName(name->text))
    {
        ZorvaEngine::Debug::Log(scripthost::NewStringFromUtf8(std::string("CloudDocumentFiles.") + operation +
                                                              ": refused the file name '" +
                                                              (name != nullptr ? Utf8Text(name) : "null") + "'"));
        return std::string();
    }
    const std::string folder = Utf8Text(basePath);
    // With an empty base path the bare name is used, which the file system resolves against the
    // process's working directory.
    return folder.empty() ? Utf8Text(name) : folder + "/" + Utf8Text(name);
}

// Ends in true or in a raised IOException, so a false from LocalDocumentStore's own write methods
// can only mean a refused name.
bool LocalDocumentStore::WriteFile(const std::string& path, const std::string& bytes)
{
    // Through a synced temporary file: a crash leaves the old content or the new, never a cut file.
    std::string why;
    if (!WriteDeviceFileAtomically(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), &why))
        RaiseIo("Could not write the file " + path + ": " + why);
    return true;
}

// Regular files alone count: a subfolder of that name gives false, and so does a query that fails,
// since the error_code overload does not throw.
bool LocalDocumentStore::Exists(String name)
{
    const std::string path = PathOf("Exists", name);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool LocalDocumentStore::Delete(String name)
{
    const std::string path = PathOf("Delete", name);
    if (path.empty())
        return false;
    std::error_code error;
    // Removing a file that is not there sets no error, so that case ends in true as well; the
    // call's own result, which would tell the two apart, is not used.
    fs::remove(path, error);
    if (error)
        RaiseIo("Could not delete the file " + path + ": " + error.message());
    return true;
}

bool LocalDocumentStore::WriteAllText(String name, String text)
{
    const std::string path = PathOf("WriteAllText", name);
    return !path.empty() && WriteFile(path, Utf8Text(text));
}

bool LocalDocumentStore::WriteAllBytes(String name, Bytes* bytes)
{
    const std::string path = PathOf("WriteAllBytes", name);
    return !path.empty() && WriteFile(path, BytesOf(bytes));
}

LocalDocumentStore::Bytes* LocalDocumentStore::ReadAllBytes(String name)
{
    const std::string path = PathOf("ReadAllBytes", name);
    if (path.empty())
        return nullptr;
    const std::optional<std::string> bytes = ReadWhole(path);
    return bytes ? NewByteArray(*bytes) : nullptr;
}

// Splits the bytes in one pass, then strips the mark and converts. For "a\r\nb\n\nc" the result is
// "a", "b", "" and "c"; "a\n" gives the single line "a", and an empty file gives an array with no
// lines.
StringArray* LocalDocumentStore::ReadAllLines(String name)
{
    const std::string path = PathOf("ReadAllLines", name);
    if (path.empty())
        return nullptr;
    const std::optional<std::string> bytes = ReadWhole(path);
    if (!bytes)
        return nullptr;
    // Lines end at "\n", "\r\n" or "\r"; a last line without an end counts, an empty rest does not.
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes->size(); ++i)
    {
        const char c = (*bytes)[i];
        if (c == '\n' || c == '\r')
        {
            lines.push_back(line);
            line.clear();
            // Skips the second half of a "\r\n" pair, which would otherwise end another, empty
            // line. The bound check covers a "\r" that is the last byte.
            if (c == '\r' && i + 1 < bytes->size() && (*bytes)[i + 1] == '\n')
                ++i;
        }
        else
            line += c;
    }
    if (!line.empty())
        lines.push_back(line);
    // A UTF-8 byte-order mark is no part of the text.
    if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0)
        lines[0].erase(0, 3);
    return NewStringArray(lines);
}

// Returns paths and not names, so an entry cannot be passed back to Exists or ReadAllBytes as it
// stands: its separators make it a refused name.
StringArray* LocalDocumentStore::GetFiles()
{
    const std::string folder = Utf8Text(basePath);
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        RaiseIo("Could not list the folder " + folder + ": " + error.message());
    std::vector<std::string> files;
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
            RaiseIo("Could not list the folder " + folder + ": " + error.message());
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(it->path().string());
    }
    // The directory iterator promises no order; sorting makes the result repeatable. The
    // comparison is by character code, so "B.txt" comes before "a.txt".
    std::sort(files.begin(), files.end());
    return NewStringArray(files);
}

void LocalDocumentStore::DeclareScriptMembers(scripthost::ClassBuilder<LocalDocumentStore>& c)
{
    using S = LocalDocumentStore;
    c.Field<&S::basePath>("basePath")
        .Method<&S::Exists>("Exists")
        .Method<&S::Delete>("Delete")
        .Method<&S::ReadAllBytes>("ReadAllBytes")
        .Method<&S::ReadAllLines>("ReadAllLines")
        .Method<&S::GetFiles>("GetFiles");
}

// ---- CloudDocumentStore --------------------------------------------------------------------------------------

CloudDocumentStore* CloudDocumentStore::Create(const std::string& basePath)
{
    auto* store = scripthost::Heap::New<CloudDocumentStore>(&scripthost::ClassOf<CloudDocumentStore>());
    store->basePath = scripthost::NewStringFromUtf8(basePath);
    return store;
}

// Serves both overrides, which differ just in how they get the bytes. False means a refused name
// or a move that addFile reports as failed; a failed disk write raises before the move is tried.
bool CloudDocumentStore::Write(String name, const std::string& bytes)
{
    const std::string cloudPath = PathOf("Write", name);
    if (cloudPath.empty())
        return false;
    // A name already in the container is overwritten there and skips the move. The lookup uses the
    // container's path, so a copy left in the persistent data path does not count as existing.
    if (Exists(name))
        return WriteFile(cloudPath, bytes);
    // A new document: made in the application's documents folder, then moved into the container. A failed
    // move leaves it there, and the next write of the name repeats both steps.
    const std::string persistent = PersistentDataPath();
    WriteFile(persistent.empty() ? Utf8Text(name) : persistent + "/" + Utf8Text(name), bytes);
    return iCloudBinding::addFile(name);
}

bool CloudDocumentStore::WriteAllText(String name, String text)
{
    return Write(name, Utf8Text(text));
}

bool CloudDocumentStore::WriteAllBytes(String name, Bytes* bytes)
{
    return Write(name, BytesOf(bytes));
}

// ---- CloudDocumentFiles --------------------------------------------------------------------------------------

LocalDocumentStore* CloudDocumentFiles::s_Store = nullptr;

// Builds the store at the first file call and returns the same object until ResetForTests, so the
// folder cannot change between calls. The choice uses CloudPrefs's cached answer: if a preference
// was used earlier, it rests on the state at that moment.
LocalDocumentStore* CloudDocumentFiles::GetStore()
{
    if (s_Store == nullptr)
    {
        if (CloudPrefs::get_IsCloudAvailable())
            s_Store = CloudDocumentStore::Create(Utf8Text(iCloudBinding::documentsDirectory()));
        else
            s_Store = LocalDocumentStore::Create(PersistentDataPath());
    }
    return s_Store;
}

bool CloudDocumentFiles::Exists(String name)
{
    return GetStore()->Exists(name);
}

bool CloudDocumentFiles::Delete(String name)
{
    return GetStore()->Delete(name);
}

bool CloudDocumentFiles::WriteAllBytes(String name, scripthost::ArrayOf<uint8_t>* bytes)
{
    return GetStore()->WriteAllBytes(name, bytes);
}

bool CloudDocumentFiles::WriteAllText(String name, String text)
{
    return GetStore()->WriteAllText(name, text);
}

scripthost::ArrayOf<uint8_t>* CloudDocumentFiles::ReadAllBytes(String name)
{
    return GetStore()->ReadAllBytes(name);
}

StringArray* CloudDocumentFiles::ReadAllLines(String name)
{
    return GetStore()->ReadAllLines(name);
}

StringArray* CloudDocumentFiles::GetFiles()
{
    return GetStore()->GetFiles();
}

// Drops the chosen store and touches no file. The next GetStore reads CloudPrefs's remembered
// answer again, so it can pick the other kind only if that class was reset as well.
void CloudDocumentFiles::ResetForTests()
{
    s_Store = nullptr;
}

void CloudDocumentFiles::DeclareScriptMembers(scripthost::ClassBuilder<CloudDocumentFiles>& c)
{
    using F = CloudDocumentFiles;
    c.Field<&F::s_Store>("store", scripthost::kFieldPrivate)
        .Method<&F::Exists>("Exists")
        .Method<&F::Delete>("Delete")
        .Method<&F::WriteAllBytes>("WriteAllBytes")
        .Method<&F::WriteAllText>("WriteAllText")
        .Method<&F::ReadAllBytes>("ReadAllBytes")
        .Method<&F::ReadAllLines>("ReadAllLines")
        .Method<&F::GetFiles>("GetFiles");
}

void DeclareCloudPrefsScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<CloudPrefs>();
    m.Class<LocalDocumentStore>();
    m.Class<CloudDocumentStore>();
    m.Class<CloudDocumentFiles>();
}
