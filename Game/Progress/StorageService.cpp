#include "Game/Progress/StorageService.h"

#include "Game/Plugins/Cloud/iCloudBinding.h"
#include "Game/Plugins/Cloud/iCloudManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressLog.h"
#include "Platform/Device/DeviceFiles.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace Tumblecrest
{
bool IsDocumentName(std::string_view name, std::string_view pattern)
{
    if (name.empty() || name == "." || name == ".." || name.find("..") != std::string_view::npos)
        return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return false;
    const std::string text(name);
    const std::string glob(pattern);
    return fnmatch(glob.c_str(), text.c_str(), FNM_PERIOD) == 0;
}

DateTime FileModifiedTime(const std::string& path)
{
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error)
        return DateTime{};
    const auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return DateTime{DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc};
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    std::string path(folder);
    if (path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}
} // namespace Tumblecrest

namespace
{
using Tumblecrest::DateTime;
using Tumblecrest::FillText;
using Tumblecrest::IsDocumentName;
using Tumblecrest::JoinPath;
using Tumblecrest::LogProgressError;
using Tumblecrest::LogProgressLine;
using Tumblecrest::LogProgressWarning;
using Tumblecrest::StorageBytes;
using Tumblecrest::StorageDocument;

// Reads a whole file; nothing when it cannot be opened or read (the reason in `why`).
std::optional<StorageBytes> ReadWholeFile(const std::string& path, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        why = "cannot open the file";
        return std::nullopt;
    }
    StorageBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        why = "read error";
        return std::nullopt;
    }
    return bytes;
}

// Creates or replaces the file with the bytes, through a synced temporary file renamed over it, so a crash
// leaves the old or the new document and never a cut one; false with the reason in `why` on failure.
bool WriteWholeFile(const std::string& path, const StorageBytes& bytes, std::string& why)
{
    return WriteDeviceFileAtomically(path, bytes, &why);
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

void MakeFolder(const std::string& path)
{
    std::error_code error;
    if (!path.empty() && !fs::exists(path, error))
        fs::create_directories(path, error);
}

// The folder's files whose names are document names of the pattern; nothing when the folder cannot be listed.
std::optional<std::vector<StorageDocument>> ListFolder(const std::string& folder, std::string_view pattern,
                                                       std::string& why)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
    {
        why = error.message();
        return std::nullopt;
    }
    std::vector<StorageDocument> documents;
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        if (!IsDocumentName(name, pattern))
        {
            if (IsDocumentName(name, "*"))
                continue;
            LogProgressLine(FillText("Storage: skipped the listed file '{}'", {name}));
            continue;
        }
        documents.push_back({name, Tumblecrest::FileModifiedTime(it->path().string())});
    }
    if (error)
    {
        why = error.message();
        return std::nullopt;
    }
    return documents;
}

// Deletes the folder's document files (never other files); false with the reason on a failure.
bool DeleteDocumentsIn(const std::string& folder, std::string& why)
{
    std::optional<std::vector<StorageDocument>> documents = ListFolder(folder, Tumblecrest::kDocumentPattern, why);
    if (!documents)
        return false;
    bool ok = true;
    for (const StorageDocument& document : *documents)
    {
        std::error_code error;
        fs::remove(JoinPath(folder, document.Name), error);
        if (error)
        {
            why = error.message();
            ok = false;
        }
    }
    return ok;
}

// Names from callers become paths only when they are plain document names.
bool CheckName(const std::string& name)
{
    if (IsDocumentName(name))
        return true;
    LogProgressError(FillText("Storage: '{}' is not a document name", {name}));
    return false;
}

std::string PersistentDataPath()
{
    return scripthost::StringToUtf8(ZorvaEngine::Application::get_persistentDataPath());
}
std::string TemporaryCachePath()
{
    return scripthost::StringToUtf8(ZorvaEngine::Application::get_temporaryCachePath());
}
} // namespace

// --- StorageService ---

StorageService* StorageService::Instance = nullptr;
std::vector<std::function<void(const std::string&, StorageService::Time)>> StorageService::DocumentChanged;
std::vector<std::function<void(const std::string&)>> StorageService::DocumentNotice;

void StorageService::RaiseDocumentChanged(const std::string& name, Time time)
{
    const auto handlers = DocumentChanged;
    for (const auto& handler : handlers)
        if (handler)
            handler(name, time);
}

void StorageService::RaiseDocumentNotice(const std::string& name)
{
    const auto handlers = DocumentNotice;
    for (const auto& handler : handlers)
        if (handler)
            handler(name);
}

void StorageService::Start()
{
    Instance = this;
    StartService();
    GameStateStore::StorageStarted();
}

void StorageService::OnDestroy()
{
    StopService();
    if (Instance == this)
        Instance = nullptr;
}

void StorageService::DeclareScriptMembers(scripthost::ClassBuilder<StorageService>& c)
{
    c.Method<&StorageService::Start>("Start").Method<&StorageService::OnDestroy>("OnDestroy");
}

// --- FileStorageService ---

void FileStorageService::StartService()
{
    SetLocalFolder(PersistentDataPath());
}

void FileStorageService::SetLocalFolder(const std::string& path)
{
    m_LocalFolder = path;
    MakeFolder(path);
}

void FileStorageService::SetSecondaryFolder(const std::string& path)
{
    m_SecondaryFolder = path;
    m_SecondaryEnabled = !path.empty();
    if (m_SecondaryEnabled)
        MakeFolder(path);
}

bool FileStorageService::WriteLocal(const std::string& name, const Bytes& content)
{
    if (!CheckName(name))
        return false;
    if (m_LocalFolder.empty())
    {
        LogProgressError(FillText("Storage: there is no folder to keep '{}' in", {name}));
        return false;
    }
    std::string why;
    if (m_SecondaryEnabled)
    {
        const std::string path = JoinPath(m_SecondaryFolder, name);
        if (!WriteWholeFile(path, content, why))
            LogProgressError(FillText("Storage: writing '{}' failed: {}", {path, why}));
    }
    const std::string path = JoinPath(m_LocalFolder, name);
    if (!WriteWholeFile(path, content, why))
    {
        LogProgressError(FillText("Storage: writing '{}' failed: {}", {path, why}));
        return false;
    }
    return true;
}

bool FileStorageService::WriteDocument(const std::string& name, const Bytes& content, bool, Time&, bool& writtenToCloud)
{
    writtenToCloud = false;
    return WriteLocal(name, content);
}

std::optional<StorageService::Bytes> FileStorageService::ReadLocal(const std::string& name)
{
    if (!CheckName(name))
        return std::nullopt;
    if (m_DocumentCheck)
        return ReadCheckedLocal(name);
    std::string why;
    const std::string local = JoinPath(m_LocalFolder, name);
    if (!m_LocalFolder.empty() && IsFile(local))
    {
        std::optional<Bytes> bytes = ReadWholeFile(local, why);
        if (!bytes)
            LogProgressLine(FillText("Storage: reading '{}' failed: {}", {local, why}));
        return bytes;
    }
    if (m_SecondaryEnabled)
    {
        const std::string secondary = JoinPath(m_SecondaryFolder, name);
        if (IsFile(secondary))
        {
            std::optional<Bytes> bytes = ReadWholeFile(secondary, why);
            if (!bytes)
                LogProgressLine(FillText("Storage: reading '{}' failed: {}", {secondary, why}));
            return bytes;
        }
    }
    return std::nullopt;
}

std::optional<StorageService::Bytes> FileStorageService::ReadCheckedLocal(const std::string& name)
{
    using Tumblecrest::DocumentQuality;
    struct Copy
    {
        std::string Path;
        bool Present = false;
        std::optional<Bytes> Content;
        DocumentQuality Quality = DocumentQuality::Unreadable;
        Time Modified;
        std::string Problem;
    };
    // In the order a write stores them: when two whole copies differ with the same time, the save stopped
    // between them and the first one written is the newer.
    std::vector<Copy> copies;
    if (m_SecondaryEnabled)
        copies.push_back({JoinPath(m_SecondaryFolder, name)});
    if (!m_LocalFolder.empty())
        copies.push_back({JoinPath(m_LocalFolder, name)});
    for (Copy& copy : copies)
    {
        std::error_code error;
        copy.Present = fs::exists(fs::symlink_status(copy.Path, error));
        if (!IsFile(copy.Path))
        {
            copy.Problem = copy.Present ? "is not a file" : "is missing";
            continue;
        }
        std::string why;
        copy.Content = ReadWholeFile(copy.Path, why);
        if (!copy.Content)
        {
            copy.Problem = "cannot be read (" + why + ")";
            continue;
        }
        copy.Quality = m_DocumentCheck(name, *copy.Content);
        copy.Modified = Tumblecrest::FileModifiedTime(copy.Path);
        if (copy.Quality == DocumentQuality::Unreadable)
            copy.Problem = copy.Content->empty() ? "is empty" : "does not decode";
        else if (copy.Quality == DocumentQuality::Damaged)
            copy.Problem = "is damaged";
        else if (copy.Quality == DocumentQuality::Partial)
            copy.Problem = "ends early";
    }
    if (std::none_of(copies.begin(), copies.end(), [](const Copy& copy) { return copy.Present; }))
        return std::nullopt;

    size_t best = 0;
    for (size_t i = 1; i < copies.size(); ++i)
    {
        const Copy& copy = copies[i];
        if (copy.Quality > copies[best].Quality ||
            (copy.Quality == copies[best].Quality && copy.Modified.ticks > copies[best].Modified.ticks))
            best = i;
    }
    const Copy& chosen = copies[best];
    if (chosen.Quality == DocumentQuality::Unreadable)
    {
        // Nothing can be read: each copy is kept aside, so the fresh document that follows replaces none.
        for (const Copy& copy : copies)
        {
            if (!copy.Present)
                continue;
            const std::string aside = SetDeviceFileAside(copy.Path);
            LogProgressError(FillText("Storage: '{}' {}; no copy of '{}' can be read, it was kept as '{}'",
                                      {copy.Path, copy.Problem, name, aside.empty() ? copy.Path : aside}));
        }
        return std::nullopt;
    }
    if (chosen.Quality == DocumentQuality::Damaged)
        LogProgressWarning(
            FillText("Storage: '{}' is damaged and no copy is better; what it holds is used", {chosen.Path}));
    for (size_t i = 0; i < copies.size(); ++i)
    {
        Copy& copy = copies[i];
        if (i == best || (copy.Content && *copy.Content == *chosen.Content))
            continue;
        if (copy.Quality < chosen.Quality)
        {
            std::string aside;
            if (copy.Present)
                aside = SetDeviceFileAside(copy.Path);
            LogProgressError(
                FillText("Storage: '{}' {}{}; the copy '{}' is used and written back",
                         {copy.Path, copy.Problem, aside.empty() ? "" : ", kept as '" + aside + "'", chosen.Path}));
        }
        else
            LogProgressLine(
                FillText("Storage: '{}' is older than '{}' and is brought up to date", {copy.Path, chosen.Path}));
        std::string why;
        if (!WriteWholeFile(copy.Path, *chosen.Content, why))
            LogProgressError(FillText("Storage: writing '{}' failed: {}", {copy.Path, why}));
    }
    return chosen.Content;
}

std::optional<StorageService::Bytes> FileStorageService::ReadDocument(const std::string& name, bool, Time& modified,
                                                                      bool& fromCloud)
{
    modified = Time{};
    fromCloud = false;
    return ReadLocal(name);
}

std::vector<StorageService::Document> FileStorageService::ListLocalDocuments(std::string_view pattern)
{
    std::string why;
    std::optional<std::vector<Document>> documents = ListFolder(m_LocalFolder, pattern, why);
    if (!documents)
    {
        LogProgressLine(FillText("Storage: listing '{}' failed: {}", {m_LocalFolder, why}));
        return {};
    }
    return *documents;
}

std::optional<std::vector<StorageService::Document>> FileStorageService::ListFileDocuments(std::string_view pattern)
{
    std::string why;
    std::optional<std::vector<Document>> documents = ListFolder(m_LocalFolder, pattern, why);
    if (documents)
        return documents;
    LogProgressLine(FillText("Storage: listing '{}' failed: {}", {m_LocalFolder, why}));
    if (!m_SecondaryEnabled)
        return std::nullopt;
    documents = ListFolder(m_SecondaryFolder, pattern, why);
    if (!documents)
        LogProgressLine(FillText("Storage: listing '{}' failed: {}", {m_SecondaryFolder, why}));
    return documents;
}

std::optional<std::vector<StorageService::Document>> FileStorageService::ListDocuments(std::string_view pattern)
{
    return ListFileDocuments(pattern);
}

void FileStorageService::DeleteAll()
{
    std::string why;
    if (!DeleteDocumentsIn(m_LocalFolder, why))
        LogProgressError(FillText("Storage: deleting the documents of '{}' failed: {}", {m_LocalFolder, why}));
    if (m_SecondaryEnabled && !DeleteDocumentsIn(m_SecondaryFolder, why))
        LogProgressError(FillText("Storage: deleting the documents of '{}' failed: {}", {m_SecondaryFolder, why}));
}

void FileStorageService::RestoreFromSecondary()
{
    if (!m_SecondaryEnabled)
        return;
    std::string why;
    std::optional<std::vector<Document>> documents = ListFolder(m_SecondaryFolder, Tumblecrest::kDocumentPattern, why);
    if (!documents)
    {
        LogProgressLine(FillText("Storage: listing '{}' failed: {}", {m_SecondaryFolder, why}));
        return;
    }
    for (const Document& document : *documents)
    {
        const std::string local = JoinPath(m_LocalFolder, document.Name);
        if (IsFile(local))
            continue;
        const std::string secondary = JoinPath(m_SecondaryFolder, document.Name);
        std::optional<Bytes> bytes = ReadWholeFile(secondary, why);
        if (!bytes || !WriteWholeFile(local, *bytes, why))
            LogProgressError(FillText("Storage: restoring '{}' failed: {}", {document.Name, why}));
    }
}

// --- CloudStorageService ---

std::optional<StorageService::Bytes> CloudStorageService::ReadDocument(const std::string& name, bool preferLocal,
                                                                       Time& modified, bool& fromCloud)
{
    if (preferLocal)
    {
        std::optional<Bytes> local = FileStorageService::ReadDocument(name, true, modified, fromCloud);
        if (local)
            return local;
    }
    modified = Time{};
    fromCloud = false;
    if (IsCloudAvailable())
    {
        std::optional<Bytes> cloud = ReadCloudDocument(name, modified);
        if (cloud)
            return cloud;
        modified = Time{};
    }
    if (!preferLocal)
    {
        std::optional<Bytes> local = FileStorageService::ReadDocument(name, false, modified, fromCloud);
        if (local)
            return local;
    }
    return std::nullopt;
}

bool CloudStorageService::WriteDocument(const std::string& name, const Bytes& content, bool useCloud, Time& modified,
                                        bool& writtenToCloud)
{
    writtenToCloud = false;
    if (!CheckName(name))
        return false;
    bool cloudFailed = false;
    if (IsCloudAvailable() && useCloud && !IsCloudDocumentNewer(name, modified))
    {
        writtenToCloud = WriteCloudDocument(name, content, modified);
        cloudFailed = !writtenToCloud;
        if (cloudFailed)
            LogProgressError(FillText("Storage: writing '{}' to the cloud failed", {name}));
    }
    bool ignored = false;
    const bool written = FileStorageService::WriteDocument(name, content, useCloud, modified, ignored);
    if (written && cloudFailed)
    {
        LogProgressWarning(FillText("Storage: removing the stale cloud copy of '{}'", {name}));
        DeleteCloudDocument(name);
    }
    return written;
}

// --- FolderCloudStorageService ---

std::string FolderCloudStorageService::CloudFolder() const
{
    return scripthost::StringToUtf8(cloudFolder);
}

void FolderCloudStorageService::SetCloudFolder(std::string_view path)
{
    cloudFolder = scripthost::NewStringFromUtf8(path);
    MakeFolder(std::string(path));
}

bool FolderCloudStorageService::WriteCloudDocument(const std::string& name, const Bytes& content, Time& modified)
{
    if (!CheckName(name))
        return false;
    const std::string path = JoinPath(CloudFolder(), name);
    std::string why;
    if (!WriteWholeFile(path, content, why))
    {
        LogProgressError(FillText("Storage: writing '{}' failed: {}", {path, why}));
        return false;
    }
    modified = Tumblecrest::FileModifiedTime(path);
    return true;
}

std::optional<StorageService::Bytes> FolderCloudStorageService::ReadCloudDocument(const std::string& name,
                                                                                  Time& modified)
{
    modified = Time{};
    if (!CheckName(name))
        return std::nullopt;
    const std::string path = JoinPath(CloudFolder(), name);
    if (!IsFile(path))
        return std::nullopt;
    std::string why;
    std::optional<Bytes> bytes = ReadWholeFile(path, why);
    if (!bytes)
    {
        LogProgressError(FillText("Storage: reading the cloud copy of '{}' failed: {}", {name, why}));
        return std::nullopt;
    }
    modified = Tumblecrest::FileModifiedTime(path);
    return bytes;
}

bool FolderCloudStorageService::IsCloudDocumentNewer(const std::string& name, Time time)
{
    if (!CheckName(name))
        return false;
    const std::string path = JoinPath(CloudFolder(), name);
    if (!IsFile(path))
    {
        LogProgressLine(FillText("Storage: '{}' has no cloud copy", {name}));
        return false;
    }
    const Time cloudTime = Tumblecrest::FileModifiedTime(path);
    LogProgressLine(
        FillText("Storage: cloud copy of '{}' written {}, data of {}", {name, cloudTime.ToText(), time.ToText()}));
    return cloudTime.ticks > time.ticks;
}

void FolderCloudStorageService::DeleteCloudDocument(const std::string& name)
{
    if (!CheckName(name))
        return;
    std::error_code error;
    fs::remove(JoinPath(CloudFolder(), name), error);
    if (error)
        LogProgressError(FillText("Storage: deleting the cloud copy of '{}' failed: {}", {name, error.message()}));
}

std::optional<std::vector<StorageService::Document>> FolderCloudStorageService::ListDocuments(std::string_view pattern)
{
    if (!IsCloudAvailable())
        return ListFileDocuments(pattern);
    const std::string folder = CloudFolder();
    LogProgressLine(FillText("Storage: listing the cloud folder '{}'", {folder}));
    std::string why;
    std::optional<std::vector<Document>> documents = ListFolder(folder, pattern, why);
    if (documents)
        return documents;
    LogProgressLine(FillText("Storage: listing '{}' failed: {}", {folder, why}));
    return ListFileDocuments(pattern);
}

void FolderCloudStorageService::DeleteAll()
{
    FileStorageService::DeleteAll();
    std::string why;
    const std::string folder = CloudFolder();
    if (!DeleteDocumentsIn(folder, why))
        LogProgressError(FillText("Storage: deleting the documents of '{}' failed: {}", {folder, why}));
}

void FolderCloudStorageService::DeclareScriptMembers(scripthost::ClassBuilder<FolderCloudStorageService>& c)
{
    c.Field<&FolderCloudStorageService::cloudFolder>("cloudFolder");
}

// --- DocumentCloudStorageService ---

namespace
{
scripthost::ManagedString* Managed(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}
} // namespace

void DocumentCloudStorageService::StartService()
{
    FileStorageService::StartService();
    // The cloud plugin's reports reach this service through its manager's events.
    m_UpdatedHandler = PluginEventHandler::Create(this, "OnDocumentStoreUpdated", 1);
    m_MissingHandler = PluginEventHandler::Create(this, "OnEntitlementsMissing", 0);
    iCloudManager::add_documentStoreUpdatedEvent(m_UpdatedHandler);
    iCloudManager::add_entitlementsMissingEvent(m_MissingHandler);
    // Without a data path (a home folder that cannot be made) there is no folder: the documents must not
    // land in the current directory instead.
    const std::string persistent = PersistentDataPath();
    const std::string cache = TemporaryCachePath();
    SetLocalFolder(persistent.empty() ? std::string() : JoinPath(persistent, kSubfolder));
    SetSecondaryFolder(cache.empty() ? std::string() : JoinPath(cache, kSubfolder));
    RefreshCloudState();
}

void DocumentCloudStorageService::RefreshCloudState()
{
    // The container search runs in the background after launch: until it has finished the store is not
    // available, and the documents stay local.
    cloudAvailable = iCloudBinding::documentStoreAvailable();
    cloudFolder = iCloudBinding::documentsDirectory();
}

void DocumentCloudStorageService::StopService()
{
    if (m_UpdatedHandler != nullptr)
        iCloudManager::remove_documentStoreUpdatedEvent(m_UpdatedHandler);
    if (m_MissingHandler != nullptr)
        iCloudManager::remove_entitlementsMissingEvent(m_MissingHandler);
    m_UpdatedHandler = nullptr;
    m_MissingHandler = nullptr;
}

bool DocumentCloudStorageService::WriteCloudDocument(const std::string& name, const Bytes& content, Time& modified)
{
    if (!CheckName(name))
        return false;
    const std::string cloudPath = JoinPath(CloudFolder(), name);
    std::string why;
    if (IsFile(cloudPath))
    {
        if (!WriteWholeFile(cloudPath, content, why))
        {
            LogProgressError(FillText("Storage: writing '{}' failed: {}", {cloudPath, why}));
            return false;
        }
    }
    else
    {
        // A new cloud document is written whole (synced, renamed into place) in the application's documents
        // folder, and the plugin moves it into the container by its name there.
        const std::string persistent = PersistentDataPath();
        if (persistent.empty())
        {
            LogProgressError(FillText("Storage: there is no documents folder to add '{}' from", {name}));
            return false;
        }
        const std::string staging = JoinPath(persistent, name);
        if (!WriteWholeFile(staging, content, why))
        {
            LogProgressError(FillText("Storage: writing '{}' failed: {}", {staging, why}));
            return false;
        }
        if (!iCloudBinding::addFile(Managed(name)))
        {
            LogProgressError(FillText("Storage: adding '{}' to the cloud failed", {name}));
            return false;
        }
    }
    modified = Tumblecrest::FileModifiedTime(cloudPath);
    return true;
}

bool DocumentCloudStorageService::IsCloudDocumentNewer(const std::string& name, Time time)
{
    if (!CheckName(name))
        return false;
    if (!iCloudBinding::isFileInCloud(Managed(name)))
    {
        LogProgressLine(FillText("Storage: '{}' is not in the cloud", {name}));
        return false;
    }
    if (!iCloudBinding::isFileDownloaded(Managed(name)))
    {
        LogProgressLine(FillText("Storage: the cloud copy of '{}' is not downloaded yet", {name}));
        return true;
    }
    return FolderCloudStorageService::IsCloudDocumentNewer(name, time);
}

void DocumentCloudStorageService::DeleteCloudDocument(const std::string& name)
{
    if (!CheckName(name))
        return;
    // Removing the container's file removes the cloud's copy; evicting would only drop the device's copy
    // and keep the stale one in the cloud, so it is the fallback when the removal fails.
    FolderCloudStorageService::DeleteCloudDocument(name);
    if (IsFile(JoinPath(CloudFolder(), name)))
        iCloudBinding::evictFile(Managed(name));
}

void DocumentCloudStorageService::OnDocumentStoreUpdated(iCloudDocument::DocumentArray* documents)
{
    std::vector<std::pair<std::string, bool>> listed;
    if (documents != nullptr)
        for (int32_t i = 0; i < documents->GetLength(); ++i)
            if (const iCloudDocument* document = (*documents)[i])
                listed.emplace_back(document->filename != nullptr ? scripthost::StringToUtf8(document->filename)
                                                                  : std::string(),
                                    document->isDownloaded);
    OnDocumentsChanged(listed);
}

void DocumentCloudStorageService::OnEntitlementsMissing()
{
    OnStoreUnusable();
}

void DocumentCloudStorageService::OnDocumentsChanged(const std::vector<std::pair<std::string, bool>>& documents)
{
    if (!cloudAvailable && !m_Unusable)
        RefreshCloudState();
    LogProgressLine(FillText("Storage: {} cloud documents changed", {std::to_string(documents.size())}));
    cloudSyncing = false;
    for (const auto& [listed, downloaded] : documents)
    {
        if (!IsDocumentName(listed))
        {
            if (IsDocumentName(listed, "*"))
                continue;
            LogProgressError(FillText("Storage: skipped the cloud document '{}'", {listed}));
            continue;
        }
        const std::string& name = listed;
        if (downloaded)
        {
            const Time time = Tumblecrest::FileModifiedTime(JoinPath(CloudFolder(), name));
            LogProgressLine(FillText("Storage: cloud document '{}' written {}", {name, time.ToText()}));
            RaiseDocumentChanged(name, time);
        }
        else
        {
            LogProgressLine(FillText("Storage: cloud document '{}' is downloading", {name}));
            iCloudBinding::isFileDownloaded(Managed(name));
            cloudSyncing = true;
            RaiseDocumentNotice(name);
        }
    }
}

void DocumentCloudStorageService::OnStoreUnusable()
{
    LogProgressError("Storage: the document cloud cannot be used");
    cloudAvailable = false;
    m_Unusable = true;
}

void DocumentCloudStorageService::DeclareScriptMembers(scripthost::ClassBuilder<DocumentCloudStorageService>& c)
{
    using D = DocumentCloudStorageService;
    c.Field<&D::cloudAvailable>("cloudAvailable", scripthost::kFieldPrivate)
        .Field<&D::cloudSyncing>("cloudSyncing", scripthost::kFieldPrivate)
        .Field<&D::m_UpdatedHandler>("updatedHandler", scripthost::kFieldPrivate)
        .Field<&D::m_MissingHandler>("missingHandler", scripthost::kFieldPrivate)
        .Method<&D::OnDocumentStoreUpdated>("OnDocumentStoreUpdated")
        .Method<&D::OnEntitlementsMissing>("OnEntitlementsMissing");
}

void DeclareStorageScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<StorageService>();
    m.Class<FileStorageService>();
    m.Class<CloudStorageService>();
    m.Class<FolderCloudStorageService>();
    m.Class<DocumentCloudStorageService>();
}
