#pragma once
// What MonoBehaviour::DoGUI and the behaviour registration need of the immediate-mode GUI, which ranks above
// the script runtime: the GUI manager fills this table at start-up (Runtime/IMGUI). With an entry empty, the
// step is skipped.

#include "Runtime/Core/Scene/Behaviour.h"

struct BehaviourGUIState;

struct BehaviourGUIHooks
{
    // A behaviour whose class has OnGUI joins the GUI manager's list when it is added to the managers; the node
    // is unlinked when it is removed or destroyed.
    void (*addBehaviour)(BehaviourListNode& node) = nullptr;
    // Before the behaviour's OnGUI: the clip stack begins on the current event and the GUI state binds the
    // behaviour's control-ID state.
    void (*beginOnGUI)(BehaviourGUIState& state) = nullptr;
    // After a normal OnGUI: the GUI state unbinds, the clip stack ends.
    void (*endOnGUI)() = nullptr;
    // After an OnGUI that raised: the clip stack is emptied, the GUI state unbinds.
    void (*endOnGUIAfterException)() = nullptr;
    // Whether the current event's type is "used" (12).
    bool (*isCurrentEventUsed)() = nullptr;
};

BehaviourGUIHooks& GetBehaviourGUIHooks();
