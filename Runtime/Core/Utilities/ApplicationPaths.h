#pragma once
// The application folders that the script API reports, built on the folders the shell supplies
// (Platform/Core/ApplicationFolders.h), and the recursive directory creation they use.

#include "Runtime/Core/Containers/CoreString.h"

// The application bundle's folder joined with "Data".
core::string GetDataPath();
// The data path joined with "Raw".
core::string GetStreamingAssetsPath();
// The shell's documents folder, created with its parents when missing; empty when the shell has none or it
// cannot be created.
core::string GetPersistentDataPath();
// The shell's caches folder, likewise.
core::string GetTemporaryCachePath();

// True when path is an existing directory or was created: when its parent exists the path itself is
// created (false when a file is in the way); otherwise the parent (the text before the last '/') is created
// first, recursively. A relative path without '/' has the current directory as its parent.
bool CreateDirectoryRecursive(const core::string& path);
