/*
 * Forwards keyboard requests through one process-wide table of function pointers, which callers
 * fill through GetKeyboardShellFunctions. Each pointer is tested just before its call, so a partly
 * filled table works entry by entry. An OnScreenKeyboard object keeps only its options and
 * placeholder, while text and state are asked for anew each time. No call says which object is
 * asking, so two objects share the same answers.
 */
#include "Runtime/Input/OnScreenKeyboard.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <iterator>

namespace
{
KeyboardShellFunctions g_KeyboardShell;

const char* const kKeyboardShellEntries[] = {
    "KeyboardShellFunctions.show",        "KeyboardShellFunctions.hide",     "KeyboardShellFunctions.setText",
    "KeyboardShellFunctions.getText",     "KeyboardShellFunctions.isActive", "KeyboardShellFunctions.isDone",
    "KeyboardShellFunctions.wasCanceled",
};
// Works because the struct holds nothing but function pointers. It compares the number of names,
// not their order.
static_assert(std::size(kKeyboardShellEntries) * sizeof(void*) == sizeof(KeyboardShellFunctions),
              "one seam name per entry");
const SeamTableDeclaration kKeyboardShellSeams("Input", kKeyboardShellEntries);

bool Ask(bool (*query)())
{
    return query != nullptr && query();
}
} // namespace

KeyboardShellFunctions& GetKeyboardShellFunctions()
{
    return g_KeyboardShell;
}

OnScreenKeyboard::OnScreenKeyboard(const char* initialText, int keyboardType, bool autocorrection, bool multiline,
                                   bool secure, bool alert, const char* placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder != nullptr ? placeholder : ""),
      m_AutoCorrection(autocorrection), m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
{
    // The initial text is passed on as given, null included, and not kept, which is why SetActive
    // can't show it again.
    if (g_KeyboardShell.show != nullptr)
        g_KeyboardShell.show(m_KeyboardType, m_AutoCorrection, m_Multiline, m_Secure, m_Alert, initialText,
                             m_Placeholder.c_str());
}

bool OnScreenKeyboard::IsActive() const
{
    return Ask(g_KeyboardShell.isActive);
}

bool OnScreenKeyboard::IsDone() const
{
    return Ask(g_KeyboardShell.isDone);
}

bool OnScreenKeyboard::WasCanceled() const
{
    return Ask(g_KeyboardShell.wasCanceled);
}

core::string OnScreenKeyboard::GetText() const
{
    core::string text;
    if (g_KeyboardShell.getText != nullptr)
        g_KeyboardShell.getText(text);
    return text;
}

void OnScreenKeyboard::SetText(const char* text)
{
    // Null becomes an empty text here, so the shell's setText doesn't have to handle it, unlike
    // the initial text of show.
    if (g_KeyboardShell.setText != nullptr)
        g_KeyboardShell.setText(text != nullptr ? text : "");
}

void OnScreenKeyboard::SetActive(bool active)
{
    if (!active)
    {
        // The recorded options stay in the object, so a later SetActive(true) can still use them.
        Hide();
        return;
    }
    if (g_KeyboardShell.show != nullptr)
        g_KeyboardShell.show(m_KeyboardType, m_AutoCorrection, m_Multiline, m_Secure, m_Alert, nullptr,
                             m_Placeholder.c_str());
}

void OnScreenKeyboard::Hide()
{
    if (g_KeyboardShell.hide != nullptr)
        g_KeyboardShell.hide();
}
