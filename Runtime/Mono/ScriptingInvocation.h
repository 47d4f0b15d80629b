#pragma once
// Calls from engine code into script methods. Every call goes through an invocation object on the
// caller's stack: ScriptingInvocationNoArgs without arguments, ScriptingInvocation with up to 10 held in a
// ScriptingArguments block. An exception raised by the script is caught at the call, stored in the
// invocation and (unless log exceptions is cleared) logged once as an exception report; it never unwinds
// into engine code.

#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class MonoManager;

struct ScriptingArguments
{
    enum Kind : int32_t
    {
        kBool = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kArray = 6,
    };
    static constexpr int kMaxArguments = 10;

    // Value words of value kinds; the host receives the pointer array, which points at a value word or is
    // the script object itself.
    uint32_t values[kMaxArguments] = {};
    void* pointers[kMaxArguments] = {};
    int32_t kinds[kMaxArguments] = {};
    int32_t count = 0;

    void AddBool(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A script string made from the zero-terminated UTF-8 text.
    void AddString(const char* utf8);
    void AddObject(ScriptingObjectPtr object);
    void AddArray(ScriptingArrayPtr array);
    void** InArgs() { return pointers; }
};

class ScriptingInvocationNoArgs
{
  public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // Calls; the result object (null for none or on exception); the exception, if any, in the out-slot.
    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception);
    // Whether the call is well formed (reports the reason when it is not).
    virtual bool Check();

    ScriptingObjectPtr InvokeNoExceptionOut();
    ScriptingObjectPtr CheckAndInvoke();
    // True when no exception was raised and the method returned true.
    bool InvokeBoolean();

    ScriptingMethodPtr method = nullptr;
    ScriptingObjectPtr object = nullptr;
    int logContext = 0;
    ScriptingClassPtr classContext = nullptr; // set by some callers; not read here
    bool logException = true;
    ScriptingExceptionPtr exception = nullptr;

  protected:
    ScriptingObjectPtr InvokeWithArguments(ScriptingArguments& arguments, ScriptingExceptionPtr* exceptionSlot);
    bool CheckTarget();
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
  public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method) : ScriptingInvocationNoArgs(method) {}
    // The method is found by name (filter 0, base classes included).
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception) override;
    bool Check() override;
    void AdjustArgumentCount();

    void AddBool(bool value) { arguments.AddBool(value); }
    void AddInt(int32_t value) { arguments.AddInt(value); }
    void AddFloat(float value) { arguments.AddFloat(value); }
    void AddString(const char* utf8) { arguments.AddString(utf8); }
    void AddObject(ScriptingObjectPtr value) { arguments.AddObject(value); }
    void AddArray(ScriptingArrayPtr value) { arguments.AddArray(value); }

    ScriptingArguments arguments;
};

// Static calls by method name (any parameter count) on a class, or on a class named in the engine's
// script namespaces. The exception stays in the out-slot for the caller and is also logged.
ScriptingObjectPtr CallStaticMethod(ScriptingClassPtr klass, const char* methodName, void** arguments,
                                    ScriptingExceptionPtr* exception);
ScriptingObjectPtr CallStaticMethod(ScriptingClassPtr klass, const char* methodName, void** arguments);
ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments,
                                               ScriptingExceptionPtr* exception);
ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments);
// The same through the given manager's classes (the other forms use the one in the global manager slot): the
// manager's own loading calls into the modules before the loader has put it there.
ScriptingObjectPtr CallStaticMethodByClassName(MonoManager* manager, const char* className, const char* methodName,
                                               void** arguments, ScriptingExceptionPtr* exception = nullptr);

// Attachment of other threads: four reference-counted slots under one mutex. Returns the thread's ID, or
// 0 when all four slots are held by other threads (the thread must then not call scripts).
ThreadID AttachScriptingThread(scripthost::Domain* domain);
// Counts the calling thread's slot down, detaching at 0; false when the thread held no slot.
bool ReleaseScriptingThreadAttachment();
constexpr int kScriptingThreadAttachmentSlots = 4;
