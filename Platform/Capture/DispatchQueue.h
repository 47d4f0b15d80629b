#pragma once
// Dispatch queues: a serial queue runs its blocks one after another on a thread of its own; the main queue runs
// them on the main thread whenever that thread drains it (the shell's run loop, or a test).

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace capture
{
class DispatchQueue
{
  public:
    using Block = std::function<void()>;

    // A serial queue of that name.
    static std::shared_ptr<DispatchQueue> CreateSerial(const std::string& name);
    // The process's main queue.
    static std::shared_ptr<DispatchQueue> Main();
    // The name of the queue whose block the calling thread runs ("" outside any).
    static std::string CurrentQueueName();
    // Runs the blocks queued on the main queue so far; call it on the main thread. Returns how many ran.
    static int DrainMainQueue();

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& GetName() const { return m_Name; }
    bool IsMain() const { return m_IsMain; }
    void Async(Block block);
    // Returns once every block queued before the call has run (a serial queue only; the main queue is
    // drained instead).
    void WaitUntilIdle();

  private:
    DispatchQueue(std::string name, bool isMain);
    void Run();
    // Takes the blocks queued so far and runs them on the calling thread.
    int RunPending();

    std::string m_Name;
    bool m_IsMain;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Block> m_Blocks;
    bool m_Running = false; // a block is running
    bool m_Quit = false;
    std::thread m_Thread;
};
} // namespace capture
