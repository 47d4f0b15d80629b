#include "Platform/Shell/TouchTracking.h"

namespace shell
{
bool TouchTracker::Track(intptr_t id, TouchPhase phase, float x, float y, double timestamp, TouchEvent& event)
{
    auto found = m_Touches.find(id);
    if (phase != TouchPhase::kBegan && found == m_Touches.end())
        return false;
    event.phase = phase;
    event.timestamp = timestamp;
    TouchPoint point;
    point.id = id;
    point.phase = phase;
    point.x = x;
    point.y = y;
    point.previousX = found != m_Touches.end() ? found->second.x : x;
    point.previousY = found != m_Touches.end() ? found->second.y : y;
    point.timestamp = timestamp;
    m_Touches[id] = point;
    event.changedTouches.push_back(point);
    for (const auto& [otherId, other] : m_Touches)
    {
        TouchPoint entry = other;
        if (otherId != id)
            entry.phase = TouchPhase::kStationary;
        event.allTouches.push_back(entry);
    }
    if (phase == TouchPhase::kEnded || phase == TouchPhase::kCancelled)
        m_Touches.erase(id);
    return true;
}
} // namespace shell
