/*
 * Collects GUI events in arrival order in one process-wide queue, created on first use. Events
 * still marked kGUIEventIgnore are dropped on entry, so readers never meet a cleared record.
 */
#include "Runtime/Input/GUIEventQueueStandIn.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kGUIEventQueueStandInSeam("GUIEventQueueStandIn", "Input");
const SeamDeclaration kGUIEventStandInSeam("GUIEventStandIn", "Input");
const SeamDeclaration kGUIEventTypeStandInSeam("GUIEventTypeStandIn", "Input");
} // namespace

void GUIEventQueueStandIn::QueueEvent(const GUIEventStandIn& event)
{
    if (event.type == kGUIEventIgnore)
        return;
    m_Events.push_back(event);
}

GUIEventQueueStandIn& GetGUIEventQueue()
{
    static GUIEventQueueStandIn s_Queue;
    return s_Queue;
}
