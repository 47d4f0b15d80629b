/*
 * Checks how stack traces become text: frames formatted line by line, exception chains unwound,
 * and raw trace text cleaned up. The fixture sets the project folder to "/data/" on top of the
 * shared script-host setup, and paths under that prefix come out relative in the expected texts.
 * The first tests hand the utility invented frames, exceptions and traces. The last one starts
 * from the engine side, where a behaviour raises and the result is read from the captured log.
 */
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/StackTraceUtility.h"
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include <gtest/gtest.h>

namespace apitest
{
namespace
{
using ZorvaEngine::ScriptStackFrame;
using ZorvaEngine::StackTraceUtility;

class StackTraceTest : public ScriptAPITest
{
  protected:
    void SetUp() override
    {
        // The base goes first because S makes a script string, which needs the running host. The
        // project folder is static and would leak into later tests, so its old value is kept for
        // TearDown.
        ScriptAPITest::SetUp();
        m_SavedFolder = StackTraceUtility::s_ProjectFolder;
        StackTraceUtility::SetProjectFolder(S("/data/"));
    }
    void TearDown() override
    {
        StackTraceUtility::s_ProjectFolder = m_SavedFolder;
        ScriptAPITest::TearDown();
    }
    static scripthost::Exception* NewException(const scripthost::HostClass* klass, const char* message,
                                               const char* trace, scripthost::Exception* inner = nullptr)
    {
        // Trace and inner exception are written straight into the object, so no real throw is
        // needed and the text is the same on every run. A null inner exception ends the chain.
        scripthost::Exception* exception = scripthost::NewException(klass, message);
        exception->m_StackTrace = S(trace);
        exception->m_InnerException = inner;
        return exception;
    }
    std::string m_SavedFolder;
};

TEST_F(StackTraceTest, FramesFormatOnePerLineWithRelativeLocations)
{
    const scripthost::HostMethod* takesTwo = scripthost::ClassOf<Probe>().FindMethod("TakesTwo", 2);
    const scripthost::HostMethod* receive = scripthost::ClassOf<Probe>().FindMethod("Receive", 1);
    const scripthost::HostMethod* log = scripthost::ClassOf<ZorvaEngine::Debug>().FindMethod("Log", 1);
    // A frame without a method is skipped silently, so without these checks a failed lookup would
    // show up just as a missing line in the result.
    ASSERT_NE(nullptr, takesTwo);
    ASSERT_NE(nullptr, log);
    std::vector<ScriptStackFrame> frames(5);
    // The Debug.Log frame has a file and a line, yet its expected text carries no location. Frame
    // 1 loses the "/data/" prefix and reads "Assets/Probe.cs:12", frame 2 has no file and so no
    // location, and frame 4 lies outside the folder and keeps its full path.
    frames[0] = {log, "/data/Engine/Debug.cs", 40};
    frames[1] = {takesTwo, "/data/Assets/Probe.cs", 12};
    frames[2] = {receive, "", 0};
    frames[3] = {nullptr, "/data/x.cs", 1}; // no method: skipped
    frames[4] = {receive, "/elsewhere/Probe.cs", 3};
    EXPECT_EQ("ZorvaEngine.Debug:Log(Object)\n"
              "Game.Probe:TakesTwo(Int32, Int32) (at Assets/Probe.cs:12)\n"
              "Game.Probe:Receive(Object)\n"
              "Game.Probe:Receive(Object) (at /elsewhere/Probe.cs:3)\n",
              StackTraceUtility::FormatStackFrames(frames));
}

TEST_F(StackTraceTest, TheCurrentStackSkipsTheUtilitysOwnFrame)
{
    const scripthost::HostMethod* ping = scripthost::ClassOf<Probe>().FindMethod("Ping", 0);
    const scripthost::HostMethod* extract = scripthost::ClassOf<StackTraceUtility>().FindMethod("ExtractStackTrace", 0);
    ASSERT_NE(nullptr, extract);
    // As if the engine asked for the trace from inside a script's Ping.
    scripthost::InvocationFrame caller(ping);
    scripthost::ManagedObject* exception = nullptr;
    // The caller frame above looks unused but must stay in scope during this call, since it is
    // what puts Ping on the stack. The expected text holds Ping alone, without a line for
    // ExtractStackTrace.
    scripthost::ManagedObject* result = scripthost::Invoke(extract, nullptr, nullptr, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ("Game.Probe:Ping()\n", Text(dynamic_cast<scripthost::ManagedString*>(result)));
}

TEST_F(StackTraceTest, ExceptionChainsGiveTheInnermostMessageAndRethrowLines)
{
    // Built from the inside out, because each exception takes the one it wraps as an argument.
    scripthost::Exception* inner =
        NewException(&scripthost::ClassOf<scripthost::ArgumentException>(), "bad value", "Inner:Parse()");
    scripthost::Exception* middle =
        NewException(&scripthost::ClassOf<ZorvaEngine::ZorvaException>(), "mid", "Mid:Load()", inner);
    scripthost::Exception* outer =
        NewException(&scripthost::ClassOf<scripthost::Exception>(), "outer", "Outer:Run()", middle);
    scripthost::ManagedString* message = nullptr;
    scripthost::ManagedString* trace = nullptr;
    // The message comes from the innermost exception, the trace starts there too, and each
    // wrapping exception adds a "Rethrow as" line followed by its own trace. ExceptionToString
    // joins the same two texts with a line break.
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, &message, &trace);
    EXPECT_EQ("ArgumentException: bad value", Text(message));
    EXPECT_EQ("Inner:Parse()\nRethrow as ZorvaException: mid\nMid:Load()\nRethrow as Exception: outer\nOuter:Run()\n",
              Text(trace));
    EXPECT_EQ("ArgumentException: bad value\n" + Text(trace), Text(StackTraceUtility::ExceptionToString(outer)));

    // A message of white space only gives the bare type name.
    StackTraceUtility::ExtractStringFromExceptionInternal(
        NewException(&scripthost::ClassOf<scripthost::Exception>(), " \t ", "A:B()"), &message, &trace);
    // The blank text is trimmed away, and the ": " separator goes with it.
    EXPECT_EQ("Exception", Text(message));

    std::string exceptionClass;
    // RaisedMessage returns the text of the raised exception and writes its class name through the
    // pointer. Null and an object that is no exception are told apart by their messages.
    EXPECT_EQ(ZorvaEngine::StackTraceText::kNullExceptionMessage,
              RaisedMessage([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, &message, &trace); },
                            &exceptionClass));
    EXPECT_EQ("System.ArgumentException", exceptionClass);
    EXPECT_EQ(ZorvaEngine::StackTraceText::kNotAnExceptionMessage,
              RaisedMessage([&] { StackTraceUtility::ExtractStringFromExceptionInternal(S("x"), &message, &trace); }));
    EXPECT_EQ("Cannot cast from source type to destination type.",
              RaisedMessage(
                  [&]
                  {
                      StackTraceUtility::IsEngineOrRuntimeFrame(
                          static_cast<scripthost::ManagedObject*>(ZorvaEngine::GameObject::Create()));
                  },
                  &exceptionClass));
    EXPECT_EQ("System.InvalidCastException", exceptionClass);
}

TEST_F(StackTraceTest, PostprocessingStripsLibraryAndWrapperFramesAndFixesPaths)
{
    struct Case
    {
        std::string input;
        bool strip;
        std::string output;
    };
    // In the first case Debug:Log goes because another library frame follows, while Invoke stays
    // in front of the game frame and loses its location. The path "/data/Assets\Probe.cs" loses
    // its prefix and has its backslash turned, giving "Assets/Probe.cs". In the editor case the
    // game frame after the editor line is dropped as well.
    const Case cases[] = {
        // A library frame followed by another disappears; followed by a game frame it stays without location.
        {"ZorvaEngine.Debug:Log(Object)\n"
         "ZorvaEngine.MonoBehaviour:Invoke(String, Single) (at /data/Lib.cs:3)\n"
         "Game.Probe:Ping() in: /data/Assets\\Probe.cs:7\n\n",
         true, "ZorvaEngine.MonoBehaviour:Invoke(String, Single)\nGame.Probe:Ping() (at Assets/Probe.cs:7)\n"},
        {"ZorvaEngine.Debug:Log(Object)\nGame.Probe:Ping()\n", false,
         "ZorvaEngine.Debug:Log(Object)\nGame.Probe:Ping()\n"},
        // Leading frame word, instruction offset and the no-file suffix go.
        {"  at Game.Probe:Tick() [0x0001a] in: <filename unknown>:0  ", true, "Game.Probe:Tick()\n"},
        // Host wrappers, unmanaged frames and bracketed lines.
        {"(wrapper managed-to-native) X:Y()\n(unmanaged) at 0x1234\n[0x00000]\nGame.A:B()\n", true, "Game.A:B()\n"},
        {"[kept without strip]\n", false, "[kept without strip]\n"},
        // The editor frame ends the trace.
        {"Game.A:B()\nZorvaEditor.EditorGUIUtility:RenderGameViewCameras(Rect)\nGame.C:D()\n", true, "Game.A:B()\n"},
        // Only empty lines.
        {"\n\n   \n", true, ""},
        {"", false, ""},
    };
    // The input is printed on failure, since all cases share this one check.
    for (const Case& c : cases)
        EXPECT_EQ(c.output, StackTraceUtility::PostprocessStacktrace(c.input, c.strip)) << c.input;
    EXPECT_EQ("",
              Text(StackTraceUtility::PostprocessStacktrace(static_cast<scripthost::ManagedString*>(nullptr), true)));
}

TEST_F(StackTraceTest, TheEngineFormatsScriptExceptionsThroughTheUtility)
{
    const ScriptCoreClassTable& table = m_Manager->GetCoreClassTable();
    EXPECT_NE(nullptr, table.stackTraceUtility_ExtractStackTrace);
    EXPECT_NE(nullptr, table.stackTraceUtility_ExtractStringFromExceptionInternal);
    EXPECT_NE(nullptr, table.stackTraceUtility_PostprocessStacktrace);
    EXPECT_NE(nullptr, table.stackTraceUtility_SetProjectFolder);

    Probe* probe = AddBehaviour<Probe>(MakeObject("Thrower"));
    // The exception raised in Fail does not come back to the test through SendMessage. It ends up
    // as a log entry instead.
    probe->SendMessage(S("Fail"));
    // Fatal on purpose of the next lines, which read the first entry.
    ASSERT_EQ(1u, s_Logged.size());
    EXPECT_EQ(kLogTypeException, s_Logged[0].second);
    // A position of 0 means the entry begins with this text. What follows it is left open.
    EXPECT_EQ(0u, s_Logged[0].first.find("ArgumentException: it failed")) << s_Logged[0].first;

    // The engine's post-processor of stack traces is the utility (strip mode).
    core::string processed;
    // The same rules as above, reached through the engine's function: A:B is followed by another
    // library frame and goes, C:D stands before a game frame and stays. "x.cs" is not under the
    // project folder, so its path is unchanged.
    PostprocessStackTrace("ZorvaEngine.A:B()\nZorvaEngine.C:D()\nGame.E:F() in: x.cs:1\n", processed);
    EXPECT_EQ("ZorvaEngine.C:D()\nGame.E:F() (at x.cs:1)\n", std::string(processed.c_str()));
}
} // namespace
} // namespace apitest
