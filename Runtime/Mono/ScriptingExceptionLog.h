#pragma once
// Logging of a script exception as an exception-type report (mode 0x20104) with its message, stack traces,
// source file and line.

#include "Runtime/Mono/ScriptingTypes.h"

// prefix: put in front of the message when not empty. instanceID: the engine object named in the report.
void LogScriptException(ScriptingExceptionPtr exception, int instanceID, const char* prefix);
