#pragma once
// GUIState: the one state every immediate-mode GUI call reads and writes: the colours, the enabled and
// changed flags, the depth, the current event, the keyboard and hot controls, the tooltips, the control-ID
// list of the behaviour whose OnGUI runs, the named controls and the clip stack. It also owns the control-ID
// scheme (a control gets the same ID on every event as long as the hints before it are unchanged), the tab
// scan that moves keyboard focus and the filter that decides which event type a control sees.
//
// One instance, made with the GUI manager (GUIState::Create) and destroyed with it. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/IMGUI/Base/BehaviourGUIState.h"
#include "Runtime/IMGUI/Base/NativeEvent.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/NamedControlMap.h"

#include <memory>
#include <optional>

class GUIWindowList;
struct GUIState;

// What the GUI needs of its windows (the window list lives in the GUI state between passes). The window unit
// installs these; with an entry empty the step does nothing, which is what it does without windows.
struct GUIWindowHooks
{
    // Marks the windows as not shown yet (a layout event) or lets them take the event before the behaviours.
    void (*beginWindows)(GUIState& state, bool setupClip, bool ignoreModal) = nullptr;
    // Lays out, routes or draws the shown windows.
    void (*endWindows)(GUIState& state, bool ignoreModal) = nullptr;
    void (*drawModalWindow)(GUIState& state) = nullptr;
    bool (*hasModalWindow)(const GUIWindowList& windows) = nullptr;
    // The control-ID state of the window holding focus, null when none has it.
    BehaviourGUIState* (*focusedWindowState)(GUIWindowList& windows) = nullptr;
    // Releases the script handles the windows took for this event.
    void (*releaseHandles)(GUIWindowList& windows) = nullptr;
    // Focuses the window of that ID (-1 unfocuses every window).
    void (*focusWindow)(GUIState& state, int windowID) = nullptr;
    void (*destroyWindowList)(GUIWindowList* windows) = nullptr;
};

GUIWindowHooks& GetGUIWindowHooks();

// Focus types of a control-ID request.
enum GUIFocusType : int32_t
{
    kGUIFocusNamedOnly = 0, // never takes keyboard focus, may be named
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2, // neither focus nor name
};

// Shared by every pass, made once and never freed.
struct GUIPermanentState
{
    int32_t nextPermanentID = 1;
    int32_t hotControl = 0; // the control that captured the pointer, 0 none
    bool hoverAllowed = true;
};

struct GUIState
{
    int32_t keyboardControl = 0;
    std::unique_ptr<GUINamedControls> namedControls; // made on first name
    GUIWindowList* windows = nullptr;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    int32_t keyboardFocusShown = 1;
    std::optional<core::string> nextControlName;
    std::unique_ptr<UTF16String> mouseTooltip;
    std::unique_ptr<UTF16String> keyboardTooltip;
    BehaviourGUIState* behaviourState = nullptr; // bound during one OnGUI or window call
    GUIClipStack clipStack;
    int32_t mouseUsed = 0;
    GUIPermanentState* permanent = nullptr;
    NativeEvent* currentEvent = nullptr; // the master event unless a script points it elsewhere
    int32_t onGUIDepth = 0;
    // The window whose function runs, -1 outside windows (the window unit sets it around a window call).
    int32_t runningWindowID = -1;

    // The instance; Create makes it (and the permanent state and master event the first time), Destroy frees
    // the waiting name, the tooltips, the named controls and the window list it holds.
    static void Create();
    static void Destroy();

    // Event.Internal_MakeMasterEventCurrent in scripts, then the event copied into the current event.
    void SetEvent(const NativeEvent& event);
    // Made with the first GUI state and kept for the process, like the permanent state, so script Events that
    // wrap it never dangle.
    static NativeEvent& GetMasterEvent();

    void BeginOnGUI(BehaviourGUIState& state);
    void EndOnGUI();

    // A control's ID: outside OnGUI the next permanent ID; -1 on a used event; else the entry of the running
    // behaviour's list that the hint sequence leads to (a new one when it differs). Key-downs run the tab scan.
    int GetControlID(int hint, int focusType, const Rectf& rect, bool hasRect);
    int GetPermanentControlID() { return permanent->nextPermanentID++; }
    // The tab target over the candidate states (in depth order), forward or backward; 0 when none.
    static int NextKeyboardControl(const BehaviourGUIState* const* states, int count, bool forward);

    int GetEventType(const NativeEvent& event) const;
    int GetTypeForControl(const NativeEvent& event, int controlID) const;

    void SetNextControlName(const core::string& name) { nextControlName = name; }
    void FocusControl(const core::string& name);
    core::string GetNameOfFocusedControl() const;

    // The records that scripts may make current or wrap: the master event and the ones script Events
    // allocated. Anything else a script hands in is refused.
    static bool IsIssuedEvent(const NativeEvent* event);
    // A record the script object owner allocated (owner is the script Event, only compared).
    static void RegisterScriptEvent(NativeEvent* event, const void* owner);
    static bool IsScriptEventOwnedBy(const NativeEvent* event, const void* owner);
    // Forgets a freed script record; when it was current, the master event becomes current again.
    static void UnregisterScriptEvent(NativeEvent* event);
};

GUIState& GetGUIState();
// Null outside the GUI manager's life.
GUIState* GetGUIStatePtr();
