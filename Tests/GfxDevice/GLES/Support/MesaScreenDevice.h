#pragma once
// The GLES 2.0 device on the process's Mesa context (the caller has checked UseMesaGL) drawing into a test
// screen, for fixtures that keep the device, the screen and the saved graphics caps as members of their own.

#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <memory>

// Saves the graphics caps, resets the GLES globals, makes the device quietly and the process's current one
// (without a program binary cache), and creates the screen of width x height.
inline void CreateMesaScreenDevice(int width, int height, GfxCapabilities& savedCaps,
                                   std::unique_ptr<GfxDeviceGLES20>& device, TestScreen& screen)
{
    savedCaps = GetGraphicsCaps();
    ResetGlesGlobalState();
    {
        ScopedConsoleCapture quiet;
        device.reset(static_cast<GfxDeviceGLES20*>(CreateGLES20Device()));
    }
    SetGfxDevice(device.get());
    GetGraphicsCaps().hasProgramBinaryCache = false;
    screen.width = width;
    screen.height = height;
    screen.Create();
}

// Undoes CreateMesaScreenDevice: the screen, the fixed-function caches, the device and the program factory go,
// and the saved caps come back.
inline void DestroyMesaScreenDevice(const GfxCapabilities& savedCaps, std::unique_ptr<GfxDeviceGLES20>& device,
                                    TestScreen& screen)
{
    screen.Destroy();
    DestroyFixedFunctionCaches();
    SetGfxDevice(nullptr);
    device.reset();
    SetGlslGpuProgramFactory(nullptr);
    GetGraphicsCaps() = savedCaps;
}

// Releases a test screen's two shell surfaces from the current GLES 2.0 device, as the shell does through its
// surface hook before the device goes, and forgets them.
inline void ReleaseScreenSurfaces(RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    auto* device = IsGfxDeviceCreated() ? dynamic_cast<GfxDeviceGLES20*>(&GetGfxDevice()) : nullptr;
    if (device != nullptr)
    {
        device->GetSurfaces().DestroyExternalSurface(color);
        device->GetSurfaces().DestroyExternalSurface(depth);
    }
    color = nullptr;
    depth = nullptr;
}
