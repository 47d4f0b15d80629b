/*
 * Turns the argument vector into one action that main can act on, and builds the usage text. The
 * result starts as kRefuse, so an early return that sets only problem is a refusal. The action
 * changes only for a help option or once exactly one non-empty folder is known. None of this uses
 * the engine runtime, so main calls it before StartRuntime.
 */
#include "Tools/ContentBuilder/ContentBuilderCommandLine.h"

#include <vector>

ContentBuilderCommandLine ParseContentBuilderCommandLine(int argc, const char* const* argv)
{
    ContentBuilderCommandLine result;
    std::vector<std::string> folders;
    bool optionsEnded = false;
    bool check = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        if (!optionsEnded && argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        // Help wins over an earlier "--check" or folder, but an unknown option met first has
        // already returned a refusal.
        if (!optionsEnded && (argument == "-h" || argument == "--help"))
        {
            result.action = ContentBuilderCommandLine::Action::kUsage;
            return result;
        }
        if (!optionsEnded && argument == "--check")
        {
            check = true;
            continue;
        }
        // A lone "-" has size 1 and passes as a folder name.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
        {
            result.problem = "unknown option '" + argument + "'";
            return result;
        }
        folders.push_back(argument);
    }
    // A null or empty argument still counts as a folder: one alone is reported as empty, two as
    // more than one.
    if (folders.size() != 1 || folders[0].empty())
    {
        result.problem = folders.empty()      ? "no Data folder given"
                         : folders.size() > 1 ? "more than one Data folder given"
                                              : "the Data folder is empty";
        return result;
    }
    result.action = check ? ContentBuilderCommandLine::Action::kCheck : ContentBuilderCommandLine::Action::kBuild;
    result.folder = folders[0];
    return result;
}

std::string ContentBuilderUsage(const char* program)
{
    const std::string name = program != nullptr && program[0] != '\0' ? program : "ContentBuilder";
    return "usage: " + name +
           " [--check] [--] <Data folder>\n"
           "Writes the game's Data folder (mainData, the levels, the shared assets, the built-in resources and\n"
           "the script module manifests, then the folder's manifest of sizes and check sums), creating it when\n"
           "missing, and the bundle's Info.plist and launch images into the folder that holds it.\n"
           "Options: --check checks the folder against its manifest instead (exit status 1 when a file differs\n"
           "or the manifest is missing), -h, --help this text.\n";
}
