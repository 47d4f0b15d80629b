/*
 * Turns a currency kind into its name and builds the string-table key from that name, so renaming
 * a case here changes the key that is looked up.
 */
#include "Game/Progress/CurrencyKind.h"

#include "Game/Progress/Collation.h"
#include "Game/Progress/ProgressTexts.h"

namespace Tumblecrest
{
std::string CurrencyKindName(CurrencyKind kind)
{
    switch (kind)
    {
    case CurrencyKind::Coin:
        return "Coin";
    case CurrencyKind::Gem:
        return "Gem";
    case CurrencyKind::Key:
        return "Key";
    case CurrencyKind::Ticket:
        return "Ticket";
    case CurrencyKind::Token:
        return "Token";
    case CurrencyKind::Star:
        return "Star";
    }
    return std::to_string(static_cast<int32_t>(kind));
}

std::string CurrencyLabels::LabelKey(CurrencyKind kind, int32_t amount)
{
    std::string key = ProgressTexts::kCurrencyLabelPrefix;
    key += ToUpperCulture(CurrencyKindName(kind));
    // Amounts of 1, 0 and below take the singular key: Gem with 2 gives prefix, "GEM" and plural
    // suffix, with 0 just prefix and "GEM".
    if (amount > 1)
        key += ProgressTexts::kCurrencyLabelPluralSuffix;
    return key;
}
} // namespace Tumblecrest
