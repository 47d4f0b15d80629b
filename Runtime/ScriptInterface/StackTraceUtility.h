#pragma once
// ZorvaEngine.StackTraceUtility: the script-side formatter behind the engine's log and exception reports. It
// turns the host's stack frames and exception chains into one frame per line ("Namespace.Type:Method(Param,
// Param)", then " (at file:line)" when the frame has a file), strips frames of the engine's library and of
// the host's wrappers, and makes file paths relative to the project folder. The engine finds
// ExtractStackTrace, ExtractStringFromExceptionInternal, PostprocessStacktrace and SetProjectFolder by name
// through its core class table and invokes them.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>
#include <vector>

namespace ZorvaEngine
{
// One frame of a host stack trace as the formatter reads it.
struct ScriptStackFrame
{
    const scripthost::HostMethod* method = nullptr;
    std::string fileName; // empty: no file information
    int line = 0;
};

// The fixed texts of the format.
namespace StackTraceText
{
inline constexpr const char* kNewline = "\n";
inline constexpr const char* kMessageSeparator = ": ";
inline constexpr const char* kRethrowPrefix = "Rethrow as ";
inline constexpr const char* kLocationPrefix = " (at ";
inline constexpr const char* kUnmanagedFrame = "(unmanaged) at";
inline constexpr const char* kEditorFrame = "ZorvaEditor.EditorGUIUtility:RenderGameViewCameras";
inline constexpr const char* kLibraryLocation = " (at";
inline constexpr const char* kWrapperFrames[] = {"(wrapper managed-to-native)", "(wrapper delegate-invoke)",
                                                 "(wrapper synchronized-method)"};
inline constexpr const char* kLeadingFrameWord = "at ";
inline constexpr const char* kInstructionOffset = " [0";
inline constexpr const char* kNoFileSuffix = " in: <filename unknown>:0";
inline constexpr const char* kHostLocation = " in: ";
inline constexpr const char* kLibraryPrefixes[] = {"ZorvaEngine.",      "ZorvaEditor.", "System.",
                                                   "ZorvaScript.Lang.", "Mono.Xml.",    "Boo.Lang."};
inline constexpr const char* kNullExceptionMessage = "ExtractStringFromExceptionInternal called with null exception";
inline constexpr const char* kNotAnExceptionMessage =
    "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception";
} // namespace StackTraceText

class StackTraceUtility
{
  public:
    // The data folder and a slash, set once by the engine after the script classes are resolved; empty before.
    // Kept as engine text, so it outlives a restart of the host.
    static std::string s_ProjectFolder;

    static void SetProjectFolder(ManagedString* folder);
    static ManagedString* ExtractStackTrace();
    static void ExtractStringFromExceptionInternal(ManagedObject* exception, ManagedString** message,
                                                   ManagedString** stackTrace);
    static ManagedString* ExceptionToString(ManagedObject* exception);
    static ManagedString* PostprocessStacktrace(ManagedString* text, bool strip);
    // The object must be a string (another type raises the host's invalid-cast error).
    static bool IsEngineOrRuntimeFrame(ManagedObject* frame);

    // The text forms, for the members above and for tests.
    static std::string FormatStackFrames(const std::vector<ScriptStackFrame>& frames);
    static std::string PostprocessStacktrace(const std::string& text, bool strip);
    static bool IsEngineOrRuntimeFrame(const std::string& line);
    // The calling thread's frames, innermost first, without the innermost `skip` ones.
    static std::vector<ScriptStackFrame> CurrentFrames(size_t skip);

    static void DeclareScriptMembers(scripthost::ClassBuilder<StackTraceUtility>& c);
};
} // namespace ZorvaEngine
