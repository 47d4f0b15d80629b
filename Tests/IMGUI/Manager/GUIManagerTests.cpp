/*
 * Hand-built native events are sent through the GUI manager, and the tests compare the log that
 * GuiPass behaviours and a test window leave, in the form "name:OnGUI type" or "window:type". An
 * event first causes a layout walk (type 8) and then a walk with its own type, so the order of
 * entries shows who ran, when, and who was left out. Besides the log, the tests read keyboard
 * focus, the mouse flag, the event queue and the bound GUI state. The manager, the queue and the
 * hook tables are reached through global accessors, so the fixture sets them up and clears them
 * around each test.
 */
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/BehaviourGUIHooks.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Mono/Behaviour/BehaviourTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace behtest
{
namespace
{
using ::testing::ElementsAre;

// What TestDialog hands to the manager. While it is null the manager walks the registered
// behaviours as usual, even with the hook installed.
Component* g_Dialog = nullptr;
Component* TestDialog()
{
    return g_Dialog;
}

class GUIManagerTest : public BehaviourTest
{
  protected:
    // The queue and g_Dialog live outside the fixture object, so they are emptied here as well as
    // filled by the tests; otherwise events of one test would be replayed in the next.
    void SetUp() override
    {
        BehaviourTest::SetUp();
        GUIManager::Create();
        InstallBehaviourGUIHooks();
        GetGUIEventQueue().Clear();
        g_Dialog = nullptr;
    }
    // The hooks hold addresses of functions in this file, so both tables are reset here. The
    // manager goes before the base fixture takes down what the behaviours live in.
    void TearDown() override
    {
        GetGUIEventQueue().Clear();
        GetGUIManagerHooks().authorizationDialog = nullptr;
        GUIManager::Destroy();
        GetBehaviourGUIHooks() = BehaviourGUIHooks();
        BehaviourTest::TearDown();
    }

    // Returns the script instance, whose fields steer what its OnGUI does; ScriptingObjectToObject
    // leads back to the MonoBehaviour. The depth is written after the behaviour is added, so a
    // walk has to read it at dispatch time.
    GuiPass* AddPass(const char* name, int depth = 1)
    {
        MonoBehaviour* behaviour = AddBehaviour(MakeObject(name), HostClassOf<GuiPass>());
        auto* pass = static_cast<GuiPass*>(behaviour->GetInstance());
        pass->depth = depth;
        return pass;
    }

    // Serves for keys and repaints too. The default point (10, 10) lies inside the window declared
    // further down.
    static NativeEvent Pointer(int type, float x = 10.0f, float y = 10.0f)
    {
        NativeEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.pressure = 1.0f;
        event.clickCount = 1;
        return event;
    }

    GUIManager& Manager() { return GetGUIManager(); }
};

TEST_F(GUIManagerTest, EachEventGoesAsLayoutThenItselfInDepthOrderAndTheRepaintBackToFront)
{
    AddPass("a", 1);
    AddPass("b", 0);
    AddPass("c", 1);
    EXPECT_EQ(Manager().GetRegisteredBehaviourCount(), 3);
    // Layout runs in the order of adding: a, b, c. The click then goes by rising depth, and equal
    // depths keep the order of adding: b (0), a (1), c (1).
    Manager().DispatchEvent(Pointer(kGUIEventMouseDown), true);
    EXPECT_THAT(Log(), ElementsAre("a:OnGUI 8", "b:OnGUI 8", "c:OnGUI 8", "b:OnGUI 0", "a:OnGUI 0", "c:OnGUI 0"));
    Log().clear();
    // The repaint is the exact reverse of the click order, c, a, b, so the behaviour that is asked
    // first about a click is painted last, on top.
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    EXPECT_THAT(Log(), ElementsAre("a:OnGUI 8", "b:OnGUI 8", "c:OnGUI 8", "c:OnGUI 7", "a:OnGUI 7", "b:OnGUI 7"));
}

TEST_F(GUIManagerTest, AUsedEventStopsTheWalkAndAnUnusedClickClearsKeyboardFocus)
{
    GuiPass* first = AddPass("first");
    AddPass("second");
    // The behaviour uses up events of this type and asks for focus on control 77. The second
    // behaviour therefore gets the layout but no entry "second:OnGUI 0".
    first->useType = kGUIEventMouseDown;
    first->focusID = 77;
    Manager().DispatchEvent(Pointer(kGUIEventMouseDown), true);
    EXPECT_THAT(Log(), ElementsAre("first:OnGUI 8", "second:OnGUI 8", "first:OnGUI 0"));
    EXPECT_TRUE(Manager().GetMouseUsedLastPass());
    EXPECT_EQ(Manager().GetViewState().keyboardControl, 77);

    // A click nobody uses takes the keyboard focus away.
    first->useType = -1;
    first->focusID = 0;
    Manager().DispatchEvent(Pointer(kGUIEventMouseDown), true);
    EXPECT_EQ(Manager().GetViewState().keyboardControl, 0);
    EXPECT_TRUE(Manager().GetMouseUsedLastPass()); // kept from the last pass
    // The unused click left the flag true; it takes this repaint, in which no mouse event is used,
    // to bring it to false.
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    EXPECT_FALSE(Manager().GetMouseUsedLastPass());
}

TEST_F(GUIManagerTest, TabFromTheLastFocusableControlOfTheOnlyBehaviourFocusesItsFirst)
{
    GuiPass* only = AddPass("only");
    only->controls = 3;
    // The control ids exist only after a pass has run, so one repaint fills the list before it is
    // read.
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    // A reference into the behaviour's own state, not a copy: the later comparisons read the list
    // as the latest pass left it.
    const ControlIDList& ids = ScriptingObjectToObject<MonoBehaviour>(only)->GetBehaviourGUIState().controls;
    ASSERT_EQ(ids.size(), 3u);
    only->focusID = ids[2].id;
    // This pass moves the focus to the third control. The request is then withdrawn, so that the
    // tab presses alone decide where the focus goes.
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    only->focusID = 0;

    NativeEvent tab = Pointer(kGUIEventKeyDown);
    // 9 is the tab character. From ids[2] it wraps round to ids[0], and with shift held it wraps
    // back from ids[0] to ids[2].
    tab.character = 9;
    Manager().DispatchEvent(tab, true);
    EXPECT_EQ(Manager().GetViewState().keyboardControl, ids[0].id);
    tab.modifiers = kGUIModifierShift;
    Manager().DispatchEvent(tab, true);
    EXPECT_EQ(Manager().GetViewState().keyboardControl, ids[2].id);
}

TEST_F(GUIManagerTest, TheInputStepSkipsMovesRecordsInputTimeAndTheRepaintCarriesTheLastEvent)
{
    AddPass("only");
    // The clock has to leave its start, or the recorded input time could not be told from 0.
    m_Clock.Advance(3.0);
    GetGUIEventQueue().Push(Pointer(kGUIEventMouseMove, 1.0f, 2.0f));
    GetGUIEventQueue().Push(Pointer(kGUIEventMouseDown, 5.0f, 6.0f));
    GetGUIEventQueue().Push(Pointer(kGUIEventMouseDrag, 7.0f, 8.0f));
    // The move yields no entries; the press (0) and the drag (3) each yield a layout and
    // themselves. Processing does not remove events, so the count is still 3 afterwards.
    Manager().ProcessInputEvents();
    EXPECT_THAT(Log(), ElementsAre("only:OnGUI 8", "only:OnGUI 0", "only:OnGUI 8", "only:OnGUI 3"));
    EXPECT_GT(Manager().GetLastInputTime(), 0.0f);
    EXPECT_EQ(GetGUIEventQueue().GetCount(), 3);
    EXPECT_EQ(Manager().GetLastInputEvent().type, kGUIEventMouseDrag);

    // The repaint event is built from the last input event, the drag at (7, 8), with its type
    // replaced.
    Manager().Repaint();
    const NativeEvent& master = GUIState::GetMasterEvent();
    EXPECT_EQ(master.type, kGUIEventRepaint);
    EXPECT_EQ(master.mousePosition.x, 7.0f);
    EXPECT_EQ(master.mousePosition.y, 8.0f);
}

TEST_F(GUIManagerTest, AnExceptionInOneOnGUIIsLoggedAndTheOthersStillRun)
{
    GuiPass* failing = AddPass("failing");
    AddPass("other");
    failing->fail = true;
    // The behaviour raises in both walks, hence two exception reports. Its failure in the layout
    // does not bar it from the repaint, where it comes last because the order is reversed.
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    EXPECT_THAT(Log(), ElementsAre("failing:OnGUI 8", "other:OnGUI 8", "other:OnGUI 7", "failing:OnGUI 7"));
    EXPECT_EQ(ReportsOfType(kLogTypeException).size(), 2u);
    // The clip stack and the bound state were let go.
    EXPECT_EQ(GetGUIState().behaviourState, nullptr);
    EXPECT_EQ(GetGUIState().onGUIDepth, 0);
}

TEST_F(GUIManagerTest, WhileADialogIsPendingOnlyItRunsAndWithoutAnyBehaviourNothingChanges)
{
    GuiPass* registered = AddPass("registered");
    // Made without AddPass because the hook returns a Component, which the MonoBehaviour is and
    // the script instance is not.
    MonoBehaviour* dialog = AddBehaviour(MakeObject("dialog"), HostClassOf<GuiPass>());
    Log().clear();
    g_Dialog = dialog;
    GetGUIManagerHooks().authorizationDialog = &TestDialog;
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    EXPECT_THAT(Log(), ElementsAre("dialog:OnGUI 8", "dialog:OnGUI 7"));
    g_Dialog = nullptr;

    // Destroyed behaviours leave the list; a pass without any keeps focus and changes only the mouse flag.
    registered->focusID = 5;
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    EXPECT_EQ(Manager().GetViewState().keyboardControl, 5);
    DestroyObjectImmediate(ScriptingObjectToObject<MonoBehaviour>(registered)->GetGameObjectPtr());
    DestroyObjectImmediate(dialog->GetGameObjectPtr());
    EXPECT_EQ(Manager().GetRegisteredBehaviourCount(), 0);
    Log().clear();
    // Unlike the unused click in the earlier test, a click with no behaviour to receive it leaves
    // the focus at 5.
    Manager().DispatchEvent(Pointer(kGUIEventMouseDown), true);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Manager().GetViewState().keyboardControl, 5);
    EXPECT_FALSE(Manager().GetMouseUsedLastPass());
}
// The behaviour of depth 1 declares a window over (0, 0, 100, 100); the one of depth 0 sees clicks before it and
// draws after it.
void (*g_ProductionEndOnGUI)() = nullptr;
// Reads the type from the bound state, so the entry shows which event the window itself was given.
void RecordWindowEvent(int, void*)
{
    Log().push_back("window:" + std::to_string(GetGUIState().currentEvent->type));
}
// Takes the place of the endOnGUI hook and so runs at the end of each OnGUI call, layout included.
// The production end must follow in every case, also when no window is declared.
void DeclareWindowThenEnd()
{
    GUIState& state = GetGUIState();
    if (state.behaviourState != nullptr && state.depth == 1)
    {
        GUIWindowDeclaration window;
        window.id = 5;
        window.rect = Rectf(0.0f, 0.0f, 100.0f, 100.0f);
        window.nativeFunction = &RecordWindowEvent;
        GUI::DoWindow(state, window, NativeGUIContent(), false);
    }
    g_ProductionEndOnGUI();
}

TEST_F(GUIManagerTest, ADepthZeroBehaviourGetsClicksBeforeTheWindowsAndDrawsInFrontOfThem)
{
    InstallGUIWindowHooks();
    BehaviourGUIHooks& hooks = GetBehaviourGUIHooks();
    // Saved before the hook is replaced; in the other order DeclareWindowThenEnd would end up
    // calling itself without end.
    g_ProductionEndOnGUI = hooks.endOnGUI;
    hooks.endOnGUI = &DeclareWindowThenEnd;
    AddPass("back", 1);
    GuiPass* front = AddPass("front", 0);
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    Log().clear();

    // After the layouts, the window's own included, the click goes to the front behaviour, then
    // the window, then the back one. The repaint below runs these three in reverse.
    Manager().DispatchEvent(Pointer(kGUIEventMouseDown), true);
    EXPECT_THAT(Log(),
                ElementsAre("back:OnGUI 8", "front:OnGUI 8", "window:8", "front:OnGUI 0", "window:0", "back:OnGUI 0"));
    Log().clear();
    Manager().DispatchEvent(Pointer(kGUIEventRepaint), false);
    EXPECT_THAT(Log(),
                ElementsAre("back:OnGUI 8", "front:OnGUI 8", "window:8", "back:OnGUI 7", "window:7", "front:OnGUI 7"));
    // A click the depth-0 behaviour takes never reaches the window.
    front->useType = kGUIEventMouseDown;
    Log().clear();
    Manager().DispatchEvent(Pointer(kGUIEventMouseDown), true);
    EXPECT_THAT(Log(), ElementsAre("back:OnGUI 8", "front:OnGUI 8", "window:8", "front:OnGUI 0"));
    hooks.endOnGUI = g_ProductionEndOnGUI;
}

} // namespace
} // namespace behtest
