// Button bars and grids, and the text, password and area fields over the fake on-screen keyboard.

#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Tests/IMGUI/ScriptSide/Controls/ControlFamiliesTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

namespace
{
using controlfamilies::TheKeyboard;
using scriptsidetest::S;
using scriptsidetest::Text;
using ZorvaEngine::GUI;
using ZorvaEngine::GUIContent;
using ZorvaEngine::GUISkin;
using ZorvaEngine::GUIStyle;
using ZorvaEngine::GUIUtility;
using ZorvaEngine::Rect;
using ZorvaEngine::TextEditor;
using ZorvaEngine::Vector2;

// Builds the script-side array the grid calls take, with the texts in the order given.
scripthost::ArrayOf<scripthost::ManagedString*>* Texts(std::initializer_list<const char*> texts)
{
    auto* array = scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(),
                                                                     static_cast<int32_t>(texts.size()));
    int32_t i = 0;
    for (const char* text : texts)
        (*array)[i++] = S(text);
    return array;
}

class ButtonGridTest : public ControlFamiliesTest
{
};

TEST_F(ButtonGridTest, CellRectanglesByLayout)
{
    // The grid has count cells in columns columns; cell is the zero-based index of the one whose
    // rectangle is compared with expected. A fixed size of 0 means the size comes from the
    // position.
    struct Case
    {
        const char* name;
        int32_t count;
        int32_t columns;
        float fixedWidth;
        float fixedHeight;
        int32_t margin;
        Rect position;
        int32_t cell;
        Rect expected;
    };
    // With margin 4, 108 wide and 3 columns, a cell is (108 - 8) / 3 = 33.33 wide and the third
    // starts at 74.67. Its edges snap to 75 and 108, which gives width 33. In the last case the
    // second cell spans 25.5 to 50.5; halves go to the even number, so 26 to 50 and width 24.
    const Case cases[] = {
        {"5 cells in 2 columns: the fifth starts row 3 at the left", 5, 2, 0, 0, 0, Rect(0, 0, 100, 90), 4,
         Rect(0, 60, 50, 30)},
        {"margins part the cells", 3, 3, 0, 0, 4, Rect(0, 0, 108, 20), 2, Rect(75, 0, 33, 20)},
        {"fixed sizes hold even when the cells overflow", 4, 2, 80, 50, 0, Rect(0, 0, 100, 60), 3,
         Rect(80, 50, 80, 50)},
        {"halves snap to the even neighbour", 3, 3, 0, 0, 0, Rect(0.5f, 0, 75, 10), 1, Rect(26, 0, 24, 10)},
    };
    for (const Case& c : cases)
    {
        GUIStyle* style = GUIStyle::Create();
        style->set_fixedWidth(c.fixedWidth);
        style->set_fixedHeight(c.fixedHeight);
        // Each of the four margin setters is called through its member pointer, so the gap is the
        // same between columns and between rows.
        for (auto side : {&ZorvaEngine::RectOffset::set_left, &ZorvaEngine::RectOffset::set_right,
                          &ZorvaEngine::RectOffset::set_top, &ZorvaEngine::RectOffset::set_bottom})
            (style->get_margin()->*side)(c.margin);
        Draws().clear();
        Pass(7, [&] { GUI::ButtonGrid(c.position, -1, Texts({"a", "b", "c", "d", "e"}), c.columns, style); });
        // A selection of -1 draws every cell off, in order; rebuild the expected count from the texts given.
        (void)c.count;
        // The grid is handed five texts whatever c.count says, so five draws are due in each case;
        // the layout part of the pass adds none.
        ASSERT_EQ(Draws().size(), 5u) << c.name;
        std::vector<Rect> cells;
        Pass(7,
             [&]
             {
                 const float gap = GUI::TotalHorizontalGap(c.columns, style, style, style, style);
                 // Division rounded up: 5 cells in 2 columns give (5 + 2 - 1) / 2 = 3 rows, so a
                 // height of 90 leaves 30 for each.
                 const int32_t rows = (c.count + c.columns - 1) / c.columns;
                 float width = (c.position.get_width() - gap) / static_cast<float>(c.columns);
                 // There is one gap fewer than there are rows, so a single row loses no height to
                 // margins.
                 float height = (c.position.get_height() - static_cast<float>(c.margin) * (rows - 1)) / rows;
                 if (c.fixedWidth != 0.0f)
                     width = c.fixedWidth;
                 if (c.fixedHeight != 0.0f)
                     height = c.fixedHeight;
                 cells = GUI::ButtonGridCellRects(c.position, c.count, c.columns, width, height, style, style, style,
                                                  style, false);
             });
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.count)) << c.name;
        const Rect& r = cells[c.cell];
        EXPECT_FLOAT_EQ(r.get_x(), c.expected.get_x()) << c.name;
        EXPECT_FLOAT_EQ(r.get_y(), c.expected.get_y()) << c.name;
        EXPECT_FLOAT_EQ(r.get_width(), c.expected.get_width()) << c.name;
        EXPECT_FLOAT_EQ(r.get_height(), c.expected.get_height()) << c.name;
        if (c.fixedWidth != 0.0f)
        {
            // The drawn cells keep the fixed size too (drawn in the grid's local space).
            EXPECT_FLOAT_EQ(Draws()[3].position.get_width(), c.fixedWidth) << c.name;
            EXPECT_FLOAT_EQ(Draws()[3].position.get_height(), c.fixedHeight) << c.name;
        }
    }
}

TEST_F(ButtonGridTest, AReleaseSelectsTheNearestCellAndHoverNeedsNoOtherHotControl)
{
    const Rect grid(0.0f, 0.0f, 200.0f, 40.0f);
    int32_t selected = 1;
    // Writes the result back as a caller would, so a selection made in one pass is the input of
    // the next.
    auto run = [&] { selected = GUI::ButtonGrid(grid, selected, Texts({"a", "b", "c", "d"}), 4); };
    // Hovered while nothing is hot; not while another control is.
    Pass(7, run, 1, 25.0f, 20.0f);
    // The selected cell b is held back to the end, so the draws come as a, c, d, b, and index 0 is
    // still the hovered cell a.
    ASSERT_EQ(Draws().size(), 4u);
    EXPECT_TRUE(Draws()[0].hover);
    EXPECT_TRUE(Draws().back().on) << "the selected cell is drawn last, on";
    EXPECT_EQ(Draws().back().text, "b");
    Draws().clear();
    // An arbitrary id that belongs to none of the cells stands for a control held elsewhere; the
    // pointer is still over a, yet no cell may show hover.
    GUIUtility::set_hotControl(123456);
    Pass(7, run, 1, 25.0f, 20.0f);
    ASSERT_EQ(Draws().size(), 4u);
    for (const auto& d : Draws())
        EXPECT_FALSE(d.hover) << d.text;
    GUIUtility::set_hotControl(0);
    // Press on a cell, release far away: the nearest cell is selected, and changed is set.
    Pass(0, run, 1, 25.0f, 20.0f);
    EXPECT_NE(GUIUtility::get_hotControl(), 0);
    GUI::set_changed(false);
    bool changed = false;
    // The changed flag is read inside the pass, straight after the grid. The body runs for the
    // layout first, so the value that stays is the one from the release.
    Pass(
        1,
        [&]
        {
            run();
            changed = GUI::get_changed();
        },
        1, 900.0f, -50.0f);
    // The point (900, -50) is right of the grid and above it; the closest cell is the last one,
    // index 3.
    EXPECT_EQ(selected, 3);
    EXPECT_TRUE(changed);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
}

TEST_F(ButtonGridTest, ABarOfOneCellUsesTheBaseStyleAndNoColumnsWarns)
{
    GUISkin* skin = guiscriptsidetest::TheScreen().defaultSkin;
    GUIStyle* first = GUIStyle::Create();
    first->set_name(S("buttonleft"));
    GUIStyle* only = skin->get_buttonStyle();
    // With a single cell there are no left, middle or right ends to tell apart, so the plain
    // button style is used. Index 5 does not exist and is not pulled back to a valid cell.
    Pass(7, [&] { GUI::ButtonBar(Rect(0, 0, 100, 20), 5, Texts({"only"})); });
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].style, only->GetNativeStyleAddress());
    EXPECT_FALSE(Draws()[0].on) << "a selection past the last cell selects nothing";
    Draws().clear();
    int32_t result = 0;
    // Zero columns would mean dividing by zero in the layout. The call hands back the selection it
    // was given, draws nothing and leaves one warning.
    Pass(7, [&] { result = GUI::ButtonGrid(Rect(0, 0, 100, 20), 2, Texts({"a"}), 0); });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(Warnings().size(), 1u);
}

class TextFieldTest : public ControlFamiliesTest
{
  protected:
    // One field pass (layout, then the type) at the pointer.
    std::string Field(int32_t type, const std::string& text, float x = 20.0f, int32_t maxLength = -1)
    {
        // Two fields are laid out in every pass, at y 0 to 20 and 30 to 50. The pointer's y is
        // fixed at 10, so x = 20 hits the first one and x = 500 misses both. A maximum length of
        // -1 sets no limit.
        std::string result;
        Pass(
            type,
            [&]
            {
                result = Text(GUI::EditTextLine(Rect(0, 0, 100, 20), S(text.c_str()), maxLength));
                m_Second = Text(GUI::EditTextLine(Rect(0, 30, 100, 20), S(m_Second.c_str())));
            },
            1, x, 10.0f);
        return result;
    }
    // Carries the second field's text from pass to pass, so a test can see whether keyboard text
    // reached the wrong field.
    std::string m_Second = "second";
};

TEST_F(TextFieldTest, APressOpensTheKeyboardAndRepaintsFollowItUntilDone)
{
    // The press hands the field's current text to the keyboard, and the field becomes the hot text
    // field, which is how later passes know whose text to follow.
    EXPECT_EQ(Field(0, "hello"), "hello");
    EXPECT_EQ(TheKeyboard().shown, 1);
    EXPECT_EQ(TheKeyboard().text, "hello");
    EXPECT_FALSE(TheKeyboard().multiline);
    EXPECT_NE(GUI::get_hotTextField(), -1);
    TheKeyboard().text = "hello world";
    GUI::set_changed(false);
    // Text typed so far is returned and drawn at once, but the changed flag waits until the
    // keyboard reports done.
    EXPECT_EQ(Field(7, "hello"), "hello world");
    EXPECT_FALSE(GUI::get_changed());
    EXPECT_EQ(Draws().front().text, "hello world") << "the field shows the keyboard's text";
    TheKeyboard().done = true;
    EXPECT_EQ(Field(7, "hello world"), "hello world");
    EXPECT_TRUE(GUI::get_changed()) << "set in the repaint that sees done";
    GUI::set_changed(false);
    // After done the link is cut: new keyboard text no longer reaches the field, although the fake
    // is still active.
    TheKeyboard().text = "later";
    EXPECT_EQ(Field(7, "hello world"), "hello world") << "the field let go of the keyboard";
    EXPECT_FALSE(GUI::get_changed()) << "only once";
}

TEST_F(TextFieldTest, ATextLongerThanTheMaximumIsCutInEveryPassAndSoIsTheKeyboardText)
{
    // The pointer misses the field, so the cut to three characters cannot depend on a press or on
    // the keyboard; it holds for layout, press, repaint, release and key passes alike.
    for (int32_t type : {8, 0, 7, 1, 4})
        EXPECT_EQ(Field(type, "abcdefgh", 500.0f, 3), "abc") << type;
    // Now the field is really opened. The fake keyboard accepts four characters in spite of the
    // limit, so the cut to "wxy" has to come from the field as it reads the text back.
    Field(0, "abc", 20.0f, 3);
    TheKeyboard().text = "wxyz";
    EXPECT_EQ(Field(7, "abc", 20.0f, 3), "wxy");
}

TEST_F(TextFieldTest, PressingASecondFieldSendsTheKeyboardTextToItOnly)
{
    Field(0, "first");
    Field(0, "first", 20.0f, -1);
    // Written out rather than through Field, because the press must land at y = 40, inside the
    // second field.
    Pass(
        0,
        [&]
        {
            GUI::EditTextLine(Rect(0, 0, 100, 20), S("first"));
            m_Second = Text(GUI::EditTextLine(Rect(0, 30, 100, 20), S(m_Second.c_str())));
        },
        1, 20.0f, 40.0f);
    EXPECT_EQ(TheKeyboard().text, "second");
    TheKeyboard().text = "typed";
    // The first field returns the text it was passed, untouched by the keyboard; only the field
    // pressed last follows it.
    EXPECT_EQ(Field(7, "first"), "first");
    EXPECT_EQ(m_Second, "typed");
}

TEST_F(TextFieldTest, PasswordsAreMaskedOnlyInRepaintAndPressPasses)
{
    struct Case
    {
        int32_t type;
        const char* password;
        const char* seen;
    };
    // Masking puts one mask character for each character, so six letters give six stars and an
    // empty password stays empty. In the layout, release and key passes the real text comes back
    // unchanged.
    const Case cases[] = {{7, "secret", "******"}, {0, "secret", "******"}, {8, "secret", "secret"},
                          {1, "secret", "secret"}, {4, "secret", "secret"}, {7, "", ""}};
    for (const Case& c : cases)
    {
        // The body runs in the layout as well, where the text is plain; the last run, the one with
        // the case's own type, decides what is compared.
        std::string seen;
        Pass(
            c.type, [&] { seen = Text(GUI::MaskedText(S(c.password), u'*')); }, 1, 500.0f, 500.0f);
        EXPECT_EQ(seen, c.seen) << c.type << " '" << c.password << "'";
    }
}

TEST_F(TextFieldTest, APasswordFieldDrawsMaskedTakesTheKeyboardTextWhenDoneAndForgetsIt)
{
    std::string password = "pw";
    int32_t id = 0;
    // Keeps the id of the hot text field in each pass, so that the field's editor can be found by
    // it once the entry is finished.
    auto field = [&]
    {
        password = Text(GUI::EditSecretLine(Rect(0, 0, 100, 20), S(password.c_str()), u'*'));
        id = GUI::get_hotTextField();
    };
    Pass(0, field, 1, 20.0f, 10.0f);
    EXPECT_TRUE(TheKeyboard().secure);
    EXPECT_EQ(TheKeyboard().text, "pw") << "the keyboard gets the real password";
    TheKeyboard().text = "hunter2";
    // The draw already follows the keyboard, seven stars for seven typed characters, while the
    // returned password is still the old one. An ordinary field would return the typed text at
    // this point.
    Pass(7, field, 1, 20.0f, 10.0f);
    ASSERT_FALSE(Draws().empty());
    EXPECT_EQ(Draws().back().text, "*******");
    EXPECT_EQ(password, "pw") << "not yet done";
    TheKeyboard().done = true;
    GUI::set_changed(false);
    Pass(7, field, 1, 20.0f, 10.0f);
    EXPECT_EQ(password, "hunter2");
    EXPECT_TRUE(GUI::get_changed());
    // Looks up the editor the field has been using under that id. Its content must be empty, so
    // the typed password does not linger in state that outlives the field's pass.
    auto* editor = static_cast<TextEditor*>(GUIUtility::ExistingStateObject(&scripthost::ClassOf<TextEditor>(), id));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor->content->get_text()), "") << "the secure field's editor forgets the text";
    // The typed password must not turn up in warning text either.
    for (const std::string& warning : Warnings())
        EXPECT_EQ(warning.find("hunter2"), std::string::npos) << warning;
}

TEST_F(TextFieldTest, TextAreaOverloadsOpenAMultiLineKeyboard)
{
    GUIStyle* style = GUIStyle::Create();
    struct Case
    {
        const char* name;
        std::function<void()> area;
    };
    const Rect r(0, 0, 100, 60);
    // The bodies capture r and style by reference; both outlive the loop that calls them.
    const Case cases[] = {
        {"text", [&] { GUI::EditTextBlock(r, S("a")); }},
        {"text, maximum", [&] { GUI::EditTextBlock(r, S("a"), 10); }},
        {"text, style", [&] { GUI::EditTextBlock(r, S("a"), style); }},
        {"text, maximum, style", [&] { GUI::EditTextBlock(r, S("a"), 10, style); }},
    };
    for (const Case& c : cases)
    {
        // A new fake for each case makes shown count that case's press alone, and clears
        // multiline, so an overload cannot pass on the result of the one before.
        TheKeyboard() = controlfamilies::FakeKeyboard();
        Pass(0, c.area, 1, 20.0f, 10.0f);
        EXPECT_EQ(TheKeyboard().shown, 1) << c.name;
        EXPECT_TRUE(TheKeyboard().multiline) << c.name;
    }
}

TEST_F(TextFieldTest, OutsideAGUIPassTheFieldRaisesTheArgumentError)
{
    std::string raised;
    // No Pass surrounds this call, so there is no current GUI event. RaisedMessage takes the
    // script exception and gives its type name through the second argument.
    RaisedMessage(
        [] { GUI::RunTextField(Rect(0, 0, 10, 10), 5, GUIContent::Create(), false, -1, nullptr, nullptr, u'*'); },
        &raised);
    EXPECT_EQ(raised, "System.ArgumentException");
}
} // namespace
