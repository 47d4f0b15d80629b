#pragma once
// The six kinds of game currency (0 are the coins collected on the slope) and the string-table keys of their
// names. The member names are part of those keys (CurrencyLabels.LabelKey), so they match the string table.

#include <cstdint>
#include <string>

namespace Tumblecrest
{
enum class CurrencyKind : int32_t
{
    Coin = 0,
    Gem = 1,
    Key = 2,
    Ticket = 3,
    Token = 4,
    Star = 5,
};

inline constexpr int32_t kCurrencyKindCount = 6;

// The member name of a kind ("Coin"); a value that names no member gives its decimal number, as the
// enumeration's text conversion does.
std::string CurrencyKindName(CurrencyKind kind);

// Text keys of currency names.
class CurrencyLabels
{
  public:
    // The fixed prefix, the kind's member name in upper case, and the plural suffix when amount > 1.
    static std::string LabelKey(CurrencyKind kind, int32_t amount);
};
} // namespace Tumblecrest
