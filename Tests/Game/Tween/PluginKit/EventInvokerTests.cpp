// The kit's safe raise over handlers on live and destroyed behaviours, static handlers, the argument forms
// and their checks, a handler's exception reaching the caller, and the application-state relay's event.

#include "Game/Tween/PluginKit/ApplicationStateRelay.h"
#include "Tests/Game/Tween/PluginKit/PluginKitTestSupport.h"
#include "Tests/Support/RaisedScriptException.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pluginkit
{
namespace
{
using ZorvaEngine::GameObject;
using ZorvaEngine::Object;

// SetUp starts a fresh player for every test and empties the probe log and the reports, so the
// logs expected below are complete lists, with nothing left over from an earlier test.
class EventInvokerTest : public PluginKitPlayerTest
{
  protected:
    // Each target gets a game object of its own, so destroying one leaves the others alive. The
    // label becomes the prefix of the lines its handlers write to ProbeLog().
    ProbeHandlerTarget* Target(const char* label)
    {
        GameObject* object = GameObject::Create(Text(label));
        auto* target = object->AddComponent<ProbeHandlerTarget>();
        target->label = Text(label);
        return target;
    }
    // Combine returns the joined chain, so the result is carried from step to step. An empty list
    // gives null, which is an event without subscribers.
    static PluginEventHandler* Chain(std::initializer_list<PluginEventHandler*> handlers)
    {
        PluginEventHandler* chain = nullptr;
        for (PluginEventHandler* handler : handlers)
            chain = PluginEventHandler::Combine(chain, handler);
        return chain;
    }
};

TEST_F(EventInvokerTest, EachHandlerRunsInOrderAndADestroyedTargetIsSkippedWithOneError)
{
    ProbeHandlerTarget* first = Target("first");
    ProbeHandlerTarget* second = Target("second");
    ProbeHandlerTarget* third = Target("third");
    PluginEventHandler* event =
        Chain({PluginEventHandler::Create(first, "HeardText"), PluginEventHandler::Create(second, "HeardText"),
               PluginEventHandler::Create(third, "HeardText")});
    ASSERT_EQ(3, event->GetInvocationCount());
    // The handlers are made while all three targets live, and the middle one is destroyed before
    // the raise. The chain still holds three handlers, so the raise itself has to step over the
    // dead one and go on to the third.
    Object::DestroyImmediate(second->get_gameObject());

    EventInvoker::Invoke(event, Text("hello"));
    EXPECT_EQ((std::vector<std::string>{"first.HeardText hello", "third.HeardText hello"}), ProbeLog());
    // The error names the class and method, not the label, and comes once for the one skipped
    // handler.
    EXPECT_EQ((std::vector<std::string>{"EventInvoker: the handler ProbeHandlerTarget.HeardText was not called, its "
                                        "target object is missing or destroyed"}),
              ReportsOf(kLogTypeError));
}

TEST_F(EventInvokerTest, TheThreeFormsPassTheirArgumentsAndAStaticHandlerNeedsNoTarget)
{
    ProbeHandlerTarget* target = Target("target");
    // The static handler stands first in the chain. Its log line carries the class name because it
    // has no object to take a label from.
    EventInvoker::Invoke(Chain({PluginEventHandler::CreateStatic<ProbeHandlerTarget>("HeardStatically"),
                                PluginEventHandler::Create(target, "Heard")}));
    EventInvoker::Invoke(PluginEventHandler::Create(target, "HeardFlag"), true);
    EventInvoker::Invoke(PluginEventHandler::Create(target, "HeardPair"), Text("score"), int32_t(42));
    // A null event (no subscriber) does nothing.
    EventInvoker::Invoke(nullptr);
    EventInvoker::Invoke(nullptr, Text("nobody"));
    EventInvoker::Invoke(nullptr, Text("nobody"), int32_t(1));
    // Exactly four lines: two from the chain, one from the flag form and one from the pair form.
    // The three null raises add nothing.
    EXPECT_EQ((std::vector<std::string>{"ProbeHandlerTarget.HeardStatically", "target.Heard", "target.HeardFlag true",
                                        "target.HeardPair score 42"}),
              ProbeLog());
    EXPECT_TRUE(ReportsOf(kLogTypeError).empty());
}

TEST_F(EventInvokerTest, AHandlersExceptionReachesTheCallerAndTheLaterHandlersDoNotRun)
{
    ProbeHandlerTarget* target = Target("target");
    // Raise comes first, so a raise that carried on after the exception would show up as an extra
    // "target.Heard".
    PluginEventHandler* event =
        Chain({PluginEventHandler::Create(target, "Raise"), PluginEventHandler::Create(target, "Heard")});
    std::string exceptionClass;
    EXPECT_EQ("probe handler failed", RaisedMessage([event] { EventInvoker::Invoke(event); }, &exceptionClass));
    EXPECT_EQ("System.ArgumentException", exceptionClass);
    // The probe logs before it raises, which proves that the handler ran and that the exception
    // came from inside it.
    EXPECT_EQ((std::vector<std::string>{"target.Raise"}), ProbeLog());
}

TEST_F(EventInvokerTest, ArgumentsThatDoNotFitTheHandlerRaiseBeforeItRuns)
{
    ProbeHandlerTarget* target = Target("target");
    // All the cases share this handler of one string parameter, so it is only the arguments that
    // make them fail.
    PluginEventHandler* text = PluginEventHandler::Create(target, "HeardText");
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        const char* message;
    };
    const Case cases[] = {
        {"too few", [text] { EventInvoker::Invoke(text); }, "Parameter count mismatch."},
        {"too many", [text] { EventInvoker::Invoke(text, Text("a"), Text("b")); }, "Parameter count mismatch."},
        {"value for a string", [text] { EventInvoker::Invoke(text, int32_t(5)); },
         "Object of type 'System.Int32' cannot be converted to type 'System.String'."},
        {"object of another class", [text, target] { EventInvoker::Invoke(text, static_cast<Object*>(target)); },
         "Object of type 'ProbeHandlerTarget' cannot be converted to type 'System.String'."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, RaisedMessage(c.raise)) << c.name;
    // HeardText logs whatever it is given, so an empty log shows that the argument checks came
    // before the method was entered.
    EXPECT_TRUE(ProbeLog().empty());
    // A null reference fits any reference parameter.
    EventInvoker::Invoke(text, static_cast<scripthost::ManagedString*>(nullptr));
    // The word "null" is what the probe writes for a null pointer; no such text was passed.
    EXPECT_EQ((std::vector<std::string>{"target.HeardText null"}), ProbeLog());
}

TEST_F(EventInvokerTest, HandlersAreMadeOnlyForRegisteredMethodsAndRemovedByTargetAndMethod)
{
    ProbeHandlerTarget* target = Target("target");
    // Three ways to be refused: an unknown name, an instance method without a target, and an
    // instance method asked for as a static one. Each gives null, and together they leave three
    // errors.
    EXPECT_EQ(nullptr, PluginEventHandler::Create(target, "NoSuchMethod"));
    EXPECT_EQ(nullptr, PluginEventHandler::Create(nullptr, "Heard"));
    EXPECT_EQ(nullptr, PluginEventHandler::CreateStatic<ProbeHandlerTarget>("Heard"));
    EXPECT_EQ(3u, ReportsOf(kLogTypeError).size());

    PluginEventHandler* event =
        Chain({PluginEventHandler::Create(target, "Heard"), PluginEventHandler::Create(target, "HeardFlag")});
    // Same target, other method: only the handler of that method goes.
    PluginEventHandler* left = PluginEventHandler::Remove(event, PluginEventHandler::Create(target, "Heard"));
    ASSERT_NE(nullptr, left);
    ASSERT_EQ(1, left->GetInvocationCount());
    EXPECT_EQ("ProbeHandlerTarget.HeardFlag",
              static_cast<PluginEventHandler*>(left->GetInvocation(0))->GetMethodText());
    // Taking out the last handler gives null and not an empty chain, so the event is back to
    // having no subscriber.
    EXPECT_EQ(nullptr, PluginEventHandler::Remove(left, PluginEventHandler::Create(target, "HeardFlag")));
}

TEST_F(EventInvokerTest, TheRelayPassesThePauseStateToItsHandlers)
{
    auto* relay = GameObject::Create(Text("Relay"))->AddComponent<ApplicationStateRelay>();
    ProbeHandlerTarget* first = Target("first");
    ProbeHandlerTarget* second = Target("second");
    relay->OnApplicationPause(true); // no subscriber: nothing
    PluginEventHandler* firstHandler = PluginEventHandler::Create(first, "HeardFlag");
    relay->add_StateChanged(firstHandler);
    relay->add_StateChanged(PluginEventHandler::Create(second, "HeardFlag"));
    relay->OnApplicationPause(true);
    // Again a newly made handler, not firstHandler, takes the subscription out.
    relay->remove_StateChanged(PluginEventHandler::Create(first, "HeardFlag"));
    relay->OnApplicationPause(false);
    // The first true reaches both handlers and the false only the one left. The pause sent before
    // anyone subscribed left no line.
    EXPECT_EQ((std::vector<std::string>{"first.HeardFlag true", "second.HeardFlag true", "second.HeardFlag false"}),
              ProbeLog());

    // The engine's pause and resume reach it as its pause message.
    ProbeLog().clear();
    // From here the state goes through the engine instead of a direct call on the relay, so this
    // also covers the delivery of the message.
    SetEnginePause(kEnginePaused);
    SetEnginePause(kEngineRunning);
    EXPECT_EQ((std::vector<std::string>{"second.HeardFlag true", "second.HeardFlag false"}), ProbeLog());
}

TEST_F(EventInvokerTest, TheRelaysSubscriptionsFromTwoThreadsAreAllKept)
{
    auto* relay = GameObject::Create(Text("Relay"))->AddComponent<ApplicationStateRelay>();
    ProbeHandlerTarget* target = Target("target");
    constexpr int kPerThread = 50;
    // Both threads add the same target and method over and over. Equal handlers are not merged, so
    // every call has to make the list one longer.
    auto subscribe = [relay, target]
    {
        for (int i = 0; i < kPerThread; ++i)
            relay->add_StateChanged(PluginEventHandler::Create(target, "HeardFlag"));
    };
    std::thread a(subscribe);
    std::thread b(subscribe);
    // Both threads must be done before the list is read, or the count could be taken halfway.
    a.join();
    b.join();
    ASSERT_NE(nullptr, relay->GetStateChangedHandlers());
    // 2 * 50 gives 100. An add that overwrote the other thread's would leave fewer.
    EXPECT_EQ(2 * kPerThread, relay->GetStateChangedHandlers()->GetInvocationCount());
}
} // namespace
} // namespace pluginkit
