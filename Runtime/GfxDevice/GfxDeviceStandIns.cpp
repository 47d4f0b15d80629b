#include "Runtime/GfxDevice/GfxDeviceStandIns.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <chrono>
#include <cstring>

namespace
{
const SeamDeclaration kGfxShellStandInSeam("SetGfxShellStandIn", "GfxDevice");
const SeamDeclaration kGfxJobSchedulerStandInSeam("GfxJobSchedulerStandIn", "GfxDevice");
} // namespace

// ---- Application shell -------------------------------------------------------------------------------------

bool GfxShellStandIn::CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel)
{
    outWidth = 0;
    outHeight = 0;
    outGLLevel = 0;
    return false;
}

double GfxShellStandIn::GetTimeSinceStartup()
{
    static const auto s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

namespace
{
GfxShellStandIn* g_Shell = nullptr;
} // namespace

GfxShellStandIn& GetGfxShellStandIn()
{
    static GfxShellStandIn s_Default;
    return g_Shell != nullptr ? *g_Shell : s_Default;
}

void SetGfxShellStandIn(GfxShellStandIn* shell)
{
    g_Shell = shell;
}

// ---- Job scheduler -----------------------------------------------------------------------------------------

int GfxJobSchedulerStandIn::BeginJobGroup(int)
{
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
