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

// ---- Text input field ------------------------------------------------------------------------------------
// PeriodText above is also the decimal point the field's number rule looks for.
inline constexpr const char* CaretText = "|";
inline constexpr const char* PasswordMaskText = "*";
inline constexpr const char* MinusSignText = "-";
inline constexpr const char* ApostropheText = "'";
inline constexpr const char* PasswordPrefsWarning = "UIInputField: a password field never saves its text; the "
                                                    "preference key is ignored";
} // namespace Toolkit
