// TextEditor: cursor movement, selection changes and the pointer operations. Pixel positions and indices at
// points are measured through the style in the field rectangle; each operation ends by recomputing the scroll
// unless it says otherwise.

#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"

#include <algorithm>
#include <utility>

namespace ZorvaEngine
{
namespace
{
// Added to the x of the measured index, so the reach counts from that index and not from the start
// of its line.
constexpr float kVisualLineEndReach = 5000.0f;
// Added on top of one line height so that the probe point falls inside the next line and not on
// the boundary between the two.
constexpr float kLineDownExtra = 5.0f;
constexpr int32_t kShiftModifier = 0x1;

// Outside a GUI pass there may be no current event: as in script code, reading it raises.
int32_t CurrentModifiers()
{
    Event* current = Event::get_currentEvent();
    if (current == nullptr)
        RaiseNullReferenceException("There is no current event");
    return current->get_modifiers();
}
} // namespace

Vector2 TextEditor::PixelPositionOf(int32_t index)
{
    return Style().GetCursorPixelPosition(position, content, index);
}

int32_t TextEditor::IndexAt(Vector2 point)
{
    return Style().GetCursorStringIndex(position, content, point);
}

float TextEditor::LineHeight()
{
    return Style().get_lineHeight();
}

// Clamps first, so both indices lie in the text when they are measured. The vertical moves call
// this and then shift cursorPixelPos as a probe point, so a stale pixel position would send them
// to the wrong line.
void TextEditor::RefreshPixelPositions()
{
    ClampIndices();
    cursorPixelPos = PixelPositionOf(cursorIndex);
    selectPixelPos = PixelPositionOf(selectIndex);
}

// Keeps the measured y of the index and hit-tests at x 0, so a soft wrap counts as a line start
// just as a line feed does. ClampIndices works on the members and not on the argument, so callers
// clamp before they read the index they pass.
int32_t TextEditor::VisualLineStartOf(int32_t i)
{
    ClampIndices();
    Vector2 point = PixelPositionOf(i);
    point.x = 0.0f;
    return IndexAt(point);
}

// Uses the same hit test as VisualLineStartOf, but far to the right on the same y, which leaves
// the style to pick the last index of the wrapped line.
int32_t TextEditor::VisualLineEndOf(int32_t i)
{
    ClampIndices();
    Vector2 point = PixelPositionOf(i);
    point.x += kVisualLineEndReach;
    return IndexAt(point);
}

// ---- Cursor movement ----

void TextEditor::CursorLeft()
{
    // With a selection the key only collapses it to its left end: cursor 7 and anchor 3 both
    // become 3, not 6. Without one the cursor steps back by one and stops at 0.
    ClampIndices();
    if (cursorIndex == selectIndex)
        SetBoth(std::max(cursorIndex - 1, 0));
    else
        SetBoth(Min());
    ClearAltCursor();
    RecomputeScroll();
}

void TextEditor::CursorRight()
{
    ClampIndices();
    ClearAltCursor();
    if (cursorIndex == selectIndex)
    {
        // The step may go one past the text end. SyncFocusAndClamp has to run before selectIndex
        // copies the value, so that both indices end up the same and in range.
        ++cursorIndex;
        SyncFocusAndClamp();
        selectIndex = cursorIndex;
    }
    else
    {
        SetBoth(Max());
    }
    RecomputeScroll();
}

void TextEditor::CursorUp()
{
    // A selection collapses to its later end before the move, while CursorDown starts from the
    // earlier one. The collapse must come before RefreshPixelPositions, which measures the
    // collapsed cursor.
    ClampIndices();
    SetBoth(Max());
    RefreshPixelPositions();
    // One pixel above the measured position already belongs to the line above, so no line height
    // is needed here.
    cursorPixelPos.y -= 1.0f;
    SetBoth(IndexAt(cursorPixelPos));
    if (cursorIndex < 1)
        ClearAltCursor();
    RecomputeScroll();
}

void TextEditor::CursorDown()
{
    ClampIndices();
    SetBoth(Min());
    RefreshPixelPositions();
    cursorPixelPos.y += LineHeight() + kLineDownExtra;
    SetBoth(IndexAt(cursorPixelPos));
    if (cursorIndex == Length())
        ClearAltCursor();
    RecomputeScroll();
}

void TextEditor::CursorToLineStart()
{
    ClampIndices();
    // The search starts one before the selection, so a cursor resting on a line feed still finds
    // the feed that opens its own line. In "ab\ncd" with the cursor at 4, the feed at 2 gives 3.
    const int32_t feed = FindPrevLineFeed(Min() - 1);
    if (feed >= 0)
    {
        SetBoth(feed + 1);
        return;
    }
    SetBoth(0);
    RecomputeScroll();
}

void TextEditor::CursorToLineEnd()
{
    ClampIndices();
    const int32_t feed = FindNextLineFeed(Max());
    if (feed >= 0)
    {
        // Stops on the line feed and not after it, which keeps the cursor on the same line.
        SetBoth(feed);
        return;
    }
    SetBoth(Length());
    RecomputeScroll();
}

void TextEditor::CursorToTextStart()
{
    SetBoth(0);
    RecomputeScroll();
}

void TextEditor::CursorToTextEnd()
{
    SetBoth(Length());
    RecomputeScroll();
}

void TextEditor::CursorToVisualLineStart()
{
    ClampIndices();
    SetBoth(VisualLineStartOf(Min()));
    RecomputeScroll();
}

void TextEditor::CursorToVisualLineEnd()
{
    ClampIndices();
    SetBoth(VisualLineEndOf(Max()));
    RecomputeScroll();
}

// Leaves the drop position as it is.
void TextEditor::CursorWordLeft()
{
    ClampIndices();
    SetBoth(PrevWordBreak(Min()));
    RecomputeScroll();
}

void TextEditor::CursorWordRight()
{
    ClampIndices();
    SetBoth(NextWordBreak(Max()));
    ClearAltCursor();
    RecomputeScroll();
}

// Lands on the line feed itself.
void TextEditor::CursorParagraphForward()
{
    ClampIndices();
    cursorIndex = Max();
    // Searching from the next index lets a cursor that already rests on a line feed go on to the
    // following one. With the cursor on a feed at 4, the search begins at 5.
    if (cursorIndex < Length())
        SetBoth(ParagraphEndAfter(cursorIndex + 1));
    RecomputeScroll();
}

void TextEditor::CursorParagraphBackward()
{
    ClampIndices();
    cursorIndex = Min();
    // Going back by two steps over the line feed just before a paragraph start, so repeated calls
    // keep moving. From 5, with a feed at 4, the search begins at 3. Below 2 that index would be
    // negative, so the result is 0.
    SetBoth(cursorIndex < 2 ? 0 : ParagraphStartBefore(cursorIndex - 2));
    RecomputeScroll();
}

void TextEditor::CursorToNextWordStart()
{
    ClampIndices();
    ClearAltCursor();
    // An existing selection is only collapsed to its right end by CursorRight; the word jump
    // happens on the next call.
    if (cursorIndex != selectIndex)
        CursorRight();
    else
        SetBoth(NextWordStart(cursorIndex));
    RecomputeScroll();
}

void TextEditor::CursorToPrevWordEnd()
{
    ClampIndices();
    ClearAltCursor();
    if (cursorIndex != selectIndex)
        CursorLeft();
    else
        SetBoth(PrevWordEnd(cursorIndex));
    RecomputeScroll();
}

// ---- Selection changes: the anchor stays unless stated ----

void TextEditor::ExtendLeft()
{
    ClampIndices();
    // SelectWordAtCursor leaves the cursor at the right end of the word. Swapping the ends lets
    // the first extension to the left grow the selection: anchor 3 and cursor 7 become anchor 7
    // and cursor 2. Clearing the flag afterwards makes later calls move the cursor without a swap.
    if (freshWordSelection && cursorIndex > selectIndex)
        std::swap(cursorIndex, selectIndex);
    freshWordSelection = false;
    cursorIndex = std::max(cursorIndex - 1, 0);
    RecomputeScroll();
}

void TextEditor::ExtendRight()
{
    ClampIndices();
    // The mirror of the swap in ExtendLeft: the end that moves must be the right one for a fresh
    // word selection to grow.
    if (freshWordSelection && cursorIndex < selectIndex)
        std::swap(cursorIndex, selectIndex);
    freshWordSelection = false;
    cursorIndex = std::min(cursorIndex + 1, Length());
    RecomputeScroll();
}

void TextEditor::ExtendUp()
{
    // Unlike CursorUp, nothing is collapsed: the probe starts from the cursor itself and
    // selectIndex is left alone.
    RefreshPixelPositions();
    cursorPixelPos.y -= 1.0f;
    cursorIndex = IndexAt(cursorPixelPos);
    RecomputeScroll();
}

void TextEditor::ExtendDown()
{
    RefreshPixelPositions();
    cursorPixelPos.y += LineHeight() + kLineDownExtra;
    cursorIndex = IndexAt(cursorPixelPos);
    RecomputeScroll();
}

void TextEditor::ExtendToTextStart()
{
    ClampIndices();
    cursorIndex = 0;
    RecomputeScroll();
}

void TextEditor::ExtendToTextEnd()
{
    ClampIndices();
    cursorIndex = Length();
    RecomputeScroll();
}

void TextEditor::GrowToVisualLineStart()
{
    ClampIndices();
    ClearAltCursor();
    if (cursorIndex < selectIndex)
    {
        cursorIndex = VisualLineStartOf(cursorIndex);
    }
    else
    {
        // The cursor is at or after the anchor, so the ends trade roles and the selection grows to
        // the left without losing its right end. With anchor 4, cursor 7 and a line starting at 0,
        // the cursor becomes 0 and the anchor 7.
        const int32_t old = cursorIndex;
        cursorIndex = VisualLineStartOf(selectIndex);
        selectIndex = old;
    }
    RecomputeScroll();
}

void TextEditor::GrowToVisualLineEnd()
{
    ClampIndices();
    ClearAltCursor();
    if (selectIndex < cursorIndex)
    {
        cursorIndex = VisualLineEndOf(cursorIndex);
    }
    else
    {
        // The same exchange towards the right: with cursor 4, anchor 7 and a line ending at 12,
        // the cursor becomes 12 and the anchor 4.
        const int32_t old = cursorIndex;
        cursorIndex = VisualLineEndOf(selectIndex);
        selectIndex = old;
    }
    RecomputeScroll();
}

void TextEditor::ExtendToVisualLineStart()
{
    ClampIndices();
    ClearAltCursor();
    cursorIndex = VisualLineStartOf(cursorIndex);
    RecomputeScroll();
}

void TextEditor::ExtendToVisualLineEnd()
{
    ClampIndices();
    ClearAltCursor();
    cursorIndex = VisualLineEndOf(cursorIndex);
    RecomputeScroll();
}

// The cursor never crosses the anchor.
void TextEditor::ExtendWordLeft()
{
    ClampIndices();
    ClearAltCursor();
    const int32_t anchor = selectIndex;
    const bool afterAnchor = cursorIndex > anchor;
    // CursorWordLeft starts from the smaller of the two indices and sets both. Collapsing onto the
    // cursor first makes it start there, and the saved anchor is put back afterwards.
    selectIndex = cursorIndex;
    CursorWordLeft();
    selectIndex = anchor;
    // With anchor 5, cursor 8 and a word break at 3, the cursor stops at 5, which empties the
    // selection; the next call can then pass to the other side.
    if (afterAnchor)
        cursorIndex = std::max(cursorIndex, anchor);
    RecomputeScroll();
}

void TextEditor::ExtendWordRight()
{
    ClampIndices();
    ClearAltCursor();
    const int32_t anchor = selectIndex;
    const bool beforeAnchor = cursorIndex < anchor;
    // CursorWordRight starts from the larger index, so the anchor must be out of the way here too
    // while it runs.
    selectIndex = cursorIndex;
    CursorWordRight();
    selectIndex = anchor;
    if (beforeAnchor)
        cursorIndex = std::min(cursorIndex, anchor);
    RecomputeScroll();
}

void TextEditor::ExtendToPrevWordEnd()
{
    ClampIndices();
    ClearAltCursor();
    cursorIndex = PrevWordEnd(cursorIndex);
    RecomputeScroll();
}

void TextEditor::ExtendToNextWordStart()
{
    ClampIndices();
    ClearAltCursor();
    cursorIndex = NextWordStart(cursorIndex);
    RecomputeScroll();
}

void TextEditor::ExtendParagraphBackward()
{
    ClampIndices();
    ClearAltCursor();
    const bool afterAnchor = cursorIndex > selectIndex;
    if (cursorIndex > 1)
    {
        cursorIndex = ParagraphStartBefore(cursorIndex - 2);
        // A cursor that began after the anchor stops on it instead of jumping to the other side in
        // one step.
        if (afterAnchor && cursorIndex < selectIndex)
            cursorIndex = selectIndex;
    }
    else
    {
        SetBoth(0);
    }
    RecomputeScroll();
}

void TextEditor::ExtendParagraphForward()
{
    ClampIndices();
    ClearAltCursor();
    const bool beforeAnchor = cursorIndex < selectIndex;
    if (cursorIndex < Length())
    {
        cursorIndex = ParagraphEndAfter(cursorIndex + 1);
        // With cursor 2, anchor 5 and a paragraph end at 9, the cursor stops at 5; a further call
        // starts from there and is no longer held back.
        if (beforeAnchor && cursorIndex > selectIndex)
            cursorIndex = selectIndex;
    }
    RecomputeScroll();
}

void TextEditor::SelectWordAtCursor()
{
    ClampIndices();
    ClearAltCursor();
    selectIndex = cursorIndex;
    const int32_t length = Length();
    // An empty text has no run to select, so freshWordSelection is not set for it.
    if (length == 0)
        return;
    // At the text end there is no character under the cursor, so the last one stands in and its
    // run is selected.
    if (cursorIndex >= length)
        SetBoth(length - 1);
    const bool beforeAnchor = cursorIndex < selectIndex;
    const int32_t cursor = RunBoundary(cursorIndex, beforeAnchor ? -1 : 1);
    selectIndex = RunBoundary(selectIndex, beforeAnchor ? 1 : -1);
    cursorIndex = cursor;
    freshWordSelection = true;
    RecomputeScroll();
}

void TextEditor::SelectParagraphAtCursor()
{
    ClampIndices();
    ClearAltCursor();
    if (cursorIndex < Length())
    {
        // The cursor goes past the line feed, so the selection includes it. In "ab\ncd\n" with
        // both indices at 4, the cursor becomes 6 and the anchor 3.
        const int32_t feed = FindNextLineFeed(cursorIndex);
        cursorIndex = feed >= 0 ? feed + 1 : Length();
    }
    if (selectIndex != 0)
        selectIndex = ParagraphStartBefore(selectIndex - 1);
    RecomputeScroll();
}

// ---- Pointer operations ----

void TextEditor::PlaceCursorAt(Vector2 point)
{
    ClampIndices();
    // The point is relative to the visible field, so the scroll offset is added before the text is
    // hit-tested. With shift held only selectIndex moves, and the selection runs from the old
    // cursorIndex to the pointer.
    selectIndex = IndexAt(point + textScroll);
    if ((CurrentModifiers() & kShiftModifier) == 0)
        cursorIndex = selectIndex;
    SyncFocusAndClamp();
    RecomputeScroll();
}

void TextEditor::PlaceAltCursorAt(Vector2 point)
{
    ClampIndices();
    altCursorIndex = IndexAt(point + textScroll);
    SyncFocusAndClamp();
    RecomputeScroll();
}

bool TextEditor::IsPointOverSelection(Vector2 point)
{
    ClampIndices();
    const int32_t p = IndexAt(point + textScroll);
    // Both ends are excluded: a selection from 3 to 7 accepts 4, 5 and 6. An empty selection can
    // never match.
    return Min() < p && p < Max();
}

void TextEditor::SetWordDragMode(bool on)
{
    ClampIndices();
    wordDragMode = on;
    // DragSelectTo snaps around this index, so the cursor must already be where the drag starts
    // when this is called.
    dragAnchorIndex = cursorIndex;
}

void TextEditor::SetSnapMode(uint8_t mode)
{
    snapMode = mode;
}

void TextEditor::DragSelectTo(Vector2 point)
{
    ClampIndices();
    const int32_t length = Length();
    int32_t h = IndexAt(point + textScroll);
    // The text may have become shorter since the anchor was recorded, so it is limited to the
    // present length.
    const int32_t d = std::clamp(dragAnchorIndex, 0, length);
    if (!wordDragMode)
    {
        cursorIndex = h;
    }
    else if (snapMode == 0)
    {
        if (h < d)
        {
            // Dragging to the left puts the cursor on the left edge of the run under the pointer,
            // while the other end covers the run at the drag start.
            cursorIndex = RunBoundary(h, -1);
            selectIndex = RunBoundary(d, 1);
        }
        else
        {
            // An index at the text end has no character to take a run from. For an empty text this
            // gives -1, which the ClampIndices call at the end corrects.
            if (h >= length)
                h = length - 1;
            cursorIndex = RunBoundary(h, 1);
            selectIndex = RunBoundary(d - 1, -1);
        }
    }
    else if (h >= d)
    {
        const int32_t feed = h >= length ? -1 : FindNextLineFeed(h + 1);
        cursorIndex = feed >= 0 ? feed + 1 : length;
        // After SelectParagraphAtCursor the drag start lies behind the paragraph's line feed, so
        // going back by two steps over that feed. In "ab\ncd\nef" with d at 6, the search from 4
        // finds the start at 3.
        selectIndex = ParagraphStartBefore(d - 2);
    }
    else
    {
        cursorIndex = h < 1 ? 0 : ParagraphStartBefore(h - 2);
        // The anchor goes on the line feed that ends the paragraph the drag began in (the one before d), so
        // the selection covers whole paragraphs from the one under the pointer to that one.
        selectIndex = ParagraphEndAfter(std::max(d - 1, 0));
    }
    // The run and paragraph ends of an empty text or of index -1 are not indices of the text.
    ClampIndices();
    RecomputeScroll();
}

void TextEditor::DropSelectionAtAltCursor()
{
    ClampIndices();
    // An index of -1 means there is no drop position, and the text stays untouched.
    if (altCursorIndex == -1)
        return;
    // The text is copied before anything changes and inserted before the original is deleted, so
    // altCursorIndex still refers to the unmodified text at the insertion.
    const std::u16string moved = GetSelectedText()->text;
    std::u16string text = GetText();
    text.insert(static_cast<size_t>(altCursorIndex), moved);
    ReplaceText(std::move(text));
    const auto shift = static_cast<int32_t>(moved.size());
    // Inserting ahead of the selection pushes it to the right. With "ef" selected from 4 to 6 and
    // a drop at 1, the original now lies from 6 to 8; without the shift DeleteSelectedText would
    // remove other characters. The shift counts UTF-16 units, as the indices do.
    if (altCursorIndex < cursorIndex)
    {
        cursorIndex += shift;
        selectIndex += shift;
    }
    const int32_t drop = altCursorIndex;
    DeleteSelectedText();
    SetBoth(drop);
    ClearAltCursor();
    ClampIndices();
    RecomputeScroll();
}
} // namespace ZorvaEngine
