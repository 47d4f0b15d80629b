#pragma once
// A display link: a callback on the main run loop once per display refresh, or once every frame interval
// refreshes. The back end's display paces it: at the display rate divided by the frame interval on the
// monotonic clock (60 Hz displays: interval 1 gives 60 ticks a second, 2 gives 30), or as fast as the run
// loop turns when the shell runs unpaced (ZORVA_SHELL_UNPACED, for tests and benchmarks).
//
// A display link keeps firing while the application is inactive; its owner decides what a tick does then.

#include <functional>

namespace shell
{
class RunLoop;

class DisplayLink
{
  public:
    using Callback = std::function<void()>;

    explicit DisplayLink(Callback callback);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Refreshes per tick, at least 1 (a smaller value is kept at 1).
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }

    // Adds the link to the run loop (which then ticks it); a link is added once.
    void AddToRunLoop(RunLoop& runLoop);
    // Takes the link off its run loop; no further ticks.
    void Invalidate();
    bool IsScheduled() const { return m_RunLoop != nullptr; }

    // Ticks counted since the link was added.
    long long GetTickCount() const { return m_TickCount; }

    // For the run loop: the next due time in seconds, and the tick itself.
    double GetNextFireTime() const { return m_NextFireTime; }
    void Fire(double now, double refreshPeriod, bool paced);

  private:
    friend class RunLoop;
    Callback m_Callback;
    int m_FrameInterval = 1;
    RunLoop* m_RunLoop = nullptr;
    double m_NextFireTime = 0.0;
    long long m_TickCount = 0;
};
} // namespace shell
