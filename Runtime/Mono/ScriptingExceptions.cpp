#include "Runtime/Mono/ScriptingExceptions.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Mono/MonoManager.h"

#include <cstdio>

namespace
{
ScriptingClassPtr CoreClassOrException(const char* nameSpace, const char* className)
{
    ScriptingClassPtr klass = scripthost::GetCoreClass(nameSpace, className);
    return klass != nullptr ? klass : scripthost::GetCoreClass("System", "Exception");
}
} // namespace

core::string FormatScriptExceptionMessage(const char* format, va_list arguments)
{
    char buffer[kScriptExceptionMessageBufferSize];
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    return core::string(buffer);
}

#define ZORVA_RAISE_WITH_CLASS(klass)                                                                                  \
    ScriptingClassPtr raisedClass = (klass);                                                                           \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    const core::string message = FormatScriptExceptionMessage(format, arguments);                                      \
    va_end(arguments);                                                                                                 \
    scripthost::Raise(scripthost::NewException(raisedClass, message))

void RaiseScriptingException(const char* nameSpace, const char* className, const char* format, ...)
{
    ZORVA_RAISE_WITH_CLASS(CoreClassOrException(nameSpace, className));
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    ZORVA_RAISE_WITH_CLASS(CoreClassOrException("System", className));
}

void RaiseZorvaException(const char* format, ...)
{
    // ZorvaEngine.ZorvaException lives in the engine's script API module.
    ScriptingClassPtr klass = nullptr;
    if (MonoManager* manager = GetMonoManagerPtr())
        klass = manager->GetEngineScriptClass("ZorvaException", true);
    ZORVA_RAISE_WITH_CLASS(klass != nullptr ? klass : CoreClassOrException("System", "Exception"));
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    ZORVA_RAISE_WITH_CLASS(CoreClassOrException("System", "IndexOutOfRangeException"));
}

void RaiseNullReferenceException(const char* format, ...)
{
    ZORVA_RAISE_WITH_CLASS(CoreClassOrException("System", "NullReferenceException"));
}

void RaiseArgumentException(const char* format, ...)
{
    ZORVA_RAISE_WITH_CLASS(CoreClassOrException("System", "ArgumentException"));
}

void RaiseSecurityException(const char* format, ...)
{
    ZORVA_RAISE_WITH_CLASS(CoreClassOrException("System.Security", "SecurityException"));
}

void RaiseNullReferenceExceptionNoMessage()
{
    scripthost::Raise(scripthost::NewException(CoreClassOrException("System", "NullReferenceException"), ""));
}

void RaiseNullReferenceForScriptingObject(ScriptingObjectPtr)
{
    ScriptingClassPtr klass = scripthost::GetCoreClass("System", "NullReferenceException");
    if (klass == nullptr)
        scripthost::Raise(scripthost::NewException(CoreClassOrException("System", "Exception"), "(null)"));
    scripthost::Raise(scripthost::NewException(klass, ""));
}
