#pragma once
// The one report call of the engine. Every error, warning, assertion and log message goes through
// ReportMessage with mode bits that select its log type and console level; see LogAssert.cpp for the console
// format. Plain console text (banners, diagnostics) goes through PrintConsoleLine instead.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdarg>
#include <cstdint>

// Log type handed to the script log callback.
enum LogType : int
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Mode values the engine's callers pass (the log type and console level follow from the bits).
constexpr uint32_t kModeError = 0x1;
constexpr uint32_t kModeFileError = 0x11;            // corrupted serialized file
constexpr uint32_t kModeFatal = 0x8011;              // out of memory, allocator inconsistencies, class-ID conflicts...
constexpr uint32_t kModeThreadNotAttached = 0x40001; // a thread calling scripts without being attached
constexpr uint32_t kModeScriptLoadError = 0x44;      // failures to load script assemblies
constexpr uint32_t kModeScriptCacheError = 0x804;    // script errors found by the script-class cache
constexpr uint32_t kModeScreenshotError = 0x1908;
constexpr uint32_t kModeWarning = 0x200;
constexpr uint32_t kModeLog = 0x4;
constexpr uint32_t kModeGfxLog = 0x24;
constexpr uint32_t kModeNone = 0x0;
constexpr uint32_t kModeScriptException = 0x20104;

LogType LogTypeFromMode(uint32_t mode);
int ConsoleLevelFromMode(uint32_t mode);

void ReportMessage(const char* message, int errorNumber, const char* file, int line, uint32_t mode, int instanceID = 0,
                   int identifier = 0);
void ReportMessageWithStackTrace(const char* message, const char* stackTrace, const char* fullStackTrace,
                                 int errorNumber, const char* file, int line, uint32_t mode, int instanceID = 0,
                                 int identifier = 0);

int ConsolePrint(int level, const char* format, va_list args);
void PrintConsoleLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleText(const char* text, int maxLineLength = -1);

using ConsoleHook = int (*)(int level, const char* format, va_list args);
using LogCallback = void (*)(const char* message, const char* stackTrace, LogType type);
using ReportPreprocessHook = void (*)(const char* message, core::string* stackTrace, core::string* fullStackTrace,
                                      int errorNumber, core::string* fileName, int* line, uint32_t mode,
                                      int instanceID);

void SetConsoleHook(ConsoleHook hook);
void SetLogCallback(LogCallback callback, bool threaded);
void SetReportPreprocessHook(ReportPreprocessHook hook);

// Short forms. The file part is empty for the engine's own reports; line is the caller's.
#define ErrorString(msg) ReportMessage((msg), 0, "", __LINE__, kModeError)
#define WarningString(msg) ReportMessage((msg), 0, "", __LINE__, kModeWarning)
#define LogString(msg) ReportMessage((msg), 0, "", __LINE__, kModeLog)
#define ErrorStringObject(msg, instanceID) ReportMessage((msg), 0, "", __LINE__, kModeError, (instanceID))
#define WarningStringObject(msg, instanceID) ReportMessage((msg), 0, "", __LINE__, kModeWarning, (instanceID))
