/*
 * Collects from script-side state what two native text-drawing calls need and passes it on in one
 * call each. Both functions reject a null style first, then take the cursor colour from the blink
 * helper, which reads the current skin's settings and the clock. The selection draw also compares
 * the mouse position with the rectangle and the control ID with the hot and keyboard controls.
 * Nothing is kept between calls, so the blink is worked out afresh at each draw.
 */
#include "Runtime/IMGUI/ScriptSide/GUIStyleTextDrawing.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GUIStyleBindings.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"

#include <cmath>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;

const InternalCallSite<float()> s_GetCursorFlashOffset("ZorvaEngine.GUIStyle::Internal_GetCursorFlashOffset");
const InternalCallSite<void(intptr_t, const Rect*, Ref, int32_t, const Color*)>
    s_DrawCursor("ZorvaEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor");
const InternalCallSite<void(Ref, const InternalDrawWithTextSelectionArguments*)>
    s_DrawWithTextSelection("ZorvaEngine.GUIStyle::Internal_DrawWithTextSelection");

constexpr int32_t kRepaintEvent = 7;

// The current skin's settings.
GUISettings& Settings()
{
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr || skin->get_settings() == nullptr)
        RaiseNullReferenceException("There is no current skin");
    return *skin->get_settings();
}

// Transparent in the second half of each blink period.
Color BlinkingCursorColor()
{
    GUISettings& settings = Settings();
    const float period = settings.get_cursorFlashSpeed();
    const float offset = scripthost::InvokeStaticFloatInternalCall(s_GetCursorFlashOffset);
    // With a period of 1 and 3.7 elapsed since the offset, fmod gives 0.7 and the cursor is
    // hidden; at 3.2 it gives 0.2 and the cursor shows. The test for 0 is needed because fmod by
    // zero yields NaN. A start offset still ahead of the clock gives a negative phase, which
    // counts as shown.
    const float phase = period != 0.0f ? std::fmod(Time::get_realtimeSinceStartup() - offset, period) / period : 0.0f;
    if (period == 0.0f || phase < 0.5f)
        return settings.get_cursorColor();
    return Color(0.0f, 0.0f, 0.0f, 0.0f);
}

// Outside a GUI pass there may be no current event: as in script code, reading it raises.
Event& CurrentEvent()
{
    Event* current = Event::get_currentEvent();
    if (current == nullptr)
        RaiseNullReferenceException("There is no current event");
    return *current;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: x 10 with
// width 20 covers 10 up to just under 30. Two fields that share an edge are therefore not both
// hovered, and a rectangle of zero or negative size contains no point.
bool Contains(const Rect& r, const Vector2& p)
{
    return p.x >= r.get_x() && p.x < r.get_x() + r.get_width() && p.y >= r.get_y() && p.y < r.get_y() + r.get_height();
}
} // namespace

void DrawWithTextSelection(GUIStyle* style, Rect position, GUIContent* content, int32_t controlID, int32_t first,
                           int32_t last, bool drawSelectionAsComposition)
{
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    InternalDrawWithTextSelectionArguments arguments{};
    arguments.style = style->GetNativeStyleAddress();
    arguments.position = position;
    arguments.firstPos = first;
    arguments.lastPos = last;
    arguments.cursorColor = BlinkingCursorColor();
    arguments.selectionColor = Settings().get_selectionColor();
    // Reads the current event, so this draw raises when there is none, even with a valid style and
    // skin.
    arguments.isHover = Contains(position, CurrentEvent().get_mousePosition()) ? 1 : 0;
    arguments.isActive = controlID == GUIUtility::get_hotControl() ? 1 : 0;
    arguments.on = 0;
    // Owning the keyboard is not enough: the style-wide focus look must be on as well.
    arguments.hasKeyboardFocus =
        controlID == GUIUtility::get_keyboardControl() && GUIStyle::get_keyboardFocusLook() ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    s_DrawWithTextSelection(content, &arguments);
}

void DrawCursor(GUIStyle* style, Rect position, GUIContent* content, int32_t, int32_t characterIndex)
{
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    // The style check comes before this one, so a null style raises in any event and not just in a
    // repaint.
    if (CurrentEvent().get_type() != kRepaintEvent)
        return;
    const Color color = BlinkingCursorColor();
    s_DrawCursor(style->GetNativeStyleAddress(), &position, content, characterIndex, &color);
}
} // namespace ZorvaEngine
