/*
 * Implements label, button and toggle on the GUI state of the current event. Button and toggle
 * share ClickLogic, which carries a click across several events: the press stores the control's ID
 * in hotControl, and the release is matched against that ID. Consumed events are marked used so
 * that later controls leave them alone, and a completed click sets the changed flag.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIRectUtility.h"
#include "Runtime/IMGUI/GUIState.h"

#include <memory>

namespace
{
bool Inside(const Rectf& r, const NativeEvent& e)
{
    return GUIRectContains(r, e.mousePosition);
}

// What a button and a toggle share: whether this event completes a click. Repaint draws.
bool ClickLogic(GUIState& state, const Rectf& rect, int id, bool on, const NativeGUIContent& content,
                const GUIStyle& style)
{
    NativeEvent& event = *state.currentEvent;
    int& hot = state.permanent->hotControl;
    switch (state.GetTypeForControl(event, id))
    {
    case kGUIEventMouseDown:
        if (Inside(rect, event))
        {
            hot = id;
            event.type = kGUIEventUsed;
        }
        return false;
    case kGUIEventMouseUp:
        if (hot != id)
            return false;
        // The hot control is released before the position is tested, so letting go outside the
        // rectangle cancels the click, yet still uses the event and leaves no control stuck as
        // hot.
        hot = 0;
        event.type = kGUIEventUsed;
        if (!Inside(rect, event))
            return false;
        state.changed = 1;
        return true;
    // Drags belong to the pressed control even when the pointer has left its rectangle.
    case kGUIEventMouseDrag:
        if (hot == id)
            event.type = kGUIEventUsed;
        return false;
    case kGUIEventKeyDown:
        if (event.character == ' ' && state.keyboardControl == id)
        {
            event.type = kGUIEventUsed;
            state.changed = 1;
            return true;
        }
        return false;
    case kGUIEventRepaint:
        style.Draw(rect, content, id, on);
        return false;
    default:
        return false;
    }
}
} // namespace

namespace GUI
{
void DoLabel(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style)
{
    if (state.currentEvent == nullptr || state.currentEvent->type != kGUIEventRepaint)
        return;
    style.DrawRaw(rect, content, false, false, false, false);
    // Both tests are needed: a label scrolled out of view can still contain the local pointer
    // while the pointer lies outside the clip. When labels overlap, the one drawn last sets the
    // tooltip.
    if (content.tooltip.length > 0 && Inside(rect, *state.currentEvent) && state.clipStack.IsPointerInside())
        state.mouseTooltip = std::make_unique<UTF16String>(content.tooltip.text, content.tooltip.length);
}

bool DoButton(GUIState& state, const Rectf& rect, const NativeGUIContent& content, const GUIStyle& style)
{
    const int id = state.GetControlID(kButtonHint, kGUIFocusNamedOnly, rect, true);
    if (state.currentEvent == nullptr)
        return false;
    return ClickLogic(state, rect, id, false, content, style);
}

bool DoToggle(GUIState& state, const Rectf& rect, int id, bool value, const NativeGUIContent& content,
              const GUIStyle& style)
{
    if (state.currentEvent == nullptr)
        return value;
    // The value passed in serves only for drawing the on state; a completed click returns its
    // opposite, so true becomes false.
    return ClickLogic(state, rect, id, value, content, style) ? !value : value;
}
} // namespace GUI
