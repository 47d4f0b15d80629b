#pragma once
// What the native plugins' C entry points share: the text a script passes (null reads as empty), the copies
// they hand back (malloc'd, which the script host frees, or null for no text), and each entry's function as
// the plain pointer of the entry table.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace pluginentry
{
inline std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

inline char* Copy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

inline char* Copy(const std::optional<std::string>& text)
{
    return text ? Copy(*text) : nullptr;
}

template <class F> void (*Entry(F* function))()
{
    return reinterpret_cast<void (*)()>(function);
}
} // namespace pluginentry
