/*
 * Supplies the fallback behaviour used while no shell is installed, and the pointer that chooses
 * between it and an installed one.
 */
#include "Runtime/GfxDevice/GfxShell.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <chrono>

namespace
{
const SeamDeclaration kGfxShellSeam("SetGfxShell", "GfxDevice");
} // namespace

bool GfxShell::CreateGLContext(int& outWidth, int& outHeight, int& outGLLevel)
{
    outWidth = 0;
    outHeight = 0;
    outGLLevel = 0;
    return false;
}

double GfxShell::GetTimeSinceStartup()
{
    // The clock starts at the first call, so that call returns roughly zero.
    static const auto s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

namespace
{
GfxShell* g_Shell = nullptr;
} // namespace

GfxShell& GetGfxShell()
{
    static GfxShell s_Default;
    return g_Shell != nullptr ? *g_Shell : s_Default;
}

void SetGfxShell(GfxShell* shell)
{
    g_Shell = shell;
}
