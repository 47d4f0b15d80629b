#pragma once
// The device's side of one player-loop frame: the validity check that skips a frame while the device is
// lost, the (possibly deferred) present, the statistics reset, the device frame around rendering. The player
// loop calls the four steps in order around its own work; RunFrame strings them together for callers
// (tests, tools) that only render. Device loss is an expected condition on mobile GPUs: the skip reports are
// log lines (mode kModeLog), not warnings.

class GfxDevice;

class GfxFrameCycle
{
  public:
    // Start of the loop. Reads PresentsAtEndOfFrame for this loop. When the device is invalid and cannot
    // recover, reports "Skipped frame because GfxDevice is in invalid state (device lost)" and returns false:
    // nothing of the frame is to be done. Otherwise a device that presents late presents the frame still
    // pending, and its statistics are reset.
    bool BeginLoopFrame(GfxDevice& device);

    // Before the cameras render: BeginFrame unless the device is inside a frame, then the validity check; a
    // device that recovers is begun again, one that cannot makes the call report "Skipped rendering frame
    // because GfxDevice is in invalid state (device lost)" and return false (rendering is skipped).
    bool BeginRendering(GfxDevice& device);

    // After rendering and the end-of-frame callbacks: EndFrame, then the present. A device that presents at
    // the end of the frame presents now; otherwise only the first frame is presented here and later ones at
    // the start of the next loop. True when a frame was presented.
    bool EndLoopFrame(GfxDevice& device);

    // The loop's last step: a device that presents at the end of the frame has its statistics reset for the
    // next frame (one that presents late resets them at the start of the next loop).
    void FinishLoopFrame(GfxDevice& device);

    // The next frame is presented at once again and a frame still pending is dropped (after the screen's
    // resolution changed).
    void ForgetPresentedFrames();

    using RenderFunction = void (*)(GfxDevice& device, void* userData);
    // The three steps with render in between (skipped when rendering is skipped). False when the whole frame
    // was skipped.
    bool RunFrame(GfxDevice& device, RenderFunction render, void* userData);

    bool IsFramePending() const { return m_FramePending; }
    bool HasPresentedFirstFrame() const { return m_FirstFramePresented; }

  private:
    bool m_PresentsAtEndOfFrame = true;
    bool m_FramePending = false;
    bool m_FirstFramePresented = false;
};
