#pragma once
// The script-string half of UTF16String (Runtime/Core/Utilities): borrowing a script string's characters and
// making a script string from the units.

#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Frees an owned buffer, then borrows the string's own UTF-16 characters (no copy); null or empty gives the
// empty text. The view must not outlive the call that made it.
void BorrowScriptString(UTF16String& target, ScriptingStringPtr string);
// Null for the empty text; else a new script string of the units up to the first 0 unit, as the host makes
// one from a zero-terminated buffer (the empty string when that fails).
ScriptingStringPtr ToScriptString(const UTF16String& text);
