// The keyboard delegate without a running application: the engine's options reach the editor of the
// request, the single-instance assertion, the text view's height by density and the area it reports.

#include "Classes/KeyboardDelegate.h"
#include "Classes/Zorva/DisplayShellServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives the one shared keyboard instance through the free Keyboard functions and reads the result
// back from its editors and toolbar. KeyboardShow selects and fills an editor, text goes in and
// out while it is active, and KeyboardHide ends the request as done. Since the instance outlives
// each test, every request has to replace what the previous one left behind. This list is at
// namespace scope because the assertion hook is a lambda without captures.
std::vector<std::string> g_Assertions;

TEST(KeyboardDelegateTest, ASecondInitializeIsReportedAndTheInstanceStays)
{
    DisplayShellServices& services = GetDisplayShellServices();
    const DisplayShellServices saved = services;
    services.assertionFailed = [](const char* message) { g_Assertions.emplace_back(message); };
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::InstanceIfExists();
    ASSERT_NE(first, nullptr);
    KeyboardDelegate::Initialize();
    EXPECT_EQ(KeyboardDelegate::InstanceIfExists(), first);
    EXPECT_EQ(&KeyboardDelegate::Instance(), first);
    services = saved;
    // Checks the last message, not the count: the first Initialize above also reports if an
    // earlier test has already created the instance.
    ASSERT_FALSE(g_Assertions.empty());
    EXPECT_EQ(g_Assertions.back(), "[KeyboardDelegate Initialize] called after creating keyboard");
}

TEST(KeyboardDelegateTest, TheEnginesOptionsReachTheRequestsEditor)
{
    struct Case
    {
        int type;
        bool autocorrection;
        bool multiline;
        bool secure;
        bool alert;
        int platformAutocorrection;
        int appearance;
    };
    // The last two columns are the expected platform values. Autocorrection is inverted, true
    // giving 0 and false giving 1, while alert true gives appearance 1. The third and fourth cases
    // both use the text view, so secure entry must also be switched off again.
    const Case cases[] = {
        {0, true, false, false, false, 0, 0},
        {7, false, false, true, true, 1, 1},
        {3, true, true, true, false, 0, 0},
        {5, false, true, false, true, 1, 1},
    };
    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    for (const Case& c : cases)
    {
        KeyboardShow(c.type, c.autocorrection, c.multiline, c.secure, c.alert, "initial", "hint");
        const shell::TextEditor& editor = c.multiline ? keyboard.textView() : keyboard.textField();
        SCOPED_TRACE(c.type);
        EXPECT_EQ(editor.keyboardType, c.type);
        EXPECT_EQ(editor.autocorrectionType, c.platformAutocorrection);
        EXPECT_EQ(editor.keyboardAppearance, c.appearance);
        EXPECT_EQ(editor.secureTextEntry, c.secure);
        EXPECT_EQ(editor.GetText(), "initial");
        EXPECT_TRUE(KeyboardIsActive());
        EXPECT_FALSE(KeyboardIsDone());
        core::string text;
        KeyboardGetText(text);
        EXPECT_EQ(std::string(text.c_str()), "initial");
        KeyboardSetText("changed");
        KeyboardGetText(text);
        EXPECT_EQ(std::string(text.c_str()), "changed");
        KeyboardHide();
        EXPECT_TRUE(KeyboardIsDone());
        EXPECT_FALSE(KeyboardIsActive());
        EXPECT_FALSE(KeyboardWasCanceled());
    }
    // A missing initial text starts empty; only the single-line field shows the placeholder.
    KeyboardShow(0, true, false, false, false, nullptr, "field hint");
    // The field last held "changed" from the second case, so an empty result shows that a null
    // initial text clears it.
    EXPECT_EQ(keyboard.textField().GetText(), "");
    EXPECT_EQ(keyboard.textField().GetPlaceholder(), "field hint");
    KeyboardHide();
}

TEST(KeyboardDelegateTest, TheTextViewIsShorterOnDenseScreensAndTheAreaTakesInTheShownToolbar)
{
    EXPECT_EQ(KeyboardTextViewHeight(326.0f), 75.0f);
    EXPECT_EQ(KeyboardTextViewHeight(300.5f), 75.0f);
    // The limit is exclusive: exactly 300 still gets the taller view, 300.5 the shorter one.
    EXPECT_EQ(KeyboardTextViewHeight(300.0f), 100.0f);
    EXPECT_EQ(KeyboardTextViewHeight(163.0f), 100.0f);

    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    KeyboardShow(0, true, false, false, false, "", "");
    EXPECT_TRUE(keyboard.toolbar().IsHidden());
    // The toolbar stays hidden after KeyboardShow and appears only once the input is positioned.
    // The keyboard rectangle runs from y 264 to 480.
    keyboard.positionInput(shell::Rect{0.0f, 264.0f, 320.0f, 216.0f}, 0.0f, 264.0f);
    ASSERT_FALSE(keyboard.toolbar().IsHidden());
    const shell::Rect area = keyboard.queryArea();
    const shell::Rect toolbar = keyboard.toolbar().GetFrame();
    // The area starts at the toolbar's top and ends at the keyboard's bottom, 480, so it covers
    // both.
    EXPECT_EQ(area.y, toolbar.y);
    EXPECT_EQ(area.y + area.height, 264.0f + 216.0f);
    EXPECT_EQ(area.width, 320.0f);
    KeyboardHide();
    EXPECT_EQ(keyboard.queryArea().height, 0.0f) << "zero while hidden";
}
} // namespace
