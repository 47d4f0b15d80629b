/*
 * Keeps a single heap-allocated event queue, made by the runtime initializer or by the first
 * access, whichever comes first.
 */
#include "Runtime/IMGUI/Base/GUIEventQueue.h"

#include "Runtime/Core/Runtime/RuntimeInitializer.h"

namespace
{
GUIEventQueue* g_Queue = nullptr;

void CreateGUIEventQueue()
{
    if (g_Queue == nullptr)
        g_Queue = new GUIEventQueue();
}

void DestroyGUIEventQueue()
{
    delete g_Queue;
    // Without this reset, a later access or initializer run would find a dangling pointer and skip
    // making a new queue.
    g_Queue = nullptr;
}
} // namespace

ZORVA_REGISTER_RUNTIME_INITIALIZER(kRuntimeInitializerGUIEventQueue, &CreateGUIEventQueue, &DestroyGUIEventQueue, 0);

void GUIEventQueue::Push(const NativeEvent& event)
{
    if (event.type == kGUIEventIgnore)
        return;
    m_Events.push_back(event);
}

bool GUIEventQueue::Pop(NativeEvent& output)
{
    if (m_Events.empty())
        return false;
    output = m_Events.front();
    m_Events.pop_front();
    return true;
}

GUIEventQueue& GetGUIEventQueue()
{
    CreateGUIEventQueue();
    return *g_Queue;
}
