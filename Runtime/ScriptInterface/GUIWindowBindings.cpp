/*
 * Connects the script GUI's window functions and the built-in skin to the engine. A call from
 * script arrives with its rectangles as pointers, has them converted to the engine's type, runs
 * against the one shared GUI state and, where it yields a rectangle, has that converted back. The
 * skin functions share a cached instance ID instead of the GUI state. Nothing here is reachable
 * from scripts until RegisterGUIWindowInternalCalls has run.
 */
#include "Runtime/ScriptInterface/GUIWindowBindings.h"

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/GUIStyleBindings.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;

// The class ID of script behaviour objects (a skin is one).
constexpr int kMonoBehaviourClassID = 114;
// The built-in skin 0, by instance ID (0 none yet).
int32_t g_BuiltinSkin = 0;

// The window calls get the state through here, so the first of them may come before anything else
// has created it.
GUIState& State()
{
    if (GetGUIStatePtr() == nullptr)
        GUIState::Create();
    return GetGUIState();
}

// A null pointer becomes a default-constructed Rectf, so the callers can pass script pointers on
// unchecked.
Rectf ToEngine(const Rect* r)
{
    return r != nullptr ? Rectf(r->get_x(), r->get_y(), r->get_width(), r->get_height()) : Rectf();
}

Rect ToScript(const Rectf& r)
{
    return Rect(r.x, r.y, r.width, r.height);
}

// Common path of normal and modal windows. The references are stored in the declaration as they
// come; the title alone is turned into native content first. The returned rectangle is the one
// GUI::DoWindow gives back, which may differ from clientRect.
Rect DeclareWindow(int id, const Rect* clientRect, Ref function, Ref title, Ref style, Ref skin, bool forceRect,
                   bool modal)
{
    GUIState& state = State();
    GUIWindowDeclaration declaration;
    declaration.id = id;
    declaration.rect = ToEngine(clientRect);
    declaration.function = function;
    declaration.style = style;
    declaration.skin = skin;
    declaration.forceRect = forceRect;
    const NativeGUIContent& content = GetSharedGUIContent(title);
    return ToScript(GUI::DoWindow(state, declaration, content, modal));
}

Rect GUI_CUSTOM_INTERNAL_CALL_DoWindow(int id, const Rect* clientRect, Ref function, Ref title, Ref style, Ref skin,
                                       bool forceRect)
{
    return DeclareWindow(id, clientRect, function, title, style, skin, forceRect, false);
}

Rect GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int id, const Rect* clientRect, Ref function, Ref title, Ref style,
                                            Ref skin)
{
    // The script call has no forceRect argument: a modal window has its rectangle forced, so
    // clientRect is passed with both flags true.
    return DeclareWindow(id, clientRect, function, title, style, skin, true, true);
}

void GUI_CUSTOM_INTERNAL_CALL_DragWindow(const Rect* position)
{
    GUI::DragWindow(State(), ToEngine(position));
}

void GUI_CUSTOM_BringWindowToFront(int id)
{
    GUI::BringWindowToFront(State(), id);
}

void GUI_CUSTOM_BringWindowToBack(int id)
{
    GUI::BringWindowToBack(State(), id);
}

void GUI_CUSTOM_FocusWindow(int id)
{
    GUI::FocusWindow(State(), id);
}

void GUI_CUSTOM_UnfocusWindow()
{
    // There is no separate unfocus operation: -1 is passed as the ID that stands for no window.
    GUI::FocusWindow(State(), -1);
}

void GUI_CUSTOM_Internal_BeginWindows()
{
    // The flags of this call and of EndWindows are fixed here; scripts have no say in them.
    GUI::BeginWindows(State(), false, true);
}

void GUI_CUSTOM_Internal_EndWindows()
{
    GUI::EndWindows(State(), true);
}

Rect GUILayoutUtility_CUSTOM_Internal_GetWindowRect(int id)
{
    return ToScript(GUI::GetWindowRect(State(), id));
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int id, const Rect* rect)
{
    GUI::MoveWindow(State(), id, ToEngine(rect));
}

// Skin 0 is the built-in "GameSkin/GameSkin.guiskin", loaded on first use; the other indices have none.
Ref GUIUtility_CUSTOM_Internal_GetBuiltinSkin(int index)
{
    if (index != 0)
        return nullptr;
    // The skin is remembered by instance ID and not by pointer, so a skin object that is gone
    // resolves to null and is fetched again below instead of being used through a stale pointer.
    Object* skin = g_BuiltinSkin != 0 ? ResolveInstanceID(g_BuiltinSkin) : nullptr;
    if (skin == nullptr)
    {
        skin = GetBuiltinResourceManager().GetResource(kMonoBehaviourClassID, "GameSkin/GameSkin.guiskin");
        // A failed load stores 0, which means "none yet", so the next call tries the resource
        // again.
        g_BuiltinSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    }
    return skin != nullptr ? GetOrCreateScriptingObject(skin) : nullptr;
}

// The skin mode is not used: every mode has skin 0.
Ref GUIUtility_CUSTOM_Internal_GetDefaultSkin(int)
{
    return GUIUtility_CUSTOM_Internal_GetBuiltinSkin(0);
}
} // namespace

// The names have to equal those the script side asks for, and the signatures have to agree too, as
// registration is by name. The functions with INTERNAL_CALL_ in their names are those that take a
// rectangle, passed by pointer; a rectangle result is returned by value.
void RegisterGUIWindowInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_CALL_DoWindow", &GUI_CUSTOM_INTERNAL_CALL_DoWindow);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_CALL_DoModalWindow",
                                 &GUI_CUSTOM_INTERNAL_CALL_DoModalWindow);
    RegisterInternalCallFunction("ZorvaEngine.GUI::INTERNAL_CALL_DragWindow", &GUI_CUSTOM_INTERNAL_CALL_DragWindow);
    RegisterInternalCallFunction("ZorvaEngine.GUI::BringWindowToFront", &GUI_CUSTOM_BringWindowToFront);
    RegisterInternalCallFunction("ZorvaEngine.GUI::BringWindowToBack", &GUI_CUSTOM_BringWindowToBack);
    RegisterInternalCallFunction("ZorvaEngine.GUI::FocusWindow", &GUI_CUSTOM_FocusWindow);
    RegisterInternalCallFunction("ZorvaEngine.GUI::UnfocusWindow", &GUI_CUSTOM_UnfocusWindow);
    RegisterInternalCallFunction("ZorvaEngine.GUI::Internal_BeginWindows", &GUI_CUSTOM_Internal_BeginWindows);
    RegisterInternalCallFunction("ZorvaEngine.GUI::Internal_EndWindows", &GUI_CUSTOM_Internal_EndWindows);
    RegisterInternalCallFunction("ZorvaEngine.GUILayoutUtility::Internal_GetWindowRect",
                                 &GUILayoutUtility_CUSTOM_Internal_GetWindowRect);
    RegisterInternalCallFunction("ZorvaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                                 &GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::Internal_GetBuiltinSkin",
                                 &GUIUtility_CUSTOM_Internal_GetBuiltinSkin);
    RegisterInternalCallFunction("ZorvaEngine.GUIUtility::Internal_GetDefaultSkin",
                                 &GUIUtility_CUSTOM_Internal_GetDefaultSkin);
}
} // namespace ZorvaEngine
