#include "Runtime/Serialize/AsyncOperation.h"

#include "Runtime/Core/Objects/Object.h"

void AsyncOperation::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel);
}

void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void AsyncOperation::SetCompletion(CompletionCallback callback, int behaviourInstanceID, void* userData,
                                   CleanupFunction cleanup)
{
    m_Completion = callback;
    m_WaitingBehaviour = behaviourInstanceID;
    m_UserData = userData;
    m_Cleanup = cleanup;
}

void AsyncOperation::InvokeCompletion()
{
    if (m_Completion == nullptr)
        return;
    // Cleared first: a callback that completes the operation again must not run twice.
    CompletionCallback callback = m_Completion;
    m_Completion = nullptr;
    // The callback resumes the waiter, so it runs only while the waiter exists.
    Object* behaviour = m_WaitingBehaviour != 0 ? Object::FindLiveObject(m_WaitingBehaviour) : nullptr;
    if (behaviour != nullptr)
        callback(behaviour, m_UserData);
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData);
}

void AsyncOperation::CancelCompletion()
{
    if (m_Completion == nullptr)
        return;
    m_Completion = nullptr;
    if (m_Cleanup != nullptr)
        m_Cleanup(m_UserData);
}
