// ZorvaEngine.GUI's windows: the declaring calls over the native window manager, the window callback runner
// the native window pass calls by name (CallWindowDelegate), dragging, and the bracket around the native window
// pass that keeps the automatic-layout state and the GUI matrix as they were.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIControlSupport.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUIWindowCallback.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <vector>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = scripthost::ManagedString*;

// Puts the class name in front, so "FocusWindow" becomes "ZorvaEngine.GUI::FocusWindow", the name
// the native function is bound by.
#define ZORVA_GUI_CALL(name) "ZorvaEngine.GUI::" name
const InternalCallSite<Rect(int32_t, const Rect*, Ref, Ref, Ref, Ref, bool)>
    s_DoWindow(ZORVA_GUI_CALL("INTERNAL_CALL_DoWindow"));
// Unlike the ordinary window call, the modal one takes no force-rectangle flag.
const InternalCallSite<Rect(int32_t, const Rect*, Ref, Ref, Ref, Ref)>
    s_DoModalWindow(ZORVA_GUI_CALL("INTERNAL_CALL_DoModalWindow"));
const InternalCallSite<void(const Rect*)> s_DragWindow(ZORVA_GUI_CALL("INTERNAL_CALL_DragWindow"));
const InternalCallSite<void(int32_t)> s_BringWindowToFront(ZORVA_GUI_CALL("BringWindowToFront"));
const InternalCallSite<void(int32_t)> s_BringWindowToBack(ZORVA_GUI_CALL("BringWindowToBack"));
const InternalCallSite<void(int32_t)> s_FocusWindow(ZORVA_GUI_CALL("FocusWindow"));
const InternalCallSite<void()> s_UnfocusWindow(ZORVA_GUI_CALL("UnfocusWindow"));
const InternalCallSite<void()> s_BeginWindows(ZORVA_GUI_CALL("Internal_BeginWindows"));
const InternalCallSite<void()> s_EndWindows(ZORVA_GUI_CALL("Internal_EndWindows"));
#undef ZORVA_GUI_CALL

// The whole window: any window smaller than this is dragged by all of it.
constexpr float kWholeWindow = 10000.0f;

GUIStyle* WindowStyle()
{
    return guicontrol::CurrentSkin().get_windowStyle();
}

// What the window pass must not disturb: the working layout cache's three fields.
struct LayoutFields
{
    GUILayoutStack* topStack;
    // Copied by value, so stacks pushed or popped during the native call do not touch the saved
    // chain. The stacks themselves are not copied, only the pointers to them.
    std::vector<GUILayoutStack*> stackChain;
    GUILayoutStack* areaStacks;

    // Captures on construction, so the object has to be declared before the native call it guards.
    LayoutFields()
    {
        LayoutCache* current = GUILayoutUtility::get_current();
        topStack = current->topStack;
        stackChain = current->stackChain;
        areaStacks = current->areaStacks;
    }
    // Writes into the cache that is current at this moment. Windows run in between select their
    // own through CallWindowDelegate, which is what makes the restore necessary.
    void Restore() const
    {
        LayoutCache* current = GUILayoutUtility::get_current();
        current->topStack = topStack;
        current->stackChain = stackChain;
        current->areaStacks = areaStacks;
    }
};
} // namespace

// --- WindowCallback ---

WindowCallback* WindowCallback::Create(Function function, scripthost::ManagedObject* target)
{
    auto* callback = static_cast<WindowCallback*>(scripthost::Heap::NewObject(&scripthost::ClassOf<WindowCallback>()));
    // The function is stored under a common type and cast back to exactly Function in Invoke;
    // calling it through any other signature would be undefined.
    callback->m_Function = reinterpret_cast<ScriptCallbackList::AnyFunction>(function);
    callback->m_Target = target;
    return callback;
}

void WindowCallback::Invoke(int32_t windowId)
{
    // Entries without a function are skipped. If one callback raises, the later ones do not run
    // and the exception reaches CallWindowDelegate, which puts the skin back.
    for (int32_t i = 0; i < GetInvocationCount(); ++i)
    {
        ScriptCallbackList* single = GetInvocation(i);
        if (single->m_Function != nullptr)
            reinterpret_cast<Function>(single->m_Function)(single->m_Target, windowId);
    }
}

void WindowCallback::DeclareScriptMembers(scripthost::ClassBuilder<WindowCallback>& c)
{
    DeclareCallbackFields(c);
    c.Method<&WindowCallback::Invoke>("Invoke");
}

// --- Declaring windows ---

Rect GUI::ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text)
{
    // Each overload turns its title into a GUIContent, fills in the skin's window style when none
    // is given, and ends in DoWindow. The current skin is passed along so that the window's
    // callback can later run under it. The last argument forces the window to the given rectangle,
    // which CallWindowDelegate turns into fixed layout sizes.
    return DoWindow(id, clientRect, function, GUIContent::TempText(text), WindowStyle(), get_skin(), true);
}
Rect GUI::ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image)
{
    return DoWindow(id, clientRect, function, GUIContent::TempImage(image), WindowStyle(), get_skin(), true);
}
Rect GUI::ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title)
{
    return DoWindow(id, clientRect, function, title, WindowStyle(), get_skin(), true);
}
Rect GUI::ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text, GUIStyle* style)
{
    return DoWindow(id, clientRect, function, GUIContent::TempText(text), style, get_skin(), true);
}
Rect GUI::ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image, GUIStyle* style)
{
    return DoWindow(id, clientRect, function, GUIContent::TempImage(image), style, get_skin(), true);
}
Rect GUI::ShowWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title, GUIStyle* style)
{
    return DoWindow(id, clientRect, function, title, style, get_skin(), true);
}

Rect GUI::ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text)
{
    // The modal overloads follow the same pattern but have no force-rectangle argument to pass.
    return DoModalWindow(id, clientRect, function, GUIContent::TempText(text), WindowStyle(), get_skin());
}
Rect GUI::ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image)
{
    return DoModalWindow(id, clientRect, function, GUIContent::TempImage(image), WindowStyle(), get_skin());
}
Rect GUI::ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title)
{
    return DoModalWindow(id, clientRect, function, title, WindowStyle(), get_skin());
}
Rect GUI::ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Str text, GUIStyle* style)
{
    return DoModalWindow(id, clientRect, function, GUIContent::TempText(text), style, get_skin());
}
Rect GUI::ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, Texture* image, GUIStyle* style)
{
    return DoModalWindow(id, clientRect, function, GUIContent::TempImage(image), style, get_skin());
}
Rect GUI::ShowModalWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title, GUIStyle* style)
{
    return DoModalWindow(id, clientRect, function, title, style, get_skin());
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title, GUIStyle* style,
                   GUISkin* skin, bool forceRect)
{
    // Declares the window only: its function is run later by the native window pass through
    // CallWindowDelegate. The rectangle is a local copy, so its address is good just for this
    // call.
    return s_DoWindow(id, &clientRect, function, title, style, skin, forceRect);
}

Rect GUI::DoModalWindow(int32_t id, Rect clientRect, WindowCallback* function, GUIContent* title, GUIStyle* style,
                        GUISkin* skin)
{
    return s_DoModalWindow(id, &clientRect, function, title, style, skin);
}

void GUI::DragWindow()
{
    // The area starts at the window's own corner, so a 300 by 200 window lies wholly inside it.
    DragWindow(Rect(0.0f, 0.0f, kWholeWindow, kWholeWindow));
}

void GUI::DragWindow(Rect position)
{
    s_DragWindow(&position);
}

void GUI::BringWindowToFront(int32_t id)
{
    s_BringWindowToFront(id);
}
void GUI::BringWindowToBack(int32_t id)
{
    s_BringWindowToBack(id);
}
void GUI::FocusWindow(int32_t id)
{
    s_FocusWindow(id);
}
void GUI::UnfocusWindow()
{
    s_UnfocusWindow();
}

// --- The window pass ---

void GUI::CallWindowDelegate(WindowCallback* function, int32_t id, GUISkin* skin, int32_t forceRect, float width,
                             float height, GUIStyle* style)
{
    // Selects the window's own layout cache, with true marking it as a window's where a
    // behaviour's pass gives false. It has to come first, because the layout calls below work on
    // the selected cache.
    GUILayoutUtility::SelectCache(id, true);
    GUISkin* kept = get_skin();
    // Read once, before the callback, which may use the event and so change its type. RunLayout
    // must be paired with the BeginWindowPass made under the same answer.
    const bool layout = guicontrol::CurrentEvent().get_type() == guicontrol::kLayout;
    if (layout)
    {
        // With a forced rectangle of 200 by 120 the hints fix the width at 200 and the height at
        // 120. Otherwise they stay null and the layout gets no size from here.
        GUILayoutHints* hints = nullptr;
        if (forceRect != 0)
            hints = MakeLayoutHints({GUILayoutControls::Width(width), GUILayoutControls::Height(height)});
        GUILayoutUtility::BeginWindowPass(id, style, hints);
    }
    // The caller's skin is back after the window, whatever the callback did (or raised).
    try
    {
        set_skin(skin);
        // A window without a function is allowed: its layout is still begun and run, just with no
        // controls in it.
        if (function != nullptr)
            function->Invoke(id);
        // Has to follow the callback, since the layout covers the controls which the callback
        // declares.
        if (layout)
            GUILayoutUtility::RunLayout();
    }
    catch (...)
    {
        // Rethrown after the skin is back, so an exit signal raised inside a window still reaches
        // the code that ends the pass.
        set_skin(kept);
        throw;
    }
    set_skin(kept);
}

void GUI::OpenWindowPass()
{
    // Both snapshots are taken before the native call. That call may run window functions, which
    // select other layout caches and may set their own matrix; afterwards the calling script goes
    // on with the state it had.
    const LayoutFields fields;
    const Matrix4x4 matrix = get_matrix();
    s_BeginWindows();
    set_matrix(matrix);
    fields.Restore();
}

void GUI::CloseWindowPass()
{
    // Ending the windows guards the layout fields alone; the matrix is not saved here.
    const LayoutFields fields;
    s_EndWindows();
    fields.Restore();
}

void GUI::DeclareWindowMembers(scripthost::ClassBuilder<GUI>& c)
{
    using C = GUI;
    using ShowText = Rect (*)(int32_t, Rect, WindowCallback*, Str);
    using ShowImage = Rect (*)(int32_t, Rect, WindowCallback*, Texture*);
    using ShowContent = Rect (*)(int32_t, Rect, WindowCallback*, GUIContent*);
    using ShowTextStyle = Rect (*)(int32_t, Rect, WindowCallback*, Str, GUIStyle*);
    using ShowImageStyle = Rect (*)(int32_t, Rect, WindowCallback*, Texture*, GUIStyle*);
    using ShowContentStyle = Rect (*)(int32_t, Rect, WindowCallback*, GUIContent*, GUIStyle*);
    using Drag = void (*)();
    using DragRect = void (*)(Rect);
    // The native window pass finds CallWindowDelegate by the name given here, so changing that
    // string would cut windows off from their functions. ShowWindow, ShowModalWindow and
    // DragWindow are overloaded and need a cast for each entry, while the others are registered
    // directly.
    c.Method<static_cast<ShowText>(&C::ShowWindow)>("ShowWindow")
        .Method<static_cast<ShowImage>(&C::ShowWindow)>("ShowWindow")
        .Method<static_cast<ShowContent>(&C::ShowWindow)>("ShowWindow")
        .Method<static_cast<ShowTextStyle>(&C::ShowWindow)>("ShowWindow")
        .Method<static_cast<ShowImageStyle>(&C::ShowWindow)>("ShowWindow")
        .Method<static_cast<ShowContentStyle>(&C::ShowWindow)>("ShowWindow")
        .Method<static_cast<ShowText>(&C::ShowModalWindow)>("ShowModalWindow")
        .Method<static_cast<ShowImage>(&C::ShowModalWindow)>("ShowModalWindow")
        .Method<static_cast<ShowContent>(&C::ShowModalWindow)>("ShowModalWindow")
        .Method<static_cast<ShowTextStyle>(&C::ShowModalWindow)>("ShowModalWindow")
        .Method<static_cast<ShowImageStyle>(&C::ShowModalWindow)>("ShowModalWindow")
        .Method<static_cast<ShowContentStyle>(&C::ShowModalWindow)>("ShowModalWindow")
        .Method<&C::DoWindow>("DoWindow")
        .Method<&C::DoModalWindow>("DoModalWindow")
        .Method<static_cast<Drag>(&C::DragWindow)>("DragWindow")
        .Method<static_cast<DragRect>(&C::DragWindow)>("DragWindow")
        .Method<&C::CallWindowDelegate>("CallWindowDelegate")
        .Method<&C::OpenWindowPass>("OpenWindowPass")
        .Method<&C::CloseWindowPass>("CloseWindowPass");
}
} // namespace ZorvaEngine
