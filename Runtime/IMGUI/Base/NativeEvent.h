#pragma once
// NativeEvent: one GUI input event as a plain record with value semantics. The input layer fills them from the
// emulated mouse, the GUI manager walks them, every script Event wraps one and the GUI state keeps its master
// and current event as one. The record owns a heap copy of its command name; copies never share it.

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

// Event type numbers as the GUI uses them. An operation that consumes an event sets it to kGUIEventUsed.
enum GUIEventType : int32_t
{
    kGUIEventMouseDown = 0,
    kGUIEventMouseUp = 1,
    kGUIEventMouseMove = 2, // pointer moved with no button held; the GUI input step skips it
    kGUIEventMouseDrag = 3,
    kGUIEventKeyDown = 4,
    kGUIEventKeyUp = 5,
    kGUIEventScrollWheel = 6, // mouseDelta holds the wheel amount
    kGUIEventRepaint = 7,
    kGUIEventLayout = 8,
    kGUIEventDragUpdated = 9,
    kGUIEventDragPerform = 10,
    kGUIEventIgnore = 11, // the empty record's type and what every filter answers; never queued
    kGUIEventUsed = 12,
};

// Modifier bits of NativeEvent::modifiers.
enum GUIEventModifier : uint32_t
{
    kGUIModifierShift = 0x1, // reverses the tab direction
    kGUIModifierFunctionKey = 0x40,
};

struct NativeEvent
{
    int32_t type;
    Vector2f mousePosition; // GUI coordinates: origin top left of the screen, y down, pixels
    Vector2f mouseDelta;    // movement since the previous pointer sample, pixels
    int32_t button;         // 0 the first button, 1 the second
    uint32_t modifiers;     // GUIEventModifier bits
    float pressure;
    int32_t clickCount;
    uint16_t character; // UTF-16 unit typed by a key event, 0 none
    uint16_t keyCode;   // ZorvaEngine.KeyCode, 0 none
    char* commandName;  // owned zero-terminated copy, or null

    // The empty state.
    NativeEvent() : commandName(nullptr) { Init(); }
    NativeEvent(const NativeEvent& other);
    NativeEvent& operator=(const NativeEvent& other);
    ~NativeEvent();

    // The empty state: type 11, every other field 0, no command name (an old one is freed).
    void Init();
    // Replaces the command name with a heap copy of name (strlen + 1 bytes); null leaves none.
    void SetCommandName(const char* name);
};
