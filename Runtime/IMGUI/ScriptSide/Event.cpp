// ZorvaEngine.Event over its internal calls: construction, the field accessors, the current and master
// events, classification, equality, hashing and the text form. The key-description parser is in
// EventKeyDescription.cpp, the member names of the enumerations in EventNames.cpp.

#include "Runtime/IMGUI/ScriptSide/Event.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <string>
#include <string_view>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;

// Adjacent string literals join, so ZORVA_EVENT_CALL("Init") becomes "ZorvaEngine.Event::Init".
// The argument must be a literal for this to compile.
#define ZORVA_EVENT_CALL(name) "ZorvaEngine.Event::" name
// Each site pairs the name of a native entry with a C++ signature. The compiler cannot check
// either against the native side, so a renamed entry or a changed parameter there has to be
// repeated here by hand.
const InternalCallSite<void(Ref)> s_Init(ZORVA_EVENT_CALL("Init"));
const InternalCallSite<void(Ref)> s_Cleanup(ZORVA_EVENT_CALL("Cleanup"));
const InternalCallSite<void(Ref, Ref)> s_InitCopy(ZORVA_EVENT_CALL("InitCopy"));
const InternalCallSite<void(Ref, intptr_t)> s_InitPtr(ZORVA_EVENT_CALL("InitPtr"));
const InternalCallSite<int32_t(Ref)> s_GetRawType(ZORVA_EVENT_CALL("get_rawType"));
const InternalCallSite<int32_t(Ref)> s_GetType(ZORVA_EVENT_CALL("get_type"));
const InternalCallSite<void(Ref, int32_t)> s_SetType(ZORVA_EVENT_CALL("set_type"));
const InternalCallSite<int32_t(Ref, int32_t)> s_GetTypeForControl(ZORVA_EVENT_CALL("GetTypeForControl"));
// Vectors cross by pointer: a getter hands over a place to write, a setter a const source. The
// type, the modifiers, the key code and the character cross as int32_t.
const InternalCallSite<void(Ref, Vector2*)> s_GetMousePosition(ZORVA_EVENT_CALL("Internal_GetMousePosition"));
const InternalCallSite<void(Ref, const Vector2*)>
    s_SetMousePosition(ZORVA_EVENT_CALL("INTERNAL_CALL_Internal_SetMousePosition"));
const InternalCallSite<void(Ref, Vector2*)> s_GetMouseDelta(ZORVA_EVENT_CALL("Internal_GetMouseDelta"));
const InternalCallSite<void(Ref, const Vector2*)>
    s_SetMouseDelta(ZORVA_EVENT_CALL("INTERNAL_CALL_Internal_SetMouseDelta"));
const InternalCallSite<int32_t(Ref)> s_GetButton(ZORVA_EVENT_CALL("get_button"));
const InternalCallSite<void(Ref, int32_t)> s_SetButton(ZORVA_EVENT_CALL("set_button"));
const InternalCallSite<int32_t(Ref)> s_GetModifiers(ZORVA_EVENT_CALL("get_modifiers"));
const InternalCallSite<void(Ref, int32_t)> s_SetModifiers(ZORVA_EVENT_CALL("set_modifiers"));
const InternalCallSite<float(Ref)> s_GetPressure(ZORVA_EVENT_CALL("get_pressure"));
const InternalCallSite<void(Ref, float)> s_SetPressure(ZORVA_EVENT_CALL("set_pressure"));
const InternalCallSite<int32_t(Ref)> s_GetClickCount(ZORVA_EVENT_CALL("get_clickCount"));
const InternalCallSite<void(Ref, int32_t)> s_SetClickCount(ZORVA_EVENT_CALL("set_clickCount"));
const InternalCallSite<int32_t(Ref)> s_GetCharacter(ZORVA_EVENT_CALL("get_character"));
const InternalCallSite<void(Ref, int32_t)> s_SetCharacter(ZORVA_EVENT_CALL("set_character"));
const InternalCallSite<Str(Ref)> s_GetCommandName(ZORVA_EVENT_CALL("get_commandName"));
const InternalCallSite<void(Ref, Str)> s_SetCommandName(ZORVA_EVENT_CALL("set_commandName"));
const InternalCallSite<int32_t(Ref)> s_GetKeyCode(ZORVA_EVENT_CALL("get_keyCode"));
const InternalCallSite<void(Ref, int32_t)> s_SetKeyCode(ZORVA_EVENT_CALL("set_keyCode"));
// Takes the address of a native record, where the other sites start with an event object.
const InternalCallSite<void(intptr_t)> s_SetNativeEvent(ZORVA_EVENT_CALL("Internal_SetNativeEvent"));
const InternalCallSite<void(Ref)> s_Use(ZORVA_EVENT_CALL("Use"));
const InternalCallSite<bool(Ref)> s_PopEvent(ZORVA_EVENT_CALL("PopEvent"));
#undef ZORVA_EVENT_CALL

// Equality, the hash, the text form and get_isKeyEvent share this test, so changing the range
// changes all four together.
bool IsKeyType(int32_t type)
{
    return type == 4 || type == 5;
}

// Type 6, for example, fails both this test and the key test, and so takes the fallback paths of
// Equals, GetHashCode and ToString. The lower bound keeps negative types out.
bool IsMouseType(int32_t type)
{
    return type >= 0 && type <= 3;
}

// The native setup is left to the caller: Create follows with Construct, Wrap with s_InitPtr.
Event* NewEventObject()
{
    return static_cast<Event*>(scripthost::Heap::NewObject(&scripthost::ClassOf<Event>()));
}
} // namespace

// Null until an event is first made current. The code here assigns it only in set_currentEvent and
// Internal_MakeMasterEventCurrent, after the native side has been told.
Event* Event::s_Current = nullptr;
// Made on first need by Internal_MakeMasterEventCurrent, then reused.
Event* Event::s_MasterEvent = nullptr;

// --- Construction ------------------------------------------------------------------------------------------

void Event::Construct()
{
    s_Init(this);
}

// Registered as a script constructor too, so a null can arrive without passing the check in
// Create(Event*).
void Event::Construct(Event* other)
{
    if (other == nullptr)
        RaiseArgumentException("The event to copy is null");
    s_InitCopy(this, other);
}

// The script host calls this as the class's finalizer. It covers events from Create and from Wrap
// alike, since both allocate the same class.
void Event::Finalize()
{
    s_Cleanup(this);
}

Event* Event::Create()
{
    Event* event = NewEventObject();
    event->Construct();
    return event;
}

Event* Event::Create(Event* other)
{
    // Tested before the allocation, so a null argument leaves no object without native setup for
    // the finalizer to meet later.
    if (other == nullptr)
        RaiseArgumentException("The event to copy is null");
    Event* event = NewEventObject();
    event->Construct(other);
    return event;
}

// Bypasses both Construct overloads: the new object is tied to the given record by its address,
// passed as an integer, and Init is not called for it.
Event* Event::Wrap(void* nativeRecord)
{
    Event* event = NewEventObject();
    s_InitPtr(event, reinterpret_cast<intptr_t>(nativeRecord));
    return event;
}

// --- Fields ------------------------------------------------------------------------------------------------

int32_t Event::get_rawType()
{
    return s_GetRawType(this);
}
// Classification, equality, the hash and the text form read this type, not the raw one.
int32_t Event::get_type()
{
    return s_GetType(this);
}
void Event::set_type(int32_t value)
{
    s_SetType(this, value);
}
int32_t Event::GetTypeForControl(int32_t controlID)
{
    return s_GetTypeForControl(this, controlID);
}
Vector2 Event::get_mousePosition()
{
    Vector2 value;
    // The native side writes the result through the pointer into the local; get_mouseDelta works
    // the same way.
    s_GetMousePosition(this, &value);
    return value;
}
void Event::set_mousePosition(Vector2 value)
{
    // This is the address of the by-value parameter, which ends with this method, so the pointer
    // is good only during the call. The same holds for set_mouseDelta.
    s_SetMousePosition(this, &value);
}
Vector2 Event::get_mouseDelta()
{
    Vector2 value;
    s_GetMouseDelta(this, &value);
    return value;
}
void Event::set_mouseDelta(Vector2 value)
{
    s_SetMouseDelta(this, &value);
}
int32_t Event::get_button()
{
    return s_GetButton(this);
}
void Event::set_button(int32_t value)
{
    s_SetButton(this, value);
}
int32_t Event::get_modifiers()
{
    return s_GetModifiers(this);
}
void Event::set_modifiers(int32_t value)
{
    s_SetModifiers(this, value);
}
float Event::get_pressure()
{
    return s_GetPressure(this);
}
void Event::set_pressure(float value)
{
    s_SetPressure(this, value);
}
int32_t Event::get_clickCount()
{
    return s_GetClickCount(this);
}
void Event::set_clickCount(int32_t value)
{
    s_SetClickCount(this, value);
}
char16_t Event::get_character()
{
    // The cast keeps the low 16 bits: a native value of 0x10041 would come back as 0x0041.
    return static_cast<char16_t>(s_GetCharacter(this));
}
void Event::set_character(char16_t value)
{
    // char16_t is unsigned, so 0xFFFF widens to 65535 and not to a negative number.
    s_SetCharacter(this, static_cast<int32_t>(value));
}
scripthost::ManagedString* Event::get_commandName()
{
    return s_GetCommandName(this);
}
void Event::set_commandName(scripthost::ManagedString* value)
{
    s_SetCommandName(this, value);
}
int32_t Event::get_keyCode()
{
    return s_GetKeyCode(this);
}
void Event::set_keyCode(int32_t value)
{
    s_SetKeyCode(this, value);
}
void Event::Use()
{
    s_Use(this);
}
bool Event::PopEvent(Event* output)
{
    // The event passed in is the object the native call works on, and the native answer is
    // returned unchanged.
    return s_PopEvent(output);
}

// Depends on no event data: the ray is built from the up vector twice, and the setter ignores its
// argument, so a value set does not read back.
Ray Event::get_pointerRay()
{
    return Ray(Vector3::get_up(), Vector3::get_up());
}
void Event::set_pointerRay(Ray) {}

// --- Modifiers ---------------------------------------------------------------------------------------------

bool Event::HasModifierBit(int32_t bit)
{
    // True when at least one bit of the mask is set: mask 6 against modifiers 2 gives true. The
    // callers here each pass one named constant.
    return (get_modifiers() & bit) != 0;
}

// Reads the whole value, changes the one bit and writes everything back, so the other modifiers
// survive. With modifiers 5 and bit 4, false gives 1; true then gives 5 again.
void Event::SetModifierBit(int32_t bit, bool value)
{
    const int32_t modifiers = get_modifiers();
    set_modifiers(value ? (modifiers | bit) : (modifiers & ~bit));
}

bool Event::get_shiftKey()
{
    return HasModifierBit(kEventModifierShift);
}
void Event::set_shiftKey(bool value)
{
    SetModifierBit(kEventModifierShift, value);
}
bool Event::get_controlKey()
{
    return HasModifierBit(kEventModifierControl);
}
void Event::set_controlKey(bool value)
{
    SetModifierBit(kEventModifierControl, value);
}
bool Event::get_ampersandKey()
{
    return HasModifierBit(kEventModifierAmpersand);
}
void Event::set_ampersandKey(bool value)
{
    SetModifierBit(kEventModifierAmpersand, value);
}
bool Event::get_percentKey()
{
    return HasModifierBit(kEventModifierPercent);
}
void Event::set_percentKey(bool value)
{
    SetModifierBit(kEventModifierPercent, value);
}
bool Event::get_modifierBit4()
{
    return HasModifierBit(kEventModifierBit4);
}
void Event::set_modifierBit4(bool value)
{
    SetModifierBit(kEventModifierBit4, value);
}
bool Event::get_modifierBit5()
{
    return HasModifierBit(kEventModifierBit5);
}
void Event::set_modifierBit5(bool value)
{
    SetModifierBit(kEventModifierBit5, value);
}
// Has no setter beside it; the bit changes through set_modifiers, which replaces the whole value.
bool Event::get_functionKeyFlag()
{
    return HasModifierBit(kEventModifierFunctionKey);
}

bool Event::get_isKeyEvent()
{
    // Nothing is cached: the type is fetched on each call, so the answer follows a later set_type.
    return IsKeyType(get_type());
}
bool Event::get_isMouseEvent()
{
    return IsMouseType(get_type());
}

// --- Current and master events -----------------------------------------------------------------------------

void Event::MakeNativeCurrent()
{
    // Passes the record, not the script object, and leaves s_Current alone. The callers must
    // update s_Current themselves, or the script and native sides would name different events.
    s_SetNativeEvent(reinterpret_cast<intptr_t>(m_Ptr));
}

// Reads the script side only and does not create the master event, so it can return null before an
// event has been made current.
Event* Event::get_currentEvent()
{
    return s_Current;
}

void Event::set_currentEvent(Event* value)
{
    if (value == nullptr)
    {
        // Null selects the master event instead of clearing the current one.
        Internal_MakeMasterEventCurrent();
        return;
    }
    // The native side first: an event it refuses (one without a record) leaves both sides as they were.
    value->MakeNativeCurrent();
    s_Current = value;
}

void Event::Internal_MakeMasterEventCurrent()
{
    // One master event serves all later calls, so what is changed on it is still there the next
    // time it becomes current.
    if (s_MasterEvent == nullptr)
        s_MasterEvent = Create();
    // Same order as in set_currentEvent: s_Current changes only once the native call has returned.
    s_MasterEvent->MakeNativeCurrent();
    s_Current = s_MasterEvent;
}

// --- Object operations -------------------------------------------------------------------------------------

bool Event::Equals(scripthost::ManagedObject* other)
{
    if (other == nullptr)
        return false;
    // Identity is settled first because the last return would otherwise make an event of another
    // type, such as 7, unequal to itself.
    if (other == this)
        return true;
    // The classes must match exactly, which is also what makes the static_cast below valid.
    if (other->GetClass() != GetClass())
        return false;
    Event* event = static_cast<Event*>(other);
    const int32_t type = get_type();
    // Past this line both events have the same type, so testing one type is enough to pick the
    // comparison for both.
    if (type != event->get_type() || get_modifiers() != event->get_modifiers())
        return false;
    // Key events compare by key code alone; the character is ignored, so two events with the same
    // key, type and modifiers but different characters are equal.
    if (IsKeyType(type))
        return get_keyCode() == event->get_keyCode();
    // Button, click count, pressure and delta play no part: mouse events at the same position with
    // the same type and modifiers are equal.
    if (IsMouseType(type))
        return get_mousePosition() == event->get_mousePosition();
    // Two separate events of the remaining types are unequal even when their fields agree.
    return false;
}

// Built from fields that Equals also compares: the key code or the position, plus the modifiers. A
// field added here but not there could give equal events different hashes. The type value itself
// is not mixed in, so types 4 and 5 with the same key and modifiers collide, which a hash may do.
// Key code 97 with modifiers 2 gives 97 * 37 = 3589, then 3589 | 2 = 3591.
int32_t Event::GetHashCode()
{
    // Stays 1 for types that are neither key nor mouse, so their hash is 37 combined with the
    // modifiers: with modifiers 2 it is 39.
    int32_t hash = 1;
    const int32_t type = get_type();
    if (IsKeyType(type))
        hash = get_keyCode();
    else if (IsMouseType(type))
        hash = get_mousePosition().GetHashCode();
    // Wrapping arithmetic, as the script host's integers wrap.
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | get_modifiers();
}

scripthost::ManagedString* Event::ToString()
{
    const int32_t type = get_type();
    const core::string typeName = EventTypeToString(type);
    core::string text;
    if (IsKeyType(type))
    {
        const char16_t character = get_character();
        const core::string modifiers = EventModifiersToString(get_modifiers());
        const core::string key = KeyCodeToString(get_keyCode());
        // A zero character prints as a backslash and the digit 0, as visible text. Other
        // characters print as their decimal code, so 'a' shows as Character:97.
        if (character == 0)
            text = "Event:" + typeName + "   Character:\\0   Modifiers:" + modifiers + "   KeyCode:" + key;
        else
            text = "Event:" + typeName + "   Character:" + std::to_string(static_cast<int>(character)).c_str() +
                   "   Modifiers:" + modifiers + "   KeyCode:" + key;
    }
    else if (IsMouseType(type))
    {
        // The spacing differs from the key form, with one space before Modifiers instead of three.
        // Scripts see this text through the registered ToString, so changing it changes what they
        // read.
        text = "Event:" + typeName + "   Position:" + get_mousePosition().ToString() +
               " Modifiers:" + EventModifiersToString(get_modifiers());
    }
    else if (type == 13 || type == 14)
    {
        // These two types print the command name in quotes and leave the modifiers out.
        text = "Event:" + typeName + "  \"" + scripthost::StringToUtf8(get_commandName()).c_str() + "\"";
    }
    else
    {
        text = typeName;
    }
    // The view carries the length explicitly, so the conversion does not depend on finding a
    // terminator.
    return scripthost::NewStringFromUtf8(std::string_view(text.c_str(), text.size()));
}

// --- Registration ------------------------------------------------------------------------------------------

void Event::DeclareScriptMembers(scripthost::ClassBuilder<Event>& c)
{
    using C = Event;
    // The record pointer is engine data, not a script field; the two statics are fields so the collector
    // keeps the events they hold.
    c.Field<&C::s_Current>("s_Current", scripthost::kFieldPrivate)
        .Field<&C::s_MasterEvent>("s_MasterEvent", scripthost::kFieldPrivate)
        .Finalizer<&C::Finalize>()
        .Method<static_cast<void (C::*)()>(&C::Construct)>(".ctor")
        .Method<static_cast<void (C::*)(Event*)>(&C::Construct)>(".ctor")
        .Method<&C::get_rawType>("get_rawType")
        .Method<&C::get_type>("get_type")
        .Method<&C::set_type>("set_type")
        .Method<&C::GetTypeForControl>("GetTypeForControl")
        .Method<&C::get_mousePosition>("get_mousePosition")
        .Method<&C::set_mousePosition>("set_mousePosition")
        .Method<&C::get_mouseDelta>("get_mouseDelta")
        .Method<&C::set_mouseDelta>("set_mouseDelta")
        .Method<&C::get_pointerRay>("get_pointerRay")
        .Method<&C::set_pointerRay>("set_pointerRay")
        .Method<&C::get_button>("get_button")
        .Method<&C::set_button>("set_button")
        .Method<&C::get_modifiers>("get_modifiers")
        .Method<&C::set_modifiers>("set_modifiers")
        .Method<&C::get_pressure>("get_pressure")
        .Method<&C::set_pressure>("set_pressure")
        .Method<&C::get_clickCount>("get_clickCount")
        .Method<&C::set_clickCount>("set_clickCount")
        .Method<&C::get_character>("get_character")
        .Method<&C::set_character>("set_character")
        .Method<&C::get_commandName>("get_commandName")
        .Method<&C::set_commandName>("set_commandName")
        .Method<&C::get_keyCode>("get_keyCode")
        .Method<&C::set_keyCode>("set_keyCode")
        .Method<&C::get_shiftKey>("get_shiftKey")
        .Method<&C::set_shiftKey>("set_shiftKey")
        .Method<&C::get_controlKey>("get_controlKey")
        .Method<&C::set_controlKey>("set_controlKey")
        .Method<&C::get_ampersandKey>("get_ampersandKey")
        .Method<&C::set_ampersandKey>("set_ampersandKey")
        .Method<&C::get_percentKey>("get_percentKey")
        .Method<&C::set_percentKey>("set_percentKey")
        .Method<&C::get_modifierBit4>("get_modifierBit4")
        .Method<&C::set_modifierBit4>("set_modifierBit4")
        .Method<&C::get_modifierBit5>("get_modifierBit5")
        .Method<&C::set_modifierBit5>("set_modifierBit5")
        .Method<&C::get_functionKeyFlag>("get_functionKeyFlag")
        .Method<&C::get_isKeyEvent>("get_isKeyEvent")
        .Method<&C::get_isMouseEvent>("get_isMouseEvent")
        .Method<&C::get_currentEvent>("get_currentEvent")
        .Method<&C::set_currentEvent>("set_currentEvent")
        .Method<&C::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent")
        .Method<&C::PopEvent>("PopEvent")
        .Method<&C::Use>("Use")
        .Method<&C::FromKeyDescription>("FromKeyDescription")
        .Method<&C::Equals>("Equals")
        .Method<&C::GetHashCode>("GetHashCode")
        .Method<&C::ToString>("ToString");
}
} // namespace ZorvaEngine
