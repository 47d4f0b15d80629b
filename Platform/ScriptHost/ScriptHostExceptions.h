#pragma once
// Exception objects and raising. A raise never returns: it fills the exception's stack trace from the
// calling thread's invocation frames and throws a ScriptExceptionThrow, which unwinds the C++ frames of
// script code and internal calls (RAII releases what they hold) up to the host's invoke, which stores the
// exception in its out-slot. No ScriptExceptionThrow leaves an invoke.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace scripthost
{
// What is thrown. Only the host's invoke (and the direct-call entries) catch it.
struct ScriptExceptionThrow
{
    Exception* exception;
};

// A new exception object of the class (which must derive from System.Exception) with the message.
Exception* NewException(const HostClass* exceptionClass, std::string_view message);
// The exception class by namespace and name from the core library; null when there is none.
Exception* NewCoreException(const char* nameSpace, const char* className, std::string_view message);

// Fills the stack trace (when not filled yet) and throws.
[[noreturn]] void Raise(Exception* exception);
// Raise of a new exception of a core-library class; an unknown class raises System.Exception.
[[noreturn]] void RaiseCore(const char* nameSpace, const char* className, std::string_view message);
// Raise of a new exception of the C++ exception class T (registered in some module).
template <class T> [[noreturn]] void RaiseNew(std::string_view message)
{
    Raise(NewException(&ClassOf<T>(), message));
}

// Inside a catch (...): the exception in flight as a managed exception. C++ exceptions that are no script
// exception become System.Exception with their what() text.
Exception* CurrentExceptionToManaged();

// The stack trace text of the calling thread's frames, innermost first: one "Namespace.Class:Method ()"
// line per frame.
std::string CurrentStackTrace();
// The methods of the calling thread's frames, innermost first (what a stack trace object of the host reads).
std::vector<const HostMethod*> CurrentStackFrameMethods();

// One frame of script code for stack traces; the host's invoke pushes one per call.
class InvocationFrame
{
  public:
    explicit InvocationFrame(const HostMethod* method);
    ~InvocationFrame();
    InvocationFrame(const InvocationFrame&) = delete;
    InvocationFrame& operator=(const InvocationFrame&) = delete;

  private:
    friend std::string CurrentStackTrace();
    friend std::vector<const HostMethod*> CurrentStackFrameMethods();
    // The methods of the calling thread's frames, innermost first (what a stack trace object of the host reads).
    std::vector<const HostMethod*> CurrentStackFrameMethods();
    const HostMethod* m_Method;
    InvocationFrame* m_Previous;
};
} // namespace scripthost
