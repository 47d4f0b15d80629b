#pragma once
// Capturing the engine's console lines in a test: each formatted line goes into a list (its newline kept)
// instead of standard output.

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace consolecapture
{
inline std::vector<std::string>*& Target()
{
    static std::vector<std::string>* lines = nullptr;
    return lines;
}

// Lines may come from any thread (completions of platform services); the list is appended under a lock.
inline std::mutex& TargetLock()
{
    static std::mutex lock;
    return lock;
}
inline int CaptureLine(int, const char* format, va_list args)
{
    char line[4096];
    std::vsnprintf(line, sizeof(line), format, args);
    std::lock_guard<std::mutex> lock(TargetLock());
    if (Target() != nullptr)
        Target()->emplace_back(line);
    return 0;
}
} // namespace consolecapture

// Installs the console hook that appends every line to the list; nullptr removes the hook and ends the capture.
inline void CaptureConsoleLines(std::vector<std::string>* lines)
{
    {
        std::lock_guard<std::mutex> lock(consolecapture::TargetLock());
        consolecapture::Target() = lines;
    }
    SetConsoleHook(lines != nullptr ? &consolecapture::CaptureLine : nullptr);
}

// Level 0's service bootstrap asks the network time at start, and its answer is reported whenever the
// in-process time server replies, so any step of a test that runs level 0 may see it. Report collectors that
// expect an exact list leave these lines out.
inline bool IsNetworkTimeReport(std::string_view message)
{
    return message.starts_with("Network time:");
}
