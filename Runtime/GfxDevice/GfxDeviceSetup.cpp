#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxShell.h"
#include "Runtime/GfxDevice/WindowArea.h"

namespace
{
const SeamDeclaration kGfxDeviceFactorySeam("SetGfxDeviceFactory", "GfxDevice");
} // namespace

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

void DestroyGraphicsDevice()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice* device = &GetGfxDevice();
    SetGfxDevice(nullptr);
    delete device;
}

bool CreateGraphicsDevice()
{
    // There is one device per process and it is never replaced: a second call keeps the existing device
    // (replacing it would leave every GPU object of the first one dangling).
    if (IsGfxDeviceCreated())
        return true;

    GfxShell& shell = GetGfxShell();
    int width = 0;
    int height = 0;
    int glLevel = 0;
    if (!shell.CreateGLContext(width, height, glLevel))
        return false;

    ReportWindowArea(0, 0, width, height);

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
