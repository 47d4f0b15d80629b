/*
 * Carries text between UTF16String and script strings: one function lends out a script string's
 * characters as a view, the other builds a new script string from the units.
 */
#include "Runtime/Mono/ScriptingUTF16String.h"

#include "Runtime/Mono/ScriptingUtility.h"

void BorrowScriptString(UTF16String& target, ScriptingStringPtr string)
{
    if (string == nullptr || string->GetLength() == 0)
    {
        target.Borrow(nullptr, 0);
        return;
    }
    static_assert(sizeof(char16_t) == sizeof(uint16_t), "script strings hold 16-bit units");
    target.Borrow(reinterpret_cast<const uint16_t*>(string->GetChars()), string->GetLength());
}

ScriptingStringPtr ToScriptString(const UTF16String& text)
{
    if (text.length == 0 || text.text == nullptr)
        return nullptr;
    // Units a, b, 0, c with length 4 stop at count 2 and give "ab".
    int count = 0;
    while (count < text.length && text.text[count] != 0)
        ++count;
    ScriptingStringPtr result = CreateScriptingStringFromUtf16(reinterpret_cast<const char16_t*>(text.text), count);
    return result != nullptr ? result : CreateScriptingString("");
}
