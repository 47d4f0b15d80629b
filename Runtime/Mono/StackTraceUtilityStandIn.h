#pragma once
// Stand-in for the script-side stack-trace utility (ZorvaEngine.StackTraceUtility), until the script API
// module has it: the text of an exception and the post-processing of a stack trace. When the core class
// table finds the script methods they are called instead.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

// message: "<class name>: <message>" (the class name alone for an empty message); stackTrace: the host's
// trace of the exception.
void ExtractStringFromExceptionStandIn(ScriptingExceptionPtr exception, ScriptingStringPtr* message,
                                       ScriptingStringPtr* stackTrace);
// The trace unchanged.
core::string PostprocessStacktraceStandIn(const core::string& stackTrace);
