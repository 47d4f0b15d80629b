#pragma once
// The script side of the input API: ZorvaEngine.Input (static), the value type ZorvaEngine.Touch, the on-screen
// keyboard classes ZorvaEngine.TouchScreenKeyboard and iPhoneKeyboard with the keyboard creation's argument
// record, ZorvaEngine.iPhone and ZorvaEngine.NotificationServices (natives in InputBindings.h).

#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
// 40 bytes: finger, position, raw position, position change, time change, tap count, phase.
struct Touch
{
    int32_t m_FingerId = 0;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta = 0.0f;
    int32_t m_TapCount = 0;
    int32_t m_Phase = 0;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    int32_t get_tapCount() const { return m_TapCount; }
    int32_t get_phase() const { return m_Phase; }
};
static_assert(sizeof(Touch) == 40, "the touch record of the input manager");

class Input
{
  public:
    // Through the host's float wrapper; an unknown axis is 0.
    static float GetAxis(ManagedString* axisName);
    // Key codes 1 .. 569; 0 is false; any other raises ZorvaException "Invalid KeyCode enum.".
    static bool GetKey(int32_t key);
    static bool GetKeyDown(int32_t key);
    static bool GetKeyUp(int32_t key);
    // Buttons 0 .. 246 (key codes 323 ..); others are false.
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 get_mousePosition();
    static ManagedString* get_inputString();
    static Vector3 get_acceleration();
    // An index outside the active touches raises ZorvaException "Index out of bounds.".
    static Touch GetTouch(int32_t index);
    static int32_t get_touchCount();
    static void set_imeCompositionMode(int32_t mode);
    static ManagedString* get_compositionString();
    static void set_compositionCursorPos(Vector2 position);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Input>& c);
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType = 0;
    uint32_t autocorrection = 0;
    uint32_t multiline = 0;
    uint32_t secure = 0;
    uint32_t alert = 0;
};

// Every keyboard object reads the shell's one keyboard; one whose record is gone answers "" and false.
class TouchScreenKeyboard : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TouchScreenKeyboard, scripthost::ManagedObject, "ZorvaEngine", "TouchScreenKeyboard")
  public:
    void* m_KeyboardWrapper = nullptr; // the native keyboard record

    void Construct(ManagedString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                   bool alert, ManagedString* placeholder);
    static TouchScreenKeyboard* Open(ManagedString* text, int32_t keyboardType, bool autocorrection);
    static TouchScreenKeyboard* Open(ManagedString* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                     bool secure);
    static TouchScreenKeyboard* Open(ManagedString* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                     bool secure, bool alert, ManagedString* placeholder);
    void Destroy();
    void Finalize() { Destroy(); }
    ManagedString* get_text();
    void set_text(ManagedString* value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TouchScreenKeyboard>& c);
};

class iPhoneKeyboard : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(iPhoneKeyboard, scripthost::ManagedObject, "ZorvaEngine", "iPhoneKeyboard")
  public:
    void* m_KeyboardWrapper = nullptr;
    void Finalize();
    static void DeclareScriptMembers(scripthost::ClassBuilder<iPhoneKeyboard>& c);
};

class iPhone
{
  public:
    static int32_t get_generation();
    static void DeclareScriptMembers(scripthost::ClassBuilder<iPhone>& c);
};

class NotificationServices
{
  public:
    static void RegisterForRemoteNotificationTypes(int32_t notificationTypes);
    static void DeclareScriptMembers(scripthost::ClassBuilder<NotificationServices>& c);
};

void DeclareInputScriptClasses(scripthost::ModuleBuilder& module, const scripthost::HostClass* valueTypeBase);
} // namespace ZorvaEngine
