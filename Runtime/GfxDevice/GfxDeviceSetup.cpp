#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStandIns.h"

namespace
{
GfxDeviceFactory g_FactoryGLES20 = nullptr;
GfxDeviceFactory g_FactoryGLES30 = nullptr;
} // namespace

void SetGfxDeviceFactory(int glLevel, GfxDeviceFactory factory)
{
    if (glLevel == kGfxLevelGLES20)
        g_FactoryGLES20 = factory;
    else if (glLevel == kGfxLevelGLES30)
        g_FactoryGLES30 = factory;
}

bool CreateGraphicsDevice()
{
    GfxShellStandIn& shell = GetGfxShellStandIn();
    int width = 0;
    int height = 0;
    int glLevel = 0;
    if (!shell.CreateGLContext(width, height, glLevel))
        return false;

    GetRenderManagerStandIn().SetWindowRect(0, 0, width, height);

    GfxDevice* device = nullptr;
    if (glLevel == kGfxLevelGLES30 && g_FactoryGLES30 != nullptr)
        device = g_FactoryGLES30();
    else if (glLevel == kGfxLevelGLES20 && g_FactoryGLES20 != nullptr)
        device = g_FactoryGLES20();
    SetGfxDevice(device);

    GfxCapabilities& caps = GetGraphicsCaps();
    caps.hasDeferredRenderPath = DeriveDeferredRenderPath(caps, shell.GetPhysicalMemoryMB());
    return device != nullptr;
}
