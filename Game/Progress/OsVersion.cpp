/*
 * Extracts three numbers from free-form system text by searching for the first run of digits. Get
 * converts the engine's string to UTF-8 and hands it to Parse, which can also be called directly
 * with other text. Both share one compiled expression.
 */
#include "Game/Progress/OsVersion.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <charconv>
#include <regex>
#include <string>

namespace
{
// Built once; the text has no '.' wildcard, so the single-line option would change nothing here.
const std::regex& OsVersionExpression()
{
    static const std::regex expression(OsVersion::kPattern, std::regex::ECMAScript | std::regex::icase);
    return expression;
}
} // namespace

std::array<int32_t, 3> OsVersion::Get()
{
    return Parse(scripthost::StringToUtf8(ZorvaEngine::SystemInfo::get_operatingSystem()));
}

std::array<int32_t, 3> OsVersion::Parse(std::string_view text)
{
    std::array<int32_t, 3> version{0, 0, 0};
    std::match_results<std::string_view::const_iterator> match;
    // The first digits win, even if a fuller version follows: "OS 10 (10.0.3)" gives {10, 0, 0},
    // while "OS 14.4.2" gives {14, 4, 2}.
    if (!std::regex_search(text.begin(), text.end(), match, OsVersionExpression()))
        return version;
    for (size_t i = 0; i < version.size(); ++i)
    {
        const auto& group = match[i + 1];
        if (!group.matched)
            continue;
        // A matched group holds at least one digit, so dereferencing its first iterator is valid.
        const char* first = &*group.first;
        const char* last = first + group.length();
        int32_t value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc() && end == last)
            version[i] = value;
    }
    return version;
}
