/*
 * Builds touch events from a list of held fingers that persists between calls. A press adds an
 * entry, a move rewrites them all and a release removes one, so pointer events must arrive in the
 * order they happened. Each event lists the fingers that changed and is also given the held ones
 * through AddToAllTouches.
 */
#include "Platform/Shell/PointerTouchEmulation.h"

#include "Platform/Shell/TouchTracking.h"

#include <algorithm>

namespace shell
{
bool PointerTouchEmulation::Translate(const PointerEvent& pointer, TouchEvent& outEvent)
{
    // The output is reset before any check, so a false result still overwrites what the caller
    // passed in.
    outEvent = TouchEvent();
    outEvent.timestamp = pointer.timestamp;
    const intptr_t id = kPointerTouchIdBase + pointer.button;
    auto held = std::find_if(m_Held.begin(), m_Held.end(), [id](const TouchPoint& touch) { return touch.id == id; });

    switch (pointer.action)
    {
    case PointerAction::kDown:
    {
        // Negative buttons are refused here, so the id of a move with button -1 matches no held
        // finger.
        if (held != m_Held.end() || pointer.button < 0)
            return false;
        TouchPoint touch;
        touch.id = id;
        touch.phase = TouchPhase::kBegan;
        touch.x = touch.previousX = pointer.x;
        touch.y = touch.previousY = pointer.y;
        touch.tapCount = 1;
        touch.timestamp = pointer.timestamp;
        outEvent.phase = TouchPhase::kBegan;
        outEvent.changedTouches.push_back(touch);
        // Stored before the loop below so that the new finger is among those passed to
        // AddToAllTouches.
        m_Held.push_back(touch);
        for (const TouchPoint& other : m_Held)
            AddToAllTouches(outEvent, other);
        return true;
    }
    case PointerAction::kMove:
    {
        if (m_Held.empty())
            return false;
        outEvent.phase = TouchPhase::kMoved;
        for (TouchPoint& touch : m_Held)
        {
            // The old position is saved before it is overwritten: a finger pressed at (10, 10) and
            // moved to (15, 12) reports (10, 10) as previous.
            touch.previousX = touch.x;
            touch.previousY = touch.y;
            touch.x = pointer.x;
            touch.y = pointer.y;
            touch.phase = TouchPhase::kMoved;
            touch.timestamp = pointer.timestamp;
            outEvent.changedTouches.push_back(touch);
        }
        for (const TouchPoint& touch : m_Held)
            AddToAllTouches(outEvent, touch);
        return true;
    }
    case PointerAction::kUp:
    {
        if (held == m_Held.end())
            return false;
        TouchPoint touch = *held;
        touch.previousX = touch.x;
        touch.previousY = touch.y;
        touch.x = pointer.x;
        touch.y = pointer.y;
        touch.phase = TouchPhase::kEnded;
        touch.timestamp = pointer.timestamp;
        outEvent.phase = TouchPhase::kEnded;
        outEvent.changedTouches.push_back(touch);
        for (const TouchPoint& other : m_Held)
            AddToAllTouches(outEvent, other);
        // Erased last, because the loop above still passes this entry on and erasing invalidates
        // the iterator.
        m_Held.erase(held);
        return true;
    }
    }
    return false;
}
} // namespace shell
