/*
 * Turns one GUI event into a slider's or scroll bar's new value. A press grabs the thumb, jumps to
 * the pointer or pages towards it; a drag moves on from a stored starting point; a repaint draws
 * track and thumb and repeats paging while the track is held. Since a handler lasts for one call,
 * what must survive between events sits in the drag state, the hot control, the paging side and
 * the repeat time. PixelsPerValue and ThumbRect supply the geometry that drawing, hit tests and
 * paging share.
 */
#include "Runtime/IMGUI/ScriptSide/GUISliderHandler.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIControlSupport.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <chrono>
#include <cmath>

namespace ZorvaEngine
{
namespace
{
constexpr int64_t kPagingFirstDelay = 250;
constexpr int64_t kPagingInterval = 30;
constexpr float kThumbMinimumHitLength = 12.0f;

const scripthost::InternalCallSite<bool()> s_SliderUsesPaging("ZorvaEngine.GUI::get_usePageScrollbars");
const scripthost::InternalCallSite<void()> s_SliderRepaintHost("ZorvaEngine.GUI::InternalRepaintEditorWindow");

int64_t HostClockNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t (*s_GuiClockSource)() = nullptr;

// Widens one side of a rectangle to the minimum hit length about its centre.
void WidenToThumbHitLength(float& origin, float& length)
{
    // A side of 6 starting at 50 becomes 12 starting at 47; longer sides stay as they are.
    if (length < kThumbMinimumHitLength)
    {
        origin -= (kThumbMinimumHitLength - length) * 0.5f;
        length = kThumbMinimumHitLength;
    }
}
} // namespace

void GuiSliderDragState::DeclareScriptMembers(scripthost::ClassBuilder<GuiSliderDragState>& c)
{
    using C = GuiSliderDragState;
    c.Field<&C::dragStartPos>("dragStartPos")
        .Field<&C::dragStartValue>("dragStartValue")
        .Field<&C::isDragging>("isDragging");
}

int64_t GuiClock::get_now()
{
    return s_GuiClockSource != nullptr ? s_GuiClockSource() : HostClockNow();
}

void GuiClock::SetSource(int64_t (*source)())
{
    s_GuiClockSource = source;
}

void GuiClock::DeclareScriptMembers(scripthost::ClassBuilder<GuiClock>& c)
{
    c.Method<&GuiClock::get_now>("get_now");
}

GuiSliderHandler::GuiSliderHandler(Rect position, float currentValue, float size, float start, float end,
                                   GUIStyle* slider, GUIStyle* thumb, bool horiz, int32_t id)
    : position(position), currentValue(currentValue), size(size), start(start), end(end), slider(slider), thumb(thumb),
      horiz(horiz), id(id)
{
}

float GuiSliderHandler::MinValue() const
{
    return Mathf::Min(start, end);
}
float GuiSliderHandler::MaxValue() const
{
    // The value is the low edge of the thumb's span, so the size comes off the top: 0 to 100 with
    // size 20 allows 0 to 80, in either direction.
    return Mathf::Max(start, end) - size;
}
float GuiSliderHandler::ClampValue(float value) const
{
    return Mathf::Clamp(value, MinValue(), MaxValue());
}
float GuiSliderHandler::ClampedValue() const
{
    return ClampValue(currentValue);
}

float GuiSliderHandler::MousePosition() const
{
    const Vector2 mouse = guicontrol::CurrentEvent().get_mousePosition();
    return horiz ? mouse.x : mouse.y;
}

float GuiSliderHandler::MouseOffset() const
{
    return MousePosition() - (horiz ? position.get_x() : position.get_y());
}

float GuiSliderHandler::ThumbLength() const
{
    const float fixed = horiz ? thumb->get_fixedWidth() : thumb->get_fixedHeight();
    if (fixed != 0.0f)
        return fixed;
    RectOffset* padding = thumb->get_padding();
    return static_cast<float>(horiz ? padding->get_horizontal() : padding->get_vertical());
}

float GuiSliderHandler::PixelsPerValue() const
{
    RectOffset* padding = slider->get_padding();
    const float track = horiz ? position.get_width() - static_cast<float>(padding->get_horizontal())
                              : position.get_height() - static_cast<float>(padding->get_vertical());
    // The sign follows the range. A free length of 200 over 0 to 100 gives 2 per value, over 100
    // to 0 it gives -2.
    const float range = end - start;
    if (range == 0.0f)
        return 0.0f;
    const float perValue = (track - ThumbLength()) / range;
    return std::isfinite(perValue) ? perValue : 0.0f;
}

Rect GuiSliderHandler::ThumbRect() const
{
    RectOffset* padding = slider->get_padding();
    const float perValue = PixelsPerValue();
    const float clamped = ClampedValue();
    float along;
    float length;
    if (start < end)
    {
        along = (clamped - start) * perValue;
        length = size * perValue + ThumbLength();
    }
    else
    {
        // In a reversed range the high end of the thumb's span leads, hence the added size. For
        // 100 to 0, size 20, value 30 and -2 per value, along is (30 + 20 - 100) * -2 = 100;
        // negating perValue below keeps the length positive.
        along = (clamped + size - start) * perValue;
        length = size * -perValue + ThumbLength();
    }
    if (!std::isfinite(along) || !std::isfinite(length))
    {
        along = 0.0f;
        length = ThumbLength();
    }
    if (horiz)
        return Rect(along + position.get_x() + static_cast<float>(padding->get_left()),
                    position.get_y() + static_cast<float>(padding->get_top()), length,
                    position.get_height() - static_cast<float>(padding->get_vertical()));
    return Rect(position.get_x() + static_cast<float>(padding->get_left()),
                along + position.get_y() + static_cast<float>(padding->get_top()),
                position.get_width() - static_cast<float>(padding->get_horizontal()), length);
}

Rect GuiSliderHandler::ThumbHitRect() const
{
    const Rect r = ThumbRect();
    float x = r.get_x();
    float y = r.get_y();
    float width = r.get_width();
    float height = r.get_height();
    WidenToThumbHitLength(x, width);
    WidenToThumbHitLength(y, height);
    return Rect(x, y, width, height);
}

bool GuiSliderHandler::PagingEnabled() const
{
    // Plain sliders pass size 0, so a press on their track jumps to the pointer instead of paging.
    return size != 0.0f && s_SliderUsesPaging();
}

int32_t GuiSliderHandler::MouseSide() const
{
    const Rect r = ThumbRect();
    // The leading edge alone decides, because both callers have already dealt with a pointer on
    // the thumb.
    return MousePosition() > (horiz ? r.get_x() : r.get_y()) ? 1 : -1;
}

float GuiSliderHandler::PageBoundary() const
{
    const Rect r = ThumbRect();
    return horiz ? r.get_xMax() - position.get_x() : r.get_yMax() - position.get_y();
}

float GuiSliderHandler::PageStepValue() const
{
    const float sign = end < start ? -1.0f : 1.0f;
    // With 0 to 100, size 20 and value 30, a page is 18: 48 past the thumb, 12 before it. A
    // reversed range swaps the two.
    const float step = size * sign * 0.9f;
    return ClampValue(MouseOffset() > PageBoundary() ? currentValue + step : currentValue - step);
}

float GuiSliderHandler::ValueAtMouse() const
{
    const float perValue = PixelsPerValue();
    if (perValue == 0.0f)
        return start;
    const Rect r = ThumbRect();
    // With size 0, start 0, 2 per value and a thumb of 20, offset 110 gives 50. The result may lie
    // outside the range; OnMouseDown clamps what it returns.
    return (MouseOffset() - (horiz ? r.get_width() : r.get_height()) * 0.5f) / perValue + start - size * 0.5f;
}

GuiSliderDragState* GuiSliderHandler::DragState() const
{
    return static_cast<GuiSliderDragState*>(GUIUtility::StateObjectFor(&scripthost::ClassOf<GuiSliderDragState>(), id));
}

void GuiSliderHandler::BeginDrag(float value) const
{
    GuiSliderDragState* state = DragState();
    state->dragStartPos = MouseOffset();
    state->dragStartValue = value;
    state->isDragging = true;
}

float GuiSliderHandler::Process()
{
    if (slider == nullptr || thumb == nullptr)
        return currentValue;
    switch (guicontrol::CurrentEvent().GetTypeForControl(id))
    {
    case guicontrol::kMouseDown:
        return OnMouseDown();
    case guicontrol::kMouseUp:
        return OnMouseUp();
    case guicontrol::kMouseDrag:
        return OnMouseDrag();
    case guicontrol::kRepaint:
        return OnRepaint();
    default:
        return currentValue;
    }
}

float GuiSliderHandler::OnMouseDown()
{
    Event& current = guicontrol::CurrentEvent();
    if (!position.Contains(current.get_mousePosition()) || start == end)
        return currentValue;
    // A side left over from earlier paging would make OnRepaint drop the hot control during a
    // thumb drag.
    GUI::set_pagingSide(0);
    GUIUtility::set_hotControl(id);
    current.Use();
    if (ThumbHitRect().Contains(current.get_mousePosition()))
    {
        BeginDrag(ClampedValue());
        return currentValue;
    }
    GUI::set_changed(true);
    if (PagingEnabled())
    {
        // OnMouseUp leaves this flag set, so without the reset a drag after paging would move from
        // an old starting point.
        DragState()->isDragging = false;
        GUI::set_repeatStepDue(GuiClock::get_now() + kPagingFirstDelay);
        GUI::set_pagingSide(MouseSide());
        return PageStepValue();
    }
    const float value = ValueAtMouse();
    // Stored unclamped so that value and pointer stay matched. With start 0 and 2 per value, a
    // press 6 units too early stores -3 but returns 0, and the thumb moves only once the pointer
    // has made up those 6 units.
    BeginDrag(value);
    return ClampValue(value);
}

float GuiSliderHandler::OnMouseDrag()
{
    if (GUIUtility::get_hotControl() != id)
        return currentValue;
    GuiSliderDragState* state = DragState();
    if (!state->isDragging)
        return currentValue;
    const float perValue = PixelsPerValue();
    if (perValue == 0.0f)
        return currentValue;
    GUI::set_changed(true);
    guicontrol::CurrentEvent().Use();
    // Measured from the drag's start rather than the last event, so clamping loses nothing when
    // the pointer overshoots and returns.
    return ClampValue(state->dragStartValue + (MouseOffset() - state->dragStartPos) / perValue);
}

float GuiSliderHandler::OnMouseUp()
{
    if (GUIUtility::get_hotControl() == id)
    {
        guicontrol::CurrentEvent().Use();
        GUIUtility::set_hotControl(0);
    }
    return currentValue;
}

float GuiSliderHandler::OnRepaint()
{
    slider->Draw(position, GUIContent::get_none(), id);
    thumb->Draw(ThumbRect(), GUIContent::get_none(), id);
    const Vector2 mouse = guicontrol::CurrentEvent().get_mousePosition();
    if (GUIUtility::get_hotControl() != id || !position.Contains(mouse) || start == end)
        return currentValue;
    if (ThumbRect().Contains(mouse))
    {
        // Paging has brought the thumb to the pointer, so the hold ends here. Side 0 means a thumb
        // drag, which must keep control.
        if (GUI::get_pagingSide() != 0)
            GUIUtility::set_hotControl(0);
        return currentValue;
    }
    s_SliderRepaintHost();
    const int64_t now = GuiClock::get_now();
    if (now < GUI::get_repeatStepDue())
        return currentValue;
    // No step is made while the pointer is on the other side. A thumb drag, whose side is 0, never
    // matches 1 or -1 and so never pages.
    if (MouseSide() != GUI::get_pagingSide())
        return currentValue;
    // Counted from now, not from the previous due time, so a late repaint makes one step, not
    // several.
    GUI::set_repeatStepDue(now + kPagingInterval);
    if (PagingEnabled())
    {
        DragState()->isDragging = false;
        GUI::set_changed(true);
        return PageStepValue();
    }
    return ClampedValue();
}

void DeclareGuiSliderClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GuiSliderDragState>();
    // Abstract plus sealed is how .NET expresses a static class.
    auto clock = m.Declaration<GuiClock>("ZorvaEngine", "GuiClock", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                         scripthost::kClassAbstract | scripthost::kClassSealed);
    GuiClock::DeclareScriptMembers(clock);
}
} // namespace ZorvaEngine
