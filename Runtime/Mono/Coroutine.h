#pragma once
// Coroutines: the native record of one running script coroutine, its reference counting, the step
// (MoveNext, then the yield rule on Current) and the chaining of one coroutine onto another. Wake-ups go
// through the delayed-call manager with ContinueCoroutine as callback and CoroutineRelease as clean-up, so a
// destroyed behaviour or a cancelled call only drops the reference the wake-up held.
//
// Everything here runs on the main thread.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class AsyncOperation;
class WWW;
class Object;
struct Coroutine;

// What the behaviour that owns coroutines offers them. The behaviour component implements it: the target
// object is the behaviour itself (the delayed-call manager looks it up by instance ID, so a destroyed
// behaviour gets no further step), the script class is the context of every call into the enumerator.
class CoroutineOwner
{
  public:
    virtual Object* GetCoroutineTarget() = 0;
    virtual ScriptingClassPtr GetCoroutineScriptClass() = 0;

  protected:
    ~CoroutineOwner() = default;
};

// Links of the owner's list of running coroutines. The owner keeps one as the list head (a ring through the
// head), so a record unlinks itself without knowing the head.
struct CoroutineListNode
{
    CoroutineListNode* next = nullptr;
    CoroutineListNode* previous = nullptr;
};

class CoroutineList
{
  public:
    CoroutineList() { m_Head.next = m_Head.previous = &m_Head; }
    CoroutineList(const CoroutineList&) = delete;
    CoroutineList& operator=(const CoroutineList&) = delete;

    void PushBack(Coroutine& coroutine);
    bool IsEmpty() const { return m_Head.next == &m_Head; }
    // The first record, or null.
    Coroutine* Front();

  private:
    CoroutineListNode m_Head;
};

struct Coroutine
{
    CoroutineListNode links;
    ScriptingObjectPtr enumerator = nullptr;
    ScriptingGCHandle enumeratorHandle = 0;
    ScriptingMethodPtr coroutineMethod = nullptr;
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    CoroutineOwner* behaviour = nullptr; // null once stopped
    int32_t refCount = 1;
    uintptr_t hasScriptObject = 0;
    uint8_t done = 0;
    Coroutine* waiter = nullptr;
    Coroutine* awaitedCoroutine = nullptr;
    // Retained while this coroutine's completion callback is registered on it.
    AsyncOperation* awaitedOperation = nullptr;

    bool IsInList() const { return links.next != nullptr; }
    void RemoveFromList();
};

// The managed Coroutine object handed to scripts: its first field is the native record.
struct ScriptCoroutineObject : public scripthost::ManagedObject
{
    Coroutine* m_Ptr = nullptr;
};

// The managed WaitForSeconds object: its first field is the delay in seconds.
struct ScriptWaitForSecondsObject : public scripthost::ManagedObject
{
    float m_Seconds = 0.0f;
};

// The managed AsyncOperation object: its first field is the native operation (null once it is gone).
struct ScriptAsyncOperationObject : public scripthost::ManagedObject
{
    AsyncOperation* m_Ptr = nullptr;
};

// The managed WWW object: its first field is one reference of the engine download (null once disposed).
struct ScriptWWWObject : public scripthost::ManagedObject
{
    WWW* m_Ptr = nullptr;
};

// A record with count 1 for the enumerator (pinned by a new handle), the producing method (may be null) and
// the owner; not linked yet. Moves next and current are set with the two setters.
Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr coroutineMethod, CoroutineOwner* owner);
void SetMoveNextMethod(Coroutine& coroutine, ScriptingMethodPtr method);
void SetCurrentMethod(Coroutine& coroutine, ScriptingMethodPtr method);

// One step: MoveNext, then the yield rule.
void CoroutineRun(Coroutine* coroutine);
// The wake-up callback (delayed calls, operations, downloads); userData is the record.
void ContinueCoroutine(Object* object, void* userData);
// Drops one reference; the clean-up given with every wake-up.
void CoroutineRelease(void* userData);
// The managed Coroutine object is being finalised.
void ReleaseScriptCoroutine(Coroutine* coroutine);
// Stopping a coroutine that waits for an operation: its callback is taken off the operation (dropping the
// reference the registration held, which may free the record) and the operation is released, so a later
// completion neither resumes it nor drops that reference a second time. Nothing when it waits for none.
void CoroutineStopWaitingForOperation(Coroutine& coroutine);
// True when the producing method exists and is named `name`.
bool CoroutineIsNamed(const Coroutine& coroutine, const char* name);
