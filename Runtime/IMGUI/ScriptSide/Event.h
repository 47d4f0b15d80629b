#pragma once
// ZorvaEngine.Event: the script view of one GUI event (a pointer press, release, move or drag, a key press or
// release, a wheel step, a repaint or layout pass, a command). Its one native field is the address of its
// NativeEvent (Runtime/IMGUI/Base): a record its constructor allocated, released by its finaliser, or a record
// of the native GUI that it only wraps. Every field is read and written through the internal calls of
// Runtime/ScriptInterface/EventBindings.h; this class adds the current and master events, the modifier
// accessors, classification, equality and hashing, the text form and the key-description parser.
//
// Main thread only, like all GUI code.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cstdint>

namespace ZorvaEngine
{
// Modifier bits of Event.modifiers, as key descriptions write them.
enum EventModifierBit : int32_t
{
    kEventModifierShift = 0x1,     // "#"
    kEventModifierControl = 0x2,   // "^"
    kEventModifierAmpersand = 0x4, // "&"
    kEventModifierPercent = 0x8,   // "%"
    kEventModifierBit4 = 0x10,
    kEventModifierBit5 = 0x20,
    kEventModifierFunctionKey = 0x40, // arrow, navigation, editing and F keys of key descriptions
};

class Event : public ScriptingNativeRecordObject
{
    ZORVA_SCRIPT_CLASS(Event, scripthost::ManagedObject, "ZorvaEngine", "Event")
  public:
    // "new Event()": a fresh record in the empty state (type 11).
    void Construct();
    // "new Event(other)": a record with every field of other's copied; a null other raises ArgumentException.
    void Construct(Event* other);
    void Finalize();
    // The C++ forms of the two constructors.
    static Event* Create();
    static Event* Create(Event* other);

    // Through the internal calls; an Event without a record raises NullReferenceException "GetRef".
    int32_t get_rawType();
    // Filtered by the GUI state (an event the GUI does not let through reads 11).
    int32_t get_type();
    void set_type(int32_t value);
    int32_t GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    void set_mousePosition(Vector2 value);
    Vector2 get_mouseDelta();
    void set_mouseDelta(Vector2 value);
    int32_t get_button();
    void set_button(int32_t value);
    int32_t get_modifiers();
    void set_modifiers(int32_t value);
    float get_pressure();
    void set_pressure(float value);
    int32_t get_clickCount();
    void set_clickCount(int32_t value);
    // One UTF-16 unit; 0 none.
    char16_t get_character();
    void set_character(char16_t value);
    // Never null: the empty text when the event has no command name.
    scripthost::ManagedString* get_commandName();
    void set_commandName(scripthost::ManagedString* value);
    // A ZorvaEngine.KeyCode value; 0 none.
    int32_t get_keyCode();
    void set_keyCode(int32_t value);
    // Sets the type to 12 (used).
    void Use();
    // Moves the oldest queued input event into output; false when the queue was empty.
    static bool PopEvent(Event* output);

    // No event carries a ray here: origin and direction are both (0, 1, 0); setting it does nothing.
    Ray get_pointerRay();
    void set_pointerRay(Ray value);

    // One modifier bit each; the setters change only their own bit.
    bool get_shiftKey();
    void set_shiftKey(bool value);
    bool get_controlKey();
    void set_controlKey(bool value);
    bool get_ampersandKey();
    void set_ampersandKey(bool value);
    bool get_percentKey();
    void set_percentKey(bool value);
    bool get_modifierBit4();
    void set_modifierBit4(bool value);
    bool get_modifierBit5();
    void set_modifierBit5(bool value);
    bool get_functionKeyFlag();

    // By the filtered type: 4 and 5, and 0 to 3.
    bool get_isKeyEvent();
    bool get_isMouseEvent();

    // The event GUI code reads. Setting null makes the master event current; either way the native GUI is
    // pointed at the same record.
    static Event* get_currentEvent();
    static void set_currentEvent(Event* value);
    // The native GUI calls this by name before it fills the current event for a pass: the master event (made
    // on first use) becomes current.
    static void Internal_MakeMasterEventCurrent();

    // A key-press event from a description: modifier prefix characters ("#" shift, "^" control, "&", "%"; any
    // order, repeats allowed; "$" or any other character ends the prefix), then a key name of the key table, a
    // single character or a KeyCode member name (any case). An unknown key name is logged as an error and
    // gives key code 0; this never raises.
    static Event* FromKeyDescription(scripthost::ManagedString* description);

    // Same filtered type and modifiers, and for key events the key code, for pointer events the position
    // (within the vector equality's 1e-10 squared distance); other types are equal only to themselves.
    bool Equals(scripthost::ManagedObject* other);
    // (1, or the key code, or the position's hash) * 37, or-ed with the modifiers.
    int32_t GetHashCode();
    // Types, modifiers and key codes by their member names.
    scripthost::ManagedString* ToString();

    static void DeclareScriptMembers(scripthost::ClassBuilder<Event>& c);

  private:
    // The GUI classes that hand native records around (and their tests) reach Wrap through this.
    friend struct EventNativeAccess;
    // Wraps a record of the native GUI without owning it (finalising the wrapper leaves the record alone).
    // The native side accepts only records it issued. Not a script member: game code never hands in addresses.
    static Event* Wrap(void* nativeRecord);
    // Points the native GUI's current event at this event's record.
    void MakeNativeCurrent();
    void SetModifierBit(int32_t bit, bool value);
    bool HasModifierBit(int32_t bit);

    static Event* s_Current;
    static Event* s_MasterEvent;
};

// Text of the enumerations Event writes: ZorvaEngine.EventType, EventModifiers and KeyCode member names (a
// value without a member is written as its number; modifiers as ", "-joined flag names, "None" for 0).
core::string EventTypeToString(int32_t type);
core::string EventModifiersToString(int32_t modifiers);
core::string KeyCodeToString(int32_t keyCode);
// The KeyCode member of that name, case ignored (ASCII); false, leaving keyCode alone, when there is none.
bool KeyCodeFromName(const core::string& name, int32_t* keyCode);
} // namespace ZorvaEngine
