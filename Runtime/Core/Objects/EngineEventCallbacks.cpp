/*
 * Stores the registered engine event functions and calls them. Register and Unregister edit the
 * same table that Invoke walks, and all three check the array index first, so a bad index leaves
 * the table untouched. Callbacks run on the caller's stack, before Invoke returns.
 */
#include "Runtime/Core/Objects/EngineEventCallbacks.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>

bool EngineEventCallbacks::CheckArray(int array)
{
    if (array >= 0 && array < kArrayCount)
        return true;
    char message[96];
    std::snprintf(message, sizeof(message), "Engine event callback array %d is out of range (0..%d)", array,
                  kArrayCount - 1);
    ReportMessage(message, 0, "", 0, kModeError);
    return false;
}

void EngineEventCallbacks::Register(int array, EngineEventFunction function)
{
    if (!CheckArray(array))
        return;
    for (EngineEventFunction& entry : m_Functions[array])
    {
        if (entry == nullptr)
        {
            entry = function;
            return;
        }
    }
}

void EngineEventCallbacks::Unregister(int array, EngineEventFunction function)
{
    if (!CheckArray(array))
        return;
    for (EngineEventFunction& entry : m_Functions[array])
    {
        // The loop goes on after a match, so a function registered twice is removed entirely. The
        // hole stays until the next Register fills it, so call order can differ from registration
        // order.
        if (entry == function)
            entry = nullptr;
    }
}

void EngineEventCallbacks::Invoke(int array)
{
    if (!CheckArray(array))
        return;
    for (int i = 0; i < kEntriesPerArray; ++i)
    {
        // Read each entry as the walk reaches it: a callback may unregister a later one.
        if (EngineEventFunction function = m_Functions[array][i])
            function();
    }
}

void EngineEventCallbacks::ClearAll()
{
    for (auto& array : m_Functions)
        for (EngineEventFunction& entry : array)
            entry = nullptr;
}

// Out-of-range indices give null without a report, unlike the checks in the other methods.
EngineEventFunction EngineEventCallbacks::GetEntry(int array, int index) const
{
    if (array < 0 || array >= kArrayCount || index < 0 || index >= kEntriesPerArray)
        return nullptr;
    return m_Functions[array][index];
}

EngineEventCallbacks& GetEngineEventCallbacks()
{
    static EngineEventCallbacks callbacks;
    return callbacks;
}
