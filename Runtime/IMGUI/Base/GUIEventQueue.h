#pragma once
// GUIEventQueue: the process's first-in-first-out queue of GUI input events. The shell's input step pushes the
// frame's pointer events before the player loop, the GUI input step reads them by index, scripts may pop the
// oldest (Event.PopEvent) and the player loop clears the queue at the end of every frame, so no event
// outlives its frame. Main thread only, no lock.

#include "Runtime/IMGUI/Base/NativeEvent.h"

#include <deque>

class GUIEventQueue
{
  public:
    // Nothing for an event of type 11; otherwise an independent copy (own command name) joins the back.
    void Push(const NativeEvent& event);
    // False, output untouched, when empty; else the front is assigned to output and removed.
    bool Pop(NativeEvent& output);
    int GetCount() const { return static_cast<int>(m_Events.size()); }
    // 0 is the oldest; the caller keeps index below GetCount().
    const NativeEvent& GetAt(int index) const { return m_Events[static_cast<size_t>(index)]; }
    void Clear() { m_Events.clear(); }

  private:
    std::deque<NativeEvent> m_Events;
};

// The queue, made by the runtime start (or on first use, for code running before it) and destroyed with
// every record still queued at the runtime stop.
GUIEventQueue& GetGUIEventQueue();
