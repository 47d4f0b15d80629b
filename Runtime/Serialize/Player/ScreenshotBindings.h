#pragma once
// The script side of screenshots: the native behind "ZorvaEngine.Application::CaptureScreenshot". The
// script interface cannot register it itself (it sits below the player), so the player offers its own
// registration: the shell calls RegisterScreenshotInternalCalls when it installs the script interface's
// internal calls, before its generated table fills the names that still have no native.

#include "Runtime/Mono/ScriptingTypes.h"

namespace ZorvaEngine
{
inline constexpr const char* kApplicationCaptureScreenshotName = "ZorvaEngine.Application::CaptureScreenshot";

// Records the request (RequestScreenshot): the file name in the documents folder and the super-size factor.
// A null name is the empty name, which is refused with a report.
void Application_CUSTOM_CaptureScreenshot(ScriptingStringPtr filename, int superSize);
} // namespace ZorvaEngine

// Registers the natives above with the script host (RegisterInternalCallFunction); calling it again
// registers the same natives again.
void RegisterScreenshotInternalCalls();
