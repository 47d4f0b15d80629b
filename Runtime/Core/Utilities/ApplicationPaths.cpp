#include "Runtime/Core/Utilities/ApplicationPaths.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Runtime/Core/Files/PathNames.h"

#include <sys/stat.h>

#include <cerrno>

namespace
{
bool IsDirectoryAt(const core::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes one directory (not its parents). An existing directory counts as made; a file in the way does not.
bool MakeOneDirectory(const core::string& path)
{
    const core::string absolute = MakeAbsolutePath(path);
    if (mkdir(absolute.c_str(), 0755) == 0)
        return true;
    return errno == EEXIST && IsDirectoryAt(path);
}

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

core::string GetStreamingAssetsPath() { return JoinPathNames(GetDataPath(), "Raw"); }

core::string GetPersistentDataPath() { return ExistingOrCreatedFolder(GetDocumentsPath()); }

core::string GetTemporaryCachePath() { return ExistingOrCreatedFolder(GetCachesPath()); }

bool CreateDirectoryRecursive(const core::string& path)
{
    if (path.empty())
        return false;
    if (IsDirectoryAt(path))
        return true;
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos || slash == 0)
        return MakeOneDirectory(path); // parent: the current directory, or the root
    const core::string parent = path.substr(0, slash);
    if (!IsDirectoryAt(parent) && !CreateDirectoryRecursive(parent))
        return false;
    return MakeOneDirectory(path);
}
