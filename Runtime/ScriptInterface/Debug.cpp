/*
 * Holds both ends of the script logging calls. The public Debug methods turn a message into a
 * managed string and send it with a level through Internal_Log and its call site; the native at
 * the other end maps the level to a report mode and passes the text to ReportMessage. The
 * std::string_view overloads let engine code log by the same path. Drawing a line and breaking
 * cross the same border but end in empty natives.
 */
#include "Runtime/ScriptInterface/Debug.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectText.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;

const InternalCallSite<void(int32_t, ScriptingStringPtr, ScriptingObjectPtr)>
    s_InternalLog("ZorvaEngine.Debug::Internal_Log");
const InternalCallSite<void(const Vector3*, const Vector3*, const Color*, float, bool)>
    s_DrawLine("ZorvaEngine.Debug::INTERNAL_CALL_DrawLine");
const InternalCallSite<void()> s_Break("ZorvaEngine.Debug::Break");

// Both ends share these numbers: the Debug methods send them, and Debug_CUSTOM_Internal_Log
// compares against them.
constexpr int32_t kLevelLog = 0;
constexpr int32_t kLevelWarning = 1;
constexpr int32_t kLevelError = 2;

ManagedString* TextOrPlaceholder(ManagedObject* message)
{
    return message != nullptr ? ScriptObjectToString(message) : scripthost::NewStringFromUtf8(kDebugNullMessageText);
}

// Falls back to an empty string if the conversion gives null, so that such a message is not logged
// as the placeholder for a null object.
ManagedString* Text(std::string_view message)
{
    ManagedString* text = scripthost::NewStringFromUtf8(message);
    return text != nullptr ? text : scripthost::NewEmptyString();
}
} // namespace

void Debug::Log(ManagedObject* message)
{
    Internal_Log(kLevelLog, TextOrPlaceholder(message), nullptr);
}

void Debug::LogError(ManagedObject* message)
{
    Internal_Log(kLevelError, TextOrPlaceholder(message), nullptr);
}

void Debug::LogError(ManagedObject* message, Object* context)
{
    // The message goes straight to ScriptObjectToString, without the placeholder step of the
    // overload above.
    Internal_Log(kLevelError, ScriptObjectToString(message), context);
}

void Debug::LogWarning(ManagedObject* message)
{
    Internal_Log(kLevelWarning, ScriptObjectToString(message), nullptr);
}

void Debug::LogWarning(ManagedObject* message, Object* context)
{
    Internal_Log(kLevelWarning, ScriptObjectToString(message), context);
}

void Debug::Internal_Log(int32_t level, ManagedString* text, Object* context)
{
    s_InternalLog(level, text, context);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color)
{
    // The addresses are those of by-value parameters, valid until the call returns. The last two
    // arguments are fixed here, so scripts cannot choose them through this method.
    s_DrawLine(&start, &end, &color, 0.0f, true);
}

void Debug::Break()
{
    s_Break();
}

void Debug::Log(std::string_view message)
{
    // Text gives a ManagedString*, so this picks the ManagedObject* overload and does not call
    // itself again.
    Log(Text(message));
}

void Debug::LogWarning(std::string_view message)
{
    LogWarning(Text(message));
}

void Debug::LogError(std::string_view message)
{
    LogError(Text(message));
}

void Debug::DeclareScriptMembers(scripthost::ClassBuilder<Debug>& c)
{
    using O = ManagedObject*;
    // The casts choose one overload by its signature, as &Debug::Log alone would be ambiguous. The
    // std::string_view versions are left out and stay callable from C++ only.
    c.Method<static_cast<void (*)(O)>(&Debug::Log)>("Log")
        .Method<static_cast<void (*)(O)>(&Debug::LogError)>("LogError")
        .Method<static_cast<void (*)(O, Object*)>(&Debug::LogError)>("LogError")
        .Method<static_cast<void (*)(O)>(&Debug::LogWarning)>("LogWarning")
        .Method<static_cast<void (*)(O, Object*)>(&Debug::LogWarning)>("LogWarning")
        .Method<&Debug::Internal_Log>("Internal_Log")
        .Method<&Debug::DrawLine>("DrawLine")
        .Method<&Debug::Break>("Break");
}

void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr text, ScriptingObjectPtr context)
{
    // Error is the fallback: level 0 is a log, 1 a warning, and 2 or any other number, such as 7,
    // is reported as an error.
    const uint32_t mode = level == kLevelLog       ? kDebugLogMode
                          : level == kLevelWarning ? kDebugWarningMode
                                                   : kDebugErrorMode;
    const core::string message = MakeStdStringFromScriptingString(text);
    // File and line are fixed constants, not the place of the script call. The context object is
    // reduced to its instance ID.
    ReportMessage(message.c_str(), 0, kDebugLogFile, kDebugLogLine, mode, ScriptingObjectToInstanceID(context), 0);
}

void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3*, const Vector3*, const Color*, float, bool)
{
    // The player draws no debug lines.
}

void Debug_CUSTOM_Break()
{
    // The player has no debugger to break into.
}

void RegisterDebugInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Debug::Internal_Log", &Debug_CUSTOM_Internal_Log);
    // The empty natives are registered too, so that their call sites have a function to reach.
    RegisterInternalCallFunction("ZorvaEngine.Debug::INTERNAL_CALL_DrawLine", &Debug_CUSTOM_INTERNAL_CALL_DrawLine);
    RegisterInternalCallFunction("ZorvaEngine.Debug::Break", &Debug_CUSTOM_Break);
}
} // namespace ZorvaEngine
