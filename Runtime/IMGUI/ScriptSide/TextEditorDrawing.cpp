// TextEditor: the scroll that keeps the cursor inside the field, drawing with cursor, selection, composition
// string and drop cursor, and the class's script declaration.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIStyleTextDrawing.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"

#include <algorithm>
#include <string>

namespace ZorvaEngine
{
namespace
{
// Puts the style's offsets and the content's text back however drawing ends.
class DrawRestore
{
  public:
    // Must be built before the offset or the text is changed, since it records both as they are
    // now. The string is kept by pointer, not copied.
    DrawRestore(GUIStyle& style, GUIContent& content)
        : m_Style(style), m_Content(content), m_ContentOffset(style.get_contentOffset()), m_Text(content.m_Text)
    {
    }
    ~DrawRestore()
    {
        m_Style.set_contentOffset(m_ContentOffset);
        // The clip offset goes back to zero, not to an earlier value; none was recorded.
        m_Style.set_Internal_clipOffset(Vector2(0.0f, 0.0f));
        m_Content.m_Text = m_Text;
    }
    // A copy would restore a second time from its own destructor, possibly after later changes.
    DrawRestore(const DrawRestore&) = delete;
    DrawRestore& operator=(const DrawRestore&) = delete;
    Vector2 GetContentOffset() const { return m_ContentOffset; }

  private:
    // Held by reference, so the style and content must outlive this object.
    GUIStyle& m_Style;
    GUIContent& m_Content;
    Vector2 m_ContentOffset;
    scripthost::ManagedString* m_Text;
};
} // namespace

// Moves textScroll only as far as needed to bring the cursor into view, one axis at a time, and
// drops the scroll on an axis where the text fits. It changes neither the text nor the style, but
// it raises a script exception when the style is null.
void TextEditor::RecomputeScroll()
{
    ClampIndices();
    GUIStyle& s = Style();
    const float width = position.get_width();
    const float height = position.get_height();
    // Measured in a rectangle at the origin, so the result does not depend on where the field is
    // or how far it is scrolled. That is why it can be compared directly with textScroll below.
    cursorPixelPos = s.GetCursorPixelPosition(Rect(0.0f, 0.0f, width, height), content, cursorIndex);

    RectOffset* padding = s.get_padding();
    // Only the width and height of this rectangle are used: the visible area once the padding is
    // taken off.
    const Rect inner = padding->Remove(position);
    const auto left = static_cast<float>(padding->get_left());
    const auto top = static_cast<float>(padding->get_top());
    const auto bottom = static_cast<float>(padding->get_bottom());
    // Two measurements: the width from CalcSize decides horizontal scrolling, and the height at
    // the field's own width decides vertical scrolling.
    const Vector2 size = s.CalcSize(content);
    const float textHeight = s.CalcHeight(content, width);
    const float lineHeight = s.get_lineHeight();

    if (size.x < width)
    {
        // Clears a scroll left from a time when the text was longer.
        textScroll.x = 0.0f;
    }
    else
    {
        // Cursor beyond the right edge. With an inner width of 90, no scroll and the cursor at
        // 120, 121 exceeds 90 and the scroll becomes 30. The extra 1 counts a pixel for the cursor
        // itself.
        if (cursorPixelPos.x + 1.0f > textScroll.x + inner.get_width())
            textScroll.x = cursorPixelPos.x - inner.get_width();
        // Cursor before the left edge. With a scroll of 30, a left padding of 5 and the cursor at
        // 20, 20 is below 35 and the scroll becomes 15.
        if (cursorPixelPos.x < textScroll.x + left)
            textScroll.x = cursorPixelPos.x - left;
    }

    if (textHeight < inner.get_height())
    {
        textScroll.y = 0.0f;
    }
    else
    {
        // The whole cursor line has to fit, so its height is added. With an inner height of 40, a
        // top padding of 3, a line height of 16 and the cursor at 60, the line ends at 76; the
        // scroll becomes 33, which puts the visible end at 76 too.
        if (textScroll.y + inner.get_height() + top < cursorPixelPos.y + lineHeight)
            textScroll.y = cursorPixelPos.y - inner.get_height() - top + lineHeight;
        // Cursor above the visible part: from that scroll of 33, moving to a line at 10 gives 7.
        if (cursorPixelPos.y < textScroll.y + top)
            textScroll.y = cursorPixelPos.y - top;
    }

    // After lines are removed the scroll can reach past the end of the text, so it is pulled back.
    // With a text height of 100, an inner height of 40, paddings of 3 and a scroll of 70, only 30
    // remains below and the scroll becomes 54. For text barely taller than the field the result
    // can be negative, which the test after this one turns into 0.
    if (textScroll.y > 0.0f && textHeight - textScroll.y < inner.get_height())
        textScroll.y = textHeight - inner.get_height() - top - bottom;
    // Only the vertical scroll is held at 0: a cursor left of the padding scrolls to a negative x.
    if (textScroll.y < 0.0f)
        textScroll.y = 0.0f;
}

// Lets several edits share one measurement: the edits raise the flag, and the next call here does
// the work. RecomputeScroll itself does not lower the flag, so a direct call to it is followed by
// one more computation here.
void TextEditor::RecomputeScrollIfFlagged()
{
    if (heightMayHaveChanged)
        RecomputeScroll();
    // Lowered last, so if RecomputeScroll raises, for example for lack of a style, the request
    // stays pending.
    heightMayHaveChanged = false;
}

// Draws by lending the content another text for the duration of the call. The cursor and selection
// indices still belong to the edited text, while displayText may be something else, such as a
// password's mask.
void TextEditor::DrawWithCursor(scripthost::ManagedString* displayText)
{
    ClampIndices();
    GUIStyle& s = Style();
    // Has to come before the restore object, which takes a reference to the content.
    if (content == nullptr)
        content = GUIContent::Create();
    DrawRestore restore(s, *content);

    const std::u16string shown = displayText != nullptr ? displayText->text : std::u16string();
    const auto shownLength = static_cast<int32_t>(shown.size());
    const scripthost::ManagedString* composition = Input::get_compositionString();
    const auto compositionLength = static_cast<int32_t>(composition != nullptr ? composition->text.size() : 0);
    // A local copy, because the composition shifts only the measured cursor; cursorIndex must keep
    // pointing into the edited text.
    int32_t c = cursorIndex;
    if (compositionLength > 0)
    {
        // The display text may be shorter than the edited one (a password field's mask): cut within it.
        const auto before = static_cast<size_t>(std::min(c, shownLength));
        // What lies between the cursor and selectIndex is left out, so the composition stands in
        // its place. With "abcd", both indices at 2 and the composition "xy", the drawn text is
        // "abxycd".
        const auto after = static_cast<size_t>(std::clamp(selectIndex, 0, shownLength));
        content->m_Text =
            scripthost::NewStringFromUtf16(shown.substr(0, before) + composition->text + shown.substr(after));
        // The cursor is measured behind the composition: in that example at 4, not 2.
        c += compositionLength;
    }
    else
    {
        // The edited string is not lost by this assignment; the restore object holds it and puts
        // it back.
        content->m_Text = displayText != nullptr ? displayText : scripthost::NewEmptyString();
    }

    const float width = position.get_width();
    const float height = position.get_height();
    // Measured after the text was replaced, so the position matches what is drawn. It overwrites
    // the value stored by RecomputeScroll and, like it, leaves the scroll out.
    cursorPixelPos = s.GetCursorPixelPosition(Rect(0.0f, 0.0f, width, height), content, c);
    // Starts from the recorded offset, so the style's own offset still counts. With an offset of 0
    // and a scroll of 30, text at 120 is drawn at 90.
    s.set_contentOffset(restore.GetContentOffset() - textScroll);
    s.set_Internal_clipOffset(textScroll);

    const float lineHeight = s.get_lineHeight();
    // Places the input method's window one line below the cursor, in the coordinates of position.
    // With the field at (10, 20), the cursor at (120, 0), a line height of 16 and a scroll of (30,
    // 0), this gives (100, 36).
    Input::set_compositionCursorPos(cursorPixelPos + Vector2(position.get_x(), position.get_y() + lineHeight) -
                                    textScroll);

    // During composition the range passed is the composition itself, 2 to 4 in "abxycd", in place
    // of the user's selection, and the last argument tells the two cases apart.
    if (compositionLength == 0)
        DrawWithTextSelection(&s, position, content, controlID, cursorIndex, selectIndex, false);
    else
        DrawWithTextSelection(&s, position, content, controlID, cursorIndex, cursorIndex + compositionLength, true);
    // Comparing with -1 is enough, because ClampIndices has already turned every negative index
    // into -1 and limited the others to the text length.
    if (altCursorIndex != -1)
        DrawCursor(&s, position, content, controlID, altCursorIndex);
}

// Scripts find members by the strings given here, so renaming a C++ member is harmless to them as
// long as its string stays, while changing a string breaks its users. Helpers such as GetText and
// ClampIndices are left out and remain native only.
void TextEditor::DeclareScriptMembers(scripthost::ClassBuilder<TextEditor>& c)
{
    using C = TextEditor;
    // Undo, scroll, drag and key binding state is marked private; the remaining fields can be set
    // by scripts between calls, which is why operations clamp the indices again instead of relying
    // on earlier values.
    c.Field<&C::keyboardRef>("keyboardRef")
        .Field<&C::content>("content")
        .Field<&C::style>("style")
        .Field<&C::backupText>("backupText", scripthost::kFieldPrivate)
        .Field<&C::cursorIndex>("cursorIndex")
        .Field<&C::selectIndex>("selectIndex")
        .Field<&C::controlID>("controlID")
        .Field<&C::position>("position")
        .Field<&C::multiline>("multiline")
        .Field<&C::isPassword>("isPassword")
        .Field<&C::focused>("focused")
        .Field<&C::textScroll>("textScroll")
        .Field<&C::heightMayHaveChanged>("heightMayHaveChanged", scripthost::kFieldPrivate)
        .Field<&C::cursorPixelPos>("cursorPixelPos", scripthost::kFieldPrivate)
        .Field<&C::selectPixelPos>("selectPixelPos", scripthost::kFieldPrivate)
        .Field<&C::wordDragMode>("wordDragMode", scripthost::kFieldPrivate)
        .Field<&C::dragAnchorIndex>("dragAnchorIndex", scripthost::kFieldPrivate)
        .Field<&C::snapMode>("snapMode", scripthost::kFieldPrivate)
        .Field<&C::freshWordSelection>("freshWordSelection", scripthost::kFieldPrivate)
        .Field<&C::altCursorIndex>("altCursorIndex", scripthost::kFieldPrivate)
        .Field<&C::backupCursorIndex>("backupCursorIndex", scripthost::kFieldPrivate)
        .Field<&C::backupSelectIndex>("backupSelectIndex", scripthost::kFieldPrivate)
        .Field<&C::s_KeyBindingEvents>("s_KeyBindingEvents", scripthost::kFieldPrivate)
        .Field<&C::s_KeyBindingOperations>("s_KeyBindingOperations", scripthost::kFieldPrivate)
        .Method<&C::Construct>(".ctor")
        .Method<&C::HasSelectedText>("HasSelectedText")
        .Method<&C::GetSelectedText>("GetSelectedText")
        .Method<&C::SelectAllText>("SelectAllText")
        .Method<&C::ClearSelection>("ClearSelection")
        .Method<&C::ClearAltCursor>("ClearAltCursor")
        .Method<&C::HandleFocusGained>("HandleFocusGained")
        .Method<&C::HandleFocusLost>("HandleFocusLost")
        .Method<&C::SyncFocusAndClamp>("SyncFocusAndClamp")
        .Method<&C::DeleteSelectedText>("DeleteSelectedText")
        .Method<&C::ReplaceSelectedText>("ReplaceSelectedText")
        .Method<&C::InsertCharacter>("InsertCharacter")
        .Method<&C::DeleteForward>("DeleteForward")
        .Method<&C::DeleteBackward>("DeleteBackward")
        .Method<&C::DeleteWordBackward>("DeleteWordBackward")
        .Method<&C::DeleteToNextWord>("DeleteToNextWord")
        .Method<&C::DeleteToLineStart>("DeleteToLineStart")
        .Method<&C::CopySelection>("CopySelection")
        .Method<&C::CutSelection>("CutSelection")
        .Method<&C::PasteClipboard>("PasteClipboard")
        .Method<&C::ClipboardHasText>("ClipboardHasText")
        .Method<&C::SaveUndoState>("SaveUndoState")
        .Method<&C::RestoreUndoState>("RestoreUndoState")
        .Method<&C::CharacterClassOf>("CharacterClassOf")
        .Method<&C::IsWordCharacter>("IsWordCharacter")
        .Method<&C::NextWordStart>("NextWordStart")
        .Method<&C::PrevWordEnd>("PrevWordEnd")
        .Method<&C::NextWordBreak>("NextWordBreak")
        .Method<&C::PrevWordBreak>("PrevWordBreak")
        .Method<&C::RunBoundary>("RunBoundary")
        .Method<&C::RefreshPixelPositions>("RefreshPixelPositions")
        .Method<&C::VisualLineStartOf>("VisualLineStartOf")
        .Method<&C::VisualLineEndOf>("VisualLineEndOf")
        .Method<&C::CursorLeft>("CursorLeft")
        .Method<&C::CursorRight>("CursorRight")
        .Method<&C::CursorUp>("CursorUp")
        .Method<&C::CursorDown>("CursorDown")
        .Method<&C::CursorToLineStart>("CursorToLineStart")
        .Method<&C::CursorToLineEnd>("CursorToLineEnd")
        .Method<&C::CursorToTextStart>("CursorToTextStart")
        .Method<&C::CursorToTextEnd>("CursorToTextEnd")
        .Method<&C::CursorToVisualLineStart>("CursorToVisualLineStart")
        .Method<&C::CursorToVisualLineEnd>("CursorToVisualLineEnd")
        .Method<&C::CursorWordLeft>("CursorWordLeft")
        .Method<&C::CursorWordRight>("CursorWordRight")
        .Method<&C::CursorParagraphForward>("CursorParagraphForward")
        .Method<&C::CursorParagraphBackward>("CursorParagraphBackward")
        .Method<&C::CursorToNextWordStart>("CursorToNextWordStart")
        .Method<&C::CursorToPrevWordEnd>("CursorToPrevWordEnd")
        .Method<&C::ExtendLeft>("ExtendLeft")
        .Method<&C::ExtendRight>("ExtendRight")
        .Method<&C::ExtendUp>("ExtendUp")
        .Method<&C::ExtendDown>("ExtendDown")
        .Method<&C::ExtendToTextStart>("ExtendToTextStart")
        .Method<&C::ExtendToTextEnd>("ExtendToTextEnd")
        .Method<&C::GrowToVisualLineStart>("GrowToVisualLineStart")
        .Method<&C::GrowToVisualLineEnd>("GrowToVisualLineEnd")
        .Method<&C::ExtendToVisualLineStart>("ExtendToVisualLineStart")
        .Method<&C::ExtendToVisualLineEnd>("ExtendToVisualLineEnd")
        .Method<&C::ExtendWordLeft>("ExtendWordLeft")
        .Method<&C::ExtendWordRight>("ExtendWordRight")
        .Method<&C::ExtendToPrevWordEnd>("ExtendToPrevWordEnd")
        .Method<&C::ExtendToNextWordStart>("ExtendToNextWordStart")
        .Method<&C::ExtendParagraphBackward>("ExtendParagraphBackward")
        .Method<&C::ExtendParagraphForward>("ExtendParagraphForward")
        .Method<&C::SelectWordAtCursor>("SelectWordAtCursor")
        .Method<&C::SelectParagraphAtCursor>("SelectParagraphAtCursor")
        .Method<&C::PlaceCursorAt>("PlaceCursorAt")
        .Method<&C::PlaceAltCursorAt>("PlaceAltCursorAt")
        .Method<&C::IsPointOverSelection>("IsPointOverSelection")
        .Method<&C::SetWordDragMode>("SetWordDragMode")
        .Method<&C::SetSnapMode>("SetSnapMode")
        .Method<&C::DragSelectTo>("DragSelectTo")
        .Method<&C::DropSelectionAtAltCursor>("DropSelectionAtAltCursor")
        .Method<&C::ApplyOperation>("ApplyOperation")
        .Method<&C::ProcessKeyEvent>("ProcessKeyEvent")
        .Method<&C::BuildKeyBindings>("BuildKeyBindings")
        .Method<&C::BindKey>("BindKey")
        .Method<&C::RecomputeScroll>("RecomputeScroll")
        .Method<&C::RecomputeScrollIfFlagged>("RecomputeScrollIfFlagged")
        .Method<&C::DrawWithCursor>("DrawWithCursor");
}
} // namespace ZorvaEngine
