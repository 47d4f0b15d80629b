/*
 * Builds folder paths from the strings the shell supplies. The bundle paths are only joined, while
 * the documents and caches paths pass through CreateDirectoryRecursive, so those calls can touch
 * the disk and report failure as an empty string.
 */
#include "Runtime/Core/Utilities/ApplicationPaths.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNames.h"

namespace
{
core::string ExistingOrCreatedFolder(const std::string& folder)
{
    if (folder.empty())
        return core::string();
    const core::string path(folder.data(), folder.size());
    if (!CreateDirectoryRecursive(path))
        return core::string();
    return path;
}
} // namespace

core::string GetDataPath()
{
    const std::string bundle = GetBundlePath();
    return JoinPathNames(core::string(bundle.data(), bundle.size()), "Data");
}

core::string GetStreamingAssetsPath()
{
    return JoinPathNames(GetDataPath(), "Raw");
}

core::string GetPersistentDataPath()
{
    return ExistingOrCreatedFolder(GetDocumentsPath());
}

core::string GetTemporaryCachePath()
{
    return ExistingOrCreatedFolder(GetCachesPath());
}

bool CreateDirectoryRecursive(const core::string& path)
{
    if (path.empty())
        return false;
    if (IsDirectoryCreated(path))
        return true;
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos || slash == 0)
        return CreateDirectory(path); // parent: the current directory, or the root
    // With only /x present, /x/y/z recurses once for /x/y, whose parent exists, and then creates z
    // itself. Each round shortens the path, so the recursion ends.
    const core::string parent = path.substr(0, slash);
    if (!IsDirectoryCreated(parent) && !CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectory(path);
}
