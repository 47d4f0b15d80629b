#pragma once
// Where profile documents are kept. StorageService is the abstract service (one active instance, set when it
// starts); FileStorageService keeps each document as a file in a local folder and optionally mirrors it into
// a secondary folder; CloudStorageService adds a cloud copy that is never overwritten while it is newer than
// the data being written; FolderCloudStorageService keeps that copy in a plain folder and
// DocumentCloudStorageService in the platform document cloud's container (through the cloud plugin's
// binding, following its manager's reports).
//
// Document names come from listings of folders that other devices fill, so every name is checked before it
// becomes a path: one plain file name matching the document pattern (IsDocumentName). Deletions touch only
// such files. Times are kept as UTC, the kind the profiles use. Every failure is logged and turned into
// nothing, false or a skipped step; nothing throws to the caller.

#include "Game/Plugins/Cloud/iCloudManager.h"
#include "Game/Progress/DocumentQuality.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/UtcDateTime.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tumblecrest
{
// A listed document: its file name and the file's last write time.
struct StorageDocument
{
    std::string Name;
    DateTime Modified;
};

using StorageBytes = std::vector<uint8_t>;

// The profile documents' extension and the listing pattern of the store.
inline constexpr const char* kDocumentExtension = ".profile";
inline constexpr const char* kDocumentPattern = "*.profile";

// One path component that matches the pattern (shell wildcards), with no separator, no "..", not absolute.
bool IsDocumentName(std::string_view name, std::string_view pattern = kDocumentPattern);
// A file's last write time as UTC; no time when it cannot be read.
DateTime FileModifiedTime(const std::string& path);
// Folder + "/" + name (the name as is when the folder is empty).
std::string JoinPath(std::string_view folder, std::string_view name);

// The first line of the check-sum file the storage writes beside each copy of a document ("<file>.sum"); the
// lines after it are the SHA-256 of the document (64 lower-case hex digits) and, when it replaced an intact
// one, that one's. The digests of such a file, newest first; nothing for anything else (no sum to go by).
inline constexpr const char* kDocumentSumHeader = "zorva profile sum 1";
std::optional<std::vector<std::string>> ParseDocumentSums(std::span<const uint8_t> bytes);
} // namespace Tumblecrest

class StorageService : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(StorageService, ZorvaEngine::MonoBehaviour, "", "StorageService")
  public:
    using Bytes = Tumblecrest::StorageBytes;
    using Document = Tumblecrest::StorageDocument;
    using Time = Tumblecrest::DateTime;

    static StorageService* Instance;
    // A changed cloud document is on the device (file name, modification time) / is not downloaded yet.
    static std::vector<std::function<void(const std::string&, Time)>> DocumentChanged;
    static std::vector<std::function<void(const std::string&)>> DocumentNotice;
    static void RaiseDocumentChanged(const std::string& name, Time time);
    static void RaiseDocumentNotice(const std::string& name);

    // Start hook: becomes the active service, then the subclass's own start.
    void Start();
    void OnDestroy();

    virtual void DeleteAll() = 0;
    virtual std::vector<Document> ListLocalDocuments(std::string_view pattern) = 0;
    virtual std::optional<std::vector<Document>> ListDocuments(std::string_view pattern) = 0;
    virtual std::optional<Bytes> ReadDocument(const std::string& name, bool preferLocal, Time& modified,
                                              bool& fromCloud) = 0;
    virtual bool WriteDocument(const std::string& name, const Bytes& content, bool useCloud, Time& modified,
                               bool& writtenToCloud) = 0;
    virtual bool IsCloudSyncing() = 0;
    virtual bool IsCloudAvailable() = 0;
    virtual void SetLocalFolder(const std::string& path) = 0;
    virtual std::string LocalFolder() = 0;

    static void DeclareScriptMembers(scripthost::ClassBuilder<StorageService>& c);

  protected:
    virtual void StartService() = 0;
    virtual void StopService() {}
};

class FileStorageService : public StorageService
{
    ZORVA_SCRIPT_CLASS(FileStorageService, StorageService, "", "FileStorageService")
  public:
    void DeleteAll() override;
    std::vector<Document> ListLocalDocuments(std::string_view pattern) override;
    std::optional<std::vector<Document>> ListDocuments(std::string_view pattern) override;
    std::optional<Bytes> ReadDocument(const std::string& name, bool preferLocal, Time& modified,
                                      bool& fromCloud) override;
    bool WriteDocument(const std::string& name, const Bytes& content, bool useCloud, Time& modified,
                       bool& writtenToCloud) override;
    bool IsCloudSyncing() override { return false; }
    bool IsCloudAvailable() override { return false; }
    void SetLocalFolder(const std::string& path) override;
    std::string LocalFolder() override { return m_LocalFolder; }

    void SetSecondaryFolder(const std::string& path);
    const std::string& GetSecondaryFolder() const { return m_SecondaryFolder; }
    bool IsSecondaryEnabled() const { return m_SecondaryEnabled; }
    // Copies every document of the secondary folder that the local folder lacks into the local folder.
    void RestoreFromSecondary();
    // While a check is set, reads look at every copy this service keeps (the secondary folder's, the local
    // folder's and, in the cloud services, the cloud's) and answer the best one (ReadCheckedCopies): a copy
    // that is missing, worse or fails its check sum is reported, kept aside as "<file>.damaged" when there, and
    // replaced by the best; an older copy is brought up to date. When no copy reads at all, every one is kept
    // aside and the read answers nothing. Without a check a read answers the local file, else the secondary
    // one, as they are.
    void SetDocumentCheck(Tumblecrest::DocumentCheck check) { m_DocumentCheck = std::move(check); }

  protected:
    // The cloud's copy of a document as a checked read weighs it: where it lies (empty when not a file of a
    // known folder), whether something is there, its content when it could be read, its write time.
    struct CloudCopy
    {
        std::string Path;
        bool Present = false;
        std::optional<Bytes> Content;
        Time Modified;
    };

    void StartService() override;
    // The local read and write of this class, for the cloud services.
    std::optional<Bytes> ReadLocal(const std::string& name);
    bool WriteLocal(const std::string& name, const Bytes& content);
    std::optional<std::vector<Document>> ListFileDocuments(std::string_view pattern);
    bool HasDocumentCheck() const { return static_cast<bool>(m_DocumentCheck); }
    // The read while a check is set: every copy this service keeps, and the cloud's when given, is judged by
    // the check and by its check sum; the best-reading one wins (of equal ones the cloud's when preferCloud,
    // else the device's, then the newest). A worse copy is reported once and kept aside as "<file>.damaged";
    // the device's copies are replaced by the winner, or brought up to date when older. When none reads, every
    // copy is kept aside and nothing is answered. The time is the cloud copy's when that one won.
    std::optional<Bytes> ReadCheckedCopies(const std::string& name, const CloudCopy* cloud, bool preferCloud,
                                           Time& modified, bool& chosenCloud);

  private:
    std::string m_LocalFolder;
    std::string m_SecondaryFolder;
    bool m_SecondaryEnabled = false;
    Tumblecrest::DocumentCheck m_DocumentCheck;
};

class CloudStorageService : public FileStorageService
{
    ZORVA_SCRIPT_CLASS(CloudStorageService, FileStorageService, "", "CloudStorageService")
  public:
    std::optional<Bytes> ReadDocument(const std::string& name, bool preferLocal, Time& modified,
                                      bool& fromCloud) override;
    bool WriteDocument(const std::string& name, const Bytes& content, bool useCloud, Time& modified,
                       bool& writtenToCloud) override;

    virtual void DeleteCloudDocument(const std::string& name) = 0;
    virtual bool IsCloudDocumentNewer(const std::string& name, Time time) = 0;
    virtual std::optional<Bytes> ReadCloudDocument(const std::string& name, Time& modified) = 0;
    virtual bool WriteCloudDocument(const std::string& name, const Bytes& content, Time& modified) = 0;

  protected:
    // Where the cloud's copy of the document lies as a file, for its check sum and for keeping it aside (a
    // folder cloud's file); empty when the cloud keeps no such file.
    std::string CloudDocumentPath(const std::string& name);
};

class FolderCloudStorageService : public CloudStorageService
{
    ZORVA_SCRIPT_CLASS(FolderCloudStorageService, CloudStorageService, "", "FolderCloudStorageService")
  public:
    // Serialized: the cloud folder's path.
    scripthost::ManagedString* cloudFolder = nullptr;

    std::string CloudFolder() const;
    void SetCloudFolder(std::string_view path);

    bool IsCloudAvailable() override { return true; }
    std::optional<std::vector<Document>> ListDocuments(std::string_view pattern) override;
    void DeleteAll() override;
    void DeleteCloudDocument(const std::string& name) override;
    bool IsCloudDocumentNewer(const std::string& name, Time time) override;
    std::optional<Bytes> ReadCloudDocument(const std::string& name, Time& modified) override;
    bool WriteCloudDocument(const std::string& name, const Bytes& content, Time& modified) override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<FolderCloudStorageService>& c);
};

class DocumentCloudStorageService : public FolderCloudStorageService
{
    ZORVA_SCRIPT_CLASS(DocumentCloudStorageService, FolderCloudStorageService, "", "DocumentCloudStorageService")
  public:
    // The subfolder of the persistent data and temporary cache paths that holds the documents.
    static constexpr const char* kSubfolder = "Profiles";

    bool cloudAvailable = false;
    bool cloudSyncing = false;

    bool IsCloudAvailable() override { return cloudAvailable; }
    bool IsCloudSyncing() override { return cloudSyncing; }
    bool WriteCloudDocument(const std::string& name, const Bytes& content, Time& modified) override;
    bool IsCloudDocumentNewer(const std::string& name, Time time) override;
    void DeleteCloudDocument(const std::string& name) override;

    // The cloud plugin's reports: the container's documents (name, downloaded), and that the store cannot be
    // used (after which the service stays local for this run).
    void OnDocumentsChanged(const std::vector<std::pair<std::string, bool>>& documents);
    void OnStoreUnusable();
    // The manager's events, as this service subscribes to them.
    void OnDocumentStoreUpdated(iCloudDocument::DocumentArray* documents);
    void OnEntitlementsMissing();

    static void DeclareScriptMembers(scripthost::ClassBuilder<DocumentCloudStorageService>& c);

  protected:
    void StartService() override;
    void StopService() override;

  private:
    void RefreshCloudState();

    PluginEventHandler* m_UpdatedHandler = nullptr;
    PluginEventHandler* m_MissingHandler = nullptr;
    bool m_Unusable = false;
};

void DeclareStorageScriptClasses(scripthost::ModuleBuilder& m);
