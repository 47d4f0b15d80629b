/*
 * Keeps the raw input state and turns it into named axis values once per frame. Setters record
 * keys, mouse and joystick values first; ProcessInput then combines the joysticks and updates each
 * axis from that state, and queries read the result until InputEndFrame clears what lasts a single
 * frame. The axis list is the only member this class adds to the stored data; the rest is runtime
 * state. Nothing here locks, so setters, step and queries belong on one thread.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{
// Buttons are kept as key names and become key codes in ResetDefaultAxes, which lets the table be
// a compile-time constant.
struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    int32_t axis;
    bool snap;
    bool invert;
};

// Fields not set here keep the InputAxis defaults (dead 0.001, sensitivity 0.1, no buttons).
constexpr float kDefaultDead = 0.001f;
// Names repeat on purpose: GetAxis picks the strongest axis of a name, so keys and joystick can
// both drive "Horizontal". With sensitivity 3 a held key adds 0.3 in a 0.1 second frame and
// reaches 1 in the fourth. The buttons' 1000 adds 16 in a 0.016 second frame, cut to 1, so they
// act as switches. On the joystick axes, dead 0.19 turns a reading of 0.595 into (0.595 - 0.19) /
// 0.81 = 0.5.
constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kInputAxisKeyOrMouseButton, "right", "left", "d", "a", 3.0f, kDefaultDead, 3.0f, 0, true, false},
    {"Vertical", kInputAxisKeyOrMouseButton, "up", "down", "w", "s", 3.0f, kDefaultDead, 3.0f, 0, true, false},
    {"Fire1", kInputAxisKeyOrMouseButton, "left ctrl", "", "mouse 0", "", 1000.0f, kDefaultDead, 1000.0f, 0, false,
     false},
    {"Fire2", kInputAxisKeyOrMouseButton, "left alt", "", "mouse 1", "", 1000.0f, kDefaultDead, 1000.0f, 0, false,
     false},
    {"Fire3", kInputAxisKeyOrMouseButton, "left cmd", "", "mouse 2", "", 1000.0f, kDefaultDead, 1000.0f, 0, false,
     false},
    {"Jump", kInputAxisKeyOrMouseButton, "space", "", "", "", 1000.0f, kDefaultDead, 1000.0f, 0, false, false},
    {"Mouse X", kInputAxisMouseMovement, "", "", "", "", 0.0f, 0.0f, 0.1f, 0, false, false},
    {"Mouse Y", kInputAxisMouseMovement, "", "", "", "", 0.0f, 0.0f, 0.1f, 1, false, false},
    {"Mouse ScrollWheel", kInputAxisMouseMovement, "", "", "", "", 0.0f, 0.0f, 0.1f, 2, false, false},
    {"Horizontal", kInputAxisJoystick, "", "", "", "", 0.0f, 0.19f, 1.0f, 0, false, false},
    {"Vertical", kInputAxisJoystick, "", "", "", "", 0.0f, 0.19f, 1.0f, 1, false, true},
    {"Fire1", kInputAxisKeyOrMouseButton, "joystick button 0", "", "", "", 1000.0f, kDefaultDead, 1000.0f, 0, false,
     false},
    {"Fire2", kInputAxisKeyOrMouseButton, "joystick button 1", "", "", "", 1000.0f, kDefaultDead, 1000.0f, 0, false,
     false},
    {"Fire3", kInputAxisKeyOrMouseButton, "joystick button 2", "", "", "", 1000.0f, kDefaultDead, 1000.0f, 0, false,
     false},
    {"Jump", kInputAxisKeyOrMouseButton, "joystick button 3", "", "", "", 1000.0f, kDefaultDead, 1000.0f, 0, false,
     false},
};
static_assert(std::size(kDefaultAxes) == 15, "the default axis list");

// Row 0 passes as well: reading it gives the combined joystick, while a value written to it lasts
// only until the next ProcessInput rebuilds the row.
bool IsJoystickCell(int row, int column)
{
    return row >= 0 && row < kJoystickCount && column >= 0 && column < kJoystickAxisCount;
}
} // namespace

InputManager::InputManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    ResetDefaultAxes();
}

void InputManager::Reset()
{
    Super::Reset();
    // ResetDefaultAxes only appends, so without this the list would grow by 15 axes at each reset.
    // Key, mouse and joystick state is left alone; ResetInputAxes clears that.
    m_Axes.clear();
    m_CompositionString.clear();
    ResetDefaultAxes();
}

void InputManager::ResetDefaultAxes()
{
    for (const DefaultAxis& entry : kDefaultAxes)
    {
        InputAxis axis(entry.name);
        axis.type = entry.type;
        axis.positiveButton = StringToKey(entry.positive);
        axis.negativeButton = StringToKey(entry.negative);
        axis.altPositiveButton = StringToKey(entry.altPositive);
        axis.altNegativeButton = StringToKey(entry.altNegative);
        axis.gravity = entry.gravity;
        axis.dead = entry.dead;
        axis.sensitivity = entry.sensitivity;
        axis.axis = entry.axis;
        axis.snap = entry.snap;
        axis.invert = entry.invert;
        m_Axes.push_back(axis);
    }
}

void InputManager::ProcessInput()
{
    const TimeManager* timeManager = GetTimeManagerIfExists();
    // With a delta of 0 key axes neither ramp nor fall back, though snapping still works; mouse
    // and joystick axes do not use the delta.
    ProcessInput(timeManager != nullptr ? timeManager->GetActiveTime().deltaTime : 0.0f);
}

void InputManager::ProcessInput(float deltaTime)
{
    // Row 0 answers "any joystick": per column the value of largest magnitude among rows 1..11.
    float* anyJoystick = m_JoystickAxes[0];
    // Last frame's maximum has to go first, or a released stick would keep its old value here.
    // Readings of 0.3 in row 1 and -0.8 in row 2 give -0.8, sign kept; on equal magnitudes the
    // lower row wins. The row must be complete before the axes update, since axes with joyNum 0
    // read it.
    std::fill(anyJoystick, anyJoystick + kJoystickAxisCount, 0.0f);
    for (int row = 1; row < kJoystickCount; ++row)
        for (int column = 0; column < kJoystickAxisCount; ++column)
            if (std::fabs(m_JoystickAxes[row][column]) > std::fabs(anyJoystick[column]))
                anyJoystick[column] = m_JoystickAxes[row][column];

    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys, joystick values and the mouse position survive, as they describe a lasting state
// rather than an event of this frame.
void InputManager::InputEndFrame()
{
    m_KeysDown.reset();
    m_KeysUp.reset();
    std::fill(std::begin(m_MouseDelta), std::end(m_MouseDelta), 0.0f);
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.value = 0.0f;
    // A key that is physically down counts as released from here on: its later release sets no
    // "up" bit, and another "down" report counts as a new press.
    m_HeldKeys.reset();
    m_KeysDown.reset();
    m_KeysUp.reset();
    for (auto& row : m_JoystickAxes)
        std::fill(std::begin(row), std::end(row), 0.0f);
    std::fill(std::begin(m_MouseDelta), std::end(m_MouseDelta), 0.0f);
}

void InputManager::SetKeyState(int key, bool down)
{
    // Key 0 stands for "no button" in every axis; letting it be pressed would press every unused button.
    if (key <= 0 || key > kLastKeyCode)
        return;
    // Only a change of state sets a bit, so repeated "down" reports for a held key give a single
    // press. Press and release within one frame set both bits.
    if (down && !m_HeldKeys.test(key))
        m_KeysDown.set(key);
    if (!down && m_HeldKeys.test(key))
        m_KeysUp.set(key);
    // Must come last, because both tests above compare the new state with the previous one.
    m_HeldKeys.set(key, down);
}

bool InputManager::GetKey(int key) const
{
    // The range check comes first because bitset's test throws for a position past its end. Code 0
    // passes it but reads false, since SetKeyState refuses to set it.
    return IsKeyInRange(key) && (m_HeldKeys.test(key) || m_KeysDown.test(key));
}

bool InputManager::GetKeyDown(int key) const
{
    return IsKeyInRange(key) && m_KeysDown.test(key);
}

bool InputManager::GetKeyUp(int key) const
{
    return IsKeyInRange(key) && m_KeysUp.test(key);
}

float InputManager::GetAxis(const core::string& name) const
{
    float result = 0.0f;
    // Compares magnitudes but returns the signed value: -0.9 from the keys beats 0.4 from the
    // joystick. An axis resting at 0 never replaces the result, so a silent device cannot mask an
    // active one.
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.value) > std::fabs(result))
            result = axis.value;
    return result;
}

float InputManager::GetAxis(const char* name) const
{
    // Null is answered here, before a string is built from it; any other name costs a temporary
    // string per call.
    return name != nullptr ? GetAxis(core::string(name)) : 0.0f;
}

float InputManager::GetJoystickAxis(int row, int column) const
{
    return IsJoystickCell(row, column) ? m_JoystickAxes[row][column] : 0.0f;
}

void InputManager::SetJoystickAxis(int row, int column, float value)
{
    if (IsJoystickCell(row, column))
        m_JoystickAxes[row][column] = value;
}

float InputManager::GetMouseDelta(int component) const
{
    return component >= 0 && component < 3 ? m_MouseDelta[component] : 0.0f;
}

void InputManager::SetMouseDelta(float x, float y, float wheel)
{
    m_MouseDelta[0] = x;
    m_MouseDelta[1] = y;
    m_MouseDelta[2] = wheel;
}

void InputManager::SetMousePosition(float x, float y)
{
    m_MousePosition[0] = x;
    m_MousePosition[1] = y;
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    // The base class's data comes before the axes; reading and writing share this function, so the
    // order here is the stored layout.
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        return; // no object references
    }
    else
    {
        // Reading resizes the list to the stored count and reads each axis; writing stores the count, then
        // each axis.
        transfer.Transfer(m_Axes, "m_Axes", 0x800);
    }
}

ZORVA_DEFINE_OBJECT_TRANSFERS(InputManager)

InputManager* GetInputManagerIfExists()
{
    return static_cast<InputManager*>(GetManagerFromTable(kInputManagerSlot));
}

// Call this only once the managers exist; code that may run earlier uses GetInputManagerIfExists
// and tests for null, since the assert disappears when NDEBUG is defined.
InputManager& GetInputManager()
{
    InputManager* manager = GetInputManagerIfExists();
    assert(manager != nullptr && "the input manager is loaded at start-up");
    return *manager;
}
