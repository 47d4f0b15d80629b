/*
 * Keeps one keyboard state for the whole process, shared by the editors, the toolbars and the
 * softkeyboard functions. An editor that takes focus brings the keyboard up and one that gives it
 * up sends it away, while typed text and Return go to the focused editor. The state is changed
 * before each notification is posted, so observers that query the keyboard see the new values.
 */
#include "Platform/Shell/TextInput.h"

#include "Platform/Shell/NotificationCenter.h"

#include <algorithm>

namespace shell
{
namespace
{
struct KeyboardState
{
    TextEditor* firstResponder = nullptr;
    bool shown = false;
    Rect frame;
    float screenWidth = 320.0f;
    float screenHeight = 480.0f;
    std::vector<Toolbar*> toolbars;
};

KeyboardState& Keyboard()
{
    // Built on first use, so editors and toolbars created during static initialisation already
    // find it.
    static KeyboardState state;
    return state;
}

void PostKeyboard(const char* name, const Rect& endFrame)
{
    NotificationCenter::Default().Post(name, nullptr, {{kKeyboardFrameEndUserInfoKey, endFrame}});
}

Rect ShownFrame()
{
    const KeyboardState& state = Keyboard();
    // Full width along the bottom edge: on the default 320 x 480 screen, y is 480 - 216 = 264.
    return Rect{0.0f, state.screenHeight - kSoftKeyboardHeight, state.screenWidth, kSoftKeyboardHeight};
}
} // namespace

Widget::~Widget() = default;

TextEditor::~TextEditor()
{
    // Typing must not reach a destroyed editor; focus held by another editor is left alone.
    if (Keyboard().firstResponder == this)
        Keyboard().firstResponder = nullptr;
}

bool TextEditor::BecomeFirstResponder()
{
    KeyboardState& state = Keyboard();
    state.firstResponder = this;
    // Focus moving between editors while the keyboard is up only swaps the pointer, without a
    // second did-show.
    if (!state.shown)
    {
        state.shown = true;
        state.frame = ShownFrame();
        PostKeyboard(kKeyboardDidShowNotification, state.frame);
    }
    return true;
}

bool TextEditor::ResignFirstResponder()
{
    KeyboardState& state = Keyboard();
    if (state.firstResponder != this)
        return false;
    state.firstResponder = nullptr;
    if (state.shown)
    {
        // Copied before the stored frame is cleared: observers get the old size placed just below
        // the screen, for example y 264 becomes 480 with the height still 216.
        Rect gone = state.frame;
        gone.y = state.screenHeight;
        state.shown = false;
        state.frame = Rect{};
        PostKeyboard(kKeyboardWillHideNotification, gone);
    }
    return true;
}

bool TextEditor::IsFirstResponder() const
{
    return Keyboard().firstResponder == this;
}

BarButtonItem BarButtonItem::System(int systemItem, std::function<void()> action)
{
    BarButtonItem item;
    item.systemItem = systemItem;
    item.action = std::move(action);
    return item;
}

BarButtonItem BarButtonItem::CustomView(TextEditor* view)
{
    BarButtonItem item;
    item.customView = view;
    return item;
}

Toolbar::Toolbar()
{
    Keyboard().toolbars.push_back(this);
}

Toolbar::~Toolbar()
{
    std::vector<Toolbar*>& toolbars = Keyboard().toolbars;
    toolbars.erase(std::remove(toolbars.begin(), toolbars.end(), this), toolbars.end());
}

bool Toolbar::TapSystemItem(int systemItem)
{
    for (const BarButtonItem& item : m_Items)
    {
        if (item.customView == nullptr && item.systemItem == systemItem)
        {
            // The action may change the items: run a copy.
            const std::function<void()> action = item.action;
            // An item without an action still counts as tapped, so the search ends there.
            if (action)
                action();
            return true;
        }
    }
    return false;
}

namespace softkeyboard
{
TextEditor* GetFirstResponder()
{
    return Keyboard().firstResponder;
}

bool IsShown()
{
    return Keyboard().shown;
}

Rect GetFrame()
{
    return Keyboard().frame;
}

void SetScreenSize(float width, float height)
{
    // A keyboard that is already up keeps its frame; its next appearance uses the new size.
    Keyboard().screenWidth = width;
    Keyboard().screenHeight = height;
}

void MoveTo(const Rect& frame)
{
    KeyboardState& state = Keyboard();
    if (!state.shown)
        return;
    state.frame = frame;
    PostKeyboard(kKeyboardDidChangeFrameNotification, frame);
}

void Type(const std::string& text)
{
    if (TextEditor* editor = Keyboard().firstResponder)
        editor->SetText(editor->GetText() + text);
}

void PressReturn()
{
    TextEditor* editor = Keyboard().firstResponder;
    if (editor == nullptr)
        return;
    if (editor->IsMultiline())
        editor->SetText(editor->GetText() + "\n");
    else if (editor->GetDelegate() != nullptr)
        editor->GetDelegate()->TextFieldShouldReturn(*editor);
}

bool TapToolbarItem(int systemItem)
{
    // A copy: the action may remove the toolbar from its view.
    const std::vector<Toolbar*> toolbars = Keyboard().toolbars;
    // Toolbars are tried in construction order, and the first eligible one that has the item ends
    // the search.
    for (Toolbar* toolbar : toolbars)
        if (toolbar->GetSuperview() != nullptr && !toolbar->IsHidden() && toolbar->TapSystemItem(systemItem))
            return true;
    return false;
}

void Reset()
{
    // Registered toolbars and the screen size survive a reset.
    KeyboardState& state = Keyboard();
    state.firstResponder = nullptr;
    state.shown = false;
    state.frame = Rect{};
}
} // namespace softkeyboard
} // namespace shell
