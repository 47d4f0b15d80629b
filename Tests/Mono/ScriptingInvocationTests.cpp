/*
 * Exercises calls from native code into script methods against a running host with an engine and a
 * game module. ScriptingInvocation gathers a method, a target and arguments; Check refuses calls
 * that do not fit, and the invoke functions run them and store any exception. Other tests call
 * static methods by name, use the direct entries of precompiled methods and count the attachments
 * of threads. Most results are read from fields of the Player object or from the captured reports,
 * which the fixture empties before each test.
 */
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Tests/Mono/MonoTestSupport.h"

#include <thread>

namespace monotest
{
namespace
{
class InvocationTest : public MonoTest
{
  protected:
    void SetUp() override
    {
        MonoTest::SetUp();
        // A fatal failure here only leaves SetUp, but GoogleTest then skips the test body, so no
        // test runs with a null player.
        ASSERT_TRUE(StartHost());
        WriteModuleFile("ZorvaEngine.dll", kEngineModule);
        WriteModuleFile("Assembly-CSharp.dll", kGameModule);
        // The module files must exist before the manager is created. The middle entry of the list
        // is left empty on purpose of the index, so the game module sits at index 2.
        manager = CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"});
        manager->AwakeAfterLoad(0);
        // Drops whatever startup reported, so that the counts in the tests cover only their own
        // calls.
        s_Reports.clear();
        playerClass = &scripthost::ClassOf<Player>();
        player = static_cast<Player*>(NewScriptingObject(playerClass));
    }
    MonoManager* manager = nullptr;
    ScriptingClassPtr playerClass = nullptr;
    Player* player = nullptr;
};

TEST_F(InvocationTest, InstanceCallWithArgumentsOfEveryKind)
{
    ScriptingInvocation invocation(playerClass, "Take");
    invocation.object = player;
    // The arguments go in the order in which Take declares them, since Add calls carry no names.
    invocation.AddInt(7);
    invocation.AddFloat(2.5f);
    // The last two bytes are one accented letter in UTF-8, so the text must survive the conversion
    // to a script string and back.
    invocation.AddString("hi \xC3\xA9");
    invocation.AddObject(player);
    invocation.AddBool(true);
    EXPECT_TRUE(invocation.Check());
    invocation.InvokeNoExceptionOut();
    EXPECT_EQ(7, player->lastInt);
    EXPECT_EQ(2.5f, player->lastFloat);
    EXPECT_EQ("hi \xC3\xA9", player->lastText);
    EXPECT_EQ(player, player->lastObject);
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(InvocationTest, ChecksRefuseMalformedCallsWithTheirTexts)
{
    ScriptingInvocation staticWithTarget(playerClass, "StaticCount");
    staticWithTarget.object = player;
    staticWithTarget.logContext = 42;
    // StaticCount returns a value when it runs, so null shows that the refused call was never
    // made.
    EXPECT_EQ(nullptr, staticWithTarget.CheckAndInvoke());
    EXPECT_EQ(1, ReportCount("Failed to call static function StaticCount because an object was provided"));

    ScriptingInvocation instanceWithout(playerClass, "Update");
    EXPECT_FALSE(instanceWithout.Check());
    EXPECT_EQ(1, ReportCount("Failed to call instance function Update because the no object was provided"));
    // Check only validates. The count of calls stays zero.
    EXPECT_EQ(0, player->calls);

    // Built without a method, so there is nothing that could be called.
    ScriptingInvocationNoArgs none;
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(1, ReportCount("Failed to call function because it was null"));

    ScriptingInvocation twoParameters(playerClass, "Jump");
    // Replaces the method found by name with the static overload, which has two parameters. One
    // argument is then too few, two fit, and a third is cut off again by AdjustArgumentCount.
    twoParameters.method = manager->GetMethodLookup().FindMethod(playerClass, "Jump", kMethodFilterStaticOnly);
    twoParameters.AddInt(1);
    EXPECT_FALSE(twoParameters.Check());
    twoParameters.AddInt(2);
    EXPECT_TRUE(twoParameters.Check());
    twoParameters.AddInt(3);
    twoParameters.AdjustArgumentCount();
    EXPECT_EQ(2, twoParameters.arguments.count);

    ScriptingInvocation wrongObject(playerClass, "Take");
    wrongObject.object = player;
    wrongObject.AddInt(1);
    wrongObject.AddFloat(1.0f);
    wrongObject.AddString("");
    // Differs in kind from the accepted Take call above only here: a Base object where that call
    // passed a Player.
    wrongObject.AddObject(NewScriptingObject(&scripthost::ClassOf<Base>()));
    wrongObject.AddBool(false);
    EXPECT_FALSE(wrongObject.Check());
}

TEST_F(InvocationTest, AnExceptionIsCaughtStoredAndLoggedOnce)
{
    ScriptingInvocation invocation(playerClass, "Throw");
    invocation.object = player;
    invocation.logContext = 1234;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(nullptr, invocation.Invoke(&exception));
    ASSERT_NE(nullptr, exception);
    // The exception is handed out through the parameter and also kept in the invocation.
    EXPECT_EQ(exception, invocation.exception);
    // Comparing with a list of one entry also proves that it was logged just once.
    EXPECT_EQ(std::vector<std::string>{"ArgumentException: player 3 refuses"}, ReportsOfType(kLogTypeException));

    s_Reports.clear();
    // Turns off only the report; the call still catches and stores the exception.
    invocation.logException = false;
    invocation.InvokeNoExceptionOut();
    EXPECT_NE(nullptr, invocation.exception);
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(InvocationTest, DirectCallEntriesServeInstanceMethodsWithoutParameters)
{
    // Records made while the host runs precompiled only carry the direct-call entry. (They are made here
    // rather than through the manager's lookup, whose records the core table still holds.)
    scripthost::SetPrecompiledOnly(true);
    // A factory of the test's own has no lookup that would release its records, so the loop at the
    // end must do it.
    ScriptingMethodFactory_Mono factory;
    ScriptingMethodPtr updateMethod = factory.CreateScriptMethod(playerClass->FindMethod("Update", 0));
    ScriptingMethodPtr readyMethod = factory.CreateScriptMethod(playerClass->FindMethod("IsReady", 0));
    ScriptingMethodPtr throwMethod = factory.CreateScriptMethod(playerClass->FindMethod("Throw", 0));
    ScriptingMethodPtr jumpMethod = factory.CreateScriptMethod(playerClass->FindMethod("Jump", 1));
    // The mode matters while the records are made. They keep their direct entry afterwards, so the
    // calls below run with the mode switched off.
    scripthost::SetPrecompiledOnly(false);
    ASSERT_NE(nullptr, updateMethod->directEntry);
    EXPECT_EQ(nullptr, jumpMethod->directEntry); // has parameters

    ScriptingInvocationNoArgs update(updateMethod);
    update.object = player;
    update.InvokeNoExceptionOut();
    EXPECT_EQ(1, player->calls);
    ScriptingInvocationNoArgs ready(readyMethod);
    ready.object = player;
    EXPECT_TRUE(ready.InvokeBoolean());
    ScriptingInvocationNoArgs thrower(throwMethod);
    thrower.object = player;
    // A call that throws has no result, and InvokeBoolean answers false. The stored exception
    // tells this apart from a method that returned false.
    EXPECT_FALSE(thrower.InvokeBoolean());
    EXPECT_NE(nullptr, thrower.exception);
    EXPECT_EQ(1u, ReportsOfType(kLogTypeException).size());
    for (ScriptingMethodPtr method : {updateMethod, readyMethod, throwMethod, jumpMethod})
        factory.ReleaseScriptMethod(method);
}

TEST_F(InvocationTest, StaticCallsByNameReportMissingClassesAndMethods)
{
    ScriptingObjectPtr result = CallStaticMethod(playerClass, "StaticCount", nullptr);
    ASSERT_NE(nullptr, result);
    // The integer comes back boxed in an object, so it is unboxed before it is read.
    EXPECT_EQ(5, *static_cast<int32_t*>(scripthost::Unbox(result)));
    EXPECT_EQ(nullptr, CallStaticMethod(playerClass, "Nope", nullptr));
    EXPECT_EQ(1, ReportCount("Couldn't call method Nope in class Player because it wasn't found."));
    // With only names given, a missing class and a missing method share one message, unlike the
    // call above that already had the class.
    EXPECT_EQ(nullptr, CallStaticMethodByClassName("Nothing", "Run", nullptr));
    EXPECT_EQ(1, ReportCount("Couldn't call method Run because the class Nothing or method couldn't be found."));
    result = CallStaticMethodByClassName("EditorTool", "Run", nullptr);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(7, *static_cast<int32_t*>(scripthost::Unbox(result)));
    ScriptingExceptionPtr exception = nullptr;
    // Asking for the exception does not silence the report, as the last check shows.
    EXPECT_EQ(nullptr, CallStaticMethod(playerClass, "StaticThrow", nullptr, &exception));
    EXPECT_NE(nullptr, exception);
    EXPECT_EQ(std::vector<std::string>{"NullReferenceException: static trouble"}, ReportsOfType(kLogTypeException));
}

TEST_F(InvocationTest, UnattachedThreadsAreRefusedAndAttachmentsCount)
{
    // The attachment belongs to the calling thread, so a fresh thread is needed to begin
    // unattached. It is joined at once, which keeps the captured fixture alive while it runs.
    std::thread(
        [this]
        {
            // Without an attachment the call is refused and yields null, although the same call on
            // the main thread returns 5.
            EXPECT_EQ(nullptr, CallStaticMethod(playerClass, "StaticCount", nullptr));
            EXPECT_NE(ThreadID(0), AttachScriptingThread(scripthost::GetRootDomain()));
            EXPECT_NE(ThreadID(0), AttachScriptingThread(scripthost::GetRootDomain()));
            EXPECT_TRUE(ReleaseScriptingThreadAttachment());
            EXPECT_TRUE(IsScriptingThreadAttached()); // attached twice, released once
            // Two attachments need two releases: the count goes 2, 1, 0, and a further release has
            // nothing to give back and returns false.
            EXPECT_TRUE(ReleaseScriptingThreadAttachment());
            EXPECT_FALSE(IsScriptingThreadAttached());
            EXPECT_FALSE(ReleaseScriptingThreadAttachment());
        })
        .join();
    // Reports of other threads reach the console (the log callback here takes main-thread reports only).
    EXPECT_TRUE(ConsoleHas("Thread is not attached to scripting runtime"));
}

TEST_F(InvocationTest, AFifthThreadGetsNoAttachment)
{
    std::mutex mutex;
    std::condition_variable changed;
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < kScriptingThreadAttachmentSlots; ++i)
        holders.emplace_back(
            [&]
            {
                // Attaches before counting itself, so a full count means that all slots are really
                // taken.
                AttachScriptingThread(scripthost::GetRootDomain());
                std::unique_lock<std::mutex> lock(mutex);
                ++attached;
                changed.notify_all();
                // The condition covers wake-ups without cause and a release that was set before
                // this thread began to wait.
                changed.wait(lock, [&] { return release; });
                lock.unlock();
                ReleaseScriptingThreadAttachment();
            });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The extra thread may start only when every holder is attached; otherwise it could take a
        // free slot and the test would fail by chance.
        changed.wait(lock, [&] { return attached == kScriptingThreadAttachmentSlots; });
    }
    std::thread(
        []
        {
            EXPECT_EQ(ThreadID(0), AttachScriptingThread(scripthost::GetRootDomain()));
            EXPECT_FALSE(IsScriptingThreadAttached());
        })
        .join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that no holder can miss the change between testing the condition
        // and going to sleep.
        release = true;
    }
    changed.notify_all();
    // The holders use the mutex, the condition variable and the flags by reference, so they must
    // end before those locals go away.
    for (std::thread& holder : holders)
        holder.join();
}
} // namespace
} // namespace monotest
