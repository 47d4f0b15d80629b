#pragma once
// InputAxis: one named virtual axis. Once per frame it turns keys, mouse movement or a joystick axis into a
// smoothed value between -1 and 1. Several axes may share a name; the input manager answers the one with
// the largest magnitude. In data the four buttons are stored by key name (KeyNames.h).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>
#include <type_traits>

class InputManager;
class PPtrRemapTransfer;

enum InputAxisType : int32_t
{
    kInputAxisKeyOrMouseButton = 0,
    kInputAxisMouseMovement = 1, // axis 0 x, 1 y, anything else the wheel
    kInputAxisJoystick = 2,      // joystick row joyNum (0 = any joystick), column axis
};

class InputAxis
{
  public:
    InputAxis() = default;
    explicit InputAxis(const char* name) : m_Name(name) {}
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // The per-frame step. deltaTime: the frame delta in seconds (the time manager's active delta time).
    virtual void Update(const InputManager& input, float deltaTime);

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    core::string m_Name;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton = 0; // key codes; 0 = none
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0; // joystick row for joystick axes (0 = any joystick)
    int32_t type = kInputAxisKeyOrMouseButton;
    float value = 0.0f;       // current value; the negated one when invert is set
    int32_t axis = 0;         // mouse: 0 x, 1 y, other wheel; joystick: axis column
    float gravity = 0.0f;     // return speed towards 0, per second
    float dead = 0.001f;      // dead zone of joystick axes
    float sensitivity = 0.1f; // keys: speed towards +-1 per second; mouse and joystick: multiplier
    bool snap = false;        // jump to 0 when the opposite direction is pressed
    bool invert = false;
};

// Buttons travel as key names: writing turns a code into its name ("" without one), reading turns a name
// into its code (0 for an unknown name).
template <class TransferFunction> void TransferKeyAsName(TransferFunction& transfer, int32_t& key, const char* name)
{
    core::string keyName;
    if (!transfer.IsReading())
        keyName = KeyToString(key);
    transfer.Transfer(keyName, name, 0x800);
    if (transfer.IsReading())
        key = StringToKey(keyName);
}

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        return; // no object references
    }
    else
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(descriptiveName, "descriptiveName");
        transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
        TransferKeyAsName(transfer, negativeButton, "negativeButton");
        TransferKeyAsName(transfer, positiveButton, "positiveButton");
        TransferKeyAsName(transfer, altNegativeButton, "altNegativeButton");
        TransferKeyAsName(transfer, altPositiveButton, "altPositiveButton");
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity", 0x800);
        transfer.Transfer(snap, "snap");
        transfer.Transfer(invert, "invert");
        transfer.Align();
        transfer.Transfer(type, "type", 0x800);
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
}

// A stored axis takes at least 56 bytes (seven empty strings, three floats, two bools and their alignment,
// three ints): an axis count read from data is checked against that before the list grows, so a damaged
// count cannot ask for more axes than the bytes could hold. Axes hold no references.
template <> struct SerializeTraits<InputAxis> : SerializeTraits<InputAxis, int>
{
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumSerializedSize = 56;
};
