#pragma once
// The names of the messages the widget toolkit sends to game objects: the input camera's notifications (sent
// by method name, at most one argument, no receiver required) and the controls' and language table's change
// messages. Every sender and every receiver in the game uses these constants; no other spelling exists.

namespace Toolkit::Notice
{
// ---- Input camera notifications, with their argument ------------------------------------------------------
inline constexpr const char* PressChanged = "OnPressChanged";         // bool: pressed or released
inline constexpr const char* Activated = "OnActivated";               // none: a click
inline constexpr const char* DoubleActivated = "OnDoubleActivated";   // none: a second click in time
inline constexpr const char* HoverChanged = "OnHoverChanged";         // bool
inline constexpr const char* SelectionChanged = "OnSelectionChanged"; // bool
inline constexpr const char* DragDelta = "OnDragDelta";               // Vector2 in pixels
inline constexpr const char* DropReceived = "OnDropReceived";         // GameObject: the dragged object
inline constexpr const char* TextEntered = "OnTextEntered";           // string
inline constexpr const char* WheelScrolled = "OnWheelScrolled";       // float
inline constexpr const char* KeyCommand = "OnKeyCommand";             // key code
inline constexpr const char* TooltipChanged = "OnTooltipChanged";     // bool
// Sent by other code, never by the input camera (none).
inline constexpr const char* Submitted = "OnSubmitted";

// ---- Change messages of the toolkit's controls and language table -----------------------------------------
inline constexpr const char* SliderChanged = "OnSliderChanged";
inline constexpr const char* ToggleChanged = "OnToggleChanged";
inline constexpr const char* LanguageChanged = "OnLanguageChanged";
} // namespace Toolkit::Notice
