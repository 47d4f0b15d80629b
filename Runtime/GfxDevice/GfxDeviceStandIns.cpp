/*
 * Runs each submitted job to its end inside SubmitJob, so group numbers are merely handed out and
 * waiting has nothing left to do.
 */
#include "Runtime/GfxDevice/GfxDeviceStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <cstring>

namespace
{
const SeamDeclaration kGfxJobSchedulerStandInSeam("GfxJobSchedulerStandIn", "GfxDevice");
} // namespace

// ---- Job scheduler -----------------------------------------------------------------------------------------

int GfxJobSchedulerStandIn::BeginJobGroup(int)
{
    // Post-increment makes the first group 0 and the next 1, so 0 is a real group.
    return m_NextGroup++;
}

void GfxJobSchedulerStandIn::SubmitJob(int, GfxJobFunction function, void* userData)
{
    if (function != nullptr)
        function(userData);
}

void GfxJobSchedulerStandIn::WaitForJobGroup(int) {}

GfxJobSchedulerStandIn& GetGfxJobSchedulerStandIn()
{
    static GfxJobSchedulerStandIn s_Scheduler;
    return s_Scheduler;
}
