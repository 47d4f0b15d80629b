/*
 * Formats each console line, on the stack when it fits and on the heap otherwise, and passes it to
 * a replaceable writer, which is syslog by default.
 */
#include "Platform/Core/ShellConsole.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace
{
// Most console lines are short; longer ones (memory overviews, stack traces) get an exactly sized buffer.
constexpr size_t kLineBufferSize = 2048;

// The line goes in as an argument, so a '%' in it is not taken as a format. The level is not used.
void WriteToSyslog(int level, const char* line)
{
    syslog(LOG_USER | LOG_NOTICE, "%s", line);
}

std::atomic<SystemLogWriter> s_Writer{&WriteToSyslog};
} // namespace

int ShellConsoleHook(int level, const char* format, va_list args)
{
    char localBuffer[kLineBufferSize];
    va_list measureArgs;
    // vsnprintf uses up its argument list, and a long line is formatted twice, so each pass gets a
    // copy.
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(localBuffer, sizeof(localBuffer), format, measureArgs);
    va_end(measureArgs);
    if (length < 0)
        return 1;

    const SystemLogWriter writer = s_Writer.load(std::memory_order_acquire);
    // The length excludes the terminator: 2047 characters still fit, 2048 need the heap.
    if (static_cast<size_t>(length) < sizeof(localBuffer))
    {
        writer(level, localBuffer);
        return 1;
    }
    char* heapBuffer = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (heapBuffer == nullptr)
    {
        writer(level, localBuffer); // the part that fits
        return 1;
    }
    va_list formatArgs;
    va_copy(formatArgs, args);
    std::vsnprintf(heapBuffer, static_cast<size_t>(length) + 1, format, formatArgs);
    va_end(formatArgs);
    writer(level, heapBuffer);
    std::free(heapBuffer);
    return 1;
}

bool IsStandardOutputAFile()
{
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) != 0)
        return false;
    return S_ISREG(status.st_mode);
}

void SetSystemLogWriter(SystemLogWriter writer)
{
    // Null brings syslog back, so the hook can call the writer unchecked.
    s_Writer.store(writer != nullptr ? writer : &WriteToSyslog, std::memory_order_release);
}
