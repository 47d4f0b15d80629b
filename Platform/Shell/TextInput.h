#pragma once
// Text input widgets and the platform's on-screen keyboard: a multi-line text view, a single-line text
// field and a toolbar of bar items, placed over a view by frame (points of that view), and the keyboard
// that comes up when an editor becomes the first responder.
//
// The keyboard posts its notifications through the default notification centre with its end frame (a
// Rect in window points) under kKeyboardFrameEndUserInfoKey: did-show when it comes up, will-hide when it
// goes, did-change-frame when the back end moves it. Typed text goes into the first responder. The SDL2 back
// end types from SDL text input (Return is the return key); the headless one plays "keyboard-frame",
// "type", "key-return", "keyboard-done" and "keyboard-cancel" script lines.
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace shell
{
class View;

struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

// The keyboard's height in points when it comes up.
constexpr float kSoftKeyboardHeight = 216.0f;

// A rectangle placed on a view.
class Widget
{
  public:
    virtual ~Widget();
    Rect GetFrame() const { return m_Frame; }
    void SetFrame(const Rect& frame) { m_Frame = frame; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    void AddToView(View* view) { m_Superview = view; }
    void RemoveFromSuperview() { m_Superview = nullptr; }
    View* GetSuperview() const { return m_Superview; }

  private:
    Rect m_Frame;
    bool m_Hidden = false;
    View* m_Superview = nullptr;
};

class TextEditor;

class TextEditorDelegate
{
  public:
    virtual ~TextEditorDelegate() = default;
    // Return in a single-line editor; the answer says whether the editor takes it.
    virtual bool TextFieldShouldReturn(TextEditor& editor) = 0;
};

class TextEditor : public Widget
{
  public:
    explicit TextEditor(bool multiline) : m_Multiline(multiline) {}
    ~TextEditor() override;

    bool IsMultiline() const { return m_Multiline; }
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }
    void SetPlaceholder(const std::string& text) { m_Placeholder = text; }

    // Platform codes: keyboard type 0..7, auto-correction 0 default / 1 no, appearance 0 default / 1 alert,
    // return key 0 default.
    int keyboardType = 0;
    int autocorrectionType = 0;
    bool secureTextEntry = false;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
    float fontSize = 17.0f;
    int borderStyle = 0;     // text fields: 3 rounded rectangle
    int clearButtonMode = 0; // text fields: 1 while editing

    void SetDelegate(TextEditorDelegate* delegate) { m_Delegate = delegate; }
    TextEditorDelegate* GetDelegate() const { return m_Delegate; }

    // Focus: the keyboard comes up (did-show) for the first responder and goes (will-hide) when none is left.
    bool BecomeFirstResponder();
    bool ResignFirstResponder();
    bool IsFirstResponder() const;

  private:
    bool m_Multiline;
    std::string m_Text;
    std::string m_Placeholder;
    TextEditorDelegate* m_Delegate = nullptr;
};

struct BarButtonItem
{
    // System items: 0 Done, 1 Cancel; a custom-view item shows an editor.
    static BarButtonItem System(int systemItem, std::function<void()> action);
    static BarButtonItem CustomView(TextEditor* view);

    int systemItem = -1; // -1 for a custom-view item
    TextEditor* customView = nullptr;
    std::function<void()> action;
};

class Toolbar : public Widget
{
  public:
    Toolbar();
    ~Toolbar() override;
    Toolbar(const Toolbar&) = delete;
    Toolbar& operator=(const Toolbar&) = delete;
    void SetItems(std::vector<BarButtonItem> items) { m_Items = std::move(items); }
    const std::vector<BarButtonItem>& GetItems() const { return m_Items; }
    // A tap on the first system item of that kind: its action runs. False when there is none.
    bool TapSystemItem(int systemItem);

  private:
    std::vector<BarButtonItem> m_Items;
};

namespace softkeyboard
{
TextEditor* GetFirstResponder();
bool IsShown();
// Window points; zero while hidden.
Rect GetFrame();
// The screen the keyboard sits on, in points (back ends set it; default 320 x 480).
void SetScreenSize(float width, float height);
// Back ends: the keyboard moved (did-change-frame with the new frame; no effect while hidden).
void MoveTo(const Rect& frame);
// Typed text appended to the first responder's text (nothing without one).
void Type(const std::string& text);
// Return: a single-line editor asks its delegate; a multi-line one takes a line break.
void PressReturn();
// A tap on a system item of a toolbar that is on a view and not hidden. False when there is none.
bool TapToolbarItem(int systemItem);
// No first responder and the keyboard hidden, without notifications (tests).
void Reset();
} // namespace softkeyboard
} // namespace shell
