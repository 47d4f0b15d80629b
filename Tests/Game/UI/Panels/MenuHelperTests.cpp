// The name entry over a scripted on-screen keyboard (characters the label's font lacks go at once, a long
// paste keeps its first maxLength characters, the finished keyboard is let go, a disabled entry closes it)
// and the upgrade badge without a current player, through the real player loop of level 0.

#include "Game/Player/Player.h"
#include "Game/UI/Panels/MenuHelpers.h"
#include "Game/UI/Screens/PlainScreen.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
namespace api = ZorvaEngine;

// The shell's keyboard as a script: shown with a text, typed into, finished.
struct ScriptedKeyboard
{
    // The shell functions below are lambdas without captures and can hold no state, so they all
    // reach the one script through this static object.
    static ScriptedKeyboard& Get()
    {
        static ScriptedKeyboard keyboard;
        return keyboard;
    }
    bool active = false, done = false;
    int type = -1;
    // Starts as true so that the later check for false can only pass if the entry really asked for
    // a keyboard without autocorrection.
    bool autocorrection = true;
    core::string text;
};

// Replaces the shell's keyboard functions with the script and builds a name entry whose record has
// no name, so each test starts with the keyboard already open.
class NameEntryTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The function hands out a reference to the live table, so the copy must be taken before
        // the entries are overwritten; TearDown writes it back.
        m_Saved = GetKeyboardShellFunctions();
        KeyboardShellFunctions& functions = GetKeyboardShellFunctions();
        // The script object outlives each test, so it is replaced as a whole to shed the last
        // test's text and flags.
        ScriptedKeyboard::Get() = ScriptedKeyboard();
        functions.show = [](int type, bool autocorrection, bool, bool, bool, const char* initial, const char*)
        {
            ScriptedKeyboard& k = ScriptedKeyboard::Get();
            k.active = true;
            k.done = false;
            k.type = type;
            k.autocorrection = autocorrection;
            k.text = initial != nullptr ? initial : "";
        };
        // Hiding only clears the active flag; the text and the done flag stay as they were.
        functions.hide = [] { ScriptedKeyboard::Get().active = false; };
        functions.setText = [](const char* text) { ScriptedKeyboard::Get().text = text; };
        functions.getText = [](core::string& out) { out = ScriptedKeyboard::Get().text; };
        functions.isActive = [] { return ScriptedKeyboard::Get().active; };
        functions.isDone = [] { return ScriptedKeyboard::Get().done; };
        functions.wasCanceled = [] { return false; };

        // The label draws with a font that redirects to the one holding the glyphs: capital letters only.
        auto* glyphs = NewBehaviour<Toolkit::UIFontAsset>("Glyph Font");
        glyphs->bitmapData = Toolkit::UIBitmapFont::Create();
        // The letters are entered one by one into the new bitmap font, so lowercase, accented and
        // control characters have no glyph and get filtered.
        for (char c = 'A'; c <= 'Z'; ++c)
            glyphs->bitmapData->FindGlyph(c, true);
        auto* font = NewBehaviour<Toolkit::UIFontAsset>("Label Font");
        // The label's own font gets no bitmap data, so a filter that failed to follow the redirect
        // would find no letters at all.
        font->SetRedirect(glyphs);
        m_Label = NewBehaviour<Toolkit::UITextWidget>("Name Label");
        m_Label->SetFontAsset(font);

        m_Screen = NewBehaviour<RecordScreen>("Record Screen");
        m_Screen->maxLength = 5;
        // A local record without a name yet: the name entry edits it.
        m_Screen->record = std::make_shared<Tumblecrest::ScoreEntry>("", 120.0f);
        api::GameObject* object = NewObject("Name Entry");
        object->SetActive(false);
        m_Entry = object->AddComponent<NameEntryKeyboard>();
        m_Entry->screen = m_Screen;
        m_Entry->label = m_Label;
        object->SetActive(true);
        // The entry opens its keyboard once it is awake and finds the record's name empty; the
        // tests rely on that having happened.
        Frame();
    }
    void TearDown() override
    {
        GetKeyboardShellFunctions() = m_Saved;
        FlowPlayerTest::TearDown();
    }
    static void Type(const char* text) { ScriptedKeyboard::Get().text = text; }
    std::string Name() const { return flowtext::Utf8(m_Screen->GetPlayerName()); }

    KeyboardShellFunctions m_Saved;
    Toolkit::UITextWidget* m_Label = nullptr;
    RecordScreen* m_Screen = nullptr;
    NameEntryKeyboard* m_Entry = nullptr;
};

TEST_F(NameEntryTest, TypedCharactersTheFontLacksGoAtOnceAndALongPasteKeepsItsFirstCharacters)
{
    ASSERT_NE(m_Entry->keyboard, nullptr) << "without a name the keyboard opens at start";
    EXPECT_TRUE(ScriptedKeyboard::Get().active);
    EXPECT_EQ(ScriptedKeyboard::Get().type, NameEntryKeyboard::kKeyboardType);
    EXPECT_FALSE(ScriptedKeyboard::Get().autocorrection);

    struct Case
    {
        const char* typed;
        const char* kept;
    };
    // Filtering comes before the cut: "aBCDEFGh" loses a and h, leaving BCDEFG, of which the first
    // five are BCDEF. Cutting first would give only BCDE. The literal with the two-byte letter is
    // split because C is a hex digit and would otherwise join the escape before it.
    for (const Case& c : {Case{"AB", "AB"},
                          Case{"Ab\xC3\xB1"
                               "C",
                               "AC"},
                          Case{"x", ""}, Case{"A\tB\nC", "ABC"}, Case{"ABCDEFGH", "ABCDE"}, Case{"aBCDEFGh", "BCDEF"}})
    {
        // The text changes only on the shell's side; the entry reads it in the next frame, writes
        // the filtered form back and hands it to the screen.
        Type(c.typed);
        Frame();
        EXPECT_EQ(std::string(ScriptedKeyboard::Get().text.c_str()), c.kept) << c.typed;
        EXPECT_EQ(Name(), c.kept) << "the screen holds the filtered text: " << c.typed;
    }

    // Done: the keyboard is let go and the screen keeps the last text.
    Type("ZED");
    // Text and done flag change before the same frame, so the entry has to read the text once more
    // before letting the keyboard go, or ZED would be lost.
    ScriptedKeyboard::Get().done = true;
    Frame();
    EXPECT_EQ(m_Entry->keyboard, nullptr);
    EXPECT_EQ(Name(), "ZED");
    Type("QQ");
    Frame();
    EXPECT_EQ(Name(), "ZED") << "a let-go keyboard is not read";
}

TEST_F(NameEntryTest, DisablingTheEntryClosesTheKeyboardAndANameHeldAlreadyOpensNone)
{
    ASSERT_NE(m_Entry->keyboard, nullptr);
    m_Entry->set_enabled(false);
    EXPECT_FALSE(ScriptedKeyboard::Get().active);
    EXPECT_NE(m_Entry->keyboard, nullptr) << "the reference stays";

    // A fresh script shows whether the second entry opens anything; the flags of the first
    // keyboard are gone.
    ScriptedKeyboard::Get() = ScriptedKeyboard();
    auto* named = NewBehaviour<RecordScreen>("Named Screen");
    named->record = std::make_shared<Tumblecrest::ScoreEntry>("ANNA", 300.0f);
    api::GameObject* object = NewObject("Second Entry");
    object->SetActive(false);
    auto* entry = object->AddComponent<NameEntryKeyboard>();
    entry->screen = named;
    object->SetActive(true);
    Frame();
    EXPECT_EQ(entry->keyboard, nullptr);
    EXPECT_FALSE(ScriptedKeyboard::Get().active);
    // Opened by hand, it starts with the name held.
    entry->Open();
    EXPECT_EQ(std::string(ScriptedKeyboard::Get().text.c_str()), "ANNA");
}

class UpgradeBadgeTest : public FlowPlayerTest
{
};

TEST_F(UpgradeBadgeTest, WithoutACurrentPlayerTheBadgeHidesAndAHiddenScreenStopsListening)
{
    Frame();
    api::GameObject* object = NewObject("Badge Screen");
    object->SetActive(false);
    // Screen and badge share one object, and the badge is given no screen by hand, yet it follows
    // this screen's events.
    auto* screen = object->AddComponent<PlainScreen>();
    auto* badge = object->AddComponent<UpgradeBadge>();
    auto* elementObject = NewObject("Badge");
    badge->element = elementObject->AddComponent<TransitionGroup>();
    // Set to shown beforehand, so that the hiding checked below is a real change.
    badge->element->shown = true;
    badge->image = NewBehaviour<Toolkit::UITextureWidget>("Badge Picture");
    object->SetActive(true);

    // The current player is static and shared with the level, so it is put back at the end. The
    // checks in between are EXPECTs, which do not leave the test early.
    Player* current = Player::current;
    Player::current = nullptr;
    screen->onShown.Raise();
    EXPECT_TRUE(badge->element->IsActive());
    EXPECT_FALSE(badge->element->IsShown()) << "no current player: the badge hides";
    screen->onHidden.Raise();
    EXPECT_FALSE(badge->element->IsActive());
    // Shown is forced back on, since a badge that still listened would react to the event below
    // and, with no current player, hide the element again.
    badge->element->shown = true;
    Player::Transformed.Raise(nullptr, nullptr);
    EXPECT_TRUE(badge->element->IsShown()) << "a hidden screen's badge no longer listens";
    Player::current = current;
}
} // namespace
