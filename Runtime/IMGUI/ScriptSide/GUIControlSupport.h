#pragma once
// What the script-side controls share: the event types they switch on, the current event and skin (each
// raising the null-reference error when missing) and a style that must be given.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"

#include <cstdint>

namespace ZorvaEngine::guicontrol
{
constexpr int32_t kMouseDown = 0;
constexpr int32_t kMouseUp = 1;
constexpr int32_t kMouseDrag = 3;
constexpr int32_t kRepaint = 7;
constexpr int32_t kLayout = 8;
constexpr int32_t kUsed = 12;
// Focus kinds of control IDs.
constexpr int32_t kFocusKeyboard = 1;
constexpr int32_t kFocusNone = 2;

inline Event& CurrentEvent()
{
    Event* current = Event::get_currentEvent();
    if (current == nullptr)
        RaiseNullReferenceException("There is no current event");
    return *current;
}

inline GUISkin& CurrentSkin()
{
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr)
        RaiseNullReferenceException("There is no current skin");
    return *skin;
}

// What a stack (of scroll areas, of layout stacks) raises when closed with nothing open.
[[noreturn]] inline void RaiseEmptyStack()
{
    scripthost::RaiseCore("System", "InvalidOperationException", "Stack empty.");
}

inline GUIStyle& StyleRef(GUIStyle* style)
{
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    return *style;
}
} // namespace ZorvaEngine::guicontrol
