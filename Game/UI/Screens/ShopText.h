#pragma once
// Composite formatting for the shop's texts: each "{n}" of the format takes argument n; a placeholder
// without an argument stays as it is.

#include <initializer_list>
#include <string>
#include <vector>

namespace shoptext
{
inline std::string Format(std::string format, std::initializer_list<std::string> arguments)
{
    const std::vector<std::string> values(arguments);
    for (size_t n = 0; n < values.size(); ++n)
    {
        // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
        // overlapping copy (-Wrestrict).
        std::string placeholder = "{";
        placeholder += std::to_string(n);
        placeholder += '}';
        for (size_t at = format.find(placeholder); at != std::string::npos;
             at = format.find(placeholder, at + values[n].size()))
            format.replace(at, placeholder.size(), values[n]);
    }
    return format;
}
} // namespace shoptext
