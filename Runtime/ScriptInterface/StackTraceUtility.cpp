#include "Runtime/ScriptInterface/StackTraceUtility.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <string_view>

namespace ZorvaEngine
{
namespace
{
// The initial capacity of a frame list's text.
constexpr size_t kFormatCapacity = 255;
// An exception without its own trace starts its builder with this capacity.
constexpr size_t kExceptionTextCapacity = 512;
constexpr const char* kDebugClassName = "Debug";
constexpr const char* kDebugNamespace = "ZorvaEngine";

ManagedString* NewString(const std::string& text)
{
    ManagedString* string = scripthost::NewStringFromUtf8(text);
    return string != nullptr ? string : scripthost::NewEmptyString();
}

std::string Text(const ManagedString* string)
{
    return scripthost::StringToUtf8(string);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// White space as the host's trim knows it (ASCII here: traces are ASCII apart from file names).
std::string Trim(std::string_view text)
{
    const char* const blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

void RemoveAll(std::string& text, std::string_view part)
{
    if (part.empty())
        return;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

const std::string& ProjectFolder()
{
    return StackTraceUtility::s_ProjectFolder;
}
} // namespace

std::string StackTraceUtility::s_ProjectFolder;

void StackTraceUtility::SetProjectFolder(ManagedString* folder)
{
    s_ProjectFolder = Text(folder);
}

std::vector<ScriptStackFrame> StackTraceUtility::CurrentFrames(size_t skip)
{
    std::vector<ScriptStackFrame> frames;
    const std::vector<const scripthost::HostMethod*> methods = scripthost::CurrentStackFrameMethods();
    for (size_t i = skip; i < methods.size(); ++i)
    {
        ScriptStackFrame frame;
        frame.method = methods[i];
        frames.push_back(frame);
    }
    return frames;
}

std::string StackTraceUtility::FormatStackFrames(const std::vector<ScriptStackFrame>& frames)
{
    std::string text;
    text.reserve(kFormatCapacity);
    const std::string& folder = ProjectFolder();
    for (const ScriptStackFrame& frame : frames)
    {
        if (frame.method == nullptr || frame.method->klass == nullptr)
            continue;
        const scripthost::HostClass& type = *frame.method->klass;
        if (!type.nameSpace.empty())
            text += type.nameSpace + ".";
        text += type.name;
        text += ":";
        text += frame.method->name;
        text += "(";
        for (size_t i = 0; i < frame.method->parameters.size(); ++i)
        {
            if (i > 0)
                text += ", ";
            const scripthost::HostClass* parameterClass = frame.method->parameters[i].klass;
            text += parameterClass != nullptr ? parameterClass->name : std::string();
        }
        text += ")";
        const bool isDebug = type.name == kDebugClassName && type.nameSpace == kDebugNamespace;
        if (!frame.fileName.empty() && !isDebug)
        {
            std::string file = frame.fileName;
            if (!folder.empty() && StartsWith(file, folder))
                file.erase(0, folder.size());
            text += StackTraceText::kLocationPrefix;
            text += file;
            text += ":";
            text += std::to_string(frame.line);
            text += ")";
        }
        text += StackTraceText::kNewline;
    }
    return text;
}

ManagedString* StackTraceUtility::ExtractStackTrace()
{
    return NewString(FormatStackFrames(CurrentFrames(1)));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(ManagedObject* exceptionObject, ManagedString** message,
                                                           ManagedString** stackTrace)
{
    if (exceptionObject == nullptr)
        scripthost::RaiseNew<scripthost::ArgumentException>(StackTraceText::kNullExceptionMessage);
    auto* exception = dynamic_cast<scripthost::Exception*>(exceptionObject);
    if (exception == nullptr)
        scripthost::RaiseNew<scripthost::ArgumentException>(StackTraceText::kNotAnExceptionMessage);

    std::string builder;
    const std::string ownTrace = Text(exception->m_StackTrace);
    builder.reserve(exception->m_StackTrace != nullptr ? ownTrace.size() * 2 : kExceptionTextCapacity);

    std::string messageText;
    std::string trace;
    for (scripthost::Exception* current = exception; current != nullptr; current = current->m_InnerException)
    {
        const std::string currentTrace = Text(current->m_StackTrace);
        trace = trace.empty() ? currentTrace : currentTrace + StackTraceText::kNewline + trace;
        std::string name = current->GetClass()->name;
        const std::string currentMessage = Text(current->m_Message);
        if (!Trim(currentMessage).empty())
            name += StackTraceText::kMessageSeparator + currentMessage;
        messageText = name;
        if (current->m_InnerException != nullptr)
            trace = StackTraceText::kRethrowPrefix + name + StackTraceText::kNewline + trace;
    }
    builder += trace;
    builder += StackTraceText::kNewline;
    builder += FormatStackFrames(CurrentFrames(1));
    if (message != nullptr)
        *message = NewString(messageText);
    if (stackTrace != nullptr)
        *stackTrace = NewString(builder);
}

ManagedString* StackTraceUtility::ExceptionToString(ManagedObject* exception)
{
    ManagedString* message = nullptr;
    ManagedString* trace = nullptr;
    ExtractStringFromExceptionInternal(exception, &message, &trace);
    return NewString(Text(message) + StackTraceText::kNewline + Text(trace));
}

bool StackTraceUtility::IsEngineOrRuntimeFrame(const std::string& line)
{
    for (const char* prefix : StackTraceText::kLibraryPrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}

bool StackTraceUtility::IsEngineOrRuntimeFrame(ManagedObject* frame)
{
    auto* text = dynamic_cast<ManagedString*>(frame);
    if (text == nullptr)
        scripthost::RaiseNew<scripthost::InvalidCastException>("Cannot cast from source type to destination type.");
    return IsEngineOrRuntimeFrame(Text(text));
}

std::string StackTraceUtility::PostprocessStacktrace(const std::string& text, bool strip)
{
    std::vector<std::string> lines;
    for (size_t start = 0;;)
    {
        const size_t end = text.find('\n', start);
        lines.push_back(Trim(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string& folder = ProjectFolder();
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (line.empty() || line[0] == '\n')
            continue;
        if (StartsWith(line, StackTraceText::kUnmanagedFrame))
            continue;
        if (strip && StartsWith(line, StackTraceText::kEditorFrame))
            break;
        if (strip && i + 1 < lines.size() && IsEngineOrRuntimeFrame(line))
        {
            if (IsEngineOrRuntimeFrame(lines[i + 1]))
                continue;
            const size_t location = line.find(StackTraceText::kLibraryLocation);
            if (location != std::string::npos)
                line.erase(location);
        }
        bool wrapper = false;
        for (const char* marker : StackTraceText::kWrapperFrames)
            wrapper = wrapper || line.find(marker) != std::string::npos;
        if (wrapper)
            continue;
        if (strip && line.front() == '[' && line.back() == ']')
            continue;
        if (StartsWith(line, StackTraceText::kLeadingFrameWord))
            line.erase(0, 3);
        const size_t offset = line.find(StackTraceText::kInstructionOffset);
        if (offset != std::string::npos)
        {
            const size_t close = line.find(']', offset);
            if (close != std::string::npos)
                line.erase(offset, close - offset + 1);
        }
        RemoveAll(line, StackTraceText::kNoFileSuffix);
        RemoveAll(line, folder);
        for (char& c : line)
            if (c == '\\')
                c = '/';
        const size_t hostLocation = line.rfind(StackTraceText::kHostLocation);
        if (hostLocation != std::string::npos)
        {
            line.erase(hostLocation, 5);
            line.insert(hostLocation, StackTraceText::kLocationPrefix);
            line += ")";
        }
        result += line;
        result += StackTraceText::kNewline;
    }
    return result;
}

ManagedString* StackTraceUtility::PostprocessStacktrace(ManagedString* text, bool strip)
{
    if (text == nullptr)
        return scripthost::NewEmptyString();
    return NewString(PostprocessStacktrace(Text(text), strip));
}

void StackTraceUtility::DeclareScriptMembers(scripthost::ClassBuilder<StackTraceUtility>& c)
{
    using S = StackTraceUtility;
    c.Method<&S::SetProjectFolder>("SetProjectFolder")
        .Method<&S::ExtractStackTrace>("ExtractStackTrace")
        .Method<&S::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal")
        .Method<&S::ExceptionToString>("ExceptionToString")
        .Method<static_cast<ManagedString* (*)(ManagedString*, bool)>(&S::PostprocessStacktrace)>(
            "PostprocessStacktrace")
        .Method<static_cast<bool (*)(ManagedObject*)>(&S::IsEngineOrRuntimeFrame)>("IsEngineOrRuntimeFrame");
}
} // namespace ZorvaEngine
