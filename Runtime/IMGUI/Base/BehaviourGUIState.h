#pragma once
// BehaviourGUIState: the control-ID list of one OnGUI behaviour (or one window function) and its tab scan.
// The n-th control-ID request of a call finds the n-th entry again as long as the hints before it are the
// same, so a control keeps its ID across events and frames. The behaviour owns it (made on first use, freed
// with the behaviour); the GUI state binds it for the length of one call.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Rect.h"

#include <cstdint>

// Tab scan of the current key-down.
enum GUITabScanState : int32_t
{
    kGUIScanSearching = 1, // looking for the keyboard control
    kGUIScanFoundFocus = 2,
    kGUIScanFoundNext = 3,
};

struct GUIControlEntry
{
    int32_t hint;
    int32_t id;
    bool focusable;
    Rectf rect; // (-1, -1, -1, -1) until a rectangle is stored
};

using ControlIDList = core::vector<GUIControlEntry, kMemUtility>;

struct BehaviourGUIState
{
    int32_t scanState = kGUIScanSearching;
    int32_t first = -1;    // first focusable ID of this call
    int32_t last = -1;     // last focusable ID of this call
    int32_t previous = -1; // focusable ID just before the keyboard control
    int32_t next = -1;     // focusable ID just after the keyboard control
    bool hasKeyboardControl = false;
    ControlIDList controls;
    int32_t position = 0; // index the next request starts its search from

    // The start of a call: scan and position reset, the list itself kept.
    void Reset()
    {
        scanState = kGUIScanSearching;
        first = last = previous = next = -1;
        hasKeyboardControl = false;
        position = 0;
    }
};
