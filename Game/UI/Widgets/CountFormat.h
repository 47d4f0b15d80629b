#pragma once
// The number format of every count the front end shows (prices, balances, coins, scores): the decimal digits
// with a comma between groups of three ("1,200", "-35"), as the invariant culture writes an integer with no
// decimals. One function, so every label of the front end writes a number the same way.

#include <cstdint>
#include <string>

namespace widgets
{
inline constexpr char kCountGroupSeparator = ',';

inline std::string FormatCount(int64_t value)
{
    const bool negative = value < 0;
    // Through the unsigned magnitude, so the most negative value has one too.
    uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits;
    int group = 0;
    do
    {
        if (group == 3)
        {
            digits.insert(digits.begin(), kCountGroupSeparator);
            group = 0;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++group;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}
} // namespace widgets
