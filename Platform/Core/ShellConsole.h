#pragma once
// The shell's console hook: when standard output is not a file (a terminal, a pipe, nothing at all), the
// shell installs ShellConsoleHook with the engine's SetConsoleHook before the runtime starts, so every
// console line also reaches the system log. The signature is the engine's console-hook shape.

#include <cstdarg>

// Formats the line, hands it to the system-log writer and answers 1, so the engine prints it to standard
// output as well.
int ShellConsoleHook(int level, const char* format, va_list args);

// True when standard output is a regular file; then the hook is not installed.
bool IsStandardOutputAFile();

// Where ShellConsoleHook sends its lines: syslog(3) unless replaced (tests record the lines instead).
using SystemLogWriter = void (*)(int level, const char* line);
void SetSystemLogWriter(SystemLogWriter writer);
