#pragma once
// The OpenGL ES 2.0 device of the device benchmarks: a 64 x 64 Mesa context made current and installed as
// the dispatch table, then the device created (its start-up lines kept off the console) and made the
// current device.

#include "Platform/GLES/EGLContextGLES.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"

#include <string>

// Null, with the reason in failure, when EGL cannot make the context.
inline GfxDeviceGLES20* CreateMesaBenchDevice(EGLContextGLES& context, std::string& failure)
{
    if (!context.Create(2, 64, 64, &failure))
        return nullptr;
    SetGLDispatch(&context.GetDispatch());
    SetConsoleHook([](int, const char*, va_list) { return 1; });
    GfxDeviceGLES20* device = static_cast<GfxDeviceGLES20*>(CreateGLES20Device());
    SetConsoleHook(nullptr);
    SetGfxDevice(device);
    return device;
}
