#include "Runtime/Core/Logging/LogAssert.h"

#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Console entry of a report: the console text (message, a line feed, the full stack trace), a space and a
// line feed, the source position, and an empty line. The one-line form is never printed.
//   "X \n(Filename:  Line: 12)\n\n"
//   "X \n(Error: 7 Filename:  Line: 12)\n\n"
namespace
{
constexpr const char* kReportFormat = "%s \n(Filename: %s Line: %li)\n\n";
constexpr const char* kReportWithErrorFormat = "%s \n(Error: %li Filename: %s Line: %li)\n\n";

// Plain console text (banners, diagnostics) prints at this level.
constexpr int kConsoleTextLevel = 5;
// PrintConsoleText's default piece length (its -1 argument).
constexpr int kDefaultConsoleLineLength = 1023;
// Formatted console text up to this size is built on the stack; longer text (memory overviews, long
// stack traces) gets an exactly sized heap buffer from malloc, not from the memory manager, whose
// out-of-memory report comes through here.
constexpr size_t kConsoleStackBufferSize = 4096;

// Set while this thread is inside the report call: a report raised from within it (the log callback
// reporting) is dropped. thread_local needs no key and exists before any static constructor runs.
thread_local bool t_IsReporting = false;

// Installed and removed from the main thread, read by every reporting thread.
std::atomic<ConsoleHook> s_ConsoleHook{nullptr};
std::atomic<LogCallback> s_LogCallback{nullptr};
std::atomic<bool> s_LogCallbackThreaded{false};
std::atomic<ReportPreprocessHook> s_PreprocessHook{nullptr};
std::atomic<FILE*> s_ConsoleStream{nullptr};

FILE* GetConsoleStream()
{
    FILE* stream = s_ConsoleStream.load(std::memory_order_acquire);
    if (stream == nullptr)
    {
        stream = stdout;
        s_ConsoleStream.store(stream, std::memory_order_release);
    }
    return stream;
}

int ConsolePrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ConsolePrintf(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ConsolePrint(level, format, args);
    va_end(args);
    return result;
}
} // namespace

LogType LogTypeFromMode(uint32_t mode)
{
    if (mode & 0x20000u)
        return kLogTypeException;
    if (mode & 0x102951u)
        return kLogTypeError;
    if (mode & 0x2u)
        return kLogTypeAssert;
    if (mode & 0x1280u)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int ConsoleLevelFromMode(uint32_t mode)
{
    if (mode & 0x404u)
        return 3;
    if (mode & 0x280u)
        return 2;
    if (mode & 0x2u)
        return 1;
    return 0;
}

void ReportMessage(const char* message, int errorNumber, const char* file, int line, uint32_t mode, int instanceID,
                   int identifier)
{
    core::string stackTrace;
    core::string fullStackTrace;
    core::string fileName;
    const char* usedFile = file;
    int usedLine = line;

    if (ReportPreprocessHook hook = s_PreprocessHook.load(std::memory_order_acquire))
    {
        fileName = file != nullptr ? file : "";
        const core::string messageCopy(message != nullptr ? message : "");
        hook(messageCopy.c_str(), &stackTrace, &fullStackTrace, errorNumber, &fileName, &usedLine, mode, instanceID);
        usedFile = fileName.c_str();
    }

    ReportMessageWithStackTrace(message, stackTrace.c_str(), fullStackTrace.c_str(), errorNumber, usedFile, usedLine,
                                mode, instanceID, identifier);
}

void ReportMessageWithStackTrace(const char* message, const char* stackTrace, const char* fullStackTrace,
                                 int errorNumber, const char* file, int line, uint32_t mode, int instanceID,
                                 int identifier)
{
    const LogType type = LogTypeFromMode(mode);
    if (t_IsReporting)
        return;
    t_IsReporting = true;

    if (message == nullptr)
        message = "";
    if (stackTrace == nullptr)
        stackTrace = "";
    if (fullStackTrace == nullptr)
        fullStackTrace = "";
    if (file == nullptr)
        file = "";

    if (LogCallback callback = s_LogCallback.load(std::memory_order_acquire))
    {
        if (s_LogCallbackThreaded.load(std::memory_order_acquire) || CurrentThreadIsMainThread())
            callback(message, stackTrace, type);
    }

    // Message, line feed, full stack trace. Built in a stack buffer when it fits; the report must work while
    // the heap is failing.
    const size_t messageLength = std::strlen(message);
    const size_t traceLength = std::strlen(fullStackTrace);
    const size_t textSize = messageLength + 1 + traceLength + 1;
    char localText[kConsoleStackBufferSize];
    char* text = textSize <= sizeof(localText) ? localText : static_cast<char*>(std::malloc(textSize));
    if (text != nullptr)
    {
        std::memcpy(text, message, messageLength);
        text[messageLength] = '\n';
        std::memcpy(text + messageLength + 1, fullStackTrace, traceLength + 1);

        const int level = ConsoleLevelFromMode(mode);
        if (errorNumber != 0)
            ConsolePrintf(level, kReportWithErrorFormat, text, static_cast<long>(errorNumber), file,
                          static_cast<long>(line));
        else
            ConsolePrintf(level, kReportFormat, text, file, static_cast<long>(line));
        if (text != localText)
            std::free(text);
    }

    t_IsReporting = false;
}

int ConsolePrint(int level, const char* format, va_list args)
{
    if (ConsoleHook hook = s_ConsoleHook.load(std::memory_order_acquire))
    {
        va_list hookArgs;
        va_copy(hookArgs, args);
        const int answer = hook(level, format, hookArgs);
        va_end(hookArgs);
        if (answer != 1)
            return answer;
    }

    FILE* stream = GetConsoleStream();
    if (stream == nullptr)
        return 0;

    // Formatted with bounds: first into the stack buffer, and when the text is longer, once more into a
    // buffer of exactly its size, so nothing is cut and nothing overruns.
    char localBuffer[kConsoleStackBufferSize];
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(localBuffer, sizeof(localBuffer), format, measureArgs);
    va_end(measureArgs);
    if (length < 0)
        return 0;

    const char* text = localBuffer;
    char* heapBuffer = nullptr;
    if (static_cast<size_t>(length) >= sizeof(localBuffer))
    {
        heapBuffer = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (heapBuffer == nullptr)
        {
            text = localBuffer; // print what fits rather than nothing
        }
        else
        {
            va_list formatArgs;
            va_copy(formatArgs, args);
            std::vsnprintf(heapBuffer, static_cast<size_t>(length) + 1, format, formatArgs);
            va_end(formatArgs);
            text = heapBuffer;
        }
    }
    const size_t textLength = heapBuffer != nullptr ? static_cast<size_t>(length)
                                                    : std::min(static_cast<size_t>(length), sizeof(localBuffer) - 1);
    const size_t written = std::fwrite(text, 1, textLength, stream);
    std::fflush(stream);
    std::free(heapBuffer);
    return static_cast<int>(written);
}

void PrintConsoleLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrint(kConsoleTextLevel, format, args);
    va_end(args);
}

void PrintConsoleText(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // -1 asks for the default; any other length below 1 could never make progress, so it gets it as well.
    const size_t maxLength = static_cast<size_t>(maxLineLength > 0 ? maxLineLength : kDefaultConsoleLineLength);

    char localPiece[kDefaultConsoleLineLength + 1];
    char* piece = maxLength < sizeof(localPiece) ? localPiece : static_cast<char*>(std::malloc(maxLength + 1));
    if (piece == nullptr)
        return;

    const char* cursor = text;
    while (*cursor == '\r' || *cursor == '\n')
        ++cursor;
    while (*cursor != '\0')
    {
        const char* lineEnd = cursor;
        while (*lineEnd != '\0' && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        while (cursor < lineEnd)
        {
            const size_t remaining = static_cast<size_t>(lineEnd - cursor);
            const size_t pieceLength = remaining < maxLength ? remaining : maxLength;
            std::memcpy(piece, cursor, pieceLength);
            piece[pieceLength] = '\0';
            PrintConsoleLine("%s\n", piece);
            cursor += pieceLength;
        }
        while (*cursor == '\r' || *cursor == '\n')
            ++cursor;
    }
    if (piece != localPiece)
        std::free(piece);
}

void SetConsoleHook(ConsoleHook hook)
{
    s_ConsoleHook.store(hook, std::memory_order_release);
}

void SetLogCallback(LogCallback callback, bool threaded)
{
    s_LogCallbackThreaded.store(threaded, std::memory_order_release);
    s_LogCallback.store(callback, std::memory_order_release);
}

void SetReportPreprocessHook(ReportPreprocessHook hook)
{
    s_PreprocessHook.store(hook, std::memory_order_release);
}
