/*
 * Drives the script-side behaviour calls (messages, delayed invocations and coroutines) through
 * Probe components and compares the lines they leave in Log(). The log keeps growing until a test
 * clears it, and the comparisons take it whole, so each stage clears it or expects the earlier
 * lines again. Delayed calls and later coroutine steps advance only when a test calls Frame(),
 * while messages and a coroutine's first step run inside the call itself. Refused calls go through
 * RaisedMessage, which gives the exception's text and class.
 */
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/ScriptInterface/MonoBehaviourBindings.h"
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace apitest
{
namespace
{
using ZorvaEngine::GameObject;
using ZorvaEngine::Object;

class BehaviourAPITest : public ScriptAPITest
{
  protected:
    // A game object with a probe, optionally under a parent.
    Probe* MakeProbe(const char* name, Probe* parent = nullptr)
    {
        ::Transform* parentTransform = nullptr;
        // Goes from the script object through its cached native component to the game object's
        // transform. Without a parent the transform stays null.
        if (parent != nullptr)
            parentTransform = static_cast<::Component*>(static_cast<ScriptingObject*>(parent)->m_CachedPtr)
                                  ->GetGameObject()
                                  .GetTransformPtr();
        return AddBehaviour<Probe>(MakeObject(name, parentTransform));
    }
    // An enumerator for StartCoroutine that logs "name:1", "name:2" and so on, one line per step;
    // with 0 steps it ends on its first advance.
    StepEnumerator* Steps(const char* name, int steps)
    {
        auto* enumerator =
            static_cast<StepEnumerator*>(scripthost::Heap::NewObject(&scripthost::ClassOf<StepEnumerator>()));
        enumerator->name = name;
        enumerator->steps = steps;
        return enumerator;
    }
};

TEST_F(BehaviourAPITest, MessagesReachTheGameObjectItsChildrenOrItsParents)
{
    Probe* parent = MakeProbe("Parent");
    Probe* child = MakeProbe("Child", parent);
    Probe* grandchild = MakeProbe("Grandchild", child);
    // A script component's text names its script's full class name.
    EXPECT_EQ("Parent (Game.Probe)", Text(parent->ToString()));
    EXPECT_EQ("Parent", Text(parent->get_name()));

    parent->get_gameObject()->SendMessage(S("Ping"));
    EXPECT_EQ(std::vector<std::string>{"Parent:Ping"}, Log());
    Log().clear();
    // Parents come before their children here; the upward send below starts at the object itself
    // and ends at the root.
    parent->BroadcastMessage(S("Ping"));
    EXPECT_EQ((std::vector<std::string>{"Parent:Ping", "Child:Ping", "Grandchild:Ping"}), Log());
    Log().clear();
    grandchild->get_gameObject()->SendMessageUpwards(S("Ping"));
    EXPECT_EQ((std::vector<std::string>{"Grandchild:Ping", "Child:Ping", "Parent:Ping"}), Log());
    Log().clear();

    // With a value; a method that is missing is no error; a method with two parameters is not called by name.
    child->SendMessage(S("Receive"), S("hello"), ZorvaEngine::DontRequireReceiver);
    child->SendMessage(S("Missing"));
    EXPECT_EQ(std::vector<std::string>{"Child:Receive:hello"}, Log());
    Log().clear();

    // An inactive game object receives nothing.
    child->get_gameObject()->SetActive(false);
    child->get_gameObject()->SendMessage(S("Ping"));
    // Grandchild was not switched off itself, but it sits under the inactive Child and so gets
    // nothing either.
    parent->BroadcastMessage(S("Ping"));
    EXPECT_EQ(std::vector<std::string>{"Parent:Ping"}, Log());
}

TEST_F(BehaviourAPITest, AReceiverThatDestroysItsGameObjectEndsTheSending)
{
    GameObject* object = Wrapper<GameObject>(MakeObject("Owner"));
    object->AddComponent<Probe>();
    // Two receivers on one object: the first destroys the owner, so the single log line shows that
    // the second was never called.
    object->AddComponent<Probe>();
    object->SendMessage(S("DestroyOwner"));
    EXPECT_EQ(std::vector<std::string>{"Owner:DestroyOwner"}, Log());
    // The pointer itself is not null; the engine's equality treats a destroyed object as equal to
    // null.
    EXPECT_TRUE(Object::op_Equality(object, nullptr));
}

TEST_F(BehaviourAPITest, AMessageToACoroutineMethodStartsTheCoroutine)
{
    Probe* probe = MakeProbe("Walker");
    probe->SendMessage(S("Walk"));
    EXPECT_EQ(std::vector<std::string>{"Walk:1"}, Log());
    Frame();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Walk:1", "Walk:2", "Walk:end"}), Log());
}

TEST_F(BehaviourAPITest, InvokeRunsAtTheNextDelayedPassAndCancelInvokeRemovesByExactName)
{
    Probe* probe = MakeProbe("Invoker");
    // A delay of 0 still waits for the next frame, as the empty log shows.
    probe->Invoke(S("Tick"), 0.0f);
    EXPECT_TRUE(Log().empty());
    Frame();
    EXPECT_EQ(std::vector<std::string>{"Invoker:Tick"}, Log());
    // A second frame adds nothing: Invoke runs once.
    Frame();
    EXPECT_EQ(1u, Log().size());
    Log().clear();

    // Twice with one name: two calls; a name differing in case cancels nothing; the exact name both.
    probe->Invoke(S("Tick"), 0.0f);
    probe->Invoke(S("Tick"), 0.0f);
    probe->CancelInvoke(S("tick"));
    EXPECT_EQ(2, GetDelayedCallManager().GetPendingCount());
    probe->CancelInvoke(S("Tick"));
    EXPECT_EQ(0, GetDelayedCallManager().GetPendingCount());
    Frame();
    EXPECT_TRUE(Log().empty());

    // Later: after the delay in game time; missing methods and methods with parameters are skipped silently.
    probe->Invoke(S("Ping"), 0.3f);
    probe->Invoke(S("Missing"), 0.0f);
    probe->Invoke(S("TakesTwo"), 0.0f);
    // At 0.1 the 0.3 call is not yet due; the next frame brings the time to 0.35 and it runs. The
    // two zero-delay calls were due in this first frame and left neither a log line nor a report.
    Frame(0.1);
    EXPECT_TRUE(Log().empty());
    Frame(0.25);
    EXPECT_EQ(std::vector<std::string>{"Invoker:Ping"}, Log());
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(BehaviourAPITest, InvokeRepeatingRepeatsUntilCancelledAndRefusesTinyRates)
{
    Probe* probe = MakeProbe("Repeater");
    probe->InvokeRepeating(S("Tick"), 0.0f, 0.1f);
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    const size_t ticks = Log().size();
    // Not exactly 5: times summed in steps of 0.1 are rounded, so a repeat due right at a frame's
    // time may slip to the next one.
    EXPECT_GE(ticks, 4u);
    probe->CancelInvoke(S("Tick"));
    Frame(0.1);
    EXPECT_EQ(ticks, Log().size());

    // 0.00001 is itself refused, not just smaller rates. NaN needs its own case because every
    // ordering comparison with it is false, so a plain "too small" test would let it through.
    for (const float rate : {-1.0f, 0.00001f, 0.000001f, std::numeric_limits<float>::quiet_NaN()})
    {
        std::string exceptionClass;
        EXPECT_EQ(ZorvaEngine::kInvokeRepeatRateMessage,
                  RaisedMessage([&] { probe->InvokeRepeating(S("Tick"), 0.0f, rate); }, &exceptionClass));
        EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
    }
    // Covers both halves: the cancelled repeat is gone and the refused calls queued nothing.
    EXPECT_EQ(0, GetDelayedCallManager().GetPendingCount());
}

TEST_F(BehaviourAPITest, AnInvocationOfADestroyedBehaviourNeverRuns)
{
    Probe* probe = MakeProbe("Short-lived");
    probe->Invoke(S("Tick"), 0.0f);
    // Destroyed with a call still pending; the frames below must drop that call rather than run it
    // on a dead object.
    Object::DestroyImmediate(probe);
    Frame();
    Frame();
    EXPECT_TRUE(Log().empty());
    std::string exceptionClass;
    EXPECT_EQ("", RaisedMessage([&] { probe->Invoke(S("Tick"), 0.0f); }, &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
}

TEST_F(BehaviourAPITest, CoroutinesStartFromEnumeratorsOrByNameAndStop)
{
    Probe* probe = MakeProbe("Runner");
    // The first step runs inside StartCoroutine, so both coroutines have logged before any frame
    // passes.
    ZorvaEngine::Coroutine* fromEnumerator = probe->StartCoroutine(Steps("Counting", 3));
    ASSERT_NE(nullptr, fromEnumerator);
    ASSERT_NE(nullptr, fromEnumerator->m_Ptr);
    ZorvaEngine::Coroutine* byName = probe->StartCoroutine(S("Walk"));
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ((std::vector<std::string>{"Counting:1", "Walk:1"}), Log());
    Log().clear();

    // By name stops only the coroutines its method produced.
    probe->StopCoroutine(S("Walk"));
    Frame();
    EXPECT_EQ(std::vector<std::string>{"Counting:2"}, Log());
    probe->StopAllCoroutines();
    // Counting had a third step left; the unchanged log shows it was stopped and had not simply
    // finished.
    Frame();
    EXPECT_EQ(std::vector<std::string>{"Counting:2"}, Log());

    // A coroutine that ends in its first step gives null; the script objects release their records.
    EXPECT_EQ(nullptr, probe->StartCoroutine(Steps("Done", 0)));
    scripthost::Heap::Collect();
}

TEST_F(BehaviourAPITest, CoroutineStartRefusalsRaiseOrReport)
{
    Probe* probe = MakeProbe("Refuser");
    std::string exceptionClass;
    // The cast picks the enumerator overload, as a bare nullptr would fit the string one too. A
    // null argument gives the text "(null)", while a destroyed behaviour further down gives an
    // empty text with the same exception class.
    EXPECT_EQ("(null)", RaisedMessage([&] { probe->StartCoroutine(static_cast<scripthost::ManagedObject*>(nullptr)); },
                                      &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
    EXPECT_EQ("(null)", RaisedMessage([&] { probe->StartCoroutine(static_cast<scripthost::ManagedString*>(nullptr)); },
                                      &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);

    // A receiver that is no behaviour.
    GameObject* plain = Wrapper<GameObject>(MakeObject("Plain"));
    // Calls the binding directly, because its receiver can then be a game object, which is no
    // behaviour.
    EXPECT_EQ(ZorvaEngine::kCoroutineReceiverMessage,
              RaisedMessage([&] { ZorvaEngine::MonoBehaviour_CUSTOM_StartCoroutine_Auto(plain, Steps("X", 1)); },
                            &exceptionClass));
    EXPECT_EQ("System.ArgumentException", exceptionClass);

    // An inactive game object: reported, null.
    probe->get_gameObject()->SetActive(false);
    // Unlike the refusals above, this one raises nothing: the caller gets null and the reason goes
    // to the error log.
    EXPECT_EQ(nullptr, probe->StartCoroutine(S("Walk")));
    // Compared letter for letter, the doubled "the" included, so any change to the engine's
    // wording must be made here too.
    EXPECT_EQ(std::vector<std::string>{"Coroutine 'Walk' couldn't be started because the the game object 'Refuser' is "
                                       "inactive!"},
              ReportsOfType(kLogTypeError));

    // A destroyed behaviour raises the empty null-reference error.
    Object::DestroyImmediate(probe);
    EXPECT_EQ("", RaisedMessage([&] { probe->StartCoroutine(S("Walk")); }, &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
    EXPECT_EQ("", RaisedMessage([&] { probe->StopAllCoroutines(); }, &exceptionClass));
}
} // namespace
} // namespace apitest
