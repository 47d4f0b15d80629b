#pragma once
// GUI windows: rectangles that behaviours declare on every event with an ID, a title, a style, a skin and a
// window function. The list keeps them between events (in the GUI manager's view state): their rectangles and
// depth order (0 in front), the focused window, and at most one modal window that takes all input and draws on
// top. Input goes to the focused window or the one under the pointer before the behaviours of depth 1 and
// more; the repaint draws the windows back to front; a layout that no longer declares a window removes it.
// Each window call runs the function in the window's own clip and control-ID list, through the script's
// GUI.CallWindowDelegate, or a native function (what the engine's own callers and the tests use).
// Reports carry the source path "Runtime/IMGUI/GUIWindows". Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/IMGUI/Base/BehaviourGUIState.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class GUIStyle;
struct GUIState;

// A window function the engine calls itself: (window ID, user data).
using GUINativeWindowFunction = void (*)(int windowID, void* user);

struct GUIWindow
{
    int32_t id = 0;
    BehaviourGUIState controlState;
    Rectf rect;
    int32_t depth = -1;
    NativeGUIContent title; // owns copies of its strings
    bool shown = false;
    bool moved = false;
    bool forceRect = false;
    // Held from the declaration to the end of the event.
    ScriptingGCHandle function = 0;
    ScriptingGCHandle skin = 0;
    ScriptingGCHandle style = 0;
    GUINativeWindowFunction nativeFunction = nullptr;
    void* nativeUser = nullptr;
    const GUIStyle* nativeStyle = nullptr; // the style record, when declared natively
    ColorRGBAf savedColor, savedBackgroundColor, savedContentColor;
    Matrix4x4f savedMatrix;
    bool savedEnabled = true;

    ~GUIWindow();
    void ReleaseHandles();
    // The window's style record (native or the script style's), null when none.
    const GUIStyle* GetStyle() const;
    void Call(GUIState& state);
};

class GUIWindowList
{
  public:
    ~GUIWindowList();
    GUIWindow* Find(int id);
    // The window under the event's pointer: the modal one first, then front to back.
    GUIWindow* FindUnderPointer(GUIState& state);
    void Sort();
    void ReleaseHandles();

    core::vector<GUIWindow*, kMemUtility> windows;
    int32_t focusedWindowID = -1;
    bool needsSort = false;
    GUIWindow* currentWindow = nullptr;
    GUIWindow* modalWindow = nullptr;
};

// What a window declaration carries; function, skin and style are script objects (null when native).
struct GUIWindowDeclaration
{
    int id = 0;
    Rectf rect;
    ScriptingObjectPtr function = nullptr;
    ScriptingObjectPtr skin = nullptr;
    ScriptingObjectPtr style = nullptr;
    GUINativeWindowFunction nativeFunction = nullptr;
    void* nativeUser = nullptr;
    const GUIStyle* nativeStyle = nullptr;
    bool forceRect = false;
};

namespace GUI
{
Rectf DoWindow(GUIState& state, const GUIWindowDeclaration& declaration, const NativeGUIContent& title, bool modal);
void DragWindow(GUIState& state, const Rectf& rect);
void BeginWindows(GUIState& state, bool setupClip, bool ignoreModal);
void EndWindows(GUIState& state, bool ignoreModal);
void DrawModalWindow(GUIState& state);
void BringWindowToFront(GUIState& state, int id);
void BringWindowToBack(GUIState& state, int id);
void FocusWindow(GUIState& state, int id);
void MoveWindow(GUIState& state, int id, const Rectf& rect);
Rectf GetWindowRect(GUIState& state, int id);
bool HasModalWindow(const GUIState& state);
} // namespace GUI

// Fills the GUI state's window hooks with this unit; production start-up calls it.
void InstallGUIWindowHooks();
