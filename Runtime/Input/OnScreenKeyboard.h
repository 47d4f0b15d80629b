#pragma once
// The on-screen keyboard as the engine sees it: OnScreenKeyboard records a script's request (keyboard type,
// placeholder, options) and reaches the shell's keyboard through the plain functions of
// KeyboardShellFunctions, which the shell fills at start-up. Scripts poll the states; nothing is pushed
// to them. Main thread only.
//
// Without the shell's functions (tests, a start before the shell's wiring) every query answers false or an
// empty text and show, hide and set-text do nothing, as the shell answers before its keyboard exists.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

struct KeyboardShellFunctions
{
    // Keyboard type 0..7; the initial text and the placeholder are UTF-8 (the initial text may be null).
    void (*show)(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                 const char* initialText, const char* placeholder) = nullptr;
    void (*hide)() = nullptr;
    void (*setText)(const char* text) = nullptr;
    void (*getText)(core::string& outText) = nullptr;
    bool (*isActive)() = nullptr;
    bool (*isDone)() = nullptr;
    bool (*wasCanceled)() = nullptr;
};

// The process's table (each entry a seam of the wiring report).
KeyboardShellFunctions& GetKeyboardShellFunctions();

class OnScreenKeyboard
{
  public:
    // Records the options and shows the keyboard with the initial text.
    OnScreenKeyboard(const char* initialText, int keyboardType, bool autocorrection, bool multiline, bool secure,
                     bool alert, const char* placeholder);
    // Does not hide the keyboard.
    ~OnScreenKeyboard() = default;
    OnScreenKeyboard(const OnScreenKeyboard&) = delete;
    OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    core::string GetText() const;
    void SetText(const char* text);
    // True shows the keyboard again with the recorded options and placeholder and no initial text; false
    // hides it.
    void SetActive(bool active);
    // Hides whatever keyboard is up (a replacing level load calls it first).
    static void Hide();

    int GetKeyboardType() const { return m_KeyboardType; }
    const core::string& GetPlaceholder() const { return m_Placeholder; }

  private:
    int m_KeyboardType;
    core::string m_Placeholder;
    bool m_AutoCorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};
