// ZorvaEngine.GUI's scroll areas (GUI.OpenScrollArea and the rest) and their per-area state.

#include "Runtime/IMGUI/ScriptSide/GUIScrollArea.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIControlSupport.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ZorvaEngine
{
namespace
{
// Compared with the event type in CloseScrollArea, the one place in these methods that reacts to
// the wheel.
constexpr int32_t kScrollWheel = 6;
// View units per unit of wheel delta: a delta of 3 scrolls by 60.
constexpr float kWheelStep = 20.0f;

// The open areas of the pass, innermost last.
std::vector<ScrollAreaState*>* g_OpenAreas = nullptr;

// The stack lives in native memory where the collector cannot see it, so the states of areas still
// open are marked by hand. Without this, a collection between open and close could free a state
// that the stack still points to.
void MarkOpenAreas(scripthost::Tracer& tracer, void*)
{
    if (g_OpenAreas != nullptr)
        for (ScrollAreaState* state : *g_OpenAreas)
            tracer.Mark(state);
}

// Drops the pointers at a heap reset, so that no state from before the reset is used after it. The
// vector itself stays, and so do the registrations made for it.
void ForgetOpenAreas(void*)
{
    if (g_OpenAreas != nullptr)
        g_OpenAreas->clear();
}

// Creates the stack on first use and hooks it to the heap in the same step. The branch runs once
// per process, so the root provider and the reset handler are registered only once.
std::vector<ScrollAreaState*>& OpenAreas()
{
    if (g_OpenAreas == nullptr)
    {
        g_OpenAreas = new std::vector<ScrollAreaState*>(); // outlives callers' statics
        scripthost::Heap::AddRootProvider(&MarkOpenAreas, nullptr);
        scripthost::Heap::AddResetHandler(&ForgetOpenAreas, nullptr);
    }
    return *g_OpenAreas;
}

// Calls the given getter on the current skin, so the style is looked up anew at every open and
// follows a change of skin.
GUIStyle* SkinSlot(GUIStyle* (GUISkin::*slot)())
{
    return (guicontrol::CurrentSkin().*slot)();
}

// Both null and the shared empty style mean that no bar or background is to be drawn. An area with
// such bars can still scroll; see the clamps in RunScrollArea.
bool IsEmptyStyle(GUIStyle* style)
{
    return style == nullptr || style == GUIStyle::get_noStyle();
}

// A null style counts as size 0 here and in the three helpers below, so a missing bar takes no
// room from the window.
float FixedHeightOf(GUIStyle* style)
{
    return style != nullptr ? style->get_fixedHeight() : 0.0f;
}

float FixedWidthOf(GUIStyle* style)
{
    return style != nullptr ? style->get_fixedWidth() : 0.0f;
}

float TopMarginOf(GUIStyle* style)
{
    return style != nullptr ? static_cast<float>(style->get_margin()->get_top()) : 0.0f;
}

float LeftMarginOf(GUIStyle* style)
{
    return style != nullptr ? static_cast<float>(style->get_margin()->get_left()) : 0.0f;
}

// The three IDs a scroll bar takes (its slider and its two step buttons), for passes that show no bar.
void TakeBarIDs()
{
    // A shown bar takes the same three IDs, so the open call uses up seven in the layout pass and
    // in passes that run the bars: its own and three for each bar. Keep the count, hints and order
    // in step with the scroll bars, or the controls after the area would get different IDs from
    // pass to pass.
    GUIUtility::GetControlID(GUI::GetControlHint(kGUIKindSlider), guicontrol::kFocusNone);
    GUIUtility::GetControlID(GUI::GetControlHint(kGUIKindRepeatButton), guicontrol::kFocusNone);
    GUIUtility::GetControlID(GUI::GetControlHint(kGUIKindRepeatButton), guicontrol::kFocusNone);
}
} // namespace

// --- ScrollAreaState ---

Vector2 ScrollAreaState::ScrollVectorFor(Rect r)
{
    // The window in view coordinates: the visible size, moved by the current scroll position.
    const Rect window(visibleRect.get_x() + scrollPosition.x, visibleRect.get_y() + scrollPosition.y,
                      visibleRect.get_width(), visibleRect.get_height());
    // Narrowing about the centre: x 100 and width 300 in a window 200 wide become x 150 and width
    // 200, with the centre still at 250. The x must be set first, because it is worked out from
    // the old width.
    if (r.get_width() > window.get_width())
    {
        r.set_x(r.get_x() + (r.get_width() - window.get_width()) * 0.5f);
        r.set_width(window.get_width());
    }
    if (r.get_height() > window.get_height())
    {
        r.set_y(r.get_y() + (r.get_height() - window.get_height()) * 0.5f);
        r.set_height(window.get_height());
    }
    // After the narrowing the rectangle is no larger than the window, so at most one edge per axis
    // sticks out. With a window from 100 to 300, a rectangle from 320 to 360 gives 60 and one from
    // 20 to 60 gives -80.
    Vector2 d(0.0f, 0.0f);
    if (r.get_xMax() > window.get_xMax())
        d.x = r.get_xMax() - window.get_xMax();
    else if (r.get_x() < window.get_x())
        d.x = -(window.get_x() - r.get_x());
    if (r.get_yMax() > window.get_yMax())
        d.y = r.get_yMax() - window.get_yMax();
    else if (r.get_y() < window.get_y())
        d.y = -(window.get_y() - r.get_y());
    // Taking the larger of view and window keeps the upper bound of the clamp from falling below
    // the lower one. A view 100 wide in a window 200 wide, at origin and scroll 0, gives the range
    // 0 to 0, so nothing moves. A view 500 wide at scroll 250 gives -250 to 50.
    const float widest = std::max(viewRect.get_width(), visibleRect.get_width());
    const float tallest = std::max(viewRect.get_height(), visibleRect.get_height());
    d.x = Mathf::Clamp(d.x, viewRect.get_x() - scrollPosition.x,
                       viewRect.get_x() + widest - visibleRect.get_width() - scrollPosition.x);
    d.y = Mathf::Clamp(d.y, viewRect.get_y() - scrollPosition.y,
                       viewRect.get_y() + tallest - visibleRect.get_height() - scrollPosition.y);
    return d;
}

bool ScrollAreaState::RevealTowards(Rect rect, float maxStep)
{
    Vector2 d = ScrollVectorFor(rect);
    const float squared = d.x * d.x + d.y * d.y;
    // The limit is on the squared length, so a move shorter than 0.01 units counts as already in
    // view.
    if (squared < 0.0001f)
        return false;
    // With a step of 0 the call only asks whether scrolling is needed: it returns true and leaves
    // position and flag alone.
    if (maxStep != 0.0f)
    {
        const float length = std::sqrt(squared);
        // Shortens the move but keeps its direction: (30, 40) has length 50, and a step of 10
        // makes it (6, 8).
        if (length > maxStep)
        {
            d.x = d.x / length * maxStep;
            d.y = d.y / length * maxStep;
        }
        scrollPosition.x += d.x;
        scrollPosition.y += d.y;
        // Makes the next open take this position in place of the one its caller passes in.
        apply = true;
    }
    return true;
}

void ScrollAreaState::Reveal(Rect rect)
{
    // No length exceeds infinity, so the whole move is made at once.
    RevealTowards(rect, std::numeric_limits<float>::infinity());
}

void ScrollAreaState::DeclareScriptMembers(scripthost::ClassBuilder<ScrollAreaState>& c)
{
    using C = ScrollAreaState;
    c.Field<&C::position>("position")
        .Field<&C::visibleRect>("visibleRect")
        .Field<&C::viewRect>("viewRect")
        .Field<&C::scrollPosition>("scrollPosition")
        .Field<&C::apply>("apply")
        .Method<&C::ScrollVectorFor>("ScrollVectorFor")
        .Method<&C::RevealTowards>("RevealTowards")
        .Method<&C::Reveal>("Reveal");
}

// --- GUI's scroll areas ---

Vector2 GUI::OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect)
{
    // Neither bar is forced: each shows only when the view is larger than the room left for it.
    return RunScrollArea(position, scrollPosition, viewRect, false, false,
                         SkinSlot(&GUISkin::get_horizontalScrollbarStyle),
                         SkinSlot(&GUISkin::get_verticalScrollbarStyle), SkinSlot(&GUISkin::get_scrollViewStyle));
}

Vector2 GUI::OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                            bool alwaysShowVertical)
{
    return RunScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                         SkinSlot(&GUISkin::get_horizontalScrollbarStyle),
                         SkinSlot(&GUISkin::get_verticalScrollbarStyle), SkinSlot(&GUISkin::get_scrollViewStyle));
}

// Takes the bars' styles from the caller instead of the skin and passes no background, so nothing
// is drawn behind the view.
Vector2 GUI::OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle* horizontalBar,
                            GUIStyle* verticalBar)
{
    return RunScrollArea(position, scrollPosition, viewRect, false, false, horizontalBar, verticalBar, nullptr);
}

Vector2 GUI::OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                            bool alwaysShowVertical, GUIStyle* horizontalBar, GUIStyle* verticalBar)
{
    return RunScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalBar,
                         verticalBar, nullptr);
}

Vector2 GUI::OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                            bool alwaysShowVertical, GUIStyle* horizontalBar, GUIStyle* verticalBar,
                            GUIStyle* background)
{
    return RunScrollArea(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalBar,
                         verticalBar, background);
}

// Finds the area's state, works out which bars show, runs them and pushes the clip for the view's
// controls. It leaves one entry on the area stack and one on the clip stack, and CloseScrollArea
// must take both off again.
Vector2 GUI::RunScrollArea(Rect position, Vector2 scroll, Rect viewRect, bool alwaysShowHorizontal,
                           bool alwaysShowVertical, GUIStyle* horizontalBar, GUIStyle* verticalBar,
                           GUIStyle* background)
{
    GUIUtility::RequireGUIPass();
    // The ID is the key to the state, so an area finds its state again only if it gets the same ID
    // in each pass.
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindScrollArea), guicontrol::kFocusNone);
    auto* state =
        static_cast<ScrollAreaState*>(GUIUtility::StateObjectFor(&scripthost::ClassOf<ScrollAreaState>(), id));
    // A move by the wheel or a reveal overrides the caller's position once. The flag is then
    // cleared, so the caller must keep the returned value, or the next open starts from the old
    // position again.
    if (state->apply)
    {
        scroll = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    // Stored before the bars run. What the bars change goes out through the return value and
    // reaches the state when the caller passes it to the next open.
    state->scrollPosition = scroll;
    state->viewRect = viewRect;
    state->visibleRect = Rect(viewRect.get_x(), viewRect.get_y(), position.get_width(), position.get_height());
    OpenAreas().push_back(state);

    Rect clip = position;
    Event& current = guicontrol::CurrentEvent();
    const int32_t type = current.get_type();
    // The layout pass runs no bars and only takes their IDs; the scroll position goes through
    // unchanged.
    if (type == guicontrol::kLayout)
    {
        TakeBarIDs();
        TakeBarIDs();
    }
    else if (type != guicontrol::kUsed)
    {
        // Decided against the full width first; the vertical bar may change the answer below.
        bool horizontal = alwaysShowHorizontal || viewRect.get_width() > clip.get_width();
        const auto takeHorizontalRoom = [&]
        {
            const float room = FixedHeightOf(horizontalBar) + TopMarginOf(horizontalBar);
            state->visibleRect.set_height(position.get_height() - FixedHeightOf(horizontalBar) +
                                          TopMarginOf(horizontalBar));
            clip.set_height(clip.get_height() - room);
        };
        if (horizontal)
            takeHorizontalRoom();
        // The clip height is already less the horizontal bar here, so that bar alone can make the
        // vertical one necessary.
        const bool vertical = alwaysShowVertical || viewRect.get_height() > clip.get_height();
        if (vertical)
        {
            state->visibleRect.set_width(position.get_width() - FixedWidthOf(verticalBar) + LeftMarginOf(verticalBar));
            clip.set_width(clip.get_width() - (FixedWidthOf(verticalBar) + LeftMarginOf(verticalBar)));
            // The vertical bar can make the view too wide in turn. With a 200 by 200 area, a 195
            // by 300 view and bars 15 thick without margins, the width fits at first; the vertical
            // bar then leaves 185, so the horizontal bar is added and the clip height drops to 185
            // too.
            if (!horizontal && viewRect.get_width() > clip.get_width())
            {
                horizontal = true;
                takeHorizontalRoom();
            }
        }

        // Drawn before the bars, so they lie on top, and before the clip is pushed, so it covers
        // the whole area. The style's "on" look stands for both bars showing.
        if (type == guicontrol::kRepaint && !IsEmptyStyle(background))
            background->Draw(position, position.Contains(current.get_mousePosition()), false, horizontal && vertical,
                             false);

        if (horizontal && !IsEmptyStyle(horizontalBar))
        {
            // The bar sits on the bottom edge but is only as wide as the clip, which leaves the
            // corner free when both bars show.
            const float height = FixedHeightOf(horizontalBar);
            scroll.x =
                ScrollBarHorizontal(Rect(position.get_x(), position.get_yMax() - height, clip.get_width(), height),
                                    scroll.x, clip.get_width(), 0.0f, viewRect.get_width(), horizontalBar);
        }
        else
        {
            TakeBarIDs();
            // With a real bar style this branch means the view fits, so the scroll returns to 0.
            // With an empty style the position is kept but limited: a view 500 wide in an area 200
            // wide allows 0 to 300.
            scroll.x = !IsEmptyStyle(horizontalBar)
                           ? 0.0f
                           : Mathf::Clamp(scroll.x, 0.0f, std::max(viewRect.get_width() - position.get_width(), 0.0f));
        }
        if (vertical && !IsEmptyStyle(verticalBar))
        {
            // Placed to the right of the clip, past the style's left margin, and only as tall as
            // the clip, so it ends above the horizontal bar.
            const float width = FixedWidthOf(verticalBar);
            scroll.y = ScrollBarVertical(
                Rect(clip.get_xMax() + LeftMarginOf(verticalBar), clip.get_y(), width, clip.get_height()), scroll.y,
                clip.get_height(), 0.0f, viewRect.get_height(), verticalBar);
        }
        else
        {
            TakeBarIDs();
            scroll.y =
                !IsEmptyStyle(verticalBar)
                    ? 0.0f
                    : Mathf::Clamp(scroll.y, 0.0f, std::max(viewRect.get_height() - position.get_height(), 0.0f));
        }
    }

    // Moves the view's origin to the scrolled position, rounded so that the contents sit on whole
    // units: scroll 30.4 with a view starting at 10 gives -40. The returned position keeps its
    // fraction.
    GUIClip::Push(clip, Vector2(Mathf::Round(-scroll.x - viewRect.get_x()), Mathf::Round(-scroll.y - viewRect.get_y())),
                  Vector2(0.0f, 0.0f), false);
    return scroll;
}

void GUI::CloseScrollArea()
{
    CloseScrollArea(true);
}

// Takes the innermost area off both stacks, then lets the wheel move it. The new position is only
// stored in the state; the caller sees it at the next open.
void GUI::CloseScrollArea(bool handleWheel)
{
    // The stack is read before anything changes: closing with no area open raises and leaves the clip alone.
    std::vector<ScrollAreaState*>& open = OpenAreas();
    if (open.empty())
        guicontrol::RaiseEmptyStack();
    ScrollAreaState* state = open.back();
    GUIUtility::RequireGUIPass();
    // Must come before the mouse test below, so that the mouse is read outside the area's own
    // clip, as in the open call, and can be compared with the stored screen rectangle.
    GUIClip::Pop();
    open.pop_back();

    Event& current = guicontrol::CurrentEvent();
    if (!handleWheel || current.get_type() != kScrollWheel || !state->position.Contains(current.get_mousePosition()))
        return;
    // A view smaller than its window does not scroll: the upper bound is never below 0.
    const Vector2 delta = current.get_mouseDelta();
    // At 100, a delta of 3 in a view of 500 with 200 visible gives 160; at 290 it stops at 300.
    state->scrollPosition.x =
        Mathf::Clamp(state->scrollPosition.x + delta.x * kWheelStep, 0.0f,
                     std::max(state->viewRect.get_width() - state->visibleRect.get_width(), 0.0f));
    state->scrollPosition.y =
        Mathf::Clamp(state->scrollPosition.y + delta.y * kWheelStep, 0.0f,
                     std::max(state->viewRect.get_height() - state->visibleRect.get_height(), 0.0f));
    state->apply = true;
    // Inner areas close first, so using the event keeps an enclosing area from scrolling by the
    // same turn. This holds even when the inner area is already at its limit.
    current.Use();
}

// The innermost open area, or null outside any area; the reveal calls below rely on that null to
// do nothing.
ScrollAreaState* GUI::TopScrollArea()
{
    std::vector<ScrollAreaState*>& open = OpenAreas();
    return open.empty() ? nullptr : open.back();
}

void GUI::RevealInScrollArea(Rect rect)
{
    if (ScrollAreaState* state = TopScrollArea())
        state->Reveal(rect);
}

// False means either that the rectangle is already in view or that no area is open.
bool GUI::RevealInScrollAreaTowards(Rect rect, float maxStep)
{
    ScrollAreaState* state = TopScrollArea();
    return state != nullptr && state->RevealTowards(rect, maxStep);
}

// The casts pick one overload each; the five open forms share one script name and differ only in
// their parameters.
void GUI::DeclareScrollAreaMembers(scripthost::ClassBuilder<GUI>& c)
{
    using C = GUI;
    using Plain = Vector2 (*)(Rect, Vector2, Rect);
    using Flags = Vector2 (*)(Rect, Vector2, Rect, bool, bool);
    using Bars = Vector2 (*)(Rect, Vector2, Rect, GUIStyle*, GUIStyle*);
    using FlagsBars = Vector2 (*)(Rect, Vector2, Rect, bool, bool, GUIStyle*, GUIStyle*);
    using Full = Vector2 (*)(Rect, Vector2, Rect, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*);
    using Close = void (*)();
    using CloseFlag = void (*)(bool);
    c.Method<static_cast<Plain>(&C::OpenScrollArea)>("OpenScrollArea")
        .Method<static_cast<Flags>(&C::OpenScrollArea)>("OpenScrollArea")
        .Method<static_cast<Bars>(&C::OpenScrollArea)>("OpenScrollArea")
        .Method<static_cast<FlagsBars>(&C::OpenScrollArea)>("OpenScrollArea")
        .Method<static_cast<Full>(&C::OpenScrollArea)>("OpenScrollArea")
        .Method<&C::RunScrollArea>("RunScrollArea")
        .Method<static_cast<Close>(&C::CloseScrollArea)>("CloseScrollArea")
        .Method<static_cast<CloseFlag>(&C::CloseScrollArea)>("CloseScrollArea")
        .Method<&C::TopScrollArea>("TopScrollArea")
        .Method<&C::RevealInScrollArea>("RevealInScrollArea")
        .Method<&C::RevealInScrollAreaTowards>("RevealInScrollAreaTowards");
}
} // namespace ZorvaEngine
