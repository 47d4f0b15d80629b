#include "Runtime/ScriptInterface/InputBindings.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/PlatformPaths.h"
#include "Runtime/Input/SystemInfo.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"

#include <cstring>
#include <type_traits>

namespace ZorvaEngine
{
namespace
{
constexpr uint32_t kLastKeyCode = 569;
constexpr int kFirstMouseButtonKeyCode = 323;

enum KeySet
{
    kHeld,
    kDown,
    kUp,
};

bool CheckKey(int32_t code, KeySet set)
{
    const uint32_t key = static_cast<uint32_t>(code);
    if (key == 0)
        return false;
    if (key > kLastKeyCode)
        RaiseZorvaException("%s", kInvalidKeyCodeMessage);
    const InputManager* input = GetInputManagerIfExists();
    if (input == nullptr)
        return false;
    const int k = static_cast<int>(key);
    return set == kHeld ? input->GetKey(k) : (set == kDown ? input->GetKeyDown(k) : input->GetKeyUp(k));
}

// Buttons 0 .. 246 are the key codes 323 .. 569; any other button is false, never a read outside the keys.
bool CheckMouseButton(int32_t button, KeySet set)
{
    if (button < 0 || button > static_cast<int32_t>(kLastKeyCode) - kFirstMouseButtonKeyCode)
        return false;
    return CheckKey(kFirstMouseButtonKeyCode + button, set);
}

bool Input_CUSTOM_GetKeyInt(int32_t key)
{
    return CheckKey(key, kHeld);
}
bool Input_CUSTOM_GetKeyDownInt(int32_t key)
{
    return CheckKey(key, kDown);
}
bool Input_CUSTOM_GetKeyUpInt(int32_t key)
{
    return CheckKey(key, kUp);
}
bool Input_CUSTOM_GetMouseButton(int32_t button)
{
    return CheckMouseButton(button, kHeld);
}
bool Input_CUSTOM_GetMouseButtonDown(int32_t button)
{
    return CheckMouseButton(button, kDown);
}
bool Input_CUSTOM_GetMouseButtonUp(int32_t button)
{
    return CheckMouseButton(button, kUp);
}
float Input_CUSTOM_GetAxis(ScriptingStringPtr name)
{
    const InputManager* input = GetInputManagerIfExists();
    return input != nullptr ? input->GetAxis(MakeStdStringFromScriptingString(name)) : 0.0f;
}
void Input_Get_Custom_PropMousePosition(Vector3* value)
{
    const InputManager* input = GetInputManagerIfExists();
    *value = input != nullptr ? Vector3(input->GetMousePositionX(), input->GetMousePositionY(), 0.0f)
                              : Vector3(0.0f, 0.0f, 0.0f);
}
ScriptingStringPtr Input_Get_Custom_PropInputString()
{
    const InputManager* input = GetInputManagerIfExists();
    return CreateScriptingString(input != nullptr ? input->GetInputString().c_str() : "");
}
void Input_Get_Custom_PropAcceleration(Vector3* value)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    GetAcceleration(x, y, z);
    *value = Vector3(x, y, z);
}
void Input_CUSTOM_GetTouch(Touch* touch, int32_t index)
{
    *touch = Touch();
    // Every touch of this frame, the ones that ended or were cancelled in it included.
    if (index < 0 || index >= GetTouchCount())
        RaiseZorvaException("%s", kTouchIndexOutOfBoundsMessage);
    ::Touch engine;
    if (!GetTouch(index, engine))
        RaiseZorvaException("Internal error.");
    static_assert(sizeof(::Touch) == sizeof(Touch), "the script touch is the engine's record");
    // Both are trivially copyable: their bytes are the value (the void* says so to the compiler).
    static_assert(std::is_trivially_copyable_v<Touch> && std::is_trivially_copyable_v<::Touch>);
    std::memcpy(static_cast<void*>(touch), &engine, sizeof(engine));
}
int32_t Input_Get_Custom_PropTouchCount()
{
    // The touches of this frame (live or finished in it), so scripts see every end.
    return GetTouchCount();
}
void Input_Set_Custom_PropImeCompositionMode(int32_t mode)
{
    if (InputManager* input = GetInputManagerIfExists())
        input->SetIMECompositionMode(mode);
}
ScriptingStringPtr Input_Get_Custom_PropCompositionString()
{
    const InputManager* input = GetInputManagerIfExists();
    return CreateScriptingString(input != nullptr ? input->GetCompositionString().c_str() : "");
}
void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2* position)
{
    if (InputManager* input = GetInputManagerIfExists())
        input->SetCompositionCursorPos(position->x, position->y);
}

// --- The on-screen keyboard ---------------------------------------------------------------------------------
OnScreenKeyboard* Record(ScriptingObjectPtr self)
{
    auto* keyboard = dynamic_cast<TouchScreenKeyboard*>(self);
    return keyboard != nullptr ? static_cast<OnScreenKeyboard*>(keyboard->m_KeyboardWrapper) : nullptr;
}
void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(
    ScriptingObjectPtr self, const TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
    ScriptingStringPtr text, ScriptingStringPtr placeholder)
{
    auto* keyboard = dynamic_cast<TouchScreenKeyboard*>(self);
    if (keyboard == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    const core::string initial = MakeStdStringFromScriptingString(text);
    const core::string hint = MakeStdStringFromScriptingString(placeholder);
    keyboard->m_KeyboardWrapper =
        new OnScreenKeyboard(initial.c_str(), static_cast<int>(arguments->keyboardType), arguments->autocorrection != 0,
                             arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0, hint.c_str());
}
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    auto* keyboard = dynamic_cast<TouchScreenKeyboard*>(self);
    if (keyboard == nullptr || keyboard->m_KeyboardWrapper == nullptr)
        return;
    delete static_cast<OnScreenKeyboard*>(keyboard->m_KeyboardWrapper);
    keyboard->m_KeyboardWrapper = nullptr;
}
ScriptingStringPtr TouchScreenKeyboard_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* record = Record(self);
    return CreateScriptingString(record != nullptr ? record->GetText().c_str() : "");
}
void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    if (OnScreenKeyboard* record = Record(self))
        record->SetText(MakeStdStringFromScriptingString(text).c_str());
}
bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* record = Record(self);
    return record != nullptr && record->IsActive();
}
void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObjectPtr self, bool active)
{
    if (OnScreenKeyboard* record = Record(self))
        record->SetActive(active);
}
bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* record = Record(self);
    return record != nullptr && record->IsDone();
}
bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObjectPtr self)
{
    const OnScreenKeyboard* record = Record(self);
    return record != nullptr && record->WasCanceled();
}
void iPhoneKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    auto* keyboard = dynamic_cast<iPhoneKeyboard*>(self);
    if (keyboard == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    delete static_cast<OnScreenKeyboard*>(keyboard->m_KeyboardWrapper);
    keyboard->m_KeyboardWrapper = nullptr;
}
int32_t iPhone_Get_Custom_PropGeneration()
{
    return GetIOSDeviceGeneration();
}
void NotificationServices_CUSTOM_RegisterForRemoteNotificationTypes(int32_t types)
{
    RegisterForRemoteNotificationTypes(types);
}
} // namespace

void RegisterInputInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Input::GetKeyInt", &Input_CUSTOM_GetKeyInt);
    RegisterInternalCallFunction("ZorvaEngine.Input::GetKeyUpInt", &Input_CUSTOM_GetKeyUpInt);
    RegisterInternalCallFunction("ZorvaEngine.Input::GetKeyDownInt", &Input_CUSTOM_GetKeyDownInt);
    RegisterInternalCallFunction("ZorvaEngine.Input::GetMouseButton", &Input_CUSTOM_GetMouseButton);
    RegisterInternalCallFunction("ZorvaEngine.Input::GetMouseButtonDown", &Input_CUSTOM_GetMouseButtonDown);
    RegisterInternalCallFunction("ZorvaEngine.Input::GetMouseButtonUp", &Input_CUSTOM_GetMouseButtonUp);
    RegisterInternalCallFunction("ZorvaEngine.Input::GetAxis", &Input_CUSTOM_GetAxis);
    RegisterInternalCallFunction("ZorvaEngine.Input::get_mousePosition", &Input_Get_Custom_PropMousePosition);
    RegisterInternalCallFunction("ZorvaEngine.Input::get_inputString", &Input_Get_Custom_PropInputString);
    RegisterInternalCallFunction("ZorvaEngine.Input::get_acceleration", &Input_Get_Custom_PropAcceleration);
    RegisterInternalCallFunction("ZorvaEngine.Input::GetTouch", &Input_CUSTOM_GetTouch);
    RegisterInternalCallFunction("ZorvaEngine.Input::get_touchCount", &Input_Get_Custom_PropTouchCount);
    RegisterInternalCallFunction("ZorvaEngine.Input::set_imeCompositionMode", &Input_Set_Custom_PropImeCompositionMode);
    RegisterInternalCallFunction("ZorvaEngine.Input::get_compositionString", &Input_Get_Custom_PropCompositionString);
    RegisterInternalCallFunction("ZorvaEngine.Input::INTERNAL_set_compositionCursorPos",
                                 &Input_CUSTOM_INTERNAL_set_compositionCursorPos);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                                 &TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::Destroy", &TouchScreenKeyboard_CUSTOM_Destroy);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::get_text", &TouchScreenKeyboard_Get_Custom_PropText);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::set_text", &TouchScreenKeyboard_Set_Custom_PropText);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::get_active",
                                 &TouchScreenKeyboard_Get_Custom_PropActive);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::set_active",
                                 &TouchScreenKeyboard_Set_Custom_PropActive);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::get_done", &TouchScreenKeyboard_Get_Custom_PropDone);
    RegisterInternalCallFunction("ZorvaEngine.TouchScreenKeyboard::get_wasCanceled",
                                 &TouchScreenKeyboard_Get_Custom_PropWasCanceled);
    RegisterInternalCallFunction("ZorvaEngine.iPhoneKeyboard::Destroy", &iPhoneKeyboard_CUSTOM_Destroy);
    RegisterInternalCallFunction("ZorvaEngine.iPhone::get_generation", &iPhone_Get_Custom_PropGeneration);
    RegisterInternalCallFunction("ZorvaEngine.NotificationServices::RegisterForRemoteNotificationTypes",
                                 &NotificationServices_CUSTOM_RegisterForRemoteNotificationTypes);
}
} // namespace ZorvaEngine
