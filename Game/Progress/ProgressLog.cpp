/*
 * Fills placeholders in fixed texts and passes finished messages to the engine's debug log at
 * three levels.
 */
#include "Game/Progress/ProgressLog.h"

#include "Runtime/ScriptInterface/Debug.h"

namespace Tumblecrest
{
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    text.reserve(pattern.size());
    const std::string_view* next = values.begin();
    size_t at = 0;
    while (at < pattern.size())
    {
        // Inserted values are not scanned again, so a "{}" inside a value stays as text. Surplus
        // values are ignored, and a lone "{" is copied.
        if (next != values.end() && pattern.compare(at, 2, "{}") == 0)
        {
            text.append(*next++);
            at += 2;
            continue;
        }
        text.push_back(pattern[at++]);
    }
    return text;
}

void LogProgressError(std::string_view message)
{
    ZorvaEngine::Debug::LogError(message);
}

void LogProgressWarning(std::string_view message)
{
    ZorvaEngine::Debug::LogWarning(message);
}

void LogProgressLine(std::string_view message)
{
    ZorvaEngine::Debug::Log(message);
}
} // namespace Tumblecrest
