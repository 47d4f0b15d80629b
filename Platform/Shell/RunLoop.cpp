#include "Platform/Shell/RunLoop.h"

#include "Platform/Clock/Clock.h"
#include "Platform/Shell/DisplayLink.h"

#include <algorithm>
#include <limits>

namespace shell
{
namespace
{
// With nothing scheduled the loop still wakes this often to look for events.
constexpr double kIdleWaitSeconds = 0.05;
} // namespace

RunLoop::RunLoop() = default;

RunLoop::~RunLoop()
{
    // Links outlive nothing here: detach them so their destructors do not reach a dead loop.
    std::vector<DisplayLink*> links = m_DisplayLinks;
    for (DisplayLink* link : links)
        link->m_RunLoop = nullptr;
}

void RunLoop::PerformAfterDelay(double delay, Task task)
{
    m_Scheduled.push_back(
        Scheduled{GetTimeSinceStartup() + (delay > 0.0 ? delay : 0.0), m_NextOrder++, std::move(task)});
}

void RunLoop::AddDisplayLink(DisplayLink* link)
{
    if (std::find(m_DisplayLinks.begin(), m_DisplayLinks.end(), link) == m_DisplayLinks.end())
        m_DisplayLinks.push_back(link);
}

void RunLoop::RemoveDisplayLink(DisplayLink* link)
{
    m_DisplayLinks.erase(std::remove(m_DisplayLinks.begin(), m_DisplayLinks.end(), link), m_DisplayLinks.end());
}

double RunLoop::NextDueTime() const
{
    double due = std::numeric_limits<double>::infinity();
    for (const Scheduled& entry : m_Scheduled)
        due = std::min(due, entry.time);
    for (const DisplayLink* link : m_DisplayLinks)
        due = std::min(due, link->GetNextFireTime());
    return due;
}

void RunLoop::Run()
{
    while (RunOneTurn())
    {
    }
}

bool RunLoop::RunOneTurn()
{
    if (m_Stopped)
        return false;
    if (m_Pump)
        m_Pump();
    if (m_Stopped)
        return false;

    // Calls scheduled during this turn wait for the next one, even with zero delay.
    const unsigned long long turnOrder = m_NextOrder;
    double now = GetTimeSinceStartup();
    for (;;)
    {
        auto due = m_Scheduled.end();
        for (auto it = m_Scheduled.begin(); it != m_Scheduled.end(); ++it)
        {
            if (it->order < turnOrder && it->time <= now && (due == m_Scheduled.end() || it->order < due->order))
                due = it;
        }
        if (due == m_Scheduled.end())
            break;
        Task task = std::move(due->task);
        m_Scheduled.erase(due);
        task();
        if (m_Stopped)
            return false;
    }

    now = GetTimeSinceStartup();
    // A tick may add or remove links: walk a copy and skip those taken off meanwhile.
    const std::vector<DisplayLink*> links = m_DisplayLinks;
    for (DisplayLink* link : links)
    {
        if (std::find(m_DisplayLinks.begin(), m_DisplayLinks.end(), link) == m_DisplayLinks.end())
            continue;
        if (m_Paced && link->GetNextFireTime() > now)
            continue;
        link->Fire(now, m_RefreshPeriod, m_Paced);
        if (m_TickObserver)
            m_TickObserver();
        if (m_Stopped)
            return false;
    }

    if (m_Waiter)
    {
        now = GetTimeSinceStartup();
        double due = NextDueTime();
        if (!m_Paced && !m_DisplayLinks.empty())
            due = now;
        if (due > now)
            m_Waiter(std::min(due, now + kIdleWaitSeconds));
    }
    return !m_Stopped;
}
} // namespace shell
