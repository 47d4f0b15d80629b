/*
 * Checks what scripts get back from logging, unhandled-exception handling, console writing,
 * exception construction, pointer and value holders and attribute lookups. The logging tests make
 * their calls and then compare s_Reports, which gathers entries in call order with text, mode,
 * instance ID, file and line, so it is cleared between phases. Calls that should raise run through
 * RaisedMessage, which gives the message and fills in the exception class. The termination and
 * console hooks are plain functions without captures, so they leave their results in static
 * storage, and the fixture takes the termination hook out after each test.
 */
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/RuntimeSupportClasses.h"
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <thread>

namespace apitest
{
namespace
{
using ZorvaEngine::Debug;
using ZorvaEngine::GameObject;
using ZorvaEngine::Object;

class DebugAndSupportTest : public ScriptAPITest
{
  protected:
    void TearDown() override
    {
        // The hook set by the exception-chain test counts through a pointer to a local of that
        // test body. The local is gone by now, so the hook is removed before the base teardown
        // runs.
        ZorvaEngine::SetAbnormalTerminationFunction(nullptr);
        ScriptAPITest::TearDown();
    }
    using HostClassPtr = const scripthost::HostClass*;
    // Builds one link of an exception chain. The inner exception is stored after creation, and the
    // null default marks the end of the chain.
    static scripthost::Exception* NewException(HostClassPtr klass, const char* message,
                                               scripthost::Exception* inner = nullptr)
    {
        scripthost::Exception* exception = scripthost::NewException(klass, message);
        exception->m_InnerException = inner;
        return exception;
    }
};

TEST_F(DebugAndSupportTest, DebugLogsWithTheModeBitsSourceLineAndContext)
{
    GameObject* context = GameObject::Create(S("Context"));
    // Taken while the object lives; the entry logged after its destruction must still carry this
    // ID.
    const int contextID = context->GetInstanceID();
    Debug::Log(S("plain"));
    Debug::LogWarning(S("careful"), context);
    Debug::LogError(S("broken"), context);
    Debug::Log(static_cast<scripthost::ManagedObject*>(nullptr));
    Debug::LogError(static_cast<scripthost::ManagedObject*>(nullptr));
    Object::DestroyImmediate(context);
    Debug::LogWarning(S("after"), context);
    // Other objects through their text; any level other than 0 and 1 is an error.
    Debug::Log(context);
    int32_t seven = 7;
    Debug::Log(scripthost::Box(&scripthost::ClassOf<int32_t>(), &seven));
    // Level 9 lands in the error case, so its mode is 0x4100 like that of LogError.
    Debug::Internal_Log(9, S("nine"), nullptr);

    struct Expected
    {
        std::string message;
        uint32_t mode;
        int instanceID;
    };
    // One row per call above, in the same order. Plain logs carry 0x4400, warnings 0x4200 and
    // errors 0x4100. Null is the replacement for a missing message, while the lower-case null is
    // the text of the destroyed game object, passed there as the message rather than the context.
    const Expected expected[] = {
        {"plain", 0x4400, 0}, {"careful", 0x4200, contextID}, {"broken", 0x4100, contextID}, {"Null", 0x4400, 0},
        {"Null", 0x4100, 0},  {"after", 0x4200, contextID},   {"null", 0x4400, 0},           {"7", 0x4400, 0},
        {"nine", 0x4100, 0},
    };
    // Stops the test on a count mismatch, because the loop indexes expected by the size of
    // s_Reports.
    ASSERT_EQ(std::size(expected), s_Reports.size());
    for (size_t i = 0; i < s_Reports.size(); ++i)
    {
        EXPECT_EQ(expected[i].message, s_Reports[i].message);
        EXPECT_EQ(expected[i].mode, s_Reports[i].mode) << s_Reports[i].message;
        EXPECT_EQ(expected[i].instanceID, s_Reports[i].instanceID) << s_Reports[i].message;
        // File and line are the same for each of these entries, whichever Debug member logged it.
        EXPECT_EQ("artifacts/iPhonePlayer-armv7Generated/ZorvaEngineDebug", s_Reports[i].file);
        EXPECT_EQ(49, s_Reports[i].line);
    }
    EXPECT_EQ((std::vector<std::string>{"careful", "after"}), ReportsOfType(kLogTypeWarning));

    // The members that do not replace a null message raise before logging.
    s_Reports.clear();
    std::string exceptionClass;
    for (const std::function<void()>& call :
         std::vector<std::function<void()>>{
             [] { Debug::LogWarning(static_cast<scripthost::ManagedObject*>(nullptr)); },
             [] { Debug::LogWarning(static_cast<scripthost::ManagedObject*>(nullptr), nullptr); },
             [] { Debug::LogError(static_cast<scripthost::ManagedObject*>(nullptr), nullptr); }})
    {
        EXPECT_NE("(nothing raised)", RaisedMessage(call, &exceptionClass));
        EXPECT_EQ("System.NullReferenceException", exceptionClass);
    }
    Debug::DrawLine(ZorvaEngine::Vector3(), ZorvaEngine::Vector3(1.0f, 0.0f, 0.0f), ZorvaEngine::Color());
    Debug::Break();
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(DebugAndSupportTest, AnExceptionChainLogsOneErrorPerLevelOutermostFirst)
{
    HostClassPtr argument = &scripthost::ClassOf<scripthost::ArgumentException>();
    HostClassPtr zorva = &scripthost::ClassOf<ZorvaEngine::ZorvaException>();
    scripthost::Exception* innermost = NewException(argument, "bad value");
    scripthost::Exception* middle = NewException(zorva, "while loading", innermost);
    scripthost::Exception* outer = NewException(&scripthost::ClassOf<scripthost::Exception>(), "level failed", middle);

    int terminations = 0;
    // A lambda without captures converts to a plain function pointer but cannot use the local
    // counter, so it goes through this static pointer, which is set anew on each run.
    static int* s_Terminations = nullptr;
    s_Terminations = &terminations;
    ZorvaEngine::SetAbnormalTerminationFunction([] { ++*s_Terminations; });
    ZorvaEngine::UnhandledExceptionHandler::HandleUnhandledException(nullptr, outer);

    EXPECT_EQ((std::vector<std::string>{"Unhandled Exception: System.Exception: level failed",
                                        "Inner Exception: ZorvaEngine.ZorvaException: while loading",
                                        "Inner Exception: System.ArgumentException: bad value"}),
              ReportsOfType(kLogTypeError));
    EXPECT_EQ(1, terminations); // the main thread ends the process

    // Another thread only logs; anything but an exception is not printed.
    std::thread([] { ZorvaEngine::UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler(); }).join();
    // The join has waited for the other thread to end, so the counter can be read without a race;
    // it shows that the process was not ended from there.
    EXPECT_EQ(1, terminations);
    s_Reports.clear();
    ZorvaEngine::UnhandledExceptionHandler::HandleUnhandledException(nullptr, S("not an exception"));
    EXPECT_TRUE(s_Reports.empty());
    // An object that is not an exception prints nothing, yet the main thread still ends the
    // process: 1 becomes 2.
    EXPECT_EQ(2, terminations);

    ZorvaEngine::UnhandledExceptionHandler::RegisterUECatcher();
    EXPECT_TRUE(ZorvaEngine::UnhandledExceptionHandler::IsUECatcherRegistered());
}

std::string g_Console;
// Takes the place of the console and appends each formatted piece to g_Console, so successive
// writes add up. Text past 255 characters would be cut by the local buffer.
int CaptureConsole(int, const char* format, va_list args)
{
    char text[256];
    std::vsnprintf(text, sizeof(text), format, args);
    g_Console += text;
    return 0;
}

TEST_F(DebugAndSupportTest, TheLogWriterPrintsPlainConsoleText)
{
    ZorvaEngine::ZorvaLogWriter::Init();
    ZorvaEngine::ZorvaLogWriter* writer = ZorvaEngine::ZorvaLogWriter::GetConsoleOut();
    ASSERT_NE(nullptr, writer);
    g_Console.clear();
    SetConsoleHook(&CaptureConsole);
    writer->Write(static_cast<scripthost::ManagedString*>(nullptr));
    EXPECT_EQ("", g_Console);
    writer->Write(u'x');
    EXPECT_EQ("x", g_Console);
    writer->Write(S("yz"));
    EXPECT_EQ("xyz", g_Console);
    EXPECT_TRUE(s_Reports.empty()); // console text, not log entries
}

TEST_F(DebugAndSupportTest, ZorvaExceptionConstructorsSetTheResultCode)
{
    auto* made = static_cast<ZorvaEngine::ZorvaException*>(
        scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaEngine::ZorvaException>()));
    made->Construct();
    EXPECT_EQ(ZorvaEngine::kZorvaExceptionDefaultMessage, Text(made->m_Message));
    // The code is above INT32_MAX as an unsigned number, so it is cast to the negative value that
    // the signed field holds.
    EXPECT_EQ(static_cast<int32_t>(0x80004003u), made->m_HResult);
    scripthost::Exception* inner = scripthost::NewException(&scripthost::ClassOf<scripthost::Exception>(), "inner");
    std::string exceptionClass;
    EXPECT_EQ("thrown",
              RaisedMessage([&] { ZorvaEngine::ZorvaException::Throw(S("thrown"), inner); }, &exceptionClass));
    EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
}

TEST_F(DebugAndSupportTest, NativeItemReferencesAndValueHolders)
{
    using ZorvaEngine::NativeItemReference;
    auto* empty =
        static_cast<NativeItemReference*>(scripthost::Heap::NewObject(&scripthost::ClassOf<NativeItemReference>()));
    auto* full =
        static_cast<NativeItemReference*>(scripthost::Heap::NewObject(&scripthost::ClassOf<NativeItemReference>()));
    int item = 0;
    full->m_Ptr = &item;
    // An empty reference equals a null one from either side, so the operator has to cope with a
    // null on its left as well.
    EXPECT_TRUE(NativeItemReference::op_Equality(empty, nullptr));
    EXPECT_TRUE(NativeItemReference::op_Equality(nullptr, empty));
    EXPECT_FALSE(NativeItemReference::op_Implicit(empty));
    EXPECT_TRUE(NativeItemReference::op_Implicit(full));
    EXPECT_TRUE(NativeItemReference::op_Inequality(full, nullptr));
    EXPECT_FALSE(empty->Equals(S("text")));
    EXPECT_FALSE(empty->Equals(full));

    using ZorvaEngine::ValueHolder;
    auto holder = [](scripthost::ManagedObject* value)
    {
        auto* made = static_cast<ValueHolder*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ValueHolder>()));
        made->Construct(value);
        return made;
    };
    // Holders compare by what they hold. Two made separately over equal text are equal, but a
    // holder is not equal to the bare text itself.
    ValueHolder* a = holder(S("same"));
    EXPECT_TRUE(a->Equals(holder(S("same"))));
    EXPECT_FALSE(a->Equals(holder(S("other"))));
    EXPECT_FALSE(a->Equals(S("same")));
    // Equal holders must hash alike, or a hash table keyed by them would miss entries.
    EXPECT_EQ(a->GetHashCode(), holder(S("same"))->GetHashCode());
    ValueHolder* none = holder(nullptr);
    // Holding null is a valid state: two such holders are equal, and hashing one works without a
    // value.
    EXPECT_TRUE(none->Equals(holder(nullptr)));
    EXPECT_FALSE(none->Equals(a));
    EXPECT_EQ(none->GetHashCode(), none->GetHashCode());
}

TEST_F(DebugAndSupportTest, AttributeWalksOfScriptClasses)
{
    using ZorvaEngine::AttributeHelperEngine;
    using ZorvaEngine::TypeOf;
    EXPECT_EQ(TypeOf<SingleBase>(),
              AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<SingleLeaf>()));
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Probe>()));

    scripthost::ManagedArray* direct = AttributeHelperEngine::GetRequiredComponents(TypeOf<NeedsTransform>());
    ASSERT_NE(nullptr, direct);
    // The result comes in two shapes. Here it has three slots with the unused ones left null,
    // whereas the array for NeedsTransformDeep below has just the one type found. Code that reads
    // the array must therefore expect null slots.
    ASSERT_EQ(3, direct->GetLength());
    EXPECT_EQ(TypeOf<ZorvaEngine::Transform>(), direct->At<scripthost::ManagedObject*>(0));
    EXPECT_EQ(nullptr, direct->At<scripthost::ManagedObject*>(1));
    EXPECT_EQ(nullptr, direct->At<scripthost::ManagedObject*>(2));
    scripthost::ManagedArray* deep = AttributeHelperEngine::GetRequiredComponents(TypeOf<NeedsTransformDeep>());
    ASSERT_NE(nullptr, deep);
    ASSERT_EQ(1, deep->GetLength());
    EXPECT_EQ(TypeOf<ZorvaEngine::Transform>(), deep->At<scripthost::ManagedObject*>(0));
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetRequiredComponents(TypeOf<Probe>()));

    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<EditorTool>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<Probe>()));
    // The engine reaches them through its core class table.
    EXPECT_NE(nullptr, m_Manager->GetCoreClassTable().attributeHelperEngine_GetRequiredComponents);
}
} // namespace
} // namespace apitest
