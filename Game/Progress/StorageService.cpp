#include "Game/Progress/StorageService.h"

#include "Game/Plugins/Cloud/iCloudBinding.h"
#include "Game/Plugins/Cloud/iCloudManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/ProgressLog.h"
#include "Platform/Device/DeviceFiles.h"
#include "Runtime/GfxDevice/GLES/Sha256.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <chrono>
#include <cstring>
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

std::optional<std::vector<std::string>> ParseDocumentSums(std::span<const uint8_t> bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (const uint8_t byte : bytes)
    {
        if (byte != '\n')
        {
            line.push_back(static_cast<char>(byte));
            continue;
        }
        lines.push_back(std::move(line));
        line.clear();
        // More lines than a sum file has: not one of ours, whatever follows.
        if (lines.size() > 3)
            return std::nullopt;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    const auto isDigest = [](const std::string& text)
    {
        return text.size() == 64 &&
               std::all_of(text.begin(), text.end(),
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    };
    if (lines.size() < 2 || lines.size() > 3 || lines[0] != kDocumentSumHeader ||
        !std::all_of(lines.begin() + 1, lines.end(), isDigest))
        return std::nullopt;
    return std::vector<std::string>(lines.begin() + 1, lines.end());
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

bool IsFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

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

// --- Check sums ---
//
// A document that still parses after some of its bytes changed (a flipped digit in the coins) would be taken as
// it stands, and the document's format has no room for a check sum without changing what its readers rely on.
// So every copy this service writes gets a small text file beside it, "<document>.sum":
//   zorva profile sum 1
//   <SHA-256 of the document, 64 lower-case hex digits>
//   <SHA-256 of the document it replaced>            (only when there was an intact one)
// A copy that matches neither digest has changed since it was written and is damaged; a copy without a sum
// file (written by an older install) is taken as it reads.
//
// The two files cannot be renamed into place together, so a save writes them in this order, each through its
// own synced temporary file and rename:
//   1. the sum file, naming the new digest and the digest of the document still in place;
//   2. the document.
// A kill before the first rename leaves the old document and the old sum; between the two renames, the old
// document and a sum that still lists it (its second line); after the second rename, the new document and its
// sum. Every moment therefore leaves a copy that reads intact, and an unfinished temporary file is only a
// leftover (RemoveSaveLeftovers).
constexpr const char* kSumExtension = ".sum";

std::string SumPath(const std::string& documentPath)
{
    return documentPath + kSumExtension;
}

std::string DigestText(const StorageBytes& bytes)
{
    uint8_t digest[Sha256::kDigestSize];
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    hash.Final(digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : digest)
    {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0xF]);
    }
    return text;
}

// The digests the sum file beside the document lists (new first); none when there is no readable sum file.
std::optional<std::vector<std::string>> ReadSums(const std::string& documentPath)
{
    StorageBytes bytes;
    if (!IsFile(SumPath(documentPath)) || !ReadDeviceFile(SumPath(documentPath), bytes))
        return std::nullopt;
    return Tumblecrest::ParseDocumentSums(bytes);
}

enum class SumVerdict
{
    NoSum,
    Matches,
    Differs,
};

SumVerdict CheckSum(const std::string& documentPath, const StorageBytes& content)
{
    const std::optional<std::vector<std::string>> sums = ReadSums(documentPath);
    if (!sums)
        return SumVerdict::NoSum;
    const std::string digest = DigestText(content);
    return std::find(sums->begin(), sums->end(), digest) != sums->end() ? SumVerdict::Matches : SumVerdict::Differs;
}

// Writes the sum file for new content at the path, in the first step of the order above: it still lists the
// document in place when that one is intact (or has no sum, as an older install left it).
bool WriteSumFor(const std::string& documentPath, const StorageBytes& content, std::string& why)
{
    std::string text(Tumblecrest::kDocumentSumHeader);
    text.append("\n").append(DigestText(content)).append("\n");
    StorageBytes current;
    if (IsFile(documentPath) && ReadDeviceFile(documentPath, current) && current != content &&
        CheckSum(documentPath, current) != SumVerdict::Differs)
        text.append(DigestText(current)).append("\n");
    return WriteWholeFile(SumPath(documentPath), StorageBytes(text.begin(), text.end()), why);
}

// Writes one copy of a document with its sum, in the order above; false with the reason on failure (a sum that
// cannot be written leaves the old copy and its sum as they were).
bool WriteCopy(const std::string& path, const StorageBytes& bytes, std::string& why)
{
    return WriteSumFor(path, bytes, why) && WriteWholeFile(path, bytes, why);
}

// Keeps a copy that cannot be used aside as "<file>.damaged", with its sum file beside it; the name it was kept
// under, or empty.
std::string SetCopyAside(const std::string& path)
{
    const std::string aside = SetDeviceFileAside(path);
    if (!aside.empty() && IsFile(SumPath(path)))
    {
        std::error_code error;
        fs::rename(SumPath(path), SumPath(aside), error);
    }
    return aside;
}

// A temporary file an interrupted save left beside a document or its sum: the name of that file, a dot and
// the six characters the temporary name was made with.
bool IsSaveLeftover(const std::string& fileName)
{
    constexpr size_t kSuffix = 7;
    if (fileName.size() <= kSuffix || fileName[fileName.size() - kSuffix] != '.')
        return false;
    const std::string_view suffix = std::string_view(fileName).substr(fileName.size() - kSuffix + 1);
    if (!std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        return false;
    std::string target = fileName.substr(0, fileName.size() - kSuffix);
    if (target.size() > std::strlen(kSumExtension) &&
        target.compare(target.size() - std::strlen(kSumExtension), std::string::npos, kSumExtension) == 0)
        target.resize(target.size() - std::strlen(kSumExtension));
    return IsDocumentName(target);
}

// Removes what interrupted saves left in the folder. A leftover was never renamed into place, so the copy
// beside it (or the other copies) still holds the last finished save: nothing in it is needed.
void RemoveSaveLeftovers(const std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    std::vector<fs::path> leftovers;
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsSaveLeftover(it->path().filename().string()))
            leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers)
    {
        std::error_code removeError;
        fs::remove(leftover, removeError);
        if (removeError)
            LogProgressError(FillText("Storage: removing the unfinished save '{}' failed: {}",
                                      {leftover.string(), removeError.message()}));
        else
            LogProgressWarning(FillText("Storage: removed the unfinished save '{}'", {leftover.string()}));
    }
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
        std::error_code ignored;
        fs::remove(SumPath(JoinPath(folder, document.Name)), ignored);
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
    RemoveSaveLeftovers(path);
}

void FileStorageService::SetSecondaryFolder(const std::string& path)
{
    m_SecondaryFolder = path;
    m_SecondaryEnabled = !path.empty();
    if (m_SecondaryEnabled)
    {
        MakeFolder(path);
        RemoveSaveLeftovers(path);
    }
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
        if (!WriteCopy(path, content, why))
            LogProgressError(FillText("Storage: writing '{}' failed: {}", {path, why}));
    }
    const std::string path = JoinPath(m_LocalFolder, name);
    if (!WriteCopy(path, content, why))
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
    {
        Time modified;
        bool fromCloud = false;
        return ReadCheckedCopies(name, nullptr, false, modified, fromCloud);
    }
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

std::optional<StorageService::Bytes> FileStorageService::ReadCheckedCopies(const std::string& name,
                                                                           const CloudCopy* cloud, bool preferCloud,
                                                                           Time& modified, bool& chosenCloud)
{
    using Tumblecrest::DocumentQuality;
    modified = Time{};
    chosenCloud = false;
    struct Copy
    {
        std::string Path;
        bool Cloud = false;
        bool Present = false;
        std::optional<Bytes> Content;
        DocumentQuality Quality = DocumentQuality::Unreadable;
        Time Modified;
        std::string Problem;
    };
    const auto judge = [&](Copy& copy)
    {
        if (copy.Content)
            copy.Quality = m_DocumentCheck(name, *copy.Content);
        if (copy.Quality == DocumentQuality::Unreadable)
            copy.Problem = copy.Content && copy.Content->empty() ? "is empty" : "does not decode";
        else if (copy.Quality == DocumentQuality::Damaged)
            copy.Problem = "is damaged";
        else if (copy.Quality == DocumentQuality::Partial)
            copy.Problem = "ends early";
        // A copy that reads but is not what was written is damaged however well it reads.
        if (copy.Quality > DocumentQuality::Damaged && !copy.Path.empty() &&
            CheckSum(copy.Path, *copy.Content) == SumVerdict::Differs)
        {
            copy.Quality = DocumentQuality::Damaged;
            copy.Problem = "does not match its check sum";
        }
    };
    // The device's copies in the order a write stores them: when two whole copies differ with the same time, the
    // save stopped between them and the first one written is the newer.
    std::vector<Copy> copies;
    for (const std::string* folder : {m_SecondaryEnabled ? &m_SecondaryFolder : nullptr, &m_LocalFolder})
        if (folder != nullptr && !folder->empty())
        {
            Copy copy;
            copy.Path = JoinPath(*folder, name);
            copies.push_back(std::move(copy));
        }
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
        copy.Modified = Tumblecrest::FileModifiedTime(copy.Path);
        judge(copy);
    }
    // The cloud's copy is one more candidate, judged alike: missing, empty or damaged, it never wins over a copy
    // that reads better.
    if (cloud != nullptr && (cloud->Content || cloud->Present))
    {
        Copy copy;
        copy.Path = cloud->Path;
        copy.Cloud = true;
        copy.Present = true;
        copy.Content = cloud->Content;
        copy.Modified = cloud->Modified;
        if (copy.Content)
            judge(copy);
        else
            copy.Problem = "cannot be read";
        copies.push_back(std::move(copy));
    }
    if (std::none_of(copies.begin(), copies.end(), [](const Copy& copy) { return copy.Present; }))
        return std::nullopt;

    // The best-reading copy wins; of equally good ones the preferred side (the cloud's copy or the device's),
    // then the newest.
    const auto better = [&](const Copy& a, const Copy& b)
    {
        if (a.Quality != b.Quality)
            return a.Quality > b.Quality;
        if (a.Cloud != b.Cloud)
            return a.Cloud == preferCloud;
        return a.Modified.ticks > b.Modified.ticks;
    };
    size_t best = 0;
    for (size_t i = 1; i < copies.size(); ++i)
        if (better(copies[i], copies[best]))
            best = i;
    const Copy chosen = copies[best];
    if (chosen.Quality == DocumentQuality::Unreadable)
    {
        // Nothing can be read: each copy is kept aside, so the fresh document that follows replaces none.
        for (const Copy& copy : copies)
        {
            if (!copy.Present)
                continue;
            const std::string aside = copy.Path.empty() ? std::string() : SetCopyAside(copy.Path);
            LogProgressError(FillText("Storage: '{}' {}; no copy of '{}' can be read, it was kept as '{}'",
                                      {copy.Path, copy.Problem, name, aside.empty() ? copy.Path : aside}));
        }
        return std::nullopt;
    }
    const bool damagedOnly = chosen.Quality == DocumentQuality::Damaged;
    if (damagedOnly)
        LogProgressWarning(
            FillText("Storage: '{}' {} and no copy is better; what it holds is used", {chosen.Path, chosen.Problem}));
    for (size_t i = 0; i < copies.size(); ++i)
    {
        const Copy& copy = copies[i];
        // A damaged copy that is used all the same is still kept aside as it was, for a look.
        const bool keepAside = copy.Quality < chosen.Quality || damagedOnly;
        if (!keepAside)
        {
            // Of the intact copies only the device's older ones are brought up to date: the cloud's copy is
            // written by the next save, through the cloud's own rules, and a cloud copy chosen by preference does
            // not replace the device's.
            if (i == best || copy.Cloud || chosen.Cloud || (copy.Content && *copy.Content == *chosen.Content))
                continue;
            LogProgressLine(
                FillText("Storage: '{}' is older than '{}' and is brought up to date", {copy.Path, chosen.Path}));
        }
        else
        {
            std::string aside;
            if (copy.Present && !copy.Path.empty())
                aside = SetCopyAside(copy.Path);
            if (i != best)
                LogProgressError(FillText("Storage: '{}' {}{}; the copy '{}' is used{}",
                                          {copy.Path, copy.Problem, aside.empty() ? "" : ", kept as '" + aside + "'",
                                           chosen.Path, copy.Cloud ? "" : " and written back"}));
            else if (!aside.empty())
                LogProgressLine(FillText("Storage: '{}' was kept as '{}'", {copy.Path, aside}));
        }
        if (copy.Cloud)
            continue;
        std::string why;
        if (!WriteCopy(copy.Path, *chosen.Content, why))
            LogProgressError(FillText("Storage: writing '{}' failed: {}", {copy.Path, why}));
    }
    if (chosen.Cloud)
    {
        modified = chosen.Modified;
        chosenCloud = true;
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
        if (!bytes || !WriteCopy(local, *bytes, why))
            LogProgressError(FillText("Storage: restoring '{}' failed: {}", {document.Name, why}));
    }
}

// --- CloudStorageService ---

std::optional<StorageService::Bytes> CloudStorageService::ReadDocument(const std::string& name, bool preferLocal,
                                                                       Time& modified, bool& fromCloud)
{
    if (HasDocumentCheck())
    {
        // Whichever side is asked for first, a copy that is missing, empty or damaged never wins over one that
        // reads intact: every copy is weighed together.
        if (!CheckName(name))
            return std::nullopt;
        fromCloud = false;
        CloudCopy cloud;
        const bool cloudAvailable = IsCloudAvailable();
        if (cloudAvailable)
        {
            cloud.Path = CloudDocumentPath(name);
            cloud.Content = ReadCloudDocument(name, cloud.Modified);
            std::error_code error;
            cloud.Present = cloud.Content || (!cloud.Path.empty() && fs::exists(fs::symlink_status(cloud.Path, error)));
        }
        bool chosenCloud = false;
        return ReadCheckedCopies(name, cloudAvailable ? &cloud : nullptr, !preferLocal, modified, chosenCloud);
    }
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

std::string CloudStorageService::CloudDocumentPath(const std::string& name)
{
    const auto* folderCloud = dynamic_cast<const FolderCloudStorageService*>(this);
    const std::string folder = folderCloud != nullptr ? folderCloud->CloudFolder() : std::string();
    return folder.empty() ? std::string() : JoinPath(folder, name);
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
    RemoveSaveLeftovers(std::string(path));
}

bool FolderCloudStorageService::WriteCloudDocument(const std::string& name, const Bytes& content, Time& modified)
{
    if (!CheckName(name))
        return false;
    const std::string path = JoinPath(CloudFolder(), name);
    std::string why;
    if (!WriteCopy(path, content, why))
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
    std::error_code ignored;
    fs::remove(SumPath(JoinPath(CloudFolder(), name)), ignored);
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
    // New cloud documents are written in the documents folder before they move into the cloud.
    RemoveSaveLeftovers(persistent);
    RefreshCloudState();
}

void DocumentCloudStorageService::RefreshCloudState()
{
    // The container search runs in the background after launch: until it has finished the store is not
    // available, and the documents stay local.
    cloudAvailable = iCloudBinding::documentStoreAvailable();
    cloudFolder = iCloudBinding::documentsDirectory();
    if (cloudAvailable)
        RemoveSaveLeftovers(CloudFolder());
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
        if (!WriteCopy(cloudPath, content, why))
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
        // Its sum goes straight beside the place it is moved to: until the move there is no document it could
        // fail, after it the two match.
        const std::string staging = JoinPath(persistent, name);
        if (!WriteSumFor(cloudPath, content, why) || !WriteWholeFile(staging, content, why))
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
