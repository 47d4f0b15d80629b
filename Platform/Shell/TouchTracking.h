#pragma once
// The touches on a view between their begin and their end, kept by a back end so that each change it
// reads from its platform becomes a whole TouchEvent (the changed touch and every touch on the view).

#include "Platform/Shell/InputEvents.h"

#include <cstdint>
#include <map>

namespace shell
{
// Adds one touch to the event's list of every touch on the view: when it is one of the event's changed
// touches (same id), as it changed; otherwise as stationary. Every builder of touch events (the tracker, the
// pointer emulation, a view merging the touches of its two sources) lists the touches through this.
void AddToAllTouches(TouchEvent& event, const TouchPoint& touch);

class TouchTracker
{
  public:
    // Fills the event for one touch's change at (x, y) in view pixels: its phase and timestamp, the touch as
    // the changed one (its previous position the last one tracked, or (x, y) when it begins) and every
    // tracked touch, the others as stationary. A touch that moves or ends without having begun answers false
    // and leaves the event as it was (the platform would never report it). An ended or cancelled touch is
    // tracked no more.
    bool Track(intptr_t id, TouchPhase phase, float x, float y, double timestamp, TouchEvent& event);

  private:
    std::map<intptr_t, TouchPoint> m_Touches;
};
} // namespace shell
