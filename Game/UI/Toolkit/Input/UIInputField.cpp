/*
 * Runs an editable text field: it takes the selection, gathers and filters typed text, draws it in
 * a label and stores it in the preferences. A selection change leads to BeginEditing or
 * EndEditing; in between, Update copies the touch keyboard's text through the character filter
 * into storedValue, and RefreshLabel draws the result. While the field is selected and the
 * keyboard is active, get_content answers with the keyboard's text, otherwise with storedValue.
 * The keyboard and the clip window are static, so the fields share them and one field at a time
 * can use them. Init must read the label before anything else writes to it, which is why so many
 * methods call it first.
 */
#include "Game/UI/Toolkit/Input/UIInputField.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/InputLiterals.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <string>

namespace Toolkit
{
namespace api = ZorvaEngine;

namespace
{
// On these two platforms BeginEditing opens the touch keyboard; on others it turns on input method
// composition.
constexpr int32_t kDevicePlatform = 8;
constexpr int32_t kOtherTouchPlatform = 11;
constexpr int32_t kCompositionOn = 1;
constexpr int32_t kCompositionOff = 2;

std::u16string FieldText(const scripthost::ManagedString* s)
{
    return s != nullptr ? s->text : std::u16string();
}

scripthost::ManagedString* FieldString(const std::u16string& text)
{
    return scripthost::NewStringFromUtf16(text);
}

bool IsEmpty(const scripthost::ManagedString* s)
{
    return s == nullptr || s->text.empty();
}

bool Contains(const std::u16string& text, const char* literal)
{
    return text.find(scripthost::NewStringFromUtf8(literal)->text) != std::u16string::npos;
}

// These tests cover ASCII only, so an accented letter is neither lower nor upper case and the
// rules that rely on them reject it.
bool IsLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool IsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The left-anchored pivots move to the right while the label's text is scrolled.
PivotPoint ScrolledPivot(PivotPoint recorded)
{
    switch (recorded)
    {
    case PivotPoint::MiddleLeft:
        return PivotPoint::MiddleRight;
    case PivotPoint::UpperLeft:
        return PivotPoint::UpperRight;
    case PivotPoint::LowerLeft:
        return PivotPoint::LowerRight;
    default:
        return recorded;
    }
}
} // namespace

// ---- UIInputCharFilter ----------------------------------------------------------------------------------

UIInputCharFilter* UIInputCharFilter::Create(Function function, scripthost::ManagedObject* target)
{
    auto* filter =
        static_cast<UIInputCharFilter*>(scripthost::Heap::NewObject(&scripthost::ClassOf<UIInputCharFilter>()));
    filter->m_Function = reinterpret_cast<ScriptCallbackList::AnyFunction>(function);
    filter->m_Target = target;
    return filter;
}

// The last callback decides the result. Each one gets the character as typed, not the output of
// the callback before it, and an empty list gives 0, which Update takes as a rejected character.
char16_t UIInputCharFilter::Call(scripthost::ManagedString* text, int32_t position, char16_t ch)
{
    char16_t result = 0;
    for (int32_t i = 0; i < GetInvocationCount(); ++i)
    {
        ScriptCallbackList* single = GetInvocation(i);
        if (single->m_Function != nullptr)
            result = reinterpret_cast<Function>(single->m_Function)(single->m_Target, text, position, ch);
    }
    return result;
}

void UIInputCharFilter::DeclareScriptMembers(scripthost::ClassBuilder<UIInputCharFilter>& c)
{
    DeclareCallbackFields(c);
    c.Method<&UIInputCharFilter::Call>("Invoke");
}

// ---- Shared state ---------------------------------------------------------------------------------------

UIInputField* UIInputField::focusedField = nullptr;
// Set only while Submit runs, so that a callback can find out which field called it.
UIInputField* UIInputField::submittingField = nullptr;
api::TouchScreenKeyboard* UIInputField::touchKeyboard = nullptr;
// The part of the shown text that a clipping label displays, in UTF-16 units. A clipEnd of 0 means
// that no window has been chosen yet.
int32_t UIInputField::clipStart = 0;
int32_t UIInputField::clipEnd = 0;

void UIInputField::ResetClassState()
{
    focusedField = nullptr;
    submittingField = nullptr;
    touchKeyboard = nullptr;
    clipStart = 0;
    clipEnd = 0;
}

bool UIInputField::KeyboardActive()
{
    // The object can outlive its time on screen, so a keyboard that is set but no longer active
    // does not count.
    return touchKeyboard != nullptr && touchKeyboard->get_active();
}

bool UIInputField::IsLive()
{
    return UIToolkitTools::IsBehaviourActive(this);
}

bool UIInputField::SavesText()
{
    // Guards both reading and writing of the preferences, so a password is kept out of them even
    // when a key is set.
    return !IsEmpty(prefsKey) && entryKind != EntryKind::Password;
}

UICallback::List* UIInputField::GetSubmitCallbacks()
{
    if (submitCallbacks == nullptr)
        submitCallbacks = UICallback::NewList();
    return submitCallbacks;
}

// ---- Properties -----------------------------------------------------------------------------------------

scripthost::ManagedString* UIInputField::get_content()
{
    Init();
    if (get_isSelected() && KeyboardActive())
        return touchKeyboard->get_text();
    return storedValue != nullptr ? storedValue : FieldString(u"");
}

void UIInputField::set_content(scripthost::ManagedString* value)
{
    Init();
    // Null is stored as empty text, which also lets the comparison below read value->text.
    if (value == nullptr)
        value = FieldString(u"");
    if (get_isSelected() && touchKeyboard != nullptr)
        touchKeyboard->set_text(value);
    // With an active keyboard, get_content reads back the text it was just given, so the method
    // can end here. Update then finds that the keyboard differs from storedValue, filters the text
    // and redraws the label.
    if (FieldText(get_content()) == value->text)
        return;
    storedValue = value;
    if (get_isSelected() && touchKeyboard != nullptr)
        touchKeyboard->set_text(value);
    SaveToPrefs(value);
    RefreshLabel();
}

// Only the selection is changed here; editing starts or ends when OnSelectionChanged arrives.
// Clearing is limited to the field that holds the selection, so it cannot deselect some other
// object.
void UIInputField::set_isSelected(bool value)
{
    if (value)
        UICamera::SetSelection(get_gameObject());
    else if (get_isSelected())
        UICamera::SetSelection(nullptr);
}

// The caret is always at the end of the text, counted in UTF-16 units: "abc" gives 3.
int32_t UIInputField::get_caretIndex()
{
    return static_cast<int32_t>(FieldText(get_content()).size());
}

// ---- Editing --------------------------------------------------------------------------------------------

void UIInputField::Init()
{
    // Without a label the flag stays set, so a later call tries again.
    if (!needsInit || !UIToolkitTools::IsPresent(textLabel))
        return;
    // Cleared before RefreshLabel, which calls Init again both directly and through get_content;
    // otherwise the calls would recurse without end.
    needsInit = false;
    // The label's initial text and colour become the placeholder, so they must be read before
    // RefreshLabel replaces them.
    placeholderText = textLabel->GetText();
    placeholderColor = textLabel->GetColor();
    textLabel->SetColorCodes(false);
    labelPivot = static_cast<int32_t>(textLabel->GetPivot());
    RefreshLabel();
}

void UIInputField::OnSelectionChanged(bool selected)
{
    if (selected)
        BeginEditing();
    else
        EndEditing();
}

void UIInputField::BeginEditing()
{
    focusedField = this;
    Init();
    if (!UIToolkitTools::IsPresent(textLabel) || !IsLive())
        return;
    textLabel->SetColor(typingColor);
    const int32_t platform = api::Application::get_platform();
    if (platform == kDevicePlatform || platform == kOtherTouchPlatform)
    {
        // Reads storedValue directly because get_content could answer with the text of a keyboard
        // that is still active.
        scripthost::ManagedString* text = storedValue != nullptr ? storedValue : FieldString(u"");
        // A password ignores keyboardKind and is opened without autocorrection.
        if (entryKind == EntryKind::Password)
            touchKeyboard = api::TouchScreenKeyboard::Open(text, 0, false, false, true);
        else
            touchKeyboard = api::TouchScreenKeyboard::Open(text, keyboardKind, entryKind == EntryKind::Autocorrected);
    }
    else
    {
        api::Input::set_imeCompositionMode(kCompositionOn);
        scripthost::ArrayOf<api::Vector3>* corners = textLabel->WorldCornerPoints();
        // The composition position is given in screen coordinates, taken from the label's first
        // corner. Without corners it starts from a default point, and without a camera it is used
        // unconverted.
        api::Vector3 point = corners != nullptr && corners->GetLength() > 0 ? (*corners)[0] : api::Vector3();
        UICamera* camera = UICamera::processingCamera;
        if (UIToolkitTools::IsPresent(camera) && UIToolkitTools::IsPresent(camera->engineCamera()))
            point = camera->engineCamera()->WorldToScreenPoint(point);
        api::Input::set_compositionCursorPos(api::Vector2(point.x, point.y));
        // Drops the window left by the field edited before, so RefreshLabel picks a new one from
        // this field's caret.
        clipStart = 0;
        clipEnd = 0;
    }
    RefreshLabel();
}

void UIInputField::EndEditing()
{
    Init();
    if (UIToolkitTools::IsPresent(textLabel) && IsLive())
    {
        // Read before the keyboard is closed, because get_content may still be answering with the
        // keyboard's text.
        storedValue = get_content();
        if (touchKeyboard != nullptr)
        {
            touchKeyboard->set_active(false);
            touchKeyboard = nullptr;
        }
        if (IsEmpty(storedValue))
        {
            textLabel->SetText(placeholderText);
            textLabel->SetColor(placeholderColor);
        }
        else
            textLabel->SetText(storedValue);
        api::Input::set_imeCompositionMode(kCompositionOff);
        RestorePivot();
    }
    focusedField = nullptr;
    RefreshLabel();
}

void UIInputField::Update()
{
    // The rest serves the touch keyboard only; without one there is nothing to poll.
    if (!get_isSelected() || touchKeyboard == nullptr || !IsLive())
        return;
    scripthost::ManagedString* typed = touchKeyboard->get_text();
    const std::u16string keyboardText = FieldText(typed);
    // The filter runs only when the keyboard's text differs from the stored text. Sending the
    // filtered text back below makes the two equal again, so the same input is not filtered every
    // frame.
    if (keyboardText != FieldText(storedValue))
    {
        std::u16string built;
        // The whole text is filtered anew, with the position counted in the accepted text. Under
        // the Integer rule "1a2" keeps 1 at position 0, drops a, then keeps 2 at position 1,
        // giving "12". A charFilter replaces charRule completely.
        for (char16_t ch : keyboardText)
        {
            const auto position = static_cast<int32_t>(built.size());
            if (charFilter != nullptr)
                ch = charFilter->Call(FieldString(built), position, ch);
            else if (charRule != CharRule::AnyChar)
                ch = ValidateChar(FieldString(built), position, ch);
            if (ch != 0)
                built.push_back(ch);
        }
        // A limit of 0 or less means no limit. The length counts UTF-16 units: with a limit of 3,
        // "ab" plus a two-unit character is cut from 4 units to 3, then to "ab".
        if (maxLength > 0 && built.size() > static_cast<size_t>(maxLength))
        {
            built.resize(static_cast<size_t>(maxLength));
            // A character of two UTF-16 units that does not fit is dropped whole, not cut in half.
            if (built.back() >= 0xD800 && built.back() <= 0xDBFF)
                built.pop_back();
        }
        storedValue = FieldString(built);
        // The keyboard takes the filtered text before the label is refreshed: the label reads the keyboard's
        // text while it is up, and would show the rejected characters for a frame.
        if (built != keyboardText)
            touchKeyboard->set_text(storedValue);
        RefreshLabel();
    }
    // Cancelling skips Submit but does not bring back the earlier text, since storedValue has
    // already followed the typing.
    if (touchKeyboard->get_done())
    {
        if (!touchKeyboard->get_wasCanceled())
            Submit();
        // Forgotten before the field is deselected, so that EndEditing works from storedValue and
        // has no keyboard left to close.
        touchKeyboard = nullptr;
        set_isSelected(false);
    }
}

void UIInputField::Submit()
{
    if (!IsLive())
        return;
    submittingField = this;
    // Stored before the callbacks run, so they see the final text.
    storedValue = get_content();
    UICallback::RunAll(submitCallbacks);
    // Saved after the callbacks, so if one of them changes storedValue, for example by clearing
    // the field, the newer text is what gets saved.
    SaveToPrefs(storedValue);
    submittingField = nullptr;
}

void UIInputField::SaveToPrefs(scripthost::ManagedString* text)
{
    if (!SavesText())
        return;
    // Empty text removes the key, so Start finds nothing to load next time.
    if (IsEmpty(text))
        api::PlayerPrefs::DeleteKey(prefsKey);
    else
        api::PlayerPrefs::SetString(prefsKey, text);
}

void UIInputField::RestorePivot()
{
    if (UIToolkitTools::IsPresent(textLabel) && static_cast<int32_t>(textLabel->GetPivot()) != labelPivot)
        textLabel->SetPivot(static_cast<PivotPoint>(labelPivot));
}

// ---- Label ----------------------------------------------------------------------------------------------

void UIInputField::RefreshLabel()
{
    // Builds the visible text in steps: placeholder or content, mask, composition and caret, then
    // the clip window. The stored text is left as it is.
    if (!UIToolkitTools::IsPresent(textLabel))
        return;
    Init();
    const bool selected = get_isSelected();
    const std::u16string full = FieldText(get_content());
    const std::u16string caret = FieldText(scripthost::NewStringFromUtf8(CaretText));
    std::u16string shown;
    // The label's pivot: its own, or moved to the right while the text is scrolled. Set after the text,
    // which re-applies the label's own pivot.
    auto pivot = static_cast<PivotPoint>(labelPivot);
    if (full.empty())
    {
        if (!selected)
            shown = FieldText(placeholderText);
        else if (ShowsCaret())
            shown = caret;
    }
    else
    {
        std::u16string base;
        if (entryKind == EntryKind::Password)
        {
            const std::u16string mask = FieldText(scripthost::NewStringFromUtf8(PasswordMaskText));
            // One mask for each UTF-16 unit, so "abc" becomes three masks.
            for (size_t i = 0; i < full.size(); ++i)
                base += mask;
        }
        else
            base = full;
        // An unselected field uses 0, which leaves the head empty and puts the whole text in the
        // remainder.
        const int32_t caretIndex = selected ? std::min(static_cast<int32_t>(base.size()), get_caretIndex()) : 0;
        std::u16string head = base.substr(0, static_cast<size_t>(caretIndex));
        if (selected)
        {
            // Text still being composed appears between the typed text and the caret, without
            // becoming part of the content.
            head += FieldText(api::Input::get_compositionString());
            if (ShowsCaret())
                head += caret;
        }
        shown = head + base.substr(static_cast<size_t>(caretIndex));
        if (textLabel->GetFitMode() == TextFitMode::Clip)
        {
            if (selected)
            {
                // Example with "abcdef", a caret of one unit and no composition: clipEnd starts at
                // 6, the caret index 6 is not below it, so the window is fitted again to the 7
                // units of head and clipEnd becomes 7. When the caret blinks off, 6 is below 7 and
                // the window end stays put; typing one more character makes the index 7 and moves
                // it on.
                if (clipEnd == 0)
                    clipEnd = caretIndex;
                const size_t cut = std::min(static_cast<size_t>(clipEnd), shown.size());
                int32_t offset = textLabel->FitTailStart(FieldString(shown.substr(0, cut)));
                if (caretIndex < offset || caretIndex >= clipEnd)
                {
                    offset = textLabel->FitTailStart(FieldString(head));
                    clipEnd = static_cast<int32_t>(head.size());
                }
                clipStart = offset;
            }
            if (clipStart != 0)
            {
                // The start is limited to the text's length because the shared clipStart can
                // exceed a text that has become shorter, and substr throws when it starts past the
                // end.
                shown = shown.substr(std::min(static_cast<size_t>(clipStart), shown.size()));
                pivot = ScrolledPivot(pivot);
            }
        }
    }
    textLabel->SetText(FieldString(shown));
    if (textLabel->GetPivot() != pivot)
        textLabel->SetPivot(pivot);
    textLabel->SetColor(full.empty() && !selected ? placeholderColor : typingColor);
}

// ---- Character rule -------------------------------------------------------------------------------------

char16_t UIInputField::ValidateChar(scripthost::ManagedString* textObject, int32_t position, char16_t ch)
{
    // Returns the character to insert, possibly changed, or 0 to drop it. A disabled field lets
    // every character through.
    if (charRule == CharRule::AnyChar || !get_enabled())
        return ch;
    const std::u16string text = FieldText(textObject);
    switch (charRule)
    {
    case CharRule::Integer:
    case CharRule::Decimal:
        if (IsDigit(ch))
            return ch;
        // A minus sign is accepted only as the first character, so "5-" keeps just "5".
        if (ch == u'-' && position == 0 && !Contains(text, MinusSignText))
            return ch;
        // One period at most: "1.2.3" becomes "1.23".
        if (charRule == CharRule::Decimal && ch == u'.' && !Contains(text, PeriodText))
            return ch;
        return 0;
    case CharRule::Alphanumeric:
        return IsUpper(ch) || IsLower(ch) || IsDigit(ch) ? ch : 0;
    case CharRule::LowerIdentifier:
        // Capitals are converted instead of rejected, so "Ab_1" becomes "ab1".
        if (IsUpper(ch))
            return static_cast<char16_t>(ch - u'A' + u'a');
        return IsLower(ch) || IsDigit(ch) ? ch : 0;
    case CharRule::PersonName:
    {
        // Empty text is handled apart, because last would be -1 and not a valid bound for clamp.
        // It counts as following a space, so the first letter becomes a capital. When Update
        // appends, the position is past the end, so previous and next are both the last character.
        const auto last = static_cast<int32_t>(text.size()) - 1;
        const char16_t previous = text.empty() ? u' ' : text[static_cast<size_t>(std::clamp(position, 0, last))];
        const char16_t next = text.empty() ? u'\n' : text[static_cast<size_t>(std::clamp(position + 1, 0, last))];
        if (IsLower(ch))
            return previous == u' ' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
        // A capital survives only at the start of a word or after an apostrophe: "o'NEIL" becomes
        // "O'Neil". A small letter after an apostrophe is kept, so "d'arc" becomes "D'arc".
        if (IsUpper(ch))
            return previous == u' ' || previous == u'\'' ? ch : static_cast<char16_t>(ch - u'A' + u'a');
        if (ch == u'\'')
        {
            if (previous == u' ' || previous == u'\'' || next == u'\'')
                return 0;
            return Contains(text, ApostropheText) ? 0 : ch;
        }
        if (ch == u' ')
        {
            // Rejects a leading space, a double space and a space beside an apostrophe.
            const bool nearGap = previous == u' ' || previous == u'\'' || next == u' ' || next == u'\'';
            return nearGap ? 0 : ch;
        }
        return 0;
    }
    default:
        return ch;
    }
}

// ---- Lifecycle ------------------------------------------------------------------------------------------

void UIInputField::Awake()
{
    GetSubmitCallbacks();
}

void UIInputField::Start()
{
    if (!IsEmpty(prefsKey) && entryKind == EntryKind::Password)
        api::Debug::LogWarning(scripthost::NewStringFromUtf8(PasswordPrefsWarning), this);
    // Saved text is loaded only when the field has no value of its own, so a preset value wins.
    if (IsEmpty(storedValue) && SavesText() && api::PlayerPrefs::HasKey(prefsKey))
        set_content(api::PlayerPrefs::GetString(prefsKey));
    else if (!IsEmpty(storedValue))
        set_content(storedValue);
}

void UIInputField::DeclareScriptMembers(scripthost::ClassBuilder<UIInputField>& c)
{
    using T = UIInputField;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    // The names "content" and "text" below lead to the same property, so both must keep working
    // for scripts.
    c.Field<&T::textLabel>("textLabel")
        .Field<&T::prefsKey>("prefsKey")
        .Field<&T::submitCallbacks>("submitCallbacks")
        .Field<&T::charFilter>("charFilter")
        .Field<&T::placeholderText>("placeholderText")
        .Field<&T::entryKind>("entryKind")
        .Field<&T::keyboardKind>("keyboardKind")
        .Field<&T::charRule>("charRule")
        .Field<&T::maxLength>("maxLength")
        .Field<&T::typingColor>("typingColor")
        .Field<&T::placeholderColor>("placeholderColor")
        .Field<&T::storedValue>("storedValue", kPrivate)
        .Field<&T::needsInit>("needsInit", kPrivate)
        .Field<&T::labelPivot>("labelPivot", kPrivate)
        .Field<&T::focusedField>("focusedField")
        .Field<&T::submittingField>("submittingField")
        .Field<&T::touchKeyboard>("touchKeyboard", kPrivate)
        .Field<&T::clipStart>("clipStart", kPrivate)
        .Field<&T::clipEnd>("clipEnd", kPrivate)
        .Property<&T::get_content, &T::set_content>("content")
        .Property<&T::get_content, &T::set_content>("text")
        .Property<&T::get_placeholder, &T::set_placeholder>("placeholder")
        .Property<&T::get_isSelected, &T::set_isSelected>("isSelected")
        .Method<&T::get_caretIndex>("get_caretIndex")
        .Method<&T::ShowsCaret>("ShowsCaret")
        .Method<&T::OnSelectionChanged>("OnSelectionChanged")
        .Method<&T::Submit>("Submit")
        .Method<&T::RefreshLabel>("RefreshLabel")
        .Method<&T::RestorePivot>("RestorePivot")
        .Method<&T::SaveToPrefs>("SaveToPrefs")
        .Method<&T::ValidateChar>("ValidateChar")
        .Method<&T::Awake>("Awake")
        .Method<&T::Start>("Start")
        .Method<&T::Update>("Update");
    UICallback::DeclareListField(c.GetClass(), "submitCallbacks");
}

void DeclareInputFieldClasses(scripthost::ModuleBuilder& m)
{
    // The enums are registered ahead of UIInputField, whose entryKind and charRule fields use
    // them.
    m.Enum<UIInputField::EntryKind>("Toolkit", "UIInputField/EntryKind", scripthost::GetEnumClass());
    m.Enum<UIInputField::CharRule>("Toolkit", "UIInputField/CharRule", scripthost::GetEnumClass());
    m.Class<UIInputCharFilter>();
    m.Class<UIInputField>();
}
} // namespace Toolkit
