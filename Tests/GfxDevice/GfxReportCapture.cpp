#include "GfxReportCapture.h"

namespace
{
GfxReportCapture* g_Capture = nullptr;
LogCallback g_StandInCallback = nullptr;
} // namespace

// Until the engine's report unit is linked in, these stand-ins deliver reports to the log callback. They are
// weak, so the real definitions take over as soon as they are linked.
__attribute__((weak)) void SetLogCallback(LogCallback callback, bool)
{
    g_StandInCallback = callback;
}
__attribute__((weak)) void ReportMessage(const char* message, int, const char*, int, uint32_t mode, int, int)
{
    if (g_StandInCallback)
        g_StandInCallback(message, "", LogTypeFromMode(mode));
}
__attribute__((weak)) LogType LogTypeFromMode(uint32_t mode)
{
    return (mode & kModeWarning) ? kLogTypeWarning : (mode & kModeLog) ? kLogTypeLog : kLogTypeError;
}

GfxReportCapture::GfxReportCapture()
{
    g_Capture = this;
    SetLogCallback(&GfxReportCapture::OnLog, false);
}

GfxReportCapture::~GfxReportCapture()
{
    SetLogCallback(nullptr, false);
    g_Capture = nullptr;
}

size_t GfxReportCapture::CountOf(const std::string& message, LogType type) const
{
    size_t count = 0;
    for (const Report& report : m_Reports)
        if (report.message == message && report.type == type)
            count++;
    return count;
}

void GfxReportCapture::OnLog(const char* message, const char*, LogType type)
{
    if (g_Capture)
        g_Capture->m_Reports.push_back({message, type});
}
