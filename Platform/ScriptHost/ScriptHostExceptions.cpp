/*
 * Builds managed exception objects, throws them wrapped in ScriptExceptionThrow, and turns a C++
 * exception in flight back into a managed one. Stack traces come from a per-thread linked list of
 * InvocationFrame objects, which link themselves in on construction and out on destruction. Raise
 * reads that list before it throws, because unwinding pops the frames one by one.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <exception>

namespace scripthost
{
namespace
{
thread_local InvocationFrame* t_InnermostFrame = nullptr;
}

InvocationFrame::InvocationFrame(const HostMethod* method) : m_Method(method), m_Previous(t_InnermostFrame)
{
    t_InnermostFrame = this;
}

// Also runs during unwinding, so a throw leaves the list correct. Frames must end in reverse order
// of creation on their own thread, because this simply restores the previous head.
InvocationFrame::~InvocationFrame()
{
    t_InnermostFrame = m_Previous;
}

std::string CurrentStackTrace()
{
    std::string trace;
    for (const InvocationFrame* frame = t_InnermostFrame; frame != nullptr; frame = frame->m_Previous)
    {
        // Such a frame gives no line here, yet CurrentStackFrameMethods keeps an entry for it, so
        // the two results can differ in length.
        if (frame->m_Method == nullptr || frame->m_Method->klass == nullptr)
            continue;
        trace += frame->m_Method->klass->GetFullName() + ":" + frame->m_Method->name + " ()\n";
    }
    return trace;
}

std::vector<const HostMethod*> CurrentStackFrameMethods()
{
    std::vector<const HostMethod*> methods;
    for (const InvocationFrame* frame = t_InnermostFrame; frame != nullptr; frame = frame->m_Previous)
        methods.push_back(frame->m_Method);
    return methods;
}

Exception* NewException(const HostClass* exceptionClass, std::string_view message)
{
    // Exceptions can be raised before the root domain exists (value-type math in tools and tests): the
    // core library's classes are registered on first need.
    RegisterModule(kCoreLibraryName, &DeclareCoreLibrary);
    // A null class, such as the result of an unknown name in NewCoreException, or one outside the
    // Exception hierarchy becomes plain Exception.
    if (exceptionClass == nullptr || !exceptionClass->IsSubclassOf(&ClassOf<Exception>(), false))
        exceptionClass = &ClassOf<Exception>();
    Exception* exception = static_cast<Exception*>(Heap::NewObject(exceptionClass));
    // NewObject returns null for a class it cannot instantiate, such as an abstract one.
    if (exception == nullptr)
        exception = static_cast<Exception*>(Heap::NewObject(&ClassOf<Exception>()));
    exception->m_Message = NewStringFromUtf8(message);
    if (exception->m_Message == nullptr)
        exception->m_Message = NewEmptyString();
    return exception;
}

Exception* NewCoreException(const char* nameSpace, const char* className, std::string_view message)
{
    return NewException(GetCoreClass(nameSpace, className), message);
}

void Raise(Exception* exception)
{
    if (exception == nullptr)
        exception = NewException(&ClassOf<NullReferenceException>(), "");
    // A trace already present is kept, so raising a caught exception again still shows where it
    // was first raised.
    if (exception->m_StackTrace == nullptr)
        exception->m_StackTrace = NewStringFromUtf8(CurrentStackTrace());
    throw ScriptExceptionThrow{exception};
}

void RaiseCore(const char* nameSpace, const char* className, std::string_view message)
{
    Raise(NewCoreException(nameSpace, className, message));
}

Exception* CurrentExceptionToManaged()
{
    try
    {
        // Rethrows the exception being handled so that the clauses below can sort it by type.
        // Outside a catch block this would terminate the process.
        throw;
    }
    catch (const ScriptExceptionThrow& thrown)
    {
        return thrown.exception;
    }
    catch (const std::exception& error)
    {
        Exception* exception = NewException(&ClassOf<Exception>(), error.what());
        // Frames between the native throw and this catch are already popped, so the trace starts
        // at the innermost frame still alive.
        exception->m_StackTrace = NewStringFromUtf8(CurrentStackTrace());
        return exception;
    }
    catch (...)
    {
        Exception* exception = NewException(&ClassOf<Exception>(), "Unknown native exception");
        exception->m_StackTrace = NewStringFromUtf8(CurrentStackTrace());
        return exception;
    }
}
} // namespace scripthost
