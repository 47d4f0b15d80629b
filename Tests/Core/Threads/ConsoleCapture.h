#pragma once
// Test helper: collects every console line the engine prints while it is alive (from any thread) and keeps
// them off standard output. Used by the thread and job tests to check report texts.

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class ConsoleCapture
{
  public:
    ConsoleCapture()
    {
        Instance() = this;
        SetConsoleHook(&ConsoleCapture::Hook);
    }
    ~ConsoleCapture()
    {
        SetConsoleHook(nullptr);
        Instance() = nullptr;
    }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines;
    }

    std::string Text()
    {
        std::string all;
        for (const std::string& line : Lines())
            all += line;
        return all;
    }

    // True when some captured line contains the text.
    bool Contains(const std::string& text)
    {
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Lines.clear();
    }

  private:
    static ConsoleCapture*& Instance()
    {
        static ConsoleCapture* instance = nullptr;
        return instance;
    }

    static int Hook(int, const char* format, va_list args)
    {
        char buffer[16384];
        va_list copy;
        va_copy(copy, args);
        vsnprintf(buffer, sizeof(buffer), format, copy);
        va_end(copy);
        if (ConsoleCapture* self = Instance())
        {
            std::lock_guard<std::mutex> lock(self->m_Mutex);
            self->m_Lines.emplace_back(buffer);
        }
        return 0; // keep test output clean
    }

    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
};
