/*
 * Answers time queries from an installed source or, failing that, from the manager table, looked
 * up anew on each call.
 */
#include "Runtime/Core/Scene/GameTimeSource.h"

#include "Runtime/Core/Scene/GameManager.h"

namespace
{
const IGameTimeSource* s_TimeSource = nullptr;
} // namespace

void SetGameTimeSource(const IGameTimeSource* source)
{
    // Only the pointer is kept, so the source must outlive its installation.
    s_TimeSource = source;
}

const IGameTimeSource* GetGameTimeSource()
{
    if (s_TimeSource != nullptr)
        return s_TimeSource;
    // The cast gives null if the manager does not implement the interface.
    return dynamic_cast<const IGameTimeSource*>(GetManagerFromTable(kTimeManagerSlot));
}

double GetGameTime()
{
    const IGameTimeSource* source = GetGameTimeSource();
    return source != nullptr ? source->GetCurTime() : 0.0;
}

int GetGameFrameCount()
{
    const IGameTimeSource* source = GetGameTimeSource();
    return source != nullptr ? source->GetFrameCount() : 0;
}
