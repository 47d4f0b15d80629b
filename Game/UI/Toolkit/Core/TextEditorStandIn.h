#pragma once
// TextEditorStandIn: stands in for the engine's single-line text editor of the immediate-mode GUI until
// that exists, as far as the toolkit's clipboard needs it: content text, focus selecting all of it, and copy
// and paste over the system copy buffer (GUIUtility.systemCopyBuffer).

#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/StandInDeclaration.h"

#include <algorithm>
#include <string>

// The stand-in in the wiring report, until its subsystem replaces this file.
inline const ZorvaEngine::StandInDeclaration kTextEditorStandInDeclaration("TextEditorStandIn", "Game/UI/Toolkit");

namespace Toolkit
{
class TextEditorStandIn
{
  public:
    std::u16string content;
    size_t selectionStart = 0;
    size_t selectionEnd = 0;

    // A single-line editor selects all of its text when focused.
    void OnFocus()
    {
        selectionStart = 0;
        selectionEnd = content.size();
    }
    // The selected text into the copy buffer; nothing without a selection.
    void Copy()
    {
        if (selectionStart == selectionEnd)
            return;
        const size_t from = std::min(selectionStart, selectionEnd);
        const size_t to = std::max(selectionStart, selectionEnd);
        ZorvaEngine::GUIUtility::set_systemCopyBuffer(scripthost::NewStringFromUtf16(content.substr(from, to - from)));
    }
    // The copy buffer replaces the selection; the cursor goes after it.
    void Paste()
    {
        scripthost::ManagedString* buffer = ZorvaEngine::GUIUtility::get_systemCopyBuffer();
        std::u16string text = buffer != nullptr ? buffer->text : std::u16string();
        const size_t from = std::min(std::min(selectionStart, selectionEnd), content.size());
        const size_t to = std::min(std::max(selectionStart, selectionEnd), content.size());
        content.replace(from, to - from, text);
        selectionStart = selectionEnd = from + text.size();
    }
};
} // namespace Toolkit
