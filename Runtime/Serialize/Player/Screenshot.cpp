#include "Runtime/Serialize/Player/Screenshot.h"

#include "Runtime/Core/Threads/EngineThread.h"

#include <algorithm>

namespace
{
// The one pending request: no path while nothing is pending.
struct PendingScreenshot
{
    bool pending = false;
    core::string path;
    int superSize = 0;
};

PendingScreenshot& GetPendingScreenshot()
{
    static PendingScreenshot s_Pending;
    return s_Pending;
}

EngineThread& GetScreenshotWriterThread()
{
    static EngineThread s_Writer;
    return s_Writer;
}
} // namespace

void RequestScreenshot(const core::string& fileName, int superSize)
{
    PendingScreenshot& pending = GetPendingScreenshot();
    pending.pending = true;
    pending.path = fileName;
    pending.superSize = std::clamp(superSize, 0, kMaxScreenshotSuperSize);
}

bool IsScreenshotRequested()
{
    return GetPendingScreenshot().pending;
}

void CaptureRequestedScreenshot()
{
    PendingScreenshot& pending = GetPendingScreenshot();
    pending.pending = false;
    pending.path.clear();
}

void WaitForScreenshotWriter()
{
    GetScreenshotWriterThread().WaitForExit(true);
}
