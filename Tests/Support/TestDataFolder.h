#pragma once
// A data folder for tests and benchmarks that write files: made fresh under the system's temporary folder,
// the engine's current directory while in use, and removed with everything in it afterwards.

#include "Runtime/Core/Files/PathNames.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Makes "<prefix>-XXXXXX" (a unique name) under TMPDIR, or /tmp when TMPDIR is unset or empty, and makes it
// the current directory. Answers its path, or "" when it could not be made.
inline std::string MakeTestDataFolder(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    SetCurrentDirectory(pattern.c_str());
    return pattern;
}

// Clears the current directory and removes the folder with its contents.
inline void RemoveTestDataFolder(const std::string& folder)
{
    ClearCurrentDirectory();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
