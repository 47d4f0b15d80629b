/*
 * Runs blocks in the order they were queued, either on a thread the queue owns or on whichever
 * thread drains the main queue. Async adds a block under the mutex, and Run or RunPending takes it
 * out and calls it with the mutex free. A thread-local name marks the queue whose block is
 * running. The destructor lets a serial queue finish the blocks it still holds before joining its
 * thread.
 */
#include "Platform/Capture/DispatchQueue.h"

namespace capture
{
namespace
{
thread_local const std::string* t_CurrentQueueName = nullptr;

// Names the running queue for the block's duration.
struct RunningQueueScope
{
    // Keeps the outer name, so a block that drains another queue gets its own name back
    // afterwards.
    explicit RunningQueueScope(const std::string& name) : previous(t_CurrentQueueName) { t_CurrentQueueName = &name; }
    ~RunningQueueScope() { t_CurrentQueueName = previous; }
    const std::string* previous;
};
} // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::CreateSerial(const std::string& name)
{
    std::shared_ptr<DispatchQueue> queue(new DispatchQueue(name, false));
    // The thread holds a raw pointer: a shared one would keep the queue alive and its destructor
    // would never run.
    queue->m_Thread = std::thread([raw = queue.get()] { raw->Run(); });
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::Main()
{
    static std::shared_ptr<DispatchQueue> main(new DispatchQueue("main", true));
    return main;
}

std::string DispatchQueue::CurrentQueueName()
{
    return t_CurrentQueueName != nullptr ? *t_CurrentQueueName : std::string();
}

int DispatchQueue::DrainMainQueue()
{
    return Main()->RunPending();
}

DispatchQueue::DispatchQueue(std::string name, bool isMain) : m_Name(std::move(name)), m_IsMain(isMain) {}

DispatchQueue::~DispatchQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

void DispatchQueue::Async(Block block)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(std::move(block));
    }
    m_Wake.notify_all();
}

void DispatchQueue::WaitUntilIdle()
{
    if (m_IsMain)
        return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Wake.wait(lock, [this] { return m_Blocks.empty() && !m_Running; });
}

void DispatchQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || !m_Blocks.empty(); });
        if (m_Blocks.empty())
            return; // quitting with nothing left
        Block block = std::move(m_Blocks.front());
        m_Blocks.pop_front();
        m_Running = true;
        // Unlocked so that the block can itself call Async on this queue.
        lock.unlock();
        {
            RunningQueueScope scope(m_Name);
            block();
        }
        lock.lock();
        m_Running = false;
        m_Wake.notify_all();
    }
}

int DispatchQueue::RunPending()
{
    std::deque<Block> blocks;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Taking the whole list means blocks queued while these run wait for the next drain.
        blocks.swap(m_Blocks);
    }
    RunningQueueScope scope(m_Name);
    for (Block& block : blocks)
        block();
    return static_cast<int>(blocks.size());
}
} // namespace capture
