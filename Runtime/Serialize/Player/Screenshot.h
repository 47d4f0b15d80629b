#pragma once
// Screenshots: a script asks for one (file name, super-size factor); the request is only recorded. The shell
// asks IsScreenshotRequested each time it prepares to present a frame and, when one is pending, calls
// CaptureRequestedScreenshot right after the frame was rendered (and resolved), with that framebuffer bound.
// The captured image is encoded as PNG and written by one writer thread, so the main thread never waits for
// encoding or file output, except for the previous write when captures follow each other quickly.
//
// A super-size factor n of 2 or more renders the frame n x n times with sub-pixel camera offsets and
// interleaves the passes into an image n times as wide and high.
//
// Threads: every function here runs on the main thread; the writer thread touches only its own job.
//
// The passes go through the render manager's screen cameras and the player's GUI repaint; beside it:
// ScreenshotBindings.h (the script call and its registration).

#include "Runtime/Core/Containers/CoreString.h"

// Largest super-size factor; larger requests are clamped to it, negative ones to 0.
constexpr int kMaxScreenshotSuperSize = 16;

// Records a request for the file `fileName` in the documents folder, replacing a pending one; superSize is
// clamped to 0..kMaxScreenshotSuperSize. The name must be a plain file name: a name that is empty, holds a
// path separator ('/' or '\\') or is "." or ".." would leave the documents folder and is refused with an
// error report, as is any request while the platform has no documents folder. A refused request still
// replaces the pending one, so nothing is captured for either.
void RequestScreenshot(const core::string& fileName, int superSize);

// True while a request is pending.
bool IsScreenshotRequested();

// Captures the pending request from the frame in the bound framebuffer and hands the image to the writer
// thread (waiting for its previous write first). Does nothing when no request is pending.
void CaptureRequestedScreenshot();

// Waits until the writer thread has finished its file; the engine's clean-up at shutdown calls it.
void WaitForScreenshotWriter();
