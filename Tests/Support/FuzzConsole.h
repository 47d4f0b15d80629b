#pragma once
// The console of a fuzz target: outside bytes make the engine report on almost every input, and a run of
// thousands of inputs a second would bury the fuzzer's own lines (and fill the disk). Every target that
// reaches the engine's report call silences the console before each input.

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdarg>

inline int IgnoreFuzzConsoleLine(int, const char*, va_list)
{
    return 0;
}

// Sends console lines nowhere.
inline void SilenceConsole()
{
    SetConsoleHook(&IgnoreFuzzConsoleLine);
}
