#pragma once
// ZorvaEngine.TextFormat.Format(string, object[]): the composite formatting through which every value type
// of the script API produces its text.
//
// Placeholders are "{index[,alignment][:format]}"; "{{" and "}}" stand for single braces. Floats and doubles
// understand the formats "F<n>" (fixed point, n decimals, default 2) and "G<n>" (general, n significant
// digits; without a format: 7 for floats, 15 for doubles); integers and bytes understand "D<n>" (at least n
// digits) and "G"; text values take no format. The culture is the invariant one: '.' as the decimal point, no
// group separators, "NaN", "Infinity" and "-Infinity". A malformed format text or an index outside the
// arguments raises the host's System.FormatException.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace ZorvaEngine
{
// A boxed value handed to Format: the box keeps the value's type, which selects how it is formatted.
class FormatArgument
{
  public:
    enum Kind : uint8_t
    {
        kFloat,
        kDouble,
        kInt,
        kByte,
        kText,
    };

    FormatArgument(float value) : m_Kind(kFloat), m_Float(value) {}
    FormatArgument(double value) : m_Kind(kDouble), m_Double(value) {}
    FormatArgument(int32_t value) : m_Kind(kInt), m_Int(value) {}
    FormatArgument(uint8_t value) : m_Kind(kByte), m_Int(value) {}
    // A value formatted by its own ToString (a boxed vector inside a Bounds or Ray text).
    FormatArgument(core::string text) : m_Kind(kText), m_Text(std::move(text)) {}
    FormatArgument(const char* text) : m_Kind(kText), m_Text(text) {}

    Kind GetKind() const { return m_Kind; }
    float GetFloat() const { return m_Float; }
    double GetDouble() const { return m_Double; }
    int32_t GetInt() const { return m_Int; }
    const core::string& GetText() const { return m_Text; }

  private:
    Kind m_Kind;
    float m_Float = 0.0f;
    double m_Double = 0.0;
    int32_t m_Int = 0;
    core::string m_Text;
};

class TextFormat
{
  public:
    static core::string Format(core::string_view format, std::span<const FormatArgument> args);
    static core::string Format(core::string_view format, std::initializer_list<FormatArgument> args)
    {
        return Format(format, std::span<const FormatArgument>(args.begin(), args.size()));
    }
};
} // namespace ZorvaEngine
