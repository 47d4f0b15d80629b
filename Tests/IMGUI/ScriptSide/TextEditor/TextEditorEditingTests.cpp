// TextEditor: state, focus, text changes, clipboard, undo, word boundaries, cursor movement and selection, over
// the fixed-advance style.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Tests/IMGUI/ScriptSide/TextEditor/TextEditorTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using scriptsidetest::S;
using scriptsidetest::Text;
using ZorvaEngine::GUIUtility;
using ZorvaEngine::TextEditor;
using ZorvaEngine::Vector2;

class TextEditorEditingTest : public TextEditorTest
{
};

// One operation on (text, cursor, anchor): the text, cursor, anchor and answer after it.
struct EditCase
{
    const char* name;
    const char* text;
    // Cursor and anchor are the two ends of the selection and may stand in either order; when they
    // are equal nothing is selected.
    int32_t cursor;
    int32_t anchor;
    // Operations that return bool go in as plain member pointers; those that return nothing or
    // take an argument need a lambda.
    std::function<bool(TextEditor*)> operation;
    const char* expectedText;
    int32_t expectedCursor;
    int32_t expectedAnchor;
    // Only the deleting operations give an answer of their own, true when they removed something.
    // For the others false comes from the lambda and says nothing about the effect.
    bool expectedResult;
};

// Gives an operation without a return value the signature the table needs; the false is a
// constant, not a result.
bool Do(void (TextEditor::*operation)(), TextEditor* editor)
{
    (editor->*operation)();
    return false;
}

TEST_F(TextEditorEditingTest, EditingAndMovementFromATableOfStates)
{
    using E = TextEditor;
    // Positions count characters from 0, line feeds included. In "abc\ndef\nghi" with the ends 9
    // and 1, CursorUp takes 9, column 1 of the third line, and CursorDown takes 1, column 1 of the
    // first; both reach column 1 of the middle line, index 5. The word extensions stop at the
    // anchor: in "ab cd" from 5 with the anchor at 4, the word starts at 3, but the cursor halts
    // at 4 and the selection becomes empty.
    const EditCase cases[] = {
        // Text changes.
        {"DeleteBackward at 0", "ab", 0, 0, &E::DeleteBackward, "ab", 0, 0, false},
        {"DeleteBackward at the end", "ab", 2, 2, &E::DeleteBackward, "a", 1, 1, true},
        {"DeleteForward at the end", "abc", 3, 3, &E::DeleteForward, "abc", 3, 3, false},
        {"DeleteForward in the middle", "abc", 1, 1, &E::DeleteForward, "ac", 1, 1, true},
        {"DeleteSelectedText backwards", "abcdefg", 5, 2, &E::DeleteSelectedText, "abfg", 2, 2, true},
        {"DeleteWordBackward", "foo bar", 7, 7, &E::DeleteWordBackward, "foo ", 4, 4, true},
        {"DeleteWordBackward at 0", "foo", 0, 0, &E::DeleteWordBackward, "foo", 0, 0, false},
        {"DeleteToNextWord", "foo bar", 0, 0, &E::DeleteToNextWord, "bar", 0, 0, true},
        {"DeleteToNextWord at the end", "foo", 3, 3, &E::DeleteToNextWord, "foo", 3, 3, false},
        {"DeleteToLineStart", "ab\ncd", 5, 5, &E::DeleteToLineStart, "ab\n", 3, 3, true},
        {"DeleteToLineStart at a line start", "ab\ncd", 3, 3, &E::DeleteToLineStart, "ab\ncd", 3, 3, false},
        {"InsertCharacter replaces the selection", "abc", 1, 3,
         [](E* e)
         {
             // The selected "bc" is removed before the character goes in at 1, so both ends finish
             // just behind it at 2.
             e->InsertCharacter(u'x');
             return false;
         },
         "ax", 2, 2, false},
        {"A line feed goes into a single-line field", "ab", 1, 1,
         [](E* e)
         {
             e->InsertCharacter(u'\n');
             return false;
         },
         "a\nb", 2, 2, false},
        // Cursor movement.
        {"CursorLeft at 0", "abc", 0, 0, [](E* e) { return Do(&E::CursorLeft, e); }, "abc", 0, 0, false},
        {"CursorLeft collapses to the earlier end", "abcdefg", 5, 2, [](E* e) { return Do(&E::CursorLeft, e); },
         "abcdefg", 2, 2, false},
        {"CursorRight collapses to the later end", "abcdefg", 5, 2, [](E* e) { return Do(&E::CursorRight, e); },
         "abcdefg", 5, 5, false},
        {"CursorRight at the end stays", "ab", 2, 2, [](E* e) { return Do(&E::CursorRight, e); }, "ab", 2, 2, false},
        {"CursorUp starts from the later end", "abc\ndef\nghi", 9, 1, [](E* e) { return Do(&E::CursorUp, e); },
         "abc\ndef\nghi", 5, 5, false},
        {"CursorDown starts from the earlier end", "abc\ndef\nghi", 9, 1, [](E* e) { return Do(&E::CursorDown, e); },
         "abc\ndef\nghi", 5, 5, false},
        {"CursorToLineEnd without line feeds", "hello", 1, 1, [](E* e) { return Do(&E::CursorToLineEnd, e); }, "hello",
         5, 5, false},
        {"CursorToLineEnd stops on the line feed", "ab\ncd", 0, 0, [](E* e) { return Do(&E::CursorToLineEnd, e); },
         "ab\ncd", 2, 2, false},
        {"CursorToLineStart after a line feed", "ab\ncd", 5, 5, [](E* e) { return Do(&E::CursorToLineStart, e); },
         "ab\ncd", 3, 3, false},
        {"CursorParagraphForward lands on the line feed", "ab\ncd", 0, 0,
         [](E* e) { return Do(&E::CursorParagraphForward, e); }, "ab\ncd", 2, 2, false},
        {"CursorParagraphBackward from 1", "ab\ncd", 1, 1, [](E* e) { return Do(&E::CursorParagraphBackward, e); },
         "ab\ncd", 0, 0, false},
        {"CursorWordRight", "foo bar", 0, 0, [](E* e) { return Do(&E::CursorWordRight, e); }, "foo bar", 3, 3, false},
        {"CursorWordLeft", "foo bar", 7, 7, [](E* e) { return Do(&E::CursorWordLeft, e); }, "foo bar", 4, 4, false},
        {"don't is one word", "don't go", 0, 0, [](E* e) { return Do(&E::CursorWordRight, e); }, "don't go", 5, 5,
         false},
        {"CursorToVisualLineEnd", "abc\ndef", 4, 4, [](E* e) { return Do(&E::CursorToVisualLineEnd, e); }, "abc\ndef",
         7, 7, false},
        {"CursorToVisualLineStart", "abc\ndef", 6, 6, [](E* e) { return Do(&E::CursorToVisualLineStart, e); },
         "abc\ndef", 4, 4, false},
        // Selection changes.
        {"ExtendParagraphBackward at 1 clears the selection", "abcdef", 1, 4,
         [](E* e) { return Do(&E::ExtendParagraphBackward, e); }, "abcdef", 0, 0, false},
        {"ExtendWordRight never crosses the anchor", "ab cd", 2, 4, [](E* e) { return Do(&E::ExtendWordRight, e); },
         "ab cd", 4, 4, false},
        {"ExtendWordLeft never crosses the anchor", "ab cd", 5, 4, [](E* e) { return Do(&E::ExtendWordLeft, e); },
         "ab cd", 4, 4, false},
        {"ExtendToTextEnd", "abc", 1, 1, [](E* e) { return Do(&E::ExtendToTextEnd, e); }, "abc", 3, 1, false},
        {"SelectWordAtCursor at the end", "abc def", 7, 7, [](E* e) { return Do(&E::SelectWordAtCursor, e); },
         "abc def", 7, 4, false},
        {"SelectParagraphAtCursor", "ab\ncd\nef", 4, 4, [](E* e) { return Do(&E::SelectParagraphAtCursor, e); },
         "ab\ncd\nef", 6, 3, false},
    };
    for (const EditCase& c : cases)
    {
        // Names the case in a failure message, since all the cases share the same expectations
        // below.
        SCOPED_TRACE(c.name);
        TextEditor* editor = Editor(c.text, c.cursor, c.anchor);
        // Set for each case before its operation runs, so the rows with several lines and those
        // with one run under the same setting.
        editor->multiline = true;
        EXPECT_EQ(c.operation(editor), c.expectedResult);
        EXPECT_EQ(TextOf(editor), c.expectedText);
        EXPECT_EQ(editor->cursorIndex, c.expectedCursor);
        // The anchor is checked as well as the cursor, because a plain movement must bring both to
        // one place while an extension leaves the anchor behind.
        EXPECT_EQ(editor->selectIndex, c.expectedAnchor);
    }
}

TEST_F(TextEditorEditingTest, AFreshWordSelectionSwapsItsEndsOnTheFirstExtension)
{
    TextEditor* editor = Editor("abc def", 7);
    // This puts the cursor at the word's end, 7, and the anchor at its start, 4, and marks the
    // selection as fresh.
    editor->SelectWordAtCursor();
    EXPECT_TRUE(editor->freshWordSelection);
    // Extending left from a cursor at 7 would shrink the word. The fresh selection first swaps its
    // ends to cursor 4 and anchor 7, then the cursor steps to 3, so the word stays selected and
    // grows by the space. The flag is cleared with it, so later extensions do not swap again.
    editor->ExtendLeft();
    EXPECT_EQ(editor->cursorIndex, 3);
    EXPECT_EQ(editor->selectIndex, 7);
    EXPECT_FALSE(editor->freshWordSelection);
}

TEST_F(TextEditorEditingTest, IndicesBeyondATextReplacedFromOutsideAreClampedBeforeReading)
{
    TextEditor* editor = Editor("abcdef", 2, 6);
    // Assigning the content directly goes past the editor, so the anchor still says 6 for a text
    // of three characters.
    editor->content->m_Text = S("abc");
    // The anchor is brought down to 3 before the text is read, leaving the range from 2 to 3,
    // which is "c". The clamped value is stored in the field, as the next line shows.
    EXPECT_EQ(Text(editor->GetSelectedText()), "c");
    EXPECT_EQ(editor->selectIndex, 3);

    // Every operation clamps first, so none reads past the shorter text.
    using Operation = std::function<void(TextEditor*)>;
    // A mix of deleting, moving, selecting, dropping and copying, each called with cursor, anchor
    // and drop position all beyond the text.
    const Operation operations[] = {
        [](TextEditor* e) { e->DeleteForward(); },
        [](TextEditor* e) { e->DeleteBackward(); },
        [](TextEditor* e) { e->DeleteWordBackward(); },
        [](TextEditor* e) { e->DeleteToNextWord(); },
        [](TextEditor* e) { e->DeleteToLineStart(); },
        [](TextEditor* e) { e->CursorWordLeft(); },
        [](TextEditor* e) { e->SelectWordAtCursor(); },
        [](TextEditor* e) { e->CursorParagraphForward(); },
        [](TextEditor* e) { e->DropSelectionAtAltCursor(); },
        [](TextEditor* e) { e->CopySelection(); },
    };
    for (const Operation& operation : operations)
    {
        // The longer text goes in first so that 9, 10 and 8 are valid when they are set; the swap
        // to "ab" then makes all three stale at once.
        editor->content->m_Text = S("abcdefghij");
        editor->cursorIndex = 9;
        editor->selectIndex = 10;
        editor->altCursorIndex = 8;
        editor->content->m_Text = S("ab");
        operation(editor);
        // Only the upper bound is checked, because where the indices end up depends on the
        // operation and on how much text it leaves.
        EXPECT_LE(editor->cursorIndex, static_cast<int32_t>(editor->GetText().size()));
        EXPECT_LE(editor->selectIndex, static_cast<int32_t>(editor->GetText().size()));
        // The drop position was clamped to the two characters; an operation that then shortens the text
        // leaves it for the next operation to clamp.
        EXPECT_LE(editor->altCursorIndex, 2);
    }
}

TEST_F(TextEditorEditingTest, WordBoundariesFollowTheCharacterClasses)
{
    struct Case
    {
        const char16_t* text;
        // The finders share one signature, taking an index and giving an index, so a member
        // pointer can pick one for each row.
        int32_t (TextEditor::*finder)(int32_t);
        int32_t from;
        int32_t expected;
    };
    // NextWordStart passes the rest of the current run and then spaces: in "foo bar" it goes from
    // 0 past 3 to 4. A tab stops it, so from 0 it rests at 3 and needs a second call to reach 4,
    // and on a carriage return it does not advance. PrevWordEnd, in spite of its name, gives the
    // start of a word: 8 to 5, then over both spaces to 0. In "ab,,cd" the two commas form one
    // run, so 2 goes to 4.
    const Case cases[] = {
        {u"foo bar", &TextEditor::NextWordStart, 0, 4},    {u"foo\tbar", &TextEditor::NextWordStart, 0, 3},
        {u"foo\tbar", &TextEditor::NextWordStart, 3, 4},   {u"a\rb", &TextEditor::NextWordStart, 1, 1},
        {u"foo  bar", &TextEditor::PrevWordEnd, 8, 5},     {u"foo  bar", &TextEditor::PrevWordEnd, 5, 0},
        {u"don't stop", &TextEditor::NextWordBreak, 0, 5}, {u"don't stop", &TextEditor::PrevWordBreak, 5, 0},
        {u"ab,,cd", &TextEditor::NextWordStart, 2, 4},
    };
    // The finders get their starting index as an argument, so the editor's cursor is not set here.
    for (const Case& c : cases)
    {
        TextEditor* editor = TextEditor::Create();
        editor->content->m_Text = scripthost::NewStringFromUtf16(c.text);
        EXPECT_EQ((editor->*c.finder)(c.from), c.expected) << Text(editor->content->m_Text) << " from " << c.from;
    }
    EXPECT_EQ(TextEditor::CharacterClassOf(u' '), 3);
    EXPECT_EQ(TextEditor::CharacterClassOf(u'\u2028'), 3);
    EXPECT_EQ(TextEditor::CharacterClassOf(u'\''), 0);
    EXPECT_EQ(TextEditor::CharacterClassOf(u'\u00e9'), 0);
    EXPECT_EQ(TextEditor::CharacterClassOf(u'-'), 1);
}

TEST_F(TextEditorEditingTest, TheClipboardRefusesPasswordsAndAnEmptyBufferPastesNothing)
{
    // A known value in the buffer shows whether the password field wrote to it; the buffer
    // outlives each editor, so every later step here starts from what the last one left.
    GUIUtility::set_systemCopyBuffer(S("kept"));
    TextEditor* secret = Editor("secret", 0, 6);
    secret->isPassword = true;
    secret->CopySelection();
    EXPECT_EQ(Text(GUIUtility::get_systemCopyBuffer()), "kept");
    // Cutting a password must not delete it either: with nothing copied, the removed text would be
    // lost.
    EXPECT_FALSE(secret->CutSelection());
    EXPECT_EQ(TextOf(secret), "secret");

    TextEditor* plain = Editor("hello world", 0, 5);
    EXPECT_TRUE(plain->CutSelection());
    EXPECT_EQ(Text(GUIUtility::get_systemCopyBuffer()), "hello");
    EXPECT_EQ(TextOf(plain), " world");
    // Five characters were cut from eleven, so 6 is the end of " world" and the paste appends
    // there.
    plain->cursorIndex = 6;
    plain->selectIndex = 6;
    EXPECT_TRUE(plain->PasteClipboard());
    EXPECT_EQ(TextOf(plain), " worldhello");
    EXPECT_TRUE(plain->ClipboardHasText());

    GUIUtility::set_systemCopyBuffer(S(""));
    TextEditor* selected = Editor("abc", 1, 2);
    // The paste finds the buffer empty before it touches the selection; otherwise it would delete
    // the selected "b" and put nothing in its place.
    EXPECT_FALSE(selected->PasteClipboard());
    EXPECT_FALSE(selected->ClipboardHasText());
    EXPECT_EQ(selected->cursorIndex, 1);
    EXPECT_EQ(selected->selectIndex, 2);
    EXPECT_EQ(TextOf(selected), "abc");
}

TEST_F(TextEditorEditingTest, FocusSelectsASingleLineFieldAndFollowsTheKeyboardControl)
{
    TextEditor* single = Editor("hello", 2);
    // Focus on a single-line field selects the whole text, from cursor 0 to anchor 5, whatever the
    // cursor was before.
    single->HandleFocusGained();
    EXPECT_TRUE(single->focused);
    EXPECT_EQ(single->cursorIndex, 0);
    EXPECT_EQ(single->selectIndex, 5);

    TextEditor* multi = Editor("one\ntwo", 5);
    multi->multiline = true;
    // A multi-line field gets no selection on focus: both ends go from 5 to 0.
    multi->HandleFocusGained();
    EXPECT_EQ(multi->cursorIndex, 0);
    EXPECT_EQ(multi->selectIndex, 0);

    // Gaining the keyboard control focuses; losing it unfocuses and resets the scroll.
    TextEditor* field = Editor("text", 1);
    field->controlID = 42;
    // Focus is derived by comparing the editor's controlID with the keyboard control of the GUI
    // state; the editor learns of a change only when SyncFocusAndClamp is called.
    GetGUIState().keyboardControl = 42;
    field->SyncFocusAndClamp();
    EXPECT_TRUE(field->focused);
    // An anchor at the text's length shows that the sync also selected the text, as
    // HandleFocusGained does for a single-line field.
    EXPECT_EQ(field->selectIndex, 4);
    field->textScroll = Vector2(3.0f, 4.0f);
    GetGUIState().keyboardControl = 7;
    field->SyncFocusAndClamp();
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(field->textScroll.x, 0.0f);
}

TEST_F(TextEditorEditingTest, UndoRestoresTheSavedTextAndIndices)
{
    TextEditor* editor = Editor("abc", 1, 2);
    // The text and both indices are saved together, so the restored selection fits the restored
    // text.
    editor->SaveUndoState();
    // The first character replaces the selected "b", the second goes in after it: "axc", then
    // "axyc".
    editor->InsertCharacter(u'x');
    editor->InsertCharacter(u'y');
    EXPECT_EQ(TextOf(editor), "axyc");
    // Goes back to the saved state in one step, so both insertions vanish together and the
    // selection from 1 to 2 returns.
    editor->RestoreUndoState();
    EXPECT_EQ(TextOf(editor), "abc");
    EXPECT_EQ(editor->cursorIndex, 1);
    EXPECT_EQ(editor->selectIndex, 2);
}

TEST_F(TextEditorEditingTest, PointerOperationsMeasureInTheFieldWithTheScrollAdded)
{
    TextEditor* editor = Editor("abcdef", 1);
    // Each character is 10 pixels wide in this style, so x = 30 is the boundary before index 3.
    // Without shift both ends go there.
    editor->PlaceCursorAt(Vector2(30.0f, 5.0f));
    EXPECT_EQ(editor->cursorIndex, 3);
    EXPECT_EQ(editor->selectIndex, 3);

    // With shift held only the anchor moves.
    ZorvaEngine::Event::get_currentEvent()->set_modifiers(0x1);
    editor->PlaceCursorAt(Vector2(50.0f, 5.0f));
    EXPECT_EQ(editor->cursorIndex, 3);
    EXPECT_EQ(editor->selectIndex, 5);
    // The current event is shared by the calls below. With shift still set, the last PlaceCursorAt
    // would leave the cursor at 3 instead of bringing it to 2.
    ZorvaEngine::Event::get_currentEvent()->set_modifiers(0);

    // The selection from 3 to 5 covers the pixels from 30 to 50. A point on either edge does not
    // count as over it.
    EXPECT_TRUE(editor->IsPointOverSelection(Vector2(40.0f, 5.0f)));
    EXPECT_FALSE(editor->IsPointOverSelection(Vector2(30.0f, 5.0f)));
    EXPECT_FALSE(editor->IsPointOverSelection(Vector2(50.0f, 5.0f)));

    editor->textScroll = Vector2(20.0f, 0.0f);
    // The scroll is added to the pointer: 0 + 20 = 20 pixels into the text, which is index 2.
    editor->PlaceCursorAt(Vector2(0.0f, 5.0f));
    EXPECT_EQ(editor->cursorIndex, 2);

    // A line shorter than 5000 pixels ends where its text ends.
    TextEditor* lines = Editor("abc\ndefgh\ni", 0);
    // Index 5 is in "defgh", which starts at 4; its end is 9, the line feed itself and not the
    // character after it.
    EXPECT_EQ(lines->VisualLineEndOf(5), 9);
    EXPECT_EQ(lines->VisualLineStartOf(5), 4);
}

TEST_F(TextEditorEditingTest, DraggingSnapsToWordsAndParagraphs)
{
    // Word snap towards the end: from the word the drag began in to the end of the word under the pointer.
    TextEditor* words = Editor("one two three", 5);
    words->SetWordDragMode(true);
    // The pointer at 100 pixels is at index 10, inside "three", whose end is 13. The drag began at
    // 5 inside "two", so the anchor goes to that word's start, 4, and both words are selected
    // whole.
    words->DragSelectTo(Vector2(100.0f, 5.0f));
    EXPECT_EQ(words->cursorIndex, 13);
    EXPECT_EQ(words->selectIndex, 4);

    // Paragraph snap towards the start: the anchor goes on the line feed ending the paragraph the drag began in.
    TextEditor* paragraphs = Editor("aa\nbb\ncc", 6);
    paragraphs->multiline = true;
    // Snap mode 1 makes the drag go by paragraphs; the editor above, which never sets it, goes by
    // words.
    paragraphs->SetSnapMode(1);
    paragraphs->SetWordDragMode(true);
    // At 2 pixels the pointer is nearest to index 0 and in the first line, so the cursor goes to
    // the start of the text.
    paragraphs->DragSelectTo(Vector2(2.0f, 5.0f));
    EXPECT_EQ(paragraphs->cursorIndex, 0);
    EXPECT_EQ(paragraphs->selectIndex, 5);
    // In the last paragraph that is the text's length.
    TextEditor* last = Editor("aa\nbb", 5);
    last->SetSnapMode(1);
    last->SetWordDragMode(true);
    last->DragSelectTo(Vector2(2.0f, 5.0f));
    EXPECT_EQ(last->cursorIndex, 0);
    EXPECT_EQ(last->selectIndex, 5);

    // An empty text gives no index outside it.
    TextEditor* empty = Editor("", 0);
    empty->SetWordDragMode(true);
    // The pointer is 50 pixels into a text of no width, and there is no character to classify.
    // Both ends must stay at 0, the only valid index.
    empty->DragSelectTo(Vector2(50.0f, 5.0f));
    EXPECT_EQ(empty->cursorIndex, 0);
    EXPECT_EQ(empty->selectIndex, 0);
}

TEST_F(TextEditorEditingTest, ADraggedSelectionDropsAtTheAltCursor)
{
    TextEditor* editor = Editor("abcdef", 1, 3);
    // Only the drop position is set, to 50 / 10 = 5; cursor and anchor must keep the selection
    // that is going to move.
    editor->PlaceAltCursorAt(Vector2(50.0f, 5.0f));
    EXPECT_EQ(editor->altCursorIndex, 5);
    // Taking "bc" out leaves "adef" and pulls the drop position back by the two removed
    // characters, from 5 to 3. Putting "bc" in there gives "adebcf"; inserting at 5 unadjusted
    // would lie beyond the shortened text.
    editor->DropSelectionAtAltCursor();
    EXPECT_EQ(TextOf(editor), "adebcf");
    // -1 stands for no pending drop, so the move is not repeated and no drop cursor remains.
    EXPECT_EQ(editor->altCursorIndex, -1);
}
} // namespace
