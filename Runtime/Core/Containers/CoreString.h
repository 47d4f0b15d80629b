#pragma once
// The engine string: UTF-8 text in a std::basic_string that allocates under kMemString.

#include "Runtime/Core/Memory/STLAllocator.h"

#include <cstring>
#include <string>
#include <string_view>

namespace core
{
using string = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString>>;
using string_view = std::string_view;

inline string MakeString(std::string_view text)
{
    return string(text.data(), text.size());
}
inline std::string ToStdString(const string& text)
{
    return std::string(text.data(), text.size());
}
} // namespace core

// Orders NUL-terminated texts byte-wise: the comparison of maps keyed by constant text pointers.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
