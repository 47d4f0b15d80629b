#pragma once
// Key codes and their fixed names. Codes 1..569 name keyboard keys, the mouse buttons (323 + button, 0..6)
// and the joystick buttons (330 + 20 x joystick + button; joystick 0 is "any joystick", 1..11 a particular
// one; buttons 0..19). 0 means no key. Axes name their buttons in data by these names ("left ctrl",
// "mouse 0", "joystick button 3", "joystick 2 button 5").
//
// The two tables (code to name, and name to code rebuilt from the first in ascending code order) are built
// once per process by InitializeKeyNames, the input manager's class-initialise hook, and freed by
// CleanupKeyNames; a lookup before initialisation builds them on the spot. Main thread only.

#include "Runtime/Core/Containers/CoreString.h"

constexpr int kKeyCodeCount = 570; // codes 0..569
constexpr int kLastKeyCode = 569;
constexpr int kFirstMouseButtonKey = 323;
constexpr int kMouseButtonCount = 7;
constexpr int kFirstJoystickButtonKey = 330;
constexpr int kJoystickCount = 12;       // row 0 = any joystick, 1..11 a particular one
constexpr int kJoystickButtonCount = 20; // buttons per joystick
constexpr int kJoystickAxisCount = 20;   // axis columns per joystick row

// The key code of a joystick button (joystick 0..11, button 0..19).
constexpr int JoystickButtonKey(int joystick, int button)
{
    return kFirstJoystickButtonKey + kJoystickButtonCount * joystick + button;
}

// The name of a key code; "" for a code without one (and for codes outside 0..569).
core::string KeyToString(int key);
// The key code of a name (byte-wise, case-sensitive); 0 for an unknown name.
int StringToKey(const core::string& name);
int StringToKey(const char* name);

void InitializeKeyNames();
void CleanupKeyNames();
