#pragma once
// Files and folders as entries of the file system: existence, creation, deletion, moving, listing and the
// in-use test. Paths are made absolute against the current directory (PathNames.h), except by
// MoveFileOrDirectory, which hands its paths to the system as they are.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

// The sorted set of full paths ListDirectory fills.
using FileNameSet = core::set<core::string>;

// The path exists and is a regular file.
bool IsFileCreated(const core::string& path);
// The path exists and is a directory.
bool IsDirectoryCreated(const core::string& path);
// False when a regular file is there; true when a directory already is; otherwise creates one directory (not
// its parents) with permissions 0755 and answers whether that worked.
bool CreateDirectory(const core::string& path);
// Deletes the path, a directory with everything in it; links are removed, never followed. True when
// everything was deleted; stops at the first failure.
bool DeleteFileOrDirectory(const core::string& path);
// The system rename of the two paths as given; true on success.
bool MoveFileOrDirectory(const core::string& from, const core::string& to);
// Adds JoinPathNames (path, entry) for every entry except ".", ".." and ignored names; false when the
// directory cannot be opened.
bool ListDirectory(const core::string& path, FileNameSet& entries);
// Names the file layer never lists: empty, hidden (".svn"), "CVS" in any case, backups ending in '~' and
// temporary files ending in ".tmp" in any case.
bool IsIgnoredFileName(const char* name);
// For a directory: whether any listed entry is in use, recursively. For a regular file: whether it cannot be
// opened for reading or another holder keeps an exclusive lock on it. False for anything else.
bool IsFileOrDirectoryInUse(const core::string& path);
