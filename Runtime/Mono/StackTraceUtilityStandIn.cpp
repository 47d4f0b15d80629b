#include "Runtime/Mono/StackTraceUtilityStandIn.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingUtility.h"

void ExtractStringFromExceptionStandIn(ScriptingExceptionPtr exception, ScriptingStringPtr* message,
                                       ScriptingStringPtr* stackTrace)
{
    scripthost::Exception* hostException = dynamic_cast<scripthost::Exception*>(exception);
    if (hostException == nullptr)
        return;
    const core::string text = ScriptingStringToStdString(hostException->m_Message);
    core::string full = GetScriptingClassName(exception->GetClass());
    if (!text.empty())
        full += ": " + text;
    *message = CreateScriptingStringFromStdString(full);
    *stackTrace = hostException->m_StackTrace;
}

core::string PostprocessStacktraceStandIn(const core::string& stackTrace)
{
    return stackTrace;
}
