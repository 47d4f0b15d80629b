#pragma once
// The main thread's run loop: one turn pumps the back end's events (life cycle and input), runs the
// scheduled calls whose time has come (in the order they were scheduled), then ticks the display links that
// are due. Between turns it waits for the next due time, or not at all when the shell is unpaced.
//
// Everything here runs on the main thread.

#include <functional>
#include <vector>

namespace shell
{
class DisplayLink;

class RunLoop
{
  public:
    using Task = std::function<void()>;
    // What the loop calls at the start of each turn to collect events, and to wait until a time (seconds
    // on the monotonic clock) unless an event arrives first.
    using EventPump = std::function<void()>;
    using Waiter = std::function<void(double untilTime)>;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Schedules a call for the turn after `delay` seconds (0: the next turn, never the current one).
    void PerformAfterDelay(double delay, Task task);

    void SetEventPump(EventPump pump) { m_Pump = std::move(pump); }
    void SetWaiter(Waiter waiter) { m_Waiter = std::move(waiter); }
    // Called after every display-link tick.
    void SetTickObserver(Task observer) { m_TickObserver = std::move(observer); }
    // The display's refresh period (seconds; 1/60 usually) and whether display links wait for it.
    void SetRefreshPeriod(double seconds) { m_RefreshPeriod = seconds; }
    double GetRefreshPeriod() const { return m_RefreshPeriod; }
    void SetPaced(bool paced) { m_Paced = paced; }
    bool IsPaced() const { return m_Paced; }

    // Runs turns until Stop. Answers at once when Stop was already called.
    void Run();
    // One turn; false once stopped.
    bool RunOneTurn();
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

    // Called by DisplayLink.
    void AddDisplayLink(DisplayLink* link);
    void RemoveDisplayLink(DisplayLink* link);
    size_t GetDisplayLinkCount() const { return m_DisplayLinks.size(); }

  private:
    struct Scheduled
    {
        double time;
        unsigned long long order;
        Task task;
    };
    double NextDueTime() const;

    std::vector<Scheduled> m_Scheduled;
    std::vector<DisplayLink*> m_DisplayLinks;
    EventPump m_Pump;
    Waiter m_Waiter;
    Task m_TickObserver;
    double m_RefreshPeriod = 1.0 / 60.0;
    unsigned long long m_NextOrder = 0;
    bool m_Paced = true;
    bool m_Stopped = false;
};
} // namespace shell
