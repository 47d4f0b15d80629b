#include "Platform/Shell/DisplayLink.h"

#include "Platform/Clock/Clock.h"
#include "Platform/Shell/RunLoop.h"

namespace shell
{
DisplayLink::DisplayLink(Callback callback) : m_Callback(std::move(callback)) {}

DisplayLink::~DisplayLink()
{
    Invalidate();
}

void DisplayLink::SetFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

void DisplayLink::AddToRunLoop(RunLoop& runLoop)
{
    if (m_RunLoop != nullptr)
        return;
    m_RunLoop = &runLoop;
    // The first tick waits one interval, as a display's first refresh after the link is made would.
    m_NextFireTime = GetTimeSinceStartup() + m_FrameInterval * runLoop.GetRefreshPeriod();
    runLoop.AddDisplayLink(this);
}

void DisplayLink::Invalidate()
{
    if (m_RunLoop == nullptr)
        return;
    RunLoop* runLoop = m_RunLoop;
    m_RunLoop = nullptr;
    runLoop->RemoveDisplayLink(this);
}

void DisplayLink::Fire(double now, double refreshPeriod, bool paced)
{
    if (paced)
    {
        // Refreshes that were missed (a long frame) are dropped, not caught up: the next tick is the next
        // refresh boundary of the interval.
        const double period = m_FrameInterval * refreshPeriod;
        m_NextFireTime += period;
        if (m_NextFireTime <= now)
            m_NextFireTime = now + period;
    }
    ++m_TickCount;
    if (m_Callback)
        m_Callback();
}
} // namespace shell
