// The toolkit's callback records and event hooks in the started player: records bound by name to registered
// methods only, plain functions, run-once records, list operations, the text form, and hooks forwarding
// notifications to handler fields with the object that carries them.

#include "Game/UI/Toolkit/Input/InputLiterals.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UIEventHooks.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/UI/Toolkit/Support/InputTestScripts.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UICallback;
using Toolkit::UICallbackFunction;

// Tests callback records by running them and counting the effects: PlainCall raises a static
// counter, while methods bound by name raise counters on the probe component. Comparing the two
// shows which way a record was called. Host objects that a test goes on using are held by handles
// until TearDown. The hook tests at the end work alike, with handlers that write a text line per
// notification. No test runs a frame, so calls and messages must take effect before they return.
api::ManagedString* CallbackTestText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

// Turns a null host string into a visible marker, so a comparison fails with readable text instead
// of converting null.
std::string Utf8Or(api::ManagedString* text, const char* none = "<none>")
{
    return text != nullptr ? scripthost::StringToUtf8(text) : none;
}

int s_PlainCalls = 0;
void PlainCall(scripthost::ManagedObject*)
{
    ++s_PlainCalls;
}
// A callback gets no list argument, so AppendWhileRunning finds its list here; a test must set
// this before it runs the list.
UICallback::List* s_GrowingList = nullptr;
// Grows the list while RunAll is walking it. The appended record calls PlainCall and not this
// function, so the growth stops after one record.
void AppendWhileRunning(scripthost::ManagedObject*)
{
    ++s_PlainCalls;
    UICallback::AddFunction(s_GrowingList, UICallbackFunction::Create(&PlainCall, nullptr, "PlainCall"));
}

class ToolkitCallbackTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        s_PlainCalls = 0;
        m_List = UICallback::NewList();
        Keep(m_List);
        api::GameObject* object = api::GameObject::Create(CallbackTestText("Probe"));
        m_Probe = object->AddComponent<CallbackProbe>();
    }
    // Handles are released before the base fixture shuts down, while the heap that issued them is
    // still in use.
    void TearDown() override
    {
        for (scripthost::GCHandle h : m_Handles)
            scripthost::Heap::FreeHandle(h);
        ToolkitTestFixture::TearDown();
    }
    // Holds an object through a handle, because a plain C++ pointer does not by itself keep a host
    // object alive through a collection.
    void Keep(scripthost::ManagedObject* object) { m_Handles.push_back(scripthost::Heap::NewHandle(object)); }
    // Pairs the probe and a method name with the code of PlainCall on purpose. A record that ran
    // the given function would raise s_PlainCalls; one that looks the method up by name raises the
    // probe's own counter.
    UICallbackFunction* ProbeFunction(const char* name)
    {
        auto* f = UICallbackFunction::Create(&PlainCall, m_Probe, name);
        Keep(f);
        return f;
    }

    UICallback::List* m_List = nullptr;
    CallbackProbe* m_Probe = nullptr;
    std::vector<scripthost::GCHandle> m_Handles;
};

TEST_F(ToolkitCallbackTest, AddingTwiceAddsOneRecordAndRunOnceRecordsLeaveAfterTheirTurn)
{
    UICallbackFunction* plain = UICallbackFunction::Create(&PlainCall, nullptr, "PlainCall");
    Keep(plain);
    UICallback::AddFunction(m_List, plain);
    UICallback::AddFunction(m_List, plain);
    EXPECT_EQ(Toolkit::HostLists::Count(m_List), 1);
    UICallback* plainRecord = UICallback::At(m_List, 0);
    EXPECT_TRUE(plainRecord->isPlainFunction);
    EXPECT_EQ(plainRecord->GetTarget(), nullptr);

    // Bound by name to the probe: target and name stored, not plain.
    UICallback::AddFunction(m_List, ProbeFunction("Ping"), true);
    ASSERT_EQ(Toolkit::HostLists::Count(m_List), 2);
    UICallback* named = UICallback::At(m_List, 1);
    EXPECT_FALSE(named->isPlainFunction);
    EXPECT_EQ(named->GetTarget(), m_Probe);
    EXPECT_EQ(Utf8Or(named->GetFunctionName()), "Ping");

    // An empty run-once record: removed without a call.
    UICallback* empty = UICallback::Create();
    // This record sits right behind the run-once Ping record, so RunAll has to drop two neighbours
    // in one pass; skipping an index after a removal would leave this one in the list.
    empty->runOnce = true;
    Toolkit::HostLists::Append(m_List, empty);

    // The first pass calls plain and Ping and shrinks the list from three records to one. The
    // second calls plain alone, giving 2 plain calls and still 1 ping.
    UICallback::RunAll(m_List);
    EXPECT_EQ(s_PlainCalls, 1);
    EXPECT_EQ(m_Probe->pings, 1) << "the record resolves the registered method, not the function it was made from";
    ASSERT_EQ(Toolkit::HostLists::Count(m_List), 1);
    EXPECT_EQ(UICallback::At(m_List, 0), plainRecord);
    UICallback::RunAll(m_List);
    EXPECT_EQ(s_PlainCalls, 2);
    EXPECT_EQ(m_Probe->pings, 1);

    EXPECT_TRUE(UICallback::RemoveFunction(m_List, plain));
    EXPECT_FALSE(UICallback::RemoveFunction(m_List, plain));
    EXPECT_EQ(Toolkit::HostLists::Count(m_List), 0);
}

// The table pairs names with whether they may bind; "ping" beside "Ping" shows that case matters.
TEST_F(ToolkitCallbackTest, ResolveBindsOnlyRegisteredMethodsWithoutArgumentsOrResult)
{
    struct Case
    {
        const char* name;
        bool binds;
    };
    const Case cases[] = {
        {"Ping", true},   {"Pong", true},    {"ping", false},    {"Echo", false},
        {"Count", false}, {"Shared", false}, {"Destroy", false}, {"NoSuchMethod", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each name, so the error count below belongs to this case alone.
        ClearReports();
        UICallback* record = UICallback::Create(m_Probe, CallbackTestText(c.name));
        Keep(record);
        EXPECT_EQ(record->Resolve() != nullptr, c.binds);
        EXPECT_EQ(record->Invoke(), c.binds);
        if (!c.binds)
        {
            // Two errors, one from Resolve and one from Invoke: a failed lookup is not remembered,
            // so it is tried and reported again.
            EXPECT_EQ(CountReports(kLogTypeError, std::string("CallbackProbe.") + c.name), 2) << ReportText();
        }
    }
    // One each, although Resolve and Invoke were both called: resolving finds the method without
    // running it.
    EXPECT_EQ(m_Probe->pings, 1);
    EXPECT_EQ(m_Probe->pongs, 1);

    // Renaming rebinds.
    UICallback* record = UICallback::Create(m_Probe, CallbackTestText("Ping"));
    Keep(record);
    UICallbackFunction* first = record->Resolve();
    // A second Resolve returns the same function object, so the binding is kept until the name
    // changes.
    EXPECT_EQ(record->Resolve(), first);
    record->SetFunctionName(CallbackTestText("Pong"));
    ASSERT_NE(record->Resolve(), nullptr);
    EXPECT_EQ(Utf8Or(UICallback::FunctionNameOf(record->Resolve())), "Pong");
    record->Invoke();
    // Two is one call from the table loop and one from the renamed record.
    EXPECT_EQ(m_Probe->pongs, 2);
}

// The list holds a throwing method, an unknown name, a null entry, a good method and a function
// that appends. The good ones come after the bad ones, so their counts prove that the pass went
// on.
TEST_F(ToolkitCallbackTest, RunAllLogsAFailingOrUnresolvableRecordAndGoesOn)
{
    Toolkit::HostLists::Append(m_List, UICallback::Create(m_Probe, CallbackTestText("Fail")));
    Toolkit::HostLists::Append(m_List, UICallback::Create(m_Probe, CallbackTestText("Missing")));
    Toolkit::HostLists::Append(m_List, nullptr);
    Toolkit::HostLists::Append(m_List, UICallback::Create(m_Probe, CallbackTestText("Ping")));
    s_GrowingList = m_List;
    Toolkit::HostLists::Append(m_List,
                               UICallback::Create(UICallbackFunction::Create(&AppendWhileRunning, nullptr, "Grow")));
    EXPECT_NO_THROW(UICallback::RunAll(m_List));
    EXPECT_EQ(m_Probe->pings, 1);
    // One call is the growing function itself, the other the PlainCall record it appended.
    EXPECT_EQ(s_PlainCalls, 2) << "a record appended by a called function runs in the same pass";
    EXPECT_EQ(CountReports(kLogTypeError, "probe failure"), 1) << ReportText();
    EXPECT_EQ(CountReports(kLogTypeError, "CallbackProbe.Missing"), 1) << ReportText();
    // The list's handle is freed in TearDown, so the static must not go on pointing to it.
    s_GrowingList = nullptr;
}

TEST_F(ToolkitCallbackTest, MissingListsEqualityTextFormAndReplacement)
{
    ClearReports();
    UICallback::AddFunction(nullptr, ProbeFunction("Ping"));
    UICallback::AddCopy(nullptr, UICallback::Create());
    // One warning comes from each of the two adding calls. The calls that follow must accept a
    // null list without failing.
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::CallbackListMissingWarningText), 2);
    UICallback::RunAll(nullptr);
    UICallback::ReplaceAll(nullptr, nullptr);
    EXPECT_FALSE(UICallback::AnyUsable(nullptr));
    EXPECT_FALSE(UICallback::RemoveFunction(nullptr, nullptr));

    UICallback* empty = UICallback::Create();
    UICallback* bound = UICallback::Create(m_Probe, CallbackTestText("Ping"));
    Keep(empty);
    Keep(bound);
    EXPECT_TRUE(empty->Equals(nullptr));
    EXPECT_FALSE(bound->Equals(nullptr));
    EXPECT_TRUE(bound->Equals(UICallback::Create(m_Probe, CallbackTestText("Ping"))));
    EXPECT_FALSE(bound->Equals(UICallback::Create(m_Probe, CallbackTestText("Pong"))));
    // Equality looks at target and name, so the function matches although its code is PlainCall
    // and not the Ping method.
    EXPECT_TRUE(bound->Equals(ProbeFunction("Ping")));
    // These two records are unequal yet share a hash, which is allowed: only equal objects must
    // have equal hashes.
    EXPECT_EQ(bound->GetHashCode(), empty->GetHashCode());

    // Text form: the class name without its namespace.
    EXPECT_EQ(m_Probe->GetClass()->GetFullName(), "Tests.Probes.CallbackProbe");
    EXPECT_EQ(Utf8Or(bound->ToString()), "CallbackProbe.Ping");
    EXPECT_EQ(Utf8Or(UICallback::Create(m_Probe, nullptr)->ToString()),
              std::string("CallbackProbe") + Toolkit::NoFunctionNameSuffixText);
    EXPECT_EQ(Utf8Or(UICallback::Create(UICallbackFunction::Create(&PlainCall, nullptr, "P"))->ToString()),
              Toolkit::PlainFunctionText);
    // An empty record gives null and not an empty string, hence the direct comparison without
    // Utf8Or.
    EXPECT_EQ(empty->ToString(), nullptr);

    // A copy of a plain record is empty; ReplaceAll with none leaves one empty record.
    UICallback::AddCopy(m_List, UICallback::Create(UICallbackFunction::Create(&PlainCall, nullptr, "P")));
    // The copy still adds an entry, so a count above zero does not mean there is something to
    // call; AnyUsable answers that.
    ASSERT_EQ(Toolkit::HostLists::Count(m_List), 1);
    EXPECT_FALSE(UICallback::At(m_List, 0)->IsUsable());
    UICallback::AddFunction(m_List, ProbeFunction("Ping"));
    EXPECT_TRUE(UICallback::AnyUsable(m_List));
    // The list holds two records here, the empty copy and Ping, and both give way to the single
    // empty one.
    UICallback::ReplaceAll(m_List, nullptr);
    ASSERT_EQ(Toolkit::HostLists::Count(m_List), 1);
    EXPECT_FALSE(UICallback::At(m_List, 0)->IsUsable());
    EXPECT_FALSE(UICallback::AnyUsable(m_List));

    // Activity follows the target's enabled flag; a plain function is always active.
    EXPECT_TRUE(bound->IsActive());
    m_Probe->set_enabled(false);
    EXPECT_FALSE(bound->IsActive());
    EXPECT_TRUE(bound->Invoke()) << "invocation does not consult the enabled flag";
}

// ---- Event hooks ----------------------------------------------------------------------------------------

std::vector<std::string> s_HookCalls;
void OnHookActivated(scripthost::ManagedObject*, api::GameObject* sender)
{
    s_HookCalls.push_back("activated " + scripthost::StringToUtf8(sender->get_name()));
}
void OnHookPressed(scripthost::ManagedObject*, api::GameObject* sender, bool pressed)
{
    s_HookCalls.push_back("pressed " + scripthost::StringToUtf8(sender->get_name()) + (pressed ? " true" : " false"));
}
// The cast to int keeps the text exact: 12.0 is written as "12" rather than with decimals.
void OnHookDrag(scripthost::ManagedObject*, api::GameObject* sender, api::Vector2 delta)
{
    s_HookCalls.push_back("drag " + scripthost::StringToUtf8(sender->get_name()) + " " +
                          std::to_string(static_cast<int>(delta.x)));
}

TEST_F(ToolkitCallbackTest, HooksAreAddedOnceAndHandOnTheObjectCarryingThem)
{
    s_HookCalls.clear();
    api::GameObject* button = api::GameObject::Create(CallbackTestText("Button"));
    api::GameObject* sender = api::GameObject::Create(CallbackTestText("Sender"));
    Toolkit::UIEventHooks* hooks = Toolkit::UIEventHooks::GetOrAdd(button);
    ASSERT_NE(hooks, nullptr);
    EXPECT_EQ(Toolkit::UIEventHooks::GetOrAdd(button), hooks);
    // A null object yields null instead of an error, so callers have to check the result.
    EXPECT_EQ(Toolkit::UIEventHooks::GetOrAdd(nullptr), nullptr);

    // Empty handlers: nothing happens, nothing is reported.
    ClearReports();
    button->SendMessage(CallbackTestText(Toolkit::Notice::Activated), nullptr, api::DontRequireReceiver);
    EXPECT_TRUE(s_HookCalls.empty());
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();

    // The handlers are set after the first message, so the same hook component is tested both
    // empty and filled.
    hooks->activatedHandler = Toolkit::UIHookHandler::Create(&OnHookActivated);
    hooks->pressChangedHandler = Toolkit::UIHookBoolHandler::Create(&OnHookPressed);
    hooks->dragDeltaHandler = Toolkit::UIHookVector2Handler::Create(&OnHookDrag);
    (void)sender;
    bool pressed = true;
    api::Vector2 delta(12.0f, 0.0f);
    button->SendMessage(CallbackTestText(Toolkit::Notice::Activated), nullptr, api::DontRequireReceiver);
    button->SendMessage(CallbackTestText(Toolkit::Notice::PressChanged),
                        scripthost::Box(&scripthost::ClassOf<bool>(), &pressed), api::DontRequireReceiver);
    button->SendMessage(CallbackTestText(Toolkit::Notice::DragDelta),
                        scripthost::Box(&scripthost::ClassOf<api::Vector2>(), &delta), api::DontRequireReceiver);
    // The order matches the three sends, as each handler runs inside its SendMessage. The name in
    // each line is that of the object carrying the hooks, which is what handlers receive as
    // sender.
    const std::vector<std::string> expected = {"activated Button", "pressed Button true", "drag Button 12"};
    EXPECT_EQ(s_HookCalls, expected);
}
} // namespace
