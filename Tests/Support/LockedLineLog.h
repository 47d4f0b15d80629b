#pragma once
// Lines a test notes from any thread (callbacks on the main thread or on workers), taken in their order.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class LockedLineLog
{
  public:
    void Note(std::string line)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Lines.push_back(std::move(line));
    }
    // The lines noted since the last take; the log is empty after.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<std::string> out;
        out.swap(m_Lines);
        return out;
    }

  private:
    std::mutex m_Lock;
    std::vector<std::string> m_Lines;
};
