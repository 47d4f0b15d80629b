/*
 * Turns the script's file name into an engine string and passes it with the factor, unchecked, to
 * RequestScreenshot, which does the refusing and clamping; the registration ties this native to
 * its script name.
 */
#include "Runtime/Serialize/Player/ScreenshotBindings.h"

#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/Serialize/Player/Screenshot.h"

namespace ZorvaEngine
{
void Application_CUSTOM_CaptureScreenshot(ScriptingStringPtr filename, int superSize)
{
    RequestScreenshot(ScriptingStringToStdString(filename), superSize);
}
} // namespace ZorvaEngine

void RegisterScreenshotInternalCalls()
{
    RegisterInternalCallFunction(ZorvaEngine::kApplicationCaptureScreenshotName,
                                 &ZorvaEngine::Application_CUSTOM_CaptureScreenshot);
}
