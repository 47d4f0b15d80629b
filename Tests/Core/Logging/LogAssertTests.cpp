// The report call and the console printer: log types and console levels from mode bits, the console entry
// byte for byte, the hooks, the log callback on the main and on worker threads, re-entrant reports and the
// splitting of long console text.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The runtime records the main thread, which decides whether the log callback runs for a report.
class RuntimeEnvironment : public testing::Environment
{
  public:
    // GoogleTest calls SetUp before the first test of a run and TearDown after the last, so a
    // single runtime serves all the tests below. StartRuntime has to run on the thread that runs
    // the tests, because the onMainThread checks compare against it.
    void SetUp() override { StartRuntime(); }
    void TearDown() override { StopRuntime(); }
};
// Registered by a static initialiser, so it is in place before the tests run. GoogleTest takes
// ownership of the environment and deletes it; nothing here may delete it through this pointer.
testing::Environment* const s_RuntimeEnvironment = testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

// Keeps the format as it was handed over next to the expanded text, so that a test can tell text
// passed as an argument from text passed as the format itself.
struct ConsoleEntry
{
    int level;
    std::string format;
    std::string text;
};

// The strings are copies, so an entry stays valid after the callback's pointers are gone.
// onMainThread is sampled inside the callback and tells which thread ran it.
struct LogEntry
{
    std::string message;
    std::string stackTrace;
    LogType type;
    bool onMainThread;
};

// Records console entries through the console hook and reports through the log callback.
class ReportRecorder
{
  public:
    // The instance and the answer are set before the hook is installed, because Hook reads both on
    // its first call. With the default answer 0 the hook records the entry and standard output
    // stays empty.
    explicit ReportRecorder(int hookAnswer = 0)
    {
        s_Instance = this;
        s_HookAnswer = hookAnswer;
        SetConsoleHook(&ReportRecorder::Hook);
    }
    // Hooks come off before s_Instance is cleared, since Hook and OnLog dereference it. Threads
    // that report must be joined before this runs. All three hooks are removed, whichever the test
    // installed, so the next test starts with none.
    ~ReportRecorder()
    {
        SetConsoleHook(nullptr);
        SetLogCallback(nullptr, false);
        SetReportPreprocessHook(nullptr);
        s_Instance = nullptr;
    }

    void InstallLogCallback(bool threaded) { SetLogCallback(&ReportRecorder::OnLog, threaded); }

    // Returns a copy taken under the lock, so callers can index and iterate without holding it.
    // Each call is a new snapshot.
    std::vector<ConsoleEntry> Console()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Console;
    }
    std::vector<LogEntry> Logs()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Logs;
    }
    // Takes no lock of its own: Console() locks m_Mutex, and locking a std::mutex twice on one
    // thread is undefined. Joining the entries keeps the byte comparisons independent of how many
    // hook calls carried them.
    std::string ConsoleText()
    {
        std::string all;
        for (const ConsoleEntry& entry : Console())
            all += entry.text;
        return all;
    }

    // The hooks are plain function pointers without a user argument, so they find the recorder
    // through this static. For the same reason only one recorder may exist at a time.
    static ReportRecorder* s_Instance;
    static int s_HookAnswer;
    // When set, the log callback reports once more from inside itself.
    static bool s_ReportFromCallback;

  private:
    static int Hook(int level, const char* format, va_list args)
    {
        // Formatting consumes a va_list, so the measuring pass works on a copy and leaves args for
        // the second pass.
        va_list copy;
        va_copy(copy, args);
        const int length = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        // vsnprintf returns the length without the terminator: "line %d\n" with 1 gives 7. The
        // second pass is allowed 8 bytes, and the last one falls on the string's own terminating
        // null.
        std::string text(static_cast<size_t>(length), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        // Locked only after formatting, so threads that report at once wait for each other just
        // for the append.
        std::lock_guard<std::mutex> lock(s_Instance->m_Mutex);
        s_Instance->m_Console.push_back({level, format, text});
        return s_HookAnswer;
    }

    static void OnLog(const char* message, const char* stackTrace, LogType type)
    {
        {
            // The inner block releases the lock before the nested report below. If that report
            // reached Hook with the lock still held, the thread would block on its own mutex.
            std::lock_guard<std::mutex> lock(s_Instance->m_Mutex);
            s_Instance->m_Logs.push_back({message, stackTrace, type, CurrentThreadIsMainThread()});
        }
        if (s_ReportFromCallback)
            ReportMessage("inner report", 0, "", 1, kModeError);
    }

    // Guards both vectors, because the hooks run on whichever thread reports.
    std::mutex m_Mutex;
    std::vector<ConsoleEntry> m_Console;
    std::vector<LogEntry> m_Logs;
};
ReportRecorder* ReportRecorder::s_Instance = nullptr;
int ReportRecorder::s_HookAnswer = 0;
// The destructor does not reset this one; a test that sets it must clear it again itself.
bool ReportRecorder::s_ReportFromCallback = false;

struct ModeCase
{
    uint32_t mode;
    LogType type;
    int level;
};

// Type and level are decided independently of each other. 0x402 keeps the assert type that 0x2
// gives alone, while its level rises from 1 to 3; 0x1000 is a warning like 0x80 but prints at
// level 0 instead of 2.
const ModeCase kModeCases[] = {
    {kModeError, kLogTypeError, 0},
    {kModeFileError, kLogTypeError, 0},
    {kModeFatal, kLogTypeError, 0},
    {kModeThreadNotAttached, kLogTypeError, 0},
    {kModeScriptLoadError, kLogTypeError, 3},
    {kModeScriptCacheError, kLogTypeError, 3},
    {kModeScreenshotError, kLogTypeError, 0},
    {kModeWarning, kLogTypeWarning, 2},
    {kModeLog, kLogTypeLog, 3},
    {kModeGfxLog, kLogTypeLog, 3},
    {kModeNone, kLogTypeLog, 0},
    {kModeScriptException, kLogTypeException, 3},
    {0x2, kLogTypeAssert, 1},
    {0x80, kLogTypeWarning, 2},
    {0x1000, kLogTypeWarning, 0},
    {0x20001, kLogTypeException, 0}, // exception wins over error
    {0x3, kLogTypeError, 1},         // error wins over assert
    {0x402, kLogTypeAssert, 3},      // level 3 wins over level 1
};

TEST(LogAssertModes, LogTypeAndConsoleLevelFollowTheFirstMatchingRule)
{
    for (const ModeCase& c : kModeCases)
    {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode));
        EXPECT_EQ(c.level, ConsoleLevelFromMode(c.mode));
    }
}

TEST(LogAssertModes, ReportPrintsAtTheModesConsoleLevelAndForwardsItsLogType)
{
    for (const ModeCase& c : kModeCases)
    {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        // A new recorder for each mode, so the counts of exactly one entry hold in every round.
        ReportRecorder recorder;
        recorder.InstallLogCallback(false);
        ReportMessage("m", 0, "", 1, c.mode);
        // ASSERT rather than EXPECT: it leaves the test before the [0] below could read an empty
        // vector. The recorder's destructor still removes the hooks.
        ASSERT_EQ(1u, recorder.Console().size());
        EXPECT_EQ(c.level, recorder.Console()[0].level);
        ASSERT_EQ(1u, recorder.Logs().size());
        EXPECT_EQ(c.type, recorder.Logs()[0].type);
    }
}

struct FormatCase
{
    const char* message;
    int errorNumber;
    const char* file;
    int line;
    const char* expected;
};

TEST(LogAssertConsole, ReportEntriesAreByteExact)
{
    // The error part appears only for a number other than 0, so 7 and -3 are printed and 0 is left
    // out. The line number is printed as given, including 0 and -1.
    const FormatCase cases[] = {
        {"X", 0, "", 12, "X\n \n(Filename:  Line: 12)\n\n"},
        {"X", 7, "", 12, "X\n \n(Error: 7 Filename:  Line: 12)\n\n"},
        {"Failed", -3, "Foo.cpp", 294, "Failed\n \n(Error: -3 Filename: Foo.cpp Line: 294)\n\n"},
        {"two\nlines", 0, "a/b.cpp", 0, "two\nlines\n \n(Filename: a/b.cpp Line: 0)\n\n"},
        {"", 0, nullptr, -1, "\n \n(Filename:  Line: -1)\n\n"},          // a missing file prints as an empty name
        {"100%s %d", 0, "", 5, "100%s %d\n \n(Filename:  Line: 5)\n\n"}, // the message is never a format
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ReportRecorder recorder;
        ReportMessage(c.message, c.errorNumber, c.file, c.line, kModeError);
        EXPECT_EQ(c.expected, recorder.ConsoleText());
    }
}

TEST(LogAssertConsole, FullStackTraceFollowsTheMessageAndOnlyTheShortOneIsForwarded)
{
    ReportRecorder recorder;
    recorder.InstallLogCallback(false);
    // The entry is the message, a line break, the trace, then " \n" and the location. A trace that
    // ends in its own line break gets no second one, and an empty trace leaves the line with the
    // single space seen in the other tests.
    ReportMessageWithStackTrace("Boom", "short trace", "full trace\nframe 2\n", 0, "", 3, kModeScriptException, 42, 0);
    EXPECT_EQ("Boom\nfull trace\nframe 2\n \n(Filename:  Line: 3)\n\n", recorder.ConsoleText());
    ASSERT_EQ(1u, recorder.Logs().size());
    EXPECT_EQ("Boom", recorder.Logs()[0].message);
    EXPECT_EQ("short trace", recorder.Logs()[0].stackTrace);
    EXPECT_EQ(kLogTypeException, recorder.Logs()[0].type);
}

TEST(LogAssertConsole, LongReportsArePrintedWhole)
{
    // Answer 1 lets the text through to standard output as well, so the same report can be
    // compared on both ways out. 20000 characters are far above the 1023 at which PrintConsoleText
    // cuts by default.
    ReportRecorder recorder(1);
    const std::string message(20000, 'q');
    testing::internal::CaptureStdout();
    ReportMessage(message.c_str(), 0, "", 9, kModeError);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(message + "\n \n(Filename:  Line: 9)\n\n", printed);
    EXPECT_EQ(printed, recorder.ConsoleText());
}

TEST(LogAssertConsole, HookAnswerDecidesWhetherStandardOutputGetsTheLine)
{
    struct Case
    {
        int answer;
        const char* expectedStdout;
    };
    // Only the answer 1 passes the line on; 0, 2 and -1 all hold it back, so the answer is not a
    // plain true or false. The hook sees the line in each case.
    const Case cases[] = {{0, ""}, {1, "line 1\n"}, {2, ""}, {-1, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        ReportRecorder recorder(c.answer);
        // GoogleTest allows one capture of standard output at a time, so every round has to end
        // its capture before the next begins.
        testing::internal::CaptureStdout();
        PrintConsoleLine("line %d\n", 1);
        EXPECT_EQ(c.expectedStdout, testing::internal::GetCapturedStdout());
        EXPECT_EQ("line 1\n", recorder.ConsoleText());
    }
}

// ConsolePrint takes a va_list, which only a variadic function can build from loose arguments. The
// result is stored first because va_end must run before the return.
int CallConsolePrint(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = ConsolePrint(level, format, args);
    va_end(args);
    return result;
}

TEST(LogAssertConsole, ConsolePrintReturnsTheHooksAnswerWhenItSuppressesTheLine)
{
    // 7 is neither 0 nor 1, so the test shows that the hook's own number comes back and not a
    // fixed value.
    ReportRecorder recorder(7);
    EXPECT_EQ(7, CallConsolePrint(2, "%s", "x"));
    ASSERT_EQ(1u, recorder.Console().size());
    EXPECT_EQ(2, recorder.Console()[0].level);
}

// Creates no recorder and depends on earlier ones having removed their hook in the destructor.
TEST(LogAssertConsole, WithoutHookTheReportGoesToStandardOutput)
{
    testing::internal::CaptureStdout();
    ReportMessage("plain", 0, "", 4, kModeWarning);
    EXPECT_EQ("plain\n \n(Filename:  Line: 4)\n\n", testing::internal::GetCapturedStdout());
}

TEST(LogAssertConsole, PrintConsoleLineUsesLevelFiveAndTheCallersFormat)
{
    ReportRecorder recorder;
    PrintConsoleLine("Initialize engine version: %s\n", "4.5.0f1");
    // The hook receives the format unexpanded, with %s still in it, and the arguments separately.
    ASSERT_EQ(1u, recorder.Console().size());
    EXPECT_EQ(5, recorder.Console()[0].level);
    EXPECT_EQ("Initialize engine version: %s\n", recorder.Console()[0].format);
    EXPECT_EQ("Initialize engine version: 4.5.0f1\n", recorder.Console()[0].text);
}

TEST(LogAssertCallback, MainThreadReportIsForwardedOnceAndPrinted)
{
    ReportRecorder recorder;
    recorder.InstallLogCallback(false);
    ReportMessage("hello", 0, "", 1, kModeLog);
    ASSERT_EQ(1u, recorder.Logs().size());
    EXPECT_EQ("hello", recorder.Logs()[0].message);
    EXPECT_EQ("", recorder.Logs()[0].stackTrace);
    EXPECT_EQ(kLogTypeLog, recorder.Logs()[0].type);
    EXPECT_TRUE(recorder.Logs()[0].onMainThread);
    EXPECT_EQ(1u, recorder.Console().size());
}

TEST(LogAssertCallback, WorkerThreadReportReachesTheCallbackOnlyWithTheThreadedFlag)
{
    for (const bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        ReportRecorder recorder;
        recorder.InstallLogCallback(threaded);
        // The join makes sure the report has finished before the recorder is read. The console
        // entry is expected in both rounds: the flag governs the callback, not the printing.
        std::thread worker([] { ReportMessage("from worker", 0, "", 8, kModeError); });
        worker.join();
        EXPECT_EQ("from worker\n \n(Filename:  Line: 8)\n\n", recorder.ConsoleText());
        if (threaded)
        {
            ASSERT_EQ(1u, recorder.Logs().size());
            EXPECT_EQ("from worker", recorder.Logs()[0].message);
            // Shows that the callback runs on the reporting thread itself and is not handed over
            // to the main thread.
            EXPECT_FALSE(recorder.Logs()[0].onMainThread);
        }
        else
        {
            EXPECT_TRUE(recorder.Logs().empty());
        }
    }
}

TEST(LogAssertCallback, ReportFromInsideTheCallbackIsDroppedWhole)
{
    ReportRecorder recorder;
    recorder.InstallLogCallback(false);
    ReportRecorder::s_ReportFromCallback = true;
    ReportMessage("outer report", 0, "", 2, kModeError);
    // Cleared before the assertions, since a failing ASSERT would leave the test with the static
    // still set and later callbacks would report again.
    ReportRecorder::s_ReportFromCallback = false;

    // The inner report is missing from both the log and the console text, so it is dropped before
    // printing, not just kept from the callback.
    ASSERT_EQ(1u, recorder.Logs().size());
    EXPECT_EQ("outer report", recorder.Logs()[0].message);
    EXPECT_EQ("outer report\n \n(Filename:  Line: 2)\n\n", recorder.ConsoleText());

    // The thread's flag is clear again afterwards.
    ReportMessage("next", 0, "", 3, kModeError);
    EXPECT_EQ(2u, recorder.Logs().size());
}

TEST(LogAssertCallback, ReportsOnDifferentThreadsAreNotTreatedAsNested)
{
    // Four threads with 50 reports each give 200. A nesting flag shared by all threads would drop
    // reports that overlap, and the counts would fall short.
    ReportRecorder recorder;
    recorder.InstallLogCallback(true);
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back(
            []
            {
                for (int j = 0; j < 50; ++j)
                    ReportMessage("w", 0, "", 1, kModeLog);
            });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(200u, recorder.Logs().size());
    EXPECT_EQ(200u, recorder.Console().size());
}

// Writes through the pointers it is given, and puts the message into the full trace to show that
// the reported text reaches the hook.
void FillStackTraces(const char* message, core::string* stackTrace, core::string* fullStackTrace, int errorNumber,
                     core::string* fileName, int* line, uint32_t mode, int instanceID)
{
    *stackTrace = "short";
    *fullStackTrace = "full of ";
    *fullStackTrace += message;
    *fileName = "Assets/Game.cs";
    *line = 77;
}

TEST(LogAssertCallback, PreprocessHookSuppliesStackTracesFileAndLine)
{
    ReportRecorder recorder;
    recorder.InstallLogCallback(false);
    SetReportPreprocessHook(&FillStackTraces);
    ReportMessage("msg", 0, "Engine.cpp", 5, kModeError);
    SetReportPreprocessHook(nullptr);

    // The full trace goes to the console and the short one to the callback. This trace has no line
    // break at its end, so " \n" follows it directly.
    EXPECT_EQ("msg\nfull of msg \n(Filename: Assets/Game.cs Line: 77)\n\n", recorder.ConsoleText());
    ASSERT_EQ(1u, recorder.Logs().size());
    EXPECT_EQ("short", recorder.Logs()[0].stackTrace);

    // Without the hook the caller's file and line are used again.
    ReportMessage("msg", 0, "Engine.cpp", 5, kModeError);
    // back() picks the second report; the first entry is still in the same recorder.
    EXPECT_EQ(recorder.Console().back().text, "msg\n \n(Filename: Engine.cpp Line: 5)\n\n");
}

// Checks on the way that each piece is an argument of "%s\n", so a percent sign in the text is
// never read as a format. The line break comes from that format, which makes a piece one character
// longer than the limit. EXPECT is used because ASSERT needs a function returning void.
std::vector<std::string> PrintedPieces(const char* text, int maxLineLength)
{
    ReportRecorder recorder;
    PrintConsoleText(text, maxLineLength);
    std::vector<std::string> pieces;
    for (const ConsoleEntry& entry : recorder.Console())
    {
        EXPECT_EQ("%s\n", entry.format);
        EXPECT_EQ(5, entry.level);
        pieces.push_back(entry.text);
    }
    return pieces;
}

TEST(LogAssertConsoleText, LongLinesAreCutIntoPiecesOfTheLimit)
{
    const std::string line(2500, 'a');
    // -1 selects the default limit of 1023, and 2500 = 1023 + 1023 + 454.
    const std::vector<std::string> pieces = PrintedPieces(line.c_str(), -1);
    const auto run = [](size_t count) { return std::string(count, 'a').append("\n"); };
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ(run(1023), pieces[0]);
    EXPECT_EQ(run(1023), pieces[1]);
    EXPECT_EQ(run(454), pieces[2]);
}

TEST(LogAssertConsoleText, LineBreaksSeparateLinesAndEmptyLinesAreSkipped)
{
    struct Case
    {
        const char* text;
        int limit;
        std::vector<std::string> expected;
    };
    // Cutting starts afresh on each line: with limit 4 the rest "ij" is not filled up from "xy". A
    // line of exactly the limit gives one piece and no empty one after it. A lone \r separates
    // lines just as \n does.
    const Case cases[] = {
        {"a\r\n\r\nb", -1, {"a\n", "b\n"}},
        {"\r\n\nfirst\rsecond\n", -1, {"first\n", "second\n"}},
        {"abcdefghij\nxy", 4, {"abcd\n", "efgh\n", "ij\n", "xy\n"}},
        {"abcd", 4, {"abcd\n"}},
        {"", -1, {}},
        {"\n\r\n", -1, {}},
        {"abc", 0, {"abc\n"}}, // a limit below 1 falls back to the default instead of never finishing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, PrintedPieces(c.text, c.limit));
    }
}

TEST(LogAssertConsoleText, LimitsAboveTheDefaultAreHonoured)
{
    // 3000 is cut into 2000 and 1000, each plus its line break. The 1023 is thus a default and not
    // an upper bound.
    const std::string line(3000, 'z');
    const std::vector<std::string> pieces = PrintedPieces(line.c_str(), 2000);
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ(2001u, pieces[0].size());
    EXPECT_EQ(1001u, pieces[1].size());
}
} // namespace
