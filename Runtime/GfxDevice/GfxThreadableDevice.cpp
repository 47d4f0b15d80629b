/*
 * Marks the device as threadable on construction and answers SetShadersMainThread with an error
 * message, leaving both arguments unread.
 */
#include "Runtime/GfxDevice/GfxThreadableDevice.h"

#include "Runtime/Core/Logging/LogAssert.h"

GfxThreadableDevice::GfxThreadableDevice()
{
    isThreadable = true;
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const[kShaderTypeCount], const PropertySheet*)
{
    ReportMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead", 0, "", 0,
                  kModeError);
}
