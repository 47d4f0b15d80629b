/*
 * Imitates a cloud account on the local disk: a key-value store kept as one JSON file, and a
 * document container whose files can also sit in a second folder, standing for files not
 * downloaded. Launch starts a search thread that, after a delay, makes the container and turns the
 * document calls on; until then they answer false or empty. State sits behind m_Lock, and the
 * folder helpers, the Locked methods, LoadStore and SaveStore expect the caller to hold it.
 * Document messages are built under that lock and sent once it is released. The another-device
 * calls play the remote side.
 */
#include "Platform/Cloud/CloudService.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Device/DeviceFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace cloud
{
namespace
{
// Atomic because the search thread reads both sinks while another thread may be replacing them.
std::atomic<MessageSink> g_Sink{nullptr};
std::atomic<LogSink> g_LogSink{nullptr};

// Many callers log while holding the service's lock, so a log sink must not call back into the
// service. The text pointer is good only until the sink returns.
void Log(const std::string& line)
{
    const std::string text = "iCloud: " + line;
    if (LogSink sink = g_LogSink.load())
        sink(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// JSON text of a value; text that is no valid UTF-8 (a key or string from the script side) is written with
// replacement characters rather than failing.
std::string Dump(const nlohmann::json& value, int indent = -1)
{
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Builds 64 hex digits. The mask 15 keeps the low four bits of each draw, so the index stays
// within the 16 digits; a draw ending in binary 1010 gives 'a'.
std::string NewToken()
{
    std::random_device device;
    std::mt19937_64 random(device());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 64; ++i)
        token += kDigits[random() & 15];
    return token;
}

bool IsFile(const std::string& path)
{
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

// A finished rename is made durable by syncing the folder that holds the new entry.
void SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

// Moves a file between the documents folder, the container and the cloud's own copies. A rename keeps the
// one file; across file systems the bytes are written to the target through a synced temporary file first
// and the source goes only after that, so a crash leaves at least one whole copy.
bool MoveFile(const std::string& from, const std::string& to, std::string& why)
{
    // The target's folder has to exist first, or the rename would fail.
    std::string folderWhy;
    if (!CreateDeviceFolders(fs::path(to).parent_path().string(), &folderWhy))
    {
        why = folderWhy;
        return false;
    }
    // A rename replaces an existing target without asking, so a caller that must not overwrite
    // checks beforehand, as AddFile does.
    if (std::rename(from.c_str(), to.c_str()) == 0)
    {
        // The rename changed entries in two folders, so both are synced.
        SyncFolder(fs::path(to).parent_path().string());
        SyncFolder(fs::path(from).parent_path().string());
        return true;
    }
    // EXDEV means the two paths lie on different file systems, where a rename cannot work but a
    // copy can. Any other error ends the move with the source still in place.
    if (errno != EXDEV)
    {
        why = std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadDeviceFile(from, bytes))
    {
        why = "cannot read " + from;
        return false;
    }
    if (!WriteDeviceFileAtomically(to, bytes, &why))
        return false;
    std::error_code error;
    fs::remove(from, error);
    return true;
}

// Modification time in seconds since the Unix epoch, with the fraction kept: 10 s and 500000000 ns
// give 10.5. A file that cannot be examined gives 0.
double ChangedSeconds(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0.0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}
} // namespace

// The values stay a JSON object even when empty, since the setters index them by key. The token is
// absent while no account is signed in.
struct Service::Store
{
    nlohmann::json values = nlohmann::json::object();
    std::optional<std::string> token;
};

// Null switches messages off: Send then drops them, and nothing is kept for a sink installed
// later.
void SetMessageSink(MessageSink sink)
{
    g_Sink.store(sink);
}

MessageSink GetMessageSink()
{
    return g_Sink.load();
}

void SetLogSink(LogSink sink)
{
    g_LogSink.store(sink);
}

// Names are joined to a folder path, so a separator or ".." could lead outside that folder. Every
// document call that takes a name checks it here before touching the disk.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length 3 brings the NUL character into the set; built from the literal alone,
    // the string would end before it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// An unset or empty variable leaves the default. A value that does not parse also leaves the
// default and is described in problem when the caller passed one; if both variables are bad, the
// delay's text replaces the first.
Settings SettingsFromEnvironment(std::string* problem)
{
    Settings settings;
    if (const char* mode = std::getenv("ZORVA_CLOUD"); mode != nullptr && *mode != '\0')
    {
        const std::string text(mode);
        if (text == "available")
            settings.availability = Availability::kAvailable;
        else if (text == "unavailable")
            settings.availability = Availability::kUnavailable;
        else if (text == "no-entitlements")
            settings.availability = Availability::kEntitlementsMissing;
        else if (problem != nullptr)
            *problem = "ZORVA_CLOUD: expected 'available', 'unavailable' or 'no-entitlements', got '" + text + "'";
    }
    if (const char* delay = std::getenv("ZORVA_CLOUD_DELAY"); delay != nullptr && *delay != '\0')
    {
        char* end = nullptr;
        const double seconds = std::strtod(delay, &end);
        // The end check refuses trailing text and the range check refuses extremes: "1.5" is
        // taken, while "2s", "nan" and "4000" are not.
        if (end != nullptr && *end == '\0' && std::isfinite(seconds) && seconds >= 0.0 && seconds <= 3600.0)
            settings.searchDelaySeconds = seconds;
        else if (problem != nullptr)
            *problem = std::string("ZORVA_CLOUD_DELAY: expected seconds from 0 to 3600, got '") + delay + "'";
    }
    return settings;
}

// Made on the first call, under the language's guard for local statics, so threads racing here
// share one service.
Service& Service::Get()
{
    static Service service;
    return service;
}

// No lock is needed yet, as no other thread can reach the object. The store is read with the
// default settings, and Reset reads it again with others.
Service::Service() : m_Store(new Store())
{
    LoadStore();
}

Service::~Service()
{
    // The search thread uses the service's members, so it has to end before the store is deleted.
    StopSearch();
    delete m_Store;
}

// Ends a running search and waits for its thread. Must be called without the lock, which it takes
// itself and which the search needs in order to finish.
void Service::StopSearch()
{
    std::thread search;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_StopSearch = true;
        ++m_Generation;
        // Moving the thread out lets the join below run unlocked, and leaves m_Search empty so
        // that Launch can start another.
        search = std::move(m_Search);
    }
    m_Changed.notify_all();
    if (search.joinable())
        search.join();
    std::lock_guard<std::mutex> guard(m_Lock);
    // Cleared only after the join; sooner, the old thread could miss the request to stop.
    m_StopSearch = false;
    m_Searching = false;
}

// Brings the service back to its state before Launch, under new settings. The files on disk stay,
// so the store is read back from the folder the new settings name.
void Service::Reset(Settings settings)
{
    StopSearch();
    std::lock_guard<std::mutex> guard(m_Lock);
    // Set before LoadStore, which takes both the folder and the availability from the settings.
    m_Settings = std::move(settings);
    m_Available = false;
    m_ContainerPath.clear();
    m_NotDownloaded.clear();
    m_DownloadRequests.clear();
    *m_Store = Store();
    LoadStore();
}

Settings Service::GetSettings() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Settings;
}

// The folder that holds the store file, the container and the remote copies. Empty when neither
// the settings nor the library folder give one, and callers take that as having nowhere to store.
std::string Service::CloudFolder() const
{
    if (!m_Settings.cloudFolder.empty())
        return m_Settings.cloudFolder;
    // Tested before appending, as an empty library folder would otherwise turn into the absolute
    // path "/Cloud".
    const std::string library = GetLibraryFolder();
    return library.empty() ? std::string() : library + "/Cloud";
}

std::string Service::ContainerFolder() const
{
    const std::string folder = CloudFolder();
    return folder.empty() ? std::string() : Join(folder, kContainerFolderName);
}

// Holds the cloud's copies of files this device has not downloaded; evicting moves a file here and
// finishing a download moves it back.
std::string Service::RemoteFolder() const
{
    const std::string folder = CloudFolder();
    return folder.empty() ? std::string() : Join(folder, kRemoteFolderName);
}

std::string Service::DocumentsFolder() const
{
    return m_Settings.documentsFolder.empty() ? GetDocumentsPath() : m_Settings.documentsFolder;
}

void Service::LoadStore()
{
    // Called with the lock held (or from the constructor).
    const std::string folder = CloudFolder();
    // With no folder the values stay empty and no token is made.
    if (folder.empty())
        return;
    std::vector<uint8_t> bytes;
    const std::string path = Join(folder, kStoreFileName);
    if (ReadDeviceFile(path, bytes))
    {
        // Parsing with exceptions off gives a discarded value for broken text, which is no object
        // and so takes the branch that sets the file aside. Otherwise the next save would
        // overwrite it.
        const nlohmann::json read = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (read.is_object())
        {
            if (read.contains("values") && read["values"].is_object())
                m_Store->values = read["values"];
            if (read.contains("account") && read["account"].is_string())
                m_Store->token = read["account"].get<std::string>();
        }
        else
        {
            const std::string aside = SetDeviceFileAside(path);
            Log("the key-value store " + path + " does not read; it was kept as " + aside);
        }
    }
    // Done after reading, so a stored token is kept across runs and a new one is made only when
    // the file had none. A new token lives in memory until the next save writes it.
    if (m_Settings.availability == Availability::kAvailable && !m_Store->token)
        m_Store->token = NewToken();
    // Without an available account the token is dropped even if the file held one, and the next
    // save leaves "account" out.
    if (m_Settings.availability != Availability::kAvailable)
        m_Store->token.reset();
}

// Writes the whole store, not just the changed key, so a later save also carries changes that an
// earlier failed one could not write. The setters ignore the result: the new value still stands in
// memory.
bool Service::SaveStore()
{
    const std::string folder = CloudFolder();
    if (folder.empty())
        return false;
    nlohmann::json file = nlohmann::json::object();
    file["values"] = m_Store->values;
    if (m_Store->token)
        file["account"] = *m_Store->token;
    const std::string text = Dump(file, 2);
    std::string why;
    if (!WriteDeviceFileAtomically(Join(folder, kStoreFileName), std::vector<uint8_t>(text.begin(), text.end()), &why))
    {
        Log("the key-value store could not be written: " + why);
        return false;
    }
    return true;
}

// Must be called without the lock: the sink runs on this thread, and one that calls back into the
// service would otherwise block on a mutex its own thread holds.
void Service::Send(const std::vector<Post>& posts)
{
    MessageSink sink = g_Sink.load();
    if (sink == nullptr)
        return;
    for (const Post& post : posts)
        sink(kManagerObjectName, post.method.c_str(), post.text.c_str());
}

// Starts the container search and returns at once.
void Service::Launch()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // A finished thread stays joinable until StopSearch takes it, so there is one search per
    // Reset: after an unsuccessful one, another Launch does nothing until then.
    if (m_Searching || m_Available || m_Search.joinable())
        return;
    m_Searching = true;
    const uint64_t generation = m_Generation;
    m_Search = std::thread([this, generation] { Search(generation); });
}

// Body of the search thread. It ends in one of three ways: missing entitlements, which sends a
// message; no account, which is only logged; or a container made and announced with its document
// list.
void Service::Search(uint64_t generation)
{
    std::vector<Post> posts;
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        // The search's own time: the delay the settings give, cut short when the service stops.
        const auto delay = std::chrono::duration<double>(m_Settings.searchDelaySeconds);
        // The wait releases the lock, so other calls go on during the delay. The condition is
        // tested again after each wake, so an unrelated notification does not cut the delay short.
        m_Changed.wait_for(lock, delay, [&] { return m_StopSearch || generation != m_Generation; });
        // Leaves m_Searching set; StopSearch clears it after the join.
        if (m_StopSearch || generation != m_Generation)
            return;
        if (m_Settings.availability == Availability::kEntitlementsMissing)
        {
            Log("the application lacks the key-value store entitlement");
            posts.push_back({"entitlementsMissing", ""});
        }
        else if (m_Settings.availability == Availability::kUnavailable)
            Log("no cloud container: no account is signed in");
        else
        {
            const std::string container = ContainerFolder();
            std::string why;
            if (container.empty() || !CreateDeviceFolders(container, &why))
                Log("the cloud container cannot be made: " + (container.empty() ? "no data folder" : why));
            else
            {
                // The path is set together with the flag under one lock, so whoever sees
                // m_Available true also has a container path.
                m_ContainerPath = container;
                m_Available = true;
                posts.push_back(DocumentsPostLocked());
            }
        }
    }
    // Posted before the search counts as finished, so whoever waits for it finds its message queued.
    Send(posts);
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Searching = false;
    }
    m_Changed.notify_all();
}

// Returns at once when no search is running, so call Launch first. Its return does not mean the
// container was found; DocumentStoreAvailable tells that.
void Service::WaitForContainerSearch()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [&] { return !m_Searching; });
}

// ---- Key-value store ---------------------------------------------------------------------------------------

bool Service::Synchronize()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return SaveStore();
}

std::optional<std::string> Service::UbiquityIdentityToken() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Store->token;
}

void Service::RemoveObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // A key that was not there changes nothing, so no file is written.
    if (m_Store->values.erase(key) > 0)
        SaveStore();
}

bool Service::HasKey(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Store->values.contains(key);
}

// Values are not converted: a key holding a number, boolean or object answers nullopt, just like a
// missing key.
std::optional<std::string> Service::StringForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const auto found = m_Store->values.find(key);
    if (found == m_Store->values.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// A JSON array in key order, as the library keeps an object's keys sorted; an empty store gives
// [].
std::string Service::AllKeys() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& [key, value] : m_Store->values.items())
        keys.push_back(key);
    return Dump(keys);
}

// The keys are gathered first because erasing while walking the object would invalidate the
// iteration.
void Service::RemoveAll()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // Key by key, as the platform's store offers no clear, then one synchronize.
    std::vector<std::string> keys;
    for (const auto& [key, value] : m_Store->values.items())
        keys.push_back(key);
    for (const std::string& key : keys)
        m_Store->values.erase(key);
    SaveStore();
}

// Replaces whatever the key held, of whatever type, and saves before returning.
void Service::SetString(const std::string& value, const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Store->values[key] = value;
    SaveStore();
}

std::optional<std::string> Service::DictionaryForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const auto found = m_Store->values.find(key);
    if (found == m_Store->values.end() || !found->is_object())
        return std::nullopt;
    return Dump(*found);
}

// The text is parsed before the lock is taken, so a long one does not hold up other calls. Arrays,
// plain values and broken text are refused and leave the old value as it was.
void Service::SetDictionary(const std::string& json, const std::string& key)
{
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object())
    {
        Log("setDictionary: the value of '" + key + "' is no JSON object; nothing was stored");
        return;
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Store->values[key] = parsed;
    SaveStore();
}

// Integers convert, so a stored 3 reads as 3.0. Booleans, strings and missing keys read as 0.
double Service::DoubleForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const auto found = m_Store->values.find(key);
    if (found == m_Store->values.end() || !found->is_number())
        return 0.0;
    return found->get<double>();
}

void Service::SetDouble(double value, const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Store->values[key] = value;
    SaveStore();
}

// Reads any number or boolean as 32 bits; strings, objects and missing keys give 0.
int32_t Service::IntForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const auto found = m_Store->values.find(key);
    if (found == m_Store->values.end())
        return 0;
    if (found->is_number_integer())
    {
        const int64_t value = found->get<int64_t>();
        // Keeps the low 32 bits, going through unsigned types: 4294967297 (2^32 + 1) reads as 1.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    }
    if (found->is_number_float())
    {
        const double value = found->get<double>();
        // Converting a double outside the int32 range is undefined, so such values give 0, as do
        // NaN and infinity. Within it the fraction is cut: 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(value) || value >= 2147483648.0 || value < -2147483648.0)
            return 0;
        return static_cast<int32_t>(value);
    }
    if (found->is_boolean())
        return found->get<bool>() ? 1 : 0;
    return 0;
}

void Service::SetInt(int32_t value, const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Store->values[key] = value;
    SaveStore();
}

// Any non-zero number counts as true, so a stored 0.5 is true here though IntForKey reads it as 0.
// Text is not interpreted: the string "true" gives false.
bool Service::BoolForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const auto found = m_Store->values.find(key);
    if (found == m_Store->values.end())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    if (found->is_number())
        return found->get<double>() != 0.0;
    return false;
}

void Service::SetBool(bool value, const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Store->values[key] = value;
    SaveStore();
}

// ---- Documents ---------------------------------------------------------------------------------------------

bool Service::DocumentStoreAvailable() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Available;
}

std::string Service::DocumentsDirectory() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Available ? m_ContainerPath : std::string();
}

// True for both kinds of file: those in the container and those only the cloud holds.
bool Service::IsFileInCloud(const std::string& name) const
{
    if (!IsPlainFileName(name))
    {
        Log("isFileInCloud: refused the name '" + name + "'");
        return false;
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_Available)
        return false;
    return std::find(m_NotDownloaded.begin(), m_NotDownloaded.end(), name) != m_NotDownloaded.end() ||
           IsFile(Join(m_ContainerPath, name));
}

// Not const, because a file still waiting in the cloud gets a download request. Nothing is moved
// here: the answer stays false until FinishDownloads has served the request.
bool Service::IsFileDownloaded(const std::string& name)
{
    if (!IsPlainFileName(name))
    {
        Log("isFileDownloaded: refused the name '" + name + "'");
        return false;
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_Available)
        return false;
    if (std::find(m_NotDownloaded.begin(), m_NotDownloaded.end(), name) != m_NotDownloaded.end())
    {
        // Callers may poll, so a name is listed once however often it is asked about.
        if (std::find(m_DownloadRequests.begin(), m_DownloadRequests.end(), name) == m_DownloadRequests.end())
            m_DownloadRequests.push_back(name);
        Log("started downloading " + name);
        return false;
    }
    return IsFile(Join(m_ContainerPath, name));
}

// Moves a file from the documents folder into the container, so it is gone from its old place on
// success. The checks and the move share one lock, so no other call of the service can change the
// container in between.
bool Service::AddFile(const std::string& name)
{
    if (!IsPlainFileName(name))
    {
        Log("addFile: refused the name '" + name + "'");
        return false;
    }
    std::vector<Post> posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        const std::string documents = DocumentsFolder();
        const std::string source = documents.empty() ? std::string() : Join(documents, name);
        if (source.empty() || !IsFile(source))
        {
            Log("addFile: there is no file " + name + " in the documents folder");
            return false;
        }
        if (!m_Available)
        {
            Log("addFile: the document store is not available");
            return false;
        }
        const std::string target = Join(m_ContainerPath, name);
        std::error_code error;
        // symlink_status looks at the link itself, so even a link that points nowhere counts as
        // taken. Names not downloaded are checked too, since they have no file in the container.
        if (fs::exists(fs::symlink_status(target, error)) ||
            std::find(m_NotDownloaded.begin(), m_NotDownloaded.end(), name) != m_NotDownloaded.end())
        {
            Log("addFile: " + name + " is already in the cloud");
            return false;
        }
        std::string why;
        if (!MoveFile(source, target, why))
        {
            Log("addFile: moving " + name + " into the cloud failed: " + why);
            return false;
        }
        // Built after the move, so the list already shows the new file.
        posts.push_back(DocumentsPostLocked());
    }
    Send(posts);
    return true;
}

// Does nothing, and logs nothing, when the store is unavailable or the file is not on the device.
void Service::EvictFile(const std::string& name)
{
    if (!IsPlainFileName(name))
    {
        Log("evictFile: refused the name '" + name + "'");
        return;
    }
    std::vector<Post> posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Available || !IsFile(Join(m_ContainerPath, name)))
            return;
        // The cloud keeps its copy; only the device's goes.
        std::string why;
        if (!MoveFile(Join(m_ContainerPath, name), Join(RemoteFolder(), name), why))
        {
            Log("evictFile: " + name + ": " + why);
            return;
        }
        // Recorded only after the move succeeded, so a failed one leaves the file listed as
        // downloaded.
        m_NotDownloaded.push_back(name);
        posts.push_back(DocumentsPostLocked());
    }
    Send(posts);
}

// Joins the container's regular files, marked downloaded, with the names waiting in the cloud,
// whose dates come from the remote copies.
std::vector<DocumentInfo> Service::ListDocumentsLocked() const
{
    std::vector<DocumentInfo> documents;
    if (!m_Available)
        return documents;
    std::error_code error;
    // The error_code forms keep a folder that cannot be read from throwing; the walk stops there
    // and what was found so far is listed.
    for (fs::directory_iterator it(m_ContainerPath, error), end; !error && it != end; it.increment(error))
    {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = it->path().filename().string();
        documents.push_back({name, true, ChangedSeconds(it->path().string())});
    }
    for (const std::string& name : m_NotDownloaded)
        documents.push_back({name, false, ChangedSeconds(Join(RemoteFolder(), name))});
    // The directory walk has no set order, so sorting by name gives equal contents the same list
    // each time.
    std::sort(documents.begin(), documents.end(),
              [](const DocumentInfo& a, const DocumentInfo& b) { return a.filename < b.filename; });
    return documents;
}

std::vector<DocumentInfo> Service::ListDocuments() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return ListDocumentsLocked();
}

// One file gives [{"contentChangedDate":10.5,"filename":"a.txt","isDownloaded":true}], and no
// files give [].
std::string Service::DocumentsJson(const std::vector<DocumentInfo>& documents)
{
    nlohmann::json list = nlohmann::json::array();
    for (const DocumentInfo& document : documents)
        list.push_back({{"filename", document.filename},
                        {"isDownloaded", document.isDownloaded},
                        {"contentChangedDate", document.contentChangedDate}});
    return Dump(list);
}

Service::Post Service::DocumentsPostLocked() const
{
    return {"documentStoreUpdated", DocumentsJson(ListDocumentsLocked())};
}

// ---- Another device ----------------------------------------------------------------------------------------

bool Service::ChangeStoreFromAnotherDevice(const std::string& changesJson)
{
    const nlohmann::json changes = nlohmann::json::parse(changesJson, nullptr, false);
    if (!changes.is_object())
        return false;
    nlohmann::json names = nlohmann::json::array();
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (const auto& [key, value] : changes.items())
        {
            if (value.is_null())
                m_Store->values.erase(key);
            else
                m_Store->values[key] = value;
            names.push_back(key);
        }
        SaveStore();
    }
    // An empty object counts as success but sends no message.
    if (!names.empty())
        Send({{"keyValueStoreDidChange", Dump(names)}});
    return true;
}

// Plays a file arriving from elsewhere. With downloaded true it lands in the container, unless the
// name is still waiting for download; then the remote copy is replaced and the name stays waiting.
// With downloaded false only the remote copy is written.
bool Service::WriteDocumentFromAnotherDevice(const std::string& name, const std::vector<uint8_t>& content,
                                             bool downloaded)
{
    if (!IsPlainFileName(name))
    {
        Log("refused the name '" + name + "'");
        return false;
    }
    std::vector<Post> posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Available)
            return false;
        const bool pending = std::find(m_NotDownloaded.begin(), m_NotDownloaded.end(), name) != m_NotDownloaded.end();
        const std::string target = Join(downloaded && !pending ? m_ContainerPath : RemoteFolder(), name);
        std::string why;
        if (!WriteDeviceFileAtomically(target, content, &why))
        {
            Log("writing " + name + " failed: " + why);
            return false;
        }
        // A device copy would now be out of date, so it goes and the name becomes not downloaded.
        // This follows the write, so a failed write leaves the device copy in place.
        if (!downloaded && !pending)
        {
            std::error_code error;
            fs::remove(Join(m_ContainerPath, name), error);
            m_NotDownloaded.push_back(name);
        }
        posts.push_back(DocumentsPostLocked());
    }
    Send(posts);
    return true;
}

// Has the same effect on the files as EvictFile but sends no message, and tells the caller whether
// it worked.
bool Service::MarkNotDownloaded(const std::string& name)
{
    if (!IsPlainFileName(name))
        return false;
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_Available || !IsFile(Join(m_ContainerPath, name)))
        return false;
    std::string why;
    if (!MoveFile(Join(m_ContainerPath, name), Join(RemoteFolder(), name), why))
    {
        Log(name + ": " + why);
        return false;
    }
    m_NotDownloaded.push_back(name);
    return true;
}

// Serves the requests IsFileDownloaded recorded and returns how many files arrived. One message
// covers them all, and none is sent when nothing arrived.
int32_t Service::FinishDownloads()
{
    int32_t finished = 0;
    std::vector<Post> posts;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (const std::string& name : m_DownloadRequests)
        {
            auto found = std::find(m_NotDownloaded.begin(), m_NotDownloaded.end(), name);
            // The name may have left the list since it was requested; there is then nothing to
            // move.
            if (found == m_NotDownloaded.end())
                continue;
            std::string why;
            if (!MoveFile(Join(RemoteFolder(), name), Join(m_ContainerPath, name), why))
            {
                Log("downloading " + name + " failed: " + why);
                continue;
            }
            m_NotDownloaded.erase(found);
            ++finished;
        }
        // Failed requests are cleared too. Their names stay not downloaded, so the next
        // IsFileDownloaded call asks again.
        m_DownloadRequests.clear();
        if (finished > 0)
            posts.push_back(DocumentsPostLocked());
    }
    Send(posts);
    return finished;
}

// Only the token changes; the stored values and the documents stay as they are.
void Service::ChangeAccount()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Store->token = NewToken();
        SaveStore();
    }
    Send({{"ubiquityIdentityDidChange", "the signed-in account changed"}});
}

std::vector<std::string> Service::GetDownloadRequests() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_DownloadRequests;
}
} // namespace cloud
