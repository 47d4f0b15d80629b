#include "Runtime/ScriptInterface/EventBindings.h"

#include "Platform/ScriptHost/ManagedCast.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cstdint>

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;

ScriptingNativeRecordObject* RecordObjectOf(Ref self)
{
    return scripthost::ManagedCast<ScriptingNativeRecordObject>(self);
}

NativeEvent& EventOf(Ref self)
{
    return *static_cast<NativeEvent*>(GetNativeRecordOrRaise(self));
}

// A record made here: the GUI state knows it as issued until Cleanup frees it.
NativeEvent* NewOwnedEvent(const NativeEvent* source, const ScriptingNativeRecordObject& owner)
{
    NativeEvent* record = source != nullptr ? new NativeEvent(*source) : new NativeEvent();
    GUIState::RegisterScriptEvent(record, &owner);
    return record;
}

// Frees the record the Event holds when the Event allocated it; a wrapped record is only forgotten.
void ReleaseRecord(ScriptingNativeRecordObject& object)
{
    auto* record = static_cast<NativeEvent*>(object.m_Ptr);
    object.m_Ptr = nullptr;
    if (record == nullptr || !GUIState::IsScriptEventOwnedBy(record, &object))
        return;
    GUIState::UnregisterScriptEvent(record);
    delete record;
}

NativeEvent* IssuedEventOrRaise(intptr_t address)
{
    auto* record = reinterpret_cast<NativeEvent*>(address);
    if (!GUIState::IsIssuedEvent(record))
        RaiseArgumentException("The address is not an event record of the GUI");
    return record;
}

void Event_CUSTOM_Init(Ref self)
{
    ScriptingNativeRecordObject* object = RecordObjectOf(self);
    if (object == nullptr)
        RaiseNullReferenceException("GetRef");
    ReleaseRecord(*object);
    object->m_Ptr = NewOwnedEvent(nullptr, *object);
}

void Event_CUSTOM_Cleanup(Ref self)
{
    if (ScriptingNativeRecordObject* object = RecordObjectOf(self))
        ReleaseRecord(*object);
}

void Event_CUSTOM_InitCopy(Ref self, Ref other)
{
    ScriptingNativeRecordObject* object = RecordObjectOf(self);
    if (object == nullptr)
        RaiseNullReferenceException("GetRef");
    const NativeEvent& source = EventOf(other);
    NativeEvent* copy = NewOwnedEvent(&source, *object);
    ReleaseRecord(*object);
    object->m_Ptr = copy;
}

void Event_CUSTOM_InitPtr(Ref self, intptr_t address)
{
    ScriptingNativeRecordObject* object = RecordObjectOf(self);
    if (object == nullptr)
        RaiseNullReferenceException("GetRef");
    NativeEvent* record = IssuedEventOrRaise(address);
    if (object->m_Ptr == record)
        return;
    ReleaseRecord(*object);
    object->m_Ptr = record;
}

int32_t Event_Get_Custom_PropRawType(Ref self)
{
    return EventOf(self).type;
}

int32_t Event_Get_Custom_PropType(Ref self)
{
    const NativeEvent& event = EventOf(self);
    const GUIState* state = GetGUIStatePtr();
    return state != nullptr ? state->GetEventType(event) : event.type;
}

void Event_Set_Custom_PropType(Ref self, int32_t value)
{
    EventOf(self).type = value;
}

int32_t Event_CUSTOM_GetTypeForControl(Ref self, int32_t controlID)
{
    const NativeEvent& event = EventOf(self);
    const GUIState* state = GetGUIStatePtr();
    return state != nullptr ? state->GetTypeForControl(event, controlID) : event.type;
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition(Ref self, const Vector2* value)
{
    NativeEvent& event = EventOf(self);
    if (value != nullptr)
        event.mousePosition = Vector2f(value->x, value->y);
}

void Event_CUSTOM_Internal_GetMousePosition(Ref self, Vector2* value)
{
    const NativeEvent& event = EventOf(self);
    if (value != nullptr)
        *value = Vector2(event.mousePosition.x, event.mousePosition.y);
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta(Ref self, const Vector2* value)
{
    NativeEvent& event = EventOf(self);
    if (value != nullptr)
        event.mouseDelta = Vector2f(value->x, value->y);
}

void Event_CUSTOM_Internal_GetMouseDelta(Ref self, Vector2* value)
{
    const NativeEvent& event = EventOf(self);
    if (value != nullptr)
        *value = Vector2(event.mouseDelta.x, event.mouseDelta.y);
}

int32_t Event_Get_Custom_PropButton(Ref self)
{
    return EventOf(self).button;
}

void Event_Set_Custom_PropButton(Ref self, int32_t value)
{
    EventOf(self).button = value;
}

int32_t Event_Get_Custom_PropModifiers(Ref self)
{
    return static_cast<int32_t>(EventOf(self).modifiers);
}

void Event_Set_Custom_PropModifiers(Ref self, int32_t value)
{
    EventOf(self).modifiers = static_cast<uint32_t>(value);
}

float Event_Get_Custom_PropPressure(Ref self)
{
    return EventOf(self).pressure;
}

void Event_Set_Custom_PropPressure(Ref self, float value)
{
    EventOf(self).pressure = value;
}

int32_t Event_Get_Custom_PropClickCount(Ref self)
{
    return EventOf(self).clickCount;
}

void Event_Set_Custom_PropClickCount(Ref self, int32_t value)
{
    EventOf(self).clickCount = value;
}

int32_t Event_Get_Custom_PropCharacter(Ref self)
{
    return EventOf(self).character;
}

// The low 16 bits: one UTF-16 unit.
void Event_Set_Custom_PropCharacter(Ref self, int32_t value)
{
    EventOf(self).character = static_cast<uint16_t>(value & 0xFFFF);
}

int32_t Event_Get_Custom_PropKeyCode(Ref self)
{
    return EventOf(self).keyCode;
}

void Event_Set_Custom_PropKeyCode(Ref self, int32_t value)
{
    EventOf(self).keyCode = static_cast<uint16_t>(value & 0xFFFF);
}

ScriptingStringPtr Event_Get_Custom_PropCommandName(Ref self)
{
    const NativeEvent& event = EventOf(self);
    return CreateScriptingString(event.commandName != nullptr ? event.commandName : "");
}

void Event_Set_Custom_PropCommandName(Ref self, ScriptingStringPtr value)
{
    NativeEvent& event = EventOf(self);
    event.SetCommandName(ScriptingStringToStdString(value).c_str());
}

void Event_CUSTOM_Internal_SetNativeEvent(intptr_t address)
{
    NativeEvent* record = IssuedEventOrRaise(address);
    if (GUIState* state = GetGUIStatePtr())
        state->currentEvent = record;
}

void Event_CUSTOM_Use(Ref self)
{
    EventOf(self).type = kGUIEventUsed;
}

// The output is fetched first, so a missing one loses no queued event.
bool Event_CUSTOM_PopEvent(Ref output)
{
    NativeEvent& event = EventOf(output);
    return GetGUIEventQueue().Pop(event);
}
} // namespace

void RegisterEventInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Event::Init", &Event_CUSTOM_Init);
    RegisterInternalCallFunction("ZorvaEngine.Event::Cleanup", &Event_CUSTOM_Cleanup);
    RegisterInternalCallFunction("ZorvaEngine.Event::InitCopy", &Event_CUSTOM_InitCopy);
    RegisterInternalCallFunction("ZorvaEngine.Event::InitPtr", &Event_CUSTOM_InitPtr);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_rawType", &Event_Get_Custom_PropRawType);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_type", &Event_Get_Custom_PropType);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_type", &Event_Set_Custom_PropType);
    RegisterInternalCallFunction("ZorvaEngine.Event::GetTypeForControl", &Event_CUSTOM_GetTypeForControl);
    RegisterInternalCallFunction("ZorvaEngine.Event::INTERNAL_CALL_Internal_SetMousePosition",
                                 &Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition);
    RegisterInternalCallFunction("ZorvaEngine.Event::Internal_GetMousePosition",
                                 &Event_CUSTOM_Internal_GetMousePosition);
    RegisterInternalCallFunction("ZorvaEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta",
                                 &Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta);
    RegisterInternalCallFunction("ZorvaEngine.Event::Internal_GetMouseDelta", &Event_CUSTOM_Internal_GetMouseDelta);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_button", &Event_Get_Custom_PropButton);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_button", &Event_Set_Custom_PropButton);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_modifiers", &Event_Get_Custom_PropModifiers);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_modifiers", &Event_Set_Custom_PropModifiers);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_pressure", &Event_Get_Custom_PropPressure);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_pressure", &Event_Set_Custom_PropPressure);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_clickCount", &Event_Get_Custom_PropClickCount);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_clickCount", &Event_Set_Custom_PropClickCount);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_character", &Event_Get_Custom_PropCharacter);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_character", &Event_Set_Custom_PropCharacter);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_keyCode", &Event_Get_Custom_PropKeyCode);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_keyCode", &Event_Set_Custom_PropKeyCode);
    RegisterInternalCallFunction("ZorvaEngine.Event::get_commandName", &Event_Get_Custom_PropCommandName);
    RegisterInternalCallFunction("ZorvaEngine.Event::set_commandName", &Event_Set_Custom_PropCommandName);
    RegisterInternalCallFunction("ZorvaEngine.Event::Internal_SetNativeEvent", &Event_CUSTOM_Internal_SetNativeEvent);
    RegisterInternalCallFunction("ZorvaEngine.Event::Use", &Event_CUSTOM_Use);
    RegisterInternalCallFunction("ZorvaEngine.Event::PopEvent", &Event_CUSTOM_PopEvent);
}
} // namespace ZorvaEngine
