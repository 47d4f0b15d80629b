/*
 * Exercises the native scripting helpers against a running script host: string conversion, raised
 * exceptions, stack trace parsing, wrapper fields, collector handles and objects made for fields.
 * The fixture starts the host, writes an engine module file, creates a manager from it and wakes
 * it before a test body runs. Results are then read back from script objects, from the reports
 * collected in s_Reports, or from static counters and switches on the script-side classes. Those
 * statics outlive a single test, so the tests either reset them or compare a value taken before
 * with one taken after.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Utilities/ApplicationPaths.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Tests/Mono/MonoTestSupport.h"

namespace monotest
{
namespace
{
class ScriptingUtilityTest : public MonoTest
{
  protected:
    void SetUp() override
    {
        MonoTest::SetUp();
        // Both statics may still hold values from an earlier test. The folder has to be cleared
        // before the host and manager start, because TheProjectFolderReachesTheScriptSide sets
        // nothing itself and expects this start-up to have filled it in.
        StackTraceUtility::s_FailExtraction = false;
        StackTraceUtility::s_ProjectFolder.clear();
        ASSERT_TRUE(StartHost());
        WriteModuleFile("ZorvaEngine.dll", kEngineModule);
        manager = CreateManager({"ZorvaEngine.dll"});
        manager->AwakeAfterLoad(0);
        // Messages from start-up are dropped here, after the last set-up step, because some tests
        // compare the whole report list or expect it to be empty.
        s_Reports.clear();
    }
    void TearDown() override
    {
        // The failing-extraction switch would otherwise empty every later exception report of the run.
        StackTraceUtility::s_FailExtraction = false;
        MonoTest::TearDown();
    }
    MonoManager* manager = nullptr;
};

// Runs the function and turns a thrown script exception into its full class name and message,
// ready to compare as a pair. Other C++ exception types are not caught and pass through. When
// nothing is thrown the class name is empty, which matches none of the expected class names, so a
// missing raise fails the comparison.
template <class Function> std::pair<std::string, std::string> RaisedBy(Function function)
{
    try
    {
        function();
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        return {thrown.exception->GetClass()->GetFullName(), scripthost::StringToUtf8(thrown.exception->m_Message)};
    }
    return {"", "(nothing raised)"};
}

TEST_F(ScriptingUtilityTest, ShortAsciiStringsConvertWithoutTheHost)
{
    struct Case
    {
        std::string text;
        bool hostConversion;
    };
    // The limit lies at 256 characters: 256 letters need no host conversion, 257 need one. The
    // accented letter needs one at any length because it is not ASCII.
    const Case cases[] = {
        {std::string(256, 'a'), false},
        {std::string(257, 'a'), true},
        {"caf\xC3\xA9", true},
        {"", false},
    };
    for (const Case& c : cases)
    {
        // The counter is only ever compared as a difference. It is read around creating the string
        // and reading it back, so the expected 1 covers both directions together.
        const int before = GetScriptingStringHostConversionCount();
        EXPECT_EQ(c.text, std::string(ScriptingStringToStdString(CreateScriptingString(c.text.c_str())).c_str()));
        EXPECT_EQ(c.hostConversion ? 1 : 0, GetScriptingStringHostConversionCount() - before) << c.text.size();
    }
    EXPECT_EQ("", ScriptingStringToStdString(nullptr));
    // The bytes FF and FE never occur in valid UTF-8. The result is an empty string object rather
    // than null, so a caller cannot detect bad input by a null check.
    ScriptingStringPtr invalid = CreateScriptingString("\xFF\xFE");
    ASSERT_NE(nullptr, invalid);
    EXPECT_EQ(0, invalid->GetLength());
    EXPECT_EQ(0, CreateScriptingStringFromUtf8Len("abc", 0)->GetLength());
    EXPECT_EQ(2, CreateScriptingStringFromUtf8Len("abc", 2)->GetLength());
    const char16_t units[] = {u'a', 200};
    char out[2];
    EXPECT_FALSE(IsAsciiUtf16(units, 2));
    // Unit 200 lies outside ASCII, so the copy returns false, yet 'a' has already been written.
    // After a false result the output buffer may be partly filled.
    EXPECT_FALSE(CopyAsciiUtf16ToChars(out, units, 2));
    EXPECT_EQ('a', out[0]);
}

TEST_F(ScriptingUtilityTest, RaisesCarryTheirClassesAndBoundedMessages)
{
    EXPECT_EQ(std::make_pair(std::string("System.NullReferenceException"), std::string("(null)")),
              RaisedBy([] { ScriptingNullCheck(static_cast<ScriptingObjectPtr>(nullptr)); }));
    ScriptingObjectPtr object = NewScriptingObject(&scripthost::ClassOf<Player>());
    // For an object that is not null the check hands back the same pointer, so it can be used
    // inside a larger expression.
    EXPECT_EQ(object, ScriptingNullCheck(object));
    EXPECT_EQ(std::make_pair(std::string("System.ArgumentException"), std::string("bad 4")),
              RaisedBy([] { RaiseArgumentException("bad %d", 4); }));
    EXPECT_EQ(std::make_pair(std::string("System.IndexOutOfRangeException"), std::string("index")),
              RaisedBy([] { RaiseIndexOutOfRangeException("index"); }));
    EXPECT_EQ(std::make_pair(std::string("System.Security.SecurityException"), std::string("no")),
              RaisedBy([] { RaiseSecurityException("no"); }));
    EXPECT_EQ(std::make_pair(std::string("System.NullReferenceException"), std::string("")),
              RaisedBy([] { RaiseNullReferenceForScriptingObject(nullptr); }));
    // No ZorvaException in the test engine module: the host's System.Exception stands in.
    EXPECT_EQ(std::make_pair(std::string("System.Exception"), std::string("z")),
              RaisedBy([] { RaiseZorvaException("z"); }));
    const std::string longText(6000, 'x');
    // The class is given without its namespace and comes back as System.FormatException. Of the
    // 6000 characters 5119 remain: an overlong message is cut, and the exception is still raised.
    const auto raised = RaisedBy([&] { RaiseSystemException("FormatException", "%s", longText.c_str()); });
    EXPECT_EQ("System.FormatException", raised.first);
    EXPECT_EQ(std::string(5119, 'x'), raised.second);
}

TEST_F(ScriptingUtilityTest, StackTraceLocationPrefersScriptFilesOverEngineSources)
{
    struct Case
    {
        std::string trace;
        bool found;
        std::string file;
        int line;
    };
    SetCurrentDirectory(core::string("/proj"));
    const std::string here = "/proj";
    // The first row skips the engine frame in favour of the later script file. The second expects
    // backslashes to become forward slashes. With engine sources alone the first frame is taken.
    // The fourth keeps an absolute path below the current directory, although a relative path
    // follows. The last two have no usable location, so their file and line are not compared.
    const Case cases[] = {
        {"A:B () (at /engine/src/Foo.cpp:5)\nPlayer:Update () (at Assets/Player.cs:12)\n", true, "Assets/Player.cs",
         12},
        {"Player:Update () (at Assets\\Scripts\\Player.cs:7)\n", true, "Assets/Scripts/Player.cs", 7},
        {"A:B () (at /engine/a.cpp:1)\nC:D () (at /engine/b.cpp:2)\n", true, "/engine/a.cpp", 1},
        {"A:B () (at " + here + "/Assets/P.cs:3)\nC:D () (at Other.cs:4)\n", true, here + "/Assets/P.cs", 3},
        {"A:B ()\n", false, "", -1},
        {"A:B () (at nowhere)\n", false, "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        core::string file;
        int line = -1;
        EXPECT_EQ(c.found, ExtractStackTraceLocation(core::string(c.trace.c_str()), file, line));
        if (c.found)
        {
            EXPECT_EQ(c.file, std::string(file.c_str()));
            EXPECT_EQ(c.line, line);
        }
    }
    // Undone here so that the made-up folder does not stay set for later tests.
    ClearCurrentDirectory();
}

TEST_F(ScriptingUtilityTest, ExceptionInfoComesFromTheScriptSideUtility)
{
    scripthost::Exception* exception = scripthost::NewCoreException("System", "ArgumentException", "broken");
    exception->m_StackTrace = scripthost::NewStringFromUtf8("Player:Update () (at Assets/Player.cs:12)\n");
    const int postprocessed = StackTraceUtility::s_Postprocessed;
    ScriptExceptionInfo info;
    ExtractScriptExceptionInfo(exception, info);
    EXPECT_EQ("ArgumentException: broken", info.message);
    EXPECT_EQ("Player:Update () (at Assets/Player.cs:12)\n", info.rawStackTrace);
    // The raw and the processed trace are equal because the test's script-side utility leaves this
    // text as it is; the counter below shows that it was nevertheless called, exactly once.
    EXPECT_EQ(info.rawStackTrace, info.stackTrace);
    EXPECT_EQ("Assets/Player.cs", info.file);
    EXPECT_EQ(12, info.line);
    EXPECT_EQ(postprocessed + 1, StackTraceUtility::s_Postprocessed);

    scripthost::Exception* bare = scripthost::NewCoreException("System", "NullReferenceException", "");
    ScriptExceptionInfo bareInfo;
    ExtractScriptExceptionInfo(bare, bareInfo);
    // With an empty message the ": " separator is dropped too, so the text is the class name
    // alone. Without a stack trace the file stays empty and the line is -1.
    EXPECT_EQ("NullReferenceException", bareInfo.message);
    EXPECT_EQ("", bareInfo.rawStackTrace);
    EXPECT_EQ("", bareInfo.file);
    EXPECT_EQ(-1, bareInfo.line);
}

TEST_F(ScriptingUtilityTest, AFailingExtractionReportsTheSecondExceptionOnly)
{
    StackTraceUtility::s_FailExtraction = true;
    ScriptExceptionInfo info;
    // A marker value: finding it again afterwards shows that a failed extraction leaves the
    // caller's message as it was.
    info.message = "unchanged";
    ExtractScriptExceptionInfo(scripthost::NewCoreException("System", "ArgumentException", "x"), info);
    EXPECT_EQ("unchanged", info.message);
    // The report names the class of the exception thrown during extraction,
    // InvalidOperationException, and not the ArgumentException that was passed in. Comparing the
    // whole vector also proves that there is just one error.
    EXPECT_EQ(std::vector<std::string>{"Couldn't extract exception string from exception (another exception of class "
                                       "'InvalidOperationException' was thrown while processing the stack trace)"},
              ReportsOfType(kLogTypeError));
}

TEST_F(ScriptingUtilityTest, TheProjectFolderReachesTheScriptSide)
{
    EXPECT_EQ(std::string(GetDataPath().c_str()) + "/", StackTraceUtility::s_ProjectFolder);
}

TEST_F(ScriptingUtilityTest, DefaultConstructorsRunOnlyWhenDeclared)
{
    ScriptingObjectPtr player = NewScriptingObject(&scripthost::ClassOf<Player>());
    EXPECT_EQ(nullptr, ScriptingInvokeDefaultConstructor(player)); // Player has no ".ctor"
    // A class without a default constructor is a normal case, so nothing may be reported for it.
    EXPECT_TRUE(s_Reports.empty());
    EXPECT_EQ(nullptr, ScriptingInvokeDefaultConstructor(nullptr));
}

TEST_F(ScriptingUtilityTest, WrapperFieldsAndBoxedBooleans)
{
    ScriptingObjectPtr wrapper = NewScriptingObject(&scripthost::ClassOf<EngineComponent>());
    SetScriptingWrapperInstanceID(wrapper, -12);
    int target = 0;
    SetCachedNativePtr(wrapper, &target);
    EXPECT_EQ(-12, GetScriptingWrapperInstanceID(wrapper));
    EXPECT_EQ(&target, GetCachedNativePtr(wrapper));
    ScriptingObjectPtr notWrapper = NewScriptingObject(&scripthost::ClassOf<Player>());
    // A Player object has no instance ID to read and gives 0, and a null object gives a null
    // native pointer, so neither call needs a check beforehand.
    EXPECT_EQ(0, GetScriptingWrapperInstanceID(notWrapper));
    EXPECT_EQ(nullptr, GetCachedNativePtr(nullptr));
    const bool yes = true;
    const int32_t one = 1;
    EXPECT_TRUE(IsBoxedTrue(scripthost::Box(&scripthost::ClassOf<bool>(), &yes)));
    // The boxed Int32 holds 1 but is not a Boolean, so the class of the box counts and not just
    // its content.
    EXPECT_FALSE(IsBoxedTrue(scripthost::Box(&scripthost::ClassOf<int32_t>(), &one)));
    EXPECT_FALSE(IsBoxedTrue(nullptr));
    EXPECT_TRUE(
        ScriptingClassIsSubclassOf(&scripthost::ClassOf<EngineComponent>(), &scripthost::ClassOf<EngineObject>()));
    // The static flag does not matter here; the function looks at access alone.
    EXPECT_TRUE(IsPublicScriptingField(scripthost::kFieldPublic | scripthost::kFieldStatic));
    EXPECT_FALSE(IsPublicScriptingField(scripthost::kFieldPrivate));
    EXPECT_TRUE(IsGenericListClass(scripthost::GetCoreClass("System.Collections.Generic", "List`1")));
    EXPECT_EQ("_items", GetListItemsField(scripthost::GetCoreClass("System.Collections.Generic", "List`1"))->name);
}

TEST_F(ScriptingUtilityTest, CollectorHandlesKeepWrappersOfEngineObjects)
{
    ScriptingObjectPtr wrapper = NewScriptingObject(&scripthost::ClassOf<EngineComponent>());
    ScriptingGCHandle handle = ScriptingGCHandleNew(wrapper);
    // Collecting between making the handle and reading it shows that the handle still leads to the
    // same wrapper. Once freed, the same handle value yields null.
    scripthost::Heap::Collect();
    EXPECT_EQ(wrapper, GetScriptingObjectFromGCHandle(handle));
    ScriptingGCHandleFree(handle);
    EXPECT_EQ(nullptr, GetScriptingObjectFromGCHandle(handle));
}
} // namespace
} // namespace monotest

namespace monotest
{
namespace
{
TEST_F(ScriptingUtilityTest, FieldObjectsAreMadeOnDemandAndStoredWhenAsked)
{
    // The counts below are absolute, so the static counter has to start from zero.
    Constructed::s_Constructions = 0;
    ScriptingClassPtr holderClass = &scripthost::ClassOf<Holder>();
    // These asserts check the class records first. Without a constructor for the holder or for the
    // field's class, the later calls could fail for a reason that has nothing to do with the field
    // logic.
    ASSERT_TRUE(holderClass->registered);
    ASSERT_NE(nullptr, holderClass->construct);
    Holder* holder = static_cast<Holder*>(NewScriptingObject(holderClass));
    ScriptingFieldPtr field = holderClass->FindField("held");
    ASSERT_NE(nullptr, holder);
    ASSERT_NE(nullptr, field);
    ASSERT_EQ(scripthost::kTypeClass, field->type.code);
    ASSERT_NE(nullptr, field->type.klass->construct) << field->type.klass->name;
    ScriptingObjectPtr made = GetOrCreateScriptFieldObject(holder, field, 0);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1, Constructed::s_Constructions);
    EXPECT_EQ(nullptr, holder->held); // not stored without the create flag
    // The field is still null, so a second object is built and this time stored. The third call
    // finds it and returns it, which is why three calls give only two constructions.
    ScriptingObjectPtr stored = GetOrCreateScriptFieldObject(holder, field, 1);
    EXPECT_EQ(stored, holder->held);
    EXPECT_EQ(stored, GetOrCreateScriptFieldObject(holder, field, 1));
    EXPECT_EQ(2, Constructed::s_Constructions);
    EXPECT_EQ("Unsupported enum type 'System.Int16' used for field 'size' in class 'Holder'",
              std::string(FormatUnsupportedEnumTypeMessage(holderClass->FindField("size")).c_str()));
}
} // namespace
} // namespace monotest
