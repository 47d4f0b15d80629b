// Scroll areas, the script side of windows, and the automatic-layout controls.

#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/IMGUI/ScriptSide/GUIScrollArea.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUIWindowCallback.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Tests/IMGUI/ScriptSide/Controls/ControlFamiliesTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using scriptsidetest::S;
using ZorvaEngine::Event;
using ZorvaEngine::GUI;
using ZorvaEngine::GUIContent;
using ZorvaEngine::GUILayoutControls;
using ZorvaEngine::GUILayoutItem;
using ZorvaEngine::GUILayoutScrollStack;
using ZorvaEngine::GUILayoutStack;
using ZorvaEngine::GUILayoutUtility;
using ZorvaEngine::GUISkin;
using ZorvaEngine::GUIStyle;
using ZorvaEngine::GUIUtility;
using ZorvaEngine::MakeLayoutHints;
using ZorvaEngine::Rect;
using ZorvaEngine::ScrollAreaState;
using ZorvaEngine::Vector2;
using ZorvaEngine::WindowCallback;

// Compares field by field with gtest's float tolerance of 4 ULPs, so rounding in the layout
// arithmetic does not fail a case and a failure names the side that differs. `what` carries the
// case's name into the message.
void ExpectRect(const Rect& expected, const Rect& actual, const std::string& what)
{
    EXPECT_FLOAT_EQ(expected.get_x(), actual.get_x()) << what;
    EXPECT_FLOAT_EQ(expected.get_y(), actual.get_y()) << what;
    EXPECT_FLOAT_EQ(expected.get_width(), actual.get_width()) << what;
    EXPECT_FLOAT_EQ(expected.get_height(), actual.get_height()) << what;
}

// The drag rectangles the window manager was handed (and then the native ran with).
struct DragRecord
{
    std::vector<Rect> rects;
    // Null until Replace fills it when the script host starts. RecordDrag calls it unchecked, so
    // the replacement must be installed before any drag.
    scripthost::InternalCallFunction native = nullptr;
};

// The replaced native is a plain function pointer and can capture nothing, so the recorder reaches
// its state through this function-local static. It outlives a single test, which is why SetUp
// clears the rectangles.
DragRecord& TheDrags()
{
    static DragRecord record;
    return record;
}

void RecordDrag(const Rect* rect)
{
    TheDrags().rects.push_back(*rect);
    // The stored pointer has a generic function type and must be cast back to the exact signature
    // before the call; calling it through another type is undefined behaviour. Forwarding matters
    // too, because the native is what reports a drag outside a window.
    reinterpret_cast<void (*)(const Rect*)>(TheDrags().native)(rect);
}

// The native window pass, disturbed as a window's callbacks would disturb it: another layout cache selected
// and another GUI matrix.
struct WindowPassRecord
{
    // SetUp does not reset these counters; a test that reads them sets them to zero first.
    int begins = 0;
    int ends = 0;
    scripthost::InternalCallFunction begin = nullptr;
    scripthost::InternalCallFunction end = nullptr;
};

WindowPassRecord& ThePasses()
{
    static WindowPassRecord record;
    return record;
}

// Leaves cache 77 selected and a translation of (5, 5) in the GUI matrix. Code that fails to
// restore its state around the native call would therefore see x = 5 in the matrix's last column
// and a different stack chain.
void DisturbLayoutAndMatrix()
{
    GUILayoutUtility::SelectCache(77, true);
    ZorvaEngine::GUIClip::SetMatrix(ZorvaEngine::Matrix4x4::TRS(
        ZorvaEngine::Vector3(5, 5, 0), ZorvaEngine::Quaternion::get_identity(), ZorvaEngine::Vector3::get_one()));
}

void RecordBeginWindows()
{
    ++ThePasses().begins;
    // The real native runs first and the disturbance follows, so the disturbed state is what the
    // caller finds when the native returns.
    reinterpret_cast<void (*)()>(ThePasses().begin)();
    DisturbLayoutAndMatrix();
}

void RecordEndWindows()
{
    ++ThePasses().ends;
    reinterpret_cast<void (*)()>(ThePasses().end)();
    DisturbLayoutAndMatrix();
}

// A window function the test hands in.
std::function<void(int32_t)>& WindowBody()
{
    // An empty function means the window draws nothing. Tests store lambdas here that capture
    // their locals by reference, so a body must not outlive the test that set it.
    static std::function<void(int32_t)> body;
    return body;
}

// A capturing lambda cannot become the plain function that WindowCallback::Create is given, so
// this fixed function stands in and forwards the window's id to the current body.
void RunWindowBody(scripthost::ManagedObject*, int32_t id)
{
    if (WindowBody())
        WindowBody()(id);
}

class ScrollWindowLayoutTest : public ControlFamiliesTest
{
  protected:
    // The base class sets up first, then three natives are swapped for recorders. Each Replace
    // also hands back the earlier function in its last argument, which the recorders call through.
    void OnScriptHostStarted() override
    {
        ControlFamiliesTest::OnScriptHostStarted();
        Replace<void(const Rect*)>("ZorvaEngine.GUI::INTERNAL_CALL_DragWindow", &RecordDrag, TheDrags().native);
        Replace<void()>("ZorvaEngine.GUI::Internal_BeginWindows", &RecordBeginWindows, ThePasses().begin);
        Replace<void()>("ZorvaEngine.GUI::Internal_EndWindows", &RecordEndWindows, ThePasses().end);
    }
    void SetUp() override
    {
        ControlFamiliesTest::SetUp();
        TheDrags().rects.clear();
        WindowBody() = nullptr;
        GUISkin* skin = Skin();
        // The 15 here is behind many expected numbers below: a vertical bar leaves 100 - 15 = 85
        // of an area's width, and a horizontal one leaves 80 - 15 = 65 of its height.
        skin->get_horizontalScrollbarStyle()->set_fixedHeight(15.0f);
        skin->get_verticalScrollbarStyle()->set_fixedWidth(15.0f);
    }
    void TearDown() override
    {
        // Dropped before the base tears down, so that no lambda remains holding references to the
        // finished test's locals.
        WindowBody() = nullptr;
        ControlFamiliesTest::TearDown();
    }

    static GUISkin* Skin() { return guiscriptsidetest::TheScreen().defaultSkin; }
    static intptr_t Address(GUIStyle* style) { return style->GetNativeStyleAddress(); }
    // Recorded draws are told apart by the native address of their style, so two script objects
    // count as the same style only if they share that address. The count covers everything since
    // Draws() was last cleared.
    static size_t DrawsOf(GUIStyle* style)
    {
        size_t count = 0;
        for (const controlfamilies::Drawn& d : Draws())
            count += d.style == Address(style) ? 1 : 0;
        return count;
    }
    static int ClipCount() { return GetGUIState().clipStack.GetCount(); }
    // Counts the enclosing stacks saved in the current layout cache. Together with ClipCount it
    // shows whether an open or close changed anything.
    static size_t ChainSize() { return GUILayoutUtility::get_current()->stackChain.size(); }
};

// --- Scroll areas ---

TEST_F(ScrollWindowLayoutTest, AScrollAreaShowsTheBarsItsViewNeedsAndClipsToWhatIsLeft)
{
    struct Case
    {
        const char* name;
        Rect view;
        bool emptyHorizontalStyle;
        // The scroll position the caller passes in; `result` is what the open hands back after
        // clamping.
        Vector2 given;
        bool horizontalBar;
        bool verticalBar;
        Rect clip;    // its size
        Rect visible; // the state's visible rectangle
        Vector2 result;
    };
    // The area is (10, 20, 100, 80); the bars are 15 thick, without margins.
    const Case cases[] = {
        {"a view that fits shows no bars and scrolls to 0", Rect(0, 0, 100, 80), false, Vector2(5, 5), false, false,
         Rect(0, 0, 100, 80), Rect(0, 0, 100, 80), Vector2(0, 0)},
        {"wider with an empty bar style: no bar, x clamped to the view less the area", Rect(0, 0, 150, 80), true,
         Vector2(70, 0), false, false, Rect(0, 0, 100, 80), Rect(0, 0, 100, 80), Vector2(50, 0)},
        {"wider with an empty bar style: x never below 0", Rect(0, 0, 150, 80), true, Vector2(-5, 0), false, false,
         Rect(0, 0, 100, 80), Rect(0, 0, 100, 80), Vector2(0, 0)},
        {"slightly wider: a horizontal bar", Rect(0, 0, 105, 60), false, Vector2(0, 0), true, false,
         Rect(0, 0, 100, 65), Rect(0, 0, 100, 65), Vector2(0, 0)},
        {"slightly wider, and the bar leaves less height than the view has: both bars", Rect(0, 0, 105, 70), false,
         Vector2(0, 0), true, true, Rect(0, 0, 85, 65), Rect(0, 0, 85, 65), Vector2(0, 0)},
        {"slightly taller: a vertical bar", Rect(0, 0, 80, 90), false, Vector2(0, 0), false, true, Rect(0, 0, 85, 80),
         Rect(0, 0, 85, 80), Vector2(0, 0)},
        {"slightly taller, and the bar leaves less width than the view has: both bars", Rect(0, 0, 90, 90), false,
         Vector2(0, 0), true, true, Rect(0, 0, 85, 65), Rect(0, 0, 85, 65), Vector2(0, 0)},
    };
    GUIStyle* horizontal = Skin()->get_horizontalScrollbarStyle();
    GUIStyle* vertical = Skin()->get_verticalScrollbarStyle();
    // Showing one bar can force the other. A 105 x 60 view needs only the horizontal bar, since 60
    // fits in the remaining 65; at 105 x 70 the 70 no longer fits, so the vertical bar appears and
    // the clip shrinks to 85 x 65. Likewise a 90 x 90 view first needs the vertical bar, and its
    // width of 90 then exceeds the 85 left.
    for (const Case& c : cases)
    {
        Draws().clear();
        // No case expects a negative position, so a result that was never assigned cannot pass.
        Vector2 result(-1, -1);
        Rect clip;
        Rect visible;
        // RunEvent runs the code for a layout pass and then for the event itself. The captured
        // values are overwritten each time, so the checks see the repaint's.
        RunEvent(7,
                 [&]
                 {
                     const Rect area(10, 20, 100, 80);
                     result =
                         GUI::OpenScrollArea(area, c.given, c.view, false, false,
                                             c.emptyHorizontalStyle ? GUIStyle::get_noStyle() : horizontal, vertical);
                     // Must be read before the close, which removes the area's clip. Only the size
                     // is kept, because the clip's position is not what the cases compare.
                     const Rectf& r = GetGUIState().clipStack.GetVisibleRect();
                     clip = Rect(0, 0, r.width, r.height);
                     visible = GUI::TopScrollArea()->visibleRect;
                     GUI::CloseScrollArea();
                 });
        // Only whether the bar was drawn matters, not how many draws it took. In the empty-style
        // cases the skin's horizontal style is never passed in, so its count stays 0.
        EXPECT_EQ(DrawsOf(horizontal) > 0, c.horizontalBar) << c.name;
        EXPECT_EQ(DrawsOf(vertical) > 0, c.verticalBar) << c.name;
        ExpectRect(c.clip, clip, c.name);
        ExpectRect(c.visible, visible, c.name);
        EXPECT_FLOAT_EQ(result.x, c.result.x) << c.name;
        EXPECT_FLOAT_EQ(result.y, c.result.y) << c.name;
        EXPECT_EQ(GUI::TopScrollArea(), nullptr) << c.name;
    }
}

TEST_F(ScrollWindowLayoutTest, TheLayoutPassTakesTheBarsSixIDsWhetherOrNotTheyShowLater)
{
    // The three views need no bars, both bars and only the horizontal bar. If hidden bars took no
    // IDs, the controls after the area would get different IDs in layout and repaint, and lose
    // their focus or state.
    for (const Rect view : {Rect(0, 0, 50, 50), Rect(0, 0, 500, 500), Rect(0, 0, 500, 50)})
    {
        int32_t afterLayout = 0;
        int32_t afterRepaint = 0;
        // Selects where the next run stores its count. The code redirects it at its end, so the
        // layout run fills afterLayout and the repaint run fills afterRepaint.
        int32_t* after = &afterLayout;
        const auto code = [&]
        {
            const int32_t first = GUIUtility::GetControlID(0, 2);
            // Counting from `first`, the area takes +1 and the bars +2 to +7, so the next control
            // is at +8.
            GUI::OpenScrollArea(Rect(0, 0, 100, 100), Vector2(0, 0), view);
            *after = GUIUtility::GetControlID(0, 2) - first;
            GUI::CloseScrollArea();
            after = &afterRepaint;
        };
        RunEvent(7, code);
        EXPECT_EQ(afterLayout, 8) << "its own ID, six bar IDs, then the next control's";
        EXPECT_EQ(afterRepaint, afterLayout) << view.get_width() << " x " << view.get_height();
    }
}

TEST_F(ScrollWindowLayoutTest, WheelStepsOverTheAreaScrollBy20UnitsPerStepForTheNextOpenClampedAtTheBottom)
{
    Vector2 scroll(0, 0);
    const auto code = [&]
    {
        // The view is 85 wide, exactly what the vertical bar leaves, so no horizontal bar appears
        // and the visible height stays 100.
        scroll = GUI::OpenScrollArea(Rect(0, 0, 100, 100), scroll, Rect(0, 0, 85, 300));
        GUI::CloseScrollArea();
    };
    Event::get_currentEvent()->set_mouseDelta(Vector2(0, 3));
    // The close handles the wheel and stores the new position in the area's state. The caller's
    // `scroll` only receives it from a later open, hence the repaint that follows before the value
    // is checked.
    RunEvent(6, code, 1, 50, 50);
    EXPECT_EQ(Event::get_currentEvent()->get_type(), 12) << "the wheel step is used";
    RunEvent(7, code, 1, 50, 50);
    EXPECT_FLOAT_EQ(scroll.y, 60.0f);
    // Three more steps of 3 would give 60 + 3 * 60 = 240, which is cut to 300 - 100 = 200.
    for (int i = 0; i < 3; ++i)
    {
        Event::get_currentEvent()->set_mouseDelta(Vector2(0, 3));
        RunEvent(6, code, 1, 50, 50);
    }
    RunEvent(7, code, 1, 50, 50);
    EXPECT_FLOAT_EQ(scroll.y, 200.0f) << "the view less the visible height";

    // Outside the area, or with the wheel not handled, nothing moves; a view smaller than the area never
    // scrolls to a negative position.
    Event::get_currentEvent()->set_mouseDelta(Vector2(0, -3));
    // The pointer at x = 150 lies outside the 100 wide area. Had this event or the next one been
    // handled, the position would have dropped by 60 to 140.
    RunEvent(6, code, 1, 150, 50);
    RunEvent(
        6,
        [&]
        {
            scroll = GUI::OpenScrollArea(Rect(0, 0, 100, 100), scroll, Rect(0, 0, 85, 300));
            GUI::CloseScrollArea(false);
        },
        1, 50, 50);
    RunEvent(7, code, 1, 50, 50);
    EXPECT_FLOAT_EQ(scroll.y, 200.0f);
    Vector2 small(0, 0);
    Event::get_currentEvent()->set_mouseDelta(Vector2(0, 3));
    const auto smallCode = [&]
    {
        small = GUI::OpenScrollArea(Rect(0, 0, 100, 100), small, Rect(0, 0, 40, 40));
        GUI::CloseScrollArea();
    };
    RunEvent(6, smallCode, 1, 50, 50);
    // The position is read from the state and not from `small`, because opening an area whose view
    // fits returns 0 whatever the state holds. Without a lower bound the clamp would give 40 - 100
    // = -60. The pointer is used after the close, so it relies on the state object outliving the
    // open area.
    ScrollAreaState* state = nullptr;
    Pass(7,
         [&]
         {
             small = GUI::OpenScrollArea(Rect(0, 0, 100, 100), small, Rect(0, 0, 40, 40));
             state = GUI::TopScrollArea();
             GUI::CloseScrollArea();
         });
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->scrollPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(state->scrollPosition.y, 0.0f);
}

TEST_F(ScrollWindowLayoutTest, RevealingScrollsTheLeastAndARectangleTallerThanTheWindowToItsCentrePart)
{
    // The state is built directly, without an open area, so the scrolling arithmetic can be
    // checked on its own: a 100 high window over a 1000 high view, starting at 0.
    auto* state = static_cast<ScrollAreaState*>(scripthost::Heap::NewObject(&scripthost::ClassOf<ScrollAreaState>()));
    state->visibleRect = Rect(0, 0, 100, 100);
    state->viewRect = Rect(0, 0, 100, 1000);

    // The rectangle does not fit in the window, so only its middle 100, from 400 to 500, is
    // brought in. Coming from above, the least movement puts 500 at the bottom edge, which gives
    // 400.
    state->Reveal(Rect(0, 300, 100, 300));
    EXPECT_FLOAT_EQ(state->scrollPosition.y, 400.0f) << "the middle 100 of 300..600 ends at the window's bottom";
    EXPECT_TRUE(state->apply);
    state->Reveal(Rect(0, 50, 10, 10));
    EXPECT_FLOAT_EQ(state->scrollPosition.y, 50.0f) << "above the window: its top comes to the window's top";
    // The window now covers 50 to 150 and the rectangle 60 to 70, so nothing is needed and the
    // answer is false. The return value says whether a scroll was needed, not whether one
    // happened: the next call answers true with a step of 0.
    EXPECT_FALSE(state->RevealTowards(Rect(0, 60, 10, 10), 5.0f)) << "already in view";
    EXPECT_TRUE(state->RevealTowards(Rect(0, 980, 10, 10), 0.0f));
    EXPECT_FLOAT_EQ(state->scrollPosition.y, 50.0f) << "a maximum step of 0 moves nothing";
    // Fully revealing 980 to 990 would take the position to 890, but the step limit allows only
    // 10, from 50 to 60.
    EXPECT_TRUE(state->RevealTowards(Rect(0, 980, 10, 10), 10.0f));
    EXPECT_FLOAT_EQ(state->scrollPosition.y, 60.0f);
    // Unclamped, this would scroll to 2010 - 100 = 1910; the limit is 1000 - 100 = 900.
    state->Reveal(Rect(0, 2000, 10, 10));
    EXPECT_FLOAT_EQ(state->scrollPosition.y, 900.0f) << "never past the view's end";

    // Through the GUI: the innermost open area is revealed in, and the next open hands the position out.
    Vector2 scroll(0, 0);
    bool needed = false;
    const auto code = [&](bool reveal)
    {
        scroll = GUI::OpenScrollArea(Rect(0, 0, 100, 100), scroll, Rect(0, 0, 85, 1000));
        if (reveal)
        {
            // Rectangle coordinates are the view's. Its bottom at 550 less the visible 100 gives
            // the 450 expected below; a horizontal bar would shorten the visible part to 85 and
            // change that to 465, which the 85 wide view avoids.
            GUI::RevealInScrollArea(Rect(0, 500, 10, 50));
            needed = GUI::RevealInScrollAreaTowards(Rect(0, 500, 10, 50), 1.0f);
        }
        GUI::CloseScrollArea();
    };
    RunEvent(7, [&] { code(true); });
    EXPECT_FALSE(needed) << "the first reveal brought it into view";
    RunEvent(7, [&] { code(false); });
    EXPECT_FLOAT_EQ(scroll.y, 450.0f);
    // With no area open the call does nothing and raises nothing.
    Pass(7, [] { GUI::RevealInScrollArea(Rect(0, 0, 1, 1)); });
    EXPECT_EQ(GUI::TopScrollArea(), nullptr);
}

TEST_F(ScrollWindowLayoutTest, ClosingWithNothingOpenRaisesTheStackErrorAndChangesNeitherClipNorChain)
{
    struct Case
    {
        const char* name;
        std::function<void()> close;
        bool openRow;
    };
    // The last case has a stack open, but of the wrong kind: closing a scroll region must check
    // what is on top, not merely that something is there, or it would pop the row.
    const Case cases[] = {
        {"a scroll area", [] { GUI::CloseScrollArea(); }, false},
        {"a row", [] { GUILayoutControls::CloseRow(); }, false},
        {"a column", [] { GUILayoutControls::CloseColumn(); }, false},
        {"an area", [] { GUILayoutControls::CloseArea(); }, false},
        {"a scroll region", [] { GUILayoutControls::CloseScrollRegion(); }, false},
        {"a scroll region while a row is open", [] { GUILayoutControls::CloseScrollRegion(); }, true},
    };
    for (const Case& c : cases)
        for (const int32_t type : {8, 7})
        {
            std::string raised;
            int clipsBefore = -1;
            int clipsAfter = -1;
            size_t chainBefore = 0;
            size_t chainAfter = 0;
            Pass(type,
                 [&]
                 {
                     if (c.openRow)
                         GUILayoutControls::OpenRow();
                     // Measured after the optional row is opened, so the comparison covers the
                     // failed close alone.
                     clipsBefore = ClipCount();
                     chainBefore = ChainSize();
                     RaisedMessage(c.close, &raised);
                     clipsAfter = ClipCount();
                     chainAfter = ChainSize();
                     // The refused close left the row open, so it still has to be closed here for
                     // the pass to end balanced.
                     if (c.openRow)
                         GUILayoutControls::CloseRow();
                 });
            EXPECT_EQ(raised, "System.InvalidOperationException") << c.name << " in pass " << type;
            EXPECT_EQ(clipsAfter, clipsBefore) << c.name;
            EXPECT_EQ(chainAfter, chainBefore) << c.name;
        }
    EXPECT_EQ(Errors(), std::vector<std::string>()) << "the clip stack stayed balanced";
}

// --- Automatic-layout controls ---

TEST_F(ScrollWindowLayoutTest, AGapIsANonStretchingSpaceAlongTheStackAndNothingAcrossIt)
{
    GUILayoutStack* root = nullptr;
    Pass(8,
         [&]
         {
             GUILayoutControls::OpenRow();
             GUILayoutControls::Gap(10.0f);
             GUILayoutControls::CloseRow();
             GUILayoutControls::OpenColumn();
             GUILayoutControls::Gap(10.0f);
             GUILayoutControls::CloseColumn();
             // With the row and the column both closed, the top stack is the root again, holding
             // those two as its items in the order they were opened.
             root = GUILayoutUtility::get_current()->topStack;
         });
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->items.size(), 2u);
    struct Case
    {
        const char* name;
        float width;
        float height;
    };
    const Case cases[] = {{"in a row", 10.0f, 0.0f}, {"in a column", 0.0f, 10.0f}};
    for (size_t i = 0; i < 2; ++i)
    {
        auto* stack = static_cast<GUILayoutStack*>(root->items[i]);
        ASSERT_EQ(stack->items.size(), 1u);
        GUILayoutItem* gap = stack->items[0];
        EXPECT_TRUE(gap->IsSpace()) << cases[i].name;
        // Equal minimum and maximum together with a stretch of 0 fix the size: the layout can
        // neither shrink nor grow the gap. Across the stack both are 0, so a gap never makes a row
        // taller or a column wider.
        EXPECT_FLOAT_EQ(gap->minWidth, cases[i].width) << cases[i].name;
        EXPECT_FLOAT_EQ(gap->maxWidth, cases[i].width) << cases[i].name;
        EXPECT_FLOAT_EQ(gap->minHeight, cases[i].height) << cases[i].name;
        EXPECT_FLOAT_EQ(gap->maxHeight, cases[i].height) << cases[i].name;
        EXPECT_EQ(gap->stretchWidth, 0) << cases[i].name;
        EXPECT_EQ(gap->stretchHeight, 0) << cases[i].name;
    }
    std::string raised;
    RaisedMessage([] { GUILayoutControls::Gap(10.0f); }, &raised);
    EXPECT_EQ(raised, "System.ArgumentException") << "outside a GUI pass";
}

TEST_F(ScrollWindowLayoutTest, ARowWithAContentDrawsItsBoxAndAColumnOnlyWithAStyle)
{
    struct Case
    {
        const char* name;
        bool row;
        bool content;
        bool style;
        size_t boxes;
    };
    const Case cases[] = {
        {"a row with a content and the empty style", true, true, false, 1},
        {"a column with a content and the empty style", false, true, false, 0},
        {"a row with neither", true, false, false, 0},
        {"a column with a style", false, false, true, 1},
        {"a row with a style", true, false, true, 1},
    };
    GUIStyle* boxStyle = GUIStyle::Create();
    // The first two cases differ only in the kind of group: with a content and the empty style a
    // row draws one box and a column none.
    for (const Case& c : cases)
    {
        const auto code = [&]
        {
            GUIContent* content = c.content ? GUIContent::Create(S("Title")) : GUIContent::get_none();
            GUIStyle* style = c.style ? boxStyle : GUIStyle::get_noStyle();
            if (c.row)
                GUILayoutControls::OpenRow(content, style, nullptr);
            else
                GUILayoutControls::OpenColumn(content, style, nullptr);
            // Gives the group a child to enclose. Requesting a rectangle only reserves space, so
            // each recorded draw is the group's own box.
            GUILayoutUtility::RequestRect(40.0f, 20.0f, nullptr, nullptr);
            if (c.row)
                GUILayoutControls::CloseRow();
            else
                GUILayoutControls::CloseColumn();
        };
        Pass(8, code);
        // Discards anything recorded during layout, so the count covers the repaint alone.
        Draws().clear();
        Pass(7, code);
        EXPECT_EQ(Draws().size(), c.boxes) << c.name;
    }
}

TEST_F(ScrollWindowLayoutTest, AnAreaPlacesItsChildrenFromItsCornerAndClosingItInAUsedPassChangesNothing)
{
    Rect button;
    Vector2 origin;
    const auto code = [&]
    {
        GUILayoutControls::OpenArea(Rect(100, 50, 200, 120));
        // Turns the area's local origin into outer coordinates. It has to run while the area is
        // open, since the area's clip supplies the (100, 50) offset.
        origin = ZorvaEngine::GUIClip::Unclip(Vector2(0, 0));
        button = GUILayoutUtility::RequestRect(60.0f, 20.0f, nullptr, MakeLayoutHints({GUILayoutControls::Width(60)}));
        GUILayoutControls::CloseArea();
    };
    RunEvent(7, code);
    ExpectRect(Rect(0, 0, 60, 20), button, "the area's child, in the area's coordinates");
    EXPECT_FLOAT_EQ(origin.x, 100.0f);
    EXPECT_FLOAT_EQ(origin.y, 50.0f);

    int clipsOpen = 0;
    int clipsClosed = 0;
    size_t chainOpen = 0;
    size_t chainClosed = 0;
    // In a used pass the close returns without popping. The counts are therefore taken after the
    // open and compared with those after the close, and both must be unchanged.
    Pass(12,
         [&]
         {
             GUILayoutControls::OpenArea(Rect(100, 50, 200, 120));
             clipsOpen = ClipCount();
             chainOpen = ChainSize();
             GUILayoutControls::CloseArea();
             clipsClosed = ClipCount();
             chainClosed = ChainSize();
         });
    EXPECT_EQ(clipsClosed, clipsOpen) << "the clip group stays";
    EXPECT_EQ(chainClosed, chainOpen) << "the stack chain stays";
}

TEST_F(ScrollWindowLayoutTest, AScrollRegionTakesTheBarStylesNamedAfterItsStyleOrElseTheSkinsScrollBars)
{
    GUIStyle* panel = GUIStyle::Create();
    panel->set_name(S("panel"));
    GUIStyle* panelHorizontal = GUIStyle::Create();
    // The two bar styles spell their names with different capitals, and both are expected to be
    // found, so the lookup ignores case.
    panelHorizontal->set_name(S("Panelhorizontalscrollbar"));
    GUIStyle* panelVertical = GUIStyle::Create();
    panelVertical->set_name(S("panelVerticalScrollbar"));
    GUIStyle* plain = GUIStyle::Create();
    plain->set_name(S("plain"));
    auto* customs = scripthost::NewArrayOf<GUIStyle*>(&scripthost::ClassOf<GUIStyle>(), 2);
    (*customs)[0] = panelHorizontal;
    (*customs)[1] = panelVertical;
    // The lookup goes through the skin's custom styles, so the array must be in place before a
    // region is opened.
    Skin()->set_customStyles(customs);

    struct Case
    {
        const char* name;
        GUIStyle* style;
        GUIStyle* horizontal;
        GUIStyle* vertical;
    };
    const Case cases[] = {
        {"no bar styles of its name: the skin's", plain, Skin()->get_horizontalScrollbarStyle(),
         Skin()->get_verticalScrollbarStyle()},
        {"bar styles of its name", panel, panelHorizontal, panelVertical},
    };
    for (const Case& c : cases)
    {
        GUILayoutScrollStack* stack = nullptr;
        Pass(8,
             [&]
             {
                 GUILayoutControls::OpenScrollRegion(Vector2(0, 0), c.style);
                 // Read between open and close, because afterwards the top stack is the enclosing
                 // one. The cast gives null if the top is not a scroll region, and the ASSERT
                 // below catches that.
                 stack = dynamic_cast<GUILayoutScrollStack*>(GUILayoutUtility::get_current()->topStack);
                 GUILayoutControls::CloseScrollRegion();
             });
        ASSERT_NE(stack, nullptr) << c.name;
        EXPECT_EQ(stack->horizontalBarStyle, c.horizontal) << c.name;
        EXPECT_EQ(stack->verticalBarStyle, c.vertical) << c.name;
        EXPECT_EQ(stack->GetStyle(), c.style) << c.name << ": the style is the background";
    }
}

TEST_F(ScrollWindowLayoutTest, AScrollRegionShowsItsContentThroughAScrollAreaOfTheClientSize)
{
    Vector2 scroll(0, 0);
    std::vector<Rect> items;
    Rect view;
    const auto code = [&]
    {
        // The code runs once per pass; without this the list would hold several passes' rectangles
        // and the count of 10 would fail.
        items.clear();
        GUILayoutControls::OpenColumn(MakeLayoutHints({GUILayoutControls::Width(200), GUILayoutControls::Height(100)}));
        scroll = GUILayoutControls::OpenScrollRegion(scroll);
        // The check lets the same code run in a pass where no scroll area is open; `view` then
        // keeps its earlier value.
        if (ScrollAreaState* state = GUI::TopScrollArea())
            view = state->viewRect;
        for (int i = 0; i < 10; ++i)
            items.push_back(GUILayoutUtility::RequestRect(
                150.0f, 30.0f, nullptr,
                MakeLayoutHints({GUILayoutControls::Width(150), GUILayoutControls::Height(30)})));
        GUILayoutControls::CloseScrollRegion();
        GUILayoutControls::CloseColumn();
    };
    // Two steps of 20 units give the 40 checked below. The pointer at (50, 50) lies inside the 200
    // x 100 column.
    Event::get_currentEvent()->set_mouseDelta(Vector2(0, 2));
    RunEvent(6, code, 1, 50, 50);
    RunEvent(7, code, 1, 50, 50);
    // Ten items of 30 make 300, more than the column's 100, so the vertical bar shows and leaves
    // 200 - 15 = 185 of the width.
    ExpectRect(Rect(0, 0, 185, 300), view, "the client size: the width less the vertical bar, the content's height");
    EXPECT_FLOAT_EQ(scroll.y, 40.0f);
    ASSERT_EQ(items.size(), 10u);
    // The fourth item sits at 3 * 30 = 90 even though the region is scrolled by 40: scrolling
    // moves the clip, not the layout rectangles.
    ExpectRect(Rect(0, 90, 150, 30), items[3], "the content in view coordinates");
}

// --- Windows ---

TEST_F(ScrollWindowLayoutTest, DraggingWithoutARectangleDragsByTheWholeWindowAndOutsideAWindowIsReported)
{
    // Differs from the "(nothing raised)" that RaisedMessage returns, so a pass that never ran its
    // code would fail the check.
    std::string raised = "none";
    Pass(7,
         [&]
         {
             raised = RaisedMessage([] { GUI::DragWindow(); });
             GUI::DragWindow(Rect(0, 0, 100, 20));
         });
    EXPECT_EQ(raised, "(nothing raised)");
    ASSERT_EQ(TheDrags().rects.size(), 2u);
    ExpectRect(Rect(0, 0, 10000, 10000), TheDrags().rects[0], "no rectangle");
    ExpectRect(Rect(0, 0, 100, 20), TheDrags().rects[1], "a title bar");
    // Two calls, two logged messages. They come from the native, which RecordDrag still calls, and
    // are logged rather than raised.
    EXPECT_EQ(Errors(), std::vector<std::string>(2, "Dragwindow can only be called within a window callback"));
}

TEST_F(ScrollWindowLayoutTest, TheWindowRunnerGivesTheCallbackTheWindowsSkinAndPutsTheCallersBack)
{
    GUISkin* callers = GUISkin::Create();
    callers->OnEnable();
    GUISkin* windows = GUISkin::Create();
    windows->OnEnable();
    GUISkin* callbacks = GUISkin::Create();
    callbacks->OnEnable();
    // The caller's skin must come back on the normal path and when the callback raises, in layout
    // and repaint alike. A raise that skipped the restore would leave the caller drawing with the
    // wrong skin.
    for (const bool raises : {false, true})
        for (const int32_t type : {8, 7})
        {
            GUISkin* inside = nullptr;
            GUISkin* after = nullptr;
            WindowBody() = [&](int32_t)
            {
                inside = GUI::get_skin();
                // Changes the skin inside the window, so that `after` shows the runner restoring
                // the caller's skin, not merely leaving the current one alone.
                GUI::set_skin(callbacks);
                if (raises)
                    scripthost::RaiseCore("System", "InvalidOperationException", "window failed");
            };
            Pass(type,
                 [&]
                 {
                     GUI::set_skin(callers);
                     // Catches what the callback raises, so the line reading `after` is reached in
                     // both cases.
                     RaisedMessage(
                         [&] {
                             GUI::CallWindowDelegate(WindowCallback::Create(&RunWindowBody), 4, windows, 0, 0, 0,
                                                     GUIStyle::get_noStyle());
                         });
                     after = GUI::get_skin();
                 });
            EXPECT_EQ(inside, windows) << "pass " << type;
            EXPECT_EQ(after, callers) << "pass " << type << (raises ? ", the callback raising" : "");
        }
}

TEST_F(ScrollWindowLayoutTest, WithTheForceRectangleFlagTheWindowsLayoutIsFixedToTheGivenSize)
{
    // Both rounds use window 9, forced first. The second must come out at the child's 40 x 20, so
    // the forced 300 x 200 must not survive into the next layout.
    for (const int32_t force : {1, 0})
    {
        WindowBody() = [](int32_t)
        { GUILayoutUtility::RequestRect(40.0f, 20.0f, nullptr, MakeLayoutHints({GUILayoutControls::Width(40)})); };
        Pass(8,
             [&]
             {
                 GUI::CallWindowDelegate(WindowCallback::Create(&RunWindowBody), 9, Skin(), force, 300.0f, 200.0f,
                                         GUIStyle::get_noStyle());
             });
        // Selects window 9's layout cache again to read its root. One item there shows that the
        // second round's layout started afresh instead of adding to the first.
        GUILayoutStack* root = GUILayoutUtility::SelectCache(9, true)->topStack;
        ASSERT_EQ(root->items.size(), 1u);
        EXPECT_EQ(root->windowId, 9);
        EXPECT_FLOAT_EQ(root->minWidth, force != 0 ? 300.0f : 40.0f) << force;
        EXPECT_FLOAT_EQ(root->maxWidth, force != 0 ? 300.0f : 40.0f) << force;
        EXPECT_FLOAT_EQ(root->minHeight, force != 0 ? 200.0f : 20.0f) << force;
        EXPECT_FLOAT_EQ(root->rect.get_width(), force != 0 ? 300.0f : 40.0f) << force;
        EXPECT_FLOAT_EQ(root->rect.get_height(), force != 0 ? 200.0f : 20.0f) << force;
    }
}

TEST_F(ScrollWindowLayoutTest, TheWindowPassBracketKeepsTheLayoutStateAndTheMatrix)
{
    size_t chainInside = 0;
    GUILayoutStack* topInside = nullptr;
    std::vector<size_t> chains;
    std::vector<GUILayoutStack*> tops;
    std::vector<float> matrixX;
    ThePasses().begins = ThePasses().ends = 0;
    Pass(8,
         [&]
         {
             // An open row makes the top stack something other than the root and the chain deeper,
             // so a bracket that merely reset the layout state would be noticed.
             GUILayoutControls::OpenRow();
             chainInside = ChainSize();
             topInside = GUILayoutUtility::get_current()->topStack;
             const auto look = [&]
             {
                 chains.push_back(ChainSize());
                 tops.push_back(GUILayoutUtility::get_current()->topStack);
                 // The last column holds the translation. It would read 5 if the shift made by
                 // DisturbLayoutAndMatrix were left in place.
                 matrixX.push_back(GUI::get_matrix().GetColumn(3).x);
             };
             GUI::OpenWindowPass();
             // Sampled once inside the bracket and once after it, since both the begin and the end
             // native disturb the state and each needs its own restore.
             look();
             GUI::CloseWindowPass();
             look();
             GUILayoutControls::CloseRow();
         });
    EXPECT_EQ(ThePasses().begins, 1);
    EXPECT_EQ(ThePasses().ends, 1);
    EXPECT_EQ(chains, std::vector<size_t>(2, chainInside));
    EXPECT_EQ(tops, std::vector<GUILayoutStack*>(2, topInside));
    ASSERT_EQ(matrixX.size(), 2u);
    EXPECT_FLOAT_EQ(matrixX[0], 0.0f) << "opening puts the matrix back";
}
} // namespace

namespace
{
TEST_F(ScrollWindowLayoutTest, ASecondModalWindowIsReportedAndAnsweredWithItsOwnRectangleNotRaised)
{
    Rect first;
    Rect second;
    std::string raised = "none";
    Pass(8,
         [&]
         {
             // Both windows are requested in the same pass, so the first is still the modal one
             // when the second arrives. The refusal is logged once and returns normally, which
             // lets the caller's code go on.
             raised = RaisedMessage(
                 [&]
                 {
                     first = GUI::ShowModalWindow(1, Rect(10, 10, 100, 100), WindowCallback::Create(&RunWindowBody),
                                                  S("First"));
                     second = GUI::ShowModalWindow(2, Rect(30, 30, 50, 50), WindowCallback::Create(&RunWindowBody),
                                                   S("Second"));
                 });
         });
    EXPECT_EQ(raised, "(nothing raised)");
    ExpectRect(Rect(10, 10, 100, 100), first, "the modal window");
    ExpectRect(Rect(30, 30, 50, 50), second, "the refused one answers its own rectangle");
    EXPECT_EQ(Errors(), std::vector<std::string>(1, "You cannot show two modal windows at once"));
}
} // namespace
