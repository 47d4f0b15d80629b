// The slider handler, sliders, scroll bars with their step buttons' timing, and groups.

#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUISliderHandler.h"
#include "Tests/IMGUI/ScriptSide/Controls/ControlFamiliesTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using scriptsidetest::S;
using ZorvaEngine::Event;
using ZorvaEngine::GUI;
using ZorvaEngine::GUIClip;
using ZorvaEngine::GUISkin;
using ZorvaEngine::GuiSliderDragState;
using ZorvaEngine::GuiSliderHandler;
using ZorvaEngine::GUIStyle;
using ZorvaEngine::GUIUtility;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;

// One number fixes both sides, so the thumb's length along the track is known exactly. Passing 0
// leaves the length unfixed, and the slider then sizes the thumb from its page size, which the
// paging test below depends on.
GUIStyle* ThumbStyle(float fixedWidth)
{
    GUIStyle* style = GUIStyle::Create();
    style->set_fixedWidth(fixedWidth);
    style->set_fixedHeight(fixedWidth);
    return style;
}

// Catches both NaN and infinity in all four fields, the values a division by a zero range or a
// zero free length would leave in a thumb rectangle.
bool Finite(const Rect& r)
{
    return std::isfinite(r.get_x()) && std::isfinite(r.get_y()) && std::isfinite(r.get_width()) &&
           std::isfinite(r.get_height());
}

class SliderHandlerTest : public ControlFamiliesTest
{
};

// Each case sends one event through a handler of its own, then checks four results together: the
// returned value, whether the event was used, the hot control and the stored drag flag. A press
// that pages takes the hot control without starting a drag, while a press that catches the thumb
// does both.
TEST_F(SliderHandlerTest, PressesAndDragsByCase)
{
    struct Case
    {
        const char* name;
        float width;
        float value;
        float size;
        float start;
        float end;
        int32_t type;
        // Only x varies. The pointer's y stays at 10, the middle of the 20-pixel track, so a miss
        // can come from x alone.
        float x;
        bool hotBefore;
        float expected;
        // True when the event's type has become 12, the type that Use() leaves behind.
        bool used;
        bool hotAfter;
        bool dragging;
    };
    // A 100 x 20 track, a 4-pixel thumb: 0.96 pixels per value over 0..100; the thumb of value 50 spans 48..52.
    const Case cases[] = {
        {"a press 3 pixels beside a 4-pixel thumb catches it", 100, 50, 0, 0, 100, 0, 55.0f, false, 50, true, true,
         true},
        {"a press 4 pixels before it, inside the 12-pixel hit area", 100, 50, 0, 0, 100, 0, 44.5f, false, 50, true,
         true, true},
        {"size 0 never pages: a press on the track jumps to the pointer and drags", 100, 50, 0, 0, 100, 0, 80.0f, false,
         (80.0f - 2.0f) / 0.96f, true, true, true},
        {"start equal to end: a press leaves the value", 100, 5, 0, 5, 5, 0, 50.0f, false, 5, false, false, false},
        {"a press outside the track does nothing", 100, 50, 0, 0, 100, 0, 150.0f, false, 50, false, false, false},
        {"a drag for a control that is not hot leaves the value, unused", 100, 50, 0, 0, 100, 3, 90.0f, false, 50,
         false, false, false},
        {"start 10, end 0: a page step beyond the thumb subtracts size x 0.9", 100, 5, 2, 10, 0, 0, 95.0f, false,
         5 - 1.8f, true, true, false},
        {"no free track: the thumb fills it and a press on it drags, never NaN", 4, 50, 0, 0, 100, 0, 1.0f, false, 50,
         true, true, true},
    };
    for (const Case& c : cases)
    {
        const Rect track(0.0f, 0.0f, c.width, 20.0f);
        GUIStyle* slider = GUIStyle::Create();
        GUIStyle* thumb = ThumbStyle(4.0f);
        const int32_t id = 4242;
        GUIUtility::set_hotControl(c.hotBefore ? id : 0);
        GUIUtility::StateObjectFor(&scripthost::ClassOf<GuiSliderDragState>(), id);
        // The drag state is kept per control id and the cases share one id, so a drag left by one
        // case would leak into the next if the flag were not cleared here.
        static_cast<GuiSliderDragState*>(GUIUtility::StateObjectFor(&scripthost::ClassOf<GuiSliderDragState>(), id))
            ->isDragging = false;
        // No case expects -1, so a pass that never reached Process could not be mistaken for a
        // correct result.
        float result = -1.0f;
        int32_t typeAfter = -1;
        Pass(
            c.type,
            [&]
            {
                GuiSliderHandler handler(track, c.value, c.size, c.start, c.end, slider, thumb, true, id);
                result = handler.Process();
                // The type is taken inside the callback, right after Process, because the checks
                // below run once the pass is over.
                typeAfter = Event::get_currentEvent()->get_type();
                // Asked in every case, since a zero range and a 4-pixel track with a 4-pixel thumb
                // both leave nothing to divide by.
                EXPECT_TRUE(Finite(handler.ThumbRect())) << c.name;
            },
            1, c.x, 10.0f);
        // The jump to the pointer goes through a division by 0.96, which floats do not hold
        // exactly, so a small tolerance replaces exact equality.
        EXPECT_NEAR(result, c.expected, 1e-4f) << c.name;
        EXPECT_EQ(typeAfter == 12, c.used) << c.name;
        EXPECT_EQ(GUIUtility::get_hotControl() == id, c.hotAfter) << c.name;
        // Looked up again by id, which shows what a later event for the same control would find.
        auto* state = static_cast<GuiSliderDragState*>(
            GUIUtility::StateObjectFor(&scripthost::ClassOf<GuiSliderDragState>(), id));
        EXPECT_EQ(state->isDragging, c.dragging) << c.name;
        // The hot control is shared by all controls, so it is let go before the next case or test
        // starts.
        GUIUtility::set_hotControl(0);
    }
}

// Two ways of having nowhere to move: a range whose start equals its end, and a thumb as long as
// the track inside its padding. In both the value must come back unchanged.
TEST_F(SliderHandlerTest, AnEmptyRangeDrawsTheThumbAtTheTrackStartAndDragsLeaveTheValue)
{
    GUIStyle* slider = GUIStyle::Create();
    // Padding shifts where the thumb's travel begins: track x 20 plus 3 gives the 23 expected
    // below.
    slider->get_padding()->set_left(3);
    GUIStyle* thumb = ThumbStyle(10.0f);
    const Rect track(20.0f, 0.0f, 100.0f, 20.0f);
    float result = 0.0f;
    Pass(7,
         [&]
         {
             // Value, start and end are all 7, so pixels per value has a span of 0 to divide by.
             // The handler answers 0 there, and the thumb falls back to the start of the travel.
             GuiSliderHandler handler(track, 7.0f, 0.0f, 7.0f, 7.0f, slider, thumb, true, 77);
             EXPECT_FLOAT_EQ(handler.PixelsPerValue(), 0.0f);
             const Rect thumbRect = handler.ThumbRect();
             EXPECT_FLOAT_EQ(thumbRect.get_x(), 23.0f) << "the track's start";
             EXPECT_FLOAT_EQ(thumbRect.get_width(), 10.0f);
             result = handler.Process();
         });
    EXPECT_FLOAT_EQ(result, 7.0f);
    // A drag while dragging, over a track with no free length: the value stays.
    GUIStyle* wide = ThumbStyle(97.0f); // 100 - 3 padding - 97: no free length
    // The press is skipped by setting both parts of a running drag by hand. With only the drag
    // flag set, the control would not be hot and the drag would be ignored, so the zero free
    // length would never be tested.
    GUIUtility::set_hotControl(78);
    static_cast<GuiSliderDragState*>(GUIUtility::StateObjectFor(&scripthost::ClassOf<GuiSliderDragState>(), 78))
        ->isDragging = true;
    Pass(
        3,
        [&]
        {
            // The range 0..100 is a normal one here. It is the free length of 0 that makes pixels
            // per value 0, and turning the pointer's offset into a value must not divide by it.
            GuiSliderHandler handler(track, 30.0f, 0.0f, 0.0f, 100.0f, slider, wide, true, 78);
            result = handler.Process();
        },
        1, 90.0f, 5.0f);
    EXPECT_FLOAT_EQ(result, 30.0f);
    GUIUtility::set_hotControl(0);
}

// Runs one whole gesture through the public GUI call: press, two drags, release. The value is
// carried from pass to pass as a calling script would carry it.
TEST_F(SliderHandlerTest, ADraggedSliderFollowsThePointerAndSetsChanged)
{
    const Rect track(0.0f, 0.0f, 104.0f, 20.0f);
    GUISkin* skin = guiscriptsidetest::TheScreen().defaultSkin;
    // Slot 8 of the default skin gives the thumb's width. With 4 pixels taken from the 104-pixel
    // track, 100 remain for 100 values.
    skin->GetSlot(8)->set_fixedWidth(4.0f); // 1 pixel per value over 0..100
    float value = 50.0f;
    bool changed = false;
    auto slide = [&]
    {
        // Cleared at the start of each pass, so the flag read afterwards tells of this pass alone
        // and not of an earlier drag.
        GUI::set_changed(false);
        value = GUI::SlideHorizontal(track, value, 0.0f, 100.0f);
        changed = GUI::get_changed();
    };
    Pass(0, slide, 1, 52.0f, 10.0f); // on the thumb
    EXPECT_FLOAT_EQ(value, 50.0f);
    EXPECT_FALSE(changed);
    // The press at 52 met the thumb of value 50, which spans 50..54. Moving 20 pixels to 72 adds
    // 20 values, so the grab point is kept and the thumb does not jump.
    Pass(3, slide, 1, 72.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 70.0f);
    EXPECT_TRUE(changed);
    Pass(3, slide, 1, 500.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 100.0f) << "clamped to the end";
    // The release comes far outside the track and must still free the hot control, or the slider
    // would keep the pointer.
    Pass(1, slide, 1, 500.0f, 10.0f);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
}

// With a size of 10, a page is 10 x 0.9 = 9. The pointer rests at 100, well past the thumb, so
// each page that falls due moves the value on by 9: 9, 18, 27.
TEST_F(SliderHandlerTest, HoldingTheTrackPagesAtThePressAfter250AndThenEvery30Milliseconds)
{
    const Rect track(0.0f, 0.0f, 110.0f, 20.0f);
    GUIStyle* slider = GUIStyle::Create();
    GUIStyle* thumb = ThumbStyle(0.0f); // thumb length = size x pixels per value (1 per value)
    float value = 0.0f;
    auto run = [&] { value = GUI::RunSlider(track, value, 10.0f, 0.0f, 110.0f, slider, thumb, true, 99); };
    Pass(0, run, 1, 100.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 9.0f) << "a page at the press";
    Advance(100);
    Pass(7, run, 1, 100.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 9.0f) << "not before 250 ms";
    // 100 + 150 makes exactly 250 ms since the press, so the first repeat falls due on the
    // boundary itself.
    Advance(150);
    Pass(7, run, 1, 100.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 18.0f);
    Advance(10);
    Pass(7, run, 1, 100.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 18.0f) << "30 ms between repeats";
    // 10 + 20 makes 30 ms since the last page. The repaint after the first 10 ms must not restart
    // the wait, or this page would come late.
    Advance(20);
    Pass(7, run, 1, 100.0f, 10.0f);
    EXPECT_FLOAT_EQ(value, 27.0f);
}

class ScrollBarTest : public ControlFamiliesTest
{
  protected:
    void SetUp() override
    {
        ControlFamiliesTest::SetUp();
        GUISkin* skin = guiscriptsidetest::TheScreen().defaultSkin;
        // These two slots size the step buttons. Their 15 pixels give the spans 0..15 and 185..200
        // that the press positions below aim at.
        for (int slot : {13, 14})
            skin->GetSlot(slot)->set_fixedWidth(15.0f);
    }
};

// The limits are the range less the size, whichever way the range runs. With start 100, end 0 and
// size 10, a step from 95 would give 105 and is held at 100 - 10 = 90. A press at 300 misses the
// bar, so those cases show the clamping without any step.
TEST_F(ScrollBarTest, ValuesClampByDirectionAndSize)
{
    struct Case
    {
        const char* name;
        float value;
        float size;
        float start;
        float end;
        float x; // a press at x (on a step button or away)
        float expected;
    };
    // A 200 x 15 bar: the left button spans 0..15, the right one 185..200.
    const Case cases[] = {
        {"start < end: the left button steps down", 50, 10, 0, 100, 5, 40},
        {"start > end: the left button steps up", 50, 10, 100, 0, 5, 60},
        {"start > end clamps to between end and start - size", 95, 10, 100, 0, 5, 90},
        {"start > end: below the end clamps to the end", -20, 10, 100, 0, 300, 0},
        {"a size of the whole range clamps to the start", 40, 100, 0, 100, 300, 0},
        {"start < end clamps to end - size", 99, 10, 0, 100, 190, 90},
    };
    for (const Case& c : cases)
    {
        float value = c.value;
        auto bar = [&] { value = GUI::ScrollBarHorizontal(Rect(0, 0, 200, 15), value, c.size, c.start, c.end); };
        Pass(0, bar, 1, c.x, 7.0f);
        // The press only arms the button and the step comes with the first repaint, so both passes
        // are needed before the value is checked.
        Pass(7, bar, 1, c.x, 7.0f);
        EXPECT_FLOAT_EQ(value, c.expected) << c.name;
        // The release follows the check, so nothing it does can alter the result, and it ends the
        // press before the next case.
        Pass(1, bar, 1, c.x, 7.0f);
        GUIUtility::set_hotControl(0);
    }
}

// The clock moves only through Advance, so each boundary is hit exactly: 200 ms is too early and
// 250 steps, then 29 ms is too early and 30 steps.
TEST_F(ScrollBarTest, AHeldStepButtonStepsAtOnceAfter250ThenEvery30AndAgainAfterARelease)
{
    float value = 50.0f;
    auto bar = [&] { value = GUI::ScrollBarHorizontal(Rect(0, 0, 200, 15), value, 10.0f, 0.0f, 100.0f); };
    Pass(0, bar, 1, 190.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 50.0f) << "the press itself does not step";
    Pass(7, bar, 1, 190.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 60.0f) << "the first repaint steps";
    Advance(200);
    Pass(7, bar, 1, 190.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 60.0f);
    Advance(50);
    Pass(7, bar, 1, 190.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 70.0f);
    Advance(29);
    Pass(7, bar, 1, 190.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 70.0f);
    Advance(1);
    Pass(7, bar, 1, 190.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 80.0f);
    // No time has passed since the last step, so this release finds nothing due and leaves 80.
    Pass(1, bar, 1, 190.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 80.0f) << "the release steps only when the time has come";
    // The other button of the same bar: a first press again.
    Pass(0, bar, 1, 5.0f, 7.0f);
    // The clock has not moved since the right button's last step. Stepping at once from 80 to 70
    // shows that a press on the other button starts afresh and does not inherit the running wait.
    Pass(7, bar, 1, 5.0f, 7.0f);
    EXPECT_FLOAT_EQ(value, 70.0f);
    Pass(1, bar, 1, 5.0f, 7.0f);
}

// The parts of a scroll bar are looked up by the track style's name plus a suffix, here "fancybar"
// and "thumb". A missing part is drawn with the error style and a warning, so the bar still
// appears.
TEST_F(ScrollBarTest, StylesTheSkinLacksDrawWithTheErrorStyleAndWarn)
{
    GUIStyle* track = GUIStyle::Create();
    track->set_name(S("fancybar"));
    Pass(7, [&] { GUI::ScrollBarHorizontal(Rect(0, 0, 200, 15), 10.0f, 10.0f, 0.0f, 100.0f, track); });
    bool thumbWarned = false;
    // The whole list is searched, since the missing buttons may add warnings of their own in
    // whatever order.
    for (const std::string& warning : Warnings())
        thumbWarned = thumbWarned || warning.find("'fancybarthumb'") != std::string::npos;
    EXPECT_TRUE(thumbWarned);
    // Recorded draws identify their style by native address, so the error style is matched by that
    // address too.
    const intptr_t error = GUISkin::get_errorStyle()->GetNativeStyleAddress();
    int errorDraws = 0;
    for (const auto& d : Draws())
        errorDraws += d.style == error ? 1 : 0;
    EXPECT_EQ(errorDraws, 3) << "the thumb and both buttons";
}

class GroupTest : public ControlFamiliesTest
{
};

// A group opens its clip area in every case. Content or a style adds the rest: a style is drawn on
// repaint, and either one takes a press that falls inside.
TEST_F(GroupTest, AGroupClipsAndDrawsAndTakesThePointerOnlyWithContentOrStyle)
{
    struct Case
    {
        const char* name;
        bool content;
        bool style;
        int32_t type;
        size_t draws;
        int mouseUsed; // -1: the native drawing's business
    };
    const Case cases[] = {
        {"neither: repaint draws nothing", false, false, 7, 0, 0},
        {"neither: a press does not take the pointer", false, false, 0, 0, 0},
        {"a style: repaint draws it", false, true, 7, 1, -1},
        {"a style: a press takes the pointer", false, true, 0, 0, 1},
        {"a content: a press takes the pointer", true, false, 0, 0, 1},
    };
    GUIStyle* box = GUIStyle::Create();
    for (const Case& c : cases)
    {
        Draws().clear();
        // Draws and the mouse flag both outlast a pass, so they are cleared before each case, or
        // one case's press would count for the next.
        GetGUIState().mouseUsed = 0;
        Vector2 origin(-1.0f, -1.0f);
        Pass(
            c.type,
            [&]
            {
                const Rect r(30.0f, 40.0f, 100.0f, 50.0f);
                if (c.content)
                    GUI::OpenGroup(r, S("Group"));
                else if (c.style)
                    GUI::OpenGroup(r, box);
                else
                    GUI::OpenGroup(r);
                // Must be asked while the group is open, since closing it takes the clip area
                // away. The group's own (0, 0) maps to (30, 40), its corner in the outer space.
                origin = GUIClip::Unclip(Vector2(0.0f, 0.0f));
                GUI::CloseGroup();
            },
            1, 50.0f, 50.0f);
        EXPECT_EQ(Draws().size(), c.draws) << c.name;
        if (c.mouseUsed >= 0)
        {
            EXPECT_EQ(GetGUIState().mouseUsed != 0, c.mouseUsed == 1) << c.name;
        }
        EXPECT_FLOAT_EQ(origin.x, 30.0f) << c.name << ": the group clips and moves the origin";
        EXPECT_FLOAT_EQ(origin.y, 40.0f) << c.name;
    }
}
} // namespace
