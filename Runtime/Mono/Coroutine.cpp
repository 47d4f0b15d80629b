#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Serialize/Bundles/WWW.h"

#include <cstring>
#include <new>

namespace
{
// Null and anything unrecognised resume after Update of the next frame, never in the same frame.
constexpr uint32_t kNextFrameMode = kRunDynamicFrameRate | kWaitForNextFrame;

Coroutine* FromNode(CoroutineListNode* node)
{
    // The links are the record's first member.
    return reinterpret_cast<Coroutine*>(node);
}

void FreeRecord(Coroutine* coroutine)
{
    coroutine->~Coroutine();
    FreeWithLabel(coroutine, kMemMono);
}

int OwnerInstanceID(const Coroutine& coroutine)
{
    if (coroutine.behaviour == nullptr)
        return 0;
    Object* target = coroutine.behaviour->GetCoroutineTarget();
    return target != nullptr ? target->GetInstanceID() : 0;
}

// Calls an enumerator method with the owner's class and instance ID as context; an exception is logged by
// the invocation and reported through `raised`.
ScriptingObjectPtr InvokeOnEnumerator(Coroutine& coroutine, ScriptingMethodPtr method, bool& raised)
{
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = coroutine.enumerator;
    invocation.classContext = coroutine.behaviour != nullptr ? coroutine.behaviour->GetCoroutineScriptClass() : nullptr;
    invocation.logContext = OwnerInstanceID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    raised = exception != nullptr;
    return result;
}

void ScheduleWakeUp(Coroutine& coroutine, float delaySeconds, uint32_t mode)
{
    ++coroutine.refCount;
    GetDelayedCallManager().ScheduleCall(&ContinueCoroutine, coroutine.behaviour->GetCoroutineTarget(), delaySeconds,
                                         &coroutine, 0.0f, &CoroutineRelease, mode);
}

bool IsOfClass(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return base != nullptr && klass != nullptr && ScriptingClassIsSubclassOf(klass, base);
}

// An operation resumes its waiter through its completion callback, which holds one reference (dropped by
// the callback's clean-up). Only one coroutine can wait for an operation; a second one, and any waiter of an
// operation that is already done, resumes next frame.
void WaitForOperation(Coroutine& coroutine, AsyncOperation& operation)
{
    if (operation.IsDone())
    {
        ScheduleWakeUp(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    if (operation.HasCompletion())
    {
        ReportMessage("This asynchronous operation is already being yielded from another coroutine. An "
                      "asynchronous operation can only be yielded once.",
                      0, "", 0, kModeError);
        ScheduleWakeUp(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    // An operation waited for before has called back already; it is released before the next one is held.
    if (AsyncOperation* previous = coroutine.awaitedOperation)
    {
        coroutine.awaitedOperation = nullptr;
        previous->Release();
    }
    ++coroutine.refCount;
    operation.SetCompletion(&ContinueCoroutine, OwnerInstanceID(coroutine), &coroutine, &CoroutineRelease);
    coroutine.awaitedOperation = &operation;
    operation.Retain();
}

void ApplyYieldRule(Coroutine& coroutine, ScriptingObjectPtr yielded)
{
    if (yielded == nullptr)
    {
        ScheduleWakeUp(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    const ScriptCoreClassTable* table =
        GetMonoManagerPtr() != nullptr ? &GetMonoManager().GetCoreClassTable() : nullptr;
    ScriptingClassPtr klass = GetScriptingObjectClass(yielded);
    if (table != nullptr && IsOfClass(klass, table->waitForSeconds))
    {
        ScheduleWakeUp(coroutine, static_cast<ScriptWaitForSecondsObject*>(yielded)->m_Seconds, kNextFrameMode);
        return;
    }
    if (table != nullptr && IsOfClass(klass, table->waitForFixedUpdate))
    {
        ScheduleWakeUp(coroutine, 0.0f, kRunFixedFrameRate);
        return;
    }
    if (table != nullptr && IsOfClass(klass, table->waitForEndOfFrame))
    {
        ScheduleWakeUp(coroutine, 0.0f, kEndOfFrame);
        return;
    }
    if (table != nullptr && IsOfClass(klass, table->coroutine))
    {
        Coroutine* awaited = static_cast<ScriptCoroutineObject*>(yielded)->m_Ptr;
        if (awaited == nullptr || awaited->done)
        {
            // Finished already (or never handed a record): go on within this step.
            ContinueCoroutine(coroutine.behaviour->GetCoroutineTarget(), &coroutine);
            return;
        }
        if (awaited->waiter != nullptr)
        {
            ReportMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                          "can wait for another coroutine!",
                          0, "", 0, kModeLog, OwnerInstanceID(coroutine));
            return;
        }
        ++coroutine.refCount;
        awaited->waiter = &coroutine;
        coroutine.awaitedCoroutine = awaited;
        return;
    }
    if (table != nullptr && IsOfClass(klass, table->asyncOperation))
    {
        const ScriptAsyncOperationObject* object = dynamic_cast<const ScriptAsyncOperationObject*>(yielded);
        if (object != nullptr && object->m_Ptr != nullptr)
        {
            WaitForOperation(coroutine, *object->m_Ptr);
            return;
        }
    }
    if (table != nullptr && IsOfClass(klass, table->www))
    {
        // A disposed download has nothing to wait for: the coroutine stops. Otherwise the wait holds its own
        // reference of the download and one of the coroutine until it resumes or is cancelled.
        WWW* download = static_cast<ScriptWWWObject*>(yielded)->m_Ptr;
        if (download == nullptr)
            return;
        ++coroutine.refCount;
        CallWhenWWWDone(download, &ContinueCoroutine, coroutine.behaviour->GetCoroutineTarget(), &coroutine,
                        &CoroutineRelease);
        return;
    }
    ScheduleWakeUp(coroutine, 0.0f, kNextFrameMode);
}
} // namespace

void Coroutine::RemoveFromList()
{
    if (!IsInList())
        return;
    links.previous->next = links.next;
    links.next->previous = links.previous;
    links.next = nullptr;
    links.previous = nullptr;
}

void CoroutineList::PushBack(Coroutine& coroutine)
{
    coroutine.RemoveFromList();
    coroutine.links.previous = m_Head.previous;
    coroutine.links.next = &m_Head;
    m_Head.previous->next = &coroutine.links;
    m_Head.previous = &coroutine.links;
}

Coroutine* CoroutineList::Front()
{
    return IsEmpty() ? nullptr : FromNode(m_Head.next);
}

Coroutine* CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodPtr coroutineMethod, CoroutineOwner* owner)
{
    void* block = AllocateWithLabel(sizeof(Coroutine), kMemMono, alignof(Coroutine), "", 0);
    Coroutine* coroutine = new (block) Coroutine();
    coroutine->enumerator = enumerator;
    coroutine->enumeratorHandle = ScriptingGCHandleNew(enumerator);
    coroutine->coroutineMethod = coroutineMethod;
    coroutine->behaviour = owner;
    return coroutine;
}

void SetMoveNextMethod(Coroutine& coroutine, ScriptingMethodPtr method)
{
    coroutine.moveNext = method;
}

void SetCurrentMethod(Coroutine& coroutine, ScriptingMethodPtr method)
{
    coroutine.current = method;
}

void CoroutineRun(Coroutine* coroutine)
{
    ++coroutine->refCount;
    bool raised = false;
    const bool more = IsBoxedTrue(InvokeOnEnumerator(*coroutine, coroutine->moveNext, raised)) && !raised;
    const int32_t noted = coroutine->refCount;
    CoroutineRelease(coroutine);
    if (noted == 1)
        return; // the record may be gone
    if (raised)
        return;
    if (more)
    {
        if (coroutine->behaviour == nullptr)
            return;
        ScriptingObjectPtr yielded = InvokeOnEnumerator(*coroutine, coroutine->current, raised);
        // The getter may have stopped the coroutine: a stopped one is never scheduled again.
        if (raised || coroutine->behaviour == nullptr)
            return;
        ApplyYieldRule(*coroutine, yielded);
        return;
    }
    if (Coroutine* waiter = coroutine->waiter)
    {
        waiter->awaitedCoroutine = nullptr;
        coroutine->waiter = nullptr;
        if (waiter->behaviour != nullptr)
            CoroutineRun(waiter);
        CoroutineRelease(waiter);
    }
}

void ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->behaviour == nullptr || object == nullptr || coroutine->behaviour->GetCoroutineTarget() != object)
    {
        ReportMessage("Coroutine continue failure", 0, "", 0, kModeError);
        return;
    }
    CoroutineRun(coroutine);
}

void CoroutineRelease(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->refCount > 0)
        return;
    coroutine->done = 1;
    if (Coroutine* waiter = coroutine->waiter)
    {
        coroutine->waiter = nullptr;
        waiter->awaitedCoroutine = nullptr;
        CoroutineRelease(waiter);
    }
    if (Coroutine* awaited = coroutine->awaitedCoroutine)
    {
        awaited->waiter = nullptr;
        coroutine->awaitedCoroutine = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = coroutine->awaitedOperation)
    {
        // The record dies: the operation must not call back into it.
        operation->SetCompletion(nullptr, 0, nullptr, nullptr);
        coroutine->awaitedOperation = nullptr;
        operation->Release();
    }
    if (coroutine->enumeratorHandle != 0)
    {
        ScriptingGCHandleFree(coroutine->enumeratorHandle);
        coroutine->enumeratorHandle = 0;
    }
    if (coroutine->hasScriptObject == 0)
        FreeRecord(coroutine);
}

void ReleaseScriptCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr || coroutine->hasScriptObject == 0)
        return;
    if (coroutine->refCount != 0)
    {
        coroutine->hasScriptObject = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        ReportMessage("coroutine->IsInList()", 0, "", 0, kModeError);
        coroutine->RemoveFromList();
    }
    FreeRecord(coroutine);
}

void CoroutineStopWaitingForOperation(Coroutine& coroutine)
{
    AsyncOperation* operation = coroutine.awaitedOperation;
    if (operation == nullptr)
        return;
    coroutine.awaitedOperation = nullptr;
    // Runs the clean-up (CoroutineRelease) once, which may free the record; the record is not touched after.
    operation->CancelCompletion();
    operation->Release();
}

bool CoroutineIsNamed(const Coroutine& coroutine, const char* name)
{
    if (coroutine.coroutineMethod == nullptr || name == nullptr)
        return false;
    const char* own = GetScriptingMethodName(coroutine.coroutineMethod);
    return own != nullptr && std::strcmp(own, name) == 0;
}
