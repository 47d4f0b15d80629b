#pragma once
// Path names of the engine's file layer. Paths use '/' only. Relative paths are resolved against one
// process-wide current directory: the player's start sets it to the data folder, the runtime's stop clears it.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

// Non-empty and starting with '/'.
bool IsAbsolutePath(const core::string& path);
// The path itself when absolute, else JoinPathNames (current directory, path).
core::string MakeAbsolutePath(const core::string& path);

// The current directory; empty until set. Set and cleared on the main thread, only read elsewhere.
core::string GetCurrentDirectory();
void SetCurrentDirectory(const core::string& path);
// Empties the current directory and releases its text.
void ClearCurrentDirectory();

// a and b with exactly one '/' where they meet ("a/" + "/b" is "a/b", "a" + "b" is "a/b"); an empty side
// gives the other. Slashes further in are kept ("a//" + "b" is "a//b").
core::string JoinPathNames(const core::string& a, const core::string& b);
// name + "." + extension; name alone when the extension is empty.
core::string AppendPathNameExtension(const core::string& name, const core::string& extension);
// The text after the last '.' of the last component ("dir/file.tar.gz" gives "gz"); empty without one.
core::string GetPathNameExtension(const core::string& path);
// The path without that extension ("dir/file.tar.gz" gives "dir/file.tar"); a '.' in a folder name does not
// count ("dir.old/file" stays as it is).
core::string StripPathExtension(const core::string& path);
// The text after the last '/' (empty for "a/b/"); the whole path without one.
core::string PathLastComponent(const core::string& path);
// The text before the last '/'; empty without one.
core::string DeleteLastPathNameComponent(const core::string& path);
// The pieces between separators, in order; empty pieces are left out.
core::vector<core::string, kMemString> SplitString(const core::string& text, char separator);
// Converts separators in place; this platform already uses '/', so nothing changes.
void ConvertSeparatorsToPlatform(core::string& path);
