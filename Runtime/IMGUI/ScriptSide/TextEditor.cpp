// TextEditor: state, focus, the operations that change the text, the clipboard, undo, and the character
// classes and word boundaries that every word operation shares.

#include "Runtime/IMGUI/ScriptSide/TextEditor.h"

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/UnicodeCategory.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"

#include <algorithm>
#include <climits>

namespace ZorvaEngine
{
namespace
{
using scripthost::corlib::UnicodeCategory;

constexpr char16_t kLineFeed = 10;
constexpr char16_t kPlainSpace = 32;
constexpr char16_t kTab = 9;
// These numbers reach scripts through CharacterClassOf, so changing one changes what script code
// sees. The value 2 is not produced.
constexpr int32_t kWordClass = 0;
constexpr int32_t kOtherClass = 1;
constexpr int32_t kSpaceClass = 3;

// Tab to carriage return (9 to 13) and 133 have the Unicode category Control, so the category test
// alone would miss them and a tab or line feed would count as punctuation.
bool IsWhiteSpace(char16_t c)
{
    if ((c >= 9 && c <= 13) || c == 133)
        return true;
    const UnicodeCategory category = scripthost::corlib::Char::GetUnicodeCategory(c);
    return category == UnicodeCategory::SpaceSeparator || category == UnicodeCategory::LineSeparator ||
           category == UnicodeCategory::ParagraphSeparator;
}

// Null reads as empty, which lets ReplaceSelectedText(null) simply delete the selection.
std::u16string TextOf(const scripthost::ManagedString* text)
{
    return text != nullptr ? text->text : std::u16string();
}
} // namespace

void TextEditor::Construct()
{
    content = GUIContent::Create();
    style = GUIStyle::get_noStyle();
    textScroll = Vector2(0.0f, 0.0f);
    altCursorIndex = -1;
}

// Runs Construct explicitly, the same function scripts reach as .ctor, so editors made by native
// code and by scripts start in the same state.
TextEditor* TextEditor::Create()
{
    auto* editor = static_cast<TextEditor*>(scripthost::Heap::NewObject(&scripthost::ClassOf<TextEditor>()));
    editor->Construct();
    return editor;
}

// ---- Text access ----

const std::u16string& TextEditor::GetText()
{
    // The result is a reference, so the empty case needs an object that outlives the call.
    // Otherwise the reference is to the current string's own text; code that edits takes a copy
    // first.
    static const std::u16string s_Empty;
    if (content == nullptr || content->m_Text == nullptr)
        return s_Empty;
    return content->m_Text->text;
}

int32_t TextEditor::Length()
{
    // Indices are int32_t, so the length is capped at the largest value they can hold.
    return static_cast<int32_t>(std::min<size_t>(GetText().size(), INT32_MAX));
}

// Needs 0 <= from <= length and a count that is not negative: erase throws for a larger from, and
// a negative count would turn into a huge size_t and remove everything after from. Callers clamp
// first, and they also move the cursor, which this leaves alone.
void TextEditor::EraseText(int32_t from, int32_t count)
{
    std::u16string text = GetText();
    text.erase(static_cast<size_t>(from), static_cast<size_t>(count));
    ReplaceText(std::move(text));
}

// Puts a new string object into the content instead of changing the old one. SaveUndoState depends
// on this, because it keeps only a pointer to the string.
void TextEditor::ReplaceText(std::u16string text)
{
    if (content == nullptr)
        content = GUIContent::Create();
    content->m_Text = scripthost::NewStringFromUtf16(text);
    heightMayHaveChanged = true;
}

// Any negative altCursorIndex becomes -1 and not 0, since 0 is a real drop position. With a length
// of 5, a cursor of 9 becomes 5 and a drop index of -3 becomes -1.
void TextEditor::ClampIndices()
{
    const int32_t length = Length();
    cursorIndex = std::clamp(cursorIndex, 0, length);
    selectIndex = std::clamp(selectIndex, 0, length);
    if (altCursorIndex < 0)
        altCursorIndex = -1;
    else if (altCursorIndex > length)
        altCursorIndex = length;
}

GUIStyle& TextEditor::Style()
{
    // Scripts can set the style field to null, so it is tested on each use and reported as a
    // script exception.
    if (style == nullptr)
        RaiseNullReferenceException("The text editor has no style");
    return *style;
}

void TextEditor::SetBoth(int32_t index)
{
    cursorIndex = index;
    selectIndex = index;
}

// ---- State and focus ----

bool TextEditor::HasSelectedText()
{
    // Clamping comes before the comparison because a shortened text can collapse the selection:
    // with 3 characters left, indices 5 and 8 both become 3 and nothing is selected. The delete
    // operations also count on this clamp for their later use of cursorIndex.
    ClampIndices();
    return cursorIndex != selectIndex;
}

scripthost::ManagedString* TextEditor::GetSelectedText()
{
    ClampIndices();
    if (cursorIndex == selectIndex)
        return scripthost::NewEmptyString();
    return scripthost::NewStringFromUtf16(std::u16string_view(GetText()).substr(Min(), Max() - Min()));
}

void TextEditor::SelectAllText()
{
    // The cursor goes to the start and the anchor to the end, so scrolling to the cursor shows the
    // beginning of the text.
    cursorIndex = 0;
    selectIndex = Length();
    ClearAltCursor();
}

void TextEditor::ClearSelection()
{
    ClampIndices();
    // The selection collapses onto the cursor, not onto the anchor.
    selectIndex = cursorIndex;
    ClearAltCursor();
}

void TextEditor::ClearAltCursor()
{
    altCursorIndex = -1;
}

void TextEditor::HandleFocusGained()
{
    if (multiline)
        SetBoth(0);
    else
        SelectAllText();
    focused = true;
}

void TextEditor::HandleFocusLost()
{
    focused = false;
    textScroll = Vector2(0.0f, 0.0f);
}

void TextEditor::SyncFocusAndClamp()
{
    const int32_t keyboardControl = GUIUtility::get_keyboardControl();
    // At most one of the two branches runs in a call: the first needs different control ids, the
    // second equal ones. An editor that already has focus skips both, so repeated calls do not
    // reset its selection.
    if (focused && controlID != keyboardControl)
    {
        focused = false;
        textScroll = Vector2(0.0f, 0.0f);
    }
    if (!focused && controlID == keyboardControl)
        HandleFocusGained();
    ClampIndices();
}

// ---- Text changes ----

bool TextEditor::DeleteSelectedText()
{
    ClampIndices();
    if (cursorIndex == selectIndex)
        return false;
    const int32_t from = Min();
    const int32_t to = Max();
    const std::u16string& text = GetText();
    // The joined string is complete before ReplaceText swaps the content's string, so the
    // reference is not read after that. For "hello" with indices 1 and 3, "h" and "lo" give "hlo"
    // and both indices become 1.
    ReplaceText(text.substr(0, from) + text.substr(to));
    SetBoth(from);
    ClearAltCursor();
    return true;
}

void TextEditor::ReplaceSelectedText(scripthost::ManagedString* replacement)
{
    // Afterwards cursorIndex is within the text and at the start of the removed range, whichever
    // end it was on, so it is a valid place to insert. The result is ignored because having no
    // selection is fine here.
    DeleteSelectedText();
    const std::u16string inserted = TextOf(replacement);
    std::u16string text = GetText();
    text.insert(static_cast<size_t>(cursorIndex), inserted);
    ReplaceText(std::move(text));
    // Added in 64 bits so that the sum cannot overflow before it is capped. Inserting "ey" at 1
    // puts both indices at 3.
    SetBoth(static_cast<int32_t>(std::min<int64_t>(int64_t{cursorIndex} + int64_t(inserted.size()), INT32_MAX)));
    ClearAltCursor();
    RecomputeScroll();
    heightMayHaveChanged = true;
}

void TextEditor::InsertCharacter(char16_t c)
{
    // One UTF-16 unit is inserted, so a character stored as a surrogate pair takes two calls. A
    // selection is replaced by the first.
    ReplaceSelectedText(scripthost::NewStringFromUtf16(std::u16string(1, c)));
}

bool TextEditor::DeleteForward()
{
    if (HasSelectedText())
        return DeleteSelectedText();
    if (cursorIndex >= Length())
        return false;
    // The cursor keeps its index, as the following text moves down to it.
    EraseText(cursorIndex, 1);
    return true;
}

bool TextEditor::DeleteBackward()
{
    if (HasSelectedText())
        return DeleteSelectedText();
    if (cursorIndex <= 0)
        return false;
    EraseText(cursorIndex - 1, 1);
    // EraseText has not moved the cursor, so this still subtracts from the old index.
    SetBoth(cursorIndex - 1);
    ClearAltCursor();
    return true;
}

bool TextEditor::DeleteWordBackward()
{
    if (HasSelectedText())
        return DeleteSelectedText();
    // In "foo bar  " with the cursor at 9, this skips both spaces and returns 4, so "bar" and the
    // spaces go and "foo " stays. Only a cursor at 0 gives back its own index.
    const int32_t p = PrevWordEnd(cursorIndex);
    if (p == cursorIndex)
        return false;
    EraseText(p, cursorIndex - p);
    SetBoth(p);
    return true;
}

bool TextEditor::DeleteToNextWord()
{
    if (HasSelectedText())
        return DeleteSelectedText();
    if (cursorIndex >= Length())
        return false;
    const int32_t p = NextWordStart(cursorIndex);
    EraseText(cursorIndex, p - cursorIndex);
    return true;
}

bool TextEditor::DeleteToLineStart()
{
    if (HasSelectedText())
        return DeleteSelectedText();
    // Starting one before the cursor ignores a line feed at the cursor itself. In "ab", line feed,
    // "cd" with the cursor at 5, the feed is at 2 and indices 3 and 4 are erased. Directly after a
    // feed, start equals the cursor and the lines are not joined.
    const int32_t feed = FindPrevLineFeed(cursorIndex - 1);
    const int32_t start = feed >= 0 ? feed + 1 : 0;
    if (start == cursorIndex)
        return false;
    EraseText(start, cursorIndex - start);
    SetBoth(start);
    return true;
}

// ---- Clipboard and undo ----

void TextEditor::CopySelection()
{
    ClampIndices();
    // Returning here leaves the copy buffer as it was, and keeps password text out of it.
    if (cursorIndex == selectIndex || isPassword)
        return;
    GUIUtility::set_systemCopyBuffer(
        scripthost::NewStringFromUtf16(std::u16string_view(GetText()).substr(Min(), Max() - Min())));
}

bool TextEditor::CutSelection()
{
    // Tested here as well as in CopySelection, which would return without copying while the
    // deletion below still went ahead.
    if (isPassword)
        return false;
    CopySelection();
    return DeleteSelectedText();
}

bool TextEditor::PasteClipboard()
{
    scripthost::ManagedString* buffer = GUIUtility::get_systemCopyBuffer();
    // Leaving before ReplaceSelectedText keeps the selection when there is nothing to paste.
    if (buffer == nullptr || buffer->GetLength() == 0)
        return false;
    ReplaceSelectedText(buffer);
    return true;
}

bool TextEditor::ClipboardHasText()
{
    const scripthost::ManagedString* buffer = GUIUtility::get_systemCopyBuffer();
    return buffer != nullptr && buffer->GetLength() != 0;
}

void TextEditor::SaveUndoState()
{
    // Keeping the pointer is enough, since edits install new string objects. Each save overwrites
    // the previous one.
    backupText = content != nullptr ? content->m_Text : nullptr;
    backupCursorIndex = cursorIndex;
    backupSelectIndex = selectIndex;
}

void TextEditor::RestoreUndoState()
{
    if (content == nullptr)
        content = GUIContent::Create();
    // Without an earlier save this is null, which GetText reads as empty, and both saved indices
    // are 0. The flag is set by hand because ReplaceText is bypassed.
    content->m_Text = backupText;
    heightMayHaveChanged = true;
    cursorIndex = backupCursorIndex;
    selectIndex = backupSelectIndex;
    ClampIndices();
    RecomputeScroll();
}

// ---- Character classes and word boundaries ----

int32_t TextEditor::CharacterClassOf(char16_t c)
{
    if (IsWhiteSpace(c))
        return kSpaceClass;
    return IsWordCharacter(c) ? kWordClass : kOtherClass;
}

bool TextEditor::IsWordCharacter(char16_t c)
{
    // Keeps words such as "don't" in one piece.
    if (c == u'\'')
        return true;
    // Letter categories are numbered first, up to OtherLetter, so one comparison covers them. An
    // underscore is punctuation and splits "a_b" into three runs.
    const auto category = static_cast<int32_t>(scripthost::corlib::Char::GetUnicodeCategory(c));
    return category <= static_cast<int32_t>(UnicodeCategory::OtherLetter) ||
           category == static_cast<int32_t>(UnicodeCategory::DecimalDigitNumber);
}

// Leaves the run at p, then the spaces behind it: "foo  bar" from 0 gives 5. In "foo, bar" it
// stops at 3, because the comma is of another class.
int32_t TextEditor::NextWordStart(int32_t p)
{
    const std::u16string& text = GetText();
    const int32_t length = Length();
    p = std::clamp(p, 0, length);
    if (p == length)
        return p;
    const char16_t c = text[static_cast<size_t>(p)];
    const int32_t k = CharacterClassOf(c);
    if (k == kSpaceClass)
    {
        // Tabs and line feeds are passed one at a time, so blank lines are not jumped over
        // together.
        if (c == kTab || c == kLineFeed)
            return p + 1;
    }
    else
    {
        while (p < length && CharacterClassOf(text[static_cast<size_t>(p)]) == k)
            ++p;
    }
    // Only a plain space opens this skip, but it then takes white space of any kind, line feeds
    // included. A line feed directly after a word stops the move in front of it.
    if (p < length && text[static_cast<size_t>(p)] == kPlainSpace)
    {
        while (p < length && CharacterClassOf(text[static_cast<size_t>(p)]) == kSpaceClass)
            ++p;
    }
    return p;
}

// Returns the first index of the run before p, after passing plain spaces: "foo bar" from 7 gives
// 4. A tab or line feed before p is a step of its own.
int32_t TextEditor::PrevWordEnd(int32_t p)
{
    const std::u16string& text = GetText();
    p = std::clamp(p, 0, Length());
    if (p == 0)
        return 0;
    --p;
    while (p >= 1 && text[static_cast<size_t>(p)] == kPlainSpace)
        --p;
    const int32_t k = CharacterClassOf(text[static_cast<size_t>(p)]);
    if (k != kSpaceClass)
        while (p > 0 && CharacterClassOf(text[static_cast<size_t>(p - 1)]) == k)
            --p;
    return p;
}

// Passes everything that is not a word character, then one word, and so ends behind a word: ", foo
// bar" from 0 gives 5. Punctuation and spaces are treated alike, unlike in NextWordStart.
int32_t TextEditor::NextWordBreak(int32_t p)
{
    const std::u16string& text = GetText();
    const int32_t length = Length();
    p = std::clamp(p, 0, length);
    while (p < length && !IsWordCharacter(text[static_cast<size_t>(p)]))
        ++p;
    while (p < length && IsWordCharacter(text[static_cast<size_t>(p)]))
        ++p;
    return p;
}

int32_t TextEditor::PrevWordBreak(int32_t p)
{
    const std::u16string& text = GetText();
    // From here p is the character before the position, and -1 when the position is 0; both loops
    // then do nothing and the result is 0. "foo, bar" from 5 also gives 0, the start of "foo".
    p = std::clamp(p, 0, Length()) - 1;
    while (p >= 1 && !IsWordCharacter(text[static_cast<size_t>(p)]))
        --p;
    while (p >= 0 && IsWordCharacter(text[static_cast<size_t>(p)]))
        --p;
    return p + 1;
}

int32_t TextEditor::RunBoundary(int32_t p, int32_t direction)
{
    const std::u16string& text = GetText();
    const int32_t length = Length();
    // A position at the end has no character to classify and comes back unchanged.
    if (p < 0 || p >= length)
        return p;
    const int32_t k = CharacterClassOf(text[static_cast<size_t>(p)]);
    const int32_t step = direction >= 0 ? 1 : -1;
    for (;;)
    {
        p += step;
        // Both range tests must come before the text is read. For the spaces in "ab  cd", p = 2
        // gives 4 forwards and 2 backwards.
        if (p < 0)
            return 0;
        if (p >= length)
            return length;
        if (CharacterClassOf(text[static_cast<size_t>(p)]) != k)
            return step > 0 ? p : p + 1;
    }
}

// ---- Line-feed searches: -1 when there is none ----

int32_t TextEditor::FindNextLineFeed(int32_t from)
{
    const std::u16string& text = GetText();
    if (from < 0)
        from = 0;
    if (from >= Length())
        return -1;
    const size_t found = text.find(kLineFeed, static_cast<size_t>(from));
    return found == std::u16string::npos ? -1 : static_cast<int32_t>(found);
}

int32_t TextEditor::FindPrevLineFeed(int32_t from)
{
    const std::u16string& text = GetText();
    // A negative index must be caught before the cast below, where it would become a huge size_t
    // and search the whole text.
    if (from < 0 || text.empty())
        return -1;
    from = std::min(from, Length() - 1);
    const size_t found = text.rfind(kLineFeed, static_cast<size_t>(from));
    return found == std::u16string::npos ? -1 : static_cast<int32_t>(found);
}

// The index after the last line feed at or before from (0 when none).
int32_t TextEditor::ParagraphStartBefore(int32_t from)
{
    // The -1 for no line feed turns into 0, the start of the text.
    return FindPrevLineFeed(from) + 1;
}

// The index of the next line feed at or after from (the length when none).
int32_t TextEditor::ParagraphEndAfter(int32_t from)
{
    const int32_t feed = FindNextLineFeed(from);
    return feed >= 0 ? feed : Length();
}
} // namespace ZorvaEngine
