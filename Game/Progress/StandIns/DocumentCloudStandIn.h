#pragma once
// DocumentCloudStandIn: the platform document cloud's binding and manager, until the plugin bridge lands. A
// fake over a folder: the documents directory is a plain folder, files "in the cloud but not downloaded" are
// a list the caller scripts, and the two manager events are raised by the caller. Main thread only.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DocumentCloudStandIn
{
  public:
    // One entry of a documents-changed report: file name, downloaded.
    using ChangedDocument = std::pair<std::string, bool>;
    using ChangedHandler = std::function<void(const std::vector<ChangedDocument>&)>;
    using UnusableHandler = std::function<void()>;

    static bool DocumentStoreAvailable();
    static std::string DocumentsDirectory();
    static bool IsFileInCloud(const std::string& fileName);
    // Answers whether the file is downloaded; asking for a file that is not starts its download (recorded).
    static bool IsFileDownloaded(const std::string& fileName);
    // Moves a local file into the documents directory under its file name.
    static bool AddFile(const std::string& localPath);
    // Removes the local copy of a cloud file.
    static bool EvictFile(const std::string& fileName);

    static int32_t Subscribe(ChangedHandler changed, UnusableHandler unusable);
    static void Unsubscribe(int32_t id);

    // --- Scripted by the caller ---
    static void SetAvailable(bool available);
    static void SetDocumentsDirectory(std::string folder);
    static void SetNotDownloaded(const std::string& fileName, bool notDownloaded);
    static const std::vector<std::string>& DownloadRequests();
    static const std::vector<std::string>& EvictedFiles();
    static void RaiseDocumentsChanged(const std::vector<ChangedDocument>& documents);
    static void RaiseStoreUnusable();
    static void Reset();
};
