/*
 * Expands composite format strings such as "({0:F1}, {1})" for the value types' text output. A
 * single left-to-right scan copies literal text, unescapes doubled braces and parses each item;
 * the item's argument is then formatted according to its kind, padded to the requested width and
 * appended. Malformed text raises a script format exception, and since the output is a local
 * string, no partial result reaches the caller.
 */
#include "Runtime/ScriptInterface/Math/TextFormat.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/ScriptInterface/Math/ScriptExceptionMessages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ZorvaEngine
{
namespace
{
// Longest precision a format may ask for; longer requests are malformed (keeps the buffers bounded).
constexpr int kMaxPrecision = 99;
// Widest alignment accepted; wider padding requests are malformed.
constexpr int kMaxAlignment = 100000;

[[noreturn]] void RaiseFormatError()
{
    // The function is declared noreturn, so this raise must never come back; callers carry on as
    // if the bad input were ruled out.
    scripthost::RaiseNew<scripthost::FormatException>(kFormatErrorMessage);
}

// Parses the optional precision after a format letter; -1 when absent.
int ParsePrecision(core::string_view digits)
{
    if (digits.empty())
        return -1;
    int value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            RaiseFormatError();
        value = value * 10 + (c - '0');
        // Checking after every digit keeps value at 99 or less before the next multiplication, so
        // it peaks at 999 and cannot overflow however long the digits run.
        if (value > kMaxPrecision)
            RaiseFormatError();
    }
    return value;
}

void AppendNonFinite(core::string& out, double value)
{
    if (std::isnan(value))
        out += "NaN";
    else
        out += value < 0.0 ? "-Infinity" : "Infinity";
}

// General format: the shorter of fixed and scientific notation for the given significant digits, trailing
// zeros removed, exponent written "E+dd".
void AppendGeneral(core::string& out, double value, int digits)
{
    char buffer[160];
    // %G turns to scientific notation once the exponent reaches the digit count: with 7 digits,
    // 1234567 stays as it is and 12345678 becomes 1.234568E+07.
    std::snprintf(buffer, sizeof(buffer), "%.*G", digits, value);
    // C writes the exponent with at least two digits ("1E+07"), as the host's general format does.
    out += buffer;
}

void AppendFloating(core::string& out, double value, core::string_view format, int defaultDigits)
{
    // Infinities and NaN leave before the format is parsed, so their text is the same under every
    // format.
    if (!std::isfinite(value))
    {
        AppendNonFinite(out, value);
        return;
    }
    char letter = 'G';
    int precision = -1;
    if (!format.empty())
    {
        letter = format[0];
        precision = ParsePrecision(format.substr(1));
    }
    char buffer[160];
    switch (letter)
    {
    case 'F':
    case 'f':
        std::snprintf(buffer, sizeof(buffer), "%.*f", precision < 0 ? 2 : precision, value);
        // Values too large for the buffer are cut; the fixed format of such values is not meaningful anyway.
        out += buffer;
        return;
    case 'G':
    case 'g':
        // G0 means the same as a bare G: the default digits of the argument's type.
        AppendGeneral(out, value, precision <= 0 ? defaultDigits : precision);
        return;
    default:
        RaiseFormatError();
    }
}

void AppendInteger(core::string& out, int64_t value, core::string_view format)
{
    int minimumDigits = 1;
    if (!format.empty())
    {
        const char letter = format[0];
        if (letter != 'D' && letter != 'd' && letter != 'G' && letter != 'g')
            RaiseFormatError();
        // Parsed for G as well, so a malformed precision raises there too, though only D uses the
        // number.
        const int precision = ParsePrecision(format.substr(1));
        if ((letter == 'D' || letter == 'd') && precision > 0)
            minimumDigits = precision;
    }
    const bool negative = value < 0;
    // Subtracting in unsigned arithmetic gives the magnitude even for the smallest int64_t, whose
    // signed negation would overflow.
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // The digits padded with zeros to the precision asked for (at most kMaxPrecision of them).
    const std::string digits = std::to_string(magnitude);
    if (negative)
        out += '-';
    // The sign does not count towards the minimum: -7 under D3 gets two zeros and reads -007.
    if (static_cast<size_t>(minimumDigits) > digits.size())
        out.append(static_cast<size_t>(minimumDigits) - digits.size(), '0');
    out += digits.c_str();
}

void AppendArgument(core::string& out, const FormatArgument& arg, core::string_view format)
{
    switch (arg.GetKind())
    {
    case FormatArgument::kFloat:
        // A float is printed from a double, and seven significant digits hide the widening noise:
        // 0.1f gives 0.1, not 0.1000000015.
        AppendFloating(out, arg.GetFloat(), format, 7);
        return;
    case FormatArgument::kDouble:
        AppendFloating(out, arg.GetDouble(), format, 15);
        return;
    case FormatArgument::kInt:
    case FormatArgument::kByte:
        AppendInteger(out, arg.GetInt(), format);
        return;
    case FormatArgument::kText:
        // Text is inserted as it is; a format given for it is ignored without an error.
        out += arg.GetText();
        return;
    }
}
} // namespace

core::string TextFormat::Format(core::string_view format, std::span<const FormatArgument> args)
{
    core::string out;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n)
    {
        const char c = format[i];
        if (c == '}')
        {
            if (i + 1 < n && format[i + 1] == '}')
            {
                out += '}';
                i += 2;
                continue;
            }
            // A closing brace that ends an item is consumed by the item parsing below, so a single
            // one met here has no opening partner.
            RaiseFormatError();
        }
        if (c != '{')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{')
        {
            out += '{';
            i += 2;
            continue;
        }

        // "{index[,alignment][:format]}"
        ++i;
        // The index must follow the brace directly; a space or an empty item is malformed.
        if (i >= n || format[i] < '0' || format[i] > '9')
            RaiseFormatError();
        size_t index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9')
        {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // The cap stops the index from wrapping around to a small, seemingly valid number.
            if (index > 1000000)
                RaiseFormatError();
            ++i;
        }
        int alignment = 0;
        if (i < n && format[i] == ',')
        {
            ++i;
            bool left = false;
            if (i < n && format[i] == '-')
            {
                left = true;
                ++i;
            }
            if (i >= n || format[i] < '0' || format[i] > '9')
                RaiseFormatError();
            while (i < n && format[i] >= '0' && format[i] <= '9')
            {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment > kMaxAlignment)
                    RaiseFormatError();
                ++i;
            }
            // The sign carries the side from here on: negative pads on the right, positive on the
            // left.
            if (left)
                alignment = -alignment;
        }
        core::string_view itemFormat;
        if (i < n && format[i] == ':')
        {
            const size_t start = ++i;
            // The item's format runs to the first closing brace, so it cannot contain one. "{0:}"
            // leaves it empty, the same as no format.
            while (i < n && format[i] != '}')
                ++i;
            itemFormat = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}')
            RaiseFormatError();
        ++i;
        // Tested only after the whole item has parsed, so a malformed item reports the syntax
        // message even when its index is also out of range.
        if (index >= args.size())
            scripthost::RaiseNew<scripthost::FormatException>(kFormatIndexErrorMessage);

        // Formatted into its own string because left padding needs the length first: 2.5 under
        // "{0,6:F1}" is three characters and gets three spaces. Items wider than the alignment are
        // never cut.
        core::string item;
        AppendArgument(item, args[index], itemFormat);
        const size_t width = static_cast<size_t>(std::abs(alignment));
        if (alignment > 0 && item.size() < width)
            out.append(width - item.size(), ' ');
        out += item;
        if (alignment < 0 && item.size() < width)
            out.append(width - item.size(), ' ');
    }
    return out;
}
} // namespace ZorvaEngine
