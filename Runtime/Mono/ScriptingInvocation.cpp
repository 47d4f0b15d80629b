#include "Runtime/Mono/ScriptingInvocation.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <cstring>

// --- Arguments -------------------------------------------------------------------------------------------------

void ScriptingArguments::AddBool(bool value)
{
    values[count] = value ? 1u : 0u;
    pointers[count] = &values[count];
    kinds[count++] = kBool;
}

void ScriptingArguments::AddInt(int32_t value)
{
    std::memcpy(&values[count], &value, sizeof(value));
    pointers[count] = &values[count];
    kinds[count++] = kInt;
}

void ScriptingArguments::AddFloat(float value)
{
    std::memcpy(&values[count], &value, sizeof(value));
    pointers[count] = &values[count];
    kinds[count++] = kFloat;
}

void ScriptingArguments::AddString(const char* utf8)
{
    pointers[count] = CreateScriptingString(utf8);
    kinds[count++] = kString;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    pointers[count] = object;
    kinds[count++] = kObject;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    pointers[count] = array;
    kinds[count++] = kArray;
}

// --- Invocations -----------------------------------------------------------------------------------------------

bool ScriptingInvocationNoArgs::CheckTarget()
{
    if (method == nullptr)
    {
        ReportMessage("Failed to call function because it was null", 0, "", 0, kModeError);
        return false;
    }
    if (method->isInstance && object == nullptr)
    {
        ReportMessage(FormatString("Failed to call instance function %s because the no object was provided",
                                   GetScriptingMethodName(method))
                          .c_str(),
                      0, "", 0, kModeError, logContext);
        return false;
    }
    if (!method->isInstance && object != nullptr)
    {
        ReportMessage(FormatString("Failed to call static function %s because an object was provided",
                                   GetScriptingMethodName(method))
                          .c_str(),
                      0, "", 0, kModeError, logContext);
        return false;
    }
    return true;
}

bool ScriptingInvocationNoArgs::Check()
{
    return CheckTarget();
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeWithArguments(ScriptingArguments& block,
                                                                  ScriptingExceptionPtr* exceptionSlot)
{
    ScriptingExceptionPtr local = nullptr;
    if (exceptionSlot == nullptr)
        exceptionSlot = &local;
    *exceptionSlot = nullptr;
    if (method == nullptr)
        return nullptr;
    ScriptingObjectPtr result = InvokeScriptingMethod(method, object, block.InArgs(), exceptionSlot, &block);
    if (*exceptionSlot != nullptr)
    {
        exception = *exceptionSlot;
        if (logException)
            LogScriptException(exception, logContext, "");
        return nullptr;
    }
    return result;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingExceptionPtr* exceptionSlot)
{
    ScriptingArguments empty;
    return InvokeWithArguments(empty, exceptionSlot);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeNoExceptionOut()
{
    ScriptingExceptionPtr local = nullptr;
    return Invoke(&local);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::CheckAndInvoke()
{
    if (!Check())
        return nullptr;
    return InvokeNoExceptionOut();
}

bool ScriptingInvocationNoArgs::InvokeBoolean()
{
    ScriptingExceptionPtr local = nullptr;
    ScriptingObjectPtr result = Invoke(&local);
    return local == nullptr && IsBoxedTrue(result);
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
{
    if (MonoManager* manager = GetMonoManagerPtr())
        method = manager->GetMethodLookup().FindMethod(klass, methodName, 0);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exceptionSlot)
{
    return InvokeWithArguments(arguments, exceptionSlot);
}

bool ScriptingInvocation::Check()
{
    if (!CheckTarget())
        return false;
    const scripthost::HostMethod* hostMethod = method->method;
    if (hostMethod->GetParameterCount() != arguments.count)
        return false;
    for (int i = 0; i < arguments.count; ++i)
    {
        if (arguments.kinds[i] != ScriptingArguments::kObject || arguments.pointers[i] == nullptr)
            continue;
        ScriptingClassPtr expected = hostMethod->parameters[i].klass;
        ScriptingClassPtr actual = static_cast<ScriptingObjectPtr>(arguments.pointers[i])->GetClass();
        if (expected == nullptr || actual == nullptr || !actual->IsSubclassOf(expected, false))
            return false;
    }
    return true;
}

void ScriptingInvocation::AdjustArgumentCount()
{
    if (method != nullptr && arguments.count > GetScriptingMethodParameterCount(method))
        arguments.count = GetScriptingMethodParameterCount(method);
}

// --- Static calls by name --------------------------------------------------------------------------------------

namespace
{
ScriptingObjectPtr InvokeStatic(const scripthost::HostMethod* method, void** arguments,
                                ScriptingExceptionPtr* exception)
{
    ScriptingExceptionPtr local = nullptr;
    if (exception == nullptr)
        exception = &local;
    *exception = nullptr;
    if (!CheckScriptingThreadAttached())
        return nullptr;
    ScriptingObjectPtr result = scripthost::Invoke(method, nullptr, arguments, exception);
    if (*exception != nullptr)
    {
        LogScriptException(*exception, 0, "");
        return nullptr;
    }
    return result;
}
} // namespace

ScriptingObjectPtr CallStaticMethod(ScriptingClassPtr klass, const char* methodName, void** arguments,
                                    ScriptingExceptionPtr* exception)
{
    const scripthost::HostMethod* method = klass != nullptr ? klass->FindMethod(methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ReportMessage(FormatString("Couldn't call method %s in class %s because it wasn't found.", methodName,
                                   GetScriptingClassName(klass))
                          .c_str(),
                      0, "", 0, kModeError);
        return nullptr;
    }
    return InvokeStatic(method, arguments, exception);
}

ScriptingObjectPtr CallStaticMethod(ScriptingClassPtr klass, const char* methodName, void** arguments)
{
    ScriptingExceptionPtr exception = nullptr;
    return CallStaticMethod(klass, methodName, arguments, &exception);
}

ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments,
                                               ScriptingExceptionPtr* exception)
{
    return CallStaticMethodByClassName(GetMonoManagerPtr(), className, methodName, arguments, exception);
}

ScriptingObjectPtr CallStaticMethodByClassName(MonoManager* manager, const char* className, const char* methodName,
                                               void** arguments, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = manager != nullptr ? manager->FindEngineStaticMethod(className, methodName) : nullptr;
    if (method == nullptr)
    {
        ReportMessage(FormatString("Couldn't call method %s because the class %s or method couldn't be found.",
                                   methodName, className)
                          .c_str(),
                      0, "", 0, kModeError);
        return nullptr;
    }
    return InvokeStatic(method->method, arguments, exception);
}

ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments)
{
    ScriptingExceptionPtr exception = nullptr;
    return CallStaticMethodByClassName(className, methodName, arguments, &exception);
}

// --- Thread attachment -----------------------------------------------------------------------------------------

namespace
{
struct AttachmentSlot
{
    ThreadID thread = 0;
    scripthost::HostThread* hostThread = nullptr;
    int count = 0;
};

Mutex& AttachmentMutex()
{
    static Mutex mutex;
    return mutex;
}
AttachmentSlot g_Slots[kScriptingThreadAttachmentSlots];
} // namespace

ThreadID AttachScriptingThread(scripthost::Domain* domain)
{
    Mutex::AutoLock lock(AttachmentMutex());
    const ThreadID self = GetCurrentThreadID();
    for (AttachmentSlot& slot : g_Slots)
        if (slot.count > 0 && ThreadIDsEqual(slot.thread, self))
        {
            ++slot.count;
            return self;
        }
    for (AttachmentSlot& slot : g_Slots)
        if (slot.count == 0)
        {
            slot.thread = self;
            slot.hostThread = scripthost::AttachThread(domain);
            slot.count = 1;
            return self;
        }
    return 0;
}

bool ReleaseScriptingThreadAttachment()
{
    Mutex::AutoLock lock(AttachmentMutex());
    const ThreadID self = GetCurrentThreadID();
    for (AttachmentSlot& slot : g_Slots)
        if (slot.count > 0 && ThreadIDsEqual(slot.thread, self))
        {
            if (--slot.count == 0)
            {
                scripthost::DetachThread(slot.hostThread);
                slot = AttachmentSlot();
            }
            return true;
        }
    return false;
}
