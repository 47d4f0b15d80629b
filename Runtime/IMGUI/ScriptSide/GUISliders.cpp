// ZorvaEngine.GUI's sliders, scroll bars and groups. The thumb's dragging, paging and repeat logic is the
// slider handler's (GUISliderHandler.cpp); here the handler is built per call, the scroll bars' step buttons
// are laid out and timed, and the result is clamped.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIControlSupport.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUISliderHandler.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <string>

namespace ZorvaEngine
{
namespace
{
// Milliseconds, in GuiClock's unit. The step buttons and the handler's track paging write the same
// repeat time, so only one of them can be counting down at once.
constexpr int64_t kStepFirstDelay = 250;
constexpr int64_t kStepInterval = 30;

// The skin's slots (index into the 20 styles).
enum SliderSkinSlot : int
{
    // Counted in the skin's slot order: box is 0 and window 6, so this starts at 7 and the down
    // button ends at 18. The list must keep the order of GUISkin's style fields, or a control
    // would draw with another's style.
    kHorizontalSlider = 7,
    kHorizontalSliderThumb,
    kVerticalSlider,
    kVerticalSliderThumb,
    kHorizontalScrollbar,
    kHorizontalScrollbarThumb,
    kHorizontalScrollbarLeftButton,
    kHorizontalScrollbarRightButton,
    kVerticalScrollbar,
    kVerticalScrollbarThumb,
    kVerticalScrollbarUpButton,
    kVerticalScrollbarDownButton,
};

// The suffixes after a track style's name that name its companion styles.
constexpr const char* kThumbSuffix = "thumb";
constexpr const char* kLeftButtonSuffix = "leftbutton";
constexpr const char* kRightButtonSuffix = "rightbutton";
constexpr const char* kUpButtonSuffix = "upbutton";
constexpr const char* kDownButtonSuffix = "downbutton";

GUIStyle* SkinSlotStyle(int index)
{
    return guicontrol::CurrentSkin().GetSlot(index);
}

// The style named after the track style with the suffix; the error style (and a warning) when the skin lacks it.
GUIStyle* CompanionStyle(GUIStyle* track, const char* suffix)
{
    // Checked here because the name is read through the pointer; a null style given to a styled
    // scroll bar therefore raises before a control ID is taken.
    if (track == nullptr)
        RaiseNullReferenceException("GetRef");
    // A track named "horizontalscrollbar" looks for "horizontalscrollbarthumb",
    // "horizontalscrollbarleftbutton" and so on, so a custom scroll bar style needs its companions
    // in the current skin under such names.
    const std::string name = scripthost::StringToUtf8(track->get_name()) + suffix;
    return guicontrol::CurrentSkin().GetStyle(name.c_str());
}
} // namespace

// --- Sliders ---

float GUI::SlideHorizontal(Rect position, float value, float leftValue, float rightValue)
{
    return SlideHorizontal(position, value, leftValue, rightValue, SkinSlotStyle(kHorizontalSlider),
                           SkinSlotStyle(kHorizontalSliderThumb));
}
float GUI::SlideHorizontal(Rect position, float value, float leftValue, float rightValue, GUIStyle* slider,
                           GUIStyle* thumb)
{
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindSlider), 0, position);
    // Size 0 makes this a slider rather than a scroll bar: the whole range from leftValue to
    // rightValue can be reached, the thumb keeps its own length, and the track never pages.
    return RunSlider(position, value, 0.0f, leftValue, rightValue, slider, thumb, true, id);
}
float GUI::SlideVertical(Rect position, float value, float topValue, float bottomValue)
{
    return SlideVertical(position, value, topValue, bottomValue, SkinSlotStyle(kVerticalSlider),
                         SkinSlotStyle(kVerticalSliderThumb));
}
float GUI::SlideVertical(Rect position, float value, float topValue, float bottomValue, GUIStyle* slider,
                         GUIStyle* thumb)
{
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindSlider), 0, position);
    return RunSlider(position, value, 0.0f, topValue, bottomValue, slider, thumb, false, id);
}
// The ID comes from the caller because a scroll bar also needs it for its step buttons. A null
// slider or thumb style gives back the value unchanged.
float GUI::RunSlider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb,
                     bool horiz, int32_t id)
{
    GUIUtility::RequireGUIPass();
    GuiSliderHandler handler(position, value, size, start, end, slider, thumb, horiz, id);
    return handler.Process();
}

// --- Scroll bars ---

float GUI::ScrollBarHorizontal(Rect position, float value, float size, float leftValue, float rightValue)
{
    return RunScrollBar(position, value, size, leftValue, rightValue, SkinSlotStyle(kHorizontalScrollbar),
                        SkinSlotStyle(kHorizontalScrollbarThumb), SkinSlotStyle(kHorizontalScrollbarLeftButton),
                        SkinSlotStyle(kHorizontalScrollbarRightButton), true);
}
float GUI::ScrollBarHorizontal(Rect position, float value, float size, float leftValue, float rightValue,
                               GUIStyle* style)
{
    return RunScrollBar(position, value, size, leftValue, rightValue, style, CompanionStyle(style, kThumbSuffix),
                        CompanionStyle(style, kLeftButtonSuffix), CompanionStyle(style, kRightButtonSuffix), true);
}
float GUI::ScrollBarVertical(Rect position, float value, float size, float topValue, float bottomValue)
{
    return RunScrollBar(position, value, size, topValue, bottomValue, SkinSlotStyle(kVerticalScrollbar),
                        SkinSlotStyle(kVerticalScrollbarThumb), SkinSlotStyle(kVerticalScrollbarUpButton),
                        SkinSlotStyle(kVerticalScrollbarDownButton), false);
}
float GUI::ScrollBarVertical(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle* style)
{
    return RunScrollBar(position, value, size, topValue, bottomValue, style, CompanionStyle(style, kThumbSuffix),
                        CompanionStyle(style, kUpButtonSuffix), CompanionStyle(style, kDownButtonSuffix), false);
}

float GUI::RunScrollBar(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                        GUIStyle* thumb, GUIStyle* firstButton, GUIStyle* secondButton, bool horiz)
{
    GUIUtility::RequireGUIPass();
    // The layout needs both buttons, so they are checked before the ID is taken. A null track or
    // thumb is no error here: the handler returns the value as it came and the buttons still run.
    if (firstButton == nullptr || secondButton == nullptr)
        RaiseNullReferenceException("GetRef");
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindSlider), guicontrol::kFocusNone, position);
    Rect track;
    Rect first;
    Rect second;
    const float x = position.get_x();
    const float y = position.get_y();
    const float width = position.get_width();
    const float height = position.get_height();
    if (horiz)
    {
        // The buttons' fixed widths alone set the split. At x 10 and width 200 with two buttons of
        // 16, the first covers 10 to 26, the track 26 to 194 and the second 194 to 210. A fixed
        // width of 0 leaves the space to the track.
        const float a = firstButton->get_fixedWidth();
        const float b = secondButton->get_fixedWidth();
        track = Rect(x + a, y, width - a - b, height);
        first = Rect(x, y, a, height);
        second = Rect(position.get_xMax() - b, y, b, height);
    }
    else
    {
        const float a = firstButton->get_fixedHeight();
        const float b = secondButton->get_fixedHeight();
        track = Rect(x, y + a, width, height - a - b);
        first = Rect(x, y, width, a);
        second = Rect(x, position.get_yMax() - b, width, b);
    }
    value = RunSlider(track, value, size, start, end, slider, thumb, horiz, id);
    Event& current = guicontrol::CurrentEvent();
    // Read after the slider and before the buttons: a release the slider has used is no longer a
    // mouse-up, so the reset below answers only to a release that a button used.
    const bool wasRelease = current.get_type() == guicontrol::kMouseUp;
    // The first button moves towards start, the second towards end. With a step of 10 and value
    // 30, the first gives 20 for a range of 0 to 100 and 40 for 100 to 0.
    const float direction = start < end ? 1.0f : -1.0f;
    if (ScrollBarStepButton(id, first, firstButton))
        value -= s_ScrollStepSize * direction;
    if (ScrollBarStepButton(id, second, secondButton))
        value += s_ScrollStepSize * direction;
    // Must come after both buttons, which set the slot themselves. Without it, a second press on
    // the same bar within 250 ms of the first would count as a continued hold and make no step.
    if (wasRelease && current.get_type() == guicontrol::kUsed)
        s_ScrollBarSlot = 0;
    // The steps were added after the handler had finished, so the limits apply again. With size
    // 20, both 0 to 100 and 100 to 0 allow 0 to 80.
    if (start < end)
        return Mathf::Clamp(value, start, end - size);
    return Mathf::Clamp(value, end, start - size);
}

bool GUI::ScrollBarStepButton(int32_t scrollBarID, Rect position, GUIStyle* style)
{
    if (!RunHoldButton(position, GUIContent::get_none(), style, guicontrol::kFocusNone))
        return false;
    // One slot serves all scroll bars, so a press on another bar counts as new even if the last
    // due time lies ahead. Both buttons of a bar share its ID.
    const bool firstPress = s_ScrollBarSlot != scrollBarID;
    s_ScrollBarSlot = scrollBarID;
    bool step = false;
    const int64_t now = GuiClock::get_now();
    if (firstPress)
    {
        step = true;
        // Pressed at 1000, the button steps at once and is next due at 1250; a call at 1260 steps
        // again and moves the due time to 1290.
        set_repeatStepDue(now + kStepFirstDelay);
    }
    else if (now >= get_repeatStepDue())
    {
        step = true;
        set_repeatStepDue(now + kStepInterval);
    }
    // Done whether or not a step was due, so that the wait for the next step goes on while the
    // button is held.
    if (guicontrol::CurrentEvent().get_type() == guicontrol::kRepaint)
    {
        static const scripthost::InternalCallSite<void()> s_Repaint("ZorvaEngine.GUI::InternalRepaintEditorWindow");
        s_Repaint();
    }
    return step;
}

// --- Groups ---

void GUI::OpenGroup(Rect position)
{
    // This form passes the two objects the last overload compares against, so it only clips and
    // draws nothing.
    OpenGroup(position, GUIContent::get_none(), GUIStyle::get_noStyle());
}
void GUI::OpenGroup(Rect position, Str text)
{
    OpenGroup(position, GUIContent::TempText(text), GUIStyle::get_noStyle());
}
void GUI::OpenGroup(Rect position, Texture* image)
{
    OpenGroup(position, GUIContent::TempImage(image), GUIStyle::get_noStyle());
}
void GUI::OpenGroup(Rect position, GUIContent* content)
{
    OpenGroup(position, content, GUIStyle::get_noStyle());
}
void GUI::OpenGroup(Rect position, GUIStyle* style)
{
    OpenGroup(position, GUIContent::get_none(), style);
}
void GUI::OpenGroup(Rect position, Str text, GUIStyle* style)
{
    OpenGroup(position, GUIContent::TempText(text), style);
}
void GUI::OpenGroup(Rect position, Texture* image, GUIStyle* style)
{
    OpenGroup(position, GUIContent::TempImage(image), style);
}
void GUI::OpenGroup(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    // Taken even for a plain group, so giving a group content or a style does not change how many
    // IDs are requested.
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindGroup), guicontrol::kFocusNone);
    // Compared by address: a null content, or an empty one other than the object get_none returns,
    // still counts as something to draw.
    if (content != GUIContent::get_none() || style != GUIStyle::get_noStyle())
    {
        Event& current = guicontrol::CurrentEvent();
        if (current.get_type() == guicontrol::kRepaint)
        {
            if (style == nullptr)
                RaiseNullReferenceException("GetRef");
            style->Draw(position, content, id);
        }
        else if (position.Contains(current.get_mousePosition()))
        {
            // Reached on events other than repaint when the pointer is over a group with content
            // or a style; a plain group leaves the pointer unmarked.
            static const scripthost::InternalCallSite<void(bool)> s_SetMouseUsed(
                "ZorvaEngine.GUIUtility::set_mouseUsed");
            s_SetMouseUsed(true);
        }
    }
    // Runs whatever the event, and after the null check, so a raise leaves no entry behind. Each
    // call needs a matching CloseGroup, or later controls stay in this group's clip.
    GUIClip::Push(position, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
}
void GUI::CloseGroup()
{
    // Removes the latest entry, so nested groups close from the inside out.
    GUIClip::Pop();
}

void GUI::DeclareSliderMembers(scripthost::ClassBuilder<GUI>& c)
{
    using C = GUI;
    using Slide = float (*)(Rect, float, float, float);
    using SlideStyled = float (*)(Rect, float, float, float, GUIStyle*, GUIStyle*);
    using Scroll = float (*)(Rect, float, float, float, float);
    using ScrollStyled = float (*)(Rect, float, float, float, float, GUIStyle*);
    using Group = void (*)(Rect);
    using GroupText = void (*)(Rect, Str);
    using GroupImage = void (*)(Rect, Texture*);
    using GroupContent = void (*)(Rect, GUIContent*);
    using GroupStyle = void (*)(Rect, GUIStyle*);
    using GroupTextStyle = void (*)(Rect, Str, GUIStyle*);
    using GroupImageStyle = void (*)(Rect, Texture*, GUIStyle*);
    using GroupContentStyle = void (*)(Rect, GUIContent*, GUIStyle*);
    // Each cast picks one overload; scripts see the overloads under a shared name, told apart by
    // their parameters.
    c.Field<&C::s_ScrollBarSlot>("s_ScrollBarSlot", scripthost::kFieldPrivate)
        .Method<static_cast<Slide>(&C::SlideHorizontal)>("SlideHorizontal")
        .Method<static_cast<SlideStyled>(&C::SlideHorizontal)>("SlideHorizontal")
        .Method<static_cast<Slide>(&C::SlideVertical)>("SlideVertical")
        .Method<static_cast<SlideStyled>(&C::SlideVertical)>("SlideVertical")
        .Method<&C::RunSlider>("RunSlider")
        .Method<static_cast<Scroll>(&C::ScrollBarHorizontal)>("ScrollBarHorizontal")
        .Method<static_cast<ScrollStyled>(&C::ScrollBarHorizontal)>("ScrollBarHorizontal")
        .Method<static_cast<Scroll>(&C::ScrollBarVertical)>("ScrollBarVertical")
        .Method<static_cast<ScrollStyled>(&C::ScrollBarVertical)>("ScrollBarVertical")
        .Method<&C::RunScrollBar>("RunScrollBar")
        .Method<&C::ScrollBarStepButton>("ScrollBarStepButton")
        .Method<static_cast<Group>(&C::OpenGroup)>("OpenGroup")
        .Method<static_cast<GroupText>(&C::OpenGroup)>("OpenGroup")
        .Method<static_cast<GroupImage>(&C::OpenGroup)>("OpenGroup")
        .Method<static_cast<GroupContent>(&C::OpenGroup)>("OpenGroup")
        .Method<static_cast<GroupStyle>(&C::OpenGroup)>("OpenGroup")
        .Method<static_cast<GroupTextStyle>(&C::OpenGroup)>("OpenGroup")
        .Method<static_cast<GroupImageStyle>(&C::OpenGroup)>("OpenGroup")
        .Method<static_cast<GroupContentStyle>(&C::OpenGroup)>("OpenGroup")
        .Method<&C::CloseGroup>("CloseGroup")
        .Method<&C::get_repeatStepDue>("get_repeatStepDue")
        .Method<&C::set_repeatStepDue>("set_repeatStepDue");
}
} // namespace ZorvaEngine
