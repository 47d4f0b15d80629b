// The text editor over the real style natives in a started player: the shared empty style measures with the
// default font, so typing moves the cursor right, a line wider than the field scrolls it, and pasting and
// moving by words work on what the font measures. (Drawing needs a graphics device, which this player has not:
// the editor's drawing is tested over the fixed-advance style.)

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace api = ZorvaEngine;

class TextEditorPlayerLoopTest : public ScriptAPIPlayerTest
{
};

TEST_F(TextEditorPlayerLoopTest, TheEmptyStyleMeasuresTypingAndALongLineScrolls)
{
    InUpdate(
        [&]
        {
            api::TextEditor* editor = api::TextEditor::Create();
            editor->position = api::Rect(10.0f, 10.0f, 120.0f, 30.0f);
            editor->controlID = 77;
            editor->InsertCharacter(u'W');
            const float afterOne = editor->cursorPixelPos.x;
            editor->InsertCharacter(u'W');
            const float afterTwo = editor->cursorPixelPos.x;
            EXPECT_GT(afterOne, 0.0f);
            EXPECT_GT(afterTwo, afterOne);
            EXPECT_EQ(editor->textScroll.x, 0.0f);

            // Far wider than the field: with the cursor at the end the text scrolls left by the overhang.
            api::GUIUtility::set_systemCopyBuffer(scripthost::NewStringFromUtf8(std::string(40, 'W')));
            EXPECT_TRUE(editor->PasteClipboard());
            EXPECT_EQ(editor->cursorIndex, 42);
            EXPECT_GT(editor->textScroll.x, 0.0f);
            EXPECT_EQ(editor->textScroll.x, editor->cursorPixelPos.x - 120.0f);

            editor->CursorToTextStart();
            EXPECT_LE(editor->textScroll.x, 0.0f);
            editor->content->m_Text = scripthost::NewStringFromUtf8("one two");
            editor->CursorWordRight();
            EXPECT_EQ(editor->cursorIndex, 3);
            editor->CursorToVisualLineEnd();
            EXPECT_EQ(editor->cursorIndex, 7);
        });
}
} // namespace
