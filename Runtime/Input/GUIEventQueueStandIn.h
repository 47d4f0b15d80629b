#pragma once
// Stand-in for the immediate-mode GUI's event record and queue until the GUI lands: the least the touch
// emulation needs (an event record that clears to "no event" and a queue that drops such events and keeps
// the others as copies in arrival order). The real GUI event queue replaces this file.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

// Event types the touch emulation sends; 11 is "no event" (a cleared record).
enum GUIEventTypeStandIn : int32_t
{
    kGUIEventMouseDown = 0,
    kGUIEventMouseUp = 1,
    kGUIEventMouseMove = 2,
    kGUIEventMouseDrag = 3,
    kGUIEventIgnore = 11,
};

struct GUIEventStandIn
{
    int32_t type = kGUIEventIgnore;
    float mousePosition[2] = {0.0f, 0.0f}; // pixels, origin top left
    float delta[2] = {0.0f, 0.0f};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    core::string commandName;

    // Type 11, every other field 0.
    void Clear() { *this = GUIEventStandIn(); }
};

class GUIEventQueueStandIn
{
  public:
    // Events of type 11 are dropped; others are appended as copies.
    void QueueEvent(const GUIEventStandIn& event);
    const core::vector<GUIEventStandIn, kMemInput>& GetEvents() const { return m_Events; }
    void Clear() { m_Events.clear(); }

  private:
    core::vector<GUIEventStandIn, kMemInput> m_Events;
};

// The queue of input events waiting for the GUI.
GUIEventQueueStandIn& GetGUIEventQueue();
