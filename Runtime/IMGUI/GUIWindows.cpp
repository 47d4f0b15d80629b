/*
 * Keeps the windows of a GUI state and passes each event to the right one. DoWindow only records a
 * window: its rectangle, title, callback, colours and matrix; GUIWindow::Call later draws the
 * frame and runs the callback inside its own clip. BeginWindows hands input to at most one window,
 * while EndWindows runs the windows for layout and repaint, and DrawModalWindow paints the modal
 * one last. In a layout event BeginWindows clears the shown flags, DoWindow sets them again and
 * EndWindows deletes the windows still unmarked, so the three must run in that order. Lower depth
 * means nearer the front.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/GUIRectUtility.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptCoreClassTable.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"

#include <algorithm>

namespace
{
const char kWindowSource[] = "Runtime/IMGUI/GUIWindows";

// Deleting the list also deletes its windows and their script handles, through the destructors.
void DestroyWindowList(GUIWindowList* list)
{
    delete list;
}

void WindowError(const char* message)
{
    ReportMessage(message, 0, kWindowSource, 0, kModeError);
}

// Zeroing the handle makes a second release harmless, which matters because ReleaseHandles runs
// after events and again from the destructor.
void FreeHandle(ScriptingGCHandle& handle)
{
    if (handle != 0)
        ScriptingGCHandleFree(handle);
    handle = 0;
}

ScriptingGCHandle TakeHandle(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingGCHandleNew(object) : 0;
}

// GUIWindow::Call overwrites the matrix, colours and enabled flag with those of its window and
// does not put them back. BeginWindows and EndWindows therefore take this copy first and restore
// it after their calls.
struct GUIStateSnapshot
{
    Matrix4x4f matrix;
    ColorRGBAf color, contentColor, backgroundColor;
    int32_t enabled;

    explicit GUIStateSnapshot(const GUIState& state)
        : matrix(state.clipStack.GetMatrix()), color(state.color), contentColor(state.contentColor),
          backgroundColor(state.backgroundColor), enabled(state.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        state.clipStack.SetMatrix(*state.currentEvent, matrix);
        state.color = color;
        state.contentColor = contentColor;
        state.backgroundColor = backgroundColor;
        state.enabled = enabled;
    }
};

// Drag state, shared by every window (one pointer drags at a time).
Vector2f g_DragStartOffset(0.0f, 0.0f);
// The size at the moment of the press. Every drag event gives it back to the window, so a drag
// changes the position only.
Vector2f g_DragSize(0.0f, 0.0f);

Vector2f TransformWindowPoint(const Matrix4x4f& m, Vector2f p)
{
    const Vector3f q = m.MultiplyPoint3(Vector3f(p.x, p.y, 0.0f));
    return Vector2f(q.x, q.y);
}

// Looks in the array first and then at the modal window, which is not kept in the array. Null
// means that no window has the focused ID.
GUIWindow* FindWithFocus(GUIWindowList& list)
{
    for (GUIWindow* window : list.windows)
        if (window->id == list.focusedWindowID)
            return window;
    if (list.modalWindow != nullptr && list.modalWindow->id == list.focusedWindowID)
        return list.modalWindow;
    return nullptr;
}
} // namespace

// --- GUIWindow ---

GUIWindow::~GUIWindow()
{
    ReleaseHandles();
}

// Drops the script references but leaves the native callback and style pointers alone. Until
// DoWindow stores new handles, BeginWindows passes no input to a script window, because its
// function handle is 0.
void GUIWindow::ReleaseHandles()
{
    FreeHandle(function);
    FreeHandle(skin);
    FreeHandle(style);
}

const GUIStyle* GUIWindow::GetStyle() const
{
    // A native style takes precedence over the script one; with neither, the window has no frame.
    if (nativeStyle != nullptr)
        return nativeStyle;
    if (style == 0)
        return nullptr;
    return static_cast<const GUIStyle*>(GetScriptingNativeValue(GetScriptingObjectFromGCHandle(style)));
}

// Draws the frame on repaint, then runs the window's callback with its own control state and clip.
// The caller must save and restore colours, enabled flag and matrix, since this method leaves them
// changed.
void GUIWindow::Call(GUIState& state)
{
    NativeEvent& event = *state.currentEvent;
    GUIWindowList& list = *state.windows;
    state.color = savedColor;
    state.backgroundColor = savedBackgroundColor;
    state.contentColor = savedContentColor;
    state.enabled = savedEnabled ? 1 : 0;
    // Must come before the hit test below, because the window's rectangle is expressed in the
    // coordinates of this matrix.
    state.clipStack.SetMatrix(event, savedMatrix);
    list.currentWindow = this;

    const bool inside = GUIRectContains(rect, event.mousePosition);
    if (event.type == kGUIEventRepaint)
    {
        if (inside)
            state.mouseUsed = 1;
        // The "on" look marks the focused window. DrawRaw is called directly because the window
        // has no control ID from which Draw could work out the flags.
        if (const GUIStyle* windowStyle = GetStyle())
            windowStyle->DrawRaw(rect, title, inside, false, list.focusedWindowID == id, false);
    }

    // Pushed after the frame is drawn, so the frame uses the outer coordinates and its overflow is
    // not cut off at the window's edge.
    state.clipStack.Push(event, rect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    BehaviourGUIState* const outerState = state.behaviourState;
    const int32_t outerFocusShown = state.keyboardFocusShown;
    const int32_t outerWindowID = state.runningWindowID;
    state.BeginOnGUI(controlState);
    // The window's function draws with the colours and enabled state of its declaration, which the start of
    // its GUI call would otherwise have reset.
    state.color = savedColor;
    state.backgroundColor = savedBackgroundColor;
    state.contentColor = savedContentColor;
    state.enabled = savedEnabled ? 1 : 0;
    // GUIStyle::Draw shows keyboard focus only while this is set, so a control in an unfocused
    // window does not look focused even if its ID matches.
    state.keyboardFocusShown = list.focusedWindowID == id ? 1 : 0;
    state.runningWindowID = id;

    if (nativeFunction != nullptr)
        nativeFunction(id, nativeUser);
    else if (const MonoManager* manager = GetMonoManagerPtr())
    {
        if (ScriptingMethodPtr call = manager->GetCoreClassTable().gui_CallWindowDelegate)
        {
            ScriptingInvocation invocation(call);
            invocation.AddObject(GetScriptingObjectFromGCHandle(function));
            invocation.AddInt(id);
            invocation.AddObject(GetScriptingObjectFromGCHandle(skin));
            invocation.AddInt(forceRect ? 1 : 0);
            invocation.AddFloat(rect.width);
            invocation.AddFloat(rect.height);
            invocation.AddObject(GetScriptingObjectFromGCHandle(style));
            // Logging waits, because the exception is first offered to EndGUIFromException; it is
            // logged only if that call does not return true.
            invocation.logException = false;
            ScriptingExceptionPtr exception = nullptr;
            invocation.Invoke(&exception);
            if (exception != nullptr)
            {
                ScriptingObjectPtr accepted = nullptr;
                if (ScriptingMethodPtr end =
                        GetMonoManager().FindEngineStaticMethod("GUIUtility", "EndGUIFromException"))
                {
                    ScriptingInvocation endCall(end);
                    endCall.AddObject(exception);
                    ScriptingExceptionPtr endException = nullptr;
                    accepted = endCall.Invoke(&endException);
                }
                if (!IsBoxedTrue(accepted))
                    LogScriptException(exception, 0, "");
            }
        }
    }

    // The window's GUI call must end while its own state is still installed; the outer state is
    // put back after that.
    state.EndOnGUI();
    state.behaviourState = outerState;
    state.runningWindowID = outerWindowID;
    // An exception may leave the window function's own clips open: unwind to the window's.
    while (state.clipStack.GetCount() > 2)
        state.clipStack.Pop(event);
    // Removes the window's own clip and leaves the base one. If the callback left two clips open,
    // the count goes from 4 to 2 in the loop and to 1 here; if the stack is already down to 1,
    // nothing is popped.
    if (state.clipStack.GetCount() > 1)
        state.clipStack.Pop(event);
    // From here on DragWindow reports an error again, as it needs a window that is currently
    // running.
    list.currentWindow = nullptr;
    state.keyboardFocusShown = outerFocusShown;
}

// --- GUIWindowList ---

GUIWindowList::~GUIWindowList()
{
    // The list owns its windows. A window is either in the array or the modal one, never both, so
    // each is deleted once.
    for (GUIWindow* window : windows)
        delete window;
    delete modalWindow;
}

GUIWindow* GUIWindowList::Find(int id)
{
    // Searches only the array; callers that also accept the modal window have to check it
    // themselves.
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return nullptr;
}

GUIWindow* GUIWindowList::FindUnderPointer(GUIState& state)
{
    // Setting the matrix takes an event, so a copy is used and the real event's pointer position
    // is left alone.
    NativeEvent probe = *state.currentEvent;
    if (modalWindow != nullptr && GUIRectContains(modalWindow->rect, probe.mousePosition))
        return modalWindow;
    const Matrix4x4f saved = state.clipStack.GetMatrix();
    GUIWindow* found = nullptr;
    // The array runs from front to back after Sort, so the first hit is the topmost window. Each
    // window is tested under the matrix it was declared with, and the matrix in force before is
    // set again after the loop.
    for (GUIWindow* window : windows)
    {
        state.clipStack.SetMatrix(probe, window->savedMatrix);
        if (GUIRectContains(window->rect, probe.mousePosition))
        {
            found = window;
            break;
        }
    }
    state.clipStack.SetMatrix(probe, saved);
    return found;
}

void GUIWindowList::Sort()
{
    // Orders by depth and renumbers from 0, so depths of -1, 0 and 2 become 0, 1 and 2. This frees
    // -1 for the next window brought to the front. The sort is not stable: windows of equal depth
    // may end up in either order.
    std::sort(windows.begin(), windows.end(),
              [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = static_cast<int32_t>(i);
    needsSort = false;
}

void GUIWindowList::ReleaseHandles()
{
    for (GUIWindow* window : windows)
        window->ReleaseHandles();
    if (modalWindow != nullptr)
        modalWindow->ReleaseHandles();
}

// --- Operations ---

namespace GUI
{
// Creates or updates the record of a window without running its callback, and returns the
// rectangle now in force. The caller should pass that result in the next time, or the window will
// not stay where it was dragged.
Rectf DoWindow(GUIState& state, const GUIWindowDeclaration& d, const NativeGUIContent& title, bool modal)
{
    if (state.windows == nullptr)
    {
        state.windows = new GUIWindowList();
        // The state frees the list through this hook: the unit that makes the list sees that it is there.
        FillSeamIfEmpty(GetGUIWindowHooks().destroyWindowList, &DestroyWindowList, "GUIWindowHooks.destroyWindowList");
    }
    GUIWindowList& list = *state.windows;
    GUIWindow* window = list.Find(d.id);
    // Tells a window found in the array from one that is already modal; only the former can be
    // promoted below.
    const bool inArray = window != nullptr;
    if (window == nullptr && list.modalWindow != nullptr && list.modalWindow->id == d.id)
        window = list.modalWindow;
    if (window == nullptr)
    {
        // A second modal window is refused and no record is made; the caller gets its own
        // rectangle back.
        if (modal && list.modalWindow != nullptr)
        {
            WindowError("You cannot show two modal windows at once");
            return d.rect;
        }
        window = new GUIWindow();
        window->id = d.id;
        if (modal)
            list.modalWindow = window;
        else
        {
            list.windows.push_back(window);
            list.needsSort = true;
        }
    }
    else if (modal && inArray)
    {
        // An ordinary window that becomes modal moves out of the array together with its
        // ownership, keeping its control state. If another window is already modal, it stays an
        // ordinary one but is still updated below.
        if (list.modalWindow == nullptr)
        {
            list.windows.erase(std::find(list.windows.begin(), list.windows.end(), window));
            list.modalWindow = window;
            list.needsSort = true;
        }
        else
            WindowError("Attempting to show modal windows at once; the newer windows will not be modal");
    }

    // After a drag or MoveWindow, the next declaration must not overwrite the new position. If x
    // was dragged from 10 to 25 and the caller still passes 10, this call keeps and returns 25;
    // the one after that takes the caller's value again.
    if (window->moved)
        window->moved = false;
    else
        window->rect = d.rect;
    window->title.text.Assign(title.text);
    window->title.tooltip.Assign(title.tooltip);
    window->title.image = title.image;
    // The old handles are freed before new ones are stored over them; otherwise each declaration
    // would leak up to three handles.
    window->ReleaseHandles();
    window->function = TakeHandle(d.function);
    window->skin = TakeHandle(d.skin);
    window->style = TakeHandle(d.style);
    window->nativeFunction = d.nativeFunction;
    window->nativeUser = d.nativeUser;
    window->nativeStyle = d.nativeStyle;
    // Keeps the window alive through EndWindows, which deletes those not declared during a layout
    // event.
    window->shown = true;
    // The callback runs later, when the shared state may hold other values, so the look at the
    // moment of declaration is kept for Call.
    window->savedColor = state.color;
    window->savedBackgroundColor = state.backgroundColor;
    window->savedContentColor = state.contentColor;
    window->savedEnabled = state.enabled != 0;
    window->savedMatrix = state.clipStack.GetMatrix();
    window->forceRect = modal || d.forceRect;
    return window->rect;
}

void DragWindow(GUIState& state, const Rectf& r)
{
    GUIWindow* window = state.windows != nullptr ? state.windows->currentWindow : nullptr;
    if (window == nullptr)
    {
        WindowError("Dragwindow can only be called within a window callback");
        return;
    }
    // Requested for every event type, even those the switch ignores, so that the controls after it
    // keep the same IDs from one event to the next.
    const int id = state.GetControlID(0, kGUIFocusPassive, Rectf(), false);
    NativeEvent& event = *state.currentEvent;
    int& hot = state.permanent->hotControl;
    // The absolute pointer is used because the window moves during the drag, and a position
    // relative to it would shift along with it.
    const Vector2f pointer = state.clipStack.GetAbsolutePointer();
    switch (state.GetTypeForControl(event, id))
    {
    case kGUIEventMouseDown:
        if (GUIRectContains(r, event.mousePosition))
        {
            hot = id;
            event.type = kGUIEventUsed;
            // Brings the window's corner into the pointer's space and keeps the distance between
            // them. With the corner at (100, 50) and a press at (120, 60) the offset is (20, 10),
            // so a later pointer at (150, 80) puts the corner at (130, 70) before the inverse
            // matrix is applied.
            const Vector2f origin = TransformWindowPoint(window->savedMatrix, Vector2f(window->rect.x, window->rect.y));
            g_DragStartOffset = Vector2f(pointer.x - origin.x, pointer.y - origin.y);
            g_DragSize = Vector2f(window->rect.width, window->rect.height);
        }
        break;
    case kGUIEventMouseUp:
        if (hot == id)
        {
            hot = 0;
            event.type = kGUIEventUsed;
        }
        break;
    case kGUIEventMouseDrag:
        if (hot == id)
        {
            Matrix4x4f inverse;
            // A matrix that cannot be inverted is replaced by the identity, so the position is
            // then taken over untransformed.
            if (!InvertMatrix4x4Full(window->savedMatrix, inverse))
                inverse.SetIdentity();
            const Vector2f p = TransformWindowPoint(
                inverse, Vector2f(pointer.x - g_DragStartOffset.x, pointer.y - g_DragStartOffset.y));
            window->rect = Rectf(p.x, p.y, g_DragSize.x, g_DragSize.y);
            // Makes the next DoWindow keep this rectangle instead of the declared one.
            window->moved = true;
            event.type = kGUIEventUsed;
        }
        break;
    default:
        break;
    }
}

void BeginWindows(GUIState& state, bool setupClip, bool ignoreModal)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    NativeEvent& event = *state.currentEvent;
    const GUIStateSnapshot snapshot(state);
    if (setupClip)
        state.clipStack.Begin(event);
    // Must precede the search for a target, since FindUnderPointer takes the first hit as the
    // topmost.
    if (list.needsSort)
        list.Sort();
    GUIWindow* const modal = !ignoreModal ? list.modalWindow : nullptr;
    GUIWindow* target = nullptr;
    switch (event.type)
    {
    case kGUIEventMouseDown:
        // Cleared first, so a press outside all windows takes the focus away. A modal window
        // receives the press even when the pointer is outside it.
        list.focusedWindowID = -1;
        target = modal != nullptr ? modal : list.FindUnderPointer(state);
        if (target != nullptr)
        {
            // Below every depth that Sort assigns, so the pressed window moves to the front and is
            // renumbered to 0.
            target->depth = -1;
            list.focusedWindowID = target->id;
            list.Sort();
        }
        break;
    case kGUIEventMouseUp:
    case kGUIEventMouseMove:
    case kGUIEventMouseDrag:
        // While a control is hot, the pointer may leave its window, so the events follow the
        // focused window rather than the one under the pointer.
        if (modal != nullptr)
            target = modal;
        else if (state.permanent->hotControl != 0)
            target = FindWithFocus(list);
        else
            target = list.FindUnderPointer(state);
        break;
    case kGUIEventScrollWheel:
    case kGUIEventDragUpdated:
    case kGUIEventDragPerform:
    case 15: // drag exited
        target = modal != nullptr ? modal : list.FindUnderPointer(state);
        break;
    case kGUIEventRepaint:
        // Nothing is painted yet: this decides whether controls outside the windows may show
        // hover, which they may not if a window covers the pointer or a modal one is open.
        state.permanent->hoverAllowed = modal != nullptr ? false : list.FindUnderPointer(state) == nullptr;
        return;
    case kGUIEventLayout:
        // DoWindow marks the windows again as they are declared, and EndWindows deletes those left
        // unmarked.
        for (GUIWindow* window : list.windows)
            window->shown = false;
        if (!ignoreModal && list.modalWindow != nullptr)
            list.modalWindow->shown = false;
        break;
    default:
        // Events not listed above, such as key presses, go to the modal window or else to the
        // focused one.
        target = modal != nullptr ? modal : FindWithFocus(list);
        break;
    }
    if (event.type != kGUIEventLayout && target != nullptr)
    {
        // A window whose handles were released and that has no native callback has nothing to run.
        if (target->function != 0 || target->nativeFunction != nullptr)
            target->Call(state);
        if (modal != nullptr)
        {
            const int type = event.type;
            // Presses and scrolling that the modal window did not use are hidden from the controls
            // beneath it. Releases, moves and drags are hidden only if no control is hot, because
            // a hot control still has to see its mouse-up.
            if (type == kGUIEventMouseDown || type == kGUIEventScrollWheel ||
                ((type == kGUIEventMouseUp || type == kGUIEventMouseMove || type == kGUIEventMouseDrag) &&
                 state.permanent->hotControl == 0))
                event.type = kGUIEventIgnore;
        }
    }
    snapshot.Restore(state);
    if (setupClip)
        state.clipStack.End(event);
}

void EndWindows(GUIState& state, bool ignoreModal)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    NativeEvent& event = *state.currentEvent;
    const GUIStateSnapshot snapshot(state);
    if (event.type == kGUIEventRepaint)
    {
        GUIWindow* hovered = list.modalWindow != nullptr ? list.modalWindow : list.FindUnderPointer(state);
        // Paints from the back, so the front window at index 0 comes last and covers the others.
        // The loop condition also handles an empty array without wrapping the unsigned index.
        for (size_t i = list.windows.size(); i-- > 0;)
        {
            GUIWindow* window = list.windows[i];
            // Only the window under the pointer may show hover, and none in the array may while a
            // modal one is open.
            state.permanent->hoverAllowed = window == hovered && list.modalWindow == nullptr;
            window->Call(state);
        }
        state.permanent->hoverAllowed = ignoreModal || list.modalWindow == nullptr;
    }
    else if (event.type == kGUIEventLayout)
    {
        // Runs downwards so that erasing an entry shifts only those already visited.
        for (size_t i = list.windows.size(); i-- > 0;)
            if (!list.windows[i]->shown)
            {
                delete list.windows[i];
                list.windows.erase(list.windows.begin() + static_cast<std::ptrdiff_t>(i));
                list.needsSort = true;
            }
        if (!ignoreModal && list.modalWindow != nullptr && !list.modalWindow->shown)
        {
            delete list.modalWindow;
            list.modalWindow = nullptr;
        }
        // The focused window may have just been deleted; its ID must not pass the focus to a later
        // window that reuses it.
        if (FindWithFocus(list) == nullptr)
            list.focusedWindowID = -1;
        if (list.needsSort)
            list.Sort();
        if (!ignoreModal && list.modalWindow != nullptr)
            list.modalWindow->Call(state);
        // Indexed, with the size read again on each turn, because a callback may declare a window
        // and so grow the array, which would invalidate iterators.
        for (size_t i = 0; i < list.windows.size(); ++i)
            list.windows[i]->Call(state);
    }
    snapshot.Restore(state);
    // Handles survive a layout event, so the windows can still be called afterwards. With a modal
    // window open they are also kept here, since DrawModalWindow still needs them for painting and
    // releases them itself.
    if (event.type != kGUIEventLayout && (ignoreModal || list.modalWindow == nullptr))
        list.ReleaseHandles();
}

void DrawModalWindow(GUIState& state)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const NativeEvent& event = *state.currentEvent;
    if (event.type == kGUIEventRepaint)
    {
        // EndWindows may have left hover switched off for everything under the modal window; it is
        // allowed again before that window paints.
        state.permanent->hoverAllowed = true;
        if (list.modalWindow != nullptr)
            list.modalWindow->Call(state);
        else
            list.ReleaseHandles();
    }
    if (event.type != kGUIEventLayout)
        list.ReleaseHandles();
}

void BringWindowToFront(GUIState& state, int id)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    GUIWindow* window = list.Find(id);
    if (window == nullptr)
        return;
    // After Sort the depths start at 0, so the window gets -1. A second call before the next Sort
    // finds -1 and assigns -2, so the window raised last ends up in front.
    int lowest = 0;
    for (const GUIWindow* other : list.windows)
        lowest = std::min(lowest, other->depth);
    window->depth = lowest - 1;
    // Sorting is left to BeginWindows or EndWindows, because this may be called from a window
    // callback while the array is being walked.
    list.needsSort = true;
}

void BringWindowToBack(GUIState& state, int id)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    GUIWindow* window = list.Find(id);
    if (window == nullptr)
        return;
    // The mirror of BringWindowToFront: with depths 0, 1 and 2 the window gets 3 and is painted
    // first.
    int highest = 0;
    for (const GUIWindow* other : list.windows)
        highest = std::max(highest, other->depth);
    window->depth = highest + 1;
    list.needsSort = true;
}

void FocusWindow(GUIState& state, int id)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    // While a modal window is open, no other can take the focus. The ID is not looked up here; one
    // that matches no window is reset to -1 by EndWindows at the next layout event.
    if (list.modalWindow == nullptr || list.modalWindow->id == id)
        list.focusedWindowID = id;
}

void MoveWindow(GUIState& state, int id, const Rectf& r)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    GUIWindow* window = list.Find(id);
    if (window == nullptr && list.modalWindow != nullptr && list.modalWindow->id == id)
        window = list.modalWindow;
    if (window == nullptr)
        return;
    // An unchanged rectangle leaves the moved flag alone; setting it would make the next DoWindow
    // ignore the declared rectangle for no reason.
    if (!(window->rect == r))
    {
        window->rect = r;
        window->moved = true;
    }
}

Rectf GetWindowRect(GUIState& state, int id)
{
    if (state.windows == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    GUIWindowList& list = *state.windows;
    GUIWindow* window = list.Find(id);
    if (window == nullptr && list.modalWindow != nullptr && list.modalWindow->id == id)
        window = list.modalWindow;
    // An unknown ID gives an empty rectangle, the same result as having no window list.
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

bool HasModalWindow(const GUIState& state)
{
    return state.windows != nullptr && state.windows->modalWindow != nullptr;
}
} // namespace GUI

namespace
{
bool HookHasModal(const GUIWindowList& list)
{
    return list.modalWindow != nullptr;
}
// The returned pointer leads into the window itself, so it is valid only until that window is
// deleted, which can happen at the next layout event.
BehaviourGUIState* HookFocusedState(GUIWindowList& list)
{
    GUIWindow* window = FindWithFocus(list);
    return window != nullptr ? &window->controlState : nullptr;
}
void HookReleaseHandles(GUIWindowList& list)
{
    list.ReleaseHandles();
}
} // namespace

// Connects the operations above to the hook table through which other code reaches the windows.
// DoWindow also fills the destroy hook when it makes the list, so the list can be freed whichever
// of the two runs first.
void InstallGUIWindowHooks()
{
    GUIWindowHooks& hooks = GetGUIWindowHooks();
    FillSeamIfEmpty(hooks.beginWindows, &GUI::BeginWindows, "GUIWindowHooks.beginWindows");
    FillSeamIfEmpty(hooks.endWindows, &GUI::EndWindows, "GUIWindowHooks.endWindows");
    FillSeamIfEmpty(hooks.drawModalWindow, &GUI::DrawModalWindow, "GUIWindowHooks.drawModalWindow");
    FillSeamIfEmpty(hooks.hasModalWindow, &HookHasModal, "GUIWindowHooks.hasModalWindow");
    FillSeamIfEmpty(hooks.focusedWindowState, &HookFocusedState, "GUIWindowHooks.focusedWindowState");
    FillSeamIfEmpty(hooks.releaseHandles, &HookReleaseHandles, "GUIWindowHooks.releaseHandles");
    FillSeamIfEmpty(hooks.focusWindow, &GUI::FocusWindow, "GUIWindowHooks.focusWindow");
    FillSeamIfEmpty(hooks.destroyWindowList, &DestroyWindowList, "GUIWindowHooks.destroyWindowList");
}
