// TextEditor: the operation dispatcher and the process-wide key bindings.
//
// Bindings are written as key descriptions (Event.FromKeyDescription): "#" shift, "^" control, "&" alt, "%"
// command, then a key name; the arrow, home, end, delete and backspace names carry the function-key flag
// (0x40), so a binding matches a key event only with exactly its modifiers, bit 0x20 aside. The common list
// holds on every platform; platforms 0, 1, 3 and 4 add the list of the desktop family that moves by visual
// lines with command and by words with alt, every other platform (this device reports 8) the list that moves
// by words with control. A key string appears once within each list.

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <string>

namespace ZorvaEngine
{
namespace
{
using Op = TextEditor::TextEditOp;

struct KeyBinding
{
    const char* key;
    Op operation;
};

constexpr int32_t kIgnoredModifier = 0x20;

const KeyBinding kCommonBindings[] = {
    {"left", Op::CursorLeft},          // C1
    {"right", Op::CursorRight},        // C2
    {"up", Op::CursorUp},              // C3
    {"down", Op::CursorDown},          // C4
    {"#left", Op::ExtendLeft},         // C5
    {"#right", Op::ExtendRight},       // C6
    {"#up", Op::ExtendUp},             // C7
    {"#down", Op::ExtendDown},         // C8
    {"delete", Op::DeleteForward},     // C9
    {"backspace", Op::DeleteBackward}, // C10
    {"#backspace", Op::DeleteBackward} // C11
};

// Platforms 0, 1, 3 and 4.
const KeyBinding kDesktopBindings[] = {
    {"%left", Op::CursorToVisualLineStart}, // A1
    {"%right", Op::CursorToVisualLineEnd},  // A2
    {"&left", Op::CursorWordLeft},          // A3
    {"&right", Op::CursorWordRight},        // A4
    {"&up", Op::CursorParagraphBackward},   // A5
    {"&down", Op::CursorParagraphForward},  // A6
    {"^left", Op::CursorToVisualLineStart}, // A7
    {"^right", Op::CursorToVisualLineEnd},  // A8
    {"^up", Op::CursorToTextStart},         // A9
    {"^down", Op::CursorToTextEnd},         // A10
    {"#home", Op::ExtendToTextStart},       // A11
    {"#end", Op::ExtendToTextEnd},          // A12
    {"#^left", Op::GrowToVisualLineStart},  // A13
    {"#^right", Op::GrowToVisualLineEnd},   // A14
    {"#^up", Op::ExtendParagraphBackward},  // A15
    {"#^down", Op::ExtendParagraphForward}, // A16
    {"#&left", Op::ExtendWordLeft},         // A17
    {"#&right", Op::ExtendWordRight},       // A18
    {"#&up", Op::ExtendParagraphBackward},  // A19
    {"#&down", Op::ExtendParagraphForward}, // A20
    {"#%left", Op::GrowToVisualLineStart},  // A21
    {"#%right", Op::GrowToVisualLineEnd},   // A22
    {"#%up", Op::ExtendToTextStart},        // A23
    {"#%down", Op::ExtendToTextEnd},        // A24
    {"%a", Op::SelectAllText},              // A25
    {"%x", Op::Cut},                        // A26
    {"%c", Op::Copy},                       // A27
    {"%v", Op::Paste},                      // A28
    {"^d", Op::DeleteForward},              // A29
    {"^h", Op::DeleteBackward},             // A30
    {"^b", Op::CursorLeft},                 // A31
    {"^f", Op::CursorRight},                // A32
    {"^a", Op::CursorToLineStart},          // A33
    {"^e", Op::CursorToLineEnd},            // A34
    {"&delete", Op::DeleteToNextWord},      // A35
    {"&backspace", Op::DeleteWordBackward}, // A36
    {"%backspace", Op::DeleteToLineStart},  // A37
};

// Every other platform; rows that share a combination with the desktop list say which.
const KeyBinding kOtherBindings[] = {
    {"home", Op::CursorToVisualLineStart},  // B1
    {"end", Op::CursorToVisualLineEnd},     // B2
    {"^left", Op::CursorWordLeft},          // B3 = A7
    {"^right", Op::CursorWordRight},        // B4 = A8
    {"^up", Op::CursorParagraphBackward},   // B5 = A9
    {"^down", Op::CursorParagraphForward},  // B6 = A10
    {"%left", Op::CursorToPrevWordEnd},     // B7 = A1
    {"%right", Op::CursorToNextWordStart},  // B8 = A2
    {"%up", Op::CursorParagraphBackward},   // B9
    {"%down", Op::CursorParagraphForward},  // B10
    {"#^left", Op::ExtendToPrevWordEnd},    // B11 = A13
    {"#^right", Op::ExtendToNextWordStart}, // B12 = A14
    {"#^up", Op::ExtendParagraphBackward},  // B13 = A15
    {"#^down", Op::ExtendParagraphForward}, // B14 = A16
    {"#home", Op::ExtendToVisualLineStart}, // B15 = A11
    {"#end", Op::ExtendToVisualLineEnd},    // B16 = A12
    {"^delete", Op::DeleteToNextWord},      // B17
    {"^backspace", Op::DeleteWordBackward}, // B18
    {"%backspace", Op::DeleteToLineStart},  // B19 = A37
    {"^a", Op::SelectAllText},              // B20 = A33
    {"^x", Op::Cut},                        // B21
    {"^c", Op::Copy},                       // B22
    {"^v", Op::Paste},                      // B23
    {"#delete", Op::Cut},                   // B24
    {"^insert", Op::Copy},                  // B25
    {"#insert", Op::Paste},                 // B26
};

template <size_t N> void BindAll(const KeyBinding (&bindings)[N])
{
    for (const KeyBinding& binding : bindings)
        TextEditor::BindKey(scripthost::NewStringFromUtf8(binding.key), static_cast<int32_t>(binding.operation));
}

bool IsDesktopPlatform(int32_t platform)
{
    return platform == 0 || platform == 1 || platform == 3 || platform == 4;
}

// Puts the event's modifiers back however the operation ends.
class ModifierRestore
{
  public:
    ModifierRestore(Event* event, int32_t modifiers) : m_Event(event), m_Modifiers(modifiers) {}
    ~ModifierRestore() { m_Event->set_modifiers(m_Modifiers); }
    ModifierRestore(const ModifierRestore&) = delete;
    ModifierRestore& operator=(const ModifierRestore&) = delete;

  private:
    Event* m_Event;
    int32_t m_Modifiers;
};
} // namespace

scripthost::ArrayOf<Event*>* TextEditor::s_KeyBindingEvents = nullptr;
scripthost::ArrayOf<int32_t>* TextEditor::s_KeyBindingOperations = nullptr;

bool TextEditor::ApplyOperation(int32_t operation)
{
    switch (static_cast<Op>(operation))
    {
    case Op::CursorLeft:
        CursorLeft();
        return false;
    case Op::CursorRight:
        CursorRight();
        return false;
    case Op::CursorUp:
        CursorUp();
        return false;
    case Op::CursorDown:
        CursorDown();
        return false;
    case Op::CursorToLineStart:
        CursorToLineStart();
        return false;
    case Op::CursorToLineEnd:
        CursorToLineEnd();
        return false;
    case Op::CursorToTextStart:
        CursorToTextStart();
        return false;
    case Op::CursorToTextEnd:
        CursorToTextEnd();
        return false;
    case Op::CursorToVisualLineStart:
        CursorToVisualLineStart();
        return false;
    case Op::CursorToVisualLineEnd:
        CursorToVisualLineEnd();
        return false;
    case Op::CursorWordLeft:
        CursorWordLeft();
        return false;
    case Op::CursorWordRight:
        CursorWordRight();
        return false;
    case Op::CursorParagraphForward:
        CursorParagraphForward();
        return false;
    case Op::CursorParagraphBackward:
        CursorParagraphBackward();
        return false;
    case Op::CursorToNextWordStart:
        CursorToNextWordStart();
        return false;
    case Op::CursorToPrevWordEnd:
        CursorToPrevWordEnd();
        return false;
    case Op::ExtendLeft:
        ExtendLeft();
        return false;
    case Op::ExtendRight:
        ExtendRight();
        return false;
    case Op::ExtendUp:
        ExtendUp();
        return false;
    case Op::ExtendDown:
        ExtendDown();
        return false;
    case Op::ExtendToTextStart:
        ExtendToTextStart();
        return false;
    case Op::ExtendToTextEnd:
        ExtendToTextEnd();
        return false;
    case Op::GrowToVisualLineStart:
        GrowToVisualLineStart();
        return false;
    case Op::GrowToVisualLineEnd:
        GrowToVisualLineEnd();
        return false;
    case Op::ExtendToVisualLineStart:
        ExtendToVisualLineStart();
        return false;
    case Op::ExtendToVisualLineEnd:
        ExtendToVisualLineEnd();
        return false;
    case Op::ExtendWordLeft:
        ExtendWordLeft();
        return false;
    case Op::ExtendWordRight:
        ExtendWordRight();
        return false;
    case Op::ExtendToPrevWordEnd:
        ExtendToPrevWordEnd();
        return false;
    case Op::ExtendToNextWordStart:
        ExtendToNextWordStart();
        return false;
    case Op::ExtendParagraphBackward:
        ExtendParagraphBackward();
        return false;
    case Op::ExtendParagraphForward:
        ExtendParagraphForward();
        return false;
    case Op::DeleteForward:
        return DeleteForward();
    case Op::DeleteBackward:
        return DeleteBackward();
    case Op::DeleteWordBackward:
        return DeleteWordBackward();
    case Op::DeleteToNextWord:
        return DeleteToNextWord();
    case Op::DeleteToLineStart:
        return DeleteToLineStart();
    case Op::Cut:
        return CutSelection();
    case Op::Copy:
        CopySelection();
        return false;
    case Op::Paste:
        return PasteClipboard();
    case Op::SelectAllText:
        SelectAllText();
        return false;
    case Op::ClearSelection:
        ClearSelection();
        return false;
    default:
        break;
    }
    Debug::Log("TextEditor: no operation for TextEditOp " + std::to_string(operation));
    return false;
}

void TextEditor::BindKey(scripthost::ManagedString* key, int32_t operation)
{
    Event* event = Event::FromKeyDescription(key);
    if (s_KeyBindingEvents == nullptr)
    {
        s_KeyBindingEvents = scripthost::NewArrayOf<Event*>(&scripthost::ClassOf<Event>(), 0);
        s_KeyBindingOperations = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), 0);
    }
    const int32_t count = s_KeyBindingEvents->GetLength();
    for (int32_t i = 0; i < count; ++i)
        if ((*s_KeyBindingEvents)[i]->Equals(event))
        {
            (*s_KeyBindingOperations)[i] = operation;
            return;
        }
    // A few dozen bindings, made once: the arrays grow by one.
    auto* events = scripthost::NewArrayOf<Event*>(&scripthost::ClassOf<Event>(), count + 1);
    auto* operations = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), count + 1);
    for (int32_t i = 0; i < count; ++i)
    {
        (*events)[i] = (*s_KeyBindingEvents)[i];
        (*operations)[i] = (*s_KeyBindingOperations)[i];
    }
    (*events)[count] = event;
    (*operations)[count] = operation;
    s_KeyBindingEvents = events;
    s_KeyBindingOperations = operations;
}

void TextEditor::BuildKeyBindings()
{
    if (s_KeyBindingEvents != nullptr)
        return;
    s_KeyBindingEvents = scripthost::NewArrayOf<Event*>(&scripthost::ClassOf<Event>(), 0);
    s_KeyBindingOperations = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), 0);
    BindAll(kCommonBindings);
    if (IsDesktopPlatform(Application::get_platform()))
        BindAll(kDesktopBindings);
    else
        BindAll(kOtherBindings);
}

bool TextEditor::ProcessKeyEvent(Event* e)
{
    if (e == nullptr)
        RaiseNullReferenceException("(null)");
    BuildKeyBindings();
    const int32_t modifiers = e->get_modifiers();
    ModifierRestore restore(e, modifiers);
    e->set_modifiers(modifiers & ~kIgnoredModifier);
    const int32_t count = s_KeyBindingEvents->GetLength();
    for (int32_t i = 0; i < count; ++i)
    {
        if (!(*s_KeyBindingEvents)[i]->Equals(e))
            continue;
        ApplyOperation((*s_KeyBindingOperations)[i]);
        e->set_modifiers(modifiers);
        RecomputeScroll();
        return true;
    }
    return false;
}
} // namespace ZorvaEngine
