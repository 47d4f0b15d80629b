/*
 * Track stores the changed touch in the map under its id, then passes each stored touch to
 * AddToAllTouches, so one change yields an event that lists the whole view.
 */
#include "Platform/Shell/TouchTracking.h"

namespace shell
{
void AddToAllTouches(TouchEvent& event, const TouchPoint& touch)
{
    for (const TouchPoint& changed : event.changedTouches)
    {
        if (changed.id == touch.id)
        {
            event.allTouches.push_back(changed);
            return;
        }
    }
    TouchPoint stationary = touch;
    stationary.phase = TouchPhase::kStationary;
    event.allTouches.push_back(stationary);
}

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
    // Has to be in changedTouches before the loop: AddToAllTouches looks the touch up there by id
    // and would otherwise list it as stationary.
    event.changedTouches.push_back(point);
    for (const auto& [otherId, other] : m_Touches)
        AddToAllTouches(event, other);
    // Erased only after the loop, so the event still lists the touch with its ended or cancelled
    // phase.
    if (phase == TouchPhase::kEnded || phase == TouchPhase::kCancelled)
        m_Touches.erase(id);
    return true;
}
} // namespace shell
