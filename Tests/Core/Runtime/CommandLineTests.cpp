// Command-line switch queries over argument vectors built by the tests.

#include "Runtime/Core/Runtime/CommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Keeps an argument vector alive for the command line, which stores the pointers it is given.
class CommandLine
{
  public:
    // Stores every string first and takes pointers in a second pass, because a growing m_Storage
    // moves its strings and short ones keep their characters inside the object, which would leave
    // earlier pointers dangling.
    CommandLine(std::initializer_list<const char*> arguments)
    {
        for (const char* argument : arguments)
            m_Storage.emplace_back(argument);
        for (std::string& argument : m_Storage)
            m_Pointers.push_back(argument.data());
        // Ends the vector with a null the way argv does; the count passed below leaves it out, so
        // {"prog", "-x"} gives 2.
        m_Pointers.push_back(nullptr);
        ParseEngineCommandLine(static_cast<int>(m_Storage.size()), m_Pointers.data());
    }
    // Resets the parser while the members still exist, so it does not keep pointers into strings
    // about to be freed, and the next test starts with no arguments.
    ~CommandLine() { ParseEngineCommandLine(0, nullptr); }

  private:
    std::vector<std::string> m_Storage;
    std::vector<char*> m_Pointers;
};

std::vector<std::string> Values(const char* name)
{
    std::vector<std::string> values;
    for (const core::string& value : GetCommandLineValues(name))
        values.push_back(core::ToStdString(value));
    return values;
}

using Strings = std::vector<std::string>;

TEST(CommandLine, ValuesRunToTheNextSwitch)
{
    CommandLine line{"Tumblecrest", "-x", "a", "b", "-y", "c"};
    EXPECT_EQ((Strings{"a", "b"}), Values("x"));
    EXPECT_EQ((Strings{"c"}), Values("y"));
    EXPECT_EQ(Strings{}, Values("z"));
    EXPECT_EQ("a", GetFirstCommandLineValue("x"));
    EXPECT_EQ("c", GetFirstCommandLineValue("Y"));
    EXPECT_EQ("", GetFirstCommandLineValue("z"));
}

TEST(CommandLine, ValuesComeFromTheFirstMatchAndCanBeEmpty)
{
    // The first match is directly followed by another switch, so its value list is empty; the 3
    // after -LEVEL and the 4 and 5 after the second -level are not picked up instead.
    CommandLine line{"prog", "-level", "-LEVEL", "3", "-level", "4", "5"};
    EXPECT_EQ(Strings{}, Values("level"));
    EXPECT_EQ("", GetFirstCommandLineValue("level"));
    // Replaces the arguments of line, which is still in scope. The lone dash ends the values, so
    // they are 2 and x.
    CommandLine later{"prog", "-fmoddebuglevel", "2", "x", "-"};
    EXPECT_EQ((Strings{"2", "x"}), Values("fmoddebuglevel"));
    EXPECT_EQ("2", GetFirstCommandLineValue("fmoddebuglevel"));
    EXPECT_FALSE(HasCommandLineSwitch("fmodprofiler"));
}

TEST(CommandLine, SwitchesMatchDashAndNameInAnyCase)
{
    struct Case
    {
        const char* argument;
        bool batchMode;
    };
    const Case cases[] = {
        {"-batchmode", true},   {"-BatchMode", true},   {"-BATCHMODE", true},
        {"--batchmode", false}, {"batchmode", false},   {"-batchmode=1", false},
        {"-batchmod", false},   {"-batchmodes", false}, {"- batchmode", false},
        {"-", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        CommandLine line{"prog", c.argument};
        EXPECT_EQ(c.batchMode, IsBatchMode());
        EXPECT_EQ(c.batchMode, HasCommandLineSwitch("batchmode"));
        EXPECT_FALSE(IsAutomatedMode());
        EXPECT_EQ(!c.batchMode, IsInteractiveSession());
    }
}

TEST(CommandLine, TheProgramNameIsSearchedToo)
{
    CommandLine line{"-automated"};
    EXPECT_TRUE(IsAutomatedMode());
    EXPECT_FALSE(IsInteractiveSession());
}

TEST(CommandLine, EitherSwitchEndsTheInteractiveSession)
{
    struct Case
    {
        // Refers to its array without owning it; the arrays last as long as cases because they are
        // created in the same initialisation.
        std::initializer_list<const char*> arguments;
        bool batchMode;
        bool automated;
    };
    const Case cases[] = {
        {{"prog"}, false, false},
        {{"prog", "-batchmode"}, true, false},
        {{"prog", "-automated"}, false, true},
        {{"prog", "-Automated", "-batchMODE"}, true, true},
    };
    for (const Case& c : cases)
    {
        CommandLine line(c.arguments);
        EXPECT_EQ(c.batchMode, IsBatchMode());
        EXPECT_EQ(c.automated, IsAutomatedMode());
        EXPECT_EQ(!c.batchMode && !c.automated, IsInteractiveSession());
    }
}

TEST(CommandLine, TheArgumentsAreKeptAsGiven)
{
    CommandLine line{"prog", "-x"};
    // Asserted, not expected, so that index 1 is read only if it exists.
    ASSERT_EQ(2, GetCommandLineArgumentCount());
    EXPECT_STREQ("-x", GetCommandLineArguments()[1]);
}

TEST(CommandLine, NothingMatchesBeforeTheCommandLineIsKnown)
{
    // Sets the empty state explicitly so the result does not hang on which test ran before.
    ParseEngineCommandLine(0, nullptr);
    EXPECT_FALSE(HasCommandLineSwitch("x"));
    EXPECT_EQ(Strings{}, Values("x"));
    EXPECT_TRUE(IsInteractiveSession());
}
} // namespace
