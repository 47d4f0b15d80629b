// The script side of the input API.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = ScriptingStringPtr;

// Each constant ties a full internal-call name to the C++ signature its wrapper calls it with.
// Name and signature are two separate agreements with the registered native: a changed name no
// longer finds its entry, and a changed parameter list has to be changed on both sides.
const InternalCallSite<float(Str)> s_GetAxis("ZorvaEngine.Input::GetAxis");
// The key natives carry the suffix Int in their internal-call names, while the script methods that
// use them are declared as plain GetKey, GetKeyDown and GetKeyUp.
const InternalCallSite<bool(int32_t)> s_GetKey("ZorvaEngine.Input::GetKeyInt");
const InternalCallSite<bool(int32_t)> s_GetKeyDown("ZorvaEngine.Input::GetKeyDownInt");
const InternalCallSite<bool(int32_t)> s_GetKeyUp("ZorvaEngine.Input::GetKeyUpInt");
const InternalCallSite<bool(int32_t)> s_GetMouseButton("ZorvaEngine.Input::GetMouseButton");
const InternalCallSite<bool(int32_t)> s_GetMouseButtonDown("ZorvaEngine.Input::GetMouseButtonDown");
const InternalCallSite<bool(int32_t)> s_GetMouseButtonUp("ZorvaEngine.Input::GetMouseButtonUp");
// Vector3 results come back through a pointer to the caller's storage, so the native's return type
// is void.
const InternalCallSite<void(Vector3*)> s_GetMousePosition("ZorvaEngine.Input::get_mousePosition");
const InternalCallSite<Str()> s_GetInputString("ZorvaEngine.Input::get_inputString");
const InternalCallSite<void(Vector3*)> s_GetAcceleration("ZorvaEngine.Input::get_acceleration");
// The result record comes first and the index second, so the wrapper's index is the second
// argument.
const InternalCallSite<void(Touch*, int32_t)> s_GetTouch("ZorvaEngine.Input::GetTouch");
const InternalCallSite<int32_t()> s_GetTouchCount("ZorvaEngine.Input::get_touchCount");
const InternalCallSite<void(int32_t)> s_SetImeCompositionMode("ZorvaEngine.Input::set_imeCompositionMode");
const InternalCallSite<Str()> s_GetCompositionString("ZorvaEngine.Input::get_compositionString");
const InternalCallSite<void(const Vector2*)>
    s_SetCompositionCursorPos("ZorvaEngine.Input::INTERNAL_set_compositionCursorPos");
// The keyboard type and the four switches travel in one record passed by address; the two strings
// stay separate arguments, text before placeholder.
const InternalCallSite<void(Ref, const TouchScreenKeyboard_InternalConstructorHelperArguments*, Str, Str)>
    s_KeyboardConstruct("ZorvaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper");
const InternalCallSite<void(Ref)> s_KeyboardDestroy("ZorvaEngine.TouchScreenKeyboard::Destroy");
const InternalCallSite<Str(Ref)> s_KeyboardGetText("ZorvaEngine.TouchScreenKeyboard::get_text");
const InternalCallSite<void(Ref, Str)> s_KeyboardSetText("ZorvaEngine.TouchScreenKeyboard::set_text");
const InternalCallSite<bool(Ref)> s_KeyboardGetActive("ZorvaEngine.TouchScreenKeyboard::get_active");
const InternalCallSite<void(Ref, bool)> s_KeyboardSetActive("ZorvaEngine.TouchScreenKeyboard::set_active");
const InternalCallSite<bool(Ref)> s_KeyboardGetDone("ZorvaEngine.TouchScreenKeyboard::get_done");
const InternalCallSite<bool(Ref)> s_KeyboardGetWasCanceled("ZorvaEngine.TouchScreenKeyboard::get_wasCanceled");
// iPhoneKeyboard has a destroy call of its own, because internal calls are found by the full name,
// class included.
const InternalCallSite<void(Ref)> s_PhoneKeyboardDestroy("ZorvaEngine.iPhoneKeyboard::Destroy");
const InternalCallSite<int32_t()> s_GetGeneration("ZorvaEngine.iPhone::get_generation");
const InternalCallSite<void(int32_t)>
    s_RegisterForRemoteNotificationTypes("ZorvaEngine.NotificationServices::RegisterForRemoteNotificationTypes");
} // namespace

float Input::GetAxis(ManagedString* axisName)
{
    // The other wrappers invoke their call site directly; this float result goes through the
    // host's helper, which takes the call site and the argument.
    return scripthost::InvokeStaticFloatInternalCall(s_GetAxis, axisName);
}
bool Input::GetKey(int32_t key)
{
    // The key is forwarded without a range check, so the answer for 0 and the exception for
    // unknown codes come from the native.
    return s_GetKey(key);
}
bool Input::GetKeyDown(int32_t key)
{
    return s_GetKeyDown(key);
}
bool Input::GetKeyUp(int32_t key)
{
    return s_GetKeyUp(key);
}
bool Input::GetMouseButton(int32_t button)
{
    // The button number is passed as it is, not as a key code: button 2 arrives as 2, not as 325.
    return s_GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int32_t button)
{
    return s_GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int32_t button)
{
    return s_GetMouseButtonUp(button);
}
Vector3 Input::get_mousePosition()
{
    Vector3 value;
    // The native fills this local through the pointer, and the caller then gets a copy, so no
    // script object is allocated for the result here.
    s_GetMousePosition(&value);
    return value;
}
ManagedString* Input::get_inputString()
{
    return s_GetInputString();
}
Vector3 Input::get_acceleration()
{
    Vector3 value;
    s_GetAcceleration(&value);
    return value;
}
Touch Input::GetTouch(int32_t index)
{
    Touch touch;
    // The native writes straight into this record, so the field order and the 40 bytes asserted
    // for Touch are part of the contract: 4 for the finger, 24 for three Vector2 values and 12 for
    // the last three fields.
    s_GetTouch(&touch, index);
    return touch;
}
int32_t Input::get_touchCount()
{
    return s_GetTouchCount();
}
void Input::set_imeCompositionMode(int32_t mode)
{
    s_SetImeCompositionMode(mode);
}
ManagedString* Input::get_compositionString()
{
    return s_GetCompositionString();
}
void Input::set_compositionCursorPos(Vector2 position)
{
    // The address is that of this function's own by-value parameter, so it is valid only until the
    // call returns.
    s_SetCompositionCursorPos(&position);
}
void Input::DeclareScriptMembers(scripthost::ClassBuilder<Input>& c)
{
    // The texts are the method names declared to the script host, not internal-call names.
    // Property accessors are declared as ordinary methods with their get_ or set_ prefix kept.
    c.Method<&Input::GetAxis>("GetAxis")
        .Method<&Input::GetKey>("GetKey")
        .Method<&Input::GetKeyDown>("GetKeyDown")
        .Method<&Input::GetKeyUp>("GetKeyUp")
        .Method<&Input::GetMouseButton>("GetMouseButton")
        .Method<&Input::GetMouseButtonDown>("GetMouseButtonDown")
        .Method<&Input::GetMouseButtonUp>("GetMouseButtonUp")
        .Method<&Input::get_mousePosition>("get_mousePosition")
        .Method<&Input::get_inputString>("get_inputString")
        .Method<&Input::get_acceleration>("get_acceleration")
        .Method<&Input::GetTouch>("GetTouch")
        .Method<&Input::get_touchCount>("get_touchCount")
        .Method<&Input::set_imeCompositionMode>("set_imeCompositionMode")
        .Method<&Input::get_compositionString>("get_compositionString")
        .Method<&Input::set_compositionCursorPos>("set_compositionCursorPos");
}

// Serves both as the script constructor, declared below as ".ctor", and as the second step of
// Open. It expects an object that is already allocated.
void TouchScreenKeyboard::Construct(ManagedString* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                    bool secure, bool alert, ManagedString* placeholder)
{
    // Five 32-bit fields make a 20-byte record without padding. Open(text, 0, true), for instance,
    // ends up as 0, 1, 0, 0, 0.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    // The cast keeps the bits, so a negative type would arrive as a large unsigned number: -1
    // becomes 4294967295.
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    // The object itself goes along because m_KeyboardWrapper, the field for the native record, is
    // not assigned on this side. The argument record lives on the stack and is gone once Construct
    // returns.
    s_KeyboardConstruct(this, &arguments, text, placeholder);
}
TouchScreenKeyboard* TouchScreenKeyboard::Open(ManagedString* text, int32_t keyboardType, bool autocorrection)
{
    // The short form turns multiline, secure and alert off and passes a string object as
    // placeholder instead of null.
    return Open(text, keyboardType, autocorrection, false, false, false, scripthost::NewEmptyString());
}
TouchScreenKeyboard* TouchScreenKeyboard::Open(ManagedString* text, int32_t keyboardType, bool autocorrection,
                                               bool multiline, bool secure)
{
    // Here multiline and secure come from the caller; only alert and the placeholder are filled
    // in.
    return Open(text, keyboardType, autocorrection, multiline, secure, false, scripthost::NewEmptyString());
}
TouchScreenKeyboard* TouchScreenKeyboard::Open(ManagedString* text, int32_t keyboardType, bool autocorrection,
                                               bool multiline, bool secure, bool alert, ManagedString* placeholder)
{
    // Both shorter overloads end here. NewObject is given only the class, none of the keyboard's
    // arguments, so Construct has to follow before the object is handed out.
    auto* keyboard =
        static_cast<TouchScreenKeyboard*>(scripthost::Heap::NewObject(&scripthost::ClassOf<TouchScreenKeyboard>()));
    keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, placeholder);
    return keyboard;
}
void TouchScreenKeyboard::Destroy()
{
    // Finalize calls this, and it is not declared as a script method of its own below; the host
    // reaches it through the finalizer.
    s_KeyboardDestroy(this);
}
ManagedString* TouchScreenKeyboard::get_text()
{
    // Nothing is cached in the object: each read of the text or of a state flag asks the native
    // again, so two reads in a row can differ.
    return s_KeyboardGetText(this);
}
void TouchScreenKeyboard::set_text(ManagedString* value)
{
    s_KeyboardSetText(this, value);
}
bool TouchScreenKeyboard::get_active()
{
    return s_KeyboardGetActive(this);
}
void TouchScreenKeyboard::set_active(bool value)
{
    s_KeyboardSetActive(this, value);
}
bool TouchScreenKeyboard::get_done()
{
    return s_KeyboardGetDone(this);
}
bool TouchScreenKeyboard::get_wasCanceled()
{
    return s_KeyboardGetWasCanceled(this);
}
void TouchScreenKeyboard::DeclareScriptMembers(scripthost::ClassBuilder<TouchScreenKeyboard>& c)
{
    using K = TouchScreenKeyboard;
    using S = ManagedString*;
    // Open has three overloads under one script name, so each static_cast spells out the parameter
    // list to pick one; a bare &K::Open would be ambiguous. The host sees them with three, five
    // and seven parameters. A new overload needs its own line here.
    c.Finalizer<&K::Finalize>()
        .Method<&K::Construct>(".ctor")
        .Method<static_cast<K* (*)(S, int32_t, bool)>(&K::Open)>("Open")
        .Method<static_cast<K* (*)(S, int32_t, bool, bool, bool)>(&K::Open)>("Open")
        .Method<static_cast<K* (*)(S, int32_t, bool, bool, bool, bool, S)>(&K::Open)>("Open")
        .Method<&K::get_text>("get_text")
        .Method<&K::set_text>("set_text")
        .Method<&K::get_active>("get_active")
        .Method<&K::set_active>("set_active")
        .Method<&K::get_done>("get_done")
        .Method<&K::get_wasCanceled>("get_wasCanceled");
}

void iPhoneKeyboard::Finalize()
{
    // This class does not derive from TouchScreenKeyboard, so it releases its record through its
    // own internal call.
    s_PhoneKeyboardDestroy(this);
}
void iPhoneKeyboard::DeclareScriptMembers(scripthost::ClassBuilder<iPhoneKeyboard>& c)
{
    // The finalizer is the only member declared: no constructor and no method is offered to
    // scripts here.
    c.Finalizer<&iPhoneKeyboard::Finalize>();
}

int32_t iPhone::get_generation()
{
    return s_GetGeneration();
}
void iPhone::DeclareScriptMembers(scripthost::ClassBuilder<iPhone>& c)
{
    c.Method<&iPhone::get_generation>("get_generation");
}

void NotificationServices::RegisterForRemoteNotificationTypes(int32_t notificationTypes)
{
    // The value is forwarded unchanged, with no check or conversion on this side.
    s_RegisterForRemoteNotificationTypes(notificationTypes);
}
void NotificationServices::DeclareScriptMembers(scripthost::ClassBuilder<NotificationServices>& c)
{
    c.Method<&NotificationServices::RegisterForRemoteNotificationTypes>("RegisterForRemoteNotificationTypes");
}

// Input, iPhone and NotificationServices are plain C++ classes with static members only, so their
// names, base and sealed flag are given here and their members declared by an explicit call. The
// two keyboard classes carry name and base in ZORVA_SCRIPT_CLASS and need only m.Class.
void DeclareInputScriptClasses(scripthost::ModuleBuilder& m, const scripthost::HostClass* valueTypeBase)
{
    const scripthost::HostClass* objectBase = &scripthost::ClassOf<scripthost::ManagedObject>();
    auto input = m.Declaration<Input>("ZorvaEngine", "Input", objectBase, scripthost::kClassSealed);
    Input::DeclareScriptMembers(input);
    // Value types take the base passed in by the caller, not objectBase. The argument record is
    // declared beside Touch because it too is passed to a native by address.
    m.ValueType<Touch>("ZorvaEngine", "Touch", valueTypeBase);
    m.ValueType<TouchScreenKeyboard_InternalConstructorHelperArguments>(
        "ZorvaEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments", valueTypeBase);
    m.Class<TouchScreenKeyboard>();
    m.Class<iPhoneKeyboard>();
    auto phone = m.Declaration<iPhone>("ZorvaEngine", "iPhone", objectBase, scripthost::kClassSealed);
    iPhone::DeclareScriptMembers(phone);
    auto notifications = m.Declaration<NotificationServices>("ZorvaEngine", "NotificationServices", objectBase,
                                                             scripthost::kClassSealed);
    NotificationServices::DeclareScriptMembers(notifications);
}
} // namespace ZorvaEngine
