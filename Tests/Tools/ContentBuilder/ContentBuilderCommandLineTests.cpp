// The content builder program's command line: one Data folder, the help options, and the refusals (unknown
// options, no folder or several), with "--" letting a folder name start with '-'.

#include "Tools/ContentBuilder/ContentBuilderCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Action = ContentBuilderCommandLine::Action;

// Each row of the table is parsed on its own and checked for action, folder and problem together,
// so a refusal must also leave the folder empty and a success must leave the problem empty.
TEST(ContentBuilderCommandLineTest, OneFolderBuildsOptionsAreHelpOrRefused)
{
    struct Case
    {
        std::vector<const char*> arguments; // after the program name
        Action action;
        std::string folder;
        std::string problem;
    };
    // The order of arguments matters only around "--": "--check" counts before or after the
    // folder, but following "--" it is itself the folder. Help wins even when a folder is given,
    // and a lone "-" is a folder, not an option.
    const Case cases[] = {
        {{"out/Data"}, Action::kBuild, "out/Data", ""},
        {{"-"}, Action::kBuild, "-", ""},
        {{"--check", "out/Data"}, Action::kCheck, "out/Data", ""},
        {{"out/Data", "--check"}, Action::kCheck, "out/Data", ""},
        {{"--", "--check"}, Action::kBuild, "--check", ""},
        {{"--check"}, Action::kRefuse, "", "no Data folder given"},
        {{"--", "-h"}, Action::kBuild, "-h", ""},
        {{"-h"}, Action::kUsage, "", ""},
        {{"--help"}, Action::kUsage, "", ""},
        {{"out/Data", "--help"}, Action::kUsage, "", ""},
        {{"-x"}, Action::kRefuse, "", "unknown option '-x'"},
        {{"--data", "out"}, Action::kRefuse, "", "unknown option '--data'"},
        {{}, Action::kRefuse, "", "no Data folder given"},
        {{"--"}, Action::kRefuse, "", "no Data folder given"},
        {{"a", "b"}, Action::kRefuse, "", "more than one Data folder given"},
        {{""}, Action::kRefuse, "", "the Data folder is empty"},
    };
    for (const Case& c : cases)
    {
        // The program's name takes the first place, so the row without arguments is parsed with a
        // count of 1. Unlike main's array, this one has no null pointer at its end, so the parser
        // must stop by the count.
        std::vector<const char*> argv = {"ContentBuilder"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string joined;
        for (const char* argument : c.arguments)
            joined += std::string(" '") + argument + "'";
        // Names the failing row by its quoted arguments, which keeps an empty argument visible as
        // ''.
        SCOPED_TRACE(joined);
        const ContentBuilderCommandLine command =
            ParseContentBuilderCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.folder, c.folder);
        EXPECT_EQ(command.problem, c.problem);
    }
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // usage text begins with this line; whatever follows is left open.
    EXPECT_EQ(ContentBuilderUsage("build/ContentBuilder")
                  .rfind("usage: build/ContentBuilder [--check] [--] <Data folder>\n", 0),
              0u);
}
} // namespace
