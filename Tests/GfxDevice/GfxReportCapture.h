#pragma once
// Captures the engine's reports (message and log type) for the duration of a test through the log callback.

#include "Runtime/Core/Logging/LogAssert.h"

#include <string>
#include <vector>

class GfxReportCapture
{
  public:
    struct Report
    {
        std::string message;
        LogType type;
    };

    GfxReportCapture();
    ~GfxReportCapture();
    GfxReportCapture(const GfxReportCapture&) = delete;
    GfxReportCapture& operator=(const GfxReportCapture&) = delete;

    const std::vector<Report>& Reports() const { return m_Reports; }
    size_t CountOf(const std::string& message, LogType type) const;

  private:
    static void OnLog(const char* message, const char* stackTrace, LogType type);
    std::vector<Report> m_Reports;
};
