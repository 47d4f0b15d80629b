#pragma once
// A queue of operations run one after another on a worker thread of its own (the platform's operation
// queue with one concurrent operation). The motion manager delivers accelerometer samples through one.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace shell
{
class OperationQueue
{
  public:
    using Operation = std::function<void()>;

    OperationQueue();
    // Runs the operations still queued, then ends the worker.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Any thread; runs on the worker after the operations added before it.
    void AddOperation(Operation operation);
    // Returns once every operation added before the call has run (tests, shut-down).
    void WaitUntilAllOperationsAreFinished();
    bool IsWorkerThread() const { return std::this_thread::get_id() == m_Worker.get_id(); }

  private:
    void Work();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Operation> m_Operations;
    bool m_Running = false; // an operation is being run
    bool m_Stopping = false;
    std::thread m_Worker;
};
} // namespace shell
