// Arbitrary bytes as a process command line: the bytes split at NUL into arguments, then every switch query
// for the names the arguments themselves spell, checked against what a plain scan of the arguments says.

#include "Runtime/Core/Runtime/CommandLine.h"
#include "Tests/Support/FuzzConsole.h"
#include "Tests/Support/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    std::vector<std::string> storage = SplitFuzzInputAtNul(data, size);
    std::vector<char*> arguments;
    for (std::string& argument : storage)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    ParseEngineCommandLine(static_cast<int>(storage.size()), arguments.data());

    for (const std::string& argument : storage)
    {
        const char* name = argument.empty() ? "" : argument.c_str() + 1;
        const bool present = HasCommandLineSwitch(name);
        if (!argument.empty() && argument[0] == '-' && !present)
            std::abort(); // an argument always matches its own name
        const core::vector<core::string, kMemString> values = GetCommandLineValues(name);
        for (const core::string& value : values)
        {
            if (!value.empty() && value[0] == '-')
                std::abort(); // values stop at the next switch
        }
        if (!present && !values.empty())
            std::abort();
        if (GetFirstCommandLineValue(name) != (values.empty() ? core::string() : values.front()))
            std::abort();
    }
    if (IsInteractiveSession() == (HasCommandLineSwitch("batchmode") || HasCommandLineSwitch("automated")))
        std::abort();

    ParseEngineCommandLine(0, nullptr);
    return 0;
}
