// The shell's settings over arbitrary environment texts: the input splits at NUL bytes into the six values
// (missing ones unset). A run is either refused with a report, or its counts and sizes are in range and its
// scripted events ordered by tick.

#include "Platform/Shell/ShellSettings.h"
#include "Tests/Support/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> values = SplitFuzzInputAtNul(data, size);
    const char* texts[6] = {};
    for (size_t i = 0; i < 6 && i < values.size(); ++i)
        texts[i] = values[i].c_str();
    std::vector<std::string> problems;
    const shell::ShellSettings settings =
        shell::ParseShellSettings(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], &problems);
    if (settings.countRefused && problems.empty())
        std::abort();
    if (settings.frameLimit < 0 || !(settings.secondsLimit >= 0.0))
        std::abort();
    if (settings.windowWidth < 1 || settings.windowWidth > 16384 || settings.windowHeight < 1 ||
        settings.windowHeight > 16384)
        std::abort();
    for (size_t i = 1; i < settings.script.size(); ++i)
    {
        if (settings.script[i - 1].tick > settings.script[i].tick || settings.script[i].tick < 0)
            std::abort();
    }
    return 0;
}
