// ZorvaEngine.GUI's text fields, password fields and text areas. On this touch platform a field is never
// edited in place: a press makes it the hot text field and opens the on-screen keyboard with its text; while
// the keyboard is open every repaint copies the keyboard's text into the field, and when the keyboard is done
// the field lets go of it and marks the GUI changed. The per-field TextEditor is kept by
// GUIUtility.StateObjectFor.
//
// A password's text stays out of everything that describes or logs a field, and its editor forgets the text
// once the keyboard is done.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIControlSupport.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"

#include <string>

namespace ZorvaEngine
{
namespace
{
using FieldText = scripthost::ManagedString*;

GUIStyle* TextFieldSkinStyle()
{
    return guicontrol::CurrentSkin().get_textFieldStyle();
}

GUIStyle* TextAreaSkinStyle()
{
    return guicontrol::CurrentSkin().get_textAreaStyle();
}

// The text cut to its first maxLength UTF-16 units (no limit below 0); the same string when it fits.
FieldText CutToMaxLength(FieldText text, int32_t maxLength)
{
    // "abcdef" with a limit of 4 becomes "abcd", and a limit of 0 gives an empty string. Null
    // stays null. Returning the same object when the text fits avoids a new managed string on each
    // event.
    if (text == nullptr || maxLength < 0 || text->GetLength() <= maxLength)
        return text;
    return scripthost::NewStringFromUtf16(std::u16string_view(text->GetChars(), static_cast<size_t>(maxLength)));
}

TextEditor& EditorFor(int32_t controlID)
{
    // The store hands back an object of exactly the class asked for, replacing one of another
    // class, which is what makes the static_cast valid.
    auto* editor = static_cast<TextEditor*>(GUIUtility::StateObjectFor(&scripthost::ClassOf<TextEditor>(), controlID));
    // A state object made by the store has no content yet: give it what "new TextEditor()" gives.
    if (editor->content == nullptr)
        editor->Construct();
    return *editor;
}

int32_t TextFieldID(Rect position)
{
    // Hint 0 with keyboard focus, and the rectangle goes along. Password fields ask for their ID
    // without a rectangle.
    return GUIUtility::GetControlID(0, guicontrol::kFocusKeyboard, position);
}

// Serves both single-line fields and text areas. The shared temporary content carries the text in
// and the result out, so it has to be read back right after the field has run. The null secure
// text marks the field as a plain one.
FieldText RunLine(Rect position, FieldText text, int32_t maxLength, GUIStyle* style, bool multiline)
{
    GUIContent* content = GUIContent::TempText(text);
    GUI::RunTextField(position, TextFieldID(position), content, multiline, maxLength, style, nullptr, u'\0');
    return content->get_text();
}
} // namespace

scripthost::ManagedString* GUI::MaskedText(Str text, char16_t mask)
{
    // Other events get the real string back, null included, so the result is not a mask in
    // general. In a repaint or a press "abc" with the mask '*' becomes "***", one mask character
    // per UTF-16 unit, and null becomes an empty string.
    const int32_t type = guicontrol::CurrentEvent().get_type();
    if (type != guicontrol::kRepaint && type != guicontrol::kMouseDown)
        return text;
    const int32_t length = text != nullptr ? text->GetLength() : 0;
    return scripthost::NewStringFromUtf16(std::u16string(static_cast<size_t>(length), mask));
}

// Runs one field for the current event. The content is both input and output: the caller reads the
// result from it afterwards. For a password it arrives holding the text from MaskedText, while
// secureText carries the real one.
void GUI::RunTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                       GUIStyle* style, Str secureText, char16_t mask)
{
    if (content == nullptr)
        RaiseNullReferenceException("GetRef");
    // Cut before the text is copied to the editor, so the editor starts within the limit too.
    content->set_text(CutToMaxLength(content->get_text(), maxLength));
    // Raises outside a GUI pass, before a state object is looked up or made for the ID.
    GUIUtility::RequireGUIPass();
    TextEditor& editor = EditorFor(id);
    // The editor is refilled from the caller's text on every event; what lasts from one event to
    // the next for this field is mainly its keyboard reference.
    editor.content->set_text(content->get_text());
    editor.SaveUndoState();
    editor.position = position;
    editor.style = style;
    editor.multiline = multiline;
    editor.controlID = id;
    // A non-null secure text is the sole mark of a password field, even when it is empty.
    // EditSecretLine therefore turns a null password into an empty string before calling.
    editor.isPassword = secureText != nullptr;
    editor.SyncFocusAndClamp();
    Event& current = guicontrol::CurrentEvent();
    // Layout events are left out because automatic layout is worked out only at their end, in
    // GUIUtility::EndGUI.
    if (GUIUtility::get_keyboardControl() == id && current.get_type() != guicontrol::kLayout)
        editor.RecomputeScrollIfFlagged();
    switch (current.get_type())
    {
    case guicontrol::kMouseDown:
    {
        // A press elsewhere changes nothing here: an open keyboard stays attached to its field.
        if (!position.Contains(current.get_mousePosition()))
            return;
        GUIUtility::set_hotControl(id);
        // One field at a time follows the keyboard. If field 12 has it open and field 15 is
        // pressed, 12's editor drops its reference and stops copying text on repaint, and 15
        // becomes the hot text field. The value -1 stands for no field. Pressing the same field
        // again skips this step, and its reference is replaced below.
        if (s_HotTextField != -1 && s_HotTextField != id)
            EditorFor(s_HotTextField).keyboardRef = nullptr;
        s_HotTextField = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        // For a password the content holds mask characters at this point, so the keyboard has to
        // be opened with the secure text instead.
        FieldText opening = secureText != nullptr ? secureText : content->get_text();
        editor.keyboardRef = TouchScreenKeyboard::Open(opening != nullptr ? opening : scripthost::NewEmptyString(), 0,
                                                       true, multiline, secureText != nullptr);
        current.Use();
        return;
    }
    case guicontrol::kRepaint:
    {
        // No reference means the field is not being edited, and the caller's text is drawn as it
        // came.
        if (auto* keyboard = static_cast<TouchScreenKeyboard*>(editor.keyboardRef))
        {
            // Open was given no length limit, so the limit is applied again to whatever has been
            // typed.
            content->set_text(CutToMaxLength(keyboard->get_text(), maxLength));
            // Dropping the reference makes this branch run once per keyboard session, so the
            // changed flag is raised in the repaint that finds the keyboard done and not while the
            // user types. A plain field still returns the typed text in each repaint before that.
            if (keyboard->get_done())
            {
                editor.keyboardRef = nullptr;
                // The secure field's editor keeps nothing of the password once it is entered.
                if (secureText != nullptr)
                    editor.content->set_text(scripthost::NewEmptyString());
                set_changed(true);
            }
        }
        // The mask is put in for the draw alone and the kept text goes back afterwards, because
        // the caller reads its result from the content. Without that, a finished password would
        // come back as mask characters. This branch runs only in a repaint, where MaskedText does
        // mask.
        FieldText kept = content->get_text();
        if (secureText != nullptr)
            content->set_text(MaskedText(kept, mask));
        guicontrol::StyleRef(style).Draw(position, content, id, false);
        content->set_text(kept);
        return;
    }
    // Key events and the rest are not handled: new text comes from the on-screen keyboard alone.
    default:
        return;
    }
}

// --- Single-line fields ---

scripthost::ManagedString* GUI::EditTextLine(Rect position, Str text)
{
    // A limit of -1 means none; the overloads without a style take the current skin's text field
    // style.
    return RunLine(position, text, -1, TextFieldSkinStyle(), false);
}
scripthost::ManagedString* GUI::EditTextLine(Rect position, Str text, int32_t maxLength)
{
    return RunLine(position, text, maxLength, TextFieldSkinStyle(), false);
}
scripthost::ManagedString* GUI::EditTextLine(Rect position, Str text, GUIStyle* style)
{
    return RunLine(position, text, -1, style, false);
}
scripthost::ManagedString* GUI::EditTextLine(Rect position, Str text, int32_t maxLength, GUIStyle* style)
{
    return RunLine(position, text, maxLength, style, false);
}

scripthost::ManagedString* GUI::EditContentLine(Rect position, GUIContent* content, int32_t maxLength, GUIStyle* style)
{
    if (content == nullptr)
        RaiseNullReferenceException("GetRef");
    // Works on a shared temporary copy, so the caller's content keeps its old text and the edit is
    // seen only in the returned string.
    GUIContent* temp = GUIContent::TempTextImage(content->get_text(), content->get_image());
    RunTextField(position, TextFieldID(position), temp, false, maxLength, style, nullptr, u'\0');
    return temp->get_text();
}

// --- Text areas ---

scripthost::ManagedString* GUI::EditTextBlock(Rect position, Str text)
{
    // An area differs from a line in its default style and in the multiline flag, which reaches
    // both the editor and the keyboard.
    return RunLine(position, text, -1, TextAreaSkinStyle(), true);
}
scripthost::ManagedString* GUI::EditTextBlock(Rect position, Str text, int32_t maxLength)
{
    return RunLine(position, text, maxLength, TextAreaSkinStyle(), true);
}
scripthost::ManagedString* GUI::EditTextBlock(Rect position, Str text, GUIStyle* style)
{
    return RunLine(position, text, -1, style, true);
}
scripthost::ManagedString* GUI::EditTextBlock(Rect position, Str text, int32_t maxLength, GUIStyle* style)
{
    return RunLine(position, text, maxLength, style, true);
}

// --- Password fields ---

scripthost::ManagedString* GUI::EditSecretLine(Rect position, Str password, char16_t mask)
{
    return EditSecretLine(position, password, mask, -1, TextFieldSkinStyle());
}
scripthost::ManagedString* GUI::EditSecretLine(Rect position, Str password, char16_t mask, int32_t maxLength)
{
    return EditSecretLine(position, password, mask, maxLength, TextFieldSkinStyle());
}
scripthost::ManagedString* GUI::EditSecretLine(Rect position, Str password, char16_t mask, GUIStyle* style)
{
    return EditSecretLine(position, password, mask, -1, style);
}
scripthost::ManagedString* GUI::EditSecretLine(Rect position, Str password, char16_t mask, int32_t maxLength,
                                               GUIStyle* style)
{
    // In a press or a repaint the shared content gets the mask, and the real password travels
    // beside it as the secure text.
    GUIContent* temp = GUIContent::TempText(MaskedText(password, mask));
    // The flag is cleared so that a change made by this field can be told from one made earlier in
    // the pass, and the two are merged afterwards. If it was already set and this field did
    // nothing, nowChanged is false, the old password is returned and the flag ends up set again.
    const bool wasChanged = get_changed();
    set_changed(false);
    const int32_t id = GUIUtility::GetControlID(0, guicontrol::kFocusKeyboard);
    RunTextField(position, id, temp, false, maxLength, style,
                 password != nullptr ? password : scripthost::NewEmptyString(), mask);
    const bool nowChanged = get_changed();
    // Read only after a change, since the content otherwise may hold just the mask. While the user
    // is still typing, the caller keeps getting the password it passed in, and the new one arrives
    // once the keyboard is done.
    if (nowChanged)
        password = temp->get_text();
    set_changed(wasChanged || nowChanged);
    return password;
}

void GUI::DeclareTextFieldMembers(scripthost::ClassBuilder<GUI>& c)
{
    using C = GUI;
    using Line = Str (*)(Rect, Str);
    using LineMax = Str (*)(Rect, Str, int32_t);
    using LineStyle = Str (*)(Rect, Str, GUIStyle*);
    using LineMaxStyle = Str (*)(Rect, Str, int32_t, GUIStyle*);
    using Secret = Str (*)(Rect, Str, char16_t);
    using SecretMax = Str (*)(Rect, Str, char16_t, int32_t);
    using SecretStyle = Str (*)(Rect, Str, char16_t, GUIStyle*);
    using SecretMaxStyle = Str (*)(Rect, Str, char16_t, int32_t, GUIStyle*);
    // The casts pick one overload each, as the address of an overloaded member is ambiguous by
    // itself. A new overload needs its own alias and its own entry here.
    c.Field<&C::s_HotTextField>("s_HotTextField", scripthost::kFieldPrivate)
        .Method<static_cast<Line>(&C::EditTextLine)>("EditTextLine")
        .Method<static_cast<LineMax>(&C::EditTextLine)>("EditTextLine")
        .Method<static_cast<LineStyle>(&C::EditTextLine)>("EditTextLine")
        .Method<static_cast<LineMaxStyle>(&C::EditTextLine)>("EditTextLine")
        .Method<static_cast<Secret>(&C::EditSecretLine)>("EditSecretLine")
        .Method<static_cast<SecretMax>(&C::EditSecretLine)>("EditSecretLine")
        .Method<static_cast<SecretStyle>(&C::EditSecretLine)>("EditSecretLine")
        .Method<static_cast<SecretMaxStyle>(&C::EditSecretLine)>("EditSecretLine")
        .Method<static_cast<Line>(&C::EditTextBlock)>("EditTextBlock")
        .Method<static_cast<LineMax>(&C::EditTextBlock)>("EditTextBlock")
        .Method<static_cast<LineStyle>(&C::EditTextBlock)>("EditTextBlock")
        .Method<static_cast<LineMaxStyle>(&C::EditTextBlock)>("EditTextBlock")
        .Method<&C::EditContentLine>("EditContentLine")
        .Method<&C::RunTextField>("RunTextField")
        .Method<&C::MaskedText>("MaskedText");
}
} // namespace ZorvaEngine
