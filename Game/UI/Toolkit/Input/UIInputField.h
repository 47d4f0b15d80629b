#pragma once
// UIInputField: the toolkit's single-line text entry. It sits on an object with a collider and shows its
// text in a label. Selected by the input camera, it opens the on-screen keyboard on touch devices and
// mirrors the keyboard's text, filtered character by character, into the label; elsewhere it switches on
// input-method composition and shows the composition string and a caret. A finished keyboard submits: the
// submit callbacks run and the text is saved under the field's preference key, from which it comes back at
// start. While empty and not selected the label shows the placeholder; passwords are masked and never saved;
// a clamped label scrolls so that the end of the text stays in view.

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptCallbackList.h"

#include <cstdint>
#include <string>

namespace Toolkit
{
class UITextWidget;

// UIInputField/Validator: (text so far, insertion position, character) → the character to add, 0 to drop it.
class UIInputCharFilter : public ZorvaEngine::ScriptCallbackList
{
    ZORVA_SCRIPT_CLASS(UIInputCharFilter, scripthost::corlib::MulticastDelegate, "Toolkit", "UIInputField/Validator")
  public:
    using Function = char16_t (*)(scripthost::ManagedObject* target, scripthost::ManagedString* text, int32_t position,
                                  char16_t ch);
    static UIInputCharFilter* Create(Function function, scripthost::ManagedObject* target = nullptr);
    // The last single callback's answer (0 without any).
    char16_t Call(scripthost::ManagedString* text, int32_t position, char16_t ch);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIInputCharFilter>& c);
};

class UIInputField : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIInputField, ZorvaEngine::MonoBehaviour, "Toolkit", "UIInputField")
  public:
    enum class EntryKind : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        Password = 2,
    };
    enum class CharRule : int32_t
    {
        AnyChar = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        LowerIdentifier = 4,
        PersonName = 5,
    };

    // ---- Configuration ----
    UITextWidget* textLabel = nullptr;
    scripthost::ManagedString* prefsKey = nullptr;
    UICallback::List* submitCallbacks = nullptr;
    UIInputCharFilter* charFilter = nullptr;
    scripthost::ManagedString* placeholderText = nullptr;
    EntryKind entryKind = EntryKind::Standard;
    int32_t keyboardKind = 0;
    CharRule charRule = CharRule::AnyChar;
    int32_t maxLength = 0;
    ZorvaEngine::Color typingColor = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ZorvaEngine::Color placeholderColor = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // ---- Run-time ----
    scripthost::ManagedString* storedValue = nullptr;
    bool needsInit = true;
    int32_t labelPivot = 0;

    // ---- Shared by all fields ----
    static UIInputField* focusedField;
    static UIInputField* submittingField;
    static ZorvaEngine::TouchScreenKeyboard* touchKeyboard;
    static int32_t clipStart;
    static int32_t clipEnd;

    // Back to the class initialiser's state (tests, reloads).
    static void ResetClassState();

    UICallback::List* GetSubmitCallbacks();
    scripthost::ManagedString* get_content();
    void set_content(scripthost::ManagedString* value);
    scripthost::ManagedString* get_placeholder() { return placeholderText; }
    void set_placeholder(scripthost::ManagedString* value) { placeholderText = value; }
    bool get_isSelected() { return focusedField == this; }
    void set_isSelected(bool value);
    int32_t get_caretIndex();
    bool ShowsCaret() { return get_isSelected() && touchKeyboard == nullptr; }

    virtual void OnSelectionChanged(bool selected);
    void Submit();
    void RefreshLabel();
    void RestorePivot();
    void SaveToPrefs(scripthost::ManagedString* text);
    char16_t ValidateChar(scripthost::ManagedString* text, int32_t position, char16_t ch);

    void Awake();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIInputField>& c);

  private:
    void Init();
    void BeginEditing();
    void EndEditing();
    bool IsLive();
    // A password field keeps its text out of the preferences.
    bool SavesText();
    static bool KeyboardActive();
};

void DeclareInputFieldClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
