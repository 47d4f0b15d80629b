/*
 * Drives one loop frame through begin, render, end and finish. BeginLoopFrame reads the present
 * mode once and the later steps follow that stored value, so it has to run first. With late
 * presents, the end step leaves a frame pending and the next BeginLoopFrame shows it.
 */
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
        // Comes after the late present, so the finished frame's counters are still intact while it
        // is presented.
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
        // A recovered device goes round again: a frame is begun if recovery left it outside one,
        // and validity is checked afresh.
        if (!device.HandleInvalidState())
        {
            ReportMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", 0,
                          kModeLog);
            return false;
        }
    }
}

bool GfxFrameCycle::EndLoopFrame(GfxDevice& device)
{
    device.EndFrame();
    if (m_PresentsAtEndOfFrame)
    {
        device.PresentFrame();
        m_FirstFramePresented = true;
        return true;
    }
    if (!m_FirstFramePresented)
    {
        device.PresentFrame();
        m_FirstFramePresented = true;
        return true;
    }
    // Late presents: loop 1 presents at once, loop 2 ends here and its frame appears at the start
    // of loop 3.
    m_FramePending = true;
    return false;
}

void GfxFrameCycle::FinishLoopFrame(GfxDevice& device)
{
    if (m_PresentsAtEndOfFrame)
        device.BeginFrameStats();
}

void GfxFrameCycle::ForgetPresentedFrames()
{
    m_FramePending = false;
    m_FirstFramePresented = false;
}

bool GfxFrameCycle::RunFrame(GfxDevice& device, RenderFunction render, void* userData)
{
    if (!BeginLoopFrame(device))
        return false;
    if (BeginRendering(device) && render != nullptr)
        render(device, userData);
    EndLoopFrame(device);
    FinishLoopFrame(device);
    return true;
}
