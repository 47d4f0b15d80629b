// The text input field through the real player loop. On the device (platform 8) a tap opens the shell's
// on-screen keyboard (the keyboard delegate behind the engine's keyboard functions), typed into and finished
// through the platform layer's keyboard hooks; elsewhere the field shows a caret. The label's text and
// colour, the password mask, the clamped label's tail, the character rules and the saved text.

#include "Classes/KeyboardDelegate.h"
#include "Game/UI/Toolkit/Input/InputLiterals.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/Shell/TextInput.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tools/ContentBuilder/FontContent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::PivotPoint;
using Toolkit::UIInputField;
using Toolkit::UITextWidget;
using FieldRule = UIInputField::CharRule;

// The submit callback is a plain function with no fixture to write to, so it leaves its results in
// these two globals. SetUp clears both; without that a count would carry over from the test that
// ran before.
int s_Submits = 0;
UIInputField* s_SubmittingSeen = nullptr;
// Reads submittingField while the callback runs. The field is null again once the frame is over,
// so a test that looked only afterwards could not tell which field had submitted.
void CountSubmit(scripthost::ManagedObject*)
{
    ++s_Submits;
    s_SubmittingSeen = UIInputField::submittingField;
}

// A null string comes back as "", so expectations built on this helper treat null and empty text
// alike.
std::string Utf8(api::ManagedString* s)
{
    return s != nullptr ? scripthost::StringToUtf8(s) : std::string();
}

// Compares exactly, without a tolerance. That works because the label is expected to take over
// kInk or kGrey unchanged, with no arithmetic in between.
bool SameColour(api::Color a, api::Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Swaps the engine's keyboard function table for the length of one test. An edit takes the same
// steps each time: Tap selects the field and requests the keyboard, KeyboardComesUp shows it, the
// softkeyboard calls change its state, and a Frame lets the field pick that change up.
class ToolkitInputFieldTest : public InputSceneFixture
{
  protected:
    static constexpr const char* kKey = "field text";

    void SetUp() override
    {
        InputSceneFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before anything is built on a half-made scene.
        if (HasFatalFailure())
            return;
        // The shell's keyboard answers the engine's on-screen keyboard, as the shell's wiring installs it.
        m_SavedKeyboard = GetKeyboardShellFunctions();
        // This is a reference to the shared table, so the assignments below change what the engine
        // calls. The copy above must come first, or TearDown would put the test's own functions
        // back.
        KeyboardShellFunctions& keyboard = GetKeyboardShellFunctions();
        keyboard.show = &KeyboardShow;
        keyboard.hide = &KeyboardHide;
        keyboard.setText = &KeyboardSetText;
        keyboard.getText = &KeyboardGetText;
        keyboard.isActive = &KeyboardIsActive;
        keyboard.isDone = &KeyboardIsDone;
        keyboard.wasCanceled = &KeyboardWasCanceled;
        shell::softkeyboard::Reset();
        s_Submits = 0;
        s_SubmittingSeen = nullptr;
        // A field with a preference key restores its saved text at start, so a value left by an
        // earlier test would appear as content here.
        api::PlayerPrefs::DeleteKey(InputText(kKey));
        m_Camera = MakeCamera("UICam");
        Frame();
    }
    void TearDown() override
    {
        // A test may end with the keyboard still up, as the character rules test does, so it is
        // hidden before its state is reset and the old table returns.
        KeyboardHide();
        shell::softkeyboard::Reset();
        GetKeyboardShellFunctions() = m_SavedKeyboard;
        // Some tests switch to platform 0; this puts the device back for whatever runs next.
        SetPlatform(kDevicePlatform);
        InputSceneFixture::TearDown();
    }

    // A field on a 20 × 20 collider at (x, 0) with a label below it showing the placeholder in grey.
    UIInputField* MakeField(const char* name, float x = 0.0f, int labelWidth = 200)
    {
        api::GameObject* object = MakeTarget(name, x, 0.0f);
        auto* label = Toolkit::UIToolkitTools::CreateChildWidget<UITextWidget>(object);
        label->SetFontAsset(Font());
        label->SetWidth(labelWidth);
        label->SetHeight(20);
        label->SetPivot(PivotPoint::MiddleLeft);
        label->SetText(InputText("Your name"));
        label->SetColor(kGrey);
        auto* field = object->AddComponent<UIInputField>();
        field->textLabel = label;
        field->typingColor = kInk;
        Toolkit::UICallback::AddFunction(field->GetSubmitCallbacks(),
                                         Toolkit::UICallbackFunction::Create(&CountSubmit, nullptr, "Count"));
        return field;
    }
    // Returns null when the prefab cannot be loaded or is not a game object.
    Toolkit::UIFontAsset* Font()
    {
        auto* prefab = dynamic_cast<api::GameObject*>(api::Resources::Load(InputText(kBitmapFontResourcePath)));
        return prefab != nullptr ? prefab->GetComponent<Toolkit::UIFontAsset>() : nullptr;
    }
    // Press and release fall in separate frames, so the input camera sees a touch begin and then
    // end. Afterwards the keyboard has only been requested; typing needs KeyboardComesUp first.
    void Tap(UIInputField* field)
    {
        const api::Vector3 at = field->get_transform()->get_position();
        TouchAt(0, kTouchBegan, Screen(m_Camera, at.x, at.y));
        Frame();
        TouchAt(0, kTouchEnded, Screen(m_Camera, at.x, at.y));
        Frame();
    }
    // The shell's run-loop turn after a show request: the keyboard comes up for its editor.
    static void KeyboardComesUp() { KeyboardDelegate::Instance().showUI(); }
    static std::string Shown(UIInputField* field) { return Utf8(field->textLabel->GetText()); }
    static std::string Content(UIInputField* field) { return Utf8(field->get_content()); }
    static std::string Saved() { return Utf8(api::PlayerPrefs::GetString(InputText(kKey), InputText("<none>"))); }

    static constexpr api::Color kGrey = api::Color(0.5f, 0.5f, 0.5f, 1.0f);
    static constexpr api::Color kInk = api::Color(0.1f, 0.2f, 0.3f, 1.0f);
    Toolkit::UICamera* m_Camera = nullptr;
    KeyboardShellFunctions m_SavedKeyboard;
};

TEST_F(ToolkitInputFieldTest, ATapOpensTheKeyboardAndTheFilteredTextIsSubmittedOnceWhenItIsDone)
{
    UIInputField* field = MakeField("Field");
    field->keyboardKind = 4;
    field->charRule = FieldRule::LowerIdentifier;
    field->maxLength = 6;
    field->prefsKey = InputText(kKey);
    Frame();
    field->set_content(InputText("ab"));
    Tap(field);

    ASSERT_TRUE(field->get_isSelected());
    ASSERT_NE(UIInputField::touchKeyboard, nullptr);
    // Held by reference, so the later expectations read the editor's current text and not a copy
    // from the moment of the tap.
    const shell::TextEditor& editor = KeyboardDelegate::Instance().textField();
    EXPECT_EQ(editor.GetText(), "ab");
    EXPECT_EQ(editor.keyboardType, 4);
    EXPECT_FALSE(editor.secureTextEntry);
    EXPECT_EQ(editor.autocorrectionType, 1) << "a standard field asks for no autocorrection";
    EXPECT_TRUE(SameColour(field->textLabel->GetColor(), kInk));

    KeyboardComesUp();
    // The keyboard already holds "ab". The rule lowers C and E and drops the dash, which gives
    // "abcde".
    shell::softkeyboard::Type("C-dE");
    Frame();
    EXPECT_EQ(Content(field), "abcde");
    EXPECT_EQ(Shown(field), "abcde") << "no caret while the keyboard is up";
    EXPECT_EQ(editor.GetText(), "abcde") << "the keyboard shows the filtered text";
    // "abcde" and "fgh" would make eight characters; the limit of six keeps "abcdef".
    shell::softkeyboard::Type("fgh");
    Frame();
    EXPECT_EQ(Content(field), "abcdef");
    EXPECT_EQ(editor.GetText(), "abcdef");
    EXPECT_EQ(s_Submits, 0);

    // Return only marks the keyboard as done. The field notices in the next frame, and there it
    // submits, saves and gives up the selection.
    shell::softkeyboard::PressReturn();
    Frame();
    EXPECT_EQ(s_Submits, 1);
    EXPECT_EQ(s_SubmittingSeen, field);
    EXPECT_EQ(UIInputField::submittingField, nullptr);
    EXPECT_FALSE(field->get_isSelected());
    EXPECT_EQ(UIInputField::touchKeyboard, nullptr);
    EXPECT_EQ(Toolkit::UICamera::GetSelection(), nullptr);
    EXPECT_EQ(Shown(field), "abcdef");
    EXPECT_EQ(Saved(), "abcdef");
    // Further frames show that one finished keyboard is not submitted a second time.
    Frames(2);
    EXPECT_EQ(s_Submits, 1);
}

TEST_F(ToolkitInputFieldTest, CancellingEndsEditingWithoutSubmittingOrSaving)
{
    UIInputField* field = MakeField("Field");
    field->prefsKey = InputText(kKey);
    Frame();
    // set_content writes the text to the preference key by itself, which is why the key holds
    // "kept" later although this edit is never submitted.
    field->set_content(InputText("kept"));
    Tap(field);
    KeyboardComesUp();
    shell::softkeyboard::Type(" more");
    Frame();
    EXPECT_EQ(Content(field), "kept more");

    KeyboardDelegate::Instance().textInputCancel();
    Frame();
    EXPECT_EQ(s_Submits, 0);
    EXPECT_FALSE(field->get_isSelected());
    EXPECT_EQ(UIInputField::focusedField, nullptr);
    EXPECT_EQ(Saved(), "kept") << "only the text set before editing was saved";
    // The shell's keyboard gives back the text it opened with.
    EXPECT_EQ(Content(field), "kept");
    EXPECT_EQ(Shown(field), "kept");
}

TEST_F(ToolkitInputFieldTest, CharacterRulesFilterTypedText)
{
    struct Case
    {
        FieldRule rule;
        const char* typed;
        const char* kept;
    };
    // A minus sign counts only at the front, so "-12-3a" keeps the first and loses the second.
    // Decimal keeps the first point: "-1.2.3" becomes "-1.23". PersonName capitalises the first
    // letter of each word, lowers the rest and drops a doubled space. It allows one apostrophe in
    // the whole text, so "d'arc" after "Ann'e" turns into "Darc".
    const Case cases[] = {
        {FieldRule::Integer, "-12-3a", "-123"},
        {FieldRule::Integer, "4-5", "45"},
        {FieldRule::Decimal, "-1.2.3", "-1.23"},
        {FieldRule::Alphanumeric, "a B_9!", "aB9"},
        {FieldRule::LowerIdentifier, "MixedCase_1", "mixedcase1"},
        {FieldRule::PersonName, "jOHN  o''brien", "John O'brien"},
        {FieldRule::PersonName, "ann'e d'arc", "Ann'e Darc"},
        {FieldRule::AnyChar, "Any -. text", "Any -. text"},
    };
    UIInputField* field = MakeField("Field");
    Frame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        field->charRule = c.rule;
        // The keyboard opens with the field's content and the rules look at the characters already
        // there, so each case must start from an empty text.
        field->set_content(InputText(""));
        Tap(field);
        ASSERT_TRUE(field->get_isSelected());
        KeyboardComesUp();
        shell::softkeyboard::Type(c.typed);
        Frame();
        EXPECT_EQ(Content(field), c.kept);
        // Ends this edit so that the next tap opens a fresh keyboard under the next rule.
        KeyboardDelegate::Instance().textInputCancel();
        Frame();
    }
    // A field's own filter replaces the rule; a 0 drops the character.
    field->charRule = FieldRule::Integer;
    // Integer would drop every letter typed here, so "abc" can come only from the filter. The
    // position counts kept characters: a is 0, x is dropped, b is 1, c is 2, and d arrives at 3
    // and is refused.
    field->charFilter =
        Toolkit::UIInputCharFilter::Create([](scripthost::ManagedObject*, api::ManagedString*, int32_t position,
                                              char16_t ch) -> char16_t { return position < 3 && ch != u'x' ? ch : 0; });
    field->set_content(InputText(""));
    Tap(field);
    KeyboardComesUp();
    shell::softkeyboard::Type("axbcd");
    Frame();
    EXPECT_EQ(Content(field), "abc");
    KeyboardDelegate::Instance().textInputCancel();
    Frame();

    // The length limit never cuts a character in half.
    field->charFilter = nullptr;
    field->charRule = FieldRule::AnyChar;
    // The limit counts UTF-16 units. "ab" takes two, and the next character needs two more, so
    // only half of it would fit; it is left out whole, and the "c" behind it is not kept either.
    field->maxLength = 3;
    field->set_content(InputText(""));
    Tap(field);
    KeyboardComesUp();
    // The literal is split because c is a hex digit: written together, it would be read as part of
    // the last \x escape.
    shell::softkeyboard::Type("ab\xF0\x9F\x98\x80"
                              "c");
    Frame();
    EXPECT_EQ(Content(field), "ab");
    EXPECT_EQ(KeyboardDelegate::Instance().textField().GetText(), "ab");
}

TEST_F(ToolkitInputFieldTest, APasswordIsMaskedOpensASecureKeyboardAndIsNeverSaved)
{
    // The key is filled first so the test can show both that the field does not restore it and
    // that submitting does not overwrite it.
    api::PlayerPrefs::SetString(InputText(kKey), InputText("secret"));
    UIInputField* field = MakeField("Password");
    field->entryKind = UIInputField::EntryKind::Password;
    field->keyboardKind = 3;
    field->prefsKey = InputText(kKey);
    ClearReports();
    Frame();
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::PasswordPrefsWarning), 1) << ReportText();
    EXPECT_EQ(Content(field), "") << "the saved text is not restored";
    EXPECT_EQ(Shown(field), "Your name");

    Tap(field);
    const shell::TextEditor& editor = KeyboardDelegate::Instance().textField();
    EXPECT_TRUE(editor.secureTextEntry);
    // The field asked for kind 3, but a password entry opens the keyboard with type 0.
    EXPECT_EQ(editor.keyboardType, 0);
    EXPECT_EQ(editor.autocorrectionType, 1);
    KeyboardComesUp();
    shell::softkeyboard::Type("abc");
    Frame();
    EXPECT_EQ(Shown(field), "***");
    shell::softkeyboard::PressReturn();
    Frame();
    EXPECT_EQ(s_Submits, 1);
    EXPECT_EQ(Saved(), "secret") << "the key is left alone";
    // Still one: submitting does not repeat the warning given at start.
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::PasswordPrefsWarning), 1);

    // Without a keyboard (platform 0) the selected field shows the caret after the mask.
    SetPlatform(0);
    // The content is still "abc" from the finished edit, hence three stars before the caret.
    field->set_isSelected(true);
    Frame();
    ASSERT_TRUE(field->get_isSelected());
    EXPECT_EQ(Shown(field), std::string("***") + Toolkit::CaretText);
}

TEST_F(ToolkitInputFieldTest, WithoutAKeyboardTheCaretPlaceholderAndClampedTailShow)
{
    SetPlatform(0);
    UIInputField* empty = MakeField("Empty", -30.0f);
    // At 40 wide the label is too narrow for the alphabet plus caret, which forces the clipping
    // checked below.
    UIInputField* clamped = MakeField("Clamped", 30.0f, 40);
    clamped->textLabel->SetFitMode(Toolkit::TextFitMode::Clip);
    Frame();

    empty->set_isSelected(true);
    Frame();
    ASSERT_TRUE(empty->get_isSelected());
    EXPECT_EQ(Shown(empty), Toolkit::CaretText);
    EXPECT_TRUE(SameColour(empty->textLabel->GetColor(), kInk));
    empty->set_isSelected(false);
    Frame();
    EXPECT_FALSE(empty->get_isSelected());
    EXPECT_EQ(Shown(empty), "Your name");
    EXPECT_TRUE(SameColour(empty->textLabel->GetColor(), kGrey));

    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    clamped->set_content(InputText(text));
    // No Frame lies between, so set_content updates the label at once.
    EXPECT_EQ(Shown(clamped), text) << "not selected: the whole text from the start";
    clamped->set_isSelected(true);
    Frame();
    ASSERT_TRUE(clamped->get_isSelected());
    const std::string tail = Shown(clamped);
    const std::string full = text + Toolkit::CaretText;
    ASSERT_LT(tail.size(), full.size()) << tail;
    EXPECT_EQ(full.substr(full.size() - tail.size()), tail) << "the tail with the caret";
    // clipStart is the number of leading characters left out: with 20 hidden it would be 20. It is
    // static, so it describes the field that was clipped last.
    EXPECT_EQ(UIInputField::clipStart, static_cast<int32_t>(full.size() - tail.size()));
    // MakeField set MiddleLeft; while the tail is shown the label is anchored on its right side,
    // where the caret is.
    EXPECT_EQ(clamped->textLabel->GetPivot(), PivotPoint::MiddleRight);
    // A result of 0 means that no further leading character has to go.
    EXPECT_EQ(clamped->textLabel->FitTailStart(InputText(tail)), 0) << "the tail fits the label";
}

TEST_F(ToolkitInputFieldTest, ASavedTextComesBackAtStartAndSubmittingNothingDeletesIt)
{
    api::PlayerPrefs::SetString(InputText(kKey), InputText("saved"));
    UIInputField* field = MakeField("Saved");
    field->prefsKey = InputText(kKey);
    Frame();
    EXPECT_EQ(Content(field), "saved");
    EXPECT_EQ(Shown(field), "saved");
    EXPECT_TRUE(SameColour(field->textLabel->GetColor(), kInk));

    Tap(field);
    EXPECT_EQ(KeyboardDelegate::Instance().textField().GetText(), "saved");
    KeyboardComesUp();
    // This replaces the whole text, whereas Type adds to it.
    KeyboardSetText("");
    Frame();
    EXPECT_EQ(Content(field), "");
    EXPECT_EQ(Saved(), "saved") << "typing alone saves nothing";
    shell::softkeyboard::PressReturn();
    Frame();
    EXPECT_EQ(s_Submits, 1);
    // An empty submission removes the key instead of storing an empty text.
    EXPECT_FALSE(api::PlayerPrefs::HasKey(InputText(kKey)));
    EXPECT_EQ(Shown(field), "Your name");
    EXPECT_TRUE(SameColour(field->textLabel->GetColor(), kGrey));
}
} // namespace
