#pragma once
// The shell side of the on-screen keyboard: the singleton KeyboardDelegate owns one multi-line text view,
// one single-line text field and a toolbar with Done and Cancel, places them above the platform's keyboard
// on the main view, and tracks whether input is active, done or cancelled. The engine reaches it through the
// plain Keyboard... functions (installed into the engine's KeyboardShellFunctions by the shell's wiring).
//
// Main thread only; a show request reaches the views one run-loop turn later (showUI).

#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/TextInput.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <string>
#include <vector>

namespace shell
{
class View;
}

// The argument of show: the request.
struct KeyboardShowParam
{
    const char* text = nullptr; // UTF-8, may be null
    const char* placeholder = nullptr;
    int keyboardType = 0;       // platform keyboard type 0..7
    int autocorrectionType = 0; // 0 default, 1 no
    int appearance = 0;         // 0 default, 1 alert
    // Bits 0..7 multi-line, bits 8..15 secure entry.
    int flags = 0;
};

class KeyboardDelegate final : public shell::TextEditorDelegate
{
  public:
    // Makes the instance at launch; one that already exists is reported through the assertion handler
    // ("[KeyboardDelegate Initialize] called after creating keyboard").
    static void Initialize();
    // The instance, made on first use.
    static KeyboardDelegate& Instance();
    // The instance when it exists, else null.
    static KeyboardDelegate* InstanceIfExists();
    // Around an orientation change: hide the views of an active request, then show them again and make the
    // editor resign and regain the first responder so the platform lays the keyboard out anew.
    static void StartReorientation();
    static void FinishReorientation();

    KeyboardDelegate();
    ~KeyboardDelegate() override;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    void show(const KeyboardShowParam& param);
    void showUI();
    void hide();
    // The keyboard's frame in main-view points: its x and y.
    void positionInput(const shell::Rect& keyboardRect, float x, float y);
    void updateInputHidden();
    std::string getText() const;
    void setText(const std::string& text);
    shell::Rect queryArea() const;
    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }

    // Editor and button callbacks.
    bool TextFieldShouldReturn(shell::TextEditor& editor) override;
    void textInputDone();
    void textInputCancel();

    // Notification handlers (a null notification carries no user information).
    void keyboardDidShow(const shell::Notification* notification);
    void keyboardWillHide(const shell::Notification* notification);
    void keyboardDidChangeFrame(const shell::Notification* notification);

    const shell::TextEditor& textView() const { return m_TextView; }
    const shell::TextEditor& textField() const { return m_TextField; }
    const shell::Toolbar& toolbar() const { return m_Toolbar; }

  private:
    shell::TextEditor m_TextView{true};
    shell::TextEditor m_TextField{false};
    shell::TextEditor* m_InputView = nullptr;
    shell::Toolbar m_Toolbar;
    shell::Rect m_Area;
    std::vector<shell::BarButtonItem> m_ViewToolbarItems;
    std::vector<shell::BarButtonItem> m_FieldToolbarItems;
    std::string m_InitialText;
    bool m_Multiline = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    // Which request a scheduled showUI belongs to: one that was hidden or replaced before its showUI ran
    // must not bring the keyboard up.
    unsigned m_Request = 0;
    int m_Observers[3] = {0, 0, 0};
};

// The text view's height above the toolbar: 75 points on screens denser than 300 DPI, else 100.
float KeyboardTextViewHeight(float screenDPI);
constexpr float kKeyboardToolbarHeight = 48.0f;

// ---- The engine's keyboard functions ------------------------------------------------------------------------
// Keyboard type 0..7 maps one to one; auto-correction true gives the default type (0), false "no" (1); alert
// gives the alert appearance (1), else the default (0).
void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                  const char* initialText, const char* placeholder);
void KeyboardHide();
void KeyboardSetText(const char* text);
void KeyboardGetText(core::string& outText);
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
