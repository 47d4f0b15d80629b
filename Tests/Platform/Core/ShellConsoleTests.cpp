// The shell's console hook: lines mirrored to the system log, and the test for standard output being a file.

#include "Platform/Core/ShellConsole.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// At namespace scope because the writer is installed as a plain function and has no other way to
// reach the test's state; SetUp empties it before each test.
std::vector<std::pair<int, std::string>> s_SystemLog;

// The line is copied into a string, so the pointer needs to stay valid only during the call.
void RecordSystemLog(int level, const char* line)
{
    s_SystemLog.emplace_back(level, line);
}

// Turns ordinary arguments into the va_list the hook takes. The answer is held in a variable so
// that va_end runs before the return.
int CallHook(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int answer = ShellConsoleHook(level, format, args);
    va_end(args);
    return answer;
}

class ShellConsoleTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        s_SystemLog.clear();
        SetSystemLogWriter(&RecordSystemLog);
    }
    // Takes the recorder out again so that it does not stay installed for tests outside this
    // fixture.
    void TearDown() override { SetSystemLogWriter(nullptr); }
};

TEST_F(ShellConsoleTest, HookMirrorsTheFormattedLineAndLetsItThrough)
{
    // The %li conversion needs a long, hence 12L. The message keeps its own line break and the
    // empty file name leaves two spaces before Line, so nothing is trimmed on the way to the log.
    EXPECT_EQ(1, CallHook(3, "%s \n(Filename: %s Line: %li)\n\n", "X\n", "", 12L));
    ASSERT_EQ(1u, s_SystemLog.size());
    EXPECT_EQ(3, s_SystemLog[0].first);
    EXPECT_EQ("X\n \n(Filename:  Line: 12)\n\n", s_SystemLog[0].second);
}

TEST_F(ShellConsoleTest, LongLinesReachTheSystemLogWhole)
{
    // With the line break this makes 10001 characters, which must arrive as one entry, neither cut
    // nor split.
    const std::string line(10000, 'k');
    EXPECT_EQ(1, CallHook(5, "%s\n", line.c_str()));
    ASSERT_EQ(1u, s_SystemLog.size());
    EXPECT_EQ(line + "\n", s_SystemLog[0].second);
}

// Points standard output somewhere else for the duration of a check.
bool IsFileWithStandardOutputOn(int descriptor)
{
    // Text still buffered would otherwise be written to the substituted descriptor.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(descriptor, STDOUT_FILENO);
    const bool answer = IsStandardOutputAFile();
    // Standard output is put back before returning, so a failed expectation in the caller is
    // printed where it belongs.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return answer;
}

TEST(ShellConsole, StandardOutputCountsAsAFileOnlyWhenItIsARegularFile)
{
    // A writable array, because mkstemp replaces the X characters in place.
    char path[] = "/tmp/zorva-stdout-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    EXPECT_TRUE(IsFileWithStandardOutputOn(file));
    close(file);
    unlink(path);

    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    EXPECT_FALSE(IsFileWithStandardOutputOn(pipeEnds[1]));
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    // The null device can be opened and written like a file but is a character device, so it does
    // not count.
    const int null = open("/dev/null", O_WRONLY);
    EXPECT_FALSE(IsFileWithStandardOutputOn(null));
    close(null);
}
} // namespace
