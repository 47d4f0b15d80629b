// The label, button and toggle over events made by hand, and the windows: modal input, dragging under a scaled
// GUI matrix and hover while the pointer is over a window.

#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/ScriptInterface/GUIStyleBindings.h"
#include "Tests/IMGUI/Style/GUIStyleTestSupport.h"
#include "Tests/Serialize/ReportCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace guistyletest
{
namespace
{
class GUIControlTest : public GUIStyleScene
{
  protected:
    void SetUp() override
    {
        // The base scene creates the GUI state, so the pointer below can be taken only after this
        // call. It is valid until the scene's TearDown destroys the state.
        GUIStyleScene::SetUp();
        InstallGUIWindowHooks();
        state = &GetGUIState();
    }

    // One OnGUI call of the behaviour on an event of that type at the pointer.
    void Run(int type, float x, float y, const std::function<void()>& body, uint16_t character = 0)
    {
        NativeEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.character = character;
        state->SetEvent(event);
        // The clip stack encloses the behaviour's call and is begun on the event just set, because
        // a body may push clips that move this event's pointer. The two ends below run in the
        // reverse order.
        state->clipStack.Begin(*state->currentEvent);
        state->BeginOnGUI(behaviour);
        body();
        state->EndOnGUI();
        state->clipStack.End(*state->currentEvent);
    }
    // Tells after a Run whether a control consumed the event: the type then reads kGUIEventUsed,
    // otherwise it is still the type that was passed in.
    int Type() const { return state->currentEvent->type; }
    int Hot() const { return state->permanent->hotControl; }

    GUIState* state = nullptr;
    // Lives across the Runs of a test, so the control IDs assigned in a layout can be looked up
    // and used for later events.
    BehaviourGUIState behaviour;
    GUIStyle style;
    const Rectf button{0.0f, 0.0f, 50.0f, 20.0f};
};

TEST_F(GUIControlTest, AButtonClicksOnAPressAndReleaseInsideAndNotOnAReleaseOutside)
{
    const NativeGUIContent content = Content(u"ok");
    // Starts as true so that the first EXPECT_FALSE can hold only if DoButton's result was really
    // stored.
    bool clicked = true;
    const auto body = [&] { clicked = GUI::DoButton(*state, button, content, style); };
    // The layout registers the button with the behaviour, which is where the test gets the ID it
    // later compares with the hot control.
    Run(kGUIEventLayout, 10.0f, 10.0f, body);
    ASSERT_EQ(behaviour.controls.size(), 1u);
    EXPECT_EQ(behaviour.controls[0].hint, GUI::kButtonHint);
    const int id = behaviour.controls[0].id;

    Run(kGUIEventMouseDown, 10.0f, 10.0f, body);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(Hot(), id);
    EXPECT_EQ(Type(), kGUIEventUsed);
    // x = 80 lies outside the button's width of 50. The drag is still consumed because the button
    // became hot on the press.
    Run(kGUIEventMouseDrag, 80.0f, 10.0f, body);
    EXPECT_EQ(Type(), kGUIEventUsed);
    Run(kGUIEventMouseUp, 80.0f, 10.0f, body);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(Hot(), 0);
    EXPECT_EQ(state->changed, 0);

    // Not hot: a release inside is not the button's.
    Run(kGUIEventMouseUp, 10.0f, 10.0f, body);
    // The event keeps its type, so another control could still react to this release.
    EXPECT_FALSE(clicked);
    EXPECT_EQ(Type(), kGUIEventMouseUp);

    Run(kGUIEventMouseDown, 10.0f, 10.0f, body);
    // The release need not hit the pressed point; (12, 12) is inside the 50 x 20 rectangle, and
    // that completes the click.
    Run(kGUIEventMouseUp, 12.0f, 12.0f, body);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Hot(), 0);
    EXPECT_EQ(state->changed, 1);
}

TEST_F(GUIControlTest, SpaceClicksTheButtonThatHoldsKeyboardFocus)
{
    const NativeGUIContent content = Content(u"ok");
    bool clicked = false;
    const auto body = [&] { clicked = GUI::DoButton(*state, button, content, style); };
    // The pointer stays at (100, 100), outside the button, so keyboard focus is the one thing that
    // differs between the two key presses below.
    Run(kGUIEventLayout, 100.0f, 100.0f, body);
    Run(kGUIEventKeyDown, 100.0f, 100.0f, body, ' ');
    EXPECT_FALSE(clicked);
    state->keyboardControl = behaviour.controls[0].id;
    Run(kGUIEventKeyDown, 100.0f, 100.0f, body, ' ');
    EXPECT_TRUE(clicked);
    EXPECT_EQ(state->changed, 1);
    EXPECT_EQ(Type(), kGUIEventUsed);
}

TEST_F(GUIControlTest, AToggleFlipsExactlyOnTheReleaseThatCompletesAClick)
{
    const NativeGUIContent content = Content(u"on");
    bool value = false;
    // The returned value is fed back into the next call, so a flip on the wrong event would show
    // in every later check.
    const auto body = [&] { value = GUI::DoToggle(*state, button, 42, value, content, style); };
    Run(kGUIEventMouseDown, 5.0f, 5.0f, body);
    EXPECT_FALSE(value);
    Run(kGUIEventMouseDrag, 6.0f, 5.0f, body);
    EXPECT_FALSE(value);
    Run(kGUIEventMouseUp, 6.0f, 5.0f, body);
    EXPECT_TRUE(value);
    Run(kGUIEventRepaint, 6.0f, 5.0f, body);
    // A release without a press before it: the toggle is not hot any more, so the value must not
    // flip back.
    Run(kGUIEventMouseUp, 6.0f, 5.0f, body);
    EXPECT_TRUE(value);
}

TEST_F(GUIControlTest, ALabelsTooltipBecomesTheMouseTooltipOnlyUnderThePointerInsideTheClip)
{
    const NativeGUIContent content = Content(u"label", u"tip");
    bool clipped = false;
    std::vector<bool> seen;
    const auto body = [&]
    {
        if (clipped)
            state->clipStack.Push(*state->currentEvent, Rectf(0.0f, 30.0f, 100.0f, 100.0f), Vector2f(), Vector2f(),
                                  false);
        // Covers y from -30 to 30. With the clip pushed at y = 30 it appears at 0 to 60 on the
        // screen, but just the part from 30 down is visible.
        GUI::DoLabel(*state, Rectf(0.0f, -30.0f, 50.0f, 60.0f), content, style);
        const bool has = state->mouseTooltip != nullptr && state->mouseTooltip->length == 3;
        seen.push_back(has);
        if (clipped)
            state->clipStack.Pop(*state->currentEvent);
    };
    Run(kGUIEventRepaint, 10.0f, 10.0f, body);
    Run(kGUIEventRepaint, 80.0f, 10.0f, body);
    // Inside the label's rectangle (moved by the clip) but above the clip's visible part.
    clipped = true;
    // The pointer's y of 10 becomes -20 inside the clip, which is within the label yet above the
    // clip's top edge, so no tooltip may be set.
    Run(kGUIEventRepaint, 10.0f, 10.0f, body);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST_F(GUIControlTest, ANullContentIsReportedAndEmpty)
{
    ReportCapture reports;
    // The capture has to exist before this call, since the report is made while the null is
    // converted. The call still returns a usable content with its fields emptied.
    NativeGUIContent& shared = ZorvaEngine::GetSharedGUIContent(nullptr);
    EXPECT_EQ(reports.CountOf("GUIContent is null. Use GUIContent.none."), 1u);
    EXPECT_EQ(shared.text.length, 0);
    EXPECT_EQ(shared.tooltip.length, 0);
    EXPECT_EQ(shared.image, 0);
}

// --- Windows ---

std::vector<int> g_WindowEvents;
// RecordWindow is passed as a plain function pointer and cannot capture the fixture, so it takes
// its switch and leaves its results in globals.
bool g_Drag = false;
void RecordWindow(int, void*)
{
    GUIState& state = GetGUIState();
    g_WindowEvents.push_back(state.currentEvent->type);
    if (g_Drag)
        GUI::DragWindow(state, Rectf(0.0f, 0.0f, 100.0f, 20.0f));
}

class GUIWindowTest : public GUIControlTest
{
  protected:
    void SetUp() override
    {
        GUIControlTest::SetUp();
        // Globals outlive a test, so both are reset here before each one.
        g_WindowEvents.clear();
        g_Drag = false;
    }

    // A pass as the GUI manager runs it for one event: the windows first, then the behaviour's declarations.
    void Pass(int type, float x, float y, const std::function<void()>& declare)
    {
        // Windows are declared in a layout first, because the event that follows is handed to the
        // windows known from it.
        Run(kGUIEventLayout, x, y,
            [&]
            {
                // Whether a modal window exists is asked again at each step, since declare() may
                // add one in between.
                GUI::BeginWindows(*state, false, !GUI::HasModalWindow(*state));
                declare();
            });
        // Run has already ended the clip stack, so it is begun again around EndWindows.
        state->clipStack.Begin(*state->currentEvent);
        GUI::EndWindows(*state, !GUI::HasModalWindow(*state));
        state->clipStack.End(*state->currentEvent);
        // The layout calls the window functions too. Clearing here leaves just the events of the
        // pass's own type for the checks.
        g_WindowEvents.clear();
        NativeEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        state->SetEvent(event);
        // Delivers the event to the windows. declare() is not run again, so afterwards Type()
        // shows what the windows left for the controls behind them.
        GUI::BeginWindows(*state, true, !GUI::HasModalWindow(*state));
    }

    Rectf Declare(int id, const Rectf& rect, bool modal)
    {
        GUIWindowDeclaration declaration;
        declaration.id = id;
        declaration.rect = rect;
        declaration.nativeFunction = &RecordWindow;
        return GUI::DoWindow(*state, declaration, NativeGUIContent(), modal);
    }
};

TEST_F(GUIWindowTest, AModalWindowTakesEveryPressAndKeyAndNothingElseSeesThem)
{
    const auto declare = [&]
    {
        Declare(1, Rectf(0.0f, 0.0f, 50.0f, 50.0f), false);
        Declare(2, Rectf(100.0f, 100.0f, 50.0f, 50.0f), true);
    };
    // (10, 10) lies inside window 1 and outside window 2, so without the modal rule window 1 would
    // get this press.
    Pass(kGUIEventMouseDown, 10.0f, 10.0f, declare);
    // Both windows record into the same list. One entry proves that a single window function ran,
    // and the focused ID below tells that it was window 2's.
    EXPECT_EQ(g_WindowEvents, std::vector<int>{kGUIEventMouseDown});
    EXPECT_EQ(state->windows->focusedWindowID, 2);
    EXPECT_EQ(Type(), kGUIEventIgnore);

    Pass(kGUIEventKeyDown, 10.0f, 10.0f, declare);
    EXPECT_EQ(g_WindowEvents, std::vector<int>{kGUIEventKeyDown});

    // A second modal window is refused and keeps its rectangle.
    ReportCapture reports;
    Run(kGUIEventLayout, 0.0f, 0.0f, [&] { EXPECT_EQ(Declare(3, Rectf(1, 2, 3, 4), true), Rectf(1, 2, 3, 4)); });
    EXPECT_EQ(reports.CountOf("You cannot show two modal windows at once"), 1u);
}

TEST_F(GUIWindowTest, DraggingUnderAScaledMatrixKeepsTheGrabPointUnderThePointer)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    g_Drag = true;
    const auto declare = [&]
    {
        // Set before the declaration so that the window is laid out under the matrix, and repeated
        // in each layout because every Run begins the clip stack anew.
        state->clipStack.SetMatrix(*state->currentEvent, scale);
        Declare(7, Rectf(10.0f, 10.0f, 100.0f, 50.0f), false);
    };
    // The window's (15, 15) lies at (30, 30) on the screen.
    Pass(kGUIEventMouseDown, 30.0f, 30.0f, declare);
    // The press is at (5, 5) from the window's corner, inside the strip 20 high that RecordWindow
    // passes to DragWindow.
    EXPECT_EQ(g_WindowEvents, std::vector<int>{kGUIEventMouseDown});
    EXPECT_NE(Hot(), 0);
    Pass(kGUIEventMouseDrag, 50.0f, 40.0f, declare);
    // The pointer (50, 40) is (25, 20) before scaling; less the grab offset of (5, 5) that puts
    // the corner at (20, 15).
    const Rectf moved = GUI::GetWindowRect(*state, 7);
    EXPECT_FLOAT_EQ(moved.x, 20.0f);
    EXPECT_FLOAT_EQ(moved.y, 15.0f);
    EXPECT_FLOAT_EQ(moved.width, 100.0f);
    // The grab point, the window's (5, 5) from its corner, is under the pointer again.
    EXPECT_FLOAT_EQ(2.0f * (moved.x + 5.0f), 50.0f);
    EXPECT_FLOAT_EQ(2.0f * (moved.y + 5.0f), 40.0f);
    // The drag wins over the declared rectangle once.
    Pass(kGUIEventMouseUp, 50.0f, 40.0f, declare);
    EXPECT_EQ(GUI::GetWindowRect(*state, 7).x, 20.0f);
    EXPECT_EQ(Hot(), 0);
}

TEST_F(GUIWindowTest, ControlsOutsideWindowsShowNoHoverWhileThePointerIsOverOne)
{
    const auto declare = [&] { Declare(1, Rectf(0.0f, 0.0f, 50.0f, 50.0f), false); };
    // The pointer is inside the window's 50 x 50 area here, and beyond it at (80, 80) in the
    // second pass.
    Pass(kGUIEventRepaint, 10.0f, 10.0f, declare);
    EXPECT_FALSE(state->permanent->hoverAllowed);
    Pass(kGUIEventRepaint, 80.0f, 80.0f, declare);
    EXPECT_TRUE(state->permanent->hoverAllowed);
}

TEST_F(GUIWindowTest, AWindowNotDeclaredInALayoutIsRemovedAndLosesTheFocus)
{
    Pass(kGUIEventMouseDown, 10.0f, 10.0f, [&] { Declare(1, Rectf(0.0f, 0.0f, 50.0f, 50.0f), false); });
    EXPECT_EQ(state->windows->focusedWindowID, 1);
    // The layout of this pass declares nothing, so window 1 is dropped before the repaint is
    // delivered, and the focused ID falls back to -1.
    Pass(kGUIEventRepaint, 10.0f, 10.0f, [] {});
    EXPECT_TRUE(state->windows->windows.empty());
    EXPECT_EQ(state->windows->focusedWindowID, -1);
}
} // namespace
} // namespace guistyletest
