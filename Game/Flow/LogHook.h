#pragma once
// LogHook: keeps the most recent warnings, errors, asserts and exceptions of the engine log in memory (for
// the game's problem reports). It installs the engine's log callback, main-thread form, on first use; plain
// log messages (type 3) never enter. The list holds at most `capacity` messages, oldest first.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/UtcDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

class LogHook
{
  public:
    static constexpr int32_t kDefaultCapacity = 1000;

    // Installs the callback (once; again after ResetForTests).
    static void Install();
    static const std::vector<std::string>& GetMessages();
    // The time the last message was kept (default while none was).
    static Tumblecrest::DateTime GetLastTime();
    static int32_t GetCapacity();

    // The callback's body: (message, stack trace, log type).
    static void OnLogMessage(scripthost::ManagedString* message, scripthost::ManagedString* stackTrace, int32_t type);

    static void ResetForTests();
};
