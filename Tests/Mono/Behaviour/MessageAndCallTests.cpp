// Engine messages delivered to script components, calls by name with argument conversion, and coroutines
// started and stopped by name.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <thread>

#include "BehaviourTestSupport.h"

using ::testing::ElementsAre;

namespace behtest
{
namespace
{
// The box takes its class from T, so a test chooses the source type of a conversion through the
// template argument: Boxed<double>(0.1) and Boxed<float>(0.25f) reach the callee as different
// classes.
template <class T> scripthost::ManagedObject* Boxed(T value)
{
    return scripthost::Box(&scripthost::ClassOf<T>(), &value);
}

class MessageTest : public BehaviourTest
{
  protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        owner = MakeObject("hub");
        messenger = AddBehaviour(owner, HostClassOf<Messenger>());
        Log().clear();
    }
    // Goes through the game object and not straight to the behaviour, so the rule about disabled
    // components is part of what is tested.
    void Send(const MessageIdentifier& message, MessageData data) { owner->SendMessage(message, data); }

    GameObject* owner = nullptr;
    MonoBehaviour* messenger = nullptr;
};

TEST_F(MessageTest, MessagesCarryTheirArgumentsAndDisabledComponentsGetOnlyThoseAllowed)
{
    float force = 12.5f;
    uint32_t bits = 0;
    // A float travels as its raw bits in the integer slot: 12.5f is 0x41480000. A numeric cast
    // would store 12 instead, which read back as float bits is a number close to zero.
    std::memcpy(&bits, &force, sizeof(bits));
    Send(kLevelWasLoaded, MessageData(kMessageParameterInt, 3));
    Send(kPlayerPause, MessageData(kMessageParameterBool, 1));
    Send(kJointBreak, MessageData(kMessageParameterFloat, static_cast<intptr_t>(bits)));
    Send(kWillRenderObject, MessageData());
    EXPECT_THAT(Log(), ElementsAre("hub:OnLevelWasLoaded:3", "hub:OnApplicationPause:1", "hub:OnJointBreak:12.50",
                                   "hub:OnWillRenderObject"));
    Log().clear();

    // Disabling does not cut the behaviour off from everything: the level message still arrives,
    // the render message no longer does.
    messenger->SetEnabled(false);
    Send(kLevelWasLoaded, MessageData(kMessageParameterInt, 4));
    Send(kWillRenderObject, MessageData());
    EXPECT_THAT(Log(), ElementsAre("hub:OnLevelWasLoaded:4"));
}

TEST_F(MessageTest, AScriptObjectOfTheWrongClassIsRefusedWithAnError)
{
    GameObject* other = MakeObject("other");
    MonoBehaviour* recorder = AddBehaviour(other, HostClassOf<Recorder>());
    Log().clear();
    // The object comes from a Recorder on another game object, while the handler on the hub
    // declares a Messenger parameter. The refusal happens before the call, so the handler logs
    // nothing.
    MessageData data(kMessageParameterScriptObject, 0);
    data.scriptObject = recorder->GetCachedScriptingObject();
    Send(kControllerColliderHit, data);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(1, ReportCount("OnControllerColliderHit couldn't be called because the expected parameter Messenger "
                             "doesn't match Recorder."));
    // The same message with an object of the declared class goes through, which ties the refusal
    // to the class of the argument alone.
    data.scriptObject = messenger->GetCachedScriptingObject();
    Send(kControllerColliderHit, data);
    EXPECT_THAT(Log(), ElementsAre("hub:OnControllerColliderHit"));
}

TEST_F(MessageTest, TheWillHandleQueryAndTheMessageMaskFollowTheClassMethods)
{
    MessageData none;
    // The data is empty although this message carries an int in the tests above; the answer is
    // still true.
    EXPECT_TRUE(CanHandleScriptMessage(messenger, kLevelWasLoaded.messageID, none));
    EXPECT_FALSE(CanHandleScriptMessage(messenger, kPlayerFocus.messageID, none));
    EXPECT_EQ(0x10u, messenger->GetSupportedMessages());
    // The game object gives the same mask as the behaviour it holds.
    EXPECT_EQ(0x10u, owner->GetSupportedMessages());
}

using CallTest = MessageTest;

// CallTest is an alias of MessageTest, so these tests share its SetUp and the "hub" object, whose
// name starts each expected line.
TEST_F(CallTest, OneArgumentIsConvertedToThePrimitiveParameter)
{
    struct Case
    {
        const char* method;
        scripthost::ManagedObject* argument;
        const char* expected;
    };
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The double 0.1 is rounded
    // to the nearest float, which shows as 0.100000001. The range cases matter because a plain C++
    // cast of a value that does not fit in an int is undefined. The last case passes an argument
    // to a method that takes none: it is ignored and the call still happens.
    const Case cases[] = {
        {"TakeFloat", Boxed<int32_t>(3), "hub:TakeFloat:3"},
        {"TakeFloat", Boxed<double>(0.1), "hub:TakeFloat:0.100000001"},
        {"TakeFloat", Boxed<float>(0.25f), "hub:TakeFloat:0.25"},
        {"TakeInt", Boxed<float>(2.9f), "hub:TakeInt:2"},
        {"TakeInt", Boxed<double>(-2.9), "hub:TakeInt:-2"},
        // Beyond the int32 range the conversion saturates; NaN gives 0.
        {"TakeInt", Boxed<double>(1e12), "hub:TakeInt:2147483647"},
        {"TakeInt", Boxed<double>(-1e12), "hub:TakeInt:-2147483648"},
        {"TakeInt", Boxed<double>(std::numeric_limits<double>::quiet_NaN()), "hub:TakeInt:0"},
        {"TakeInt", Boxed<float>(3e9f), "hub:TakeInt:2147483647"},
        {"TakeInt", Boxed<float>(-std::numeric_limits<float>::infinity()), "hub:TakeInt:-2147483648"},
        {"TakeDouble", Boxed<float>(1.5f), "hub:TakeDouble:1.5"},
        {"TakeDouble", Boxed<int32_t>(7), "hub:TakeDouble:7"},
        {"TakeText", CreateScriptingString("hello"), "hub:TakeText:hello"},
        {"NoArguments", Boxed<int32_t>(1), "hub:NoArguments"},
    };
    for (const Case& c : cases)
    {
        // Each case must see only the line of its own call.
        Log().clear();
        ScriptingMethodPtr method = messenger->FindMethodInCache(c.method);
        ASSERT_NE(nullptr, method) << c.method;
        ScriptingExceptionPtr exception = nullptr;
        messenger->CallMethodWithArgument(method, c.argument, &exception);
        EXPECT_EQ(nullptr, exception) << c.method;
        EXPECT_THAT(Log(), ElementsAre(c.expected)) << c.method;
    }
}

TEST_F(CallTest, AnArgumentOfAnotherClassGoesThroughTheReflectiveCall)
{
    GameObject* other = MakeObject("other");
    MonoBehaviour* second = AddBehaviour(other, HostClassOf<Messenger>());
    Log().clear();
    // TakeRecorder(Recorder) does not take a Messenger; the overload TakeRecorder(object) does.
    ScriptingMethodPtr method = messenger->FindMethodInCache("TakeRecorder");
    ASSERT_NE(nullptr, method);
    // Makes sure the cache returned the overload with the class parameter. With the object
    // overload the argument would fit directly, and the fallback would go untested.
    ASSERT_EQ(scripthost::kTypeClass, method->method->parameters[0].code);
    ScriptingExceptionPtr exception = nullptr;
    // The Messenger does not fit the Recorder parameter of the method passed in, so the overload
    // is chosen again from the actual argument and the one taking object runs.
    messenger->CallMethodWithArgument(method, second->GetCachedScriptingObject(), &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_THAT(Log(), ElementsAre("hub:TakeRecorderObject"));

    // No overload takes an int: the reflective call raises, and the exception comes back.
    Log().clear();
    // The variable is still null from the call above, so a value found in it afterwards belongs to
    // this call.
    messenger->CallMethodWithArgument(messenger->FindMethodInCache("TakeText"), Boxed<int32_t>(1), &exception);
    EXPECT_NE(nullptr, exception);
    EXPECT_TRUE(Log().empty());
}

TEST_F(CallTest, ParameterCountMismatchesAreReported)
{
    // A null argument counts as no argument at all, not as a null value for the parameter, hence
    // "no parameters" in the first and third reports.
    messenger->CallMethodWithArgument(messenger->FindMethodInCache("TakeInt"), nullptr, nullptr);
    messenger->CallMethodWithArgument(messenger->FindMethodInCache("TwoArguments"), Boxed<int32_t>(1), nullptr);
    messenger->CallMethodWithArgument(messenger->FindMethodInCache("TwoArguments"), nullptr, nullptr);
    EXPECT_THAT(ReportsOfType(kLogTypeError),
                ElementsAre("Failed to call function TakeInt of class Messenger\nCalling function TakeInt with no "
                            "parameters but the function requires 1.",
                            "Failed to call function TwoArguments of class Messenger\nCalling function TwoArguments "
                            "with 1 parameter but the function requires 2.",
                            "Failed to call function TwoArguments of class Messenger\nCalling function TwoArguments "
                            "with no parameters but the function requires 2."));
    // A mismatch is found before the method runs, so none of the three calls leaves a line.
    EXPECT_TRUE(Log().empty());
}

TEST_F(CallTest, AThreadNotAttachedToTheScriptHostIsRefused)
{
    // Reports of other threads reach only a callback registered as threaded.
    static std::vector<std::string> threadReports;
    // The vector is static because a lambda used as a plain callback cannot capture. It outlives
    // the test, so it is emptied first in case the test runs more than once in a process.
    threadReports.clear();
    SetLogCallback([](const char* message, const char*, LogType) { threadReports.emplace_back(message); }, true);
    ScriptingMethodPtr method = messenger->FindMethodInCache("NoArguments");
    ScriptingObjectPtr result = nullptr;
    // The method is looked up on the test's own thread, so only the call itself runs on the
    // foreign one. The join must come before the checks, since the other thread writes both result
    // and threadReports.
    std::thread([&] { result = messenger->CallMethodWithArgument(method, nullptr, nullptr); }).join();
    // Takes the callback out again, so that reports of later tests do not end up in this vector.
    SetLogCallback(nullptr, false);
    EXPECT_EQ(nullptr, result);
    EXPECT_TRUE(Log().empty());
    EXPECT_THAT(threadReports, ElementsAre("Thread is not attached to scripting runtime"));
}

TEST_F(CallTest, CallsByNameWithoutArgumentsAndWithCoroutineStart)
{
    EXPECT_TRUE(messenger->CallMethodByNameWithoutArguments("NoArguments"));
    // The method exists but needs a parameter, which gives the same false as a missing name. The
    // log below confirms that it did not run.
    EXPECT_FALSE(messenger->CallMethodByNameWithoutArguments("TakeInt"));
    EXPECT_FALSE(messenger->CallMethodByNameWithoutArguments("Missing"));
    // This method logs and then raises. The exception is not passed on to the caller: the result
    // is null and the exception shows up as one report of its own type.
    EXPECT_EQ(nullptr, messenger->CallMethodOrCoroutine(messenger->FindMethodInCache("Fails"), nullptr));
    EXPECT_THAT(Log(), ElementsAre("hub:NoArguments", "hub:Fails"));
    EXPECT_EQ(1u, ReportsOfType(kLogTypeException).size());
    EXPECT_EQ(nullptr, messenger->FindMethodInCache("Missing"));
}

class CoroutineTest : public BehaviourTest
{
  protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        owner = MakeObject("runner");
        runner = AddBehaviour(owner, HostClassOf<Runner>());
        Log().clear();
    }
    int CountCoroutines()
    {
        int count = 0;
        // The list is circular with a head node that holds no coroutine, and only its first
        // element can be asked for. The node before the first is the head, so the walk starts
        // after it and ends on reaching it again: for head, A, B it counts A and B and gives 2. An
        // empty list has no first node to start from and needs the early return.
        Coroutine* front = runner->GetCoroutineList().Front();
        if (front == nullptr)
            return 0;
        const CoroutineListNode* head = front->links.previous;
        for (const CoroutineListNode* node = head->next; node != head; node = node->next)
            ++count;
        return count;
    }

    GameObject* owner = nullptr;
    MonoBehaviour* runner = nullptr;
};

TEST_F(CoroutineTest, ACoroutineStartedByNameStepsOncePerFrameUntilItEnds)
{
    EXPECT_NE(nullptr, runner->StartCoroutineByName("Walk", nullptr));
    // The first step runs inside the start call, before any frame.
    EXPECT_THAT(Log(), ElementsAre("Walk:1"));
    EXPECT_EQ(1, CountCoroutines());
    Frame();
    Frame();
    Frame();
    Frame();
    // Three frames bring steps 2, 3 and the end. The fourth frame adds nothing, so a finished
    // coroutine is not stepped again.
    EXPECT_THAT(Log(), ElementsAre("Walk:1", "Walk:2", "Walk:3", "Walk:end"));
    EXPECT_EQ(0, CountCoroutines());
}

TEST_F(CoroutineTest, StoppingByNameStopsOnlyCoroutinesOfThatMethod)
{
    ScriptingObjectPtr enumerator = nullptr;
    {
        auto* counting =
            static_cast<CountingEnumerator*>(NewScriptingObject(&scripthost::ClassOf<CountingEnumerator>()));
        // This enumerator is built by hand and not returned by a named method, so stopping by name
        // has nothing to match it with. Five steps keep it running for the whole test.
        counting->name = "Loose";
        counting->steps = 5;
        enumerator = counting;
    }
    runner->StartCoroutineByName("Walk", nullptr);
    ScriptingObjectPtr handle = runner->StartCoroutineAuto(enumerator);
    ASSERT_NE(nullptr, handle);
    EXPECT_NE(nullptr, static_cast<ScriptCoroutineObject*>(handle)->m_Ptr);
    EXPECT_EQ(2, CountCoroutines());

    runner->StopCoroutineByName("Walk");
    // Walk leaves the list at once, without waiting for a frame.
    EXPECT_EQ(1, CountCoroutines());
    Log().clear();
    Frame();
    // "Loose:1" was logged at the start and cleared above, so the next step is 2.
    EXPECT_THAT(Log(), ElementsAre("Loose:2"));

    runner->StopAllCoroutines();
    EXPECT_EQ(0, CountCoroutines());
    // One more frame shows that the stopped enumerator really is no longer stepped: there is no
    // "Loose:3".
    Frame();
    EXPECT_THAT(Log(), ElementsAre("Loose:2"));
    // What the Coroutine object's finalizer does: the stopped record goes with it.
    ReleaseScriptCoroutine(static_cast<ScriptCoroutineObject*>(handle)->m_Ptr);
}

TEST_F(CoroutineTest, MethodsThatEndAtOnceOrAreNoCoroutineGiveNull)
{
    // Null does not mean that nothing ran. Finish ends during its first step, so no running
    // coroutine is left to return; Plain is simply called and gives no enumerator. Both leave
    // their line in the log.
    EXPECT_EQ(nullptr, runner->StartCoroutineByName("Finish", nullptr));
    EXPECT_EQ(nullptr, runner->StartCoroutineByName("Plain", nullptr));
    EXPECT_THAT(Log(), ElementsAre("Finish:end", "runner:Plain"));
    EXPECT_EQ(0, CountCoroutines());
}

TEST_F(CoroutineTest, RefusalsAreReported)
{
    EXPECT_EQ(nullptr, runner->StartCoroutineByName("Missing", nullptr));
    // The behaviour's own script object stands in for the result and is no enumerator. Without a
    // method the report has no name to give; with Plain passed in the next call, it names it.
    EXPECT_EQ(nullptr, runner->StartCoroutineFromEnumerator(runner->GetInstance(), nullptr));
    EXPECT_EQ(nullptr, runner->StartCoroutineFromEnumerator(runner->GetInstance(), runner->FindMethodInCache("Plain")));
    owner->SetActive(false);
    EXPECT_EQ(nullptr, runner->StartCoroutineByName("Walk", nullptr));
    EXPECT_EQ(nullptr, runner->StartCoroutineAuto(NewScriptingObject(&scripthost::ClassOf<CountingEnumerator>())));
    // Reports are filtered by type, so each list keeps the order of its own type only. The unknown
    // name and the inactive object are errors, while a result that is no enumerator is reported as
    // a plain log entry.
    EXPECT_THAT(ReportsOfType(kLogTypeError),
                ElementsAre("Coroutine 'Missing' couldn't be started!",
                            "Coroutine 'Walk' couldn't be started because the the game object 'runner' is inactive!",
                            "Coroutine couldn't be started because the the game object 'runner' is inactive!"));
    EXPECT_THAT(ReportsOfType(kLogTypeLog),
                ElementsAre("Coroutine couldn't be started!", "Coroutine 'Plain' couldn't be started!"));
    // Not even the first step of Walk ran, so the check for an inactive object comes before the
    // method is called.
    EXPECT_TRUE(Log().empty());
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectStopsItsCoroutines)
{
    runner->StartCoroutineByName("Walk", nullptr);
    owner->SetActive(false);
    // Deactivation empties the list right away. Activating the object again does not bring the
    // coroutine back, so the two frames below add nothing to "Walk:1".
    EXPECT_EQ(0, CountCoroutines());
    owner->SetActive(true);
    Frame();
    Frame();
    EXPECT_THAT(Log(), ElementsAre("Walk:1"));
}

TEST_F(CoroutineTest, DestroyingTheComponentWithARunningCoroutineEndsIt)
{
    runner->StartCoroutineByName("Walk", nullptr);
    // From here on runner points to a destroyed component. CountCoroutines reads through it and
    // must not be called, so the log alone has to show that no further step ran.
    DestroyObjectImmediate(runner);
    Frame();
    Frame();
    EXPECT_THAT(Log(), ElementsAre("Walk:1"));
}
} // namespace
} // namespace behtest
