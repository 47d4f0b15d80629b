#include "Game/Tween/Json/JsonNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace JsonNumberText
{
namespace
{
// The run as ASCII with its sign taken off (leading, or trailing when permissive); false when it has a
// character outside the run's set or two signs.
bool SplitSign(std::u16string_view run, bool permissive, bool& negative, std::string& body)
{
    negative = false;
    size_t begin = 0;
    size_t end = run.size();
    if (begin < end && (run[begin] == u'-' || run[begin] == u'+'))
    {
        negative = run[begin] == u'-';
        ++begin;
    }
    else if (permissive && end > begin && (run[end - 1] == u'-' || run[end - 1] == u'+'))
    {
        negative = run[end - 1] == u'-';
        --end;
    }
    body.clear();
    for (size_t i = begin; i < end; ++i)
    {
        const char16_t c = run[i];
        if (c > 0x7F)
            return false;
        body += static_cast<char>(c);
    }
    return !body.empty();
}

bool AllDigits(const std::string& text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

bool ParseSignedDigits(const std::string& digits, bool negative, int64_t& value)
{
    if (!AllDigits(digits))
        return false;
    // Accumulated as a negative number, which reaches the most negative integer.
    int64_t result = 0;
    for (const char c : digits)
    {
        const int digit = c - '0';
        if (result < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return false;
        result = result * 10 - digit;
    }
    if (!negative)
    {
        if (result == std::numeric_limits<int64_t>::min())
            return false;
        result = -result;
    }
    value = result;
    return true;
}
} // namespace

// The general format with that many significant digits, as the host's number text writes it ("1E+20",
// "0.1"); to_chars, unlike printf, never takes the locale's decimal point.
std::string GeneralDigits(double value, int digits)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

std::string General(double value)
{
    return GeneralDigits(value, 15);
}

std::string Single(float value)
{
    return GeneralDigits(value, 7);
}

std::string RoundTrip(double value)
{
    std::string text = General(value);
    double back = 0.0;
    const std::u16string wide(text.begin(), text.end());
    if (std::isfinite(value) && (!ParseDouble(wide, back, false) || back != value))
        text = GeneralDigits(value, 17);
    return text;
}

bool ParseInt64(std::u16string_view run, int64_t& value)
{
    bool negative = false;
    std::string digits;
    return SplitSign(run, false, negative, digits) && ParseSignedDigits(digits, negative, value);
}

bool ParsePermissiveInt64(std::u16string_view run, int64_t& value)
{
    bool negative = false;
    std::string digits;
    return SplitSign(run, true, negative, digits) && ParseSignedDigits(digits, negative, value);
}

bool ParseDouble(std::u16string_view run, double& value, bool permissive)
{
    bool negative = false;
    std::string body;
    if (!SplitSign(run, permissive, negative, body))
        return false;
    // Grammar: digits [. digits] or . digits, then optionally e [sign] digits; at least one mantissa digit.
    size_t at = 0;
    size_t mantissaDigits = 0;
    while (at < body.size() && body[at] >= '0' && body[at] <= '9')
        ++at, ++mantissaDigits;
    if (at < body.size() && body[at] == '.')
    {
        ++at;
        while (at < body.size() && body[at] >= '0' && body[at] <= '9')
            ++at, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return false;
    bool negativeExponent = false;
    if (at < body.size() && (body[at] == 'e' || body[at] == 'E'))
    {
        ++at;
        if (at < body.size() && (body[at] == '+' || body[at] == '-'))
            negativeExponent = body[at++] == '-';
        size_t exponentDigits = 0;
        while (at < body.size() && body[at] >= '0' && body[at] <= '9')
            ++at, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    if (at != body.size())
        return false;
    // from_chars takes neither a leading '.' nor a '+' in front of the number; both are gone or mended here.
    if (body[0] == '.')
        body.insert(body.begin(), '0');
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    if (error == std::errc::result_out_of_range)
    {
        if (!negativeExponent)
            return false;
        magnitude = 0.0;
    }
    else if (error != std::errc() || end != body.data() + body.size())
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}
} // namespace JsonNumberText
