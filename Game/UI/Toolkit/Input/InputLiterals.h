#pragma once
// The role-named string literals of the toolkit's input side: callback records, event hooks and the input
// camera (the notification names themselves are in UINotificationNames.h).

namespace Toolkit
{
// ---- Callback records ------------------------------------------------------------------------------------
inline constexpr const char* CallbackHashSeedText = "UICallback";
inline constexpr const char* NoFunctionNameSuffixText = " [no function]";
inline constexpr const char* PlainFunctionText = "[plain function]";
inline constexpr const char* CallbackListMissingWarningText = "UICallback: the callback list is missing; nothing "
                                                              "added";
inline constexpr const char* PeriodText = ".";
// Before "Class.function".
inline constexpr const char* UnresolvedCallbackMessage = "UICallback: no registered method without arguments "
                                                         "and result of that name, not called: ";
// Before the record's text and the failure.
inline constexpr const char* CallbackFailedMessage = "UICallback: a callback failed: ";

// ---- Input camera ----------------------------------------------------------------------------------------
inline constexpr const char* WheelScrollAxis = "Mouse ScrollWheel";
inline constexpr const char* NavVerticalAxis = "Vertical";
inline constexpr const char* NavHorizontalAxis = "Horizontal";
// Appended to the typed text when the Delete key went down.
inline constexpr const char* DeleteKeyText = "\b";
// The class of the text input control, whose selection marks a focused text field.
inline constexpr const char* InputFieldClassName = "UIInputField";
} // namespace Toolkit
