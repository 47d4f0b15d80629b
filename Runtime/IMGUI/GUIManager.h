#pragma once
// GUIManager: joins the immediate-mode GUI to the frame. It keeps the behaviours whose class has OnGUI and
// runs the OnGUI pass: each queued input event (pointer moves excepted) and one repaint per rendered frame
// goes first as a layout event and then as itself to every behaviour in depth order, with the windows at a
// fixed place. Between passes it keeps the keyboard focus, the named controls and the windows (the view
// state), the last input event (so the repaint carries the last pointer position), the time of the last key
// or click (the text cursor's blink) and whether the GUI used the pointer (for the script mouse events).
// One instance from engine start to shutdown; main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/IMGUI/Base/NativeEvent.h"
#include "Runtime/IMGUI/GUIState.h"

class Component;

// Keyboard focus state kept between passes; moved into the GUI state for each pass and back after it.
struct GUIViewState
{
    int32_t keyboardControl = 0;
    int32_t keyboardFocusShown = 1;
    GUIWindowList* windows = nullptr;
    std::unique_ptr<GUINamedControls> namedControls;
};

// One behaviour of the current event, in depth order.
struct GUIDepthEntry
{
    int32_t depth;      // what the behaviour left in the GUI state after its layout call
    int32_t instanceID; // resolved again for every call, so a behaviour destroyed meanwhile is skipped
    // DoGUI with layout type and skin mode; whether the event was used.
    bool (*call)(Behaviour& behaviour, int layoutType, int skinMode);
    // The behaviour's control-ID state, made when missing.
    BehaviourGUIState& (*state)(Behaviour& behaviour);
};

// What the GUI manager asks of the player above it: the user-authorization dialog behaviour, present only
// while an authorization request is pending (null otherwise).
struct GUIManagerHooks
{
    Component* (*authorizationDialog)() = nullptr;
};
GUIManagerHooks& GetGUIManagerHooks();

class GUIManager
{
  public:
    static void Create();
    static void Destroy();

    // The behaviour runtime's registration (BehaviourGUIHooks.addBehaviour): appended at the end.
    void AddBehaviour(BehaviourListNode& node);
    // The player loop's GUI input step, once per frame after the physics steps.
    void ProcessInputEvents();
    // After every camera (and for screenshots): the repaint pass with the last input event's fields.
    void Repaint();
    // The OnGUI pass for one event; fromInput false for the repaint.
    void DispatchEvent(const NativeEvent& event, bool fromInput);

    bool GetMouseUsedLastPass() const { return m_MouseUsedLastPass; }
    // Real time since start-up of the last mouse-down, mouse-up or key-down, seconds.
    float GetLastInputTime() const { return m_LastInputTime; }
    void SetDidGUIWindowsEatLastEvent(bool value) { m_WindowsAteLastEvent = value; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_WindowsAteLastEvent; }
    const NativeEvent& GetLastInputEvent() const { return m_LastInputEvent; }
    const GUIViewState& GetViewState() const { return m_ViewState; }
    int GetRegisteredBehaviourCount() const;

  private:
    GUIManager();
    ~GUIManager();
    void MoveViewStateIn(GUIState& state);
    void MoveViewStateOut(GUIState& state);
    bool HasModalWindow(const GUIState& state) const;
    void CollectCallList(Component* dialog);
    static bool CallDoGUI(Behaviour& behaviour, int layoutType, int skinMode);
    static BehaviourGUIState& GetStateOf(Behaviour& behaviour);

    BehaviourListNode m_Behaviours; // the head of the circular list
    bool m_MouseUsedLastPass = false;
    bool m_WindowsAteLastEvent = false;
    core::vector<GUIDepthEntry, kMemUtility> m_DepthList;
    core::vector<int32_t, kMemUtility> m_CallList;
    float m_LastInputTime = 0.0f;
    NativeEvent m_LastInputEvent;
    GUIViewState m_ViewState;
};

GUIManager& GetGUIManager();
// Null outside the engine's life.
GUIManager* GetGUIManagerPtr();

// Fills the behaviour runtime's GUI hooks (BehaviourGUIHooks) with this GUI; production start-up calls it.
void InstallBehaviourGUIHooks();
