#pragma once
// The natives of ZorvaEngine.Input (keys, mouse buttons, axes, touches, acceleration, text and composition),
// the on-screen keyboard classes TouchScreenKeyboard and iPhoneKeyboard (each object's native record is an
// OnScreenKeyboard; the keyboard state itself is the shell's one keyboard), iPhone's device generation and
// the remote-notification registration.

namespace ZorvaEngine
{
inline constexpr const char* kInvalidKeyCodeMessage = "Invalid KeyCode enum.";
inline constexpr const char* kTouchIndexOutOfBoundsMessage = "Index out of bounds.";

void RegisterInputInternalCalls();
} // namespace ZorvaEngine
