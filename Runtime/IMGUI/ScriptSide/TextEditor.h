#pragma once
// ZorvaEngine.TextEditor: the script-side editing object behind GUI text fields. It edits the text of its
// content (a GUIContent) with a cursor and a selection anchor, both UTF-16 indices; the selection is the range
// between them in either order. It measures and draws through its style, keeps a one-level undo, scrolls the
// text so that the cursor stays visible inside the field rectangle, and applies key events through one
// process-wide table of key bindings. The system copy buffer (GUIUtility.systemCopyBuffer) is its clipboard.
//
// The text may be replaced from outside at any time, so every operation first clamps cursorIndex,
// selectIndex and altCursorIndex to the text before it reads it.
//
// Main thread only (OnGUI code and behaviour scripts). It holds no native resources.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <string>

namespace ZorvaEngine
{
class Event;
class GUIContent;
class GUIStyle;

class TextEditor : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TextEditor, scripthost::ManagedObject, "ZorvaEngine", "TextEditor")
  public:
    // TextEditor/TextEditOp: what a key binding does (ApplyOperation).
    enum class TextEditOp : int32_t
    {
        CursorLeft = 0,
        CursorRight = 1,
        CursorUp = 2,
        CursorDown = 3,
        CursorToLineStart = 4,
        CursorToLineEnd = 5,
        CursorToTextStart = 6,
        CursorToTextEnd = 7,
        Reserved8 = 8,
        Reserved9 = 9,
        CursorToVisualLineStart = 10,
        CursorToVisualLineEnd = 11,
        CursorWordLeft = 12,
        CursorWordRight = 13,
        CursorParagraphForward = 14,
        CursorParagraphBackward = 15,
        CursorToNextWordStart = 16,
        CursorToPrevWordEnd = 17,
        ExtendLeft = 18,
        ExtendRight = 19,
        ExtendUp = 20,
        ExtendDown = 21,
        ExtendToTextStart = 22,
        ExtendToTextEnd = 23,
        Reserved24 = 24,
        Reserved25 = 25,
        GrowToVisualLineStart = 26,
        GrowToVisualLineEnd = 27,
        ExtendToVisualLineStart = 28,
        ExtendToVisualLineEnd = 29,
        ExtendWordLeft = 30,
        ExtendWordRight = 31,
        ExtendToPrevWordEnd = 32,
        ExtendToNextWordStart = 33,
        ExtendParagraphBackward = 34,
        ExtendParagraphForward = 35,
        DeleteForward = 36,
        DeleteBackward = 37,
        DeleteWordBackward = 38,
        DeleteToNextWord = 39,
        DeleteToLineStart = 40,
        Cut = 41,
        Copy = 42,
        Paste = 43,
        SelectAllText = 44,
        ClearSelection = 45,
    };

    // Kept for the GUI's text-field control; no editor operation reads it.
    scripthost::ManagedObject* keyboardRef = nullptr;
    GUIContent* content = nullptr;
    GUIStyle* style = nullptr;
    scripthost::ManagedString* backupText = nullptr;
    int32_t cursorIndex = 0;
    int32_t selectIndex = 0;
    int32_t controlID = 0;
    Rect position;
    bool multiline = false;
    bool isPassword = false;
    bool focused = false;
    Vector2 textScroll;
    bool heightMayHaveChanged = false;
    Vector2 cursorPixelPos;
    Vector2 selectPixelPos;
    bool wordDragMode = false;
    int32_t dragAnchorIndex = 0;
    // 0: drags snap to words; anything else: to paragraphs.
    uint8_t snapMode = 0;
    bool freshWordSelection = false;
    // Where a dragged selection would drop; -1 none.
    int32_t altCursorIndex = -1;
    int32_t backupCursorIndex = 0;
    int32_t backupSelectIndex = 0;

    // "new TextEditor()": a new empty content, the shared empty style, no selection, no drop position.
    void Construct();
    static TextEditor* Create();

    // ---- State and focus ----
    bool HasSelectedText();
    scripthost::ManagedString* GetSelectedText();
    void SelectAllText();
    void ClearSelection();
    void ClearAltCursor();
    // A single-line field selects everything, a multi-line one puts the cursor at 0.
    void HandleFocusGained();
    void HandleFocusLost();
    // Follows the keyboard control (losing or gaining focus), then clamps the indices to the text.
    void SyncFocusAndClamp();

    // ---- Text changes: true when the text changed ----
    bool DeleteSelectedText();
    void ReplaceSelectedText(scripthost::ManagedString* replacement);
    // Any character, line breaks included, whatever multiline says.
    void InsertCharacter(char16_t c);
    bool DeleteForward();
    bool DeleteBackward();
    bool DeleteWordBackward();
    bool DeleteToNextWord();
    bool DeleteToLineStart();

    // ---- Clipboard and undo ----
    // Nothing without a selection or for a password.
    void CopySelection();
    bool CutSelection();
    bool PasteClipboard();
    bool ClipboardHasText();
    void SaveUndoState();
    void RestoreUndoState();

    // ---- Character classes and word boundaries ----
    // 0 word (letters, decimal digits, the apostrophe), 1 other, 3 white space.
    static int32_t CharacterClassOf(char16_t c);
    static bool IsWordCharacter(char16_t c);
    int32_t NextWordStart(int32_t p);
    int32_t PrevWordEnd(int32_t p);
    int32_t NextWordBreak(int32_t p);
    int32_t PrevWordBreak(int32_t p);
    // +1: the index after the run of one class at p; -1: the run's first index.
    int32_t RunBoundary(int32_t p, int32_t direction);

    // ---- Movement and selection (positions measured in the field rectangle) ----
    void RefreshPixelPositions();
    int32_t VisualLineStartOf(int32_t i);
    int32_t VisualLineEndOf(int32_t i);
    void CursorLeft();
    void CursorRight();
    void CursorUp();
    void CursorDown();
    void CursorToLineStart();
    void CursorToLineEnd();
    void CursorToTextStart();
    void CursorToTextEnd();
    void CursorToVisualLineStart();
    void CursorToVisualLineEnd();
    void CursorWordLeft();
    void CursorWordRight();
    void CursorParagraphForward();
    void CursorParagraphBackward();
    void CursorToNextWordStart();
    void CursorToPrevWordEnd();
    void ExtendLeft();
    void ExtendRight();
    void ExtendUp();
    void ExtendDown();
    void ExtendToTextStart();
    void ExtendToTextEnd();
    void GrowToVisualLineStart();
    void GrowToVisualLineEnd();
    void ExtendToVisualLineStart();
    void ExtendToVisualLineEnd();
    void ExtendWordLeft();
    void ExtendWordRight();
    void ExtendToPrevWordEnd();
    void ExtendToNextWordStart();
    void ExtendParagraphBackward();
    void ExtendParagraphForward();
    void SelectWordAtCursor();
    void SelectParagraphAtCursor();

    // ---- Pointer operations (points in the field's coordinates) ----
    // Moves the anchor there, and the cursor too unless the current event has shift (0x1) held.
    void PlaceCursorAt(Vector2 point);
    void PlaceAltCursorAt(Vector2 point);
    // Strictly inside the selection.
    bool IsPointOverSelection(Vector2 point);
    void SetWordDragMode(bool on);
    void SetSnapMode(uint8_t mode);
    void DragSelectTo(Vector2 point);
    void DropSelectionAtAltCursor();

    // ---- Operations and key bindings ----
    // The operation's effect; true only for the text changes that changed the text. A value without an
    // operation is logged and does nothing.
    bool ApplyOperation(int32_t operation);
    // Applies the bound operation of a key event; false when nothing is bound to it. The event's modifiers are
    // as before afterwards and it is not marked used.
    bool ProcessKeyEvent(Event* e);
    // The shared bindings, built once: the common list, then the list of the platform's family.
    static void BuildKeyBindings();
    static void BindKey(scripthost::ManagedString* key, int32_t operation);

    // ---- Scrolling and drawing ----
    void RecomputeScroll();
    void RecomputeScrollIfFlagged();
    // Draws displayText (with an active composition string at the cursor) with the cursor and selection; the
    // editor's own text is as before afterwards.
    void DrawWithCursor(scripthost::ManagedString* displayText);

    // The edited text ("" without a content or text).
    const std::u16string& GetText();

    static void DeclareScriptMembers(scripthost::ClassBuilder<TextEditor>& c);

  private:
    int32_t Length();
    void ClampIndices();
    GUIStyle& Style();
    Vector2 PixelPositionOf(int32_t index);
    int32_t IndexAt(Vector2 point);
    float LineHeight();
    void ReplaceText(std::u16string text);
    void EraseText(int32_t from, int32_t count);
    int32_t FindNextLineFeed(int32_t from);
    int32_t FindPrevLineFeed(int32_t from);
    int32_t ParagraphStartBefore(int32_t from);
    int32_t ParagraphEndAfter(int32_t from);
    void SetBoth(int32_t index);
    int32_t Min() const { return cursorIndex < selectIndex ? cursorIndex : selectIndex; }
    int32_t Max() const { return cursorIndex > selectIndex ? cursorIndex : selectIndex; }

    static scripthost::ArrayOf<Event*>* s_KeyBindingEvents;
    static scripthost::ArrayOf<int32_t>* s_KeyBindingOperations;
};
} // namespace ZorvaEngine
