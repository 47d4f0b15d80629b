#pragma once
// ZorvaEngine.Debug: script log entries. Each member reports once through the report call with the mode bits
// of its level (0x4400 log, 0x4200 warning, 0x4100 error), the source "artifacts/iPhonePlayer-armv7Generated/
// ZorvaEngineDebug" line 49, and the instance ID stored in the context object (0 without one; a destroyed
// context keeps its ID). The message's text is the host's text of the object; Log(object) and
// LogError(object) write kDebugNullMessageText for a null message, the other members raise the host's
// null-reference error for it before anything is logged.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>
#include <string_view>

namespace ZorvaEngine
{
inline constexpr const char* kDebugNullMessageText = "Null";
inline constexpr const char* kDebugLogFile = "artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug";
inline constexpr int kDebugLogLine = 49;
inline constexpr uint32_t kDebugLogMode = 0x4400;
inline constexpr uint32_t kDebugWarningMode = 0x4200;
inline constexpr uint32_t kDebugErrorMode = 0x4100;

// A static class of the script API: no instances.
class Debug
{
  public:
    static void Log(ManagedObject* message);
    static void LogError(ManagedObject* message);
    static void LogError(ManagedObject* message, Object* context);
    static void LogWarning(ManagedObject* message);
    static void LogWarning(ManagedObject* message, Object* context);
    // Level 0 log, 1 warning, anything else error.
    static void Internal_Log(int32_t level, ManagedString* text, Object* context);
    static void DrawLine(Vector3 start, Vector3 end, Color color);
    static void Break();

    // The C++ forms of passing a string literal as the message.
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Debug>& c);
};

void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr text, ScriptingObjectPtr context);
void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3* start, const Vector3* end, const Color* color, float duration,
                                         bool depthTest);
void Debug_CUSTOM_Break();
void RegisterDebugInternalCalls();
} // namespace ZorvaEngine
