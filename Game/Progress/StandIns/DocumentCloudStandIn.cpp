/*
 * Imitates a document cloud with one in-process state and a real folder on disk. The Set functions
 * prepare the conditions, the queries answer from them, and the Raise functions play the cloud's
 * part by calling the subscribed handlers. Download and eviction requests are only recorded for
 * later inspection. The state has no lock, and Reset returns it to its defaults.
 */
#include "Game/Progress/StandIns/DocumentCloudStandIn.h"

#include "Runtime/ScriptInterface/StandInDeclaration.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace
{
// The stand-in in the wiring report, open until its subsystem replaces it.
const ZorvaEngine::StandInDeclaration kDocumentCloudStandInDeclaration("DocumentCloudStandIn", "Game/Progress");
} // namespace

namespace
{
struct CloudStandInState
{
    bool available = false;
    std::string folder;
    // Names listed here count as being in the cloud even when the folder holds no such file.
    std::set<std::string> notDownloaded;
    std::vector<std::string> downloadRequests;
    std::vector<std::string> evicted;
    std::map<int32_t, std::pair<DocumentCloudStandIn::ChangedHandler, DocumentCloudStandIn::UnusableHandler>> handlers;
    int32_t nextId = 1;
};
CloudStandInState& CloudState()
{
    static CloudStandInState state;
    return state;
}
std::filesystem::path CloudFile(const std::string& fileName)
{
    // Only the last part of the name is used, so "a/b/save.dat" maps to save.dat directly in the
    // folder.
    return std::filesystem::path(CloudState().folder) / std::filesystem::path(fileName).filename();
}
} // namespace

bool DocumentCloudStandIn::DocumentStoreAvailable()
{
    return CloudState().available;
}

std::string DocumentCloudStandIn::DocumentsDirectory()
{
    return CloudState().folder;
}

bool DocumentCloudStandIn::IsFileInCloud(const std::string& fileName)
{
    // With an error code, a file system failure reads as "not there" and throws nothing.
    std::error_code error;
    return CloudState().notDownloaded.count(fileName) != 0 ||
           std::filesystem::is_regular_file(CloudFile(fileName), error);
}

bool DocumentCloudStandIn::IsFileDownloaded(const std::string& fileName)
{
    // A name that was never marked counts as downloaded, even if no such file exists. For a marked
    // name, each query also records a download request.
    if (CloudState().notDownloaded.count(fileName) == 0)
        return true;
    CloudState().downloadRequests.push_back(fileName);
    return false;
}

bool DocumentCloudStandIn::AddFile(const std::string& localPath)
{
    std::error_code error;
    const std::filesystem::path target = CloudFile(std::filesystem::path(localPath).filename().string());
    std::filesystem::create_directories(target.parent_path(), error);
    // This moves the file, so on success the local one is gone. The call overwrites the error from
    // creating the folder, so the move alone decides the result.
    std::filesystem::rename(localPath, target, error);
    return !error;
}

bool DocumentCloudStandIn::EvictFile(const std::string& fileName)
{
    CloudState().evicted.push_back(fileName);
    return true;
}

int32_t DocumentCloudStandIn::Subscribe(ChangedHandler changed, UnusableHandler unusable)
{
    const int32_t id = CloudState().nextId++;
    CloudState().handlers[id] = {std::move(changed), std::move(unusable)};
    return id;
}

void DocumentCloudStandIn::Unsubscribe(int32_t id)
{
    CloudState().handlers.erase(id);
}

void DocumentCloudStandIn::SetAvailable(bool available)
{
    CloudState().available = available;
}

void DocumentCloudStandIn::SetDocumentsDirectory(std::string folder)
{
    CloudState().folder = std::move(folder);
}

void DocumentCloudStandIn::SetNotDownloaded(const std::string& fileName, bool notDownloaded)
{
    if (notDownloaded)
        CloudState().notDownloaded.insert(fileName);
    else
        CloudState().notDownloaded.erase(fileName);
}

const std::vector<std::string>& DocumentCloudStandIn::DownloadRequests()
{
    return CloudState().downloadRequests;
}

const std::vector<std::string>& DocumentCloudStandIn::EvictedFiles()
{
    return CloudState().evicted;
}

void DocumentCloudStandIn::RaiseDocumentsChanged(const std::vector<ChangedDocument>& documents)
{
    // Works on a copy, so handlers may subscribe or unsubscribe while it runs. One removed during
    // the loop is still called this time.
    const auto handlers = CloudState().handlers;
    for (const auto& [id, pair] : handlers)
        if (pair.first)
            pair.first(documents);
}

void DocumentCloudStandIn::RaiseStoreUnusable()
{
    const auto handlers = CloudState().handlers;
    for (const auto& [id, pair] : handlers)
        if (pair.second)
            pair.second();
}

void DocumentCloudStandIn::Reset()
{
    // Also drops the subscriptions and restarts ids at 1, so ids from before must not be used
    // afterwards. Files in the folder stay.
    CloudState() = CloudStandInState();
}
