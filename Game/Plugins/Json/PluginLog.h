#pragma once
// PluginLog: a plugin's log output filtered by its verbosity setting and written through the engine's log.
// Verbosity: 0 silent, 1 errors, 2 errors raised as exceptions, 3 errors, 4 errors and warnings, 5 everything.

#include <cstdint>
#include <string>

class PluginLog
{
  public:
    // The line formats; {0} is the tag, {1} the message.
    static constexpr const char* kErrorFormat = "[{0}] Error: {1}";
    static constexpr const char* kWarningFormat = "[{0}] Warning: {1}";
    static constexpr const char* kInfoFormat = "[{0}] {1}";

    // Verbosity 0 nothing; 2 raises System.InvalidOperationException with the error text; 1, 3, 4 and 5 an
    // error line; any other verbosity nothing.
    static void Error(int32_t verbosity, const std::string& tag, const std::string& message);
    // A warning line at 4 and 5.
    static void Warning(int32_t verbosity, const std::string& tag, const std::string& message);
    // A plain line at 5.
    static void Info(int32_t verbosity, const std::string& tag, const std::string& message);
    // 0 for 0, 1 for 1, 2 for 2 and 3, 3 for everything else.
    static int32_t SeverityFor(int32_t verbosity);

    // The format with the tag and the message in place.
    static std::string Format(const char* format, const std::string& tag, const std::string& message);
};
