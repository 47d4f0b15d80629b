#pragma once
// StandInCallLog: the calls the game made into its stand-ins, one line each ("Owner.Operation args"), in
// order, so a test can read what the flow asked of the areas that are not built yet. It keeps the latest
// kKeptCalls lines, so a long session does not grow it without end. Main thread only.

#include <algorithm>
#include <string>
#include <vector>

class StandInCallLog
{
  public:
    static constexpr size_t kKeptCalls = 4096;

    static void Record(std::string line)
    {
        if (s_Calls.size() >= kKeptCalls)
            s_Calls.erase(s_Calls.begin(), s_Calls.begin() + kKeptCalls / 2);
        s_Calls.push_back(std::move(line));
    }
    static const std::vector<std::string>& Calls() { return s_Calls; }
    static void Clear() { s_Calls.clear(); }
    static bool Has(const std::string& line)
    {
        return std::find(s_Calls.begin(), s_Calls.end(), line) != s_Calls.end();
    }
    static size_t Count(const std::string& line)
    {
        return static_cast<size_t>(std::count(s_Calls.begin(), s_Calls.end(), line));
    }
    // The lines that begin so, in order.
    static std::vector<std::string> StartingWith(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : s_Calls)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

  private:
    static inline std::vector<std::string> s_Calls;
};
