/*
 * Routes log messages into the most recently constructed capture: the log callback is a static
 * function without an object argument, so it finds its target through a file-level pointer set
 * during construction.
 */
#include "ReportCapture.h"

#include <algorithm>

namespace
{
ReportCapture* g_Capture = nullptr;
} // namespace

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
