/*
 * Runs the on-screen keyboard's text input for the engine through one process-wide delegate. A
 * show request prepares the editor and toolbar but keeps them hidden, and a run-loop call then
 * adds them to the main view and takes the focus. Keyboard notifications place and reveal them,
 * since only these carry the keyboard's frame. Done, cancel and return all end in hide, after
 * which the text and the done and cancelled states can still be read. A request counter keeps a
 * delayed bring-up from acting for a request that has ended.
 */
#include "Classes/KeyboardDelegate.h"

#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellWindow.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Runtime/Input/ScreenOrientation.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lives for the process and is never destroyed: the notification centre it observes and the platform's
// keyboard state may be gone already when the process's static objects end.
KeyboardDelegate* g_Keyboard = nullptr;
// Set by the constructor and never reset; together with g_Keyboard it tells a second object from
// the first.
bool g_KeyboardConstructed = false;

// Only reports, and only when the shell has installed a handler. Execution goes on, so a caller
// that must stop has to return by itself.
void AssertKeyboard(const char* message)
{
    if (GetDisplayShellServices().assertionFailed != nullptr)
        GetDisplayShellServices().assertionFailed(message);
}

shell::View* MainView()
{
    ZorvaAppController* controller = GetAppController();
    return controller != nullptr ? controller->zorvaView() : nullptr;
}

// The main view's height in points (0 without one).
float MainViewHeight()
{
    const shell::View* view = MainView();
    if (view == nullptr)
        return 0.0f;
    // Turns the view's height into points: 1136 at scale 2 gives 568. A scale of zero or less
    // counts as 1, which avoids a division by zero.
    const float scale = view->GetContentScale() > 0.0f ? view->GetContentScale() : 1.0f;
    return static_cast<float>(view->GetHeight()) / scale;
}

// The status bar's height in points: none while it is hidden (the game hides it).
float StatusBarHeight()
{
    return IsStatusBarHidden() ? 0.0f : 20.0f;
}

// The notification's end frame converted from window into main-view points (the main view fills the window,
// so the points are the same); a zero rectangle when the key is missing.
shell::Rect EndFrame(const shell::Notification& notification)
{
    const auto found = notification.userInfo.find(shell::kKeyboardFrameEndUserInfoKey);
    if (found == notification.userInfo.end())
        return shell::Rect{};
    // The pointer form of any_cast gives null for a value of another type where the reference form
    // would throw, so such a value also ends as a zero rectangle.
    const shell::Rect* rect = std::any_cast<shell::Rect>(&found->second);
    return rect != nullptr ? *rect : shell::Rect{};
}

// The smallest rectangle around both: {0, 260, 320, 216} and {0, 196, 320, 64} give {0, 196, 320,
// 280}. A zero rectangle counts as a point at the origin, not as nothing.
shell::Rect Union(const shell::Rect& a, const shell::Rect& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y + a.height, b.y + b.height);
    return shell::Rect{left, top, right - left, bottom - top};
}
} // namespace

// The limit itself belongs to the lower class: 300 gives 100 points, 326 gives 75.
float KeyboardTextViewHeight(float screenDPI)
{
    return screenDPI > 300.0f ? 75.0f : 100.0f;
}

// ---- Class methods --------------------------------------------------------------------------------------------

void KeyboardDelegate::Initialize()
{
    // An existing keyboard is kept, as its observers and views are in use. Since Instance also
    // creates one on demand, this has to run before the first use of Instance.
    if (g_Keyboard != nullptr)
    {
        AssertKeyboard("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    g_Keyboard = new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (g_Keyboard == nullptr)
        g_Keyboard = new KeyboardDelegate();
    return *g_Keyboard;
}

// For callers that only ask or end something: they get null before the first use and do not create
// a keyboard by asking.
KeyboardDelegate* KeyboardDelegate::InstanceIfExists()
{
    return g_Keyboard;
}

// Hides the input while the screen turns; FinishReorientation is its counterpart. The text field
// needs no call of its own because it sits inside the toolbar.
void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* keyboard = InstanceIfExists();
    if (keyboard == nullptr || !keyboard->m_Active)
        return;
    if (keyboard->m_Multiline)
        keyboard->m_TextView.SetHidden(true);
    keyboard->m_Toolbar.SetHidden(true);
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* keyboard = InstanceIfExists();
    if (keyboard == nullptr || !keyboard->m_Active)
        return;
    if (keyboard->m_Multiline)
        keyboard->m_TextView.SetHidden(false);
    keyboard->m_Toolbar.SetHidden(false);
    // Gives up the focus and takes it again so that the keyboard comes up anew after the turn. A
    // show notification that follows places the input by the new frame.
    if (keyboard->m_InputView != nullptr)
    {
        keyboard->m_InputView->ResignFirstResponder();
        keyboard->m_InputView->BecomeFirstResponder();
    }
}

// ---- Creation ---------------------------------------------------------------------------------------------------

KeyboardDelegate::KeyboardDelegate()
{
    // While the first object is being built g_Keyboard is still null, as it is assigned after the
    // constructor returns, so the message is meant for a further object only.
    if (g_KeyboardConstructed && g_Keyboard != nullptr)
        AssertKeyboard("You can have only one instance of KeyboardDelegate");
    g_KeyboardConstructed = true;

    // A starting frame only: positionInput sets the text view's and toolbar's frames anew, but
    // changes just the width of the text field, whose height of 30 stays.
    m_TextView.SetFrame(shell::Rect{0.0f, 480.0f, 480.0f, 30.0f});
    m_TextView.SetDelegate(this);
    m_TextView.fontSize = 18.0f;
    m_TextView.SetHidden(true);

    m_TextField.SetFrame(shell::Rect{0.0f, 0.0f, 120.0f, 30.0f});
    m_TextField.SetDelegate(this);
    m_TextField.borderStyle = 3;
    m_TextField.fontSize = 20.0f;
    m_TextField.clearButtonMode = 1;

    m_Toolbar.SetFrame(shell::Rect{0.0f, 160.0f, 320.0f, 64.0f});
    m_Toolbar.SetHidden(true);

    const shell::BarButtonItem fieldItem = shell::BarButtonItem::CustomView(&m_TextField);
    const shell::BarButtonItem doneItem = shell::BarButtonItem::System(0, [this] { textInputDone(); });
    const shell::BarButtonItem cancelItem = shell::BarButtonItem::System(1, [this] { textInputCancel(); });
    // Two item sets, because the single-line field lives in the toolbar while the multi-line text
    // view stands above it.
    m_ViewToolbarItems = {doneItem, cancelItem};
    m_FieldToolbarItems = {fieldItem, doneItem, cancelItem};

    shell::NotificationCenter& center = shell::NotificationCenter::Default();
    // The callbacks capture this, so the tokens are kept for the destructor to remove them before
    // the object is gone.
    m_Observers[0] = center.AddObserver(shell::kKeyboardDidShowNotification,
                                        [this](const shell::Notification& n) { keyboardDidShow(&n); });
    m_Observers[1] = center.AddObserver(shell::kKeyboardWillHideNotification,
                                        [this](const shell::Notification& n) { keyboardWillHide(&n); });
    m_Observers[2] = center.AddObserver("UIKeyboardDidChangeFrameNotification",
                                        [this](const shell::Notification& n) { keyboardDidChangeFrame(&n); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    for (int token : m_Observers)
        shell::NotificationCenter::Default().RemoveObserver(token);
}

// ---- Requests -----------------------------------------------------------------------------------------------------

void KeyboardDelegate::show(const KeyboardShowParam& param)
{
    // Has to come before m_Multiline changes, since hide uses the old value to decide whether the
    // text view must leave the main view.
    if (m_Active)
        hide();
    // Kept apart from the editor's text, because getText returns it after a cancel.
    m_InitialText = param.text != nullptr ? param.text : "";
    // The low byte means multi-line and the next byte secure entry, as KeyboardShow packs them:
    // both together are 0x101.
    m_Multiline = (param.flags & 0xFF) != 0;
    const bool secure = ((param.flags >> 8) & 0xFF) != 0;

    shell::TextEditor& editor = m_Multiline ? m_TextView : m_TextField;
    if (!m_Multiline)
        editor.SetPlaceholder(param.placeholder != nullptr ? param.placeholder : "");
    editor.SetText(m_InitialText);
    editor.keyboardType = param.keyboardType;
    editor.autocorrectionType = param.autocorrectionType;
    editor.secureTextEntry = secure;
    editor.keyboardAppearance = param.appearance;

    m_InputView = &editor;
    m_Toolbar.SetItems(m_Multiline ? m_ViewToolbarItems : m_FieldToolbarItems);
    m_Toolbar.SetHidden(true);

    // Reset after the hide above, which would otherwise leave the new request marked as done.
    // m_Active is set at once, so the keyboard counts as active before anything is on screen.
    m_Done = false;
    m_Canceled = false;
    m_Active = true;

    // The delayed call carries its own number. If the first show draws 5, a second show makes hide
    // count to 6 and draws 7, so the call holding 5 does nothing.
    const unsigned request = ++m_Request;
    if (shell::Application* application = shell::Application::Shared())
        application->GetRunLoop().PerformAfterDelay(0.0,
                                                    [request]
                                                    {
                                                        KeyboardDelegate* keyboard = InstanceIfExists();
                                                        // Hidden or replaced meanwhile: nothing to bring up.
                                                        if (keyboard != nullptr && keyboard->m_Request == request &&
                                                            keyboard->m_Active)
                                                            keyboard->showUI();
                                                    });
}

void KeyboardDelegate::showUI()
{
    // The views join the main view before the focus is taken. The toolbar stays hidden until a
    // notification leads to positionInput.
    shell::View* view = MainView();
    m_Toolbar.AddToView(view);
    if (m_Multiline)
        m_TextView.AddToView(view);
    if (m_InputView != nullptr)
        m_InputView->BecomeFirstResponder();
}

void KeyboardDelegate::hide()
{
    // A hide ends the request: a showUI still pending for it does nothing.
    ++m_Request;
    // Clears the area and m_Active before the focus goes, so a hide notification sent by that step
    // only repeats what is already done.
    keyboardWillHide(nullptr);
    // m_InputView is not cleared here, so getText can still read the final text after the keyboard
    // has gone.
    if (m_InputView != nullptr)
        m_InputView->ResignFirstResponder();
    if (m_Multiline)
        m_TextView.RemoveFromSuperview();
    m_Toolbar.RemoveFromSuperview();
    m_Done = true;
}

// ---- Placing ------------------------------------------------------------------------------------------------------

void KeyboardDelegate::positionInput(const shell::Rect& keyboardRect, float x, float y)
{
    const float width = keyboardRect.width;
    if (m_Multiline)
    {
        // Stacked upwards from the keyboard's top edge y: first the toolbar, then the text view,
        // which ends where the toolbar begins.
        m_Toolbar.SetFrame(shell::Rect{0.0f, y - kKeyboardToolbarHeight, width, kKeyboardToolbarHeight});
        const float height = KeyboardTextViewHeight(ShellScreenDPI());
        m_TextView.SetFrame(shell::Rect{0.0f, y - kKeyboardToolbarHeight - height, width, height});
        m_TextView.SetHidden(false);
    }
    else
    {
        const float statusBar = std::trunc(StatusBarHeight());
        // Single-line input is raised by the status bar's height as well: 20 points while it is
        // visible, none while it is hidden.
        m_Toolbar.SetFrame(shell::Rect{0.0f, y - kKeyboardToolbarHeight - statusBar, width, kKeyboardToolbarHeight});
        shell::Rect field = m_TextField.GetFrame();
        // The field is 154 points narrower than the keyboard: a width of 320 gives 166.
        field.width = width - 154.0f;
        m_TextField.SetFrame(field);
    }
    m_Area = shell::Rect{x, y, width, keyboardRect.height};
    // Comes last, so the toolbar is revealed only once its frame is set.
    updateInputHidden();
}

void KeyboardDelegate::updateInputHidden()
{
    m_TextField.returnKeyType = 0;
    m_Toolbar.SetHidden(false);
}

// ---- Notifications --------------------------------------------------------------------------------------------------

void KeyboardDelegate::keyboardDidShow(const shell::Notification* notification)
{
    // Without an input view no show has been made, so this keyboard is not ours to place; without
    // user info there is no frame to place by.
    if (notification == nullptr || notification->userInfo.empty() || m_InputView == nullptr)
        return;
    const shell::Rect frame = EndFrame(*notification);
    positionInput(frame, frame.x, frame.y);
    m_Active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const shell::Notification* notification)
{
    m_Active = true;
    const shell::Rect frame = notification != nullptr ? EndFrame(*notification) : shell::Rect{};
    // Measured from the top: with a main view 568 points high, a keyboard at 568 is below the edge
    // and gone, while one at 352 is placed.
    if (frame.y >= MainViewHeight())
    {
        // The keyboard has left the screen.
        m_Active = false;
        m_Toolbar.SetHidden(true);
        m_TextView.SetHidden(true);
        return;
    }
    positionInput(frame, frame.x, frame.y);
}

void KeyboardDelegate::keyboardWillHide(const shell::Notification*)
{
    // The area is cleared even before the first show. m_Done is left alone, so a hide that comes
    // from the platform alone ends the active state without marking the input as done.
    m_Area = shell::Rect{};
    if (m_InputView == nullptr)
        return;
    m_Toolbar.SetHidden(true);
    m_TextView.SetHidden(true);
    m_Active = false;
}

// ---- Ending ---------------------------------------------------------------------------------------------------------

bool KeyboardDelegate::TextFieldShouldReturn(shell::TextEditor&)
{
    hide();
    return true;
}

void KeyboardDelegate::textInputDone()
{
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    // Set before hide, so that once the input reads as done the cancel is known too. A cancelled
    // input is therefore both done and cancelled.
    m_Canceled = true;
    hide();
}

// ---- Text -----------------------------------------------------------------------------------------------------------

std::string KeyboardDelegate::getText() const
{
    // Input opened with "red", edited to "redder" and then cancelled gives "red" again. The
    // editor's own text is not restored.
    if (m_Canceled)
        return m_InitialText;
    return m_InputView != nullptr ? m_InputView->GetText() : std::string();
}

void KeyboardDelegate::setText(const std::string& text)
{
    // Before the first show there is no editor and the text is dropped; show sets its own text
    // anyway.
    if (m_InputView != nullptr)
        m_InputView->SetText(text);
}

shell::Rect KeyboardDelegate::queryArea() const
{
    // The toolbar counts only while visible; when hidden its frame may be left over from an
    // earlier placement.
    return m_Toolbar.IsHidden() ? m_Area : Union(m_Area, m_Toolbar.GetFrame());
}

// ---- The engine's keyboard functions
// ----------------------------------------------------------------------------------

void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                  const char* initialText, const char* placeholder)
{
    KeyboardShowParam param;
    param.text = initialText;
    param.placeholder = placeholder;
    param.keyboardType = keyboardType;
    // The sense is inverted here: autocorrection on is passed as 0 and off as 1.
    param.autocorrectionType = autocorrection ? 0 : 1;
    param.appearance = alert ? 1 : 0;
    param.flags = (multiline ? 1 : 0) | ((secure ? 1 : 0) << 8);
    KeyboardDelegate::Instance().show(param);
}

void KeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists())
        keyboard->hide();
}

void KeyboardSetText(const char* text)
{
    // Creates the keyboard if there is none, unlike the query functions below.
    KeyboardDelegate::Instance().setText(text != nullptr ? text : "");
}

void KeyboardGetText(core::string& outText)
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    // The string from getText is a temporary, but it lives until the end of this statement, so its
    // characters are still there when outText takes them.
    outText = keyboard != nullptr ? keyboard->getText().c_str() : "";
}

bool KeyboardIsActive()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->active();
}

bool KeyboardIsDone()
{
    // False before the first keyboard exists. Once hide has run it stays true until the next show
    // resets it.
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->done();
}

bool KeyboardWasCanceled()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
    return keyboard != nullptr && keyboard->canceled();
}
