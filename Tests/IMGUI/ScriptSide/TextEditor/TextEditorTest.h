/*
 * Answers the script-side editor's measuring, drawing and input calls with plain arithmetic, so
 * tests can compute expected positions by hand. The measuring doubles all split the content with
 * LineStarts, which keeps index-to-pixel and pixel-to-index results consistent with each other.
 * What a test sets up and what the doubles record meet in one FakeState reached through Fake().
 * OnScriptHostStarted resets that state and registers each double under its native's name. SetUp
 * then puts the GUI into the condition the editor expects, after which Editor() builds the object
 * under test and TextOf() reads its text back.
 */
#pragma once
// Fixture of the text editor tests: the script-side GUI's fixture with the style's measuring and drawing
// natives replaced by a fixed-advance layout (every character 10 pixels wide, lines 20 pixels high, a line
// feed starts a new line; positions relative to the rectangle's corner), the input method's composition
// string and the runtime platform number under the test's control, and every drawn text recorded.
//
// Call sites bind their native on first use, so this test program installs its doubles before any test
// measures or draws, and no test in it reaches the real measuring natives.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIStyleBindings.h"
#include "Tests/IMGUI/ScriptSide/ScriptSideTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace texteditortest
{
constexpr float kAdvance = 10.0f;
constexpr float kLineHeight = 20.0f;

struct DrawnText
{
    // UTF-8, converted from the content's UTF-16. The first and last positions are copied from the
    // draw call unconverted, so with non-ASCII text they need not be byte offsets into this
    // string.
    std::string text;
    int32_t first;
    int32_t last;
    bool composition;
};

struct FakeState
{
    std::u16string composition;
    ZorvaEngine::Vector2 compositionCursor;
    // FakePlatform reads this on each call, so a test may change it at any point and the next call
    // reports the new number.
    int32_t platform = 8;
    std::vector<DrawnText> drawn;
    std::vector<int32_t> drawnCursors;
    // Grows by one per FakePixelPosition call, which lets a test check how often the layout was
    // asked for a cursor position.
    int pixelPositionCalls = 0;
};

inline FakeState& Fake()
{
    // Constructed on first use. The function is inline, so all translation units of the program
    // share this one object.
    static FakeState state;
    return state;
}

// Returns a reference into the content's own string, so it must not be kept past a change of the
// content's text. The cast is unchecked: the object has to be a GUIContent or null.
inline const std::u16string& ContentText(ScriptingObjectPtr content)
{
    // Static because a reference to it is returned. Null content and content without a text both
    // read as empty.
    static const std::u16string s_Empty;
    auto* c = static_cast<ZorvaEngine::GUIContent*>(content);
    return c != nullptr && c->m_Text != nullptr ? c->m_Text->text : s_Empty;
}

// The start index of each line.
inline std::vector<int32_t> LineStarts(const std::u16string& text)
{
    // Starting with 0 gives even an empty text one line. "ab\nc" yields {0, 3}, and "a\n" yields
    // {0, 2}, whose second line is empty.
    std::vector<int32_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            starts.push_back(static_cast<int32_t>(i + 1));
    return starts;
}

inline int32_t LineEnd(const std::u16string& text, const std::vector<int32_t>& starts, size_t line)
{
    return line + 1 < starts.size() ? starts[line + 1] - 1 : static_cast<int32_t>(text.size());
}

inline void FakePixelPosition(intptr_t, const ZorvaEngine::Rect* r, ScriptingObjectPtr content, int32_t index,
                              ZorvaEngine::Vector2* out)
{
    ++Fake().pixelPositionCalls;
    const std::u16string& text = ContentText(content);
    // An index outside the text is pulled to its nearest end; the text's size is allowed, as the
    // cursor can stand behind the last character.
    index = std::clamp(index, 0, static_cast<int32_t>(text.size()));
    const std::vector<int32_t> starts = LineStarts(text);
    size_t line = 0;
    // An index equal to a line's start belongs to that line, while the index of a line feed stays
    // at the end of the line it closes. In "ab\nc", index 2 gives (20, 0) and index 3 gives (0,
    // 20).
    while (line + 1 < starts.size() && starts[line + 1] <= index)
        ++line;
    *out = ZorvaEngine::Vector2(r->get_x() + kAdvance * static_cast<float>(index - starts[line]),
                                r->get_y() + kLineHeight * static_cast<float>(line));
}

inline int32_t FakeStringIndex(intptr_t, const ZorvaEngine::Rect* r, ScriptingObjectPtr content,
                               const ZorvaEngine::Vector2* p)
{
    const std::u16string& text = ContentText(content);
    const std::vector<int32_t> starts = LineStarts(text);
    const auto lineCount = static_cast<int32_t>(starts.size());
    const int32_t line =
        std::clamp(static_cast<int32_t>(std::floor((p->y - r->get_y()) / kLineHeight)), 0, lineCount - 1);
    const int32_t start = starts[static_cast<size_t>(line)];
    const int32_t end = LineEnd(text, starts, static_cast<size_t>(line));
    const auto column = static_cast<int32_t>(std::lround((p->x - r->get_x()) / kAdvance));
    return start + std::clamp(column, 0, end - start);
}

inline float FakeLineHeight(intptr_t)
{
    return kLineHeight;
}

// Line feeds take no width, and an empty text is still one line high: "ab\nc" measures 20 x 40,
// the empty text 0 x 20.
inline void FakeCalcSize(intptr_t, ScriptingObjectPtr content, ZorvaEngine::Vector2* out)
{
    const std::u16string& text = ContentText(content);
    const std::vector<int32_t> starts = LineStarts(text);
    int32_t widest = 0;
    for (size_t line = 0; line < starts.size(); ++line)
        widest = std::max(widest, LineEnd(text, starts, line) - starts[line]);
    *out = ZorvaEngine::Vector2(kAdvance * static_cast<float>(widest), kLineHeight * static_cast<float>(starts.size()));
}

// The width is ignored because this layout never wraps; the height depends on line feeds alone.
inline float FakeCalcHeight(intptr_t, ScriptingObjectPtr content, float)
{
    return kLineHeight * static_cast<float>(LineStarts(ContentText(content)).size());
}

inline void FakeDrawWithTextSelection(ScriptingObjectPtr content,
                                      const ZorvaEngine::InternalDrawWithTextSelectionArguments* a)
{
    Fake().drawn.push_back({scripthost::StringToUtf8(scripthost::NewStringFromUtf16(ContentText(content))), a->firstPos,
                            a->lastPos, a->drawSelectionAsComposition != 0});
}

inline void FakeDrawCursor(intptr_t, const ZorvaEngine::Rect*, ScriptingObjectPtr, int32_t index,
                           const ZorvaEngine::Color*)
{
    // Cursor indices go into a list of their own, so the order of cursor draws relative to text
    // draws is not recorded.
    Fake().drawnCursors.push_back(index);
}

inline scripthost::ManagedString* FakeCompositionString()
{
    return scripthost::NewStringFromUtf16(Fake().composition);
}

inline void FakeSetCompositionCursorPos(const ZorvaEngine::Vector2* p)
{
    Fake().compositionCursor = *p;
}

// Time stands still, so any interval computed from it is zero and results do not depend on how
// fast the test runs.
inline float FakeRealtime()
{
    return 0.0f;
}

inline int32_t FakePlatform()
{
    return Fake().platform;
}

// The signature is spelled out by the caller and the function is cast, so the compiler does not
// compare the two. The written signature must match the double's return type and parameters
// exactly.
template <class Signature, class Function> void Install(const char* name, Function function)
{
    scripthost::AddInternalCall(name, reinterpret_cast<scripthost::InternalCallFunction>(function),
                                scripthost::InternalCallSignatureOf<Signature>::Get());
}
} // namespace texteditortest

class TextEditorTest : public ScriptSideTest
{
  protected:
    void OnScriptHostStarted() override
    {
        ScriptSideTest::OnScriptHostStarted();
        using namespace texteditortest;
        using ZorvaEngine::Rect;
        using ZorvaEngine::Vector2;
        // The state is a static that outlives each test. Without this reset, recorded draws, the
        // call count and a changed platform number would carry over into the next test.
        Fake() = FakeState();
        Install<void(intptr_t, const Rect*, ScriptingObjectPtr, int32_t, Vector2*)>(
            "ZorvaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", &FakePixelPosition);
        Install<int32_t(intptr_t, const Rect*, ScriptingObjectPtr, const Vector2*)>(
            "ZorvaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", &FakeStringIndex);
        Install<float(intptr_t)>("ZorvaEngine.GUIStyle::Internal_GetLineHeight", &FakeLineHeight);
        Install<void(intptr_t, ScriptingObjectPtr, Vector2*)>("ZorvaEngine.GUIStyle::Internal_CalcSize", &FakeCalcSize);
        Install<float(intptr_t, ScriptingObjectPtr, float)>("ZorvaEngine.GUIStyle::Internal_CalcHeight",
                                                            &FakeCalcHeight);
        Install<void(ScriptingObjectPtr, const ZorvaEngine::InternalDrawWithTextSelectionArguments*)>(
            "ZorvaEngine.GUIStyle::Internal_DrawWithTextSelection", &FakeDrawWithTextSelection);
        Install<void(intptr_t, const Rect*, ScriptingObjectPtr, int32_t, const ZorvaEngine::Color*)>(
            "ZorvaEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", &FakeDrawCursor);
        Install<scripthost::ManagedString*()>("ZorvaEngine.Input::get_compositionString", &FakeCompositionString);
        Install<void(const Vector2*)>("ZorvaEngine.Input::INTERNAL_set_compositionCursorPos",
                                      &FakeSetCompositionCursorPos);
        Install<int32_t()>("ZorvaEngine.Application::get_platform", &FakePlatform);
        Install<float()>("ZorvaEngine.Time::get_realtimeSinceStartup", &FakeRealtime);
    }

    void SetUp() override
    {
        ScriptSideTest::SetUp();
        // As inside a GUI pass: the master event is current, and the text drawing reads the current skin's
        // cursor and selection settings.
        ZorvaEngine::Event::set_currentEvent(nullptr);
        GetGUIState().onGUIDepth = 1;
        ZorvaEngine::GUI::set_skin(ZorvaEngine::GUISkin::Create());
    }

    // An editor over the text with the cursor and anchor given, in a field of 200 x 100 at (0, 0).
    static ZorvaEngine::TextEditor* Editor(const char* text, int32_t cursor = 0, int32_t anchor = -1)
    {
        ZorvaEngine::TextEditor* editor = ZorvaEngine::TextEditor::Create();
        editor->content->m_Text = scriptsidetest::S(text);
        editor->position = ZorvaEngine::Rect(0.0f, 0.0f, 200.0f, 100.0f);
        editor->cursorIndex = cursor;
        // A negative anchor means no selection. Editor("abcd", 2) has both ends at 2, while
        // Editor("abcd", 3, 1) selects the characters between 1 and 3.
        editor->selectIndex = anchor < 0 ? cursor : anchor;
        // Not the keyboard control, so moves that sync focus leave the selection alone.
        editor->controlID = 1234;
        return editor;
    }

    // Converts to UTF-8 so that tests can compare with plain string literals.
    static std::string TextOf(ZorvaEngine::TextEditor* editor)
    {
        return scripthost::StringToUtf8(scripthost::NewStringFromUtf16(editor->GetText()));
    }
};
