#pragma once
// Natives of ZorvaEngine.MonoBehaviour's and ZorvaEngine.Coroutine's internal calls, and the engine side
// of timed invocations. Receivers are resolved as MonoBehaviour engine components (a destroyed or missing
// behaviour raises the empty NullReferenceException); the two coroutine starts refuse a null routine or name
// with NullReferenceException "(null)" first, then a receiver that is no behaviour with ArgumentException
// "Coroutines can only be started from a MonoBehaviour".
//
// An invocation is a delayed call (mode bits 3: the fixed-step pass and the passes after Update and
// LateUpdate) whose target is the behaviour and whose user data is an owned copy of the method name; the
// delayed-call manager drops it, running only its clean-up, once the behaviour is gone.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class MonoBehaviour;
class Object;

namespace ZorvaEngine
{
inline constexpr const char* kInvokeRepeatRateMessage = "Invoke repeat rate has to be larger than 0.00001F)";
inline constexpr const char* kCoroutineReceiverMessage = "Coroutines can only be started from a MonoBehaviour";
// Repeat rates must exceed this (or be exactly 0).
inline constexpr float kMinimumInvokeRepeatRate = 0.00001f;
inline constexpr uint32_t kInvokeDelayedCallMode = 3;

// Schedules the invocation (behaviour may be null: target ID 0, which never runs).
void ScheduleInvoke(::MonoBehaviour* behaviour, ScriptingStringPtr name, float time, float repeatRate);
// The delayed call's callback: the parameterless method of that name, when the behaviour has an instance.
void InvokeCallback(::Object* target, void* userData);
// Removes every pending invocation of the behaviour whose name equals this one byte for byte.
void CancelInvokeByName(::MonoBehaviour* behaviour, ScriptingStringPtr name);

void MonoBehaviour_CUSTOM_Ctor(ScriptingObjectPtr self);
void MonoBehaviour_CUSTOM_Invoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time);
void MonoBehaviour_CUSTOM_InvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time,
                                          float repeatRate);
void MonoBehaviour_CUSTOM_CancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName);
ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine);
ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                       ScriptingObjectPtr value);
void MonoBehaviour_CUSTOM_StopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName);
void MonoBehaviour_CUSTOM_StopAllCoroutines(ScriptingObjectPtr self);
void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectPtr self);

void RegisterMonoBehaviourInternalCalls();
void RegisterCoroutineInternalCalls();
} // namespace ZorvaEngine
