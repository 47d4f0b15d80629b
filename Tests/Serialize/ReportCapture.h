#pragma once
// Captures the engine's reports for the duration of a test through the log callback.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <string>
#include <vector>

class ReportCapture
{
  public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::vector<std::string>& Messages() const { return m_Messages; }
    size_t Count() const { return m_Messages.size(); }
    // Number of captured messages equal to text.
    size_t CountOf(const std::string& text) const;
    void Clear() { m_Messages.clear(); }

  private:
    static void OnLog(const char* message, const char* stackTrace, LogType type);
    std::vector<std::string> m_Messages;
};
