// The content builder's command line over arbitrary arguments (the input splits at NUL bytes): a build names
// exactly one non-empty folder and no problem, a refusal always says why, and a folder that starts with '-'
// is only ever taken after "--".

#include "Tests/Support/FuzzInput.h"
#include "Tools/ContentBuilder/ContentBuilderCommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> storage(1, "ContentBuilder");
    if (size > 0)
    {
        const std::vector<std::string> arguments = SplitFuzzInputAtNul(data, size);
        storage.insert(storage.end(), arguments.begin(), arguments.end());
    }
    std::vector<const char*> argv;
    bool separated = false;
    for (const std::string& argument : storage)
    {
        argv.push_back(argument.c_str());
        separated = separated || argument == "--";
    }
    const ContentBuilderCommandLine command =
        ParseContentBuilderCommandLine(static_cast<int>(argv.size()), argv.data());
    using Action = ContentBuilderCommandLine::Action;
    if ((command.action == Action::kBuild || command.action == Action::kCheck) &&
        (command.folder.empty() || !command.problem.empty() ||
         (command.folder.size() > 1 && command.folder[0] == '-' && !separated)))
        std::abort();
    if (command.action == Action::kRefuse && command.problem.empty())
        std::abort();
    if (command.action == Action::kUsage && (!command.folder.empty() || !command.problem.empty()))
        std::abort();
    return 0;
}
