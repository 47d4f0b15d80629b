/*
 * Runs operations in order on one worker thread, with a mutex guarding the deque and both flags.
 * Adding wakes the worker, and the worker signals idle whenever it empties the deque.
 */
#include "Platform/Shell/OperationQueue.h"

namespace shell
{
// The thread starts here, so m_Worker must stay the last member: the mutex, conditions and flags
// it uses are then already built.
OperationQueue::OperationQueue() : m_Worker([this] { Work(); }) {}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

void OperationQueue::AddOperation(Operation operation)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Operations.push_back(std::move(operation));
    }
    m_Wake.notify_one();
}

void OperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // m_Running is needed because an operation leaves the deque before it runs.
    m_Idle.wait(lock, [this] { return m_Operations.empty() && !m_Running; });
}

void OperationQueue::Work()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stopping || !m_Operations.empty(); });
        if (m_Operations.empty())
            return; // stopping, nothing left
        Operation operation = std::move(m_Operations.front());
        m_Operations.pop_front();
        m_Running = true;
        // Unlocked while running, so an operation can itself add operations.
        lock.unlock();
        operation();
        lock.lock();
        m_Running = false;
        if (m_Operations.empty())
            m_Idle.notify_all();
    }
}
} // namespace shell
