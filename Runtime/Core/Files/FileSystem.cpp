/*
 * Wraps POSIX calls on file system entries. The existence checks resolve the path and turn the
 * answer of stat into a bool, while deletion and the in-use test recurse in the private helpers.
 * The in-use test walks through ListDirectory and so inherits its name filter; deletion reads
 * directories itself, because a hidden or temporary file left behind would make rmdir fail.
 */
#include "Runtime/Core/Files/FileSystem.h"

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr mode_t kDirectoryPermissions = 0755;

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Deletes an absolute path; directories depth first. lstat, so a link is unlinked rather than followed.
bool DeleteAbsolutePath(const core::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return unlink(path.c_str()) == 0;

    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
        return false;
    bool deleted = true;
    while (dirent* entry = readdir(directory))
    {
        // Descending into "." or ".." would revisit this directory or climb into its parent.
        if (IsDotEntry(entry->d_name))
            continue;
        if (!DeleteAbsolutePath(JoinPathNames(path, entry->d_name)))
        {
            deleted = false;
            break;
        }
    }
    // Reached after a failed child too, since the loop breaks instead of returning, so the stream
    // is closed either way.
    closedir(directory);
    return deleted && rmdir(path.c_str()) == 0;
}

// The in-use test. Below the first level, linked directories are not entered: a link back up the tree would
// otherwise recurse without end.
bool IsInUse(const core::string& path, bool followDirectoryLink)
{
    const core::string absolutePath = MakeAbsolutePath(path);
    struct stat status;
    if (stat(absolutePath.c_str(), &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
    {
        struct stat linkStatus;
        // stat has already followed the link, so lstat is needed to see that the entry itself is
        // one. With /a/b/up linking to /a, a walk from /a stops at up.
        if (!followDirectoryLink && (lstat(absolutePath.c_str(), &linkStatus) != 0 || S_ISLNK(linkStatus.st_mode)))
            return false;
        FileNameSet entries;
        ListDirectory(path, entries);
        for (const core::string& entry : entries)
        {
            if (IsInUse(entry, false))
                return true;
        }
        return false;
    }
    // Pipes, sockets and devices are left unopened; opening a pipe for reading could block until a
    // writer appears.
    if (!S_ISREG(status.st_mode))
        return false;

    File file;
    if (!file.Open(path, kReadPermission))
        return true;
    const int descriptor = fileno(file.GetHandle());
    // LOCK_NB makes the call return at once instead of waiting. The exclusive request conflicts
    // with a shared lock as well as an exclusive one held through another open of the file.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return true;
    flock(descriptor, LOCK_UN);
    return false;
}
} // namespace

bool IsFileCreated(const core::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectoryCreated(const core::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool CreateDirectory(const core::string& path)
{
    if (IsFileCreated(path))
        return false;
    if (IsDirectoryCreated(path))
        return true;
    return mkdir(MakeAbsolutePath(path).c_str(), kDirectoryPermissions) == 0;
}

bool DeleteFileOrDirectory(const core::string& path)
{
    return DeleteAbsolutePath(MakeAbsolutePath(path));
}

bool MoveFileOrDirectory(const core::string& from, const core::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool ListDirectory(const core::string& path, FileNameSet& entries)
{
    DIR* directory = opendir(MakeAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        if (IsDotEntry(entry->d_name) || IsIgnoredFileName(entry->d_name))
            continue;
        entries.insert(JoinPathNames(path, entry->d_name));
    }
    closedir(directory);
    return true;
}

bool IsIgnoredFileName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '.')
        return true;
    if (StrICmp(name, "cvs") == 0)
        return true;
    const size_t length = std::strlen(name);
    if (name[length - 1] == '~')
        return true;
    // The length check keeps the pointer inside the name: "a.TMP" has 5 characters and is compared
    // from offset 1.
    return length >= 4 && StrICmp(name + length - 4, ".tmp") == 0;
}

bool IsFileOrDirectoryInUse(const core::string& path)
{
    return IsInUse(path, true);
}
