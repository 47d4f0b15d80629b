#pragma once
// The document cloud's native side: an in-process service of ours behind the plugin's C entry points
// (CloudEntryPoints.h), over two things kept under the cloud folder of the per-user data area:
//
// - the key-value store, one JSON file ("KeyValueStore.json": the account's identity token and the values),
//   written through a synced temporary file at every change;
// - the documents container ("Documents"), a plain folder. A document "in the cloud but not on the device"
//   is kept in "Remote" beside it until its download finishes.
//
// After launch a background thread looks for the container (after the configured delay); it publishes only
// the availability flag and the path, then posts the first "documentStoreUpdated". Changes of the container
// (a file added, evicted, downloaded or written from another device) post "documentStoreUpdated" again with
// the container's documents; changes of the store from another device post "keyValueStoreDidChange" with the
// changed keys; an account change posts "ubiquityIdentityDidChange"; a missing entitlement posts
// "entitlementsMissing". Every message goes to "iCloudManager" through the message sink (the shell sets it
// to ZorvaSendMessage; with no sink the messages are dropped).
//
// Document names must be plain file names (no separator, not "." or "..", not empty); any other name is
// refused and touches nothing. Threads: entry points may come from any thread; the state is behind one lock,
// and messages are posted after it is let go.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cloud
{
// The object every message is addressed to.
inline constexpr const char* kManagerObjectName = "iCloudManager";
// Files and folders inside the cloud folder.
inline constexpr const char* kStoreFileName = "KeyValueStore.json";
inline constexpr const char* kContainerFolderName = "Documents";
inline constexpr const char* kRemoteFolderName = "Remote";

// ZorvaSendMessage's form: (object name, method name, text).
using MessageSink = void (*)(const char* objectName, const char* methodName, const char* text);
void SetMessageSink(MessageSink sink);
MessageSink GetMessageSink();
// Where the native side's own log lines go (the shell sets the engine's console); null: standard error.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);

// One plain file name: not empty, not "." or "..", no '/', '\\' or NUL.
bool IsPlainFileName(const std::string& name);

enum class Availability : int
{
    kAvailable = 0,      // the search finds the container
    kUnavailable,        // no account signed in: the search finds nothing
    kEntitlementsMissing // the application lacks the entitlement: "entitlementsMissing", nothing found
};

struct Settings
{
    // The cloud folder; empty: "Cloud" in the per-user Library folder.
    std::string cloudFolder;
    // The application's documents folder that addFile moves from; empty: the documents path.
    std::string documentsFolder;
    Availability availability = Availability::kAvailable;
    // How long the container search takes, in seconds.
    double searchDelaySeconds = 0.0;
};

// The settings from ZORVA_CLOUD ("available", "unavailable" or "no-entitlements") and ZORVA_CLOUD_DELAY
// (seconds, zero or more). A value that cannot be read is named in *problem and the default is kept.
Settings SettingsFromEnvironment(std::string* problem = nullptr);

// A document of the container as "documentStoreUpdated" lists it.
struct DocumentInfo
{
    std::string filename;
    bool isDownloaded = true;
    double contentChangedDate = 0.0; // seconds since 1970-01-01 00:00:00 UTC
};

class Service
{
  public:
    // The process's service, made on first use with default settings.
    static Service& Get();
    ~Service();

    // Stops a running search, replaces the settings and reloads the store from its file; the container is
    // not available again until the next Launch (tests, the shell's start).
    void Reset(Settings settings = Settings());
    Settings GetSettings() const;
    // After the application finished launching: starts the container search on its own thread (once per
    // Reset).
    void Launch();
    // Blocks until the search started by Launch has finished (tests); at once when none runs.
    void WaitForContainerSearch();

    // ---- The entry points' work (see CloudEntryPoints.h for the argument forms) -------------------------------
    bool Synchronize();
    std::optional<std::string> UbiquityIdentityToken() const;
    void RemoveObjectForKey(const std::string& key);
    bool HasKey(const std::string& key) const;
    std::optional<std::string> StringForKey(const std::string& key) const;
    std::string AllKeys() const;
    void RemoveAll();
    void SetString(const std::string& value, const std::string& key);
    std::optional<std::string> DictionaryForKey(const std::string& key) const;
    void SetDictionary(const std::string& json, const std::string& key);
    double DoubleForKey(const std::string& key) const;
    void SetDouble(double value, const std::string& key);
    int32_t IntForKey(const std::string& key) const;
    void SetInt(int32_t value, const std::string& key);
    bool BoolForKey(const std::string& key) const;
    void SetBool(bool value, const std::string& key);
    bool DocumentStoreAvailable() const;
    std::string DocumentsDirectory() const;
    bool IsFileInCloud(const std::string& name) const;
    bool IsFileDownloaded(const std::string& name);
    bool AddFile(const std::string& name);
    void EvictFile(const std::string& name);

    // ---- What a test or the headless shell does as "another device" -----------------------------------------
    // Sets (or, for a null value, removes) keys of the store as a change from elsewhere: a JSON object text
    // of key -> value. Posts "keyValueStoreDidChange" with the changed keys; false for a text that is no
    // object.
    bool ChangeStoreFromAnotherDevice(const std::string& changesJson);
    // Another device writes the document: it lands in the container (or, not downloaded, only in the cloud)
    // and "documentStoreUpdated" is posted. False when the name is refused or the store is not available.
    bool WriteDocumentFromAnotherDevice(const std::string& name, const std::vector<uint8_t>& content,
                                        bool downloaded = true);
    // The container's copy of the document is not on the device any more (kept only in the cloud); false when
    // there is no such document.
    bool MarkNotDownloaded(const std::string& name);
    // Finishes every download that isFileDownloaded started: the documents come back into the container and
    // "documentStoreUpdated" is posted. The number finished.
    int32_t FinishDownloads();
    // The signed-in account changes: a new identity token, and "ubiquityIdentityDidChange".
    void ChangeAccount();
    // The names whose download was started, in order.
    std::vector<std::string> GetDownloadRequests() const;
    // The container's documents, as "documentStoreUpdated" lists them.
    std::vector<DocumentInfo> ListDocuments() const;
    static std::string DocumentsJson(const std::vector<DocumentInfo>& documents);

  private:
    Service();
    struct Post
    {
        std::string method;
        std::string text;
    };
    static void Send(const std::vector<Post>& posts);
    void Search(uint64_t generation);
    void StopSearch();
    void LoadStore();
    bool SaveStore();
    std::string CloudFolder() const;
    std::string ContainerFolder() const;
    std::string RemoteFolder() const;
    std::string DocumentsFolder() const;
    std::vector<DocumentInfo> ListDocumentsLocked() const;
    Post DocumentsPostLocked() const;

    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    Settings m_Settings;
    // The store: the account's token and the values as one JSON object text per key.
    struct Store;
    Store* m_Store = nullptr;
    // What the search publishes (under the lock).
    bool m_Available = false;
    std::string m_ContainerPath;
    // The search thread and its state.
    std::thread m_Search;
    bool m_Searching = false;
    bool m_StopSearch = false;
    uint64_t m_Generation = 0;
    std::vector<std::string> m_NotDownloaded;
    std::vector<std::string> m_DownloadRequests;
};
} // namespace cloud
