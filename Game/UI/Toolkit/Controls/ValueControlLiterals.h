#pragma once
// The role-named literals of the value controls (slider, toggle, popup menu, saved option) and the pointer
// responders (notice relay, sprite-swap button, click sound). The change messages themselves are in
// Input/UINotificationNames.h.

namespace Toolkit
{
// ---- Slider ----------------------------------------------------------------------------------------------
inline constexpr const char* SliderAreaMissingText =
    "UIValueSlider: no foreground and no box collider to take the fill area from; the slider cannot be dragged";
inline constexpr const char* SliderFillDirectionText =
    "UIValueSlider: the thumb follows only a horizontal or vertical fill; the thumb was left where it is";

// ---- Notice relay ----------------------------------------------------------------------------------------
// A notice no part of the toolkit sends, relayed like the others (none).
inline constexpr const char* ExtraNoticeName = "OnExtraNotice";

// ---- Popup menu ------------------------------------------------------------------------------------------
inline constexpr const char* PopupListObjectName = "Popup List";
// The default message sent to the popup menu's legacy receiver (the new value as its argument).
inline constexpr const char* SelectionChangedMessage = "OnSelectionChange";
// After the sprite name.
inline constexpr const char* PopupHighlightMissingText = "UIPopupMenu: the atlas has no highlight sprite named ";

// ---- Saved option ----------------------------------------------------------------------------------------
// Before the object's name when the option has no key of its own.
inline constexpr const char* SavedOptionKeyPrefix = "UISavedOption ";
} // namespace Toolkit
