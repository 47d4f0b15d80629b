#pragma once
// Capturing the engine's console lines in a test: each formatted line goes into a list (its newline kept)
// instead of standard output.

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace consolecapture
{
inline std::vector<std::string>*& Target()
{
    static std::vector<std::string>* lines = nullptr;
    return lines;
}

inline int CaptureLine(int, const char* format, va_list args)
{
    char line[4096];
    std::vsnprintf(line, sizeof(line), format, args);
    if (Target() != nullptr)
        Target()->emplace_back(line);
    return 0;
}
} // namespace consolecapture

// Installs the console hook that appends every line to the list; nullptr removes the hook and ends the capture.
inline void CaptureConsoleLines(std::vector<std::string>* lines)
{
    consolecapture::Target() = lines;
    SetConsoleHook(lines != nullptr ? &consolecapture::CaptureLine : nullptr);
}
