#pragma once
// The text forms the plugin bindings pass to and take from their native entries: script strings as UTF-8
// arguments (null kept as null), native string results (new malloc'd copies, freed here), and string arrays.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace plugins
{
// A string argument as the native side takes it: UTF-8, null kept as null.
class NativeTextArgument
{
  public:
    explicit NativeTextArgument(scripthost::ManagedString* text);
    const char* get() const { return m_Null ? nullptr : m_Text.c_str(); }

  private:
    bool m_Null;
    std::string m_Text;
};

// A native string result, freed: its text, nothing for null.
std::optional<std::string> TakeNativeUtf8(char* text);
// The same as a script string; null stays null.
scripthost::ManagedString* TakeNativeString(char* text);
// The script string's UTF-8 ("" for null).
std::string Utf8Of(scripthost::ManagedString* text);
// A new string[] of the texts.
scripthost::ArrayOf<scripthost::ManagedString*>* NewStringArray(const std::vector<std::string>& items);
} // namespace plugins
