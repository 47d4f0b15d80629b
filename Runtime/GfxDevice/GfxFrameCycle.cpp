#include "Runtime/GfxDevice/GfxFrameCycle.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

bool GfxFrameCycle::BeginLoopFrame(GfxDevice& device)
{
    m_PresentsAtEndOfFrame = device.PresentsAtEndOfFrame();
    if (!device.IsValidState() && !device.HandleInvalidState())
    {
        // Device loss is an expected condition on mobile GPUs: a log line, not an error.
        ReportMessage("Skipped frame because GfxDevice is in invalid state (device lost)", 0, "", 0, kModeLog);
        return false;
    }
    if (!m_PresentsAtEndOfFrame)
    {
        if (m_FramePending)
        {
            device.PresentFrame();
            m_FramePending = false;
        }
        device.BeginFrameStats();
    }
    return true;
}

bool GfxFrameCycle::BeginRendering(GfxDevice& device)
{
    for (;;)
    {
        if (!device.IsInsideFrame())
            device.BeginFrame();
        if (device.IsValidState())
            return true;
        if (!device.HandleInvalidState())
        {
            ReportMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", 0,
                          kModeLog);
            return false;
        }
    }
}

void GfxFrameCycle::EndLoopFrame(GfxDevice& device)
{
    device.EndFrame();
    if (m_PresentsAtEndOfFrame)
    {
        device.PresentFrame();
        device.BeginFrameStats();
        return;
    }
    if (!m_FirstFramePresented)
    {
        device.PresentFrame();
        m_FirstFramePresented = true;
    }
    else
    {
        m_FramePending = true;
    }
}

bool GfxFrameCycle::RunFrame(GfxDevice& device, RenderFunction render, void* userData)
{
    if (!BeginLoopFrame(device))
        return false;
    if (BeginRendering(device) && render != nullptr)
        render(device, userData);
    EndLoopFrame(device);
    return true;
}
