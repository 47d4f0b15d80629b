#include "ReportCapture.h"

#include <algorithm>

namespace
{
ReportCapture* g_Capture = nullptr;
LogCallback g_StandInCallback = nullptr;
} // namespace

// Until the engine's report unit is linked in, these stand-ins deliver reports to the log callback. They are
// weak, so the real definitions take over as soon as they exist.
__attribute__((weak)) void SetLogCallback(LogCallback callback, bool) { g_StandInCallback = callback; }
__attribute__((weak)) void ReportMessage(const char* message, int, const char*, int, uint32_t mode, int, int)
{
    if (g_StandInCallback)
        g_StandInCallback(message, "", LogTypeFromMode(mode));
}
__attribute__((weak)) LogType LogTypeFromMode(uint32_t mode)
{
    return (mode & kModeWarning) ? kLogTypeWarning : (mode & kModeLog) ? kLogTypeLog : kLogTypeError;
}

ReportCapture::ReportCapture()
{
    g_Capture = this;
    SetLogCallback(&ReportCapture::OnLog, false);
}

ReportCapture::~ReportCapture()
{
    SetLogCallback(nullptr, false);
    g_Capture = nullptr;
}

size_t ReportCapture::CountOf(const std::string& text) const
{
    return static_cast<size_t>(std::count(m_Messages.begin(), m_Messages.end(), text));
}

void ReportCapture::OnLog(const char* message, const char*, LogType)
{
    if (g_Capture)
        g_Capture->m_Messages.emplace_back(message);
}
