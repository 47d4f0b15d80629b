// TextEditor: the operation dispatcher and key bindings, the scroll that keeps the cursor visible, and
// drawing with a composition string and the drop cursor, over the fixed-advance style.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Tests/IMGUI/ScriptSide/TextEditor/TextEditorTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using scriptsidetest::S;
using scriptsidetest::Text;
using texteditortest::Fake;
using ZorvaEngine::Event;
using ZorvaEngine::GUIUtility;
using ZorvaEngine::TextEditor;
using ZorvaEngine::Vector2;

class TextEditorKeysTest : public TextEditorTest
{
  protected:
    // Makes an event of its own and leaves the current event alone; the editor sees it only
    // through ProcessKeyEvent.
    static Event* KeyEvent(int32_t keyCode, int32_t modifiers)
    {
        Event* e = Event::Create();
        e->set_type(4);
        e->set_keyCode(keyCode);
        e->set_modifiers(modifiers);
        return e;
    }

    // The log callback is a plain function without an object, so the lines live in a static. They
    // outlast a test, so a test must clear them before it counts.
    static std::vector<std::string>& Logged()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void CaptureAll(const char* message, const char*, LogType type)
    {
        // Messages of other types are dropped, so an unrelated warning or error does not upset the
        // count.
        if (type == kLogTypeLog)
            Logged().emplace_back(message);
    }
};

TEST_F(TextEditorKeysTest, ABoundKeyMatchesOnlyWithItsModifiersBit0x20Aside)
{
    struct Case
    {
        int32_t modifiers;
        bool bound;
        int32_t cursorAfter;
    };
    // The bit 0x20 makes no difference to the match, but without 0x40 the key is not bound and the
    // cursor stays at 3. With 0x1 added the key matches a different binding, which also brings the
    // cursor to 2.
    const Case cases[] = {{0x40, true, 2}, {0x40 | 0x20, true, 2}, {0, false, 3}, {0x40 | 0x1, true, 2}};
    for (const Case& c : cases)
    {
        TextEditor* editor = Editor("abcdef", 3);
        Event* left = KeyEvent(276, c.modifiers);
        EXPECT_EQ(editor->ProcessKeyEvent(left), c.bound) << c.modifiers;
        EXPECT_EQ(editor->cursorIndex, c.cursorAfter) << c.modifiers;
        // The ignored bit is left out for the comparison only; the event must come back with its
        // modifiers as they were.
        EXPECT_EQ(left->get_modifiers(), c.modifiers);
        EXPECT_NE(left->get_type(), 12) << "the event is not used here";
    }
    // Shift with left extends (C5): the anchor stays.
    TextEditor* editor = Editor("abcdef", 3);
    editor->ProcessKeyEvent(KeyEvent(276, 0x40 | 0x1));
    // The cursor alone went to 2, so the character between 2 and 3 is selected.
    EXPECT_EQ(editor->selectIndex, 3);
}

TEST_F(TextEditorKeysTest, ThisDeviceMovesByWordsWithControlWhereTheDesktopFamilyMovesByLines)
{
    // The platform the fake reports decides what a key does: with 8 "^left" goes to the start of
    // the word, 4, while with 1 the next test sees it go to 0.
    Fake().platform = 8;
    TextEditor* editor = Editor("foo bar", 7);
    EXPECT_TRUE(editor->ProcessKeyEvent(Event::FromKeyDescription(S("^left"))));
    EXPECT_EQ(editor->cursorIndex, 4);
    // Copy and paste with control (B22, B23).
    GUIUtility::set_systemCopyBuffer(S(""));
    TextEditor* copier = Editor("copy me", 0, 4);
    // True here means that the key was bound. The copy operation itself answers false when called
    // through ApplyOperation.
    EXPECT_TRUE(copier->ProcessKeyEvent(Event::FromKeyDescription(S("^c"))));
    EXPECT_EQ(Text(GUIUtility::get_systemCopyBuffer()), "copy");
    TextEditor* paster = Editor("", 0);
    // Depends on the step before: the pasted text is what "^c" left in the buffer.
    EXPECT_TRUE(paster->ProcessKeyEvent(Event::FromKeyDescription(S("^v"))));
    EXPECT_EQ(TextOf(paster), "copy");
}

TEST_F(TextEditorKeysTest, OnTheDesktopFamilyControlLeftGoesToTheVisualLineStart)
{
    Fake().platform = 1;
    TextEditor* editor = Editor("foo bar", 7);
    EXPECT_TRUE(editor->ProcessKeyEvent(Event::FromKeyDescription(S("^left"))));
    EXPECT_EQ(editor->cursorIndex, 0);
    // Command-a selects everything there (A25).
    EXPECT_TRUE(editor->ProcessKeyEvent(Event::FromKeyDescription(S("%a"))));
    // The cursor was already at 0 after the key before, so the anchor at 7 is what shows that the
    // whole text is selected.
    EXPECT_EQ(editor->selectIndex, 7);
}

TEST_F(TextEditorKeysTest, WithTheGUIDisabledNoKeyIsBound)
{
    TextEditor* editor = Editor("abcdef", 3);
    // The same key and modifiers move the cursor in the first test, so this flag alone accounts
    // for the refusal.
    GetGUIState().enabled = 0;
    Event* left = KeyEvent(276, 0x40);
    EXPECT_FALSE(editor->ProcessKeyEvent(left));
    EXPECT_EQ(editor->cursorIndex, 3);
    EXPECT_EQ(TextOf(editor), "abcdef");
    GetGUIState().enabled = 1;
}

TEST_F(TextEditorKeysTest, OperationsWithoutAnEffectLogTheirValue)
{
    // Takes the place of the error capture the fixture installed, since the lines looked for are
    // ordinary log messages.
    SetLogCallback(&CaptureAll, false);
    Logged().clear();
    TextEditor* editor = Editor("abc", 1);
    // Both values are accepted without raising; each logs one line holding its number and leaves
    // text and cursor alone.
    EXPECT_FALSE(editor->ApplyOperation(8));
    EXPECT_FALSE(editor->ApplyOperation(46));
    ASSERT_EQ(Logged().size(), 2u);
    EXPECT_NE(Logged()[0].find("8"), std::string::npos);
    EXPECT_NE(Logged()[1].find("46"), std::string::npos);
    EXPECT_EQ(TextOf(editor), "abc");
    EXPECT_EQ(editor->cursorIndex, 1);
}

TEST_F(TextEditorKeysTest, CopyAnswersFalseEvenWhenItCopiedAndPasteTrueWhenItPasted)
{
    using Op = TextEditor::TextEditOp;
    TextEditor* editor = Editor("abc", 0, 2);
    // A copy changes no text, so false does not mean that it failed; the buffer shows that it
    // worked.
    EXPECT_FALSE(editor->ApplyOperation(static_cast<int32_t>(Op::Copy)));
    EXPECT_EQ(Text(GUIUtility::get_systemCopyBuffer()), "ab");
    // Pasting "ab" over the selected "ab" gives the same text again, yet the answer is true, so it
    // reports the paste and not a difference. The cursor is then at 2, and DeleteBackward leaves
    // "ac", which is why selecting all ends at 2.
    EXPECT_TRUE(editor->ApplyOperation(static_cast<int32_t>(Op::Paste)));
    EXPECT_TRUE(editor->ApplyOperation(static_cast<int32_t>(Op::DeleteBackward)));
    EXPECT_FALSE(editor->ApplyOperation(static_cast<int32_t>(Op::SelectAllText)));
    EXPECT_EQ(editor->selectIndex, 2);
}

class TextEditorScrollTest : public TextEditorTest
{
};

TEST_F(TextEditorScrollTest, TheHorizontalScrollFollowsTheCursorOnALongLine)
{
    // Narrower than the field: no scroll wherever the cursor is.
    TextEditor* narrow = Editor("abc", 3);
    narrow->textScroll = Vector2(40.0f, 0.0f);
    // Three characters take 30 of the 200 pixels, so the old scroll of 40 is dropped; keeping it
    // would hide the whole text.
    narrow->RecomputeScroll();
    EXPECT_EQ(narrow->textScroll.x, 0.0f);

    // 30 characters are 300 pixels in a field of 200: with the cursor at the end, x = 300 - 200.
    TextEditor* line = Editor("abcdefghijabcdefghijabcdefghij", 30);
    line->RecomputeScroll();
    EXPECT_EQ(line->textScroll.x, 100.0f);
    EXPECT_EQ(line->cursorPixelPos.x, 300.0f);

    // A cursor left of the padding scrolls to a negative x, which stays.
    ZorvaEngine::GUIStyle* padded = ZorvaEngine::GUIStyle::Create();
    padded->get_padding()->set_left(10);
    line->style = padded;
    // Both ends move together, so no selection is left over from the end of the line.
    line->cursorIndex = line->selectIndex = 0;
    line->RecomputeScroll();
    // The cursor's 0 less the left padding of 10. The vertical scroll, in contrast, is stopped at
    // 0.
    EXPECT_EQ(line->textScroll.x, -10.0f);
}

TEST_F(TextEditorScrollTest, TheVerticalScrollStaysWithinTheText)
{
    TextEditor* shortText = Editor("a\nb", 3);
    shortText->multiline = true;
    shortText->textScroll = Vector2(0.0f, 30.0f);
    // Two lines need 40 of the 100 pixels, so the text fits and the old scroll of 30 is dropped.
    shortText->RecomputeScroll();
    EXPECT_EQ(shortText->textScroll.y, 0.0f);

    // Ten lines of 20 pixels in a field 100 high: the last line's cursor scrolls to 180 - 100 + 20.
    TextEditor* tall = Editor("0\n1\n2\n3\n4\n5\n6\n7\n8\n9", 19);
    tall->multiline = true;
    tall->RecomputeScroll();
    EXPECT_EQ(tall->textScroll.y, 100.0f);

    // Back at the top with a top padding, the scroll would go below 0: it ends at 0.
    ZorvaEngine::GUIStyle* padded = ZorvaEngine::GUIStyle::Create();
    padded->get_padding()->set_top(5);
    tall->style = padded;
    tall->cursorIndex = tall->selectIndex = 0;
    tall->RecomputeScroll();
    // The cursor's 0 less the top padding of 5 would be -5.
    EXPECT_EQ(tall->textScroll.y, 0.0f);
}

TEST_F(TextEditorScrollTest, RecomputeScrollIfFlaggedRecomputesOnce)
{
    TextEditor* editor = Editor("abc", 1);
    // An insertion may change the height of the text, so it leaves the flag set for the next
    // RecomputeScrollIfFlagged.
    editor->InsertCharacter(u'x');
    ASSERT_TRUE(editor->heightMayHaveChanged);
    // Reset after the insertion, so that only the measuring done by the two calls below is
    // counted.
    Fake().pixelPositionCalls = 0;
    editor->RecomputeScrollIfFlagged();
    const int afterFirst = Fake().pixelPositionCalls;
    editor->RecomputeScrollIfFlagged();
    // Without this, a first call that measured nothing would also satisfy the equality below.
    EXPECT_GT(afterFirst, 0);
    EXPECT_EQ(Fake().pixelPositionCalls, afterFirst);
    EXPECT_FALSE(editor->heightMayHaveChanged);
}

TEST_F(TextEditorScrollTest, ACompositionIsDrawnAtTheCursorAndTheTextStaysAsItWas)
{
    TextEditor* editor = Editor("abcd", 2);
    editor->position = ZorvaEngine::Rect(5.0f, 7.0f, 200.0f, 100.0f);
    Fake().composition = u"xy";
    // The composition goes in at the cursor, between "ab" and "cd", and the range from 2 to 4
    // marks it in the drawn string. It is not yet typed text, so the content must not take it up.
    editor->DrawWithCursor(S("abcd"));
    ASSERT_EQ(Fake().drawn.size(), 1u);
    EXPECT_EQ(Fake().drawn[0].text, "abxycd");
    EXPECT_EQ(Fake().drawn[0].first, 2);
    EXPECT_EQ(Fake().drawn[0].last, 4);
    EXPECT_TRUE(Fake().drawn[0].composition);
    EXPECT_EQ(TextOf(editor), "abcd");
    // The candidate window goes under the composition's end: (40, 0) + (5, 7 + 20).
    EXPECT_EQ(Fake().compositionCursor.x, 45.0f);
    EXPECT_EQ(Fake().compositionCursor.y, 27.0f);

    // Without a composition the selection is drawn; the drop cursor only in a repaint.
    Fake().composition.clear();
    editor->selectIndex = 4;
    editor->altCursorIndex = 1;
    Event::get_currentEvent()->set_type(7);
    // The string passed in is what gets drawn, here a mask of the same length, while the range
    // still comes from the editor's cursor and anchor. The earlier drawing stays recorded, so this
    // one is at index 1.
    editor->DrawWithCursor(S("****"));
    ASSERT_EQ(Fake().drawn.size(), 2u);
    EXPECT_EQ(Fake().drawn[1].text, "****");
    EXPECT_EQ(Fake().drawn[1].first, 2);
    EXPECT_EQ(Fake().drawn[1].last, 4);
    EXPECT_FALSE(Fake().drawn[1].composition);
    ASSERT_EQ(Fake().drawnCursors.size(), 1u);
    EXPECT_EQ(Fake().drawnCursors[0], 1);
    EXPECT_EQ(TextOf(editor), "abcd");
    // The style outlives the call, so drawing must leave no scroll offset in it that would shift
    // whatever is drawn with it next.
    EXPECT_EQ(editor->style->get_contentOffset().x, 0.0f);
}
} // namespace
