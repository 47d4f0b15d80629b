#include "Runtime/Mono/ScriptingExceptionLog.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingUtility.h"

void LogScriptException(ScriptingExceptionPtr exception, int instanceID, const char* prefix)
{
    if (exception == nullptr)
        return;
    ScriptExceptionInfo info;
    ExtractScriptExceptionInfo(exception, info);
    core::string message = info.message;
    if (prefix != nullptr && prefix[0] != '\0')
        message = core::string(prefix) + message;
    ReportMessageWithStackTrace(message.c_str(), info.stackTrace.c_str(), info.rawStackTrace.c_str(), 0,
                                info.file.c_str(), info.line, kModeScriptException, instanceID, 0);
}
